// QXVCD.DRV: the MCI conversation with the board, per video type and board.
#include "drivers/vcd/qxvcd/mci_layer.h"

#include <cstdio>
#include <cstring>

#include "drivers/vcd/qxvcd/fast_search.h"
#include "drivers/vcd/qxvcd/video_window.h"
#include "platform/dos/cdrom.h"
#include "platform/dos/dos.h"
#include "platform/vfw/vfw.h"
#include "support/qxlog/qxlog.h"

namespace {

// Translates the driver's operations into MCI commands and hides what differs between boards and
// video types. MciOpen stores the MCI id in the device record, the other commands address the
// board through it, and MciClose sets it back to 0, which stands for no device. Play, seek and
// search work on Vcd().currentTrack, so a track has to be selected first. While a track plays, a
// timer reports the position; starting play turns it on, and pausing or stopping turns it off.
constexpr int kLargestScreenX = 1024;
constexpr int kLargestScreenY = 768;
constexpr UINT kPositionPeriod = 1000;
// The board's status and audio items.
constexpr DWORD kItemVolume = 0x4002;
constexpr DWORD kItemVolumeStatus = 0x4019;
constexpr DWORD kItemBass = 0x4001;
constexpr DWORD kItemTreble = 0x4000;
constexpr DWORD kItemBassStatus = 0x400F;
constexpr DWORD kItemTrebleStatus = 0x4016;
constexpr UINT kSetAudioCommand = 0x0873;  // the digital-video set audio command
constexpr DWORD kSetAudioItem = 0x00800000;
constexpr DWORD kSetAudioValue = 0x01000000;

// The parameter block that the board's driver reads for the set audio command, so the order and
// size of the fields must stay. Volume and Sound fill in only the item and its value, as their
// flags announce, and leave the rest 0.
struct SetAudioParms {
  DWORD dwCallback;
  DWORD dwItem;
  DWORD dwValue;
  DWORD dwOver;
  LPSTR lpstrAlgorithm;
  LPSTR lpstrQuality;
};

struct Layer {
  UINT positionTimer = 0;
};

// The log needs the device class from the descriptor, so without a device or a descriptor nothing
// is logged.
void LogError(QXVCDDEVICE* device, const char* text) {
  if (device == nullptr || device->device.lpDesc == nullptr) return;
  LOG_ERROR(device->device.lpDesc->wDevClass, text);
}

MCIDEVICEID Id(const QXVCDDEVICE* device) { return device != nullptr ? device->device.wDeviceID : 0; }

// 0 stands for no track; the audio and picture functions refuse it in the same way as an AVI file.
WORD CurrentType() {
  const QXVIDEOTRACK* track = qxvcd::CurrentTrack();
  return track != nullptr ? track->nVideoType : 0;
}

}  // namespace

void CALLBACK TIMERHANDLINGPROC(HWND, UINT, UINT, DWORD) { qxvcd::SendPosition(); }

namespace qxvcd {

void TraceError(const char* function, const char* text, MCIERROR error) {
  // Starts out empty, so that the trace line is still well formed if MCI has no text for the
  // error.
  char message[128] = {};
  mciGetErrorString(error, message, sizeof message);
  char line[320];
  std::snprintf(line, sizeof line, "%s: %s\n\t\t[Error = %ld (0x%08lX)]", text, message, static_cast<long>(error),
                static_cast<unsigned long>(error));
  VcdTrace(function, line);
}

// The gate for open, close, play, seek and the support query: a board that is not listed here is
// refused by MciOpen and never gets a device id from it.
bool KnownBoard() {
  switch (Vcd().hardwareId) {
    case VCD_BOARD_3D: case VCD_BOARD_3D_B: case VCD_BOARD_VIEW: case VCD_BOARD_KITE:
    case VCD_BOARD_PLAYER: case VCD_BOARD_ALDER: case VCD_BOARD_BIRCH:
      return true;
    default:
      return false;
  }
}

MCIERROR Command(const QXVCDDEVICE* device, UINT message, DWORD flags, void* parms) {
  return mciSendCommand(Id(device), message, flags, reinterpret_cast<DWORD_PTR>(parms));
}

// Positions are given in frames throughout the driver. MciPlay sets the format before each track,
// because a newly opened device starts with its own default.
void TimeFormatFrames(const QXVCDDEVICE* device) {
  MCI_SET_PARMS set{0, MCI_FORMAT_FRAMES, 0};
  Command(device, MCI_SET, MCI_SET_TIME_FORMAT, &set);
}

// Gives 0 on failure, which can also be a real answer; a caller that has to tell them apart passes
// error.
DWORD Status(const QXVCDDEVICE* device, DWORD item, MCIERROR* error) {
  MCI_STATUS_PARMS status{0, 0, item, 0};
  const MCIERROR result = Command(device, MCI_STATUS, MCI_STATUS_ITEM, &status);
  if (error != nullptr) *error = result;
  return result == 0 ? status.dwReturn : 0;
}

QXVIDEOTRACK* CurrentTrack() { return reinterpret_cast<QXVIDEOTRACK*>(Vcd().currentTrack); }

Layer& TheLayer() {
  static Layer layer;
  return layer;
}

// The first CD-ROM drive the CD-ROM extensions report, 0 = A.
bool FirstCdDrive(WORD& drive) {
  REGS regs{};
  regs.x.ax = orv::dos::kCdInstallationCheck;
  int86(0x2F, &regs, &regs);
  // The registers start as 0, so bx also stays 0 when no CD-ROM extensions answer the interrupt.
  if (regs.x.cflag != 0 || regs.x.bx == 0) return false;
  drive = regs.x.cx;
  return true;
}

WORD MciOpen(QXVCDDEVICE* device, WORD videoType, const char* file) {
  VcdDriver& vcd = Vcd();
  const bool disc = videoType == VEXA_ORV_VIDEOTYPE_CDI || videoType == VEXA_ORV_VIDEOTYPE_VIDEOCD;
  WORD drive = 0;
  // A disc type is given up before anything is changed if the machine has no CD-ROM drive.
  if (disc && !FirstCdDrive(drive)) {
    LogError(device, "Could not find a CD Rom drive.");
    return QX_ERROR_FAILED;
  }
  if (!KnownBoard()) {
    if (device != nullptr) device->device.wDeviceID = 0;
    LogError(device, "Unsupported device.");
    return QX_ERROR_FAILED;
  }
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  // Either side alone is enough to refuse: 1024 x 768 passes, 1280 x 720 does not. The message box
  // appears only if talk is 1, the log entry in any case.
  if (width > kLargestScreenX || height > kLargestScreenY) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "You are currently running a resolution\nof %d x %d pixels.\nThe maximum possible resolution "
                  "for\nMPEG-decoding is %d x %d pixels.\nPlease switch to another resolution and try again.",
                  width, height, kLargestScreenX, kLargestScreenY);
    LogError(device, text);
    if (vcd.talk == 1) MessageBox(HWND(), text, "Orvanta-Manager", MB_OK | MB_ICONEXCLAMATION);
    return QX_ERROR_FAILED;
  }
  if (vcd.hardwareId == VCD_BOARD_KITE && vcd.av.initialize != nullptr) vcd.av.initialize();
  // Set ahead of the work; the paths that fail to open a device put it back to 0.
  vcd.currentVideoType = videoType;
  const char* type = nullptr;
  char discType[16];
  switch (videoType) {
    // DEVOPEN's case: the window is made ready and the device counts as open, but its id stays 0,
    // so MciClose and MciStop send nothing to the board.
    case 0:
      device->device.wDeviceID = 0;
      device->device.bOpened = 1;
      if (!CreateVideoWindow()) {
        LogError(device, "Could not open the output window.\n");
        device->device.bOpened = 0;
        return QX_ERROR_FAILED;
      }
      HideVideoWindow();
      return QX_OK;
    case VEXA_ORV_VIDEOTYPE_AVI_FILE:
      type = "AVIVideo";
      break;
    case VEXA_ORV_VIDEOTYPE_MPEG_FILE:
    case VCD_VIDEOTYPE_VIDEOCD_FILE:
      type = "MPEGVideo";
      break;
    case VEXA_ORV_VIDEOTYPE_CDI:
    case VEXA_ORV_VIDEOTYPE_VIDEOCD:
      if (vcd.hardwareId == VCD_BOARD_ALDER || vcd.hardwareId == VCD_BOARD_BIRCH) {
        char text[96];
        std::snprintf(text, sizeof text, "This device (%ld, %s) does not support CD-i.",
                      static_cast<long>(vcd.hardwareId), vcd.hardwareId == VCD_BOARD_ALDER ? "ALDER_MPEG_PLAYER" : "BIRCH_MPEG_PLAYER");
        LogError(device, text);
        vcd.currentVideoType = 0;
        return QX_ERROR_FAILED;
      }
      // The shared board's disc device names its drive.
      type = "CDIVideo";
      if (vcd.hardwareId == VCD_BOARD_VIEW) {
        // The drive number counts from 0 for A, so drive 3 gives "CDIVideo!D".
        std::snprintf(discType, sizeof discType, "CDIVideo!%c", 'A' + drive);
        type = discType;
      }
      // A disc has no element to open; with a null file the flag MCI_OPEN_ELEMENT is left out
      // below.
      file = nullptr;
      break;
    default: {
      char text[96];
      std::snprintf(text, sizeof text, "Unknown media type %d (%s).", videoType, file != nullptr ? file : "");
      LogError(device, text);
      vcd.currentVideoType = 0;
      return QX_ERROR_FAILED;
    }
  }
  MCI_OPEN_PARMS open{0, 0, 0, type, file, nullptr};
  const MCIERROR error =
      mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | (file != nullptr ? MCI_OPEN_ELEMENT : 0),
                     reinterpret_cast<DWORD_PTR>(&open));
  if (error != 0) {
    TraceError("MciOpen", "Could not open the device.", error);
    device->device.wDeviceID = 0;
    device->device.bOpened = 0;
    vcd.currentVideoType = 0;
    return QX_ERROR_FAILED;
  }
  // Stored before the window is created, so that MciClose can close the device if that fails.
  device->device.wDeviceID = static_cast<WORD>(open.wDeviceID);
  device->device.bOpened = 1;
  if (!CreateVideoWindow()) {
    LogError(device, "Could not open the output window.\n");
    MciClose(device);
    device->device.bOpened = 0;
    vcd.currentVideoType = 0;
    return QX_ERROR_FAILED;
  }
  HideVideoWindow();
  // The board draws into the driver's own window instead of one it would create itself. The window
  // stays hidden here; showing it is left to the caller.
  MCI_DGV_WINDOW_PARMS window{};
  window.hWnd = VideoWindow();
  if (Command(device, MCI_WINDOW, MCI_DGV_WINDOW_HWND, &window) != 0) {
    LogError(device, "Could not set output window.");
    return QX_ERROR_FAILED;
  }
  InvalidateRect(VideoWindow(), nullptr, TRUE);
  UpdateWindow(VideoWindow());
  return QX_OK;
}

WORD MciClose(QXVCDDEVICE* device) {
  VcdDriver& vcd = Vcd();
  // Without an id there is nothing to close, so a second call does no harm.
  if (!KnownBoard() || Id(device) == 0) return QX_OK;
  if (vcd.hardwareId == VCD_BOARD_KITE && vcd.av.exit != nullptr) vcd.av.exit();
  Command(device, MCI_STOP, 0, nullptr);
  const MCIERROR error = Command(device, MCI_CLOSE, 0, nullptr);
  // Cleared even if the close failed, so that no later command goes to the old id. The flag
  // bOpened is left to the callers.
  device->device.wDeviceID = 0;
  if (error != 0) {
    TraceError("MciClose", "Could not close the device.", error);
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

WORD MciPlay(QXVCDDEVICE* device, QXVIDEOTRACK* track, HWND callback, bool paused) {
  // A search still running would go on seeking with the limits of the old track.
  // ContinueFastSearch starts it again after this call if the search is to go on.
  DeactivateIncrementor();
  if (!KnownBoard() || track == nullptr) return QX_ERROR_FAILED;
  TimeFormatFrames(device);
  // A paused track is only brought to its first frame and held there. No play command is sent, so
  // no end notification comes, and a failed seek is traced without failing the call.
  if (paused) {
    Command(device, MCI_RESUME, 0, nullptr);
    MCI_SEEK_PARMS seek{0, track->dwStartFrame};
    if (const MCIERROR error = Command(device, MCI_SEEK, MCI_TO, &seek); error != 0) {
      char text[64];
      std::snprintf(text, sizeof text, "Could not seek to frame %lu.", static_cast<unsigned long>(track->dwStartFrame));
      TraceError("MciPlay", text, error);
    }
    Command(device, MCI_PAUSE, 0, nullptr);
    return QX_OK;
  }
  MCI_PLAY_PARMS play{callback.value(), track->dwStartFrame, track->dwEndFrame};
  DWORD flags = callback ? MCI_NOTIFY : 0;
  // A disc track is a stretch of the whole disc, so its start and end frames have to be flagged.
  // For files the two values are filled in, but without the flags MCI ignores them and plays the
  // file as it is.
  if (track->nVideoType == VEXA_ORV_VIDEOTYPE_CDI || track->nVideoType == VEXA_ORV_VIDEOTYPE_VIDEOCD) {
    flags |= MCI_FROM | MCI_TO;
  }
  const MCIERROR error = Command(device, MCI_PLAY, flags, &play);
  if (error != 0) {
    char text[96];
    std::snprintf(text, sizeof text, "Could not start playing from %ld to %ld.", static_cast<long>(track->dwStartFrame),
                  static_cast<long>(track->dwEndFrame));
    TraceError("MciPlay", text, error);
    return QX_ERROR_FAILED;
  }
  // Reports the position at once; the timer's first tick would come only a second later.
  SendPosition();
  StartPositionTimer();
  return QX_OK;
}

WORD MciStop(QXVCDDEVICE* device) {
  // Stopped before the checks, so that position reports end even if there is no MCI device.
  StopPositionTimer();
  if (Id(device) == 0) return QX_OK;
  MCIERROR error = 0;
  const DWORD mode = Status(device, MCI_STATUS_MODE, &error);
  if (error != 0) {
    TraceError("MciStop", "Could not get actual status.", error);
    return QX_ERROR_FAILED;
  }
  // Only a playing board is stopped; one that is paused or already stopped counts as success.
  if (mode != MCI_MODE_PLAY) return QX_OK;
  error = Command(device, MCI_STOP, 0, nullptr);
  if (error != 0) {
    TraceError("MciStop", "Could not stop the device.", error);
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

WORD MciPause(QXVCDDEVICE* device) {
  StopPositionTimer();
  const MCIERROR error = Command(device, MCI_PAUSE, 0, nullptr);
  if (error != 0) {
    TraceError("MciPause", "Could not pause the device.", error);
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

WORD MciResume(QXVCDDEVICE* device) {
  StartPositionTimer();
  const DWORD id = Vcd().hardwareId;
  MCIERROR error = 0;
  // These two boards are resumed with a play command without limits, which goes on from the
  // current position. It asks for no notification.
  if (id == VCD_BOARD_ALDER || id == VCD_BOARD_BIRCH) {
    MCI_PLAY_PARMS play{0, 0, 0};
    error = Command(device, MCI_PLAY, 0, &play);
  } else {
    error = Command(device, MCI_RESUME, 0, nullptr);
  }
  if (error != 0) {
    StopPositionTimer();
    TraceError("MciResume", "Could not resume the device.", error);
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

WORD MciFreeze(QXVCDDEVICE* device, bool freeze) {
  VcdDriver& vcd = Vcd();
  // Nothing is open, so there is nothing to freeze, and that counts as success. ALDER and BIRCH by
  // contrast report failure.
  if (vcd.currentVideoType == 0 || Id(device) == 0) return QX_OK;
  if (vcd.hardwareId == VCD_BOARD_ALDER || vcd.hardwareId == VCD_BOARD_BIRCH) return QX_ERROR_FAILED;
  // From Windows version 0x030B on, this board is frozen through private set values instead of the
  // MCI freeze command.
  if (vcd.hardwareId == VCD_BOARD_VIEW && vcd.windowsVersion >= 0x030B) {
    MCI_SET_PARMS set{};
    return Command(device, MCI_SET, freeze ? 0x876 : 0x877, &set) == 0 ? QX_OK : QX_ERROR_FAILED;
  }
  MCI_DGV_RECT_PARMS rect{};
  // Freezing waits until the board has done it, unfreezing returns at once.
  return Command(device, freeze ? MCI_FREEZE : MCI_UNFREEZE, freeze ? MCI_WAIT : 0, &rect) == 0 ? QX_OK
                                                                                                : QX_ERROR_FAILED;
}

// In the answer to MCI_WHERE, right and bottom hold the width and height, not a corner. On failure
// both outputs keep their values.
bool PictureSize(QXVCDDEVICE* device, int& width, int& height) {
  MCI_DGV_RECT_PARMS where{};
  if (Command(device, MCI_WHERE, MCI_DGV_WHERE_SOURCE, &where) != 0) return false;
  width = where.rc.right;
  height = where.rc.bottom;
  return true;
}

WORD MciStep(QXVCDDEVICE* device, WORD width) {
  MCI_DGV_STEP_PARMS step{0, width};
  const MCIERROR error = Command(device, MCI_STEP, MCI_DGV_STEP_FRAMES, &step);
  if (error != 0) {
    char text[64];
    std::snprintf(text, sizeof text, "Could not do single stepping. (step width = %ld)", static_cast<long>(width));
    TraceError("MciStep", text, error);
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

// The notify window, where play notifications go while it exists.
HWND NotifyTarget() { return IsWindow(Vcd().notifyWindow) ? Vcd().notifyWindow : HWND(); }

// Leaves single stepping by playing from the frame now shown to the end of the track. The
// notification asked for lets the next track follow, as after a normal start.
WORD MciStopStepping(QXVCDDEVICE* device) {
  const QXVIDEOTRACK* track = CurrentTrack();
  if (track == nullptr) {
    VcdTrace("MciStopStepping", "There is no track selected.");
    return QX_ERROR_FAILED;
  }
  MCIERROR error = 0;
  const DWORD frame = Status(device, MCI_STATUS_POSITION, &error);
  if (error != 0) {
    TraceError("MciStopStepping", "Could not get current frame.", error);
    return QX_ERROR_FAILED;
  }
  const HWND notify = NotifyTarget();
  MCI_PLAY_PARMS play{notify.value(), frame, track->dwEndFrame};
  error = Command(device, MCI_PLAY, MCI_FROM | MCI_TO | (notify ? MCI_NOTIFY : 0), &play);
  if (error != 0) {
    char text[96];
    std::snprintf(text, sizeof text, "Could not start playing from %ld to %ld.", static_cast<long>(frame),
                  static_cast<long>(track->dwEndFrame));
    TraceError("MciStopStepping", text, error);
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

WORD MciSeekAndPlay(QXVCDDEVICE* device, DWORD frame, bool paused) {
  const QXVIDEOTRACK* track = CurrentTrack();
  if (track == nullptr) {
    VcdTrace("MciSeekAndPlay", "There is no track selected.");
    return QX_ERROR_FAILED;
  }
  const DWORD id = Vcd().hardwareId;
  if (!KnownBoard()) return QX_ERROR_FAILED;
  const HWND notify = NotifyTarget();
  // The notification is asked for only if there is a window to receive it.
  const DWORD notifyFlag = notify ? MCI_NOTIFY : 0;
  char text[96];
  MCIERROR error = 0;
  // Boards that play from the frame to the track's end; the others are positioned first.
  if (id == VCD_BOARD_VIEW || id == VCD_BOARD_ALDER || id == VCD_BOARD_BIRCH) {
    MCI_PLAY_PARMS play{notify.value(), frame, track->dwEndFrame};
    error = Command(device, MCI_PLAY, MCI_FROM | MCI_TO | notifyFlag, &play);
    if (error != 0) {
      std::snprintf(text, sizeof text, "Could not play from specified frame (%ld) to %ld.", static_cast<long>(frame),
                    static_cast<long>(track->dwEndFrame));
      TraceError("MciSeekAndPlay", text, error);
      return QX_ERROR_FAILED;
    }
  } else {
    MCI_SEEK_PARMS seek{0, frame};
    error = Command(device, MCI_SEEK, MCI_TO, &seek);
    if (error != 0) {
      std::snprintf(text, sizeof text, "Could not seek to specified frame (%ld).", static_cast<long>(frame));
      TraceError("MciSeekAndPlay", text, error);
      return QX_ERROR_FAILED;
    }
    // The vendor's board plays on by itself from where it was positioned.
    if (id != VCD_BOARD_KITE) {
      // The board already stands on the frame, so play gets no limits.
      MCI_PLAY_PARMS play{notify.value(), 0, 0};
      error = Command(device, MCI_PLAY, notifyFlag, &play);
      if (error != 0) {
        std::snprintf(text, sizeof text, "Could not play from specified frame (%ld) to %ld.", static_cast<long>(frame),
                      static_cast<long>(track->dwEndFrame));
        TraceError("MciSeekAndPlay", text, error);
        return QX_ERROR_FAILED;
      }
    }
  }
  SendPosition();
  StartPositionTimer();
  // The pause comes last, because each way above sets the board playing. A search in a paused film
  // thus moves from frame to frame and holds at each.
  if (paused) Command(device, MCI_PAUSE, 0, nullptr);
  return QX_OK;
}

WORD MciSeekToEnd(QXVCDDEVICE* device) {
  const QXVIDEOTRACK* track = CurrentTrack();
  if (track == nullptr) return QX_ERROR_FAILED;
  Command(device, MCI_PAUSE, 0, nullptr);
  // 98 percent of the end frame: 45000 gives 44100. The product is formed in 64 bits, since in a
  // DWORD it would overflow for end frames above 43,826,196.
  const DWORD frame = static_cast<DWORD>(static_cast<unsigned long long>(track->dwEndFrame) * 98 / 100);
  MCI_SEEK_PARMS seek{0, frame};
  if (const MCIERROR error = Command(device, MCI_SEEK, MCI_TO, &seek); error != 0) {
    char text[64];
    std::snprintf(text, sizeof text, "Could not seek to specified frame (%ld).", static_cast<long>(frame));
    TraceError("MciSeekToEnd", text, error);
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

// Lets go of the board, or takes it back, without closing the MCI device. The handover to the TV
// driver uses it on Windows versions after 0x030A; up to that version it closes the device
// instead.
WORD MciLock(QXVCDDEVICE* device, bool lock) {
  // The board's private set values.
  constexpr DWORD kLockHardware = 0x80000000;
  constexpr DWORD kUnlockHardware = 0x80000001;
  MCI_SET_PARMS set{};
  const MCIERROR error = Command(device, MCI_SET, lock ? kLockHardware : kUnlockHardware, &set);
  if (error != 0) {
    TraceError("MciLock", lock ? "Could not lock the hardware." : "Could not unlock the hardware.", error);
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

WORD SupportQuery(WORD code) {
  const DWORD id = Vcd().hardwareId;
  if (!KnownBoard()) {
    VcdTrace("SupportQuery", "Unsupported device.");
    return QX_ERROR_FAILED;
  }
  // These codes are supported on every known board, even with no track selected. The others need a
  // current track that is not an AVI file: code 15 with an MPEG file is supported on KITE, but not
  // on VIEW.
  const bool always = code == 1 || (code >= 18 && code <= 21) || (code >= 23 && code <= 25) || code == 29;
  if (always) return QX_OK;
  const WORD type = CurrentType();
  if (type == 0 || type == VEXA_ORV_VIDEOTYPE_AVI_FILE) return QX_ERROR_NOTSUPPORTED;
  if (code == 10 && (id == VCD_BOARD_VIEW || id == VCD_BOARD_KITE)) return QX_OK;
  if (code >= 14 && code <= 17 && id == VCD_BOARD_KITE) return QX_OK;
  return QX_ERROR_NOTSUPPORTED;
}

WORD Volume(QXVCDDEVICE* device, const void* in, void* out) {
  const WORD type = CurrentType();
  if (type == 0 || type == VEXA_ORV_VIDEOTYPE_AVI_FILE) return QX_ERROR_NOTSUPPORTED;
  if (in == nullptr) return QX_ERROR_FAILED;
  // Turns a WORD into a level from 0 to 1000 in steps of 10: 65535 / 655 is 100 and gives 1000,
  // 32768 gives 500, and anything below 655 gives 0.
  const DWORD level = (DWORD{*static_cast<const WORD*>(in)} / 655) * 10;
  if (out != nullptr) {
    MCIERROR error = 0;
    // The old level, 0 to 1000, as a WORD 0 to 65500 in both halves.
    const DWORD old = Status(device, kItemVolumeStatus, &error);
    // The way back, rounded down to whole steps: an old level of 500 gives 50 * 655 = 32750. A
    // failed query reports 0.
    const DWORD word = error == 0 ? (old / 10) * 655 : 0;
    *static_cast<DWORD*>(out) = (word << 16) | word;
  }
  const DWORD id = Vcd().hardwareId;
  MCI_SET_PARMS left{0, 0, MCI_SET_AUDIO_LEFT};
  MCI_SET_PARMS right{0, 0, MCI_SET_AUDIO_RIGHT};
  // This board's sound is only switched here: both channels go on, and off again if the level is
  // 0. Other levels make no difference.
  if (id == VCD_BOARD_VIEW) {
    Command(device, MCI_SET, MCI_SET_AUDIO | MCI_SET_ON, &left);
    Command(device, MCI_SET, MCI_SET_AUDIO | MCI_SET_ON, &right);
    if (level == 0) {
      Command(device, MCI_SET, MCI_SET_AUDIO | MCI_SET_OFF, &left);
      Command(device, MCI_SET, MCI_SET_AUDIO | MCI_SET_OFF, &right);
    }
    return QX_OK;
  }
  if (id == VCD_BOARD_KITE) {
    // Both channels are switched on first, then the level is set for the two together.
    Command(device, MCI_SET, MCI_SET_AUDIO | MCI_SET_ON, &left);
    Command(device, MCI_SET, MCI_SET_AUDIO | MCI_SET_ON, &right);
    SetAudioParms audio{0, kItemVolume, level, 0, nullptr, nullptr};
    const MCIERROR error = Command(device, kSetAudioCommand, kSetAudioItem | kSetAudioValue, &audio);
    if (error != 0) {
      TraceError("Volume", "Could not set audio volume.", error);
      return QX_ERROR_FAILED;
    }
    return QX_OK;
  }
  return QX_ERROR_FAILED;
}

WORD Sound(QXVCDDEVICE* device, const void* in, void* out) {
  const DWORD id = Vcd().hardwareId;
  // Only these two boards take bass and treble; the others are refused before the input is read.
  if (id != VCD_BOARD_VIEW && id != VCD_BOARD_KITE) return QX_ERROR_FAILED;
  if (in == nullptr) return QX_ERROR_FAILED;
  // Bass in the high word, treble in the low word of the DWORD at in.
  const DWORD value = *static_cast<const DWORD*>(in);
  if (out != nullptr) {
    *static_cast<DWORD*>(out) = Status(device, kItemBassStatus) * 32768 + Status(device, kItemTrebleStatus);
  }
  // 0x00050003 sets bass to 5 and treble to 3.
  SetAudioParms bass{0, kItemBass, value >> 16, 0, nullptr, nullptr};
  SetAudioParms treble{0, kItemTreble, value & 0xFFFF, 0, nullptr, nullptr};
  Command(device, kSetAudioCommand, kSetAudioItem | kSetAudioValue, &bass);
  Command(device, kSetAudioCommand, kSetAudioItem | kSetAudioValue, &treble);
  return QX_OK;
}

WORD Picture(WORD code, const void* in, void* out) {
  VcdDriver& vcd = Vcd();
  const WORD type = CurrentType();
  if (type == 0 || type == VEXA_ORV_VIDEOTYPE_AVI_FILE) return QX_ERROR_NOTSUPPORTED;
  // Only KITE offers picture controls, through its vendor library and not through MCI.
  if (in == nullptr || vcd.hardwareId != VCD_BOARD_KITE) return QX_ERROR_FAILED;
  const WORD value = *static_cast<const WORD*>(in);
  AVSETPROC setter = nullptr;
  WORD index = 0;
  WORD passed = 0;
  // Saturation and contrast keep the upper 5 bits, 0 to 31, hue and brightness the upper 8, 0 to
  // 255: 0x8000 is passed as 16 or as 128. The index is the library's own number for the colour
  // value and does not follow the order of the codes. DEVESCAPE passes only 14 to 17, so the
  // default is 17.
  switch (code) {
    case 14: setter = vcd.av.setSaturation; index = 1; passed = value >> 11; break;
    case 15: setter = vcd.av.setHue; index = 3; passed = value >> 8; break;
    case 16: setter = vcd.av.setBrightness; index = 0; passed = value >> 8; break;
    default: setter = vcd.av.setContrast; index = 2; passed = value >> 11; break;
  }
  // A vendor library without the entry cannot do it.
  if (setter == nullptr || vcd.av.getColor == nullptr) return QX_ERROR_FAILED;
  if (out != nullptr) {
    // Read before the setter runs, so that the caller gets the old value, scaled back to a WORD.
    const WORD old = vcd.av.getColor(index) & 0xFF;
    *static_cast<WORD*>(out) = static_cast<WORD>(code == 14 || code == 17 ? old << 11 : old * 256);
  }
  setter(passed);
  return QX_OK;
}

void StartPositionTimer() {
  Layer& layer = TheLayer();
  // An earlier timer is killed first, so that repeated starts leave one running and its id is not
  // lost.
  if (layer.positionTimer != 0) KillTimer(HWND(), layer.positionTimer);
  layer.positionTimer = SetTimer(HWND(), 0, kPositionPeriod, &TIMERHANDLINGPROC);
}

void StopPositionTimer() {
  Layer& layer = TheLayer();
  if (layer.positionTimer != 0) KillTimer(HWND(), layer.positionTimer);
  // Set to 0, so that a second stop does not kill an id that Windows may have given to another
  // timer.
  layer.positionTimer = 0;
}

void SendState() {
  VcdDriver& vcd = Vcd();
  // Without an open device or a client to notify, the report is dropped.
  if (vcd.device == nullptr || vcd.device->device.lpNtyProc == nullptr) return;
  // The event lives on the stack, so its pointer is valid only until the client's procedure
  // returns.
  QXSTATEEVENT event{{14, 0, &vcd.device->device}, QX_STATE_ENDED, 1, 1};
  vcd.device->device.lpNtyProc(QXEVNT_STATE, &event.head);
}

}  // namespace qxvcd
