// VEXATTI.DLL: opening and closing the chip interface, the chip reset and quality check, and the
// entries that read pages, VPS data and the rolling information.
#include <cstring>

#include "drivers/vtext/vexatti/vexatti_state.h"
#include "platform/kernel/global.h"
#include "platform/kernel/module_definition.h"
#include "platform/mmsystem/mmtimer.h"

namespace vexatti {

// Opens the chip for the first client, counts further ones and serves page, VPS and rolling reads
// until the last close. TTI_INIT opens the device interface, resets the chip, measures the signal
// and starts the timer, closing the interface again if a later step fails; TTI_CLOSE stops the
// timer before it closes the interface. The reading entries answer TTI_ERR_NOTINUSE while closed,
// then hold the critical section across their chip commands.
HINSTANCE ghModule;
// One less than the number of clients: -1 is closed, 0 is one client, 1 is two.
short gnOpened = -1;
UINT gwTimerID = 0;
HGLOBAL ghTTIWatch;
// Number of entries in the block behind ghTTIWatch; the two change together.
DWORD gdwTTIWatchCount = 0;
CriticalSection gfCriticalSection;
WORD gcuEvent = 0;
// The last quality figures, the time of the last reset and the flags added to page requests.
TPU_PARMS gsTPU{};
HINSTANCE ghVXKInst;
WORD ghwhVXK = 0;
bool gfVXKOpened = false;
bool gfVXKGrabbed = false;
VXKOPENMODULEPROC lpfnVXK_OpenModule = nullptr;
VXKCLOSEMODULEPROC lpfnVXK_CloseModule = nullptr;
VXKOPENHWPROC lpfnVXK_OpenHW = nullptr;
VXKCLOSEHWPROC lpfnVXK_CloseHW = nullptr;
VXKGRABHWPROC lpfnVXK_GrabHW = nullptr;
VXKRELEASEHWPROC lpfnVXK_ReleaseHW = nullptr;
VXKGETJADEDEVICESPROC lpfnVXK_GetJadeDevices = nullptr;
VXKVIDEOTEXTWRITEPROC lpfnVXK_VideoTextWrite = nullptr;
VXKVIDEOTEXTREADPROC lpfnVXK_VideoTextRead = nullptr;

namespace {

constexpr UINT kTimerPeriod = 250;
constexpr DWORD kResetSettle = 150;
constexpr int kQualitySamples = 10;
constexpr WORD kFewestRows = 4;
constexpr WORD kMostErrors = 5;

// Takes ten samples and judges the average of the rows but the sum of the errors. A row total of
// 39 gives 39 / 10 = 3, below 4, so no teletext; 5 errors of one kind over the ten samples still
// pass and 6 do not. Too few rows are reported ahead of errors.
WORD TT_QualityCheck() {
  long rows = 0, hamming = 0, parity = 0, soft = 0;
  for (int i = 0; i < kQualitySamples; ++i) {
    signed char quality[4] = {};
    if (TPU_ReadQuality(quality) != TTI_OK) return TTI_ERR_I2C;
    // A negative count from the chip adds nothing.
    auto count = [](signed char value) { return value < 0 ? 0L : static_cast<long>(value); };
    rows += count(quality[0]);
    hamming += count(quality[1]);
    parity += count(quality[2]);
    soft += count(quality[3]);
  }
  gsTPU.wTextRows = static_cast<WORD>(rows / kQualitySamples);
  gsTPU.wHammingErrs = static_cast<WORD>(hamming);
  gsTPU.wParityErrs = static_cast<WORD>(parity);
  gsTPU.wSoftErrs = static_cast<WORD>(soft);
  dprintf(2, "Quality: %d rows, %d h errs, %d p errs, %d s errs", gsTPU.wTextRows, gsTPU.wHammingErrs,
          gsTPU.wParityErrs, gsTPU.wSoftErrs);
  if (gsTPU.wTextRows < kFewestRows) return TTI_ERR_NOTELETEXT;
  if (gsTPU.wHammingErrs > kMostErrors || gsTPU.wParityErrs > kMostErrors || gsTPU.wSoftErrs > kMostErrors)
    return TTI_ERR_BADSIGNAL;
  return TTI_OK;
}

// The chip gets 150 ms to settle between its reset and the page table's. The reset time is taken
// at the end, so the period of forced requests starts when the chip is ready for them. A failure
// of either reset leaves the old time and flags in place.
WORD ResetSequence() {
  if (TPU_Reset() != TTI_OK) return TTI_ERR_I2C;
  SpinWait(kResetSettle);
  if (TPU_PageTableReset() != TTI_OK) return TTI_ERR_I2C;
  TPU_SetDisplayPageToNone();
  gsTPU.dwResetTime = timeGetTime();
  gsTPU.wRequestFlags = TTI_PAGE_FORCED;
  return TTI_OK;
}

WORD StartTimer() {
  dprintf(4, "TTI_InitTimer");
  // A successful timeBeginPeriod must be matched by timeEndPeriod with the same value: below if no
  // timer can be had, otherwise in TTI_CLOSE.
  if (timeBeginPeriod(kTimerPeriod) == TIMERR_NOCANDO) return TTI_ERR_NOTIMER;
  gwTimerID = timeSetEvent(kTimerPeriod, kTimerPeriod, TIMERCALLBACK, 0, TIME_PERIODIC);
  dprintf(4, "TTI_SetTimerEvent: %u", gwTimerID);
  if (gwTimerID == 0) {
    timeEndPeriod(kTimerPeriod);
    return TTI_ERR_NOTIMER;
  }
  return TTI_OK;
}

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  ghModule = instance;
  return 1;
}

int WEP(int) { return 1; }

}  // namespace

// Once the period after a reset is over, requests no longer carry the forced bit and unlisted
// pages are refused. The next reset sets the bit again.
void ExpireForcedRequest() {
  if ((gsTPU.wRequestFlags & TTI_PAGE_FORCED) != 0 && After(timeGetTime(), gsTPU.dwResetTime + kForcedRequestTime)) {
    dprintf(4, "Reset flag *forced request*");
    gsTPU.wRequestFlags &= static_cast<WORD>(~TTI_PAGE_FORCED);
  }
}

}  // namespace vexatti

using namespace vexatti;

WORD TTI_INIT() {
  vexatti::dprintf(1, "Init[%04X]", ghModule.value());
  Critical critical;
  // Only the first client resets the chip; a reset for a later one would empty the page table
  // under those already reading.
  const bool closed = gnOpened < 0;
  if (closed) {
    if (!InitVXK()) return TTI_ERR_HWNOTDETECTED;
    if (ResetSequence() != TTI_OK) {
      CloseVXK();
      return TTI_ERR_I2C;
    }
  }
  const WORD quality = TT_QualityCheck();
  if (!closed) {
    // A later client that finds no usable signal is not counted and so owes no close.
    if (quality == TTI_ERR_I2C || quality == TTI_ERR_NOTELETEXT) return quality;
    ++gnOpened;
    // TTI_ERR_INUSE is a success here: the client has been counted and must close.
    return TTI_ERR_INUSE;
  }
  // TTI_ERR_BADSIGNAL is not in this test: the library opens on a poor signal and returns that
  // code as a warning.
  if (quality == TTI_ERR_I2C || quality == TTI_ERR_NOTELETEXT) {
    CloseVXK();
    return quality;
  }
  if (StartTimer() != TTI_OK) {
    CloseVXK();
    return TTI_ERR_NOTIMER;
  }
  // Set last, so a failed start leaves the library closed.
  gnOpened = 0;
  return quality;
}

WORD TTI_CLOSE() {
  vexatti::dprintf(1, "Close[%04X]", ghModule.value());
  if (gnOpened < 0) return TTI_ERR_NOTINUSE;
  // Going from 0 to -1 is the last close; with clients left, nothing else happens.
  if (--gnOpened >= 0) return TTI_OK;
  // The poll may be running: the kill waits for it, outside the critical section it tries.
  const UINT timer = gwTimerID;
  gwTimerID = 0;
  vexatti::dprintf(4, "TTI_CloseTimer: %s", timeKillEvent(timer) == TIMERR_NOERROR ? "ok" : "Error ID not exist");
  timeEndPeriod(250);
  Critical critical;
  if (ghTTIWatch) {
    const auto* watches = static_cast<const TTI_WATCH*>(GlobalLock(ghTTIWatch));
    // The type 0 purges the window's notifications of every type. A window with several watches is
    // simply found empty the second time.
    for (DWORD i = 0; i < gdwTTIWatchCount; ++i) RemoveMessages(watches[i].hWnd, TTIM_NOTIFY, 0, 0);
    GlobalUnlock(ghTTIWatch);
    GlobalFree(ghTTIWatch);
    ghTTIWatch = nullptr;
    gdwTTIWatchCount = 0;
  }
  vexatti::dprintf(4, "CloseVXK");
  CloseVXK();
  return TTI_OK;
}

WORD TTI_RESET() {
  vexatti::dprintf(1, "Reset[%04X]", ghModule.value());
  if (gnOpened < 0) return TTI_ERR_NOTINUSE;
  Critical critical;
  if (ResetSequence() != TTI_OK) return TTI_ERR_I2C;
  // The reset has been done even if this reports a missing or poor signal.
  return TT_QualityCheck();
}

WORD TTI_REQUESTPAGE(WORD wPage, WORD bPriority, short nQuantity, WORD wStartPage, BYTE* lpRemove) {
  vexatti::dprintf(1, "RequestPage[%04X] %04X", ghModule.value(), wPage);
  // Closed, there is no device interface to send the request through.
  if (gnOpened < 0) return TTI_ERR_NOTINUSE;
  Critical critical;
  ExpireForcedRequest();
  BYTE info[4] = {};
  // Asked with the plain page number, before the direction and forced bits are put into it.
  if (TPU_ReadPageInfo(wPage, info) != TTI_OK) return TTI_ERR_I2C;
  // Bit 0x80 says that the chip lists the page. While requests are forced, an unlisted page is let
  // through.
  if ((gsTPU.wRequestFlags & TTI_PAGE_FORCED) == 0 && (info[0] & 0x80) == 0) return TTI_ERR_PAGENOTAVAILABLE;
  int quantity = nQuantity;
  // A negative quantity means downward: -2 for page 0x300 becomes page 0x4300 with quantity 2.
  if (quantity < 0) {
    wPage |= TTI_PAGE_DOWNWARD;
    quantity = -quantity;
  }
  BYTE answer[3] = {};
  const WORD result = TPU_PageRequest(static_cast<WORD>(wPage | gsTPU.wRequestFlags), 0xFFFF,
                                      static_cast<BYTE>(bPriority & 0xFF), static_cast<BYTE>(quantity & 0xFF),
                                      wStartPage, answer);
  // If the chip has no data, these are the zeros set above; the earlier returns leave lpRemove
  // untouched.
  if (lpRemove != nullptr) std::memcpy(lpRemove, answer, sizeof answer);
  return result;
}

WORD TTI_READPAGE(WORD wPage, WORD, BYTE* lpData) {
  vexatti::dprintf(1, "ReadPage[%04X]", wPage);
  if (gnOpened < 0) return TTI_ERR_NOTINUSE;
  Critical critical;
  BYTE info[4] = {};
  if (TPU_ReadPageInfo(wPage, info) != TTI_OK) return TTI_ERR_I2C;
  // Bit 0x40 says that the chip holds the page; the low five bits are its memory bank.
  if ((info[0] & 0x40) == 0) return TTI_ERR_PAGENOTINMEMORY;
  // Pages start on 1024-byte boundaries, so the low two bits of the byte are masked off: 0x4B
  // gives 0x4800.
  const WORD address = static_cast<WORD>((info[1] << 8) & 0xFC00);
  if (TPU_ReadDRAM(info[0] & 0x1F, address, TTI_PAGE_BYTES, lpData) != TTI_OK) return TTI_ERR_I2C;
  // Copied before the loop, because blanking row 0 would overwrite the flags, which lie inside it.
  const BYTE flags[3] = {lpData[32], lpData[33], lpData[34]};
  vexatti::dprintf(4, "ReadPage %04X (%02X %02X %02X)", wPage, flags[0], flags[1], flags[2]);
  for (int row = 0; row < 24; ++row)
    if ((flags[row / 8] & (1 << (row % 8))) == 0) std::memset(lpData + row * 40, ' ', 40);
  return TTI_OK;
}

WORD TTI_GETPAGEINFO(WORD wPage, TTI_PAGEINFO* lpPageInfo) {
  vexatti::dprintf(1, "GetPageInfo[%04X]", wPage);
  if (gnOpened < 0) return TTI_ERR_NOTINUSE;
  Critical critical;
  BYTE info[4] = {};
  if (TPU_ReadPageInfo(wPage, info) != TTI_OK) return TTI_ERR_I2C;
  // While requests are forced, an unlisted page goes on to the next test and is reported as not in
  // memory instead.
  if ((gsTPU.wRequestFlags & TTI_PAGE_FORCED) == 0 && (info[0] & 0x80) == 0) return TTI_ERR_PAGENOTAVAILABLE;
  if ((info[0] & 0x40) == 0) return TTI_ERR_PAGENOTINMEMORY;
  lpPageInfo->wSubPageCount = info[2];
  lpPageInfo->wGhostRowCount = info[3];
  // A row the chip has no data for reads as zeros.
  BYTE row[40] = {};
  // Only a failed transfer ends the call; with no data the fields below are filled from the zeros.
  if (TPU_ReadPageRow(wPage, 0xFFFF, 0, row, sizeof row) == TTI_ERR_I2C) return TTI_ERR_I2C;
  lpPageInfo->bControl = row[6];
  lpPageInfo->bLanguage = row[7];
  lpPageInfo->wSubPageCode = static_cast<WORD>(row[4] << 8 | row[5]);
  // The same flags that TTI_READPAGE uses to blank rows, from byte 32 of row 0.
  std::memcpy(lpPageInfo->bRowFlags, row + 32, 4);
  return TTI_OK;
}

WORD TTI_GETVPS(BYTE* lpVPS) {
  vexatti::dprintf(1, "GetVPS[%04X]", ghModule.value());
  if (gnOpened < 0) return TTI_ERR_NOTINUSE;
  Critical critical;
  const WORD result = TPU_ReadVPS(lpVPS);
  // Traced on success alone, since otherwise the caller's 15 bytes have not been filled.
  if (result == TTI_OK)
    vexatti::dprintf(4, "VPS: %2X %2X %2X %2X %2X %2X %2X %2X %2X %2X %2X %2X %2X %2X %2X", lpVPS[0], lpVPS[1], lpVPS[2],
            lpVPS[3], lpVPS[4], lpVPS[5], lpVPS[6], lpVPS[7], lpVPS[8], lpVPS[9], lpVPS[10], lpVPS[11], lpVPS[12],
            lpVPS[13], lpVPS[14]);
  return result;
}

WORD TTI_READROLLINGINFO(BYTE* lpRollInfo, WORD wType) {
  vexatti::dprintf(1, "GetRollingInfo[%04X]", ghModule.value());
  if (gnOpened < 0) return TTI_ERR_NOTINUSE;
  Critical critical;
  switch (wType) {
    case TTI_ROLL_TIME:
      return TPU_ReadRollingTime(lpRollInfo);
    case TTI_ROLL_HEADER: {
      const WORD result = TPU_ReadRollingHeader(lpRollInfo, 24);
      // The clock goes right behind the 24 header bytes, and is not read if the header failed.
      return result == TTI_OK ? TPU_ReadRollingTime(lpRollInfo + 24) : result;
    }
    case TTI_ROLL_SHORTHEADER:
      return TPU_ReadRollingHeader(lpRollInfo, 4);
    default:
      return TTI_ERR_INVALID_PARAM;
  }
}

// The numbers are part of the interface: a client that imports by ordinal would reach another
// function if one were changed.
ORV_LIBRARY(VEXATTI, LibMain, WEP,
            ORV_EXPORT(1, "WEP", WEP),
            ORV_EXPORT(2, "TTI_GETPAGEINFO", TTI_GETPAGEINFO),
            ORV_EXPORT(3, "TTI_GETVPS", TTI_GETVPS),
            ORV_EXPORT(4, "TTI_READPAGE", TTI_READPAGE),
            ORV_EXPORT(5, "TTI_RESET", TTI_RESET),
            ORV_EXPORT(6, "TIMERCALLBACK", TIMERCALLBACK),
            ORV_EXPORT(7, "TTI_REQUESTPAGE", TTI_REQUESTPAGE),
            ORV_EXPORT(8, "TTI_INIT", TTI_INIT),
            ORV_EXPORT(9, "TTI_DELTELETEXTWATCH", TTI_DELTELETEXTWATCH),
            ORV_EXPORT(10, "TTI_ADDTELETEXTWATCH", TTI_ADDTELETEXTWATCH),
            ORV_EXPORT(11, "TTI_READROLLINGINFO", TTI_READROLLINGINFO),
            ORV_EXPORT(12, "TTI_CLOSE", TTI_CLOSE));
