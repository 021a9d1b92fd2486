// Host file descriptors under the DOS calls: complete writes that honour the simulated disk of
// the tests, and file times in DOS form.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ctime>

#include "platform/kernel/wintypes.h"

namespace orv::dos {

enum class WriteResult { Complete, DiskFull, HostError };

// Writes all of 'data' unless the (simulated) disk fills up or the host fails; 'written' tells
// how much got out either way.
WriteResult WriteAll(int fd, const void* data, std::size_t size, std::size_t& written);

// Reads until 'size' bytes or the end of the file; -1 on a host error.
ssize_t ReadAll(int fd, void* data, std::size_t size);

struct DosTimestamp {
  WORD date = 0;  // bits 15-9 year - 1980, 8-5 month, 4-0 day
  WORD time = 0;  // bits 15-11 hours, 10-5 minutes, 4-0 seconds / 2
};

// Local time; times before 1980 or after 2107 are pinned to the ends of the DOS range.
DosTimestamp ToDosTimestamp(std::time_t when);
std::time_t FromDosTimestamp(DosTimestamp stamp);

}  // namespace orv::dos
