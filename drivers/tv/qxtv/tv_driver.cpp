// QXTV's start, the enable, disable and query entries, and the open and close of clients.
#include <cstring>

#include "config/orvcfg.h"
#include "devmgr/drvcheck/drvcheck.h"
#include "devmgr/drvcheck/trace_lines.h"
#include "drivers/tv/qxtv/tv_state.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module.h"
#include "platform/kernel/version.h"
#include "platform/user/user.h"
#include "support/qxlog/qxlog.h"

namespace qxtv {

// Keeps the driver's one state record, created on first use, and takes the device through its
// life. Loading reads the settings and decides whether a supported board is present, QXENABLE
// hands out the function table and prepares shared resources, and DEVOPEN and DEVCLOSE manage the
// list of clients. The first client opens the window and overlay device, later ones receive a copy
// of an open record, and the last close shuts the window again. EnterDevice checks a caller's
// record and makes it current for the entries that use it. Without a supported board the demo
// library is loaded instead.
TvState& State() {
  static TvState state;
  return state;
}

void Trace(const char* function, const std::string& text) {
  orv::drvcheck::TraceDetail(function, text);
}

// Only the exact value 1 brings up a box; with any other talk setting the text goes to the log and
// nothing waits for a user.
void ReportFailure(const std::string& text) {
  if (State().talk == 1) {
    MessageBox(nullptr, text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
  } else {
    LOG_ERROR(kDevClassTv, text.c_str());
  }
}

// Any status other than CONFIG_OK gives the fallback, whatever the read may have left in value.
WORD ReadConfigWord(const char* path, WORD fallback) {
  WORD value = 0;
  return CONFIGREADITEM(path, CONFIG_WORD, &value, sizeof value) == CONFIG_OK ? value : fallback;
}

DWORD ReadConfigDword(const char* path, DWORD fallback) {
  DWORD value = 0;
  return CONFIGREADITEM(path, CONFIG_DWORD, &value, sizeof value) == CONFIG_OK ? value : fallback;
}

namespace {

// Sizes the id table, the procedure table and the descriptor together; adding an entry means
// raising it and extending both tables.
constexpr WORD kFunctionCount = 9;
constexpr WORD kVersion = 256;

bool BoardSupported(DWORD id) {
  return id == kBoardShared || id == kBoardOverlay || id == kBoardOverlay95;
}

// The warning for the board that has no driver on the newer system: on every enable.
void WarnOverlay95() {
  TvState& tv = State();
  if (tv.hardware != kBoardOverlay95) return;
  const DWORD version = GetVersion();
  // GetVersion puts the major version in the low byte and the minor above it, so they are swapped
  // to compare in order: 3.10 becomes 0x030A and returns, 3.95 becomes 0x035F and gets the
  // warning.
  const WORD swapped = static_cast<WORD>(((version & 0xFF) << 8) | ((version >> 8) & 0xFF));
  if (swapped <= 0x030A) return;
  if (tv.talk == 1) {
    const std::string text = orv::drvcheck::Format(
        "%s\n%s\n%s", "You can't run the vexaORCAPV on Windows95", "without a '95 driver.",
        "Since now there is no '95 available...");
    MessageBox(nullptr, text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
  } else {
    MessageBeep(0);
  }
}

void FillDescriptor(QXDESC* desc, WORD unit) {
  std::memset(desc, 0, QxDescriptorSize(kFunctionCount));
  static constexpr WORD kIds[kFunctionCount] = {QX_FN_OPEN,     QX_FN_CLOSE,       QX_FN_ESCAPE,
                                                 QX_FN_TUNE,     QX_FN_SCANFIRST,   QX_FN_SCANNEXT,
                                                 QX_FN_SETVIDEORECT, QX_FN_QUERYVIDEOPARMS, QX_FN_RECORD};
  // Matched to kIds by position: the procedure at index 3 answers QX_FN_TUNE, so both lists must
  // keep the same order.
  const QXPROC procs[kFunctionCount] = {
      QxProc(DEVOPEN),     QxProc(DEVCLOSE),        QxProc(DEVESCAPE),
      QxProc(DEVTUNE),     QxProc(DEVSCANFIRST),    QxProc(DEVSCANNEXT),
      QxProc(DEVSETVIDEORECT), QxProc(DEVQUERYVIDEOPARMS), QxProc(DEVRECORD)};
  QxFillDescriptor(desc,
                   {State().hardware, kDevClassTv, kVersion, "vexa TV device driver", "vexa", sizeof(QXDEVICE),
                    kFunctionCount, kIds, procs, kFunctionCount},
                   unit);
}

void LoadDemoLibrary() {
  TvState& tv = State();
  const HINSTANCE library = LoadLibrary(kTvDemoLibrary);
  // LoadLibrary reports failure as a value below 32. The open goes on without the library, and the
  // procedure pointers stay as they were.
  if (library.value() < 32) {
    Trace("DEVOPEN", "Could not load library \"qxtv_dm.dll\".");
    return;
  }
  tv.demoLibrary = library;
  tv.demoPaint = reinterpret_cast<TVDEMOPAINTPROC>(
      GetProcAddress(library, MAKEINTRESOURCE(TVDEMO_ORDINAL_PAINT)));
  tv.demoCount = reinterpret_cast<TVDEMOCOUNTPROC>(
      GetProcAddress(library, MAKEINTRESOURCE(TVDEMO_ORDINAL_COUNT)));
}

void FreeDemoLibrary() {
  TvState& tv = State();
  if (tv.demoLibrary) FreeLibrary(tv.demoLibrary);
  tv.demoLibrary = nullptr;
  tv.demoPaint = nullptr;
  tv.demoCount = nullptr;
}

// The first client's open: the board taken, the record set up, the window and the overlay device.
WORD InternalOpen(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify) {
  TvState& tv = State();
  if (device->bOpened == 1 && IsClient(device)) {
    Trace("DevOpen", "The device is already open.");
    return QX_OK;
  }
  Register();
  QxFillDeviceRecord(device, desc, desc->nDevSize, notify);
  device->bOpened = 0;
  device->wDeviceID = 0;
  device->dwHardwareID = tv.hardware;
  if (!WinOpen(device, tv.instance)) {
    Trace("DevOpen", "Could not open tv window.");
    return QX_ERROR_FAILED;
  }
  MakeCurrent(device);
  StartTVTimer();
  return QX_OK;
}

WORD InternalClose(QXDEVICE* device) {
  Register();
  // The timer stops before the window closes, so no audio tick asks the device while it is being
  // closed.
  StopTVTimer();
  WinClose(device);
  if (device->bOpened == 0) Trace("DevClose", "The device is already closed.");
  device->bOpened = 0;
  device->lpNtyProc = nullptr;
  device->wDeviceID = 0;
  device->dwHardwareID = 0;
  return QX_OK;
}

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  TvState& tv = State();
  tv.instance = instance;
  tv.talk = ReadConfigWord("\\hardware\\devices\\common\\talk", 0);
  orv::drvcheck::SetTrace(tv.talk, "TV");
  tv.hardware = ReadConfigDword("\\hardware\\devices\\tv\\id", 0);
  tv.board = BoardSupported(tv.hardware);
  // An unknown board is traced but does not stop the load; DEVOPEN then works with the demo
  // library.
  if (!tv.board) {
    Trace("LibMain", orv::drvcheck::Format("An unknown tv device (0x%08lX, %s) is installed.",
                                           static_cast<unsigned long>(tv.hardware),
                                           GetHardwareName(tv.hardware)));
  }
  return 1;
}

// The library goes: nothing of it may stay behind in the session.
int Wep(int) {
  TvState& tv = State();
  StopTVTimer();
  if (tv.window) {
    // Set beforehand because DestroyWindow sends its messages before it returns. The window must
    // also be gone before its class can be unregistered.
    tv.destroyExpected = true;
    DestroyWindow(tv.window);
  }
  if (tv.classRegistered) UnregisterClass("vexa_TV_WndClass", tv.instance);
  UnloadSwitchDLL();
  FreeChipInterface();
  FreeDemoLibrary();
  // Comes last, since the steps above read their handles from the state.
  tv = TvState{};
  return 1;
}

}  // namespace

bool IsClient(const QXDEVICE* device) {
  // Compares addresses, not contents: later clients start as byte copies of an open record, so
  // contents would not tell them apart.
  for (const QXDEVICE* client : State().clients) {
    if (client == device) return true;
  }
  return false;
}

void MakeCurrent(QXDEVICE* device) { State().current = device; }

WORD QXQUERY(char* name, WORD) { return name == nullptr ? QX_ERROR_ILLEGALPARAM : QX_OK; }

WORD QXENABLE(const char* name, WORD unit, QXDESC* desc) {
  TvState& tv = State();
  WarnOverlay95();
  // The size query comes before the name check, so a caller may pass null for both to learn how
  // much to allocate for the descriptor.
  if (desc == nullptr) return static_cast<WORD>(QxDescriptorSize(kFunctionCount));
  if (name == nullptr) return QX_ERROR_ILLEGALPARAM;
  FillDescriptor(desc, unit);
  if (tv.enableCount == 0 && tv.clients.empty() && tv.board) {
    // A failure here leaves enableCount unchanged, so the next enable tries again.
    if (!InitChannelTable()) return QX_ERROR_FAILED;
    if (tv.hardware == kBoardShared && !ChipLoaded()) LoadChipInterface();
  }
  ++tv.enableCount;
  return QX_OK;
}

WORD QXDISABLE(QXDESC* desc) {
  TvState& tv = State();
  if (desc == nullptr || desc->wDevClass != kDevClassTv) return QX_ERROR_ILLEGALPARAM;
  for (WORD i = 0; i < desc->nFunctions; ++i) {
    desc->lpFunctionIds[i] = 0;
    desc->lpFunctions[i] = nullptr;
  }
  desc->nFunctions = 0;
  // A disable without a matching enable stops here, as the count must not go below 0.
  if (tv.enableCount == 0) return QX_OK;
  --tv.enableCount;
  if (tv.enableCount == 0 && tv.clients.empty() && tv.board) {
    FreeChannelTable();
    if (tv.hardware == kBoardShared) FreeChipInterface();
  }
  return QX_OK;
}

WORD DEVOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify) {
  TvState& tv = State();
  orv::drvcheck::TraceEntry("DEVOPEN");
  if (desc == nullptr || device == nullptr || notify == nullptr) return QX_ERROR_ILLEGALPARAM;
  if (IsClient(device)) {
    Trace("DevOpen", "The device is already open.");
    MakeCurrent(device);
    return QX_OK;
  }
  if (!tv.clients.empty()) {
    // The one window and overlay device serve every client: a later client starts as a copy of
    // one that is open.
    const QXDEVICE* first = tv.clients.front();
    // The copy carries over the device id and the other contents of the open record; the
    // descriptor, notify procedure and open flag are then set for this client.
    std::memcpy(device, first, sizeof(QXDEVICE));
    device->lpDesc = desc;
    device->bOpened = 1;
    device->lpNtyProc = notify;
    device->wDeviceID = first->wDeviceID;
    tv.clients.push_back(device);
    MakeCurrent(device);
    return QX_OK;
  }
  MakeCurrent(device);
  device->lpDesc = desc;
  device->lpNtyProc = notify;
  device->wDeviceID = 0;
  device->bOpened = 0;
  if (tv.hardware == kBoardShared && tv.board) LoadSwitchDLL();
  if (!tv.board) LoadDemoLibrary();
  const WORD result = InternalOpen(desc, device, notify);
  if (result != QX_OK) {
    StopTVTimer();  // the board's restore may have started it
    UnloadSwitchDLL();
    FreeDemoLibrary();
    tv.current = nullptr;
    return result;
  }
  // Entered only after a successful open, so after a failure the list is still empty and the next
  // DEVOPEN runs the full first-client path.
  tv.clients.push_back(device);
  MakeCurrent(device);
  if (tv.hardware == kBoardShared && ChipLoaded()) {
    ChipInit("DEVOPEN");
  } else {
    const char* reason = !tv.board                      ? "\tno TV-Hardware available"
                         : tv.hardware != kBoardShared ? "\twrong hardware-ID"
                                                        : "\tTTI-Lib is not loaded";
    Trace("DEVOPEN", std::string("TTI_Init could not be called\n") + reason);
  }
  tv.afcQuality = ReadConfigWord("\\hardware\\devices\\tv\\afcquality", 1);
  return QX_OK;
}

WORD DEVCLOSE(QXDEVICE* device) {
  TvState& tv = State();
  orv::drvcheck::TraceEntry("DEVCLOSE");
  if (device == nullptr || device->bOpened != 1 || !IsClient(device)) return QX_ERROR_ILLEGALPARAM;
  // Removed first, so the test below sees only the others. While one remains, the window and
  // device stay open and just this record is marked closed.
  std::erase(tv.clients, device);
  if (!tv.clients.empty()) {
    device->bOpened = 0;
    // Events must not go to a client that has gone.
    if (tv.current == device) MakeCurrent(tv.clients.front());
    return QX_OK;
  }
  MakeCurrent(device);
  if (tv.hardware == kBoardShared) ChipClose();
  const WORD result = InternalClose(device);
  // InternalClose takes the board once more through Register, so the switch library is released
  // only after it.
  UnloadSwitchDLL();
  tv.current = nullptr;
  if (!tv.board) FreeDemoLibrary();
  return result;
}

WORD DEVQUERYVIDEOPARMS(QXDEVICE* device, QXVIDEOPARMS* parms) {
  // The checks match EnterDevice, but a bad record is answered with QX_ERROR_FAILED instead of
  // QX_ERROR_ILLEGALPARAM.
  if (device == nullptr || parms == nullptr || device->bOpened != 1 || !IsClient(device)) {
    return QX_ERROR_FAILED;
  }
  MakeCurrent(device);
  if (State().hardware == kBoardShared) Register();
  parms->nSize = sizeof(QXVIDEOPARMS);
  parms->wFlags = 1;
  parms->wValue = State().hardware == kBoardShared ? 1 : 0;
  return QX_OK;
}

// Every entry but DEVOPEN: the record must be an open client's; it becomes current and the
// shared board is taken.
WORD EnterDevice(QXDEVICE* device) {
  if (device == nullptr || device->bOpened != 1 || !IsClient(device)) return QX_ERROR_ILLEGALPARAM;
  MakeCurrent(device);
  if (State().hardware == kBoardShared) Register();
  return QX_OK;
}

}  // namespace qxtv

using namespace qxtv;

// The ordinals are part of the interface: a module that imports by number binds to them, so
// existing entries must keep theirs.
ORV_LIBRARY(QXTV, qxtv::LibMain, qxtv::Wep,
            ORV_EXPORT(1, "DEVTUNE", DEVTUNE),
            ORV_EXPORT(2, "DEVRECORD", DEVRECORD),
            ORV_EXPORT(3, "DEVOPEN", DEVOPEN),
            ORV_EXPORT(5, "DEVSETVIDEORECT", DEVSETVIDEORECT),
            ORV_EXPORT(6, "DEVCLOSE", DEVCLOSE),
            ORV_EXPORT(7, "DEVSCANNEXT", DEVSCANNEXT),
            ORV_EXPORT(8, "DEVSCANFIRST", DEVSCANFIRST),
            ORV_EXPORT(9, "DEVQUERYVIDEOPARMS", DEVQUERYVIDEOPARMS),
            ORV_EXPORT(10, "DEVESCAPE", DEVESCAPE),
            ORV_EXPORT(100, "QXENABLE", QXENABLE),
            ORV_EXPORT(101, "QXDISABLE", QXDISABLE),
            ORV_EXPORT(102, "QXQUERY", QXQUERY),
            ORV_EXPORT(130, "MAINWNDPROC", MAINWNDPROC),
            ORV_EXPORT(131, "TV_TIMERHANDLINGPROC", TV_TIMERHANDLINGPROC),
            ORV_EXPORT(200, "DEVSAVESTATUS", DEVSAVESTATUS),
            ORV_EXPORT(201, "DEVRESTORESTATUS", DEVRESTORESTATUS));
