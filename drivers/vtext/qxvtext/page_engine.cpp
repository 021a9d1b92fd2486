// The page engine: watches through the chip interface, the page search, arrivals and the
// subpage store, typed digits and the rolling header and clock.
#include <algorithm>
#include <cstring>
#include <new>

#include "drivers/vtext/qxvtext/qxvtext_state.h"
#include "drivers/vtext/vexatti/vexatti.h"
#include "platform/user/user.h"

namespace qxvtext {
namespace {

// Drives the page window's search and display. currentPage is the page wanted and pageInWindow the
// one shown; a search is on while they differ. The Select functions add a chip watch and set
// currentPage, and the chip's notices come back through OnPageNotify, which stores the page, makes
// the two numbers equal and draws. Notices for time, header and flash redraw row 0 or the whole
// page through DrawDisplayed. The displayed pointer may lead into the subpage store, so the store
// must be emptied through FreeStore.
const char* WatchResultName(WORD result) {
  switch (result) {
    case TTI_OK:
      return "TTI_OK";
    case TTI_ERR_NOTINUSE:
      return "TTI_ERR_NOTINUSE";
    case TTI_ERR_I2C:
      return "TTI_ERR_I2C";
    case TTI_ERR_MEM:
      return "TTI_ERR_MEM";
    case TTI_ERR_INVALID_PARAM:
      return "TTI_ERR_INVALID_PARAM";
    case TTI_ERR_WATCHALREADYEXIST:
      return "TTI_ERR_WATCHALREADYEXIST";
    case TTI_ERR_WATCHNOTINSTALLED:
      return "TTI_ERR_WATCHNOTINSTALLED";
    case TTI_ERR_PAGENOTAVAILABLE:
      return "TTI_ERR_PAGENOTAVAILABLE";
    case TTI_ERR_PAGENOTINMEMORY:
      return "TTI_ERR_PAGENOTINMEMORY";
    default:
      return nullptr;
  }
}

void TraceWatchResult(const char* function, const char* call, WORD result) {
  if (const char* name = WatchResultName(result)) {
    Trace("%s: %s returned %s.", function, call, name);
  } else {
    Trace("%s: %s returned unknown value.", function, call);
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The rolling clock into bytes 32-39 of row 0.
void ReadClock(BYTE* page) {
  BYTE clock[8];
  // Read into a buffer of its own first, so a failed read leaves the old time in the row.
  if (TTI_READROLLINGINFO(clock, TTI_ROLL_TIME) == TTI_OK) std::memcpy(page + 32, clock, sizeof clock);
}

}  // namespace

bool TT_AddWatch(HWND window, WORD type, WORD page) {
  Trace("TT_AddWatch: wType=%d wPage=%d", type, page);
  HWND owner;
  const WORD result = TTI_ADDTELETEXTWATCH(window, type, ToChip(page), &owner);
  TraceWatchResult("TT_AddWatch", "TTI_AddTeleTextWatch", result);
  // A watch that exists already, or a page not yet in memory, is as good as success: the page can
  // still arrive.
  const bool ok = result == TTI_OK || result == TTI_ERR_WATCHALREADYEXIST || result == TTI_ERR_PAGENOTINMEMORY;
  if (ok && type == TTIW_PAGE) {
    State().event.wPage = page;
    SendEvent(QXEVNT_VT_PAGESEARCH);
    // A page the chip already holds is told of only when it changes: it is there now.
    if (result == TTI_OK) {
      // Posted rather than sent, because the caller sets currentPage only after this returns.
      // OnPageNotify would otherwise compare the page with the old number and not draw it.
      PostMessage(window, TTIM_NOTIFY, TTIW_PAGE, static_cast<LPARAM>(MAKELONG(ToChip(page), TTIN_PAGEARRIVED)));
    }
  }
  return ok;
}

bool TT_DelWatch(HWND window, WORD type, WORD page) {
  Trace("TT_DelWatch: wType=%d wPage=%d", type, page);
  HWND owner;
  const WORD result = TTI_DELTELETEXTWATCH(window, type, ToChip(page), &owner);
  TraceWatchResult("TT_DelWatch", "TTI_DelTeleTextWatch", result);
  return result == TTI_OK;
}

void AddWindowWatches(HWND window) {
  TT_AddWatch(window, TTIW_HEADER, 0);
  TT_AddWatch(window, TTIW_TIME, 0);
  TT_AddWatch(window, TTIW_FLASH, 0);
}

void DeleteWindowWatches(HWND window) {
  TT_DelWatch(window, TTIW_HEADER, 0);
  TT_DelWatch(window, TTIW_TIME, 0);
  TT_DelWatch(window, TTIW_FLASH, 0);
}

bool Searching() {
  const VtState& vt = State();
  return vt.currentPage != vt.pageInWindow;
}

void ClearHeaderSearch() {
  VtState& vt = State();
  // Cells 0 to 2 of the header hold the typed or searched number, cells 4 to 6 the page number
  // rolling by during a search.
  std::fill(vt.header + 4, vt.header + 7, ' ');
}

void DrawDisplayed(WORD mode, HDC dc) {
  VtState& vt = State();
  if (!vt.window || vt.displayed == nullptr) return;
  // A DC passed in stays the caller's; one fetched here is released below.
  const HDC target = dc ? dc : GetDC(vt.window);
  const WORD drawn = Painter().DisplayPage(vt.window, target, vt.displayed, vt.header, vt.attributes, mode, vt.colour);
  if (drawn != kDrawFontFailed && (mode & kDrawCentre) == 0) {
    // The highlight is part of every picture of the page.
    // Row 0 alone covers row 1 too when it is a double row.
    const bool doubleRowZero = std::memchr(vt.displayed + 8, 0x0D, kPageColumns - 8) != nullptr;
    RepaintHighlight(target, (mode & kDrawRowZero) ? (doubleRowZero ? 2 : 1) : kPageRows);
  }
  if (!dc) ReleaseDC(vt.window, target);
  // Only a full picture can tell whether the page flashes. Drawing row 0 alone must not change the
  // flag.
  if (mode == 0 && drawn != kDrawFontFailed) {
    vt.hasFlash = drawn == kDrawnWithFlash;
    if (vt.hasFlash) Trace("*** FLASH ... aha ***");
  }
}

void TT_CancelSearch() {
  VtState& vt = State();
  if (Searching()) {
    // The watch is removed while currentPage still names the searched page. The watch on the page
    // in the window stays.
    TT_DelWatch(vt.window, TTIW_PAGE, vt.currentPage);
    vt.currentPage = vt.pageInWindow;
    std::fill(vt.header, vt.header + 3, ' ');
    ClearHeaderSearch();
  }
  RemoveHighlight();
}

void TT_ShowTyped(WORD page) {
  VtState& vt = State();
  char* typed = vt.header;
  // Zero stands for the page in the window. If that is 0 too, no page is shown yet and the cells
  // are left blank.
  if (page == 0) page = vt.pageInWindow;
  // Three header cells: larger numbers show as 999.
  page = std::min<WORD>(page, 999);
  if (page == 0) {
    std::fill(typed, typed + 3, ' ');
  } else if (page < 10) {
    // Missing digits show as dashes: 7 gives "7--", 45 gives "45-" and 234 gives "234".
    typed[0] = static_cast<char>('0' + page);
    typed[1] = typed[2] = '-';
  } else if (page < 100) {
    typed[0] = static_cast<char>('0' + page / 10);
    typed[1] = static_cast<char>('0' + page % 10);
    typed[2] = '-';
  } else {
    typed[0] = static_cast<char>('0' + page / 100);
    typed[1] = static_cast<char>('0' + page / 10 % 10);
    typed[2] = static_cast<char>('0' + page % 10);
  }
  DrawDisplayed(kDrawRowZero);
}

namespace {

void ClearTyped() {
  std::fill(State().header, State().header + 3, ' ');
}

// Step 4 of a selection: the new page is searched for.
void StartSearch(WORD page) {
  // Must run before currentPage is overwritten, since it finds the old search's watch by that
  // number. The new page's watch has already been added by the caller.
  TT_CancelSearch();
  State().currentPage = page;
  TT_ShowTyped(page);
}

}  // namespace

WORD SelectPage(WORD page) {
  VtState& vt = State();
  // Selecting the page already searched for changes nothing, so the search is not started anew.
  if (Searching() && vt.currentPage == page) return QX_OK;
  if (page < kFirstPage || page > kLastPage) return QX_ERROR_FAILED;
  // Tried before the old search is given up: if the chip refuses, that search goes on.
  if (!TT_AddWatch(vt.window, TTIW_PAGE, page)) {
    RemoveHighlight();
    ClearTyped();
    return QX_ERROR_FAILED;
  }
  StartSearch(page);
  return QX_OK;
}

WORD SelectPrevious() {
  VtState& vt = State();
  // Counts from the page wanted, which during a search is not the one shown. Pages whose watch is
  // refused are passed over, and there is no wrap at kFirstPage.
  for (int page = vt.currentPage - 1; page >= kFirstPage; --page) {
    if (TT_AddWatch(vt.window, TTIW_PAGE, static_cast<WORD>(page))) {
      StartSearch(static_cast<WORD>(page));
      return QX_OK;
    }
  }
  return QX_ERROR_FAILED;
}

WORD SelectNext() {
  VtState& vt = State();
  // The mirror of SelectPrevious: it ends at kLastPage without starting again from the front.
  for (int page = vt.currentPage + 1; page <= kLastPage; ++page) {
    if (TT_AddWatch(vt.window, TTIW_PAGE, static_cast<WORD>(page))) {
      StartSearch(static_cast<WORD>(page));
      return QX_OK;
    }
  }
  return QX_ERROR_FAILED;
}

WORD SelectHome() {
  VtState& vt = State();
  vt.currentPage = kFirstPage;
  if (!TT_AddWatch(vt.window, TTIW_PAGE, kFirstPage)) return QX_ERROR_FAILED;
  RemoveHighlight();
  return QX_OK;
}

void FreeStore() {
  VtState& vt = State();
  // Done before the store is cleared, as displayed may point into one of the buffers about to be
  // freed.
  if (vt.pageBuffer) vt.displayed = vt.pageBuffer->data();
  vt.store.clear();
  vt.storedPage = 0;
  // -1 means that no subpage was chosen by hand.
  vt.chosen = -1;
}

// Stores the page as the chip holds it now and returns its buffer, which belongs to the store and
// lasts until FreeStore. Page 0 only empties the store and gives null.
BYTE* TT_SaveSubPage(WORD page) {
  VtState& vt = State();
  TTI_PAGEINFO info{};
  WORD code = 0;
  if (page != 0) {
    TTI_GETPAGEINFO(ToChip(page), &info);
    code = FromChip(info.wSubPageCode);
  }
  // The store holds the subpages of one page at a time, so another page number empties it.
  if (page != vt.storedPage || page == 0) {
    FreeStore();
    if (page == 0) return nullptr;
  }
  auto found = std::find_if(vt.store.begin(), vt.store.end(),
                            [code](const std::unique_ptr<SubPage>& entry) { return entry->code == code; });
  SubPage* entry = nullptr;
  // A subpage that comes again overwrites its own entry, so the count grows only with new codes.
  if (found != vt.store.end()) {
    entry = found->get();
  } else {
    if (vt.store.size() >= static_cast<std::size_t>(kMaxSubPages)) {
      Trace("TT_SaveSubPage: Out of memory!");
      return nullptr;
    }
    std::unique_ptr<SubPage> made(new (std::nothrow) SubPage);
    if (!made) {
      Trace("TT_SaveSubPage: Out of memory!");
      return nullptr;
    }
    made->code = code;
    entry = made.get();
    // The vector holds pointers, so `entry` and the buffers stay where they are when it grows.
    vt.store.push_back(std::move(made));
  }
  if (TTI_READPAGE(ToChip(page), 0, entry->buffer.data()) != TTI_OK) {
    Trace("TT_SaveSubPage: Error reading page!");
    if (found == vt.store.end()) vt.store.pop_back();
    return nullptr;
  }
  ReadClock(entry->buffer.data());
  vt.event.wPage = page;
  vt.event.wSubPage = code;
  vt.event.wCount = static_cast<WORD>(vt.store.size());
  SendEvent(QXEVNT_VT_PAGEUPDATE);
  vt.storedPage = page;
  return entry->buffer.data();
}

void SubPageStep(int step) {
  VtState& vt = State();
  RemoveHighlight();
  if (vt.store.empty()) return;
  const int count = static_cast<int>(vt.store.size());
  // The first step enters the list at its end when going back and at its start when going forward.
  // The order is that of arrival.
  if (vt.chosen < 0) {
    vt.chosen = step < 0 ? count - 1 : 0;
  } else {
    // Adding the count keeps the remainder from going negative: from 0, a step of -1 among 3 gives
    // 2.
    vt.chosen = (vt.chosen + step + count) % count;
  }
  Trace("TT_SubPageSelect: subpage=%d/%d", vt.chosen + 1, count);
  BYTE* buffer = vt.store[static_cast<std::size_t>(vt.chosen)]->buffer.data();
  vt.displayed = buffer;
  // The stored copy carries the time of its arrival, so the clock is renewed before drawing.
  ReadClock(buffer);
  DrawDisplayed(0);
  TT_GetPageNumbers();
}

void OnPageNotify(WPARAM type, LPARAM lParam) {
  VtState& vt = State();
  const WORD code = HIWORD(static_cast<DWORD>(lParam));
  if (type == TTIW_PAGE) {
    // The low word is the page in the chip's numbering, the high word the notice, packed as
    // TT_AddWatch does it.
    const WORD page = FromChip(LOWORD(static_cast<DWORD>(lParam)));
    if (code == TTIN_PAGEARRIVED || code == TTIN_PAGEUPDATED) {
      BYTE* stored = TT_SaveSubPage(page);
      if (stored == nullptr) return;
      // A subpage chosen by hand stays on screen; the arrival is only stored.
      if (vt.chosen != -1) return;
      vt.displayed = stored;
      // With no search on, a shown highlight holds back the redraw, which would remove it.
      if (!Searching() && vt.highlightShown) return;
      // A page that is no longer wanted may still arrive; it is not drawn.
      if (page != vt.currentPage) return;
      if (Searching()) {
        const WORD old = vt.pageInWindow;
        if (old != 0) {
          // The page leaving the window needs no more notices, but is requested ahead again.
          TT_DelWatch(vt.window, TTIW_PAGE, old);
          TT_RequestAhead(old, 1);
        }
        // Ends the search, as both numbers are now equal.
        vt.pageInWindow = vt.currentPage;
        TT_RequestAhead(page, 3);
        TT_RequestAhead(page, -3);
        ClearHeaderSearch();
      }
      ClearTyped();
      RemoveHighlight();
      DrawDisplayed(0);
      TT_GetPageNumbers();
    } else if (code == TTIN_TIMEOUT) {
      Trace("TT_WndProc: TTIN_TIMEOUT!");
      // The event takes the page number before TT_CancelSearch sets it back to the page in the
      // window.
      vt.event.wPage = vt.currentPage;
      SendEvent(QXEVNT_VT_PAGENOTAVAILABLE);
      TT_CancelSearch();
      // When nothing has been shown so far, there is no page to fall back on, so the first one is
      // searched for.
      if (vt.pageInWindow == 0) SelectPage(kFirstPage);
    }
    return;
  }
  if (vt.displayed == nullptr) return;
  if (type == TTIW_TIME) {
    ReadClock(vt.displayed);
    DrawDisplayed(kDrawRowZero);
  } else if (type == TTIW_HEADER && Searching()) {
    BYTE rolling[4];
    if (TTI_READROLLINGINFO(rolling, TTI_ROLL_SHORTHEADER) == TTI_OK) {
      std::memcpy(vt.header + 4, rolling, sizeof rolling);
      // Unless the first three characters are all digits, the four cells are blanked rather than
      // showing part of a number.
      if (!IsDigit(vt.header[4]) || !IsDigit(vt.header[5]) || !IsDigit(vt.header[6])) {
        std::fill(vt.header + 4, vt.header + 8, ' ');
      }
      DrawDisplayed(kDrawRowZero);
    }
  } else if (type == TTIW_FLASH && vt.hasFlash) {
    // Each flash notice flips the attribute and draws the whole page again, which makes the
    // flashing parts alternate.
    vt.attributes ^= kAttrSteadyFlash;
    const int shown = vt.highlightShown ? vt.highlightIndex : -1;
    // The highlight counts as not shown during the redraw; ShowHighlight then puts it back at the
    // same index.
    vt.highlightShown = false;
    DrawDisplayed(0);
    if (shown >= 0) ShowHighlight(shown);
  }
}

}  // namespace qxvtext
