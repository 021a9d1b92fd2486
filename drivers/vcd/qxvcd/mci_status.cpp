// QXVCD.DRV: status queries of the board's MCI device, its hardware lock, and seek and play.
#include "drivers/vcd/qxvcd/mci_status.h"

#include <cstdio>

#include "drivers/vcd/qxvcd/mci_layer.h"

namespace {

constexpr DWORD kItemSpeed = 0x4003;
constexpr DWORD kItemFrameRate = 0x400E;
constexpr DWORD kDefaultSpeed = 1000;
constexpr DWORD kDefaultFrameRate = 25000;
constexpr DWORD kLockFlag = 0x80000000;
constexpr DWORD kUnlockFlag = 0x80000001;

MCIERROR Send(const QXVCDDEVICE* device, UINT message, DWORD flags, void* parms) {
  const MCIDEVICEID id = device != nullptr ? device->device.wDeviceID : 0;
  return mciSendCommand(id, message, flags, reinterpret_cast<DWORD_PTR>(parms));
}

bool Query(const QXVCDDEVICE* device, DWORD item, DWORD& value, DWORD flags = 0, DWORD track = 0) {
  MCI_STATUS_PARMS status{0, 0, item, track};
  if (Send(device, MCI_STATUS, MCI_STATUS_ITEM | flags, &status) != 0) return false;
  value = static_cast<DWORD>(status.dwReturn);
  return true;
}

void Frames(const QXVCDDEVICE* device) {
  MCI_SET_PARMS set{0, MCI_FORMAT_FRAMES, 0};
  Send(device, MCI_SET, MCI_SET_TIME_FORMAT, &set);
}

// "<what> (<frame>)." or "<what> <value>." to the trace.
void Trace(const char* function, const char* what, DWORD value, bool bracketed) {
  char text[128];
  std::snprintf(text, sizeof text, bracketed ? "%s (%ld)." : "%s %ld.", what, static_cast<long>(value));
  VcdTrace(function, text);
}

}  // namespace

namespace qxvcd {

bool CurrentFrame(QXVCDDEVICE* device, DWORD& frame) { return Query(device, MCI_STATUS_POSITION, frame); }

bool MediaLength(QXVCDDEVICE* device, DWORD& frames) {
  Frames(device);
  return Query(device, MCI_STATUS_LENGTH, frames);
}

bool NumberOfTracks(QXVCDDEVICE* device, DWORD& tracks) {
  return Query(device, MCI_STATUS_NUMBER_OF_TRACKS, tracks);
}

bool TrackPosition(QXVCDDEVICE* device, DWORD track, DWORD& frame) {
  return Query(device, MCI_STATUS_POSITION, frame, MCI_TRACK, track);
}

DWORD FramesPerSecond(QXVCDDEVICE* device) {
  DWORD speed = 0;
  if (!Query(device, kItemSpeed, speed) || speed == 0) {
    speed = kDefaultSpeed;
    Trace("FramesPerSecond", "Could not get actual speed. Speed is set to", speed, false);
  }
  DWORD rate = 0;
  if (!Query(device, kItemFrameRate, rate)) {
    rate = kDefaultFrameRate;
    Trace("FramesPerSecond", "Could not get actual frame rate. Frame rate is set to", rate, false);
  }
  return (rate + rate / 100) / speed;
}

WORD MciLock(QXVCDDEVICE* device) {
  MCI_SET_PARMS set{};
  return Send(device, MCI_SET, kLockFlag, &set) == 0 ? QX_OK : QX_ERROR_FAILED;
}

WORD MciUnlock(QXVCDDEVICE* device) {
  MCI_SET_PARMS set{};
  return Send(device, MCI_SET, kUnlockFlag, &set) == 0 ? QX_OK : QX_ERROR_FAILED;
}

WORD MciSeekAndPlay(QXVCDDEVICE* device, DWORD frame, bool paused) {
  VcdDriver& vcd = Vcd();
  const auto* track = reinterpret_cast<const QXVIDEOTRACK*>(vcd.currentTrack);
  if (track == nullptr) {
    VcdTrace("MciSeekAndPlay", "There is no track selected.");
    return QX_ERROR_FAILED;
  }
  Frames(device);
  const HWND notify = vcd.notifyWindow;
  const DWORD notifyFlag = notify ? MCI_NOTIFY : 0;
  MCI_SEEK_PARMS seek{0, frame};
  MCI_PLAY_PARMS play{notify.value(), frame, track->dwEndFrame};
  switch (vcd.hardwareId) {
    case VCD_BOARD_3D: case VCD_BOARD_3D_B: case VCD_BOARD_PLAYER:
      if (Send(device, MCI_SEEK, MCI_TO, &seek) != 0) {
        Trace("MciSeekAndPlay", "Could not seek to specified frame", frame, true);
        return QX_ERROR_FAILED;
      }
      Send(device, MCI_PLAY, notifyFlag, &play);
      break;
    case VCD_BOARD_KITE:
      if (Send(device, MCI_SEEK, MCI_TO, &seek) != 0) {
        Trace("MciSeekAndPlay", "Could not seek to specified frame", frame, true);
        return QX_ERROR_FAILED;
      }
      break;
    default:
      // A track whose end is not known yet plays to the end of its file.
      if (Send(device, MCI_PLAY, notifyFlag | MCI_FROM | (play.dwTo > frame ? MCI_TO : 0), &play) != 0) {
        char text[96];
        std::snprintf(text, sizeof text, "Could not play from specified frame (%ld) to %ld.", static_cast<long>(frame),
                      static_cast<long>(track->dwEndFrame));
        VcdTrace("MciSeekAndPlay", text);
        return QX_ERROR_FAILED;
      }
      break;
  }
  SendPosition();
  StartPositionTimer();
  if (paused) MciPause(device);
  return QX_OK;
}

}  // namespace qxvcd
