// The chip command layer: command streams to the teletext processor over the device interface
// library, with the status poll before each and before reading an answer.
#include <cstring>

#include "drivers/vtext/vexatti/vexatti_state.h"
#include <chrono>

#include "platform/kernel/clock.h"
#include "platform/kernel/session.h"

namespace vexatti {
namespace {

// Turns chip operations into byte streams, sends them through the device library's write pointer
// and reads answers back from the data address. The TPU_ calls build a stream and hand it to
// Command, which polls the status, sends, polls again and reads; TPU_ReadDRAM takes these steps
// itself because it needs two reads. Except for TPU_GetStatus, they hold the critical section for
// the whole exchange, so another thread using it cannot put a stream between a command and its
// answer.
constexpr BYTE kDataAddress = 0x7C;
constexpr BYTE kStatusAddress = 0x7D;
constexpr BYTE kBusy = 0x80;
constexpr BYTE kNoData = 0x20;
// A chip busy for this many status reads in a row counts as failed.
constexpr int kMostBusyPolls = 1000;

// The register that TPU_ReadVPS switches on for one read and off again, with the wait in
// milliseconds between switching on and asking.
constexpr WORD kVpsModeRegister = 0x029F;
constexpr BYTE kVpsModeOn = 0x38;
constexpr BYTE kVpsModeOff = 0x18;
constexpr DWORD kVpsModeWait = 80;

BYTE Hi(WORD w) { return static_cast<BYTE>(w >> 8); }
BYTE Lo(WORD w) { return static_cast<BYTE>(w & 0xFF); }

WORD Send(const BYTE* stream, WORD count) {
  // The pointer is null until the device library is bound; this is reported like a failed
  // transfer.
  if (lpfnVXK_VideoTextWrite == nullptr) return TTI_ERR_I2C;
  return lpfnVXK_VideoTextWrite(ghwhVXK, stream, count) == 0 ? TTI_OK : TTI_ERR_I2C;
}

WORD Receive(BYTE subAddress, BYTE* buffer, WORD count) {
  if (lpfnVXK_VideoTextRead == nullptr) return TTI_ERR_I2C;
  return lpfnVXK_VideoTextRead(ghwhVXK, subAddress, buffer, count) == 0 ? TTI_OK : TTI_ERR_I2C;
}

// Polls the status until the chip is not busy; the status, or TTI_ERR_I2C.
WORD WaitReady(BYTE& status) {
  // The reads follow one another without a pause, and a failed read ends the wait at once.
  for (int poll = 0; poll < kMostBusyPolls; ++poll) {
    if (TPU_GetStatus(&status) != TTI_OK) {
      dprintf(4, "TPU status: Error");
      status = 0xFF;
      return TTI_ERR_I2C;
    }
    if ((status & kBusy) == 0) return TTI_OK;
  }
  dprintf(4, "TPU status: busy");
  return TTI_ERR_I2C;
}

// One command: the poll (unless `pollFirst` is false), the stream, then for commands with an
// answer the poll again, the no-data check and the answer.
WORD Command(const BYTE* stream, WORD count, BYTE* answer = nullptr, WORD answerCount = 0, bool noDataCheck = false,
             bool pollFirst = true, const char* noDataTrace = nullptr) {
  BYTE status = 0;
  if (pollFirst && WaitReady(status) != TTI_OK) return TTI_ERR_I2C;
  if (Send(stream, count) != TTI_OK) return TTI_ERR_I2C;
  // The chip may still be busy with the command here; the poll before the next one covers that.
  if (answer == nullptr) return TTI_OK;
  if (WaitReady(status) != TTI_OK) return TTI_ERR_I2C;
  // Without data the answer buffer is left untouched, so a caller that zeroed it finds zeros.
  if (noDataCheck && (status & kNoData) != 0) {
    if (noDataTrace != nullptr) dprintf(4, "%s", noDataTrace);
    return TTI_ERR_NODATA;
  }
  return Receive(kDataAddress, answer, answerCount);
}

}  // namespace

void SpinWait(DWORD milliseconds) {
  orv::SessionClock& clock = orv::Session::Get().clock();
  // Under the virtual clock the wait moves the session's time forward instead of stopping the
  // thread.
  if (clock.mode() == orv::SessionClock::Mode::Virtual) {
    clock.Advance(milliseconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void CriticalSection::Enter() {
  std::unique_lock lock(mutex_);
  const std::thread::id self = std::this_thread::get_id();
  // The owning thread may enter again. The TTI_ entries hold the section while they call TPU_
  // functions that take it too, and would otherwise wait for themselves.
  free_.wait(lock, [&] { return depth_ == 0 || owner_ == self; });
  owner_ = self;
  ++depth_;
}

bool CriticalSection::TryEnter() {
  std::lock_guard lock(mutex_);
  // Refuses even the thread that owns the section, unlike Enter. A poll that runs on the caller's
  // own thread in the middle of a command must be turned away as well.
  if (depth_ != 0) return false;
  owner_ = std::this_thread::get_id();
  depth_ = 1;
  return true;
}

void CriticalSection::Leave() {
  std::lock_guard lock(mutex_);
  // The section is freed when the outermost Enter is undone; a Leave without an Enter changes
  // nothing.
  if (depth_ > 0 && --depth_ == 0) {
    owner_ = std::thread::id();
    free_.notify_all();
  }
}

Critical::Critical() { gfCriticalSection.Enter(); }
Critical::~Critical() { gfCriticalSection.Leave(); }

WORD TPU_GetStatus(BYTE* lpStatus) { return Receive(kStatusAddress, lpStatus, 1); }

WORD TPU_Reset() {
  Critical critical;
  dprintf(5, "TPU_Reset");
  const BYTE stream[] = {0x7B, 0x01};
  return Command(stream, sizeof stream);
}

WORD TPU_PageTableReset() {
  Critical critical;
  dprintf(5, "TPU_PageTableReset");
  const BYTE stream[] = {0x7B, 0x1B};
  return Command(stream, sizeof stream);
}

WORD TPU_ReadQuality(signed char* lpQuality) {
  Critical critical;
  const BYTE stream[] = {0x7B, 0x10};
  // The counts are signed bytes, so a caller has to expect negative values.
  return Command(stream, sizeof stream, reinterpret_cast<BYTE*>(lpQuality), 4);
}

WORD TPU_ReadPageCycle(BYTE* lpInfo) {
  Critical critical;
  const BYTE stream[] = {0x7B, 0x1D};
  return Command(stream, sizeof stream, lpInfo, 9, true);
}

WORD TPU_ReadPageInfo(WORD wPage, BYTE* lpInfo) {
  Critical critical;
  const BYTE stream[] = {0x7B, 0x14, Hi(wPage), Lo(wPage)};
  return Command(stream, sizeof stream, lpInfo, 4);
}

WORD TPU_ChangePageInfo(WORD wPage, BYTE bFlags) {
  Critical critical;
  const BYTE stream[] = {0x7B, 0x16, Hi(wPage), Lo(wPage), bFlags};
  return Command(stream, sizeof stream);
}

WORD TPU_ReadRollingHeader(BYTE* lpHeader, UINT uLen) {
  Critical critical;
  const BYTE stream[] = {0x7B, 0x13};
  // Asks for at most 24 bytes, the length of the header; a shorter uLen reads just its beginning.
  return Command(stream, sizeof stream, lpHeader, static_cast<WORD>(uLen < 24 ? uLen : 24), true);
}

WORD TPU_ReadRollingTime(BYTE* lpTime) {
  Critical critical;
  const BYTE stream[] = {0x7B, 0x1F};
  // Sends without the first status poll, but still waits for the chip before it reads the 8 bytes.
  return Command(stream, sizeof stream, lpTime, 8, true, false);
}

WORD TPU_ReadPageRow(WORD wPage, WORD wSubPage, WORD wRow, BYTE* lpRow, WORD wCount) {
  Critical critical;
  // Declared as 8 bytes: the last one is sent as 0.
  const BYTE stream[8] = {0x7B, 0x15, Hi(wPage), Lo(wPage), Hi(wSubPage), Lo(wSubPage), Lo(wRow), 0};
  return Command(stream, sizeof stream, lpRow, wCount, true);
}

WORD TPU_PageRequest(WORD wPage, WORD wSubCode, BYTE bPriority, BYTE bQuantity, WORD wStartPage, BYTE* lpRemove) {
  Critical critical;
  dprintf(5, "TPU_PageRequest %04X", wPage);
  // Words go high byte first. Flags travel in the top bits of the page: 0x8555 is sent as 0x85,
  // 0x55.
  const BYTE stream[] = {0x7B, 0x0C, Hi(wPage), Lo(wPage), Hi(wSubCode), Lo(wSubCode),
                         bPriority, bQuantity, Hi(wStartPage), Lo(wStartPage)};
  return Command(stream, sizeof stream, lpRemove, 3, true);
}

WORD TPU_SetDisplayPageToNone() {
  Critical critical;
  // Declared as 10 bytes: the last three are sent as 0.
  const BYTE stream[10] = {0x7B, 0x1A, 0x08, 0xFF, 0x00, 0x02, 0x00, 0, 0, 0};
  return Command(stream, sizeof stream);
}

WORD TPU_ReadVPS(BYTE* lpInfo) {
  Critical critical;
  // The section stays held from here through the wait to the switching off, so no other command
  // runs while the VPS mode is on.
  WORD result = TPU_WriteRegister(kVpsModeRegister, kVpsModeOn);
  if (result == TTI_OK) {
    SpinWait(kVpsModeWait);
    const BYTE stream[] = {0x7B, 0x0F};
    result = Command(stream, sizeof stream, lpInfo, 15, true, true, "ReadVPS no data");
  }
  // Done on failure too, so the mode is not left on; its own result is dropped in favour of the
  // read's.
  TPU_WriteRegister(kVpsModeRegister, kVpsModeOff);
  return result;
}

WORD TPU_ReadTOPStatus(BYTE* lpStatus) {
  Critical critical;
  const BYTE stream[] = {0x7B, 0x28};
  return Command(stream, sizeof stream, lpStatus, 2);
}

WORD TPU_ReadDRAM(WORD wBank, WORD wAddr, WORD wCount, BYTE* lpData) {
  Critical critical;
  // The bank is sent as one byte, then the address with its high byte first.
  const BYTE stream[] = {0x7A, Lo(wBank), Hi(wAddr), Lo(wAddr)};
  BYTE status = 0;
  if (WaitReady(status) != TTI_OK || Send(stream, sizeof stream) != TTI_OK) return TTI_ERR_I2C;
  if (WaitReady(status) != TTI_OK) return TTI_ERR_I2C;
  BYTE discarded = 0;
  // A one-byte read is thrown away first; lpData is filled by the second read alone.
  if (Receive(kDataAddress, &discarded, 1) != TTI_OK) return TTI_ERR_I2C;
  return Receive(kDataAddress, lpData, wCount);
}

WORD TPU_WriteRegister(WORD wRegister, BYTE bValue) {
  Critical critical;
  const BYTE stream[] = {0x78, Hi(wRegister), Lo(wRegister), bValue};
  return Command(stream, sizeof stream);
}

}  // namespace vexatti
