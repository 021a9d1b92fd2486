// The watch table: adding and removing watches, and the 250 ms poll that posts their
// notifications.
#include <cstring>
#include <vector>

#include "drivers/vtext/vexatti/vexatti_state.h"
#include "platform/kernel/global.h"
#include "platform/mmsystem/mmtimer.h"
#include "platform/user/user.h"

namespace vexatti {
namespace {

// Keeps the watches in one movable global block and turns chip status into TTIM_NOTIFY messages.
// Adding and deleting take the critical section and change the table; adding a page watch also
// asks the chip for the page when it is not in memory yet. The timer callback walks the table on
// the ticks where it gets the section, reads the chip as the watch type needs, posts to the
// watch's window and then drops entries whose post failed. The block is unlocked before it is
// resized, because resizing may move it.
bool ValidParameters(HWND hWnd, WORD wType, WORD wPage) {
  return IsWindow(hWnd) && wType >= TTIW_STATUS && wType <= TTIW_FLASH && wPage <= 0x899;
}

// The window is not compared, so a second window cannot add a watch that a living window already
// holds. Deletion tests the window itself.
bool Duplicate(const TTI_WATCH& watch, WORD wType, WORD wPage) {
  return watch.wType == wType && (wType != TTIW_PAGE || watch.wPage == wPage);
}

// The navigation tables are complete: bit 4, and for each of bits 1-3 set, the bit four above.
bool TopComplete(BYTE status) {
  // For example, 0x32 is complete, since bit 1 is matched by bit 5, while 0x12 is not; 0x10 alone
  // is complete, as no bit of 1-3 asks for a partner.
  if ((status & 0x10) == 0) return false;
  for (int bit = 1; bit <= 3; ++bit)
    if ((status & (1 << bit)) != 0 && (status & (1 << (bit + 4))) == 0) return false;
  return true;
}

// Bit 1 of info[1], which the poll takes for an update, is left out of the byte written back. With
// info[0] 0xC5 and info[1] 0x03 the result is 0xC1.
BYTE AcknowledgeFlags(const BYTE* info) { return static_cast<BYTE>((info[1] & 1) | (info[0] & 0xE0)); }

// Shrinks the table to `count` entries, freeing it at 0; a failed shrink keeps the larger block.
void Resize(DWORD count) {
  gdwTTIWatchCount = count;
  if (count == 0) {
    GlobalFree(ghTTIWatch);
    ghTTIWatch = nullptr;
    return;
  }
  if (const HGLOBAL smaller = GlobalReAlloc(ghTTIWatch, count * sizeof(TTI_WATCH), GMEM_MOVEABLE)) ghTTIWatch = smaller;
}

}  // namespace

}  // namespace vexatti

using namespace vexatti;

WORD TTI_ADDTELETEXTWATCH(HWND hWnd, WORD wType, WORD wPage, HWND* lphRetWnd) {
  vexatti::dprintf(1, "AddTTIWatch[%04X], 0x%04X 0x%04X 0x%04X", ghModule.value(), hWnd.value(), wType, wPage);
  if (gnOpened < 0) return TTI_ERR_NOTINUSE;
  if (!ValidParameters(hWnd, wType, wPage)) return TTI_ERR_INVALID_PARAM;
  Critical critical;
  const bool created = !ghTTIWatch;
  if (created) {
    // The new block already has room for the first entry, so only an existing table is grown
    // below. The count stays 0 until the entry is written.
    ghTTIWatch = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(TTI_WATCH));
    if (!ghTTIWatch) return TTI_ERR_MEM;
    gdwTTIWatchCount = 0;
  } else {
    const auto* watches = static_cast<const TTI_WATCH*>(GlobalLock(ghTTIWatch));
    for (DWORD i = 0; i < gdwTTIWatchCount; ++i) {
      // A window that is gone holds no watch any more.
      if (!IsWindow(watches[i].hWnd) || !Duplicate(watches[i], wType, wPage)) continue;
      if (lphRetWnd != nullptr) *lphRetWnd = watches[i].hWnd;
      GlobalUnlock(ghTTIWatch);
      return TTI_ERR_WATCHALREADYEXIST;
    }
    GlobalUnlock(ghTTIWatch);
  }
  // Nothing stays of a watch that is refused.
  auto refuse = [&](WORD result) {
    if (created) Resize(0);
    return result;
  };
  ExpireForcedRequest();
  BYTE info[4] = {};
  if (wType == TTIW_PAGE) {
    if (TPU_ReadPageInfo(wPage, info) != TTI_OK) return refuse(TTI_ERR_I2C);
    if ((gsTPU.wRequestFlags & TTI_PAGE_FORCED) == 0 && (info[0] & 0x80) == 0)
      return refuse(TTI_ERR_PAGENOTAVAILABLE);
  }
  if (!created) {
    // A failed growth leaves the old block valid, so its handle is replaced only on success and
    // the watches already installed survive.
    const HGLOBAL larger = GlobalReAlloc(ghTTIWatch, (gdwTTIWatchCount + 1) * sizeof(TTI_WATCH), GMEM_MOVEABLE);
    if (!larger) return TTI_ERR_MEM;
    ghTTIWatch = larger;
  }
  WORD result = TTI_OK;
  TTI_WATCH watch{hWnd, wType, wPage, 0, timeGetTime() + kWatchTimeOut};
  if (wType == TTIW_PAGE && (info[0] & 0x40) == 0) {
    // The start page is the same page number one magazine on, wrapping within three bits: 0x234
    // gives 0x334, 0x734 gives 0x034 and 0x899 gives 0x199.
    const WORD start = static_cast<WORD>((((wPage >> 8) + 1) & 7) << 8 | (wPage & 0xFF));
    BYTE answer[3] = {};
    TPU_PageRequest(static_cast<WORD>(wPage | gsTPU.wRequestFlags), 0xFFFF, 0, 1, start, answer);
    vexatti::dprintf(2, "PageRequests: %d", answer[0]);
    watch.wFlags |= kRequestOutstanding;
    // This result is no refusal: the watch is still added below, and the poll reports the page's
    // arrival or the timeout.
    result = TTI_ERR_PAGENOTINMEMORY;
  }
  auto* watches = static_cast<TTI_WATCH*>(GlobalLock(ghTTIWatch));
  watches[gdwTTIWatchCount] = watch;
  GlobalUnlock(ghTTIWatch);
  ++gdwTTIWatchCount;
  return result;
}

WORD TTI_DELTELETEXTWATCH(HWND hWnd, WORD wType, WORD wPage, HWND*) {
  vexatti::dprintf(1, "DelTTIWatch[%04X], 0x%04X 0x%04X 0x%04X", ghModule.value(), hWnd.value(), wType, wPage);
  if (gnOpened < 0) return TTI_ERR_NOTINUSE;
  if (!ValidParameters(hWnd, wType, wPage)) return TTI_ERR_INVALID_PARAM;
  {
    // The inner block ends the critical section before the message queue is cleaned. By then the
    // entry is out of the table, so the poll can post nothing new for it.
    Critical critical;
    if (!ghTTIWatch) return TTI_ERR_WATCHNOTINSTALLED;
    auto* watches = static_cast<TTI_WATCH*>(GlobalLock(ghTTIWatch));
    // The count itself stands for not found, and the loop stops at the first match.
    DWORD found = gdwTTIWatchCount;
    for (DWORD i = 0; i < gdwTTIWatchCount && found == gdwTTIWatchCount; ++i)
      if (watches[i].hWnd == hWnd && Duplicate(watches[i], wType, wPage)) found = i;
    if (found == gdwTTIWatchCount) {
      GlobalUnlock(ghTTIWatch);
      return TTI_ERR_WATCHNOTINSTALLED;
    }
    // The ranges overlap, hence memmove. With four entries and found at 1, two entries (24 bytes)
    // move down one place.
    std::memmove(watches + found, watches + found + 1, (gdwTTIWatchCount - found - 1) * sizeof(TTI_WATCH));
    GlobalUnlock(ghTTIWatch);
    Resize(gdwTTIWatchCount - 1);
  }
  // Only page watches carry their page in the notifications.
  RemoveMessages(hWnd, TTIM_NOTIFY, wType, wType == TTIW_PAGE ? wPage : 0);
  return TTI_OK;
}

void CALLBACK TIMERCALLBACK(UINT id, UINT, DWORD_PTR user, DWORD, DWORD) {
  const DWORD now = timeGetTime();
  vexatti::dprintf(6, "Polling Timer[%u]: data 0x%08lX, time %ld", id, static_cast<unsigned long>(user), static_cast<long>(now));
  if (!gfCriticalSection.TryEnter()) return;
  if (!ghTTIWatch) {
    gfCriticalSection.Leave();
    return;
  }
  // Counts only ticks that got the section and found a table, so skipped ticks stretch the
  // periods. At 250 ms a tick, TTIW_TIME fires about every 500 ms and TTIW_FLASH about every
  // second.
  ++gcuEvent;
  auto* watches = static_cast<TTI_WATCH*>(GlobalLock(ghTTIWatch));
  // Entries are only marked during the walk, since removing one would shift the indexes the loop
  // and the page parity use.
  std::vector<bool> gone(gdwTTIWatchCount, false);
  for (DWORD i = 0; i < gdwTTIWatchCount; ++i) {
    TTI_WATCH& watch = watches[i];
    auto post = [&](WORD code) {
      // Must match the page that deletion passes to RemoveMessages: 0 for anything but a page
      // watch.
      const WORD page = watch.wType == TTIW_PAGE ? watch.wPage : 0;
      if (!PostMessage(watch.hWnd, TTIM_NOTIFY, watch.wType, MAKELPARAM(page, code))) gone[i] = true;
    };
    switch (watch.wType) {
      case TTIW_STATUS: {
        BYTE cycle[9] = {};
        if (TPU_ReadPageCycle(cycle) == TTI_OK && (cycle[0] & 0x08) != 0 && (watch.wFlags & kCycleNotified) == 0) {
          watch.wFlags |= kCycleNotified;
          vexatti::dprintf(2, "TTIN_CYCLE");
          post(TTIN_CYCLE);
        }
        BYTE top[2] = {};
        if (TPU_ReadTOPStatus(top) == TTI_OK && TopComplete(top[0]) && (watch.wFlags & kTopNotified) == 0) {
          watch.wFlags |= kTopNotified;
          vexatti::dprintf(2, "TTIN_TOP");
          post(TTIN_TOP);
        }
        if (After(now, watch.dwTimeOut)) post(TTIN_TIMEOUT);
        break;
      }
      case TTIW_CYCLE: {
        BYTE cycle[9] = {};
        if (TPU_ReadPageCycle(cycle) == TTI_OK && (cycle[7] & 0x01) != 0) post(TTIN_EVENT);
        break;
      }
      case TTIW_TIME:
        if (gcuEvent % 2 == 0) post(TTIN_EVENT);
        break;
      case TTIW_TICK:
      case TTIW_HEADER:
        post(TTIN_EVENT);
        break;
      case TTIW_PAGE: {
        // Page watches take turns by index to spread the chip reads: even entries are read on odd
        // counts, odd entries on even ones.
        if (((i ^ gcuEvent) & 1) == 0) break;
        BYTE info[4] = {};
        if (TPU_ReadPageInfo(watch.wPage, info) != TTI_OK) break;
        vexatti::dprintf(6, "TTIW_PAGE[%03X]: Flags 0x%04X, %02X%02X", watch.wPage, watch.wFlags, info[0], info[1]);
        if ((watch.wFlags & kRequestOutstanding) != 0) {
          if ((info[0] & 0x40) != 0) {
            // With the flag cleared, later ticks look for updates of the page instead of its
            // arrival.
            watch.wFlags &= static_cast<WORD>(~kRequestOutstanding);
            TPU_ChangePageInfo(watch.wPage, AcknowledgeFlags(info));
            vexatti::dprintf(2, "TTIN_PAGEARRIVED %03X", watch.wPage);
            post(TTIN_PAGEARRIVED);
          } else if (After(now, watch.dwTimeOut)) {
            post(TTIN_TIMEOUT);
          }
        } else if ((info[1] & 0x02) != 0) {
          TPU_ChangePageInfo(watch.wPage, AcknowledgeFlags(info));
          vexatti::dprintf(2, "TTIN_PAGEUPDATED %03X", watch.wPage);
          post(TTIN_PAGEUPDATED);
        }
        break;
      }
      case TTIW_FLASH:
        if (gcuEvent % 4 == 0) post(TTIN_EVENT);
        break;
      default:
        break;
    }
  }
  // Watches whose window is gone are dropped.
  DWORD kept = 0;
  // Packing in place is sound because kept never passes i. If entry 1 of three is gone, entry 2
  // moves to place 1 and kept ends at 2.
  for (DWORD i = 0; i < gdwTTIWatchCount; ++i)
    if (!gone[i]) watches[kept++] = watches[i];
  GlobalUnlock(ghTTIWatch);
  if (kept != gdwTTIWatchCount) Resize(kept);
  gfCriticalSection.Leave();
}
