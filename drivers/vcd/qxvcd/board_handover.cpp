// QXVCD.DRV: the board shared with the TV driver. The switch library asks the driver to save
// what it needs to play on and let go of the board, and later to take it back and play on.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "drivers/vcd/qxvcd/mci_layer.h"
#include "drivers/vcd/qxvcd/video_window.h"

namespace {

constexpr WORD kLastClosingVersion = 0x030A;  // up to Windows 3.10 the device is closed and reopened

// What the driver keeps while the board is with the TV driver.
struct SavedPlay {
  QXDEVICE* device;
  QXDESC* desc;
  QXNOTIFYPROC notify;
  QXTRCKLST* list;
  WORD index;
  DWORD frame;
  WORD left, top, right, bottom;  // the video window on the screen
  WORD visible;
  HWND parent;
  WORD videoType;
};

QXVCDDEVICE* Record(QXDEVICE* device) { return reinterpret_cast<QXVCDDEVICE*>(device); }

bool ClosesDevice() { return Vcd().windowsVersion <= kLastClosingVersion; }

const char* CurrentFile() {
  const auto* track = reinterpret_cast<const QXVIDEOTRACK*>(Vcd().currentTrack);
  return track != nullptr ? track->szFileName : nullptr;
}

void Fill(SavedPlay& saved, QXVCDDEVICE* device) {
  VcdDriver& vcd = Vcd();
  saved.device = &device->device;
  saved.desc = device->device.lpDesc;
  saved.notify = device->device.lpNtyProc;
  saved.list = vcd.list;
  saved.index = static_cast<WORD>(vcd.currentIndex);
  if (qxvcd::CurrentFrame(device, saved.frame) != QX_OK) saved.frame = 0;
  if (const HWND window = qxvcd::VideoWindow()) {
    RECT rect{};
    GetWindowRect(window, &rect);
    saved.left = static_cast<WORD>(rect.left);
    saved.top = static_cast<WORD>(rect.top);
    saved.right = static_cast<WORD>(rect.right);
    saved.bottom = static_cast<WORD>(rect.bottom);
    saved.visible = IsWindowVisible(window) ? 1 : 0;
    saved.parent = GetParent(window);
  }
  saved.videoType = vcd.currentVideoType;
}

// The device opened again as it was, after the hardware was closed for the other client.
void Reopen(QXVCDDEVICE* device, const SavedPlay& saved) {
  device->device.bOpened = 0;
  device->device.lpDesc = saved.desc;
  device->device.lpNtyProc = saved.notify;
  const WORD type = saved.videoType;
  const bool file = type == VEXA_ORV_VIDEOTYPE_AVI_FILE || type == VEXA_ORV_VIDEOTYPE_MPEG_FILE ||
                    type == VCD_VIDEOTYPE_VIDEOCD_FILE;
  if (qxvcd::MciOpen(device, type, file ? CurrentFile() : nullptr) != QX_OK) {
    VcdTrace("DEVRESTORESTATUS", "Could not open the device again.");
  }
}

}  // namespace

namespace qxvcd {

void LoadSwitch() {
  VcdSwitch& board = Vcd().board;
  if (board.library) return;
  const HINSTANCE library = LoadLibrary(kSwitchLibrary);
  if (library.value() < 32) {
    VcdTrace("LoadSwitchDLL", "Could not load qxswitch.dll.");
    return;
  }
  board.library = library;
  board.open = reinterpret_cast<SWITCHOPENPROC>(GetProcAddress(library, MAKEINTRESOURCE(SWITCH_ORDINAL_OPEN)));
  board.close = reinterpret_cast<SWITCHCLOSEPROC>(GetProcAddress(library, MAKEINTRESOURCE(SWITCH_ORDINAL_CLOSE)));
  board.switchTo =
      reinterpret_cast<SWITCHTOPROC>(GetProcAddress(library, MAKEINTRESOURCE(SWITCH_ORDINAL_SWITCHTO)));
  if (board.open == nullptr || board.open(SWITCH_TYPE_VCD, &DEVSAVESTATUS, &DEVRESTORESTATUS) != QX_OK) {
    VcdTrace("LoadSwitchDLL", "Could not open switch DLL.");
  }
}

void UnloadSwitch() {
  VcdSwitch& board = Vcd().board;
  if (!board.library) return;
  if (board.close != nullptr) {
    board.close(SWITCH_TYPE_VCD);
  } else {
    VcdTrace("UnloadSwitchDLL", "The function pointer is NULL.");
  }
  FreeLibrary(board.library);
  board = VcdSwitch{};
}

void Register() {
  const VcdSwitch& board = Vcd().board;
  if (!board.library) return;
  if (board.switchTo == nullptr) {
    VcdTrace("Register", "Could not register at switch DLL.");
    return;
  }
  board.switchTo(SWITCH_TYPE_VCD);
}

}  // namespace qxvcd

WORD DEVSAVESTATUS(void* block, WORD mode) {
  if (block == nullptr) return sizeof(SavedPlay);
  VcdDriver& vcd = Vcd();
  QXVCDDEVICE* device = vcd.device;
  SavedPlay saved{};
  if (device == nullptr) {
    std::memcpy(block, &saved, offsetof(SavedPlay, notify));
    VcdTrace("DEVSAVESTATUS", "There is no device defined yet.");
    return QX_ERROR_FAILED;
  }
  Fill(saved, device);
  std::memcpy(block, &saved, sizeof saved);
  if (mode != SWITCH_SAVE_RELEASE) return QX_OK;
  if (ClosesDevice()) {
    qxvcd::StopPositionTimer();
    qxvcd::MciClose(device);
    // The device still counts as open for the module.
    device->device.bOpened = 1;
  } else {
    qxvcd::MciLock(device, true);
  }
  return QX_OK;
}

WORD DEVRESTORESTATUS(void* block) {
  if (block == nullptr) return QX_ERROR_ILLEGALPARAM;
  SavedPlay saved{};
  std::memcpy(&saved, block, sizeof saved);
  if (saved.device == nullptr || saved.desc == nullptr) {
    VcdTrace("DEVRESTORESTATUS", "There is no device yet.");
    return QX_ERROR_FAILED;
  }
  VcdDriver& vcd = Vcd();
  QXVCDDEVICE* device = Record(saved.device);
  if (ClosesDevice()) {
    Reopen(device, saved);
  } else {
    qxvcd::MciLock(device, false);
  }
  vcd.requestedIndex = static_cast<std::int16_t>(saved.index);
  if (device->bStopped != 0) {
    qxvcd::MciStop(device);
  } else if (saved.list != nullptr && DEVPLAY(saved.device, saved.list) == QX_OK) {
    // Play starts the saved track again and clears the pause: it plays on from the saved frame.
    qxvcd::MciSeekAndPlay(device, saved.frame, device->bPaused != 0);
  }
  if (const HWND window = qxvcd::VideoWindow()) {
    const auto left = static_cast<std::int16_t>(saved.left);
    const auto top = static_cast<std::int16_t>(saved.top);
    MoveWindow(window, left, top, static_cast<std::int16_t>(saved.right) - left, static_cast<std::int16_t>(saved.bottom) - top,
               FALSE);
    qxvcd::HideVideoWindow();
    SetParent(window, saved.parent);
  }
  return QX_OK;
}
