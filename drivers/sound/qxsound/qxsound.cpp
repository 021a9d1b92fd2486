// The sound driver (QXSOUND.DRV, or QXMWSND.DRV built from the same sources): enable, open and close, the client calls and the exports.
#include "drivers/sound/qxsound/qxsound.h"

#include "config/orvcfg.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/trace.h"
#include "platform/mmsystem/mmsystem.h"
#include "support/qxlog/qxlog.h"

namespace {

constexpr char kWindowClass[] = "DummySndWindow";
// The order must match the procedures array in SNDENABLE, since both are handed over as parallel
// lists: the third id, QX_FN_ESCAPE, goes with the third procedure, SNDESCAPE. A new function
// needs an entry in both.
constexpr WORD kFunctionIds[] = {QX_FN_OPEN,         QX_FN_CLOSE,          QX_FN_ESCAPE,
                                 QX_FN_SELECTDEVICE, QX_FN_UNSELECTDEVICE, QX_FN_ACTIVATEDEVICE,
                                 QX_FN_DEACTIVATEDEVICE, QX_FN_RECORD};
constexpr WORD kFunctionCount = sizeof kFunctionIds / sizeof kFunctionIds[0];
// The device record: the head and the notify procedure.
constexpr WORD kDeviceRecordSize = offsetof(QXDEVICE, lpNtyProc) + sizeof(QXNOTIFYPROC);

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  Sound().instance = instance;
  return 1;
}

// The window exists to receive the notices of MCI and wave input during a recording. It is never
// made visible. The result of the window creation decides success, since that fails too when the
// class is not registered.
bool CreateDummyWindow() {
  WNDCLASS wc{};
  wc.lpfnWndProc = &SNDDUMMYWNDPROC;
  wc.hInstance = Sound().instance;
  wc.lpszClassName = kWindowClass;
  RegisterClass(&wc);
  Sound().window = CreateWindowEx(WS_EX_TOPMOST, kWindowClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  Sound().instance, nullptr);
  return static_cast<bool>(Sound().window);
}

}  // namespace

// A local static is built on first use, so LibMain can store the instance without depending on the
// order in which global objects are constructed.
SoundDriver& Sound() {
  static SoundDriver driver;
  return driver;
}

SoundClients& SoundDriver::clients() {
  static SoundClients table(&SNDESCAPE, &SoundTrace);
  return table;
}

void SoundTrace(const char* text) {
  if (Sound().talk != 0) OutputDebugString(text);
}

WORD SNDQUERY(char* name, WORD) {
  if (name == nullptr) return QX_ERROR_ILLEGALPARAM;
  // The caller's buffer must hold at least 6 bytes: the five letters and the terminator.
  lstrcpy(name, "sound");
  return QX_OK;
}

// Called in two steps: without a descriptor it returns the size the caller must provide, and with
// one it sets up the client table and the mixer and fills the descriptor in. The trace switch is
// read before either, and a missing key leaves its earlier value.
WORD SNDENABLE(const char*, WORD unit, QXDESC* desc) {
  SoundDriver& sound = Sound();
  WORD talk = 0;
  if (CONFIGREADITEM("\\hardware\\devices\\common\\talk", CONFIG_WORD, &talk, sizeof talk) == CONFIG_OK) {
    sound.talk = talk;
  }
  if (desc == nullptr) return static_cast<WORD>(QxDescriptorSize(kFunctionCount));
  DWORD id = 0;
  if (CONFIGREADITEM("\\hardware\\devices\\sound\\id", CONFIG_DWORD, &id, sizeof id) != CONFIG_OK) {
    SoundTrace("Sound: Enable: id not found\n");
    // Nothing has been reset yet at this point, so a setup from an earlier enable stays in place.
    return 0xFFFF;
  }
  sound.clients().Reset();
  sound.clients().ownId() = id;
  // The mixer gets the address of the id inside the client table, which lives as long as the
  // driver, and not that of the local variable, which ends with this call.
  sound.mixer = &BuildMixer(&sound.clients().ownId());
  sound.clients().SetBackend(sound.mixer);
  sound.clients().SetRules(BuildRules());
  const QXPROC procedures[] = {QxProc(&SNDOPEN),     QxProc(&SNDCLOSE),    QxProc(&SNDESCAPE),
                               QxProc(&SNDSELECT),   QxProc(&SNDUNSELECT), QxProc(&SNDACTIVATE),
                               QxProc(&SNDUNACTIVATE), QxProc(&SNDRECORD)};
  QxFillDescriptor(desc,
                   {id, QXDEV_AUDIOMIXER, 19, "sound", "Orvanta Systems", kDeviceRecordSize, kFunctionCount,
                    kFunctionIds, procedures, kFunctionCount},
                   unit);
  return QX_OK;
}

// Checks its argument and nothing else: the mixer and the client table stay set up, and an open
// device stays open.
WORD SNDDISABLE(QXDESC* desc) { return desc == nullptr ? QX_ERROR_ILLEGALPARAM : QX_OK; }

// Allows one open device at a time and needs an earlier SNDENABLE, which sets the mixer. The
// opened flag is raised only after the mixer and the window are both there, so a failed open can
// be tried again.
WORD SNDOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify) {
  if (device == nullptr) return QX_ERROR_ILLEGALPARAM;
  if (desc == nullptr) return QX_ERROR_FAILED;
  SoundDriver& sound = Sound();
  if (sound.mixer == nullptr) return QX_ERROR_FAILED;  // not enabled
  if (sound.opened) {
    SoundTrace("Sound: Open(): FAILED! device already OPEN!\n");
    return QX_ERROR_FAILED;
  }
  QxFillDeviceRecord(device, desc, kDeviceRecordSize, notify);
  sound.device = device;
  sound.notify = notify;
  // Kept in the driver because the timer procedure passes its address on with each tick of a
  // recording.
  sound.idle = QXEVENT{sizeof(QXEVENT), 0, device};
  // If the mixer fails to open, no window is created. The cleanup is the same for both failures,
  // so a mixer must accept Close after an Open that failed.
  if (sound.mixer->Open() != MMSYSERR_NOERROR || !CreateDummyWindow()) {
    sound.mixer->Close();
    if (sound.window) DestroyWindow(sound.window);
    sound.window = HWND();
    UnregisterClass(kWindowClass, sound.instance);
    LOG_ERROR(QXDEV_AUDIOMIXER, "sound mixer initialisation failed");
    return QX_ERROR_FAILED;
  }
  sound.opened = true;
  return QX_OK;
}

// The active client is unactivated first, while the mixer is still open. Selected clients are not
// unselected here.
WORD SNDCLOSE(QXDEVICE* device) {
  if (device == nullptr || device->lpDesc == nullptr) return QX_ERROR_ILLEGALPARAM;
  SoundDriver& sound = Sound();
  if (SoundClient* active = sound.clients().active(); active != nullptr) {
    char text[96];
    orv::FormatBounded(text, sizeof text, "\tSound: Close: unactivate active client before CLOSE !%lX\n",
                  active->hardwareId);
    SoundTrace(text);
    sound.clients().Unactivate(device, active->device);
  }
  if (sound.mixer != nullptr) sound.mixer->Close();
  // The window has to go before its class, because UnregisterClass fails while a window of the
  // class exists.
  if (sound.window) DestroyWindow(sound.window);
  sound.window = HWND();
  UnregisterClass(kWindowClass, sound.instance);
  sound.opened = false;
  return QX_OK;
}

// The four client calls and the escape hold no logic of their own; the client table checks the
// arguments and keeps the state.
WORD SNDSELECT(QXDEVICE* mixer, QXDEVICE* client) { return Sound().clients().Select(mixer, client); }
WORD SNDUNSELECT(QXDEVICE* mixer, QXDEVICE* client) { return Sound().clients().Unselect(mixer, client); }
WORD SNDACTIVATE(QXDEVICE* mixer, QXDEVICE* client) { return Sound().clients().Activate(mixer, client); }
WORD SNDUNACTIVATE(QXDEVICE* mixer, QXDEVICE* client) { return Sound().clients().Unactivate(mixer, client); }
WORD SNDESCAPE(QXDEVICE* device, WORD code, void* in, void* out) {
  return Sound().clients().Escape(device, code, in, out);
}

// The numbers are export ordinals, so changing one breaks a caller that binds by number. Number 7
// is not assigned.
ORV_LIBRARY(SOUND_MODULE, &LibMain, nullptr,
            ORV_EXPORT(1, "SNDOPEN", &SNDOPEN),
            ORV_EXPORT(2, "SNDUNSELECT", &SNDUNSELECT),
            ORV_EXPORT(3, "SNDACTIVATE", &SNDACTIVATE),
            ORV_EXPORT(4, "SNDCLOSE", &SNDCLOSE),
            ORV_EXPORT(5, "SNDRECORD", &SNDRECORD),
            ORV_EXPORT(6, "SNDUNACTIVATE", &SNDUNACTIVATE),
            ORV_EXPORT(8, "SNDTIMERHANDLINGPROC", &SNDTIMERHANDLINGPROC),
            ORV_EXPORT(9, "SNDESCAPE", &SNDESCAPE),
            ORV_EXPORT(10, "SNDSELECT", &SNDSELECT),
            ORV_EXPORT(11, "SNDDUMMYWNDPROC", &SNDDUMMYWNDPROC),
            ORV_EXPORT(100, "SNDENABLE", &SNDENABLE),
            ORV_EXPORT(101, "SNDDISABLE", &SNDDISABLE),
            ORV_EXPORT(102, "SNDQUERY", &SNDQUERY));
