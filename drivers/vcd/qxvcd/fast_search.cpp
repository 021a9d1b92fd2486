// QXVCD.DRV: the fast search and its timer, the incrementor.
#include "drivers/vcd/qxvcd/fast_search.h"

#include "drivers/vcd/qxvcd/mci_layer.h"

namespace {

// Searches by moving a frame number on each timer tick and seeking the board to it.
// StartFastSearch points the single shared Incrementor at fastFrame in Vcd(), and
// INCREMENTORHANDLINGPROC advances that frame through MciSeekAndPlay. When the frame leaves the
// track, the timer stops and MM_MCINOTIFY asks the notify window for the neighbouring track, whose
// start leads back here through ContinueFastSearch. StopFastSearch plays on from the last frame
// reached.
constexpr UINT kIncrementorPeriod = 100;

struct Incrementor {
  QXVCDDEVICE* device = nullptr;
  UINT timer = 0;
  DWORD* frame = nullptr;
  int step = 0;
  DWORD start = 0;
  DWORD end = 0;
  bool active = false;
  WORD ticks = 0;
  WORD limit = 0;
  WORD growth = 0;  // ticks since the start, for the step's growth
};

Incrementor& TheIncrementor() {
  static Incrementor incrementor;
  return incrementor;
}

void StartIncrementor(QXVCDDEVICE* device, DWORD* frame, int step, DWORD start, DWORD end) {
  qxvcd::StopIncrementor();
  Incrementor& inc = TheIncrementor();
  inc.device = device;
  inc.frame = frame;
  inc.step = step;
  inc.start = start;
  inc.end = end;
  // The limit in ticks of 100 ms: 1500 ms gives 15. It is counted only while the incrementor is
  // inactive.
  inc.limit = static_cast<WORD>(Vcd().seekPlayMsec / 100);
  inc.ticks = 0;
  inc.growth = 0;
  inc.active = true;
  // Without a window Windows ignores the id passed and returns a new one, which KillTimer needs
  // later.
  inc.timer = SetTimer(HWND(), 0, kIncrementorPeriod, &INCREMENTORHANDLINGPROC);
}

// Hands the search over to the next (MCI_NOTIFY_SUCCESSFUL) or previous (0x80) track.
void ChangeTrack(UINT value) {
  qxvcd::StopIncrementor();
  VcdDriver& vcd = Vcd();
  const WORD id = vcd.device != nullptr ? vcd.device->device.wDeviceID : 0;
  SendMessage(vcd.notifyWindow, MM_MCINOTIFY, value, id);
}

}  // namespace

void CALLBACK INCREMENTORHANDLINGPROC(HWND, UINT, UINT, DWORD) {
  Incrementor& inc = TheIncrementor();
  if (inc.timer == 0 || inc.frame == nullptr) return;  // a tick of a timer already killed
  ++inc.growth;
  // The step triples at the 5th and the 10th tick: 25 becomes 75, then 225. Only this copy grows,
  // so a new track begins with fastStep again.
  if (inc.growth == 5 || inc.growth == 10) inc.step *= 3;
  if (!inc.active) {
    if (++inc.ticks >= inc.limit) {
      inc.ticks = 0;
      qxvcd::StopPositionTimer();
      qxvcd::StopIncrementor();
    }
    return;
  }
  DWORD& frame = *inc.frame;
  // Signed and wider than a DWORD, so that a backward step can go below zero: 100 - 250 gives
  // -150, not a huge frame number.
  const long long next = static_cast<long long>(frame) + inc.step;
  if (next < 0) {
    frame = 0;
    ChangeTrack(0x80);
    return;
  }
  frame = static_cast<DWORD>(next);
  if (frame < inc.start) frame = inc.start + 1;
  if (frame > inc.end) {
    // One frame before the end, 499 for an end of 500; an end of 0 stays 0 instead of wrapping
    // round.
    frame = inc.end > 0 ? inc.end - 1 : 0;
    ChangeTrack(MCI_NOTIFY_SUCCESSFUL);
    return;
  }
  qxvcd::MciSeekAndPlay(inc.device, frame, inc.device != nullptr && inc.device->bPaused != 0);
}

namespace qxvcd {

void StopIncrementor() {
  Incrementor& inc = TheIncrementor();
  if (inc.timer != 0) KillTimer(HWND(), inc.timer);
  inc.timer = 0;
  inc.growth = 0;
}

void DeactivateIncrementor() { TheIncrementor().active = false; }

WORD StartFastSearch(QXVCDDEVICE* device, const void* in) {
  VcdDriver& vcd = Vcd();
  const QXVIDEOTRACK* track = CurrentTrack();
  if (track == nullptr) {
    VcdTrace("DEVESCAPE", "There is no track selected. FastForward is aborted.");
    return QX_ERROR_FAILED;
  }
  // A refused search leaves play as it was.
  if (in == nullptr) {
    VcdTrace("DEVESCAPE", "There is no playing direction specified. FastForward is aborted.");
    return QX_ERROR_FAILED;
  }
  DWORD frame = 0;
  if (CurrentFrame(device, frame) != QX_OK) return QX_ERROR_FAILED;
  vcd.fastSearch = true;
  StopPositionTimer();
  // 1 searches forwards, any other value backwards.
  vcd.fastStep = *static_cast<const WORD*>(in) == 1 ? vcd.seekFrames : -static_cast<int>(vcd.seekFrames);
  vcd.fastFrame = frame;
  StartIncrementor(device, &vcd.fastFrame, vcd.fastStep, track->dwStartFrame, track->dwEndFrame);
  return QX_OK;
}

WORD StopFastSearch(QXVCDDEVICE* device) {
  VcdDriver& vcd = Vcd();
  vcd.fastSearch = false;
  StopIncrementor();
  MciSeekAndPlay(device, vcd.fastFrame, device->bPaused != 0);
  return QX_OK;
}

void ContinueFastSearch(QXVCDDEVICE* device, bool backward) {
  VcdDriver& vcd = Vcd();
  const QXVIDEOTRACK* track = CurrentTrack();
  if (track == nullptr) return;
  // The seek has to come before CurrentFrame, so that a backward search starts from near the end
  // of the track.
  if (backward) MciSeekToEnd(device);
  SendPosition();
  CurrentFrame(device, vcd.fastFrame);
  StartIncrementor(device, &vcd.fastFrame, vcd.fastStep, track->dwStartFrame, track->dwEndFrame);
}

}  // namespace qxvcd
