// QXPHONE.DRV: the two MCI devices, their settings, the audio path and the line's release.
#include <array>
#include <iterator>

#include "drivers/phone/common/error_report.h"
#include "drivers/phone/qxphone/qxphone.h"
#include "outside/phoneline/mci_phone.h"
#include "support/qxlog/qxlog.h"

namespace orv::qxphone {
namespace {

using namespace orv::mwave;

// Carries out the MCI requests on the card's two devices and logs those that fail. The hidden
// window is created first, because each device is given its handle for events, and it is destroyed
// only after both devices are closed. The audio path decides which device is the current one, and
// later settings and the line's release go to that device.
constexpr DWORD kWindowStyle = 0x02CC0000;  // caption, system menu, sizing border, clip children
constexpr phone::ErrorReport kReport{"MCIPhoneErrors", "Telephon MCI Error:", 1024, 128};
constexpr DWORD kPathSelectsLine = 4;

DWORD Callback() { return State().window.value(); }

// The block also brings answers back: ReportHandset reads dwValue from it after a status request.
MCIERROR Send(MCIDEVICEID device, UINT message, DWORD flags, MCI_DEVICE_PARMS& block) {
  const MCIERROR error = mciSendCommand(device, message, flags, reinterpret_cast<DWORD_PTR>(&block));
  LogMciError(error);
  return error;
}

MCIERROR OpenDevice(const char* type, MCIDEVICEID& id) {
  MCI_OPEN_PARMS open{};
  open.dwCallback = Callback();
  open.lpstrDeviceType = type;
  const MCIERROR error = mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open));
  LogMciError(error);
  if (error != 0) return error;
  // Stored before the event window is set, so that a failure of that second request still leaves
  // an id for CloseDevices to close.
  id = open.wDeviceID;
  return SetItem(id, kItemEventWindow, Callback());
}

// An id of 0 stands for a device that is not open, so closing twice or after a partial open sends
// nothing.
void CloseDevice(MCIDEVICEID& id) {
  if (id == 0) return;
  MCI_DEVICE_PARMS close{Callback(), 0, 0};
  Send(id, MCI_CLOSE, MCI_WAIT, close);
  id = 0;
}

// The request that failed is logged already.
void ShowOpenError(MCIERROR error) {
  phone::ShowErrorReport(phone::ErrorReportText(error, kReport), kReport);
}

}  // namespace

// Ignores 0, so callers can pass each result on unchecked. An error for which MCI has no text is
// not logged.
void LogMciError(MCIERROR error) {
  if (error == 0) return;
  char text[128] = {};
  if (!mciGetErrorString(error, text, sizeof text) || text[0] == '\0') return;
  const DriverState& state = State();
  LOG_ERROR(state.target.desc != nullptr ? state.target.desc->wDevClass : kNoDeviceClass, text);
}

// The item is multiplied by kItemShift while the value goes in unchanged; the status request in
// ReportHandset shifts its item in the same way.
MCIERROR SetItem(MCIDEVICEID device, DWORD item, DWORD value) {
  MCI_DEVICE_PARMS set{0, value, item * kItemShift};
  return Send(device, MCI_SET, MCI_PHONE_SET_ITEM, set);
}

MCIERROR OpenDevices() {
  DriverState& state = State();
  state.window = CreateWindow(kWindowClass, kWindowClass, kWindowStyle, 10, 10, 300, 20, nullptr, nullptr,
                              state.instance, nullptr);
  if (state.window == HWND{}) {
    LogMciError(MCIERR_CREATEWINDOW);
    ShowOpenError(MCIERR_CREATEWINDOW);
    return MCIERR_CREATEWINDOW;
  }
  ShowWindow(state.window, SW_HIDE);
  MCIERROR error = OpenDevice(kLineType, state.line);
  // The settings and the stop request below address the current device, so it needs a value before
  // the first audio path chooses one.
  state.current = state.line;
  if (error == 0) error = OpenDevice(kSecondType, state.second);
  if (error != 0) {
    ShowOpenError(error);
    CloseDevices();
    return error;
  }
  // A failure of this query is logged but does not stop the open.
  char product[128] = {};
  MCI_INFO_PARMS info{Callback(), product, sizeof product};
  LogMciError(mciSendCommand(state.line, MCI_INFO, MCI_INFO_PRODUCT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&info)));
  InitialiseDevices();
  MCI_DEVICE_PARMS stop{Callback(), 0, 0};
  Send(state.current, MCI_STOP, MCI_WAIT, stop);
  SetAudioPath(kAudioPathIdle);
  return 0;
}

void InitialiseDevices() {
  const DriverState& state = State();
  SetItem(state.line, kItemMonitor, 1);
  SetItem(state.line, kItemEcho, 0);
  SetItem(state.current, kItemGain, 0);
  SetItem(state.current, kItemVolume, 0x9000);
}

// Sends nothing if the status cannot be read. Either event also stops a running ring timer on its
// way through SendEvent.
void ReportHandset() {
  const DriverState& state = State();
  MCI_DEVICE_PARMS status{Callback(), 0, kItemHandset * kItemShift};
  if (Send(state.line, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, status) != 0) return;
  SendEvent(state.line, status.dwValue != 0 ? QXEVNT_PH_OFFHOOK : QXEVNT_PH_ONHOOK);
}

// Also cleans up after a partial open. The window handle is cleared last, because WM_DESTROY stops
// the ring timer and needs the handle for that.
void CloseDevices() {
  DriverState& state = State();
  CloseDevice(state.line);
  CloseDevice(state.second);
  state.current = 0;
  if (IsWindow(state.window)) DestroyWindow(state.window);
  state.window = HWND{};
}

MCIERROR Dial(DWORD dial_type, const char* number) {
  MCI_DEVICE_PARMS dial{Callback(), dial_type * kItemShift, reinterpret_cast<DWORD_PTR>(number)};
  return Send(State().line, MCI_PHONE_DIAL, MCI_PHONE_DIAL_FLAGS, dial);
}

// The bit worth 4 picks the line device: mode 5 would select it, mode 1 the second device. The
// other device's path is set to 0 before the chosen one gets the mode. Asking for the mode already
// in force sends nothing.
MCIERROR SetAudioPath(DWORD mode) {
  DriverState& state = State();
  if (mode == state.audio_path) return 0;
  state.audio_path = mode;
  const bool line = (mode & kPathSelectsLine) != 0;
  state.current = line ? state.line : state.second;
  const MCIDEVICEID other = line ? state.second : state.line;
  SetItem(other, kItemAudioPath, 0);
  return SetItem(state.current, kItemAudioPath, mode);
}

// With dialling cleared, a later termination event for this call is no longer reported as a call
// end.
void Release() {
  DriverState& state = State();
  state.dialling = false;
  SetItem(state.current, kItemLine, 0);
}

}  // namespace orv::qxphone
