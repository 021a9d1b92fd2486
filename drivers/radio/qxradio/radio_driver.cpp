// QXRADIO's start, the enable, disable and query entries, open, close and the escapes.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "config/orvcfg.h"
#include "drivers/radio/qxradio/radio_state.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/trace.h"

namespace qxradio {

namespace {

// The entries form a ladder that the caller climbs and descends: enable, open, close, disable.
// Each checks the single state object behind Driver() and answers a call out of order without
// acting on the device. Enable reads the hardware id, builds the matching tuner handler and keeps
// it only once its Init succeeded, so an enabled driver has a handler. Open attaches the caller's
// device record and notify procedure and prepares the info event; close detaches them and mutes,
// and disable frees the handler.
constexpr WORD kFunctionCount = 6;
constexpr WORD kVersion = 0x0101;

// The text goes through "%s", so a percent sign in it is printed and not taken as a format.
void Say(const char* function, const char* text) { Trace(kTag, function, "%s", text); }

void FillDescriptor(QXDESC* desc, DWORD hardwareId, WORD unit) {
  // The caller's buffer must hold the full size for six functions, which is what QXENABLE returns
  // when it is given no descriptor.
  std::memset(desc, 0, QxDescriptorSize(kFunctionCount));
  static constexpr WORD kIds[kFunctionCount] = {QX_FN_OPEN, QX_FN_CLOSE,     QX_FN_ESCAPE,
                                                 QX_FN_TUNE, QX_FN_SCANFIRST, QX_FN_SCANNEXT};
  // Runs parallel to kIds: the procedure at an index serves the id at the same index, so both
  // lists must change together.
  const QXPROC procedures[kFunctionCount] = {QxProc(DEVOPEN), QxProc(DEVCLOSE),     QxProc(DEVESCAPE),
                                             QxProc(DEVTUNE), QxProc(DEVSCANFIRST), QxProc(DEVSCANNEXT)};
  QxFillDescriptor(desc,
                   {hardwareId, QXDEV_RADIO_ANALOG, kVersion, "radio", "vexa", sizeof(QXDEVICE), kFunctionCount,
                    kIds, procedures, kFunctionCount},
                   unit);
}

// Returns 1 on every path, so a missing talk setting does not keep the library from loading.
int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  RadioDriver& driver = Driver();
  driver.instance = instance;
  WORD talk = 0;
  const WORD result = CONFIGREADITEM("\\hardware\\devices\\common\\talk", CONFIG_WORD, &talk, sizeof talk);
  if (result != CONFIG_OK) {
    driver.talk = 1;  // the failure is told, then the driver keeps quiet
    Trace(kTag, "LibMain()", "ERROR: reading config data. (bTalk = %d, wReturn = %d)", talk, result);
    driver.talk = 0;
  } else {
    // Only a value of exactly 1 turns the traces on; a 2 leaves them off.
    driver.talk = talk == 1 ? 1 : 0;
  }
  return 1;
}

}  // namespace

RadioDriver& Driver() {
  // Built on the first call, so LibMain and the traces can use it without any set-up order.
  static RadioDriver driver;
  return driver;
}

void Trace(const char* tag, const char* function, const char* format, ...) {
  // Tested before any formatting, so a quiet driver spends nothing on building the text.
  if (Driver().talk != 1) return;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  char line[700];
  // The text is cut to 511 characters at most, which leaves 183 for tag and function together
  // before the line itself is cut and loses its newline.
  std::snprintf(line, sizeof line, "%s: %s: %s\n", tag, function, text);
  OutputDebugString(line);
}

void FrequencyText(WORD frequency, char* text, std::size_t size) {
  // The remainder is printed without padding, so below 10 the zero has to come from the format:
  // 10005 gives 100 and 5, printed as "100.05 MHz", while 8750 gives " 87.50 MHz".
  if (frequency % 100 >= 10) {
    std::snprintf(text, size, "%3i.%i MHz", frequency / 100, frequency % 100);
  } else {
    std::snprintf(text, size, "%3i.0%i MHz", frequency / 100, frequency % 100);
  }
}

}  // namespace qxradio

using qxradio::Driver;
using qxradio::RadioDriver;

extern "C" {

WORD QXENABLE(const char* name, WORD unit, QXDESC* desc) {
  constexpr const char* kFunction = "qxEnable()";
  if (desc == nullptr) {
    if (name != nullptr && lstrcmpi(name, "radio") == 0) qxradio::Say(kFunction, "MESSAGE: descriptor size asked");
    // Here the result is a byte count, not a status code. A caller asks for it first, allocates,
    // and calls again with the descriptor.
    return static_cast<WORD>(QxDescriptorSize(6));
  }
  RadioDriver& driver = Driver();
  // Every enable fills the descriptor it is given: the caller reads its table.
  if (driver.enabled) {
    qxradio::FillDescriptor(desc, driver.hardwareId, unit);
    qxradio::Say(kFunction, "MESSAGE: The device is already enabled.");
    return QX_OK;
  }
  // Comes after the repeated-enable case, so a null name is refused only while the driver is
  // disabled. A name other than "radio" is not refused.
  if (name == nullptr) return QX_ERROR_ILLEGALPARAM;
  DWORD id = 0;
  const WORD result = CONFIGREADITEM("\\hardware\\devices\\radio\\id", CONFIG_DWORD, &id, sizeof id);
  if (result != CONFIG_OK) {
    qxradio::Trace(qxradio::kTag, kFunction, "ERROR: reading hardware settings failed (dwDeviceID = %lX, wReturn = %d).\n",
                   static_cast<unsigned long>(id), result);
    // Open has no handler for 0, so the call ends in QX_ERROR_FAILED. An unknown id ends the same
    // way, but is kept in the descriptor.
    id = 0;
  } else if (id != qxradio::kHardwareSoundCard && id != qxradio::kHardwareDspCard) {
    qxradio::Trace(qxradio::kTag, kFunction, "ERROR: An unknown Radio device (%lX) is installed.",
                   static_cast<unsigned long>(id));
  }
  qxradio::FillDescriptor(desc, id, unit);
  if (id == qxradio::kHardwareSoundCard) qxradio::Say(kFunction, "Trying to load BOLT radio handler ");
  if (id == qxradio::kHardwareDspCard) qxradio::Say(kFunction, "Trying to load Telvar radio handler");
  // Until it is moved into the driver the handler belongs to this call: a failed Init destroys it
  // and leaves the driver state as it was, so a later enable starts afresh.
  std::unique_ptr<qxradio::Radio> handler(qxradio::Radio::Open(id));
  if (!handler) {
    qxradio::Say(kFunction, "ERROR: Failed to open the radio device");
    return QX_ERROR_FAILED;
  }
  if (!handler->Init()) {
    qxradio::Say(kFunction, "ERROR: Failed to init the radio device");
    return QX_ERROR_FAILED;
  }
  // The handler is stored before enabled is set, because DEVOPEN and DEVCLOSE use it without a
  // null check once they see the driver enabled.
  driver.handler = std::move(handler);
  driver.hardwareId = id;
  driver.enabled = true;
  return QX_OK;
}

WORD QXDISABLE(QXDESC* desc) {
  constexpr const char* kFunction = "qxDisable()";
  RadioDriver& driver = Driver();
  // Runs before the checks, so the timer is stopped whatever this call answers.
  qxradio::StopPollTimer();
  // An open device still needs the handler, which DEVCLOSE uses to mute, so it may not be freed
  // yet.
  if (driver.opened) {
    qxradio::Say(kFunction, "MESSAGE: Call DevClose() before.");
    return QX_ERROR_FAILED;
  }
  if (!driver.enabled) {
    qxradio::Say(kFunction, "MESSAGE:The Device is already disabled.");
    return QX_OK;
  }
  // The descriptor is checked before anything changes: a bad one leaves the driver enabled.
  if (desc == nullptr || desc->wDevClass != QXDEV_RADIO_ANALOG) return QX_ERROR_ILLEGALPARAM;
  driver.enabled = false;
  for (WORD index = 0; index < desc->nFunctions; ++index) {
    // Emptied entries keep the caller from finding a procedure in a table it still holds. The loop
    // needs the old count, so nFunctions is zeroed after it.
    desc->lpFunctionIds[index] = 0;
    desc->lpFunctions[index] = nullptr;
  }
  desc->nFunctions = 0;
  driver.handler.reset();
  driver.scanStarted = false;
  return QX_OK;
}

// Only tests the pointer: nothing is written to the name and the unit is not looked at.
WORD QXQUERY(char* name, WORD) { return name == nullptr ? QX_ERROR_ILLEGALPARAM : QX_OK; }

WORD DEVOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify) {
  constexpr const char* kFunction = "DevOpen()";
  RadioDriver& driver = Driver();
  if (!driver.enabled) {
    qxradio::Say(kFunction, "MESSAGE: Call qxEnable() before.");
    return QX_ERROR_FAILED;
  }
  // A second open succeeds without effect: the first device and notify procedure stay in use. The
  // test stands before the parameter check, so it has to guard against a null device itself.
  if (driver.opened || (device != nullptr && device->bOpened == 1)) {
    qxradio::Say(kFunction, "MESSAGE: device is already open.");
    return QX_OK;
  }
  if (desc == nullptr || device == nullptr || notify == nullptr) return QX_ERROR_ILLEGALPARAM;
  QxFillDeviceRecord(device, desc, desc->nDevSize, notify);
  device->bOpened = 1;
  driver.opened = true;
  driver.device = device;
  driver.notify = notify;
  driver.handler->currentFrequency = qxradio::kStartFrequency;
  driver.handler->direction = 0;
  driver.scanStarted = false;
  qxradio::QXRADIOINFO& info = driver.info;
  info.event.head.nSize = sizeof(QXRADIOEVENT);
  // The extra size covers what follows the event in the structure: the name and text areas and any
  // padding.
  info.event.head.nExtraSize = sizeof(qxradio::QXRADIOINFO) - sizeof(QXRADIOEVENT);
  info.event.head.lpDevice = device;
  // The offsets count from the start of the whole structure, which is also the start of the event
  // because that is its first member.
  info.event.oProgramName = offsetof(qxradio::QXRADIOINFO, szStationName);
  info.event.oRadioText = offsetof(qxradio::QXRADIOINFO, szRadioText);
  driver.infoNotify = notify;
  return QX_OK;
}

WORD DEVCLOSE(QXDEVICE* device) {
  constexpr const char* kFunction = "DevClose()";
  RadioDriver& driver = Driver();
  qxradio::StopPollTimer();
  if (!driver.enabled) return QX_ERROR_FAILED;
  if (!driver.opened) {
    qxradio::Say(kFunction, "MESSAGE: The device is already closed.");
    return QX_OK;
  }
  if (device == nullptr || device->bOpened != 1) return QX_ERROR_ILLEGALPARAM;
  device->bOpened = 0;
  // The device record and the driver both drop the notify procedure, so neither keeps a pointer
  // the caller may no longer serve.
  device->lpNtyProc = nullptr;
  driver.opened = false;
  driver.device = nullptr;
  driver.notify = nullptr;
  driver.infoNotify = nullptr;
  driver.info.event.head.lpDevice = nullptr;
  // The handler outlives the close, so a new open needs no further Init; QXDISABLE is what frees
  // it.
  driver.handler->SetMute(1);
  return QX_OK;
}

WORD DEVESCAPE(QXDEVICE* device, WORD code, void* in, void*) {
  constexpr const char* kFunction = "DevEscape()";
  if (device == nullptr || device->bOpened != 1 || in == nullptr) return QX_ERROR_ILLEGALPARAM;
  switch (code) {
    case QX_ESC_QUERYCOMMAND: {
      // The input is the code being asked about. QX_ESC_USER, for example, is answered with
      // QX_ERROR_NOTSUPPORTED although the switch has a case for it.
      const WORD asked = *static_cast<const WORD*>(in);
      return asked == QX_ESC_QUERYCOMMAND || asked == QX_ESC_UPDATESTATION ? QX_OK : QX_ERROR_NOTSUPPORTED;
    }
    case QX_ESC_UPDATESTATION:
      if ((static_cast<const QXSTATION*>(in)->wFlags & QX_STATION_NAME) == 0) {
        qxradio::Say(kFunction, "ERROR: QX_STATION_NAME flag not set--->invalid offset to extra buffer\n");
      }
      return QX_OK;
    case QX_ESC_USER:
      // No user escape is carried out: with a notify procedure the answer agrees with
      // QX_ESC_QUERYCOMMAND, without one it is a failure.
      if (device->lpNtyProc != nullptr) return QX_ERROR_NOTSUPPORTED;
      qxradio::Say(kFunction, "ERROR: No NotifyProc defined.\n");
      return QX_ERROR_FAILED;
    default:
      return QX_ERROR_NOTSUPPORTED;
  }
}

}  // extern "C"

// Importers can bind by number as well as by name, so an entry's number has to stay fixed once it
// is in use.
ORV_LIBRARY(QXRADIO, &qxradio::LibMain, nullptr,
            ORV_EXPORT(2, "TIMERHANDLINGPROC", &TIMERHANDLINGPROC),
            ORV_EXPORT(100, "QXENABLE", &QXENABLE),
            ORV_EXPORT(101, "QXDISABLE", &QXDISABLE),
            ORV_EXPORT(102, "QXQUERY", &QXQUERY),
            ORV_EXPORT(103, "DEVOPEN", &DEVOPEN),
            ORV_EXPORT(104, "DEVCLOSE", &DEVCLOSE),
            ORV_EXPORT(105, "DEVESCAPE", &DEVESCAPE),
            ORV_EXPORT(106, "DEVTUNE", &DEVTUNE),
            ORV_EXPORT(107, "DEVSCANFIRST", &DEVSCANFIRST),
            ORV_EXPORT(108, "DEVSCANNEXT", &DEVSCANNEXT));
