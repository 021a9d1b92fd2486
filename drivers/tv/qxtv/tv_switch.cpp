// QXTV's side of the switch library: its registration, the board taken before each operation,
// and the state it saves when the video CD driver takes the board and restores when it comes back.
#include <cstring>

#include "drivers/tv/qxtv/tv_state.h"
#include "platform/kernel/module.h"
#include "platform/user/user.h"

namespace qxtv {

namespace {

// What DEVSAVESTATUS keeps while the board is with the other driver.
struct SavedState {
  QXDEVICE* device;
  QXDESC* desc;
  QXNOTIFYPROC notify;
  QXTVSTATION station;
  RECT screen;
  WORD visible;
  HWND parent;
};

}  // namespace

WORD LoadSwitchDLL() {
  TvState& tv = State();
  if (tv.switchLibrary) return QX_OK;
  const HINSTANCE library = LoadLibrary(kSwitchLibrary);
  if (library.value() < 32) {
    Trace("LoadSwitchDLL", "Could not load \"qxswitch.dll\".");
    return QX_ERROR_FAILED;
  }
  tv.switchLibrary = library;
  tv.switchOpen = reinterpret_cast<SWITCHOPENPROC>(GetProcAddress(library, MAKEINTRESOURCE(SWITCH_ORDINAL_OPEN)));
  tv.switchClose = reinterpret_cast<SWITCHCLOSEPROC>(GetProcAddress(library, MAKEINTRESOURCE(SWITCH_ORDINAL_CLOSE)));
  tv.switchTo = reinterpret_cast<SWITCHTOPROC>(GetProcAddress(library, MAKEINTRESOURCE(SWITCH_ORDINAL_SWITCHTO)));
  if (tv.switchOpen == nullptr || tv.switchOpen(SWITCH_TYPE_TV, DEVSAVESTATUS, DEVRESTORESTATUS) != QX_OK) {
    Trace("LoadSwitchDLL", "Could not open switch DLL.");
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

void UnloadSwitchDLL() {
  TvState& tv = State();
  if (!tv.switchLibrary) return;
  if (tv.switchClose != nullptr) tv.switchClose(SWITCH_TYPE_TV);
  FreeLibrary(tv.switchLibrary);
  tv.switchLibrary = nullptr;
  tv.switchOpen = nullptr;
  tv.switchClose = nullptr;
  tv.switchTo = nullptr;
}

WORD Register() {
  TvState& tv = State();
  if (tv.hardware != kBoardShared) return QX_OK;
  if (tv.switchTo == nullptr) {
    Trace("Register", "Could not register at switch DLL.");
    return QX_ERROR_FAILED;
  }
  return tv.switchTo(SWITCH_TYPE_TV);
}

WORD DEVSAVESTATUS(void* block, WORD mode) {
  TvState& tv = State();
  if (block == nullptr) return sizeof(SavedState);
  if (!tv.board) return QX_OK;
  SavedState saved{};
  saved.device = tv.current;
  saved.desc = tv.current != nullptr ? tv.current->lpDesc : nullptr;
  saved.notify = tv.current != nullptr ? tv.current->lpNtyProc : nullptr;
  saved.station = tv.lastStation;
  if (tv.window) {
    GetWindowRect(tv.window, &saved.screen);
    saved.visible = IsWindowVisible(tv.window) ? 1 : 0;
    saved.parent = GetParent(tv.window);
  }
  std::memcpy(block, &saved, sizeof saved);
  if (mode != SWITCH_SAVE_RELEASE) return QX_OK;
  StopTVTimer();
  return mciLockHardware(false);
}

WORD DEVRESTORESTATUS(void* block) {
  TvState& tv = State();
  SavedState saved{};
  if (block != nullptr) std::memcpy(&saved, block, sizeof saved);
  if (block == nullptr || saved.device == nullptr || saved.desc == nullptr) {
    Trace("DEVRESTORESTATUS", "There is no device yet.");
    return QX_ERROR_FAILED;
  }
  if (!tv.board) return QX_OK;
  const WORD result = mciLockHardware(true);
  // The caller being served is current: it keeps its own descriptor and notify procedure, and
  // takes the overlay device all clients share.
  if (tv.current != nullptr) tv.current->wDeviceID = tv.deviceId;
  StartTVTimer();
  return result;
}

}  // namespace qxtv
