/*
 * Moves bytes between memory and POSIX file descriptors, looping until a request is complete, and
 * converts times to and from the packed DOS date and time words. Writes pass through two
 * process-wide byte budgets that the testing calls set: one makes a write report a full disk, the
 * other ends the process. Both count down with the bytes the host accepted and are off at -1.
 */
#include "platform/kernel/host_io.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>

#include "platform/kernel/dos_path.h"

namespace orv::dos {

namespace {

// Bytes left before the simulated disk fills up or the process dies; -1 when off. The session
// lock serialises the writers; the atomics only make a budget set on one thread seen on another.
std::atomic<std::int64_t> g_fail_budget{-1};
std::atomic<std::int64_t> g_kill_budget{-1};

// Cuts a request to what the budget has left: with 60 left a want of 100 gives 60, and with the
// budget off it gives 100.
std::size_t Limit(const std::atomic<std::int64_t>& budget, std::size_t want) {
  const std::int64_t left = budget.load();
  if (left < 0 || static_cast<std::uint64_t>(left) >= want) return want;
  return static_cast<std::size_t>(left);
}

// Returns the budget left, -1 when off.
std::int64_t Spend(std::atomic<std::int64_t>& budget, std::size_t bytes) {
  std::int64_t left = budget.load();
  if (left < 0) return -1;
  left = std::max<std::int64_t>(0, left - static_cast<std::int64_t>(bytes));
  budget = left;
  return left;
}

}  // namespace

namespace testing {
void FailWritesAfter(std::int64_t bytes) { g_fail_budget = bytes < 0 ? -1 : bytes; }
void KillAfterWrites(std::int64_t bytes) { g_kill_budget = bytes < 0 ? -1 : bytes; }
}  // namespace testing

WriteResult WriteAll(int fd, const void* data, std::size_t size, std::size_t& written) {
  const auto* bytes = static_cast<const char*>(data);
  written = 0;
  while (written < size) {
    if (g_kill_budget.load() == 0) std::raise(SIGKILL);
    // Stopping at the kill budget lets a crash test die in the middle of one write.
    const std::size_t chunk = Limit(g_fail_budget, Limit(g_kill_budget, size - written));
    // With 60 bytes left on the disk, a write of 100 puts out 60 on the first pass and gets 0 here
    // on the second, leaving written at 60.
    if (chunk == 0) return WriteResult::DiskFull;
    const ssize_t done = ::write(fd, bytes + written, chunk);
    if (done < 0) {
      // A signal that interrupts the call before any byte moves is no failure, so the write is
      // tried again.
      if (errno == EINTR) continue;
      return errno == ENOSPC || errno == EDQUOT ? WriteResult::DiskFull : WriteResult::HostError;
    }
    written += static_cast<std::size_t>(done);
    Spend(g_fail_budget, static_cast<std::size_t>(done));
    if (Spend(g_kill_budget, static_cast<std::size_t>(done)) == 0) std::raise(SIGKILL);
  }
  return WriteResult::Complete;
}

ssize_t ReadAll(int fd, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  std::size_t got = 0;
  while (got < size) {
    ssize_t done = ::read(fd, bytes + got, size - got);
    if (done < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (done == 0) break;
    got += static_cast<std::size_t>(done);
  }
  return static_cast<ssize_t>(got);
}

DosTimestamp ToDosTimestamp(std::time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return {0x21, 0};  // 1980-01-01
  if (local.tm_year < 80) return {0x21, 0};
  if (local.tm_year > 80 + 127) return {0xFF9F, 0xBF7D};  // 2107-12-31 23:59:58
  DosTimestamp stamp;
  stamp.date =
      static_cast<WORD>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  // Halving drops an odd second: 15:30:45 packs as 0x7BD6 and reads back as 15:30:44.
  stamp.time = static_cast<WORD>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  return stamp;
}

std::time_t FromDosTimestamp(DosTimestamp stamp) {
  std::tm local{};
  local.tm_year = 80 + (stamp.date >> 9);
  local.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
  local.tm_mday = stamp.date & 0x1F;
  local.tm_hour = stamp.time >> 11;
  local.tm_min = (stamp.time >> 5) & 0x3F;
  local.tm_sec = (stamp.time & 0x1F) * 2;
  // The stamp does not record daylight saving time, so -1 has mktime work out whether it applied.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

}  // namespace orv::dos
