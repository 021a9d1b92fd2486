// CDevvt: the teletext decoder (device key vtext). It places the decoder's page window, passes
// the teletext module's page requests, attribute changes and record requests to the driver, and
// the driver's page events back to the module. Its trace lines are always written.
#pragma once

#include "devmgr/device/device.h"
#include "devmgr/device/tv_video.h"
#include "platform/classlib/geometry.h"

class ORV_API CDevvt : public CDevice {
  DECLARE_DYNAMIC(CDevvt)
public:
  CDevvt(const char* lpszDriverFile, CDevMgr* pDevMgr);
  ~CDevvt() override;

  // ---- slot overrides
  using CDevice::Open;
  // The base open, with trace lines around it.
  WORD Open(CDevModule* pModule) override;
  // The base close when open; a close of a closed device is traced and answers 0.
  WORD Close() override;
  // QXEVNT_VT: module code = the teletext event type, wParam the page, lParam the subpage.
  DWORD EventProc(WORD wCode, QXEVENT* lpEvent) override;
  // SetVideoRect without a rectangle, to the windows of the last placement.
  void HideVideo() override;

  // Places (or without a rectangle, hides) the page window; function 7, 1 without it.
  WORD SetVideoRect(CRect* pRect, HWND hParent, HWND hPlacement);
  // The teletext driver's functions 19, 22 and 21, which take no device record; 1 without them.
  // Record: clipboard, print or append to a file, as the driver's flags say.
  using CDevice::Record;
  WORD Record(DWORD dwFlags, WORD wValue, DWORD dwValue);
  WORD SetAttributes(DWORD dwFlags, WORD wValue, DWORD dwValue);
  // The flags reach the driver sign-extended from their 16 bits.
  WORD SelectPage(int nFlags, int nPage, LONG lValue);
  // Function 18: the value when the flags word equals 1, else 0; 1 without the function.
  int GETVIDEOPARMS();

private:
  orv::devmgr::VideoWindows m_VideoWindows;
};
