// The chip interface's state, shared by its files: one set for the whole session.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "drivers/vtext/vexatti/vexatti.h"
#include "outside/vxk/vxk.h"

namespace vexatti {

// The exclusion between the callers' chip command sequences and table changes and the timer's
// poll. The callers' side waits for it and may take it again inside; the poll only tries it and
// skips its tick when anyone holds it, the same thread included.
class CriticalSection {
public:
  void Enter();
  bool TryEnter();
  void Leave();

private:
  std::mutex mutex_;
  std::condition_variable free_;
  std::thread::id owner_;
  int depth_ = 0;
};

// Holds the critical section for its lifetime.
class Critical {
public:
  Critical();
  ~Critical();
  Critical(const Critical&) = delete;
  Critical& operator=(const Critical&) = delete;
};

struct TPU_PARMS {
  WORD wTextRows;
  WORD wHammingErrs;
  WORD wParityErrs;
  WORD wSoftErrs;
  DWORD dwResetTime;
  WORD wRequestFlags;
};

// One watch; entries lie contiguous in the table block.
#pragma pack(push, 1)
struct TTI_WATCH {
  HWND hWnd;
  WORD wType;
  WORD wPage;
  WORD wFlags;
  DWORD dwTimeOut;
};
#pragma pack(pop)
static_assert(sizeof(TTI_WATCH) == 12);

inline constexpr WORD kRequestOutstanding = 0x0001;
inline constexpr WORD kCycleNotified = 0x0004;
inline constexpr WORD kTopNotified = 0x0008;
inline constexpr DWORD kWatchTimeOut = 60000;
inline constexpr DWORD kForcedRequestTime = 60000;

extern HINSTANCE ghModule;
extern short gnOpened;
extern UINT gwTimerID;
extern HGLOBAL ghTTIWatch;
extern DWORD gdwTTIWatchCount;
extern CriticalSection gfCriticalSection;
extern WORD gcuEvent;
extern TPU_PARMS gsTPU;
extern HINSTANCE ghVXKInst;
extern WORD ghwhVXK;
extern bool gfVXKOpened;
extern bool gfVXKGrabbed;
extern VXKOPENMODULEPROC lpfnVXK_OpenModule;
extern VXKCLOSEMODULEPROC lpfnVXK_CloseModule;
extern VXKOPENHWPROC lpfnVXK_OpenHW;
extern VXKCLOSEHWPROC lpfnVXK_CloseHW;
extern VXKGRABHWPROC lpfnVXK_GrabHW;
extern VXKRELEASEHWPROC lpfnVXK_ReleaseHW;
extern VXKGETJADEDEVICESPROC lpfnVXK_GetJadeDevices;
extern VXKVIDEOTEXTWRITEPROC lpfnVXK_VideoTextWrite;
extern VXKVIDEOTEXTREADPROC lpfnVXK_VideoTextRead;

// Traces at `nLevel` (1 entry points, 2 quality and watch events, 4 steps and failures, 5 chip
// commands, 6 polling) when WIN.INI [vexaDebug] vexaTTI.DLL= is at least that.
void dprintf(int nLevel, const char* szFormat, ...) __attribute__((format(printf, 2, 3)));

// Loads and binds the device interface library: true when it is ready.
bool InitVXK();
void CloseVXK();

// Waits `milliseconds` on the session clock without letting another task run, as the chip's
// settling times need: a task switch inside a critical section would stall its callers.
void SpinWait(DWORD milliseconds);

// `later` lies after `earlier` on the 32-bit millisecond clock, across its wrap.
inline bool After(DWORD later, DWORD earlier) { return static_cast<LONG>(later - earlier) > 0; }

// Takes every queued uMessage of hWnd out of its queue; with wParam nonzero, those with another
// wParam or page are posted again in their order.
WORD RemoveMessages(HWND hWnd, UINT uMessage, WPARAM wParam, WORD wPage);

// The chip command layer: TTI_OK or the failure.
WORD TPU_GetStatus(BYTE* lpStatus);
WORD TPU_Reset();
WORD TPU_PageTableReset();
WORD TPU_ReadQuality(signed char* lpQuality);
WORD TPU_ReadPageCycle(BYTE* lpInfo);
WORD TPU_ReadPageInfo(WORD wPage, BYTE* lpInfo);
WORD TPU_ChangePageInfo(WORD wPage, BYTE bFlags);
WORD TPU_ReadRollingHeader(BYTE* lpHeader, UINT uLen);
WORD TPU_ReadRollingTime(BYTE* lpTime);
WORD TPU_ReadPageRow(WORD wPage, WORD wSubPage, WORD wRow, BYTE* lpRow, WORD wCount);
WORD TPU_PageRequest(WORD wPage, WORD wSubCode, BYTE bPriority, BYTE bQuantity, WORD wStartPage, BYTE* lpRemove);
WORD TPU_SetDisplayPageToNone();
WORD TPU_ReadVPS(BYTE* lpInfo);
WORD TPU_ReadTOPStatus(BYTE* lpStatus);
WORD TPU_ReadDRAM(WORD wBank, WORD wAddr, WORD wCount, BYTE* lpData);
WORD TPU_WriteRegister(WORD wRegister, BYTE bValue);

// Called when the forced-request bit may have run out.
void ExpireForcedRequest();

}  // namespace vexatti
