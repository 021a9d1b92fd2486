// QXFON_DM.DRV: its load, its three driver entries and the device functions of its table.
#include "drivers/phone/qxfon_dm/qxfon_dm.h"

#include <cstring>

#include "config/orvcfg.h"
#include "drivers/phone/common/phone_driver.h"
#include "platform/kernel/module_definition.h"
#include "platform/mmsystem/mmsystem.h"

namespace orv::qxfon_dm {
namespace {

constexpr const char* kTamAvailable = "\\hardware\\devices\\phone\\tam_available";
constexpr const char* kMessagePath = "\\users\\default\\orv\\phone\\settings\\tam\\msgpath";
// The answers of the demo phone book's first four numbers, in the message directory.
constexpr const char* kAnswers[] = {"\\e_msg.wav", "\\d_msg.wav", "\\f_msg.wav", "\\s_msg.wav"};

// Flag 0 is the synchronous mode of sndPlaySound: each sound ends before the next begins, and the
// caller waits for all of them.
void Play(const char* sound, int times = 1) {
  for (int i = 0; i < times; ++i) sndPlaySound(sound, 0);
}

}  // namespace

// One state for the whole driver, built at first use and reset by LibMain.
DriverState& State() {
  static DriverState state;
  return state;
}

void Trace(const char* function, const std::string& message) {
  phone::TracePhone(State().talk, "qxfon_dm", function, message);
}
void TraceIo(const char* function, const std::string& message) {
  phone::TracePhone(State().talk, "qxfon_io", function, message);
}

namespace {

WORD DevOpen(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify) {
  Trace("DevOpen()", "");
  if (desc == nullptr || device == nullptr || notify == nullptr) return QX_ERROR_ILLEGALPARAM;
  DriverState& state = State();
  // Kept before the check for an open device, so a repeated open also redirects later events to
  // the new notify procedure.
  state.target = {desc, device, notify};
  if (device->bOpened == 1) {
    Trace("DevOpen()", "The Device is already open.");
    return QX_OK;
  }
  WORD tam = 0;
  // A failed read counts as 0, whatever it left in the variable.
  if (CONFIGREADITEM(kTamAvailable, CONFIG_WORD, &tam, sizeof tam) != CONFIG_OK) tam = 0;
  state.tam_available = tam;
  phone::FillOpenedRecord(desc, device, notify);
  return QX_OK;
}

WORD DevClose(QXDEVICE* device) {
  Trace("DevClose()", "");
  if (device == nullptr) return QX_ERROR_ILLEGALPARAM;
  DriverState& state = State();
  if (device->bOpened == 1) {
    phone::ClearClosedRecord(device);
    // Without the notify procedure SendPhoneEvent sends nothing. The descriptor pointer stays, and
    // closing some other device leaves the target alone.
    if (state.target.device == device) state.target.notify = nullptr;
    // Puts back the value read at open, replacing anything written to the path in between.
    CONFIGWRITEITEM(kTamAvailable, CONFIG_WORD, &state.tam_available, sizeof state.tam_available);
  } else {
    Trace("DevClose()", "The device is already closed.");
  }
  return QX_OK;
}

WORD DevEscape(QXDEVICE* device, WORD, void*, void*) {
  if (device == nullptr || device->lpDesc == nullptr) return QX_ERROR_FAILED;
  return QX_ERROR_NOTSUPPORTED;
}

// Plays the entire call before returning: free line, one beep per digit, then an answer and busy
// tone or the invalid-number sound, and last the call-end event. The caller is blocked for as long
// as the sounds last.
WORD DevMakeCall(QXDEVICE* device, QXCALL* call) {
  Trace("qx_fondm_dev_make_call()", "");
  if (device == nullptr || call == nullptr) return QX_ERROR_FAILED;
  // One byte longer than the record's field and zeroed, so a number filling the whole field still
  // ends in a null.
  char number[sizeof call->szNumber + 1] = {};
  std::memcpy(number, call->szNumber,
              sizeof call->szNumber);  // terminated whatever the record holds
  if (number[0] == '\0') return QX_ERROR_FAILED;

  Play("free_pdm.wav");
  for (const char* c = number; *c != '\0'; ++c) {
    // Other characters get no beep but stay in the number looked up: "030-12" beeps 0, 3, 0, 1, 2
    // and is searched for as "030-12".
    if (*c < '0' || *c > '9') continue;
    const std::string beep = std::string("beep") + *c + ".wav";
    Play(beep.c_str());
  }
  char message_path[sizeof(QXENUM::szPath)] = {};
  int position = -1;
  // The book is searched only when the message directory could be read; otherwise the position
  // stays -1 and the call ends as invalid. The size passed leaves the last byte zero as
  // terminator.
  if (CONFIGREADITEM(kMessagePath, CONFIG_STRING, message_path, sizeof message_path - 1) ==
      CONFIG_OK) {
    position = FindDemoNumber(number);
  }
  // Position 0 goes straight to its answer. Positions from 4 up hear the connection sound too, but
  // have no entry in kAnswers and continue with the invalid-number sound.
  if (position > 0) Play("con_pdm.wav", 2);
  if (position >= 0 && position < static_cast<int>(std::size(kAnswers))) {
    // A directory named with its trailing backslash gets no second one.
    std::string answer = message_path;
    // A directory of "C:\MSG\" and position 1 give "C:\MSG\d_msg.wav".
    if (!answer.empty() && answer.back() == '\\') answer.pop_back();
    answer += kAnswers[position];
    Play(answer.c_str());
    Play("errorsnd.wav");
    Play("busy.wav", 4);
  } else {
    Play("invalid.wav", 4);
  }
  // The notify procedure runs inside this call, before the last click and before the caller has
  // its result. Its answer is ignored, so the call returns QX_OK even when no event could be sent.
  phone::SendPhoneEvent(State().target, QXEVNT_PH_CALLEND);
  Play("klick.wav");
  return QX_OK;
}

// Only traces; the device is not looked at, so a null one gets QX_OK as well.
WORD DevAnswerCall(QXDEVICE*) {
  Trace("qx_fondm_dev_answer_call ()", "");
  return QX_OK;
}

WORD DevCancelCall(QXDEVICE*, void*) {
  Trace("qx_fondm_dev_cancel_call ()", "");
  return QX_OK;
}

WORD DevTamAnswerCall(QXDEVICE*) {
  Trace("qx_fondm_dev_tam_answer_call ()", "");
  return QX_OK;
}

// Nothing is recorded here: the answer says so.
WORD DevRecord(QXDEVICE*, const char* file) {
  Trace("qx_fondm_dev_record ()", "");
  // A missing file name is told apart from the refusal below by its own result code.
  if (file == nullptr) {
    Trace("qx_fondm_dev_record ()", "lpstrDestFilename == NULL\n");
    return QX_ERROR_FAILED;
  }
  return QX_ERROR_NOTSUPPORTED;
}

WORD DevScanFirst(QXDEVICE* device, const char* path, QXENUM* record) {
  // A null record asks for the size to allocate. The answer uses the same return value as the
  // result codes and comes before any check of the device.
  if (record == nullptr) return sizeof(QXENUM);
  return ScanFirst(device, path, record);
}

WORD DevScanNext(QXDEVICE* device, QXENUM* record) { return ScanNext(device, record); }

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  DriverState& state = State();
  // Reset before the talk word is loaded, since the assignment would otherwise wipe it.
  state = DriverState{};
  state.talk = phone::LoadTalk("qxfon_dm");
  return 1;
}

// Called in two steps: with a null descriptor it returns the bytes needed, which for "phone"
// include room for ten functions, then with a buffer of that size it fills it. Any other name,
// null included, gets the unknown descriptor together with QX_ERROR_FAILED.
WORD QXENABLE(const char* name, WORD unit, QXDESC* desc) {
  Trace("qxEnable()", "");
  const bool phone = name != nullptr && std::strcmp(name, "phone") == 0;
  if (desc == nullptr)
    return phone ? static_cast<WORD>(QxDescriptorSize(kFunctionCount)) : WORD{sizeof(QXDESC)};
  if (!phone) {
    phone::FillUnknownDescriptor(desc, kDeviceRecordSize, unit);
    return QX_ERROR_FAILED;
  }
  // This list and the next are paired by index, for example QX_FN_MAKECALL and DevMakeCall both at
  // 3. A new function needs the same place in both and a higher kFunctionCount; a procedure left
  // out would leave an empty entry without a compile error.
  static constexpr WORD kIds[kFunctionCount] = {
      QX_FN_OPEN,       QX_FN_CLOSE,  QX_FN_ESCAPE,        QX_FN_MAKECALL,  QX_FN_ANSWERCALL,
      QX_FN_CANCELCALL, QX_FN_RECORD, QX_FN_TAMANSWERCALL, QX_FN_SCANFIRST, QX_FN_SCANNEXT};
  const QXPROC procs[kFunctionCount] = {
      QxProc(&DevOpen),       QxProc(&DevClose),      QxProc(&DevEscape), QxProc(&DevMakeCall),
      QxProc(&DevAnswerCall), QxProc(&DevCancelCall), QxProc(&DevRecord), QxProc(&DevTamAnswerCall),
      QxProc(&DevScanFirst),  QxProc(&DevScanNext)};
  phone::FillPhoneDescriptor(desc, kHardwareId, "phone", unit, kIds, procs, kFunctionCount);
  return QX_OK;
}

WORD QXDISABLE(QXDESC* desc) {
  return phone::DisablePhoneDescriptor(desc, kFunctionCount, State().talk, "qxfon_dm");
}

WORD QXQUERY(char* name, WORD) {
  Trace("qxQuery", "");
  // The name is only tested for null; nothing is written to it.
  return name == nullptr ? WORD{QX_ERROR_ILLEGALPARAM} : WORD{QX_OK};
}

}  // namespace
}  // namespace orv::qxfon_dm

using namespace orv::qxfon_dm;

// The device functions are reachable by export as well as through the table QXENABLE fills, so a
// changed signature affects both ways in.
ORV_LIBRARY(QXFON_DM, LibMain, nullptr, ORV_EXPORT(1, "QX_FONDM_DEV_CLOSE", DevClose),
            ORV_EXPORT(2, "QX_FONDM_DEV_OPEN", DevOpen),
            ORV_EXPORT(3, "QX_FONDM_DEV_RECORD", DevRecord),
            ORV_EXPORT(5, "DEVSCANNEXT", DevScanNext), ORV_EXPORT(6, "DEVSCANFIRST", DevScanFirst),
            ORV_EXPORT(7, "QX_FONDM_DEV_ESCAPE", DevEscape),
            ORV_EXPORT(8, "QX_FONDM_DEV_ANSWER_CALL", DevAnswerCall),
            ORV_EXPORT(9, "QX_FONDM_DEV_CANCEL_CALL", DevCancelCall),
            ORV_EXPORT(10, "QX_FONDM_DEV_TAM_ANSWER_CALL", DevTamAnswerCall),
            ORV_EXPORT(11, "QX_FONDM_DEV_MAKE_CALL", DevMakeCall),
            ORV_EXPORT(100, "QXENABLE", QXENABLE), ORV_EXPORT(101, "QXDISABLE", QXDISABLE),
            ORV_EXPORT(102, "QXQUERY", QXQUERY));
