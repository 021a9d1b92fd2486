// _dos_getdiskfree over the host folder of a drive, in the figures DOS gave for a large disk,
// and _fullpath.
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/kernel/file.h"
#include "platform/kernel/file_table.h"

namespace orv::dos {

namespace {

constexpr std::uint64_t kSectorBytes = 512;
constexpr std::uint64_t kMostClusters = 0xFFFF;
constexpr std::uint64_t kMostSectorsPerCluster = 64;
// A 16-bit cluster count of 32 KB clusters: what DOS reported for a drive of 2 GB and more.
constexpr std::uint64_t kLargestDisk = kMostClusters * kMostSectorsPerCluster * kSectorBytes;

// The free space tests set per drive, plus one; 0 for the host's figure.
std::array<std::atomic<std::int64_t>, 26> g_free_override{};

int DriveIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

}  // namespace

namespace testing {
void SetDiskFree(char drive, std::int64_t bytes) {
  const int index = DriveIndex(drive);
  if (index >= 0) g_free_override[static_cast<std::size_t>(index)] = bytes < 0 ? 0 : bytes + 1;
}
}  // namespace testing

}  // namespace orv::dos

using namespace orv::dos;

unsigned _dos_getdiskfree(unsigned drive, diskfree_t* free) {
  FileTable& table = FileTable::Current();
  FileSystem& files = Current();
  const char letter = drive == 0 ? files.CurrentDrive() : static_cast<char>('A' + drive - 1);
  auto root = drive <= 26 ? files.DriveRoot(letter) : std::nullopt;
  if (free == nullptr || !root) return table.Fail(DOSERR_INVALID_DRIVE);

  std::uint64_t total = 0;
  std::uint64_t available = 0;
  const std::int64_t forced = g_free_override[static_cast<std::size_t>(letter - 'A')].load() - 1;
  if (forced >= 0) {
    total = available = static_cast<std::uint64_t>(forced);
  } else {
    struct statvfs info;
    if (::statvfs(root->c_str(), &info) != 0) return table.Fail(DOSERR_INVALID_DRIVE);
    total = static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
    available = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
  }
  total = std::min(total, kLargestDisk);
  available = std::min(available, total);
  // The smallest cluster whose count of the whole disk fits the 16-bit field.
  std::uint64_t sectors_per_cluster = 1;
  while (sectors_per_cluster < kMostSectorsPerCluster &&
         total / (sectors_per_cluster * kSectorBytes) > kMostClusters) {
    sectors_per_cluster *= 2;
  }
  const std::uint64_t cluster = sectors_per_cluster * kSectorBytes;
  free->total_clusters = static_cast<WORD>(total / cluster);
  free->avail_clusters = static_cast<WORD>(available / cluster);
  free->sectors_per_cluster = static_cast<WORD>(sectors_per_cluster);
  free->bytes_per_sector = static_cast<WORD>(kSectorBytes);
  return 0;
}

LPSTR _fullpath(LPSTR buffer, LPCSTR path, std::size_t size) {
  UINT error = 0;
  auto resolved = ResolveForCall(path, error);
  if (buffer == nullptr || !resolved || resolved->dos.size() >= size) return nullptr;
  std::memcpy(buffer, resolved->dos.c_str(), resolved->dos.size() + 1);
  return buffer;
}
