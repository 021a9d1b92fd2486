// QXGCD.DRV: the enable, disable and query entries, open, close, the escapes, the volume
// information and the door timer.
#include "drivers/cd/qxgcd/qxgcd.h"

#include <cstring>

#include "config/orvcfg.h"
#include "platform/dos/dpmi.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/trace.h"
#include "platform/user/user.h"
#include "support/qxlog/qxlog.h"

namespace qxgcd {

namespace {

// Drives a single generic CD device through the CD-ROM extensions and reports changes of its media
// state to the owner. Enable checks that the extensions answer and fills the descriptor; open
// allocates the request blocks and prepares the event record; the first volume query starts a
// polling timer. From then on the timer and the tray escape both update the state in that one
// event record and send it through the stored callback. Close stops the timer before it drops the
// callback and device pointers.
constexpr char kDeviceName[] = "cd";
constexpr WORD kFunctionCount = 4;
constexpr WORD kVersion = 277;
constexpr WORD kLeastVersion = 220;  // 2.20
constexpr UINT kDoorPeriod = 2000;
// Sizes of the header, control and sector blocks, in the order AllocateBlocks uses. The request
// code clears these same lengths, so shrinking one here would let it write past the block.
constexpr DWORD kBlockBytes[] = {30, 30, 2400};

State g_state;

WORD WINAPI GCDOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify);
WORD WINAPI GCDCLOSE(QXDEVICE* device);
WORD WINAPI GCDESCAPE(QXDEVICE* device, WORD code, void* in, void* out);
WORD WINAPI GCDDEVVOLINFO(QXDEVICE* device, QXVOLINFO* info);

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  g_state = State{};
  return 1;
}

// Runs at every enable, so a changed talk setting is picked up without reloading the library.
void ReadTalk() {
  WORD talk = 0;
  if (CONFIGREADITEM("\\hardware\\devices\\common\\talk", CONFIG_WORD, &talk, sizeof talk) != CONFIG_OK) talk = 0;
  g_state.talk = talk;
}

void FillDescriptor(QXDESC* desc, WORD unit, DWORD hardware_id) {
  // Ids and procedures pair up by index, so a new function needs an entry in both and a higher
  // kFunctionCount.
  static constexpr WORD kIds[kFunctionCount] = {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_VOLINFO};
  const QXPROC procedures[kFunctionCount] = {QxProc(GCDOPEN), QxProc(GCDCLOSE), QxProc(GCDESCAPE),
                                             QxProc(GCDDEVVOLINFO)};
  QxFillDescriptor(desc,
                   {hardware_id, QXDEV_CD_GENERIC, kVersion, "Generic CD device driver", "Vexa", sizeof(QXDEVICE),
                    kFunctionCount, kIds, procedures, kFunctionCount},
                   unit);
}

WORD WINAPI GCDENABLE(const char* name, WORD unit, QXDESC* desc) {
  // Comes first so that the traces of the failures below already follow the current setting.
  ReadTalk();
  // The size query is answered before the name is checked, so it works with a null name too.
  if (desc == nullptr) return static_cast<WORD>(QxDescriptorSize(kFunctionCount));
  if (name == nullptr) return QX_ERROR_ILLEGALPARAM;
  DWORD hardware_id = 0;
  if (CONFIGREADITEM("\\hardware\\devices\\cd\\id", CONFIG_DWORD, &hardware_id, sizeof hardware_id) != CONFIG_OK) {
    Trace("Enable(): id not found");
    return QX_ERROR_FAILED;
  }
  // Also stores the drive number that later requests are sent to.
  if (!CheckExtensions(g_state.drive)) {
    LOG_ERROR(QXDEV_CD_GENERIC, "MSCDEX not installed properly");
    Trace("MSCDEX NOT INSTALLED: Enable FAILED");
    return QX_ERROR_FAILED;
  }
  // An old version only earns a warning and enabling goes on. A version that cannot be read counts
  // as 100, below 220, and warns as well.
  if (ExtensionsVersion() < kLeastVersion) LOG_WARNING(QXDEV_CD_GENERIC, "older MSCDEX version installed");
  FillDescriptor(desc, unit, hardware_id);
  return QX_OK;
}

// Only checks its argument; blocks and timer are released by close.
WORD WINAPI GCDDISABLE(QXDESC* desc) { return desc == nullptr ? QX_ERROR_ILLEGALPARAM : QX_OK; }

WORD WINAPI GCDQUERY(char* name, WORD) {
  if (name == nullptr) return QX_ERROR_ILLEGALPARAM;
  // Copied without a length limit: the caller's buffer needs at least three bytes.
  lstrcpy(name, kDeviceName);
  return QX_OK;
}

// Works on a partly allocated set, since blocks with handle 0 are skipped. Resetting each entry
// makes a second call harmless and turns the null checks in the request code into refusals.
void FreeBlocks() {
  for (DosBlock* block : {&g_state.header, &g_state.control, &g_state.sector}) {
    if (block->handle != 0) GlobalDOSFree(LOWORD(block->handle));
    *block = DosBlock{};
  }
}

// The three conventional-memory blocks, cleared; false (and none kept) when one cannot be had.
bool AllocateBlocks() {
  DosBlock* blocks[] = {&g_state.header, &g_state.control, &g_state.sector};
  for (int index = 0; index < 3; ++index) {
    // GlobalDOSAlloc returns the real-mode segment in the high word and the selector in the low
    // word. The pointer and the later free use the selector; the requests need the segment.
    const DWORD handle = GlobalDOSAlloc(kBlockBytes[index]);
    if (handle == 0) {
      FreeBlocks();
      return false;
    }
    blocks[index]->handle = handle;
    blocks[index]->bytes = orv::dos::SelectorPointer(LOWORD(handle));
  }
  return true;
}

WORD WINAPI GCDOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify) {
  if (desc == nullptr || device == nullptr || notify == nullptr) return QX_ERROR_ILLEGALPARAM;
  // There is one global state, so a second open is refused before it can overwrite the blocks and
  // callback of the first.
  if (g_state.opened) {
    Trace("Open(): Generic CD device already OPEN (second Open call !!)");
    return QX_ERROR_FAILED;
  }
  // Must precede every drive request below, as they all build their data in these blocks.
  if (!AllocateBlocks()) {
    Trace("Open(): no conventional memory for the CD-ROM requests");
    return QX_ERROR_FAILED;
  }
  QxFillDeviceRecord(device, desc, sizeof(QXDEVICE), notify);
  g_state.device = device;
  g_state.notify = notify;
  g_state.event = QXSTATEEVENT{};
  g_state.event.head.nSize = sizeof(QXSTATEEVENT);
  g_state.event.head.nExtraSize = 0;
  g_state.event.head.lpDevice = device;
  g_state.event.wFlags = QX_STATE_VALUE;
  DeviceOpen();
  // Stays 0 if the status request fails; the open then still succeeds, traced as read-only and
  // with the format warning logged.
  DWORD capabilities = 0;
  DeviceStatus(capabilities);
  // A drive that is not ready gets its tray closed and one read; neither result decides whether
  // the open succeeds.
  if (StatusTest() != DriveState::Ready) {
    CloseTray();
    PrimingRead();
  }
  // Only requests the timer; GCDDEVVOLINFO starts it when volume information is first asked for.
  g_state.timer_pending = true;
  Trace((capabilities & 0x08) != 0 ? "Open(): CD device is READ / WRITE" : "Open(): CD device is only READ");
  if ((capabilities & 0x20) != 0) Trace("Open(): driver supports ISO-9660 interleaving");
  if ((capabilities & 0x10) == 0) {
    LOG_WARNING(QXDEV_CD_GENERIC, "MSCDEX supports only restricted number of CD formats");
  }
  g_state.opened = true;
  return QX_OK;
}

WORD WINAPI GCDCLOSE(QXDEVICE* device) {
  if (device == nullptr) return QX_ERROR_ILLEGALPARAM;
  // The timer goes first, so no further tick is due while the state below is taken apart.
  if (g_state.timer != 0) {
    if (!KillTimer(nullptr, g_state.timer)) Trace("Close(): Timer still OPEN!");
    g_state.timer = 0;
  }
  g_state.timer_pending = false;
  // The blocks stay while the extensions may still use them.
  if (g_state.header.bytes != nullptr && DeviceClose()) FreeBlocks();
  g_state.opened = false;
  g_state.copy_valid = false;
  g_state.notify = nullptr;
  g_state.device = nullptr;
  return QX_OK;
}

// The callback gets a pointer to the shared event record, so wState has to be set before this is
// called.
void Notify() {
  if (g_state.notify != nullptr) g_state.notify(QXEVNT_STATE, &g_state.event.head);
}

WORD WINAPI GCDESCAPE(QXDEVICE*, WORD code, void* in, void*) {
  switch (code) {
    case QX_ESC_QUERYCOMMAND:
      // The input points to the command code being asked about; only the tray command is
      // confirmed.
      return in != nullptr && *static_cast<const WORD*>(in) == QX_ESC_TRAY ? QX_OK : QX_ERROR_NOTSUPPORTED;
    case QX_ESC_TRAY:
      // The tray command is a toggle: an open door is closed, and every other status, a failed one
      // included, leads to an eject.
      if (StatusTest() == DriveState::DoorOpen) {
        CloseTray();
        g_state.event.wState = 1;
      } else {
        Eject();
        g_state.event.wState = 0;
      }
      Notify();
      return QX_OK;
    default:
      return QX_ERROR_NOTSUPPORTED;
  }
}

}  // namespace

void CALLBACK TIMERHANDLINGPROC(HWND, UINT, UINT, DWORD) {
  // Ignores a tick that arrives while the device is not open.
  if (!g_state.opened) return;
  // Door open, no disc and a failed status all count as 0.
  const WORD media = StatusTest() == DriveState::Ready ? 1 : 0;
  const WORD before = g_state.event.wState;
  g_state.event.wState = media;
  // Only a change is reported. With states 0, 1, 1, 0 on successive ticks after a stored 0, the
  // owner hears of the second and the fourth.
  if (media == before) return;
  // Cleared before the notification, so an owner that asks for volume information from its
  // callback finds the copy already marked stale.
  g_state.copy_valid = false;
  Notify();
}

namespace {

WORD WINAPI GCDDEVVOLINFO(QXDEVICE*, QXVOLINFO* info) {
  if (info == nullptr) return sizeof(QXVOLINFO);
  QueryVolume(info);
  // The flag is cleared only after SetTimer succeeds, so a failed start is retried by the next
  // query. The volume record has been filled by then even though the call returns failure.
  if (g_state.timer_pending) {
    g_state.timer = SetTimer(nullptr, 0, kDoorPeriod, TIMERHANDLINGPROC);
    if (g_state.timer == 0) {
      Trace("DevVolInfo(): Start Timer FAILED !!");
      return QX_ERROR_FAILED;
    }
    g_state.timer_pending = false;
  }
  return QX_OK;
}

}  // namespace

State& TheState() { return g_state; }

void Trace(const std::string& text) {
  if (g_state.talk == 0) return;
  OutputDebugString(("Generic CD: " + text + "\n").c_str());
}

}  // namespace qxgcd

using namespace qxgcd;

ORV_LIBRARY(QXGCD, LibMain, nullptr,
            ORV_EXPORT(1, "TIMERHANDLINGPROC", TIMERHANDLINGPROC),
            ORV_EXPORT(2, "GCDCLOSE", GCDCLOSE),
            ORV_EXPORT(3, "GCDOPEN", GCDOPEN),
            ORV_EXPORT(4, "GCDDEVVOLINFO", GCDDEVVOLINFO),
            ORV_EXPORT(6, "GCDESCAPE", GCDESCAPE),
            ORV_EXPORT(QX_ORDINAL_ENABLE, "GCDENABLE", GCDENABLE),
            ORV_EXPORT(QX_ORDINAL_DISABLE, "GCDDISABLE", GCDDISABLE),
            ORV_EXPORT(QX_ORDINAL_QUERY, "GCDQUERY", GCDQUERY));
