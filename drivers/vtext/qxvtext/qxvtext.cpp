// QXVTEXT's start, traces, the enable, disable and query entries, the open and close of the
// device, escape, the video rectangle and the notify procedure.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "config/orvcfg.h"
#include "drivers/vtext/qxvtext/qxvtext_state.h"
#include "drivers/vtext/vexatti/vexatti.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/trace.h"
#include "platform/user/user.h"

namespace qxvtext {

// The one state shared by the library's functions, built on first use. Wep destroys and rebuilds
// it in the same place, so references to it keep their address.
VtState& State() {
  static VtState state;
  return state;
}

TtPainter& Painter() {
  static TtPainter painter(Trace);
  return painter;
}

// Reads the talk setting on each call, so tracing can be switched while the library is loaded. It
// uses neither State nor Painter, which lets the painter take it as its output while being built.
void Trace(const char* format, ...) {
  WORD talk = 0;
  if (CONFIGREADITEM("\\hardware\\devices\\common\\talk", CONFIG_WORD, &talk, sizeof talk) != CONFIG_OK ||
      talk == 0) {
    return;
  }
  char line[300] = "[qxvtext.dll] ";
  const std::size_t start = std::strlen(line);
  va_list args;
  va_start(args, format);
  // The size keeps one byte back for the newline. The prefix takes 14 of the 300 bytes, so at most
  // 284 characters follow; the newline then lands at index 298 and the terminator at 299. Longer
  // texts are cut.
  std::vsnprintf(line + start, sizeof line - start - 1, format, args);
  va_end(args);
  std::strcat(line, "\n");
  OutputDebugString(line);
}

// Sends the shared event record, so a caller has to fill in its other fields beforehand. Without a
// notify procedure the type is stored but nothing is sent.
void SendEvent(WORD type) {
  VtState& vt = State();
  vt.event.wType = type;
  if (vt.notify != nullptr) vt.notify(QXEVNT_VT, &vt.event.head);
}

namespace {

constexpr WORD kVersion = 256;
constexpr WORD kDeviceRecordSize = 12;
constexpr char kDeviceName[] = "TELETEXT";
constexpr char kMaker[] = "vexa";
constexpr char kConfigFile[] = "ORVCFG.INI";

// Declared ahead because VT_ENABLE puts their addresses into its table.
WORD VT_OPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify);
WORD VT_CLOSE(QXDEVICE* device);
WORD VT_ESCAPE(QXDEVICE* device, WORD code, void* in, void* out);
WORD VT_SETVIDEORECT(QXDEVICE* device, QXVIDEORECT* rect);
QXNOTIFYPROC VT_SETNOTIFYPROC(QXNOTIFYPROC notify);
WORD VT_SCANFIRST(QXDEVICE*, void*) {
  Trace("VT_ScanFirst");
  return QX_OK;
}
WORD VT_SCANNEXT(QXDEVICE*, void*) {
  Trace("VT_ScanNext");
  return QX_OK;
}

// Reports the card and decides nothing: VT_ENABLE carries on with an id that is not listed here.
void TraceCard(DWORD id) {
  switch (id) {
    case 0x8513:
      Trace("VT_Enable: vexaJADE videocard (PAL) with id %lX", static_cast<unsigned long>(id));
      break;
    case 0x4513:
      Trace("VT_Enable: vexaJADE videocard (NTSC) with id %lX", static_cast<unsigned long>(id));
      break;
    case 0x2513:
      Trace("VT_Enable: vexaJADE videocard (SECAM) with id %lX", static_cast<unsigned long>(id));
      break;
    case 0xA000:
      Trace("VT_Enable: vexaHALO videocard with id %lX", static_cast<unsigned long>(id));
      break;
    default:
      Trace("VT_Enable: id %lX not supported", static_cast<unsigned long>(id));
      break;
  }
}

// Meant to be called twice: with a null descriptor it returns the number of bytes to allocate,
// then with that memory it fills the descriptor in. A missing id in the configuration gives
// 0xFFFF.
WORD VT_ENABLE(const char*, WORD unit, QXDESC* desc) {
  if (desc == nullptr) return static_cast<WORD>(QxDescriptorSize(kFunctionCount));
  DWORD id = 0;
  if (CONFIGREADITEM("\\hardware\\devices\\vtext\\id", CONFIG_DWORD, &id, sizeof id) != CONFIG_OK) {
    Trace("VT_Enable: ID not found");
    return 0xFFFF;
  }
  TraceCard(id);
  // ids and procs are matched by position, so a new function goes at the same index in both, and
  // kFunctionCount has to grow with them.
  const WORD ids[kFunctionCount] = {QX_FN_OPEN,      QX_FN_CLOSE,         QX_FN_ESCAPE,    QX_FN_SETVIDEORECT,
                                    QX_FN_SELECTPAGE, QX_FN_SETATTRIBUTES, QX_FN_SCANFIRST, QX_FN_SCANNEXT,
                                    QX_FN_RECORD,     QX_FN_SETNOTIFYPROC};
  const QXPROC procs[kFunctionCount] = {
      QxProc(VT_OPEN),         QxProc(VT_CLOSE),         QxProc(VT_ESCAPE),   QxProc(VT_SETVIDEORECT),
      QxProc(VT_SELECTPAGE),   QxProc(VT_SETATTRIBUTES), QxProc(VT_SCANFIRST), QxProc(VT_SCANNEXT),
      QxProc(VT_RECORD),       QxProc(VT_SETNOTIFYPROC)};
  const QxDescriptorValues values{id,   QXDEV_TELETEXT, kVersion, kDeviceName,    kMaker,
                                  kDeviceRecordSize, kFunctionCount, ids, procs, kFunctionCount};
  QxFillDescriptor(desc, values, unit);
  return QX_OK;
}

WORD VT_DISABLE(QXDESC*) {
  Trace("VT_Disable");
  return QX_OK;
}

// The length argument is not looked at: the caller's buffer must hold 9 bytes, the eight letters
// of the name and the terminator.
WORD VT_QUERY(char* name, WORD) {
  if (name == nullptr) return QX_ERROR_FAILED;
  lstrcpy(name, kDeviceName);
  return QX_OK;
}

void ReadTexts() {
  VtState& vt = State();
  char language[64] = {};
  // The language found here is the name of the section read next. With Language=German the text
  // comes from [German]; if the section or its entry is missing, the English default stands.
  GetPrivateProfileString("Locale", "Language", "English", language, sizeof language, kConfigFile);
  GetPrivateProfileString(language, "VT_NoTeletext", "NO TELETEXT SIGNAL!", vt.noTeletextText,
                          sizeof vt.noTeletextText, kConfigFile);
  char key[21] = {};
  GetPrivateProfileString("misc", "tvkeycolor", "0x08C0DCC0", key, sizeof key, kConfigFile);
  vt.keyColor = ParseKeyColor(key, sizeof key);
}

// Allows two openings at once. Both share one window, one event record and one set of hardware;
// the fonts and the interface are set up by the first, while the event record and notify procedure
// pass to the latest. The count goes up at the very end, so a failed first open is not counted and
// the next one tries the whole setup again.
WORD VT_OPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify) {
  VtState& vt = State();
  if (vt.openCount >= 2) {
    Trace("VT_Open: wOpenCount >= 2");
    return QX_ERROR_FAILED;
  }
  if (desc == nullptr || device == nullptr || notify == nullptr) {
    Trace(desc == nullptr ? "VT_Open: lpDesc = NULL" : device == nullptr ? "VT_Open: lpDevice = NULL"
                                                                          : "VT_Open: lpNtyProc = NULL");
    return QX_ERROR_FAILED;
  }
  QxFillDeviceRecord(device, desc, desc->nDevSize, notify);
  vt.event = QXVTEVENT{};
  vt.event.head.nSize = sizeof(QXVTEVENT);
  vt.event.head.lpDevice = device;
  vt.event.wCount = 1;
  vt.notify = notify;
  ReadTexts();
  if (vt.openCount == 0) {
    vt.hardwareReady = false;
    // The signal counts as missing until something reports otherwise, so a window opened before
    // that shows the message.
    vt.noTeletext = true;
    // There is no window yet to show a message in.
    if (!Painter().InstallFonts(vt.instance, vt.window)) {
      Trace("VT_Open: TT_InitFont failed!");
      return QX_ERROR_FAILED;
    }
    if (!EnsureHardware()) return QX_ERROR_FAILED;
    TT_CachePages();
    TT_VPS();
    VT_SETATTRIBUTES(0x5000, 0, 0);
  }
  // Takes slot 0 if it is free, else slot 1. The count test at the top guarantees that one of them
  // is. Slots don't follow the order of opening: after the first opener closes, a new one gets
  // slot 0 again.
  vt.opens[vt.opens[0].device == nullptr ? 0 : 1] = {device, notify};
  ++vt.openCount;
  Trace("VT_Open: wOpenCount = %d", vt.openCount);
  return QX_OK;
}

// The event record and notify procedure go to the open that stays.
void HandOver(QXDEVICE* closing) {
  VtState& vt = State();
  for (Opening& opening : vt.opens) {
    if (opening.device == closing) opening = {};
  }
  // If A opens and then B, events go to B. Closing A changes nothing here, while closing B gives
  // them back to A with A's own notify procedure. When no opening is left the record stays as it
  // is and VT_CLOSE clears the notify procedure.
  if (vt.event.head.lpDevice != closing) return;
  for (const Opening& opening : vt.opens) {
    if (opening.device != nullptr) {
      vt.event.head.lpDevice = opening.device;
      vt.notify = opening.notify;
      return;
    }
  }
}

// The teardown belongs to the last opening; an earlier close just gives up its slot. A close with
// nothing open succeeds and leaves the count at 0.
WORD VT_CLOSE(QXDEVICE* device) {
  VtState& vt = State();
  Trace("VT_Close");
  if (vt.openCount == 1) {
    if (vt.window) TT_CloseWindow(vt.window);
    // The faces serve from the first open to the last close.
    Painter().RemoveFonts();
    // Has to follow TT_CloseWindow, which uses pageInWindow to remove that page's watch.
    vt.pageInWindow = 0;
    vt.currentPage = kFirstPage;
    VT_SETATTRIBUTES(0x5000, 0, 0);
    if (vt.hardwareReady) {
      // Cleared before the call, so that even a failed TTI_CLOSE leaves the next open to set the
      // interface up again.
      vt.hardwareReady = false;
      const WORD result = TTI_CLOSE();
      if (result != TTI_OK) {
        Trace("VT_Close: TTI_Close returned %d!", result);
        // This return skips the normal counting below, so the openings are cleared here. Otherwise
        // the failed close would keep a slot occupied.
        vt.openCount = 0;
        vt.opens = {};
        vt.notify = nullptr;
        return QX_ERROR_FAILED;
      }
    }
  }
  if (vt.openCount > 0) {
    --vt.openCount;
    HandOver(device);
    if (vt.openCount == 0) vt.notify = nullptr;
  }
  Trace("VT_Close: wOpenCount = %d", vt.openCount);
  return QX_OK;
}

// Answers one question, whether a given escape code is supported; the code asked about is the word
// that in points to. Any escape other than the query fails.
WORD VT_ESCAPE(QXDEVICE* device, WORD code, void* in, void*) {
  if (device == nullptr || device->lpDesc == nullptr) return QX_ERROR_FAILED;
  if (code != QX_ESC_QUERYCOMMAND) return QX_ERROR_FAILED;
  if (in == nullptr) return QX_ERROR_NOTSUPPORTED;
  WORD asked = 0;
  // Copied bytewise, so the caller's pointer needs no particular alignment.
  std::memcpy(&asked, in, sizeof asked);
  return asked == QX_ESC_USER ? QX_OK : QX_ERROR_NOTSUPPORTED;
}

// What happens depends on window and rectangle: no window and a rectangle opens one, a window and
// a null rectangle closes it, and both together move it. Opening and moving end in the same show
// or hide step.
WORD VT_SETVIDEORECT(QXDEVICE* device, QXVIDEORECT* rect) {
  VtState& vt = State();
  if (device == nullptr || device->lpDesc == nullptr) {
    Trace("VT_SetVideoRect: lpDevice = NULL");
    return QX_ERROR_FAILED;
  }
  if (!vt.window) {
    // Nothing to place without a rectangle.
    if (rect == nullptr) return QX_OK;
    Trace("VT_SetVideoRect: First time call!");
    vt.parent = rect->hParentWindow;
    vt.window = TT_OpenWindow(vt.instance, rect, rect->hParentWindow);
    if (!vt.window) return QX_ERROR_FAILED;
    if (!vt.hardwareReady) {
      if (!EnsureHardware()) return QX_ERROR_FAILED;
      // The watches placed with the window went to a closed interface.
      AddWindowWatches(vt.window);
    }
    // Asks for the current page now that there is a window to receive the notification.
    TT_AddWatch(vt.window, TTIW_PAGE, vt.currentPage);
    if (vt.noTeletext) ShowNoTeletext();
  } else if (rect == nullptr) {
    TT_CloseWindow(vt.window);
    return QX_OK;
  } else {
    // The parent is changed before the move because TT_MoveWindow works in the coordinates of the
    // current parent.
    if (rect->hParentWindow != vt.parent) {
      SetParent(vt.window, rect->hParentWindow);
      vt.parent = rect->hParentWindow;
    }
    TT_MoveWindow(vt.window, rect);
  }
  ShowWindow(vt.window, rect->bShow != 0 ? SW_SHOW : SW_HIDE);
  return QX_OK;
}

// A null argument just asks for the current procedure. Otherwise the old one is returned, so the
// caller can put it back later. With no procedure set, a new one is refused.
QXNOTIFYPROC VT_SETNOTIFYPROC(QXNOTIFYPROC notify) {
  VtState& vt = State();
  if (notify == nullptr) {
    Trace("VT_SetNotifyProc: lpNewNtyProc = NULL");
    return vt.notify;
  }
  if (vt.notify == nullptr) {
    Trace("VT_SetNotifyProc: no notify procedure");
    return nullptr;
  }
  const QXNOTIFYPROC previous = vt.notify;
  vt.notify = notify;
  for (Opening& opening : vt.opens) {
    // The new procedure is stored with the opening that receives events now. The other opening
    // keeps its own, which HandOver installs when its turn comes. The caller's device record is
    // updated too, so it must stay valid until closed.
    if (opening.device != nullptr && opening.device == vt.event.head.lpDevice) {
      opening.notify = notify;
      opening.device->lpNtyProc = notify;
    }
  }
  return previous;
}

// Reading empties the log, including entries that didn't fit: with 5 entries and max 3, three are
// copied and two are dropped. A null records pointer clears the log and returns 0.
int TT_PAINTLOG(TtPaintRecord* records, int max) {
  std::vector<TtPaintRecord>& log = Painter().log;
  const int taken = records == nullptr ? 0 : std::min(max, static_cast<int>(log.size()));
  std::copy_n(log.begin(), taken, records);
  log.clear();
  return taken;
}

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  State().instance = instance;
  // Goes straight to the debug output, so the load is visible even with the talk setting off.
  OutputDebugString("qxvtext.dll: LibMain\n");
  return 1;
}

// The library goes: nothing of it may stay behind in the session.
int Wep(int) {
  VtState& vt = State();
  // The window goes before the interface is closed, since closing it still removes watches.
  if (vt.window) TT_CloseWindow(vt.window);
  if (vt.hardwareReady) TTI_CLOSE();
  Painter().RemoveFonts();
  Painter().log.clear();
  // Running the destructor by hand releases what the state holds. A new object must follow in the
  // same place, because the static is destroyed once more when the program ends.
  vt.~VtState();
  new (&vt) VtState();
  return 1;
}

}  // namespace
}  // namespace qxvtext

using namespace qxvtext;

// The entries are not sorted by number, so check the whole list before giving a number to a new
// one; between 1 and 13, number 4 is not taken.
ORV_LIBRARY(QXVTEXT, qxvtext::LibMain, qxvtext::Wep,
            ORV_EXPORT(1, "VT_RECORD", VT_RECORD),
            ORV_EXPORT(2, "VT_SETNOTIFYPROC", VT_SETNOTIFYPROC),
            ORV_EXPORT(3, "VT_SETATTRIBUTES", VT_SETATTRIBUTES),
            ORV_EXPORT(5, "VT_SELECTPAGE", VT_SELECTPAGE),
            ORV_EXPORT(6, "VT_OPEN", VT_OPEN),
            ORV_EXPORT(7, "VT_ESCAPE", VT_ESCAPE),
            ORV_EXPORT(8, "VT_SETVIDEORECT", VT_SETVIDEORECT),
            ORV_EXPORT(9, "VT_CLOSE", VT_CLOSE),
            ORV_EXPORT(11, "VT_SCANNEXT", VT_SCANNEXT),
            ORV_EXPORT(12, "VT_SCANFIRST", VT_SCANFIRST),
            ORV_EXPORT(10, "TT_ENUMFONTSPROC", TT_ENUMFONTSPROC),
            ORV_EXPORT(13, "TT_PAINTLOG", TT_PAINTLOG),
            ORV_EXPORT(100, "VT_ENABLE", VT_ENABLE),
            ORV_EXPORT(101, "VT_DISABLE", VT_DISABLE),
            ORV_EXPORT(102, "VT_QUERY", VT_QUERY));
