// QXWAVE.DRV: enable, open and close, the exports.
#include "drivers/sound/qxwave/qxwave.h"

#include <cstring>

#include "config/orvcfg.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/trace.h"

namespace {

// Gives the device manager its way into the driver and holds the state that the rest of it shares.
// WAVEENABLE fills a descriptor with the open, close, escape, play and make-track procedures.
// WAVEOPEN then creates the window that MCI notifies and prepares the two event records sent
// during play, and WAVECLOSE takes timers, device and window down again. LibMain has to run first,
// because the window class is registered under the instance it stores.
constexpr char kWindowClass[] = "DummyWavWindow";
// Paired by position with the procedures in WAVEENABLE, so both lists must keep the same order and
// length.
constexpr WORD kFunctionIds[] = {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_PLAY, QX_FN_MAKETRACK};
constexpr WORD kFunctionCount = sizeof kFunctionIds / sizeof kFunctionIds[0];
// The device record: the head and the notify procedure.
constexpr WORD kDeviceRecordSize = offsetof(QXDEVICE, lpNtyProc) + sizeof(QXNOTIFYPROC);

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  Wave().instance = instance;
  return 1;
}

bool CreateDummyWindow() {
  WNDCLASS wc{};
  wc.lpfnWndProc = &WAVDUMMYWNDPROC;
  wc.hInstance = Wave().instance;
  wc.lpszClassName = kWindowClass;
  RegisterClass(&wc);
  // Created without WS_VISIBLE, the window never shows; it is there to receive MM_MCINOTIFY.
  Wave().window = CreateWindowEx(WS_EX_TOPMOST, kWindowClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 Wave().instance, nullptr);
  return static_cast<bool>(Wave().window);
}

}  // namespace

WaveDriver& Wave() {
  static WaveDriver driver;
  return driver;
}

void WaveTrace(const char* text) {
  if (Wave().talk != 0) OutputDebugString(text);
}

WORD WAVEQUERY(char* name, WORD) {
  if (name == nullptr) return QX_ERROR_ILLEGALPARAM;
  lstrcpy(name, "waveplay");
  return QX_OK;
}

WORD WAVEENABLE(const char* name, WORD unit, QXDESC* desc) {
  WORD talk = 0;
  // An item that can't be read leaves the trace switch as it was.
  if (CONFIGREADITEM("\\hardware\\devices\\common\\talk", CONFIG_WORD, &talk, sizeof talk) == CONFIG_OK) {
    Wave().talk = talk;
  }
  // A call without a descriptor asks how large one must be, so it is answered before the name is
  // checked.
  if (desc == nullptr) return static_cast<WORD>(QxDescriptorSize(kFunctionCount));
  if (name == nullptr) return QX_ERROR_ILLEGALPARAM;
  const QXPROC procedures[] = {QxProc(&WAVEOPEN), QxProc(&WAVECLOSE), QxProc(&WAVEESCAPE),
                               QxProc(&WAVEDEVPLAY), QxProc(&WAVEMAKETRACK)};
  QxFillDescriptor(desc,
                   {0x8100, QXDEV_WAVEPLAYER, 1, "waveplay", "Orvanta Systems", kDeviceRecordSize, kFunctionCount,
                    kFunctionIds, procedures, kFunctionCount},
                   unit);
  return QX_OK;
}

WORD WAVEDISABLE(QXDESC*) { return QX_OK; }

WORD WAVEOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify) {
  if (device == nullptr || notify == nullptr) return QX_ERROR_ILLEGALPARAM;
  WaveDriver& wave = Wave();
  // A second open is refused before the caller's record or the stored notify procedure is touched.
  if (wave.opened) {
    WaveTrace("Waveplay: Open(): Waveplay device already OPEN!\n");
    return QX_ERROR_FAILED;
  }
  QxFillDeviceRecord(device, desc, kDeviceRecordSize, notify);
  wave.device = device;
  wave.notify = notify;
  if (!CreateDummyWindow()) {
    WaveTrace("Waveplay: Open() FAILED: no dummy window\n");
    return QX_ERROR_FAILED;
  }
  wave.endEvent = QXSTATEEVENT{{sizeof(QXSTATEEVENT), 0, device}, QX_STATE_ENDED, 1, 0};
  wave.positionEvent = QXPOSITIONEVENT{{sizeof(QXPOSITIONEVENT), 0, device},
                                       QX_POSITION_FIRST | QX_POSITION_SECOND, {}, {}};
  // Set last, so an open that failed for want of a window can be tried again.
  wave.opened = true;
  return QX_OK;
}

WORD WAVECLOSE(QXDEVICE* device) {
  if (device == nullptr) return QX_ERROR_ILLEGALPARAM;
  WaveDriver& wave = Wave();
  // Killed here as well because StopWave runs only when a device is open.
  qxwave::KillSearchTimer();
  if (wave.mciDevice != 0) qxwave::StopWave();
  // The window outlives the MCI device that notifies it, and must itself be gone before its class
  // can be unregistered.
  if (wave.window) DestroyWindow(wave.window);
  wave.window = HWND();
  UnregisterClass(kWindowClass, wave.instance);
  wave.opened = false;
  return QX_OK;
}

ORV_LIBRARY(QXWAVE, &LibMain, nullptr,
            ORV_EXPORT(1, "WAVEMAKETRACK", &WAVEMAKETRACK),
            ORV_EXPORT(2, "WAVDUMMYWNDPROC", &WAVDUMMYWNDPROC),
            ORV_EXPORT(3, "WAVEDEVPLAY", &WAVEDEVPLAY),
            ORV_EXPORT(4, "WAVEESCAPE", &WAVEESCAPE),
            ORV_EXPORT(5, "WAVETIMERHANDLINGPROC", &WAVETIMERHANDLINGPROC),
            ORV_EXPORT(6, "WAVEOPEN", &WAVEOPEN),
            ORV_EXPORT(8, "WAVECLOSE", &WAVECLOSE),
            ORV_EXPORT(9, "WAVEFORWARDHANDLINGPROC", &WAVEFORWARDHANDLINGPROC),
            ORV_EXPORT(10, "WAVEBACKWARDHANDLINGPROC", &WAVEBACKWARDHANDLINGPROC),
            ORV_EXPORT(100, "WAVEENABLE", &WAVEENABLE),
            ORV_EXPORT(101, "WAVEDISABLE", &WAVEDISABLE),
            ORV_EXPORT(102, "WAVEQUERY", &WAVEQUERY));
