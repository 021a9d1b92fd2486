// QXREMOTE.DRV: the enable, disable and query entries, open, close and the escapes.
#include "remote/qxremote/qxremote.h"

#include "config/orvcfg.h"
#include "devmgr/drvcheck/drvcheck.h"
#include "devmgr/drvcheck/trace_lines.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/trace.h"
#include "platform/kernel/module_definition.h"

namespace qxremote {

namespace {

constexpr char kDeviceName[] = "remotemouse";
constexpr WORD kFunctionCount = 3;
constexpr WORD kVersion = 0x0102;
constexpr DWORD kRemoteA = 0xB001;
constexpr DWORD kRemoteB = 0xB002;
// Delays above this are cut to it, which keeps the step at 10 or below.
constexpr WORD kMaxDelay = 100;

// The one state of the driver. The receiver window and the handler code reach it through TheState,
// so one device can be open at a time.
State g_state;
HINSTANCE g_instance;
WORD g_talk = 0;

// Declared ahead because FillDescriptor puts their addresses into the descriptor.
WORD WINAPI DEVOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify);
WORD WINAPI DEVCLOSE(QXDEVICE* device);
WORD WINAPI DEVESCAPE(QXDEVICE* device, WORD code, void* in, void* out);

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  g_instance = instance;
  g_state = State{};
  WORD talk = 0;
  const WORD result = CONFIGREADITEM("\\hardware\\devices\\common\\talk", CONFIG_WORD, &talk, sizeof talk);
  if (result != CONFIG_OK) {
    // Tracing is switched on just long enough to report the failed read; the zero in talk switches
    // it off again below.
    g_talk = 1;
    Trace("LibMain()", orv::drvcheck::Format("ERROR: reading config data. (bTalk = %d, wReturn = %d)",
                                             talk, result));
    talk = 0;
  }
  g_talk = talk;
  orv::drvcheck::SetTrace(g_talk, "Analog Radio");
  return 1;
}

// The store's answer.
template <class T>
WORD ReadSetting(const char* key, WORD type, T& value) {
  std::string path = std::string("\\hardware\\devices\\remotemouse\\") + key;
  return CONFIGREADITEM(path.c_str(), type, &value, sizeof value);
}

void FillDescriptor(QXDESC* desc, WORD unit, DWORD hardware_id) {
  // Ids and procedures are paired by position: the first id belongs to the first procedure. A new
  // function needs an entry in both arrays and a higher kFunctionCount.
  static constexpr WORD kIds[kFunctionCount] = {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE};
  const QXPROC procedures[kFunctionCount] = {QxProc(DEVOPEN), QxProc(DEVCLOSE), QxProc(DEVESCAPE)};
  QxFillDescriptor(desc,
                   {hardware_id, QXDEV_REMOTE, kVersion, "vexa remote control device driver", "Vexa",
                    sizeof(QXDEVICE), kFunctionCount, kIds, procedures, kFunctionCount},
                   unit);
}

// A null descriptor asks for the size to allocate. That question is answered first, so it works in
// any state and changes nothing.
WORD WINAPI QXENABLE(const char* name, WORD unit, QXDESC* desc) {
  if (desc == nullptr) return static_cast<WORD>(QxDescriptorSize(kFunctionCount));
  if (g_state.enabled) {
    Trace("qxEnable()", "MESSAGE: The device is already enabled.");
    return QX_OK;
  }
  if (name == nullptr) return QX_ERROR_ILLEGALPARAM;
  DWORD hardware_id = 0;
  // A failed read is only traced here. If the id is still 0 afterwards, the check below turns it
  // away.
  if (const WORD result = ReadSetting("id", CONFIG_DWORD, hardware_id); result != CONFIG_OK) {
    Trace("qxEnable()", orv::drvcheck::Format(
                            "ERROR: reading hardware settings failed (dwDeviceID = %lX, wReturn = %d).",
                            static_cast<unsigned long>(hardware_id), result));
  }
  if (hardware_id != kRemoteA && hardware_id != kRemoteB) {
    Trace("qxEnable()", orv::drvcheck::Format("ERROR: An unknown remote device (%lX) is installed.",
                                              static_cast<unsigned long>(hardware_id)));
    return QX_ERROR_FAILED;
  }
  // Set back before the read, so that a value from an earlier enable does not linger.
  g_state.com = 5;
  ReadSetting("com", CONFIG_WORD, g_state.com);
  WORD delay = 0;
  ReadSetting("delay", CONFIG_WORD, delay);
  // Delay 47 gives step 4, 9 gives 0, and 250 is cut to 100 and gives 10. The receiver starts its
  // repeat counter at this step and first repeats when the counter reaches 10: after ten timer
  // ticks for step 0, six for step 4, and on the first tick for step 10.
  g_state.delay_step = static_cast<WORD>((delay > kMaxDelay ? kMaxDelay : delay) / 10);
  FillDescriptor(desc, unit, hardware_id);
  // Enabled only once the descriptor is filled: a failed enable may be tried again.
  g_state.enabled = true;
  return QX_OK;
}

// Refused while the device is open, since the close entry itself demands an enabled driver.
// Disabling twice is answered with success.
WORD WINAPI QXDISABLE(QXDESC* desc) {
  if (g_state.opened) {
    Trace("qxDisable()", "MESSAGE: Call DevClose() before.");
    return QX_ERROR_FAILED;
  }
  if (!g_state.enabled) return QX_OK;
  // Cleared before the descriptor is checked: a null or foreign descriptor gets an error, but the
  // driver is disabled all the same.
  g_state.enabled = false;
  if (desc == nullptr || desc->wDevClass != QXDEV_REMOTE) return QX_ERROR_ILLEGALPARAM;
  // Ids and procedures are wiped while nFunctions still gives their count, so the count is zeroed
  // last.
  for (WORD i = 0; i < desc->nFunctions; ++i) {
    desc->lpFunctionIds[i] = 0;
    desc->lpFunctions[i] = nullptr;
  }
  desc->nFunctions = 0;
  return QX_OK;
}

WORD WINAPI QXQUERY(char* name, WORD) {
  if (name == nullptr) return QX_ERROR_ILLEGALPARAM;
  // The comparison minds upper and lower case: "RemoteMouse" is refused.
  if (lstrcmp(name, kDeviceName) == 0) return QX_OK;
  Trace("qxQuery()", orv::drvcheck::Format("ERROR: Function called with wrong device name = %s", name));
  return QX_ERROR_ILLEGALPARAM;
}

WORD WINAPI DEVOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify) {
  if (!g_state.enabled) {
    Trace("DevOpen()", "MESSAGE: Call qxEnable() before.");
    return QX_ERROR_FAILED;
  }
  // Opening again succeeds without a change: the first record and its notify procedure stay in
  // use.
  if (g_state.opened || (device != nullptr && device->bOpened != 0)) {
    Trace("DevOpen()", "MESSAGE: device is already open.");
    return QX_OK;
  }
  if (desc == nullptr || device == nullptr || notify == nullptr) return QX_ERROR_ILLEGALPARAM;
  QxFillDeviceRecord(device, desc, desc->nDevSize, notify);
  device->bOpened = 1;
  // Device, notify procedure and key states are set before the handler goes in, because key bytes
  // can arrive from then on. A stale ok_down would make the first byte send the release code of a
  // key nobody had pressed.
  g_state.device = device;
  g_state.notify = notify;
  g_state.ok_down = false;
  g_state.power_down = false;
  if (!InstallHandler()) {
    Trace("DevOpen()", "ERROR: Can not open receiver window");
    // InstallHandler has already cleaned up after itself, so only the record and the shared
    // pointers are taken back. With bOpened at 0 the same record can be opened again.
    device->bOpened = 0;
    device->lpNtyProc = nullptr;
    g_state.device = nullptr;
    g_state.notify = nullptr;
    return QX_ERROR_FAILED;
  }
  g_state.opened = true;
  return QX_OK;
}

WORD WINAPI DEVCLOSE(QXDEVICE* device) {
  if (!g_state.enabled) return QX_ERROR_FAILED;
  if (!g_state.opened) {
    Trace("DevClose()", "MESSAGE: The device is already closed.");
    return QX_OK;
  }
  g_state.opened = false;
  // A record that is not the open one still closes the device: the receiver must not go on
  // calling a notify procedure that nobody holds any more.
  const bool sound = device != nullptr && device->bOpened != 0;
  if (sound) {
    device->bOpened = 0;
    device->lpNtyProc = nullptr;
  }
  // Cleared ahead of RemoveHandler: a key byte that still reaches the receiver during the removal
  // finds no procedure to call and is dropped.
  g_state.device = nullptr;
  g_state.notify = nullptr;
  RemoveHandler();
  // The error tells the caller about the wrong record; the device is closed in either case.
  return sound ? QX_OK : QX_ERROR_ILLEGALPARAM;
}

// All three checks come before the switch, so an escape needs an input pointer even when its code
// does not read from it.
WORD WINAPI DEVESCAPE(QXDEVICE* device, WORD code, void* in, void*) {
  if (!Check_ParameterNotNull(device) || !Check_ParameterNotNull(in) || !Check_DeviceOpen(device)) {
    return QX_ERROR_ILLEGALPARAM;
  }
  switch (code) {
    case QX_ESC_QUERYCOMMAND: {
      // The input is a word holding the escape code asked about; only the two codes handled in
      // this switch are reported as supported.
      const WORD asked = *static_cast<const WORD*>(in);
      return asked == QX_ESC_QUERYCOMMAND || asked == QX_ESC_USER ? QX_OK : QX_ERROR_NOTSUPPORTED;
    }
    case QX_ESC_USER:
      // Sends no key itself; it only answers whether the open record has a notify procedure.
      if (device->lpNtyProc != nullptr) return QX_OK;
      Trace("DevEscape()", "ERROR: No NotifyProc defined.\n");
      return QX_ERROR_FAILED;
    default:
      return QX_ERROR_NOTSUPPORTED;
  }
}

}  // namespace

State& TheState() { return g_state; }
HINSTANCE Instance() { return g_instance; }

void Trace(const char* function, const std::string& message) {
  if (g_talk == 0) return;
  const std::string line = "\tRemote Control: " + std::string(function) + ": " + message + "\n";
  OutputDebugString(line.c_str());
}

}  // namespace qxremote

using namespace qxremote;

ORV_LIBRARY(QXREMOTE, LibMain, nullptr,
            ORV_EXPORT(1, "TIMERHANDLINGPROC", TIMERHANDLINGPROC),
            ORV_EXPORT(2, "DEVOPEN", DEVOPEN),
            ORV_EXPORT(4, "DEVCLOSE", DEVCLOSE),
            ORV_EXPORT(5, "DEVESCAPE", DEVESCAPE),
            ORV_EXPORT(QX_ORDINAL_ENABLE, "QXENABLE", QXENABLE),
            ORV_EXPORT(QX_ORDINAL_DISABLE, "QXDISABLE", QXDISABLE),
            ORV_EXPORT(QX_ORDINAL_QUERY, "QXQUERY", QXQUERY),
            ORV_EXPORT(103, "POSTMESSAGEWNDPROC", POSTMESSAGEWNDPROC));
