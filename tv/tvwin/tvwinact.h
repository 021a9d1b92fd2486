// CTvSimpleWindowActor: the TV module's panel while the shell runs with its small launch bar: TV
// in an ordinary resizable window (CTvWinActor) with a button bar, a station combo box and three
// system-menu entries. The actor window of the base exists but stays empty.
#pragma once

#include "common/actormdl/actormdl.h"

class CStation;
class CTv;
class CTvWinActor;

class ORV_API CTvSimpleWindowActor : public CActorMdl {
  DECLARE_DYNAMIC(CTvSimpleWindowActor)
public:
  explicit CTvSimpleWindowActor(CMediaMdl* pMediaMdl);
  ~CTvSimpleWindowActor() override;

  WORD Show() override;
  WORD Hide() override;
  DWORD Callback(CObject* sender, WORD id, WORD code, DWORD_PTR data) override;
  WORD Tune() override;
  WORD Create() override;
  WORD Destroy() override;
  WORD ControllerClick() override;
  WORD HideClick() override;

  // ---- the window's share
  void DoSysCommand(UINT nID);
  void DoPaint();
  void DoSetVideoRect();
  void SaveWinSettings();
  void DoKeyDown(UINT nChar);
  WORD StepVolume(int step);
  WORD TuneStation(CStation* pStation);
  WORD ChannelUp();
  WORD ChannelDown();
  void FillCombo(CTvWinActor& window);
  // The window went away by itself.
  void WindowGone() { m_pWinActor = nullptr; }

  CTv* Module() const;
  CTvWinActor* m_pWinActor = nullptr;

private:
  // The neighbour station becomes current and is tuned; the old one again when that fails.
  WORD StepChannel(BOOL bUp);
};
