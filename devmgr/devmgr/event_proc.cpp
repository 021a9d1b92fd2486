// The notify procedure every driver receives at open, and the abort request that ends a long
// driver operation at its next idle poll.
#include <atomic>

#include "devmgr/devmgr/devmgr.h"
#include "platform/classlib/winapp.h"
#include "platform/user/user.h"

namespace {

// One request for the whole library: the procedure is a plain function shared by every driver.
std::atomic<WORD> g_abortRequest{0};

}  // namespace

namespace orv::devmgr {

bool PumpMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return true;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return false;
}

}  // namespace orv::devmgr

void CDevMgr::StopIdle(int nRequest) { g_abortRequest = static_cast<WORD>(nRequest); }

DWORD CDevMgr::EventProc(WORD wCode, QXEVENT* lpEvent) {
  if (wCode == QXEVNT_IDLE) {
    orv::devmgr::PumpMessages();
    if (g_abortRequest.exchange(0) != 0) {
      TRACE("Dev-Mgr: EventProc: IDLE-MSG: ABORT\n");
      return QX_IDLE_ABORT;
    }
    return QX_OK;
  }
  if (lpEvent == nullptr) return QX_ERROR_FAILED;
  CDevice* device = CDevice::FromDeviceRecord(lpEvent->lpDevice);
  if (device == nullptr) return QX_ERROR_FAILED;
  return device->EventProc(wCode, lpEvent);
}
