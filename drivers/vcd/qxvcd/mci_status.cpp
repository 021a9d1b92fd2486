// QXVCD.DRV: what the board's device tells of play: frames, length, track, frame rate, and the
// position event made of them.
#include <cstdio>

#include "drivers/vcd/qxvcd/mci_layer.h"

namespace {

// Turns the device's MCI status answers into frames, length, track number and frame rate, and
// sends play's position to the client's notify procedure. CurrentStatus joins the single queries:
// it switches the device to milliseconds for one position query, returns it to frames, and works
// the time out from frames and rate when that query fails. It also stores a missing end frame in
// the current track's record. SendPosition packs the result into an event, and sends nothing when
// the status cannot be had.
constexpr DWORD kItemSpeed = 0x4003;
constexpr DWORD kItemFrameRate = 0x400E;
constexpr DWORD kDefaultSpeed = 1000;
constexpr DWORD kDefaultFrameRate = 25000;  // thousandths of a frame a second

}  // namespace

namespace qxvcd {

// The unit is that of the device's present time format, so a caller who needs frames calls
// TimeFormatFrames first, as CurrentStatus does.
WORD CurrentFrame(const QXVCDDEVICE* device, DWORD& frame) {
  MCIERROR error = 0;
  frame = Status(device, MCI_STATUS_POSITION, &error);
  return error == 0 ? QX_OK : QX_ERROR_FAILED;
}

WORD MediaLength(const QXVCDDEVICE* device, DWORD& frames) {
  MCIERROR error = 0;
  frames = Status(device, MCI_STATUS_LENGTH, &error);
  if (error != 0) {
    TraceError("MediaLength", "Could not get media (MPEG track / VideoCD / CDi) length.", error);
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

WORD CurrentTrackNumber(const QXVCDDEVICE* device, WORD& number) {
  VcdDriver& vcd = Vcd();
  number = 0;
  switch (vcd.currentVideoType) {
    case VEXA_ORV_VIDEOTYPE_AVI_FILE:
    case VEXA_ORV_VIDEOTYPE_MPEG_FILE:
      number = 1;
      return QX_OK;
    case VCD_VIDEOTYPE_VIDEOCD_FILE:
      // Without a current track the number stays 0 and the call still succeeds.
      if (const QXVIDEOTRACK* track = CurrentTrack()) number = track->track.bTrack;
      return QX_OK;
    case VEXA_ORV_VIDEOTYPE_CDI:
    case VEXA_ORV_VIDEOTYPE_VIDEOCD: {
      MCIERROR error = 0;
      const DWORD track = Status(device, MCI_STATUS_CURRENT_TRACK, &error);
      if (error != 0) {
        TraceError("CurrentTrackNumber", "Could not get current track.", error);
        return QX_ERROR_FAILED;
      }
      // These boards count the disc's tracks from 0.
      const DWORD id = vcd.hardwareId;
      const bool fromZero = id == VCD_BOARD_KITE || id == VCD_BOARD_ALDER || id == VCD_BOARD_BIRCH;
      number = static_cast<WORD>(fromZero ? track + 1 : track);
      return QX_OK;
    }
    default:
      return QX_ERROR_FAILED;
  }
}

WORD FramesPerSecond(const QXVCDDEVICE* device, DWORD& fps) {
  if (!KnownBoard()) {
    // Callers that ignore the result can still divide by this value.
    fps = 1;
    return QX_ERROR_FAILED;
  }
  MCIERROR error = 0;
  DWORD speed = Status(device, kItemSpeed, &error);
  // Speed is the divisor below, so a zero answer is replaced as well as a failed one.
  if (error != 0 || speed == 0) speed = kDefaultSpeed;
  DWORD rate = Status(device, kItemFrameRate, &error);
  // A rate of 0 that the board does answer is kept and gives 0 frames a second, so callers test
  // before dividing.
  if (error != 0) rate = kDefaultFrameRate;
  // The added hundredth lifts rates just under a whole number over it before the division
  // truncates: 29970 + 299 = 30269 gives 30, where 29970 alone would give 29. 25000 still gives
  // 25.
  fps = (rate + rate / 100) / speed;
  return QX_OK;
}

WORD CurrentStatus(QXVCDDEVICE* device, VcdStatus& status) {
  status = VcdStatus{};
  QXVIDEOTRACK* track = CurrentTrack();
  if (track == nullptr) return QX_ERROR_FAILED;
  const DWORD length = DWORD{track->track.bHours} * 3600 + DWORD{track->track.bMinutes} * 60 + track->track.bSeconds;
  TimeFormatFrames(device);
  DWORD frame = 0;
  if (CurrentFrame(device, frame) != QX_OK) return QX_ERROR_FAILED;
  // A position before the track's start counts as 0; the unsigned subtraction would otherwise wrap
  // to a huge value.
  const DWORD elapsed = frame > track->dwStartFrame ? frame - track->dwStartFrame : 0;
  MCI_SET_PARMS msec{0, MCI_FORMAT_MILLISECONDS, 0};
  Command(device, MCI_SET, MCI_SET_TIME_FORMAT, &msec);
  MCIERROR error = 0;
  const DWORD ms = Status(device, MCI_STATUS_POSITION, &error);
  // Frames are restored before the error is looked at, so both outcomes leave the format that
  // MediaLength below depends on.
  TimeFormatFrames(device);
  DWORD seconds = ms / 1000;
  if (error != 0) {
    DWORD fps = 0;
    FramesPerSecond(device, fps);
    // For example, 750 frames past the start at 25 a second make 30 seconds.
    seconds = fps != 0 ? elapsed / fps : 0;
  }
  WORD number = 0;
  if (CurrentTrackNumber(device, number) != QX_OK) return QX_ERROR_FAILED;
  // An end frame of 0 stands for not yet known. The length is stored in the track, so later calls
  // find it there.
  if (track->dwEndFrame == 0) {
    VcdTrace("CurrentStatus", "Calc ENDFRAME !!!");
    DWORD frames = 0;  // the record is packed: no reference into it
    MediaLength(device, frames);
    track->dwEndFrame = frames;
  }
  if (seconds > length) {
    VcdTrace("CurrentStatus", "TIME PROBLEM exceeding total time !!");
    const DWORD frames = track->dwEndFrame > track->dwStartFrame ? track->dwEndFrame - track->dwStartFrame : 0;
    // A track without frames stands at its end.
    seconds = frames != 0 ? static_cast<DWORD>(static_cast<unsigned long long>(length) * elapsed / frames) : length;
    // A position beyond the end frame would scale to more than the whole length.
    if (seconds > length) seconds = length;
  }
  status.track = number;
  status.frame = frame;
  status.lengthHours = track->track.bHours;
  status.lengthMinutes = track->track.bMinutes;
  status.lengthSeconds = track->track.bSeconds;
  status.hours = static_cast<WORD>(seconds / 3600);
  // 3723 seconds split into 1 hour, 2 minutes and 3 seconds.
  status.minutes = static_cast<WORD>(seconds / 60 % 60);
  status.seconds = static_cast<WORD>(seconds % 60);
  return QX_OK;
}

void SendPosition() {
  VcdDriver& vcd = Vcd();
  if (vcd.device == nullptr || vcd.device->device.lpNtyProc == nullptr) return;
  VcdStatus status;
  if (CurrentStatus(vcd.device, status) != QX_OK) return;
  const BYTE track = static_cast<BYTE>(status.track);
  // The first time is the track's total length and the second the time played, both under the same
  // track number. The event lives on this stack frame, so the pointer is good only during the
  // call.
  QXPOSITIONEVENT event{{18, 0, &vcd.device->device}, 3, {}, {}};
  event.first = QXTHMS{track, static_cast<BYTE>(status.lengthHours), static_cast<BYTE>(status.lengthMinutes),
                       static_cast<BYTE>(status.lengthSeconds)};
  event.second = QXTHMS{track, static_cast<BYTE>(status.hours), static_cast<BYTE>(status.minutes),
                        static_cast<BYTE>(status.seconds)};
  vcd.device->device.lpNtyProc(QXEVNT_VCDPOSITION, &event.head);
}

}  // namespace qxvcd
