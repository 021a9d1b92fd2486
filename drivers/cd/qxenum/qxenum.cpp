// QXENUM.DRV: the enable, disable and query entries, open, close, the escapes, the exports.
#include "drivers/cd/qxenum/qxenum.h"

#include <cstring>

#include "config/orvcfg.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/trace.h"

namespace qxenum {

namespace {

// Serves a file enumerator to the device manager: a call to the enable entry without a descriptor
// returns the byte count needed, and a call with one fills it with function ids and entry points.
// Those entry points share one library-wide state, which the scan functions reach through
// TheState, while the open flag sits in the caller's device record. A device therefore has to be
// opened before an escape or a scan is accepted.
constexpr WORD kVersion = 256;
// Paired by index with the procedures array in QXENABLE, so both must be reordered or extended
// together.
constexpr WORD kFunctionIds[] = {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_SCANFIRST, QX_FN_SCANNEXT};
constexpr WORD kFunctionCount = sizeof kFunctionIds / sizeof kFunctionIds[0];

State g_state;

WORD WINAPI DEVOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify);
WORD WINAPI DEVCLOSE(QXDEVICE* device);
WORD WINAPI DEVESCAPE(QXDEVICE* device, WORD code, void* in, void* out);

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  g_state = State{};
  WORD talk = 0;
  // A failed read counts as 0, which keeps Trace silent. The switch is read only here, so a
  // changed setting takes effect at the next load.
  if (CONFIGREADITEM("\\hardware\\devices\\common\\talk", CONFIG_WORD, &talk, sizeof talk) != CONFIG_OK) talk = 0;
  g_state.talk = talk;
  return 1;
}

// The name matters only in the size query, where 0 means refusal. The comparison is
// case-sensitive: "Enumfile" gets 0.
WORD WINAPI QXENABLE(const char* name, WORD unit, QXDESC* desc) {
  if (desc == nullptr) {
    if (name != nullptr && std::strcmp(name, "enumfile") == 0) return static_cast<WORD>(QxDescriptorSize(kFunctionCount));
    Trace("qxEnable()", std::string("Unsupported device name (") + (name != nullptr ? name : "(null)") + ").");
    return 0;
  }
  const QXPROC procedures[] = {QxProc(&DEVOPEN), QxProc(&DEVCLOSE), QxProc(&DEVESCAPE), QxProc(&DEVSCANFIRST),
                               QxProc(&DEVSCANNEXT)};
  QxFillDescriptor(desc,
                   {0, QXDEV_ENUMERATOR, kVersion, "vexa file enumerator driver", "Vexa", sizeof(QXDEVICE),
                    kFunctionCount, kFunctionIds, procedures, kFunctionCount},
                   unit);
  g_state.enabled = true;
  return QX_OK;
}

WORD WINAPI QXDISABLE(QXDESC*) {
  if (g_state.enabled) return QX_OK;
  Trace("qxDisable()", "The device is already disabled.");
  return QX_ERROR_FAILED;
}

WORD WINAPI QXQUERY(char*, WORD) { return QX_OK; }

WORD WINAPI DEVOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify) {
  if (device == nullptr) return QX_ERROR_ILLEGALPARAM;
  QxFillDeviceRecord(device, desc, sizeof(QXDEVICE), notify);
  // Set after the fill, so nothing the fill writes can replace the flag that close, escape and
  // scan first test.
  device->bOpened = 1;
  device->wDeviceID = 0;
  return QX_OK;
}

WORD WINAPI DEVCLOSE(QXDEVICE* device) {
  if (device == nullptr || device->bOpened == 0) {
    Trace("DevClose()", "The device is already closed.");
    return QX_ERROR_FAILED;
  }
  device->bOpened = 0;
  return QX_OK;
}

// No escape is implemented: a query about any command answers not supported without reading its
// input, and every other code fails.
WORD WINAPI DEVESCAPE(QXDEVICE* device, WORD code, void*, void*) {
  if (device == nullptr || device->bOpened == 0) {
    Trace("DevEscape()", "Call qxOpen() first.");
    return QX_ERROR_FAILED;
  }
  return code == QX_ESC_QUERYCOMMAND ? QX_ERROR_NOTSUPPORTED : QX_ERROR_FAILED;
}

}  // namespace

State& TheState() { return g_state; }

void Trace(const char* function, const std::string& text) {
  if (g_state.talk == 0) return;
  OutputDebugString(("\tEnumerator: " + std::string(function) + ": " + text + "\n").c_str());
}

}  // namespace qxenum

using namespace qxenum;

// Callers may look entries up by number, as the test does with QX_ORDINAL_ENABLE, so ordinals must
// stay stable.
ORV_LIBRARY(QXENUM, LibMain, nullptr,
            ORV_EXPORT(1, "DEVOPEN", DEVOPEN),
            ORV_EXPORT(3, "DEVCLOSE", DEVCLOSE),
            ORV_EXPORT(4, "DEVSCANNEXT", DEVSCANNEXT),
            ORV_EXPORT(5, "DEVSCANFIRST", DEVSCANFIRST),
            ORV_EXPORT(6, "DEVESCAPE", DEVESCAPE),
            ORV_EXPORT(QX_ORDINAL_ENABLE, "QXENABLE", QXENABLE),
            ORV_EXPORT(QX_ORDINAL_DISABLE, "QXDISABLE", QXDISABLE),
            ORV_EXPORT(QX_ORDINAL_QUERY, "QXQUERY", QXQUERY));
