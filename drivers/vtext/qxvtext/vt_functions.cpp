// The teletext functions without device record: page selection with the page reset, display
// attributes and page output.
#include "drivers/vtext/qxvtext/qxvtext_state.h"
#include "drivers/vtext/vexatti/vexatti.h"
#include "platform/user/user.h"

namespace qxvtext {
namespace {

// Page reset after a channel change.
WORD PageReset() {
  if (!EnsureHardware()) return QX_ERROR_FAILED;
  const HwResult result = TT_Reset();
  if (result == HwResult::Ready) return QX_OK;
  ShowNoTeletext();
  // A channel without teletext is no failure of the reset.
  return result == HwResult::NoTeletext ? QX_OK : QX_ERROR_FAILED;
}

}  // namespace

HwResult TT_Reset() {
  VtState& vt = State();
  Trace("TT_Reset");
  const HWND window = vt.window;
  DeleteWindowWatches(window);
  TT_DelWatch(window, TTIW_PAGE, vt.pageInWindow);
  if (vt.currentPage != vt.pageInWindow) TT_DelWatch(window, TTIW_PAGE, vt.currentPage);
  // The posted messages go; paint and timer messages are made on demand and end the queue.
  MSG msg;
  while (PeekMessage(&msg, window, 0, 0, PM_REMOVE | PM_NOYIELD)) {
    if (msg.message == WM_PAINT || msg.message == WM_TIMER) break;
  }
  FreeStore();
  vt.pageInWindow = 0;
  vt.currentPage = kFirstPage;
  if (vt.pageBuffer) {
    std::fill(vt.pageBuffer->begin(), vt.pageBuffer->begin() + 40, BYTE{0});
    vt.displayed = vt.pageBuffer->data();
  }
  std::fill(std::begin(vt.header), std::end(vt.header), ' ');
  vt.linkCount = 0;
  vt.links[0] = {};
  vt.highlighted = -1;
  vt.highlightShown = false;
  InvalidateRect(window, nullptr, TRUE);
  // Without an open chip interface there is nothing to reset or watch.
  if (!vt.hardwareReady) return vt.noTeletext ? HwResult::NoTeletext : HwResult::Failed;
  const HwResult reset = TT_ResetHW();
  if (reset == HwResult::NoTeletext) {
    // As after an open on such a channel: the next reset opens the chip interface again.
    vt.noTeletext = true;
    vt.hardwareReady = false;
    TTI_CLOSE();
  }
  if (reset != HwResult::Ready) return reset;
  DismissMessage();
  TT_AddWatch(window, TTIW_PAGE, kFirstPage);
  AddWindowWatches(window);
  TT_CachePages();
  TT_VPS();
  return HwResult::Ready;
}

WORD VT_SELECTPAGE(DWORD flags, WORD page, DWORD) {
  VtState& vt = State();
  if (!vt.window) return QX_ERROR_FAILED;
  if ((flags >> 16) != 0) return QX_ERROR_FAILED;
  switch (flags & 0xFFFF) {
    case 1:
      return SelectPage(page);
    case 2:
      return SelectPrevious();
    case 4:
      return SelectNext();
    case 8:
      SubPageStep(-1);
      return QX_OK;
    case 16:
      SubPageStep(1);
      return QX_OK;
    case 32:
      return SelectHome();
    case 64:
    case 1024:
    case 2048:
      return QX_OK;
    case 128:
      LinkStep(1);
      return QX_OK;
    case 256:
      LinkStep(-1);
      return QX_OK;
    case 512:
      SelectHighlighted();
      return QX_OK;
    case 4096:
      TT_ShowTyped(page);
      return QX_OK;
    case 8192:
      RemoveHighlight();
      vt.highlighted = -1;
      vt.chosen = -1;
      InvalidateRect(vt.window, nullptr, TRUE);
      return QX_OK;
    case 0x4000:
      return PageReset();
    default:
      return QX_ERROR_FAILED;
  }
}

WORD VT_SETATTRIBUTES(DWORD flags, WORD, DWORD colour) {
  VtState& vt = State();
  WORD& attributes = vt.attributes;
  if (flags & 0x1) attributes &= static_cast<WORD>(~0x000E);
  if (flags & 0x2) attributes |= kAttrOutsideColour;
  if (flags & 0x8) attributes = static_cast<WORD>((attributes & ~0x0004) | kAttrKeyBackground);
  if (flags & 0x10) vt.colour = colour;
  if (flags & 0x1000) attributes |= kAttrConceal;
  if (flags & 0x2000) attributes &= static_cast<WORD>(~kAttrConceal);
  if (flags & 0x4000) {
    if (vt.window) TT_AddWatch(vt.window, TTIW_FLASH, 0);
    attributes &= static_cast<WORD>(~kAttrSteadyFlash);
  }
  if (flags & 0x8000) {
    if (vt.window) TT_DelWatch(vt.window, TTIW_FLASH, 0);
    attributes |= kAttrSteadyFlash;
  }
  if (vt.window) InvalidateRect(vt.window, nullptr, TRUE);
  return QX_OK;
}

WORD VT_RECORD(DWORD flags, WORD, DWORD) {
  VtState& vt = State();
  // Without a page window or its buffer there is nothing to put out.
  if (!vt.window || vt.displayed == nullptr) return QX_OK;
  Trace("VT_Record: flags=0x%lX", static_cast<unsigned long>(flags));
  // Each asked output acts; the answer tells whether one of them failed.
  bool failed = false;
  if ((flags & 0x100) && (flags & 0x1)) failed = !TT_TextToClipboard() || failed;
  if ((flags & 0x100) && (flags & 0x2)) failed = !TT_BitmapToClipboard() || failed;
  if ((flags & 0x800) && (flags & 0x2)) failed = !TT_BitmapToPrinter() || failed;
  if ((flags & 0x200) && (flags & 0x1)) failed = !TT_TextToFile() || failed;
  return failed ? QX_ERROR_FAILED : QX_OK;
}

}  // namespace qxvtext
