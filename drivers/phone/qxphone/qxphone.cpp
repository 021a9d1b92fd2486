// QXPHONE.DRV: its load, its three driver entries and the device functions of its table.
#include "drivers/phone/qxphone/qxphone.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "config/orvcfg.h"
#include "drivers/phone/common/phone_driver.h"
#include "outside/phoneline/mci_phone.h"
#include "platform/kernel/module_definition.h"

namespace orv::qxphone {
namespace {

using namespace orv::mwave;

// Presents the telephone card to the device manager as a phone device with a table of functions.
// Loading resets the shared state, enabling checks the configured hardware and registers the
// window class, and opening starts the MCI devices. Calls are then placed or answered by choosing
// the audio path and acting on the line, while their further course arrives through the event
// window. Close and disable undo open and enable, and must come in that order.
constexpr const char* kPhoneId = "\\hardware\\devices\\phone\\id";
constexpr const char* kTamAvailable = "\\hardware\\devices\\phone\\tam_available";
constexpr const char* kRingDelay = "\\hardware\\devices\\phone\\ringdelay";
constexpr const char* kDialMode = "\\hardware\\devices\\phone\\dialmode";
constexpr DWORD kHardwareIds[] = {0x9000, 0x9001, 0x9200};
constexpr WORD kToneDialling = 1;
// Escape 10's volume, 0 to 0xFFFF, scaled to the card's range.
constexpr DWORD kVolumeNumerator = 46395;
constexpr DWORD kVolumeDenominator = 63519;

bool Known(DWORD id) { return std::find(std::begin(kHardwareIds), std::end(kHardwareIds), id) != std::end(kHardwareIds); }

// Opening again keeps the running devices: the new target replaces the old one, the settings are
// sent once more and the handset is reported to the new receiver.
WORD DevOpen(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify) {
  if (desc == nullptr || device == nullptr || notify == nullptr) return QX_ERROR_ILLEGALPARAM;
  DriverState& state = State();
  // Set before the devices are opened, because SendEvent refuses events without a target and the
  // log takes its device class from here.
  state.target = {desc, device, notify};
  if (state.opened) {
    InitialiseDevices();
    ReportHandset();
    return QX_OK;
  }
  device->lpDesc = desc;
  if (OpenDevices() != 0) return QX_ERROR_FAILED;
  device->nSize = QX_DEVICE_FIXEDSIZE;
  device->nExtraSize = static_cast<WORD>(desc->nDevSize - QX_DEVICE_FIXEDSIZE);
  state.opened = true;
  ReportHandset();
  return QX_OK;
}

// Closing a phone that is not open succeeds. The timer is stopped while the devices are still
// open, since that releases the line on the current device, which CloseDevices then sets to 0.
WORD DevClose(QXDEVICE* device) {
  if (device == nullptr) return QX_ERROR_ILLEGALPARAM;
  DriverState& state = State();
  if (state.opened) {
    StopRingTimer();
    CloseDevices();
    state.audio_path = kNoAudioPath;  // new devices get their first path again
    state.opened = false;
    state.target = {};
  }
  return QX_OK;
}

// The input is one WORD for both commands: the escape code being asked about, or the volume
// itself.
WORD DevEscape(QXDEVICE* device, WORD code, void* in, void*) {
  if (device == nullptr || device->lpDesc == nullptr || in == nullptr) return QX_ERROR_FAILED;
  const WORD value = *static_cast<const WORD*>(in);
  switch (code) {
    case QX_ESC_QUERYCOMMAND:
      return value == QX_ESC_SETVOLUME ? WORD{QX_OK} : WORD{QX_ERROR_NOTSUPPORTED};
    case QX_ESC_SETVOLUME:
      // Multiplying before dividing keeps the precision and still fits 32 bits: 65535 * 46395 is
      // 3040496325, which divided by 63519 gives 47867.
      SetItem(State().line, kItemVolume, DWORD{value} * kVolumeNumerator / kVolumeDenominator);
      return QX_OK;
    default:
      return QX_ERROR_NOTSUPPORTED;
  }
}

WORD DevMakeCall(QXDEVICE* device, QXCALL* call) {
  if (device == nullptr || call == nullptr) return QX_ERROR_ILLEGALPARAM;
  DriverState& state = State();
  char number[sizeof call->szNumber + 1] = {};
  std::memcpy(number, call->szNumber, sizeof call->szNumber);  // terminated whatever the record holds
  // Tone dialling applies when the setting is missing or cannot be read. A stored value other than
  // 1 selects pulse dialling.
  WORD mode = kToneDialling;
  if (CONFIGREADITEM(kDialMode, CONFIG_WORD, &mode, sizeof mode) != CONFIG_OK) mode = kToneDialling;
  SetAudioPath(kAudioPathCall);
  // Set before dialling, so that a termination event arriving early is still reported as this
  // call's end.
  state.dialling = true;
  const MCIERROR error = Dial(mode == kToneDialling ? kDialTone : kDialPulse, number);
  if (error != 0) {
    // A refused dial is also announced as a call end. On the way SendEvent releases the line,
    // clears dialling and returns the audio path to idle.
    SendEvent(state.line, QXEVNT_PH_CALLEND);
    return static_cast<WORD>(error);
  }
  return QX_OK;
}

// The order matters. The audio path settles which device is current, and stopping the timer may
// release the line, so the line is taken last; stopping the timer afterwards would hang up the
// answered call.
WORD DevAnswerCall(QXDEVICE*) {
  SetAudioPath(kAudioPathCall);
  StopRingTimer();
  SetItem(State().current, kItemLine, 1);
  return QX_OK;
}

// The line is released first, while the current device is still the one that carried the call.
WORD DevCancelCall(QXDEVICE*, void*) {
  Release();
  SetAudioPath(kAudioPathIdle);
  return QX_OK;
}

// Starts from a fresh state at each load. The default ring delay stays unless the setting can be
// read.
int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  DriverState& state = State();
  state = DriverState{};
  state.instance = instance;
  WORD delay = 0;
  if (CONFIGREADITEM(kRingDelay, CONFIG_WORD, &delay, sizeof delay) == CONFIG_OK) state.ring_delay = delay;
  return 1;
}

// Without a descriptor the answer is the size one needs, with room for six functions only for the
// name phone. While the driver is enabled even that question is refused.
WORD QXENABLE(const char* name, WORD unit, QXDESC* desc) {
  DriverState& state = State();
  if (state.enabled) return QX_ERROR_FAILED;
  const bool phone = name != nullptr && std::strcmp(name, "phone") == 0;
  if (desc == nullptr) return phone ? static_cast<WORD>(QxDescriptorSize(kFunctionCount)) : WORD{sizeof(QXDESC)};
  DWORD id = 0;
  if (CONFIGREADITEM(kPhoneId, CONFIG_DWORD, &id, sizeof id) != CONFIG_OK || !Known(id) || !phone) {
    state.hardware_id = 0;
    phone::FillUnknownDescriptor(desc, kDeviceRecordSize, 0);
    return QX_ERROR_FAILED;
  }
  state.hardware_id = id;
  // This list and the next are parallel: an id and its procedure share a position, so a change to
  // one needs the same change in the other.
  static constexpr WORD kIds[kFunctionCount] = {QX_FN_OPEN,     QX_FN_CLOSE,      QX_FN_ESCAPE,
                                                QX_FN_MAKECALL, QX_FN_ANSWERCALL, QX_FN_CANCELCALL};
  const QXPROC procs[kFunctionCount] = {QxProc(&DevOpen),     QxProc(&DevClose),      QxProc(&DevEscape),
                                        QxProc(&DevMakeCall), QxProc(&DevAnswerCall), QxProc(&DevCancelCall)};
  phone::FillPhoneDescriptor(desc, id, "Vexa phone device driver", unit, kIds, procs, kFunctionCount);
  // Tells the rest of the installation that this phone has no answering machine.
  const WORD no_machine = 0;
  CONFIGWRITEITEM(kTamAvailable, CONFIG_WORD, &no_machine, sizeof no_machine);
  WNDCLASS window_class{};
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = &EVENTPROC;
  window_class.hInstance = state.instance;
  window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  window_class.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  window_class.lpszClassName = kWindowClass;
  // DevOpen creates its window from this class, so it must exist by then. The enabled flag is set
  // only afterwards, so a failed registration does not block another try.
  if (RegisterClass(&window_class) == 0) return QX_ERROR_FAILED;
  if (state.event_message == 0) state.event_message = RegisterWindowMessage(kEventMessage);
  state.enabled = true;
  return QX_OK;
}

// A class cannot be unregistered while one of its windows exists, so the device has to be closed
// first.
WORD QXDISABLE(QXDESC* desc) {
  if (desc == nullptr) return QX_ERROR_ILLEGALPARAM;
  DriverState& state = State();
  UnregisterClass(kWindowClass, state.instance);
  state.enabled = false;
  return phone::DisablePhoneDescriptor(desc, kFunctionCount, 0, "qxphone");
}

WORD QXQUERY(char* name, WORD) { return name == nullptr ? WORD{QX_ERROR_ILLEGALPARAM} : WORD{QX_OK}; }

}  // namespace

// One state serves the whole library, so the driver handles a single phone at a time.
DriverState& State() {
  static DriverState state;
  return state;
}

}  // namespace orv::qxphone

using namespace orv::qxphone;

ORV_LIBRARY(QXPHONE, LibMain, nullptr, ORV_EXPORT(1, "QX_PHONE_DEV_CANCEL_CALL", DevCancelCall),
            ORV_EXPORT(2, "QX_PHONE_DEV_ANSWER_CALL", DevAnswerCall), ORV_EXPORT(3, "QX_PHONE_DEV_OPEN", DevOpen),
            ORV_EXPORT(5, "EVENTPROC", EVENTPROC), ORV_EXPORT(6, "QX_PHONE_DEV_MAKE_CALL", DevMakeCall),
            ORV_EXPORT(7, "QX_PHONE_DEV_CLOSE", DevClose), ORV_EXPORT(8, "QX_PHONE_DEV_ESCAPE", DevEscape),
            ORV_EXPORT(100, "QXENABLE", QXENABLE), ORV_EXPORT(101, "QXDISABLE", QXDISABLE),
            ORV_EXPORT(102, "QXQUERY", QXQUERY));
