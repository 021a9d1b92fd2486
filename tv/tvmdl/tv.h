// CTv: the TV module. The shell makes one at start when TV is configured, switches it on and
// off, shows and hides it and forwards keys; it reaches the board only through the TV device
// (CDevTv) and owns one panel at a time: the control panel or, with the small launch bar, the TV
// window; the picture, sound and search panels.
//
// The video is either in the panel's frame (m_bFrame 1: the control panel's frame element or the
// TV window) or over the whole screen (m_bFrame 0). m_rcVideo is the rectangle last given for the
// framed picture; it is emptied whenever the video is taken away, so the same rectangle is not
// sent twice.
#pragma once

#include "common/mediamdl/mediamdl.h"
#include "platform/classlib/cstring.h"
#include "platform/classlib/geometry.h"

class CDevTv;
class CStation;
class CStationLst;

// The video source the module names in OV_FULLSCREEN and OV_FRAMESCREEN.
inline constexpr WORD TV_VIDEO_SOURCE = 17;
// The settings name of the module.
inline constexpr char TV_SETTINGS[] = "tv";

class ORV_API CTv : public CMediaMdl {
  DECLARE_DYNAMIC(CTv)
public:
  CTv(WORD nIndex, CDevMgr* pDevMgr, CModulMgrBase* pModulMgr, const char* pszPrioKey);
  ~CTv() override;

  WORD On() override;
  WORD Off() override;
  WORD ReadSettings(const char* name) override;
  WORD WriteSettings(const char* name) override;
  WORD LoadBitmap(WORD nActive, WORD nStyle, CDib* pDib, HINSTANCE hInst) override;
  HINSTANCE GETRESOURCEHANDLE() override;
  // The channel search; prc empty in frame mode (the search panel tunes), else the screen. 2
  // without a rectangle or when the search fails.
  WORD Scan(CRect* prc) override;
  DWORD CallbackDev(CObject* sender, WORD type, WORD value, DWORD_PTR data) override;
  DWORD CallbackActor(CObject* sender, WORD id, WORD code, DWORD_PTR data) override;
  // The control panel, or the TV window with the launch bar.
  WORD CreateSimpleActor() override;
  WORD CreatePicActor() override;
  WORD CreateSoundActor() override;
  WORD CreateScanActor() override;
  WORD SetPreview(WORD nScreen) override;
  WORD MAILBOX(WORD code, WORD param, DWORD_PTR value) override;
  void SETLAUNCHBAR(BOOL bOn) override;

  // ---- for the panels
  CDevTv* Tv() const;
  // The current station, or null.
  CStation* CurrentStation() const;
  // From the current station forward (the current item moving) to the first that is not a video
  // input; null (the current item at the last station) when there is none.
  CStation* FirstTunerStationFromCurrent();
  // SetVideoRect without a rectangle; m_rcVideo emptied when the device takes it.
  WORD TakeVideoAway(HWND hParent, HWND hPlacement);
  // 9 when full-screen panels are transparent, else 10.
  void NotifyBackground();
  // 258 to every module.
  void NotifyStationChanged() { NotifyShell(this, OV_STATIONTUNED, m_nIndex, 0); }

  CString m_strProgInfo;
  CStationLst* m_pStationLst = nullptr;
  WORD m_nSourceNumber = 0;
  WORD m_bTransparent = 1;
  CRect m_rcVideo;
  WORD m_bSimpleActor = 0;

private:
  // The four creations: the current panel ended, the new one made and created.
  WORD BuildPanel(CActorMdl* pModel, const char* what, BOOL bSwitchOffOnFailure, BOOL bSimple);
  WORD CreateSimpleWindowActor();
  void OnProgInfo(const char* text);
  void OnScanProgress(WORD value);
};

// The library's resource instance (its own module).
HINSTANCE TvLibraryInstance();
