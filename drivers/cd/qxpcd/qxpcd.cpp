// QXPCD.DRV: loading, the enable, disable and query entries, open, close, the escapes, the
// video parameters, the exports.
#include "drivers/cd/qxpcd/qxpcd.h"

#include <cstdio>
#include <cstring>

#include "config/orvcfg.h"
#include "devmgr/drvcheck/drvcheck.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/trace.h"
#include "platform/kernel/version.h"
#include "platform/user/user.h"

namespace qxpcd {

namespace {

constexpr WORD kVersion = 256;
constexpr DWORD kHardwareId = 0xC000;
// The ids stand in the order of QXENABLE's procedures array, since entry i of one belongs to entry
// i of the other; a new function goes into both at the same place.
constexpr WORD kFunctionIds[] = {QX_FN_OPEN,          QX_FN_CLOSE,   QX_FN_ESCAPE, QX_FN_SHOW,
                                 QX_FN_SCANFIRST,     QX_FN_SCANNEXT, QX_FN_SETVIDEORECT, QX_FN_RECORD,
                                 QX_FN_MAKETRACK,     QX_FN_QUERYVIDEOPARMS};
constexpr WORD kFunctionCount = sizeof kFunctionIds / sizeof kFunctionIds[0];
// The device record: the head and the notify procedure.
constexpr WORD kDeviceRecordSize = offsetof(QXDEVICE, lpNtyProc) + sizeof(QXNOTIFYPROC);
// Both the escape's code and the answer DEVESCAPE gives when a notify procedure is set.
constexpr WORD kEscapeNotify = 100;

State g_state;

WORD WINAPI DEVOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify);
WORD WINAPI DEVCLOSE(QXDEVICE* device);
WORD WINAPI DEVESCAPE(QXDEVICE* device, WORD code, void* in, void* out);
WORD WINAPI DEVQUERYVIDEOPARMS(QXDEVICE* device, QXVIDEOPARMS* parms);

// A setting that cannot be read counts as 0, whatever the failed read left in value.
BYTE ReadByte(const char* key) {
  BYTE value = 0;
  if (CONFIGREADITEM(key, CONFIG_BYTE, &value, sizeof value) != CONFIG_OK) value = 0;
  return value;
}

// Starts from a fresh state, then reads the switches once; a changed setting takes effect at the
// next load.
int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  g_state = State{};
  g_state.instance = instance;
  WORD talk = 0;
  const WORD result = CONFIGREADITEM("\\hardware\\devices\\common\\talk", CONFIG_WORD, &talk, sizeof talk);
  if (result != CONFIG_OK) {
    char line[80];
    std::snprintf(line, sizeof line, "ERROR: reading config data. (bTalk = %u, wReturn = %u)", talk, result);
    // Written straight to the debugger: g_state.talk is still 0 here, so Trace would drop the
    // message.
    OutputDebugString(("Photo CD: " + std::string(line) + "\n").c_str());
    talk = 0;
  }
  g_state.talk = talk;
  orv::drvcheck::SetTrace(talk, "Photo CD");
  g_state.scaling = ReadByte("\\hardware\\devices\\cd_photo\\scaling");
  g_state.cropping = ReadByte("\\hardware\\devices\\cd_photo\\cropping");
  return 1;
}

WORD WINAPI QXENABLE(const char* name, WORD unit, QXDESC* desc) {
  g_state.rect = QXVIDEORECT{};
  // A null descriptor asks for the size to allocate, here for ten functions. The test comes before
  // those of the name and the enabled flag, so the size can be asked for at any time.
  if (desc == nullptr) return static_cast<WORD>(QxDescriptorSize(kFunctionCount));
  // A second enable answers QX_OK without filling the descriptor.
  if (g_state.enabled) {
    Trace("MESSAGE: The device is already enabled.");
    return QX_OK;
  }
  g_state.enabled = true;
  if (name == nullptr) return QX_ERROR_ILLEGALPARAM;
  const QXPROC procedures[] = {QxProc(&DEVOPEN),      QxProc(&DEVCLOSE),        QxProc(&DEVESCAPE),
                               QxProc(&DEVSHOW),      QxProc(&DEVSCANFIRST),    QxProc(&DEVSCANNEXT),
                               QxProc(&DEVSETVIDEORECT), QxProc(&DEVRECORD),    QxProc(&DEVMAKETRACK),
                               QxProc(&DEVQUERYVIDEOPARMS)};
  QxFillDescriptor(desc,
                   {kHardwareId, QXDEV_CD_PHOTO, kVersion, "vexa Photo CD device driver", "Vexa", kDeviceRecordSize,
                    kFunctionCount, kFunctionIds, procedures, kFunctionCount},
                   unit);
  return QX_OK;
}

WORD WINAPI QXDISABLE(QXDESC* desc) {
  // The function table is still needed while the device is open, so DEVCLOSE must come first.
  if (g_state.opened) {
    Trace("MESSAGE: Call DevClose() before.");
    return QX_ERROR_FAILED;
  }
  if (!g_state.enabled) return QX_OK;
  g_state.enabled = false;
  if (desc == nullptr || desc->wDevClass != QXDEV_CD_PHOTO) return QX_ERROR_ILLEGALPARAM;
  // The entries are cleared before nFunctions, which bounds the loop.
  for (WORD i = 0; i < desc->nFunctions; ++i) {
    desc->lpFunctionIds[i] = 0;
    desc->lpFunctions[i] = nullptr;
  }
  desc->nFunctions = 0;
  return QX_OK;
}

WORD WINAPI QXQUERY(const char* name, WORD) { return name == nullptr ? QX_ERROR_ILLEGALPARAM : QX_OK; }

// Takes over the caller's record and notify procedure, then brings up the viewer, the bitmap
// window and QXAVIGEN. A viewer or window that does not come up does not fail the open, so that
// the other kind of picture can still be shown.
WORD WINAPI DEVOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify) {
  if (!g_state.enabled) {
    Trace("MESSAGE: Call qxEnable() before.");
    return QX_ERROR_FAILED;
  }
  // Opening again answers QX_OK and leaves the kept record and notify procedure as they are.
  if (g_state.opened || (device != nullptr && device->bOpened == 1)) {
    Trace("MESSAGE: device is already open.");
    return QX_OK;
  }
  if (!Check_ParameterNotNull(desc) || !Check_ParameterNotNull(device) || !Check_ParameterNotNull(reinterpret_cast<const void*>(notify))) {
    return QX_ERROR_ILLEGALPARAM;
  }
  const HCURSOR old = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
  g_state.device = device;
  g_state.notify = notify;
  QxFillDeviceRecord(device, desc, kDeviceRecordSize, notify);
  device->bOpened = 1;
  const DWORD version = GetVersion();
  // GetVersion has the major number in the low byte and the minor in the next; swapped, versions
  // compare as numbers: 3.10 comes as 0x0A03 and is kept as 0x030A. Set before StartViewer,
  // because the viewer's commands take their form from it.
  g_state.windowsVersion = static_cast<WORD>((version & 0xFF) << 8 | ((version >> 8) & 0xFF));
  StartViewer();
  if (!CreateBitmapWindow()) Trace("Could not create BMP window.");
  SetCursor(old);
  BindAviGen();
  g_state.opened = true;
  return QX_OK;
}

// Undoes DEVOPEN. The viewer is a program of its own, so it is sent the close command, while the
// driver destroys its bitmap window itself.
WORD WINAPI DEVCLOSE(QXDEVICE* device) {
  if (!g_state.enabled) return QX_ERROR_FAILED;
  ReleaseAviGen();
  if (!g_state.opened) return QX_OK;
  g_state.opened = false;
  if (!Check_DeviceOpen(device)) return QX_ERROR_ILLEGALPARAM;
  device->bOpened = 0;
  device->lpNtyProc = nullptr;
  g_state.notify = nullptr;
  g_state.device = nullptr;
  // The viewer may have ended since the open, so its handle is tested first.
  if (g_state.viewer && IsWindow(g_state.viewer)) SendMessage(g_state.viewer, WM_COMMAND, PCD_CMD_CLOSE, 0);
  g_state.viewer = HWND();
  DestroyBitmapWindow();
  return QX_OK;
}

WORD WINAPI DEVESCAPE(QXDEVICE* device, WORD code, void* in, void*) {
  if (!Check_DeviceOpen(device)) return QX_ERROR_ILLEGALPARAM;
  if (code == QX_ESC_QUERYCOMMAND) {
    WORD asked = 0;
    // Copied bytewise, since a void pointer promises no alignment for a WORD.
    if (in != nullptr) std::memcpy(&asked, in, sizeof asked);
    return asked == QX_ESC_QUERYCOMMAND ? QX_OK : QX_ERROR_NOTSUPPORTED;
  }
  if (code == kEscapeNotify) {
    if (device->lpNtyProc != nullptr) return kEscapeNotify;
    Trace("ERROR: No NotifyProc defined.\n");
    return QX_ERROR_FAILED;
  }
  return QX_ERROR_NOTSUPPORTED;
}

WORD WINAPI DEVQUERYVIDEOPARMS(QXDEVICE* device, QXVIDEOPARMS* parms) {
  if (!Check_DeviceOpen(device) || !Check_ParameterNotNull(parms)) return QX_ERROR_FAILED;
  *parms = QXVIDEOPARMS{sizeof(QXVIDEOPARMS), QX_VIDEOPARMS_VALID, 0};
  return QX_OK;
}

WORD WINAPI WEP(WORD) { return 1; }

// Nothing shows this dialog; it ends on OK or Cancel.
BOOL CALLBACK ABOUT(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
    EndDialog(dialog, 1);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

// Hands out the one state by reference; the driver's other sources read and change it in place.
State& TheState() { return g_state; }

void Trace(const std::string& text) {
  if (g_state.talk == 0) return;
  OutputDebugString(("Photo CD: " + text + "\n").c_str());
}

}  // namespace qxpcd

using namespace qxpcd;

// Callers can bind by number, as the tests do with 2 and 100, so an entry must keep its ordinal
// even when its place in this list changes.
ORV_LIBRARY(QXPCD, LibMain, nullptr,
            ORV_EXPORT(1, "WEP", WEP),
            ORV_EXPORT(2, "DEVSHOWHIDE", DEVSHOWHIDE),
            ORV_EXPORT(3, "MAINWNDPROC", MAINWNDPROC),
            ORV_EXPORT(5, "DEVSETVIDEORECT", DEVSETVIDEORECT),
            ORV_EXPORT(6, "DEVQUERYVIDEOPARMS", DEVQUERYVIDEOPARMS),
            ORV_EXPORT(7, "DEVMAKETRACK", DEVMAKETRACK),
            ORV_EXPORT(8, "ABOUT", ABOUT),
            ORV_EXPORT(QX_ORDINAL_ENABLE, "QXENABLE", QXENABLE),
            ORV_EXPORT(QX_ORDINAL_DISABLE, "QXDISABLE", QXDISABLE),
            ORV_EXPORT(QX_ORDINAL_QUERY, "QXQUERY", QXQUERY),
            ORV_EXPORT(103, "DEVOPEN", DEVOPEN),
            ORV_EXPORT(104, "DEVCLOSE", DEVCLOSE),
            ORV_EXPORT(105, "DEVESCAPE", DEVESCAPE),
            ORV_EXPORT(106, "DEVSHOW", DEVSHOW),
            ORV_EXPORT(107, "DEVSCANFIRST", DEVSCANFIRST),
            ORV_EXPORT(108, "DEVSCANNEXT", DEVSCANNEXT),
            ORV_EXPORT(109, "DEVRECORD", DEVRECORD));
