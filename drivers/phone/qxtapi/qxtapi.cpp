// QXTAPI.DRV: its load, its three driver entries and the device functions of its table.
#include "drivers/phone/qxtapi/qxtapi.h"

#include <cstring>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/drvcheck/drvcheck.h"
#include "devmgr/drvcheck/trace_lines.h"
#include "drivers/phone/common/phone_driver.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/trace.h"

namespace orv::qxtapi {
namespace {

constexpr const char* kTamAvailable = "\\hardware\\devices\\phone\\tam_available";
constexpr const char* kPhoneId = "\\hardware\\devices\\phone\\id";

// Declared ahead because QXENABLE puts the addresses of these functions into the descriptor before
// their definitions appear.
WORD DevOpen(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify);
WORD DevClose(QXDEVICE* device);
WORD DevEscape(QXDEVICE* device, WORD code, void* in, void* out);
WORD DevMakeCall(QXDEVICE* device, QXCALL* call);
WORD DevAnswerCall(QXDEVICE* device);
WORD DevCancelCall(QXDEVICE* device, void* unused);
WORD DevRecord(QXDEVICE* device, const char* file);

}  // namespace

// One state serves the entries, the device functions and the callbacks. It is static, so
// references to it stay valid even when TAPI is reopened in between.
DriverState& State() {
  static DriverState state;
  return state;
}

void TraceTagged(const char* tag, const char* function, const std::string& message) {
  phone::TracePhone(State().talk, tag, function, message);
}

void Trace(const char* function, const std::string& message) { TraceTagged("qxtapi", function, message); }

namespace {

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  DriverState& state = State();
  // Starts a load from a clean state. The instance and the trace setting follow, since the
  // assignment would wipe them.
  state = DriverState{};
  state.instance = instance;
  state.talk = phone::LoadTalk("qxtapi");
  return 1;
}

// With a null descriptor it only returns the size to allocate; otherwise it checks the configured
// id and the name and fills the descriptor. A refusal fills it too, as an unknown device, and
// clears the stored hardware id.
WORD QXENABLE(const char* name, WORD unit, QXDESC* desc) {
  DriverState& state = State();
  Trace("qxEnable()", "");
  const WORD no_machine = 0;
  // Written before any check, so a size query or a refused enable also marks the answering machine
  // as not available.
  CONFIGWRITEITEM(kTamAvailable, CONFIG_WORD, &no_machine, sizeof no_machine);
  const bool phone = name != nullptr && std::strcmp(name, "phone") == 0;
  if (desc == nullptr) {
    if (phone) return static_cast<WORD>(QxDescriptorSize(kFunctionCount));
    Trace("qxEnable()", drvcheck::Format("Unsupported device name (%s).", name != nullptr ? name : ""));
    return sizeof(QXDESC);
  }
  DWORD id = 0;
  const WORD read = CONFIGREADITEM(kPhoneId, CONFIG_DWORD, &id, sizeof id);
  // A missing item and a wrong id are traced differently but end in the same refusal. The name is
  // checked only after this, together with the result.
  bool installed = read == CONFIG_OK;
  if (!installed) {
    Trace("qxEnable()", drvcheck::Format("No phone device installed. (dwDevID = %lX, wReturn = %d)",
                                         static_cast<unsigned long>(id), read));
  } else if (id != kPhoneHardwareId) {
    Trace("qxEnable()", drvcheck::Format("An unsupported phone device (%lX) is installed.", static_cast<unsigned long>(id)));
    Trace("qxEnable()", drvcheck::Format("   required phone device is (%lX) ", static_cast<unsigned long>(kPhoneHardwareId)));
    installed = false;
  }
  if (!installed || !phone) {
    state.hardware_id = 0;
    phone::FillUnknownDescriptor(desc, kDeviceRecordSize, unit);
    return QX_ERROR_FAILED;
  }
  state.hardware_id = id;
  // Ids and procedures are paired by position. A function added to one array needs its partner at
  // the same index in the other, and kFunctionCount must grow with them.
  static constexpr WORD kIds[kFunctionCount] = {QX_FN_OPEN,       QX_FN_CLOSE,      QX_FN_ESCAPE, QX_FN_MAKECALL,
                                                QX_FN_ANSWERCALL, QX_FN_CANCELCALL, QX_FN_RECORD};
  const QXPROC procs[kFunctionCount] = {QxProc(&DevOpen),       QxProc(&DevClose),      QxProc(&DevEscape),
                                        QxProc(&DevMakeCall),   QxProc(&DevAnswerCall), QxProc(&DevCancelCall),
                                        QxProc(&DevRecord)};
  phone::FillPhoneDescriptor(desc, id, "phone", unit, kIds, procs, kFunctionCount);
  return QX_OK;
}

WORD QXDISABLE(QXDESC* desc) {
  return phone::DisablePhoneDescriptor(desc, kFunctionCount, State().talk, "qxtapi");
}

// Any name that is not null is accepted; it is not compared with "phone".
WORD QXQUERY(char* name, WORD) {
  Trace("qxQuery", "");
  return name == nullptr ? WORD{QX_ERROR_ILLEGALPARAM} : WORD{QX_OK};
}

WORD DevOpen(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify) {
  Trace("DevOpen()", "");
  if (desc == nullptr || device == nullptr || notify == nullptr) return QX_ERROR_ILLEGALPARAM;
  DriverState& state = State();
  // Stored before OpenTapi, so that events raised by callbacks during the opening find their
  // target. They are stored for a device that is already open as well, so a second open can move
  // the events to another notify procedure.
  state.desc = desc;
  state.device = device;
  state.notify = notify;
  if (device->bOpened == 1) {
    Trace("DevOpen()", "The Device is already open.");
    return QX_OK;
  }
  state.app_name = kApplicationName;
  if (OpenTapi(state.app_name) != 0) {
    Trace("DevOpen()", "Could not open the device.");
    return QX_ERROR_FAILED;
  }
  Trace("DevOpen()", "orv_open_tapi: OK !!!!!!!!!!!!!");
  // The record is filled only after TAPI has opened, which keeps a failed open from looking like
  // an open device.
  phone::FillOpenedRecord(desc, device, notify);
  return QX_OK;
}

WORD DevClose(QXDEVICE* device) {
  Trace("DevClose()", "");
  if (device == nullptr) return QX_ERROR_ILLEGALPARAM;
  if (device->bOpened == 1) {
    // TAPI is shut down while the notify pointer is still set, so an event raised by the shutdown
    // can still be delivered. Only then is the pointer cleared, and only if the stored device is
    // the one being closed.
    ShutdownTapi();
    phone::ClearClosedRecord(device);
    // Nothing goes to a closed device any more.
    if (State().device == device) State().notify = nullptr;
  } else {
    Trace("DevClose()", "The device is already closed.");
  }
  return QX_OK;
}

WORD DevEscape(QXDEVICE* device, WORD code, void* in, void*) {
  if (device == nullptr || device->lpDesc == nullptr) return QX_ERROR_FAILED;
  const auto* value = static_cast<const WORD*>(in);
  if (code == QX_ESC_QUERYCOMMAND) {
    // Setting the volume is the one escape reported as supported. A null input gets the same
    // answer as an unsupported code.
    return value != nullptr && *value == QX_ESC_SETVOLUME ? WORD{QX_OK} : WORD{QX_ERROR_NOTSUPPORTED};
  }
  if (code == QX_ESC_SETVOLUME && value != nullptr) {
    // The word is handed to TAPI unscaled, as its volume range is also 0 to 0xFFFF. An error goes
    // to PhoneError, and the escape itself still returns QX_OK.
    PhoneError(phoneSetVolume(State().phone, PHONEHOOKSWITCHDEV_SPEAKER, *value), "phoneSetVolume");
    return QX_OK;
  }
  return QX_ERROR_NOTSUPPORTED;
}

// Starts a call without waiting for it: the number is translated to a dialable form, the request
// is placed, and progress then arrives through the line callback. A failed translation does not
// stop the call, which then goes out with the number as given.
WORD DevMakeCall(QXDEVICE* device, QXCALL* call) {
  Trace("qx_tapi_dev_make_call()", "");
  if (device == nullptr || call == nullptr) return QX_ERROR_ILLEGALPARAM;
  DriverState& state = State();
  // Checked before the speaker is switched, so a refused call leaves the audio as it was.
  if (state.handset_in_use) return QX_ERROR_FAILED;
  SetSpeaker(PHONEHOOKSWITCHMODE_MICSPEAKER);

  char number[sizeof call->szNumber + 1] = {};
  std::memcpy(number, call->szNumber, sizeof call->szNumber);  // terminated whatever the record holds
  // The translation capabilities, grown to what they need.
  std::vector<DWORD> caps_buffer(sizeof(LINETRANSLATECAPS) / sizeof(DWORD));
  auto* caps = reinterpret_cast<LINETRANSLATECAPS*>(caps_buffer.data());
  caps->dwTotalSize = sizeof(LINETRANSLATECAPS);
  LONG result = lineGetTranslateCaps(state.line_app, state.line_version, caps);
  if (result == 0 && caps->dwNeededSize > caps->dwTotalSize) {
    const DWORD needed = caps->dwNeededSize;
    // Rounds the size up to whole DWORDs: 150 needed bytes give 38 elements, or 152 bytes. The
    // assignment can move the buffer, so the pointer has to be taken again and the size set anew.
    caps_buffer.assign((needed + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
    caps = reinterpret_cast<LINETRANSLATECAPS*>(caps_buffer.data());
    caps->dwTotalSize = needed;
    result = lineGetTranslateCaps(state.line_app, state.line_version, caps);
  }
  LineError(result, "lineGetTranslateCaps");

  std::string dialable = number;
  DWORD country = 0;
  constexpr DWORD kOutputSize = 1040;
  std::vector<DWORD> output_buffer(kOutputSize / sizeof(DWORD));
  auto* output = reinterpret_cast<LINETRANSLATEOUTPUT*>(output_buffer.data());
  output->dwTotalSize = kOutputSize;
  result = lineTranslateAddress(state.line_app, state.line_id, state.line_version, number, 0, 0, output);
  // The translated text is used only if it is not empty and ends within the buffer. Its offset
  // counts from the start of the structure.
  if (result == 0 && output->dwDialableStringSize > 0 &&
      output->dwDialableStringOffset + output->dwDialableStringSize <= kOutputSize) {
    const char* text = reinterpret_cast<const char*>(output_buffer.data()) + output->dwDialableStringOffset;
    // The given size can include the terminating zero, so the copy stops at the first one and does
    // not read past the size.
    dialable.assign(text, strnlen(text, output->dwDialableStringSize));
    country = output->dwDestCountry;
  } else {
    LineError(result, "lineTranslateAddress");
  }

  // TAPI fills in the call handle later, after this function has returned, so its address must be
  // in the lasting state and not in a local variable. A positive return means that the request was
  // accepted, not that the call stands.
  const LONG request = lineMakeCall(state.line, &state.call, dialable.c_str(), country, nullptr);
  if (request > 0) return QX_OK;
  LineError(request, "lineMakeCall");
  // SendEvent turns this into a call end and reopens TAPI first.
  SendEvent(QXEVNT_PH_ERROR);
  return QX_ERROR_FAILED;
}

// With no call stored there is nothing to answer, and that counts as success. A refused lineAnswer
// also returns QX_OK; the module learns of it through the call end event.
WORD DevAnswerCall(QXDEVICE* device) {
  Trace("qx_tapi_dev_answer_call ()", "");
  if (device == nullptr) return QX_ERROR_ILLEGALPARAM;
  DriverState& state = State();
  if (state.handset_in_use) return QX_ERROR_FAILED;
  if (state.call == 0) return QX_OK;
  const LONG request = lineAnswer(state.call, nullptr, 0);
  if (request > 0) {
    // The speaker is switched on after the reply to the answer request has been waited for, not as
    // soon as the request is accepted.
    WaitForReply(request);
    SetSpeaker(PHONEHOOKSWITCHMODE_MICSPEAKER);
  } else {
    LineError(request, "lineAnswer");
    SendEvent(QXEVNT_PH_ERROR);
  }
  return QX_OK;
}

WORD DevCancelCall(QXDEVICE* device, void*) {
  Trace("qx_tapi_dev_cancel_call ()", "");
  if (device == nullptr) return QX_ERROR_ILLEGALPARAM;
  // Without a call this succeeds and sends no event, so cancelling twice does no harm.
  return HangUp();
}

// Nothing is recorded here: recordings of calls go through the sound device.
WORD DevRecord(QXDEVICE* device, const char* file) {
  Trace("qx_tapi_dev_record ()", "");
  if (device == nullptr) return QX_ERROR_ILLEGALPARAM;
  // A missing file name and a usable one fail with different codes: the first is a failed call,
  // the second an unsupported function.
  if (file == nullptr) {
    Trace("qx_tapi_dev_record ()", "lpstrDestFilename == NULL\n");
    return QX_ERROR_FAILED;
  }
  return QX_ERROR_NOTSUPPORTED;
}

WORD QX_TAPI_DEV_TAM_ANSWER_CALL(QXDEVICE*) {
  Trace("qx_tapi_dev_tam_answer_call ()", "");
  return QX_ERROR_FAILED;
}

// Only the owner of the phone may switch the speaker. Mode 0 is accepted but leaves the hook
// switch alone. Other modes are passed to TAPI, and an error there goes to PhoneError while the
// result stays QX_OK.
WORD ORV_TAPI_SPEAKERPHONE(WORD mode) {
  DriverState& state = State();
  if (state.phone_rights != kRightsOwner) return QX_ERROR_FAILED;
  if (mode == 0) {
    TraceTagged("orv_tapi", "orv_tapi_speakerphone ()", "param == 0");
    return QX_OK;
  }
  PhoneError(phoneSetHookSwitch(state.phone, PHONEHOOKSWITCHDEV_SPEAKER, mode), "phoneSetHookSwitch");
  return QX_OK;
}

}  // namespace
}  // namespace orv::qxtapi

using namespace orv::qxtapi;

// Exports can be looked up by number or by name, so both belong to the interface and must not be
// renumbered. Number 5 is not used. The two callbacks are exported alongside the device functions,
// and the three driver entries start at 100.
ORV_LIBRARY(QXTAPI, LibMain, nullptr,
            ORV_EXPORT(1, "QX_TAPI_DEV_MAKE_CALL", DevMakeCall),
            ORV_EXPORT(2, "QX_TAPI_DEV_CANCEL_CALL", DevCancelCall),
            ORV_EXPORT(3, "QX_TAPI_DEV_OPEN", DevOpen),
            ORV_EXPORT(4, "QX_TAPI_DEV_ANSWER_CALL", DevAnswerCall),
            ORV_EXPORT(6, "ORV_LINE_CBACK", ORV_LINE_CBACK),
            ORV_EXPORT(7, "ORV_TAPI_SPEAKERPHONE", ORV_TAPI_SPEAKERPHONE),
            ORV_EXPORT(8, "QX_TAPI_DEV_RECORD", DevRecord),
            ORV_EXPORT(9, "ORV_PHONE_CBACK", ORV_PHONE_CBACK),
            ORV_EXPORT(10, "QX_TAPI_DEV_CLOSE", DevClose),
            ORV_EXPORT(11, "QX_TAPI_DEV_ESCAPE", DevEscape),
            ORV_EXPORT(12, "QX_TAPI_DEV_TAM_ANSWER_CALL", QX_TAPI_DEV_TAM_ANSWER_CALL),
            ORV_EXPORT(100, "QXENABLE", QXENABLE),
            ORV_EXPORT(101, "QXDISABLE", QXDISABLE),
            ORV_EXPORT(102, "QXQUERY", QXQUERY));
