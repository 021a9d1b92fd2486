// QXACD.DRV: the enable, disable and query entries, open, close, play, the escapes, the exports.
#include "drivers/cd/qxacd/qxacd.h"

#include <cstdio>

#include "config/orvcfg.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/trace.h"
#include "platform/user/user.h"
#include "support/qxlog/qxlog.h"

namespace qxacd {

namespace {

// Used in the descriptor and in the answer of ACDQUERY, so the two cannot differ.
constexpr char kDeviceName[] = "cd_audio";
constexpr char kWindowClass[] = "DummyAcdWindow";
constexpr WORD kVersion = 274;
// The order is tied to the procedure table in ACDENABLE: the id at one place belongs to the
// procedure at the same place. A new function has to be added to both.
constexpr WORD kFunctionIds[] = {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_PLAY, QX_FN_SCANFIRST, QX_FN_SCANNEXT};
constexpr WORD kFunctionCount = sizeof kFunctionIds / sizeof kFunctionIds[0];
// The device record: the head and the notify procedure.
constexpr WORD kDeviceRecordSize = offsetof(QXDEVICE, lpNtyProc) + sizeof(QXNOTIFYPROC);
// Both defaults count tenths of a second: steps 1000 ms apart, each skipping 5000 ms.
constexpr WORD kDefaultSeekplay = 10;
constexpr WORD kDefaultSeekskip = 50;

// The one state of the driver, shared with play.cpp through TheState(). The timer and window
// procedures are given no context of their own, so the driver can serve a single open device.
State g_state;

// Declared ahead because ACDENABLE puts their addresses into the descriptor before they are
// defined.
WORD WINAPI ACDOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify);
WORD WINAPI ACDCLOSE(QXDEVICE* device);
WORD WINAPI ACDESCAPE(QXDEVICE* device, WORD code, void* in, void* out);
WORD WINAPI ACDDEVPLAY(QXDEVICE* device, QXTRCKLST* list);

// Starts from a fresh state when the library is loaded and keeps the instance, which the window
// class needs later. Returning 1 reports success.
int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  g_state = State{};
  g_state.instance = instance;
  return 1;
}

// A missing or unreadable item is not an error: the fallback is used and the given text traced. An
// item that is present is taken as it stands, 0 included.
WORD ReadSetting(const char* key, WORD fallback, const char* missing) {
  WORD value = 0;
  if (CONFIGREADITEM(key, CONFIG_WORD, &value, sizeof value) == CONFIG_OK) return value;
  Trace(missing);
  return fallback;
}

// Works in two steps: called without a descriptor it answers the size the caller has to allocate,
// and called again with one it checks the hardware id and the MCI driver and fills the descriptor
// in. The settings of the fast search are kept in the state on the way.
WORD WINAPI ACDENABLE(const char* name, WORD unit, QXDESC* desc) {
  WORD talk = 0;
  if (CONFIGREADITEM("\\hardware\\devices\\common\\talk", CONFIG_WORD, &talk, sizeof talk) != CONFIG_OK) talk = 0;
  // Read before anything else, since Trace stays silent while this is 0 and the messages below
  // would be lost.
  g_state.talk = talk;
  if (desc == nullptr) return static_cast<WORD>(QxDescriptorSize(kFunctionCount));
  if (name == nullptr) return QX_ERROR_ILLEGALPARAM;
  DWORD hardware_id = 0;
  if (CONFIGREADITEM("\\hardware\\devices\\cd\\id", CONFIG_DWORD, &hardware_id, sizeof hardware_id) != CONFIG_OK) {
    Trace("Enable: id not found");
    return QX_ERROR_FAILED;
  }
  g_state.seekplay = ReadSetting("\\hardware\\devices\\cd_audio\\seekplay", kDefaultSeekplay, "Playtime not found");
  char driver[64] = {};
  GetPrivateProfileString("mci", "cdaudio", "", driver, sizeof driver, "SYSTEM.INI");
  // An entry that is missing and one that is present but blank both give an empty text, so both
  // count as no CD audio driver.
  if (driver[0] == '\0') {
    LOG_ERROR(QXDEV_CD_AUDIO, "MCI CD audio device not installed");
    return QX_ERROR_FAILED;
  }
  g_state.seekskip = ReadSetting("\\hardware\\devices\\cd_audio\\seekskip", kDefaultSeekskip, "Skiptime not found");
  // Must follow the order of kFunctionIds.
  const QXPROC procedures[] = {QxProc(&ACDOPEN),    QxProc(&ACDCLOSE),        QxProc(&ACDESCAPE),
                               QxProc(&ACDDEVPLAY), QxProc(&ACDDEVSCANFIRST), QxProc(&ACDDEVSCANNEXT)};
  QxFillDescriptor(desc,
                   {hardware_id, QXDEV_CD_AUDIO, kVersion, kDeviceName, "Vexa", kDeviceRecordSize, kFunctionCount,
                    kFunctionIds, procedures, kFunctionCount},
                   unit);
  return QX_OK;
}

WORD WINAPI ACDDISABLE(QXDESC* desc) { return desc == nullptr ? QX_ERROR_ILLEGALPARAM : QX_OK; }

WORD WINAPI ACDQUERY(char* name, WORD) {
  if (name == nullptr) return QX_ERROR_ILLEGALPARAM;
  lstrcpy(name, kDeviceName);
  return QX_OK;
}

// Asks for the device exclusively first and tries a shared open when that fails, as it does when
// another program already holds the drive shareable. The id is stored on success alone, so `mci`
// stays 0 after a failure.
bool OpenMci() {
  MCI_OPEN_PARMS open{};
  open.lpstrDeviceType = "cdaudio";
  DWORD_PTR parms = reinterpret_cast<DWORD_PTR>(&open);
  if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, parms) != 0 &&
      mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE, parms) != 0) {
    return false;
  }
  g_state.mci = open.wDeviceID;
  return true;
}

// The hidden window that MCI's notifications go to; the window active before stays active.
bool CreateDummyWindow() {
  WNDCLASS wc{};
  wc.lpfnWndProc = &ACDDUMMYWNDPROC;
  wc.hInstance = g_state.instance;
  wc.lpszClassName = kWindowClass;
  RegisterClass(&wc);
  // Has to be read before the window is created, because creating it may change the active window.
  const HWND active = GetActiveWindow();
  g_state.window = CreateWindowEx(WS_EX_TOPMOST, kWindowClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  g_state.instance, nullptr);
  if (!g_state.window) {
    // The class is taken back too, so that a later open can register it again.
    UnregisterClass(kWindowClass, g_state.instance);
    return false;
  }
  if (active) SetActiveWindow(active);
  return true;
}

void CloseMci() {
  // An id of 0 means no open device, which makes a second call harmless.
  if (g_state.mci == 0) return;
  mciSendCommand(g_state.mci, MCI_CLOSE, 0, 0);
  g_state.mci = 0;
}

// Takes the MCI device first, then the window, and marks the device open as the very last step, so
// the position timer's procedure does nothing until the event records are filled. A second open is
// refused while the first lasts.
WORD WINAPI ACDOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify) {
  if (desc == nullptr || device == nullptr || notify == nullptr) return QX_ERROR_ILLEGALPARAM;
  if (g_state.opened) {
    Trace("Open(): Audio CD device already OPEN!");
    return QX_ERROR_FAILED;
  }
  if (!OpenMci()) {
    LOG_ERROR(QXDEV_CD_AUDIO, "MCI CD audio device busy");
    return QX_ERROR_FAILED;
  }
  QxFillDeviceRecord(device, desc, kDeviceRecordSize, notify);
  g_state.device = device;
  g_state.notify = notify;
  if (!CreateDummyWindow()) {
    Trace("Open(): no dummy window");
    // The drive must not stay taken after a failed open, or the next attempt would find it busy.
    CloseMci();
    return QX_ERROR_FAILED;
  }
  // The drive may already be playing when it is opened; that play was not started here and would
  // report no end to the window.
  if (Mode() == MCI_MODE_PLAY) Command(MCI_STOP, 0, nullptr);
  // The heads of both event records are filled once, with their size and the device they belong
  // to. The later sends change the varying fields alone.
  g_state.endEvent = QXSTATEEVENT{{sizeof(QXSTATEEVENT), 0, device}, QX_STATE_ENDED, 1, 0};
  g_state.positionEvent =
      QXPOSITIONEVENT{{sizeof(QXPOSITIONEVENT), 0, device}, QX_POSITION_FIRST | QX_POSITION_SECOND, {}, {}};
  g_state.opened = true;
  return QX_OK;
}

// Goes the opposite way to the open: play and timers end while the device id is still valid, and
// MCI is closed before the window that its notifications go to is destroyed.
WORD WINAPI ACDCLOSE(QXDEVICE* device) {
  if (device == nullptr) return QX_ERROR_ILLEGALPARAM;
  if (g_state.mci != 0) StopPlay();
  // StopPlay has done this already when a device was open; the call covers the case where there
  // was none.
  StopTimers();
  CloseMci();
  if (g_state.window) DestroyWindow(g_state.window);
  g_state.window = HWND();
  UnregisterClass(kWindowClass, g_state.instance);
  g_state.opened = false;
  g_state.notify = nullptr;
  g_state.device = nullptr;
  return QX_OK;
}

// Only the first entry of the list counts: play starts at its track and runs on to the end of the
// disc. The two play modes are traced and otherwise change nothing.
WORD WINAPI ACDDEVPLAY(QXDEVICE* device, QXTRCKLST* list) {
  if (device == nullptr || list == nullptr) return QX_ERROR_ILLEGALPARAM;
  if (list->nTracks == 0 || list->lpTracks == nullptr || list->lpTracks[0] == nullptr) return QX_ERROR_ILLEGALPARAM;
  if (list->wFlags == QX_TL_PLAYRANDOM) Trace("QX_TL_PLAYRANDOM not supported yet!");
  if (list->wFlags == QX_TL_PLAYNONSTOP) Trace("QX_TL_PLAYNONSTOP not supported yet!");
  const unsigned track = list->lpTracks[0]->bTrack;
  MCIERROR error = 0;
  // Asked before the range check, with the error taken separately, so that a failed query is not
  // mistaken for a disc with 0 tracks.
  const DWORD tracks = Status(MCI_STATUS_NUMBER_OF_TRACKS, 0, &error);
  if (error != 0) return QX_ERROR_FAILED;
  // Tracks count from 1. On a disc of 11 tracks, 1 to 11 are accepted, and 0 and 12 are traced and
  // refused.
  if (track == 0 || track > tracks) {
    char line[48];
    std::snprintf(line, sizeof line, "Got invalid bTrack %u", track);
    Trace(line);
    return QX_ERROR_FAILED;
  }
  return PlayFromTrack(static_cast<int>(track));
}

WORD WINAPI ACDESCAPE(QXDEVICE*, WORD code, void* in, void*) {
  // The query is answered on a closed device as well, because it reads nothing but the code asked
  // for.
  if (!g_state.opened && code != QX_ESC_QUERYCOMMAND) return QX_ERROR_FAILED;
  return Escape(code, in);
}

}  // namespace

State& TheState() { return g_state; }

// Silent unless the talk setting read by ACDENABLE is something other than 0.
void Trace(const std::string& text) {
  if (g_state.talk == 0) return;
  OutputDebugString(("Audio CD: " + text + "\n").c_str());
}

}  // namespace qxacd

using namespace qxacd;

// The ordinals are written out, so an entry can be moved in this list without changing the number
// it is found by. The timer and window procedures are exported next to the driver's entries.
ORV_LIBRARY(QXACD, LibMain, nullptr,
            ORV_EXPORT(1, "TIMERHANDLINGPROC", TIMERHANDLINGPROC),
            ORV_EXPORT(2, "ACDCLOSE", ACDCLOSE),
            ORV_EXPORT(3, "ACDDEVPLAY", ACDDEVPLAY),
            ORV_EXPORT(4, "FORWARDHANDLINGPROC", FORWARDHANDLINGPROC),
            ORV_EXPORT(6, "ACDESCAPE", ACDESCAPE),
            ORV_EXPORT(7, "ACDOPEN", ACDOPEN),
            ORV_EXPORT(8, "BACKWARDHANDLINGPROC", BACKWARDHANDLINGPROC),
            ORV_EXPORT(9, "ACDDUMMYWNDPROC", ACDDUMMYWNDPROC),
            ORV_EXPORT(10, "ACDDEVSCANNEXT", ACDDEVSCANNEXT),
            ORV_EXPORT(11, "ACDDEVSCANFIRST", ACDDEVSCANFIRST),
            ORV_EXPORT(QX_ORDINAL_ENABLE, "ACDENABLE", ACDENABLE),
            ORV_EXPORT(QX_ORDINAL_DISABLE, "ACDDISABLE", ACDDISABLE),
            ORV_EXPORT(QX_ORDINAL_QUERY, "ACDQUERY", ACDQUERY));
