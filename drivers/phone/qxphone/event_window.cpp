// QXPHONE.DRV: the event window, the ring timer and the events sent to the device manager.
#include "drivers/phone/qxphone/qxphone.h"
#include "outside/phoneline/mci_phone.h"

namespace orv::qxphone {
namespace {

using namespace orv::mwave;

// Turns the telephone's notifications and the driver's own ring timer into phone events for the
// device manager. Messages arrive at the window procedure, which hands the device's registered
// message on to be sorted by type. SendEvent then adjusts the timer, the line and the audio path
// to the event before passing it on. All of this works on the one shared driver state, whose line
// and target must be set before an event gets through.
void OnDeviceEvent(WORD type, const MCI_PHONE_EVENT& event) {
  DriverState& state = State();
  const MCIDEVICEID from = event.wDeviceID;
  switch (type) {
    case PHONE_EVENT_HANDSET:
      if (event.dwParam == 1) {
        SendEvent(from, QXEVNT_PH_OFFHOOK);
        SetAudioPath(kAudioPathIdle);
        Release();
      } else {
        SendEvent(from, QXEVNT_PH_ONHOOK);
      }
      break;
    case PHONE_EVENT_RING:
      if (event.dwParam == 1) SendEvent(from, QXEVNT_PH_RING);
      break;
    case PHONE_EVENT_CALL_TERMINATED:
      // Only the normal end of a call dialled here is reported. The line is released below for
      // other ends too.
      if (event.dwParam == TERMINATION_NORMAL && state.dialling) {
        state.dialling = false;
        SendEvent(from, QXEVNT_PH_CALLEND);
      }
      Release();
      break;
    case PHONE_EVENT_CALL_PROGRESS:
      if (event.dwParam == CALL_PROGRESS_BUSY) SendEvent(from, QXEVNT_PH_BUSY);
      break;
    default:  // the line's own state: nothing
      break;
  }
}

}  // namespace

// Setting a timer that already runs starts it afresh, so each ring moves the deadline by another
// ring_delay, 8000 ms by default.
void StartRingTimer() {
  DriverState& state = State();
  // The window procedure takes the timer's messages.
  SetTimer(state.window, kRingTimer, state.ring_delay, nullptr);
  state.ring_timer = true;
}

// A running timer means a ringing line, so ending it also releases the line. Without a timer
// nothing is touched.
void StopRingTimer() {
  DriverState& state = State();
  if (!state.ring_timer) return;
  KillTimer(state.window, kRingTimer);
  state.ring_timer = false;
  Release();
}

DWORD SendEvent(MCIDEVICEID device, WORD code) {
  DriverState& state = State();
  if (device != state.line) return 0;
  const phone::PhoneEventTarget& target = state.target;
  if (target.desc == nullptr || target.device == nullptr || target.notify == nullptr) return QX_ERROR_ILLEGALPARAM;
  // A ring arms the timer and other codes disarm it. For busy and call end, Release goes ahead of
  // the path change so that it reaches the device that carried the call.
  if (code == QXEVNT_PH_RING) {
    StartRingTimer();
  } else if (code == QXEVNT_PH_BUSY || code == QXEVNT_PH_CALLEND) {
    Release();
    SetAudioPath(kAudioPathIdle);
    StopRingTimer();
  } else {
    StopRingTimer();
  }
  return phone::SendPhoneEvent(target, code);
}

LRESULT CALLBACK EVENTPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DriverState& state = State();
  switch (message) {
    case WM_CREATE:
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_CLOSE:
      // The window belongs to the driver, not to a program: its end ends no message loop.
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      StopRingTimer();
      return 0;
    case WM_TIMER:
      if (wParam == kRingTimer) {  // no ring came within the ring delay
        SendEvent(state.line, QXEVNT_PH_CALLEND);
        // Usually the event has stopped the timer already. Without a target SendEvent returns
        // early, and this call stops it.
        StopRingTimer();
      }
      return 0;
    case MM_MCINOTIFY:
      if (wParam == MCI_NOTIFY_SUCCESSFUL || wParam == MCI_NOTIFY_ABORTED || wParam == MCI_NOTIFY_FAILURE)
        state.dialling = false;
      return 0;
    default:
      break;
  }
  // The number is registered at run time, so it cannot be a case label. While it is still 0,
  // message 0 must not match it.
  if (message == state.event_message && state.event_message != 0) {
    if (lParam != 0) OnDeviceEvent(static_cast<WORD>(wParam), *reinterpret_cast<const MCI_PHONE_EVENT*>(lParam));
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace orv::qxphone
