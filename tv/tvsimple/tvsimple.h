// CTvSimpleActor: the TV module's control panel: the video frame (programme information over a
// full-screen picture), the snapshot button when the device can record, the station list, the
// volume slider and the controller. It places the picture in its frame or over the whole screen,
// as the module's m_bFrame says, tunes stations and takes still pictures.
#pragma once

#include "common/actormdl/actormdl.h"

class CStation;
class CTv;

class ORV_API CTvSimpleActor : public CActorMdl {
  DECLARE_DYNAMIC(CTvSimpleActor)
public:
  explicit CTvSimpleActor(CMediaMdl* pMediaMdl);
  ~CTvSimpleActor() override;

  WORD Show() override;
  DWORD Callback(CObject* sender, WORD id, WORD code, DWORD_PTR data) override;
  // Tunes the module's current station; 2 with no station.
  WORD Tune() override;
  WORD Create() override;
  WORD ControllerClick() override;
  WORD HideClick() override;
  void OnLaunchBar() override;

private:
  CTv* Module() const;
  WORD TuneStation(CStation* pStation);
  // Places the picture in the frame (frame mode) or over the screen; 0.
  WORD SetWindowZOrder();
  WORD ToggleFullScreen();
  WORD Snapshot();

  CActorElement* m_pRecord = nullptr;
};
