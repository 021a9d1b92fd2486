/*
 * Checks the free space report of _dos_getdiskfree and the path completion of _fullpath. A test
 * hook sets the free bytes of drive C, which makes the DOS figures predictable; without it the
 * host's file system answers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/file.h"
#include "platform/testing/session_fixture.h"

namespace {

class DiskFreeTest : public orv::testing::SessionTest {
protected:
  // The figure set for drive C would carry over into later tests, so -1 returns the drive to the
  // host's own.
  void TearDown() override {
    orv::dos::testing::SetDiskFree('C', -1);
    SessionTest::TearDown();
  }
  static std::uint64_t FreeBytes(const diskfree_t& free) {
    return std::uint64_t{free.avail_clusters} * free.sectors_per_cluster * free.bytes_per_sector;
  }
};

TEST_F(DiskFreeTest, ReportsTheFigureSetForTheDriveInDosFields) {
  struct Case {
    std::int64_t bytes;
    std::uint64_t reported;
    WORD sectors_per_cluster;
  };
  // The cluster count must fit 16 bits, so clusters grow until it does: 100 MB is 204800 sectors,
  // too many in clusters of 1 or 2, but 51200 clusters of 4. At 64 sectors the count is capped at
  // 0xFFFF instead.
  const Case cases[] = {
      {1536 * 1024, 1536 * 1024, 1},           // 3072 sectors: one sector per cluster fits
      {100 * 1024 * 1024, 100 * 1024 * 1024, 4},
      {std::int64_t{8} << 30, 0xFFFFull * 64 * 512, 64},  // a large disk is a 2 GB one
      {0, 0, 1},
  };
  for (const Case& c : cases) {
    orv::dos::testing::SetDiskFree('c', c.bytes);
    diskfree_t free{};
    ASSERT_EQ(_dos_getdiskfree(3, &free), 0u);
    EXPECT_EQ(FreeBytes(free), c.reported) << c.bytes;
    EXPECT_EQ(free.sectors_per_cluster, c.sectors_per_cluster) << c.bytes;
    EXPECT_EQ(free.bytes_per_sector, 512);
    EXPECT_GE(free.total_clusters, free.avail_clusters);
  }
  // Drive 0 is the current drive.
  diskfree_t current{};
  // The last case set the figure to 0, and it still applies here.
  ASSERT_EQ(_dos_getdiskfree(0, &current), 0u);
  EXPECT_EQ(FreeBytes(current), 0u);
}

// Drives are numbered from 1 for A, so 27 lies past Z. A null result pointer is answered with the
// same error.
TEST_F(DiskFreeTest, HostFolderFigureAndUnknownDrives) {
  diskfree_t free{};
  ASSERT_EQ(_dos_getdiskfree(3, &free), 0u);  // the home's own file system
  EXPECT_GT(free.total_clusters, 0);
  EXPECT_LE(free.sectors_per_cluster, 64);
  EXPECT_EQ(_dos_getdiskfree(17, &free), UINT{DOSERR_INVALID_DRIVE});  // Q: is not mapped
  EXPECT_EQ(_dos_getdiskfree(27, &free), UINT{DOSERR_INVALID_DRIVE});
  EXPECT_EQ(_dos_getdiskfree(3, nullptr), UINT{DOSERR_INVALID_DRIVE});
}

TEST_F(DiskFreeTest, FullPathOfAbsoluteRelativeAndBadPaths) {
  home_.WriteFile("ORV\\Clip.mpg", "x");
  ASSERT_EQ(_chdir("C:\\ORV"), 0);
  char buffer[128];
  struct Case {
    const char* path;
    const char* full;  // null: refused
  };
  // Parts that exist take the spelling on disk, while a new name keeps the caller's.
  const Case cases[] = {
      {"clip.MPG", "C:\\ORV\\Clip.mpg"},
      {"c:\\orv\\new.mpg", "C:\\ORV\\new.mpg"},
      {"..\\WINDOWS", "C:\\WINDOWS"},
      {"\\", "C:\\"},
      {"Q:\\X.MPG", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    LPSTR answer = _fullpath(buffer, c.path, sizeof buffer);
    if (c.full == nullptr) {
      EXPECT_EQ(answer, nullptr) << c.path;
    } else {
      ASSERT_EQ(answer, buffer) << c.path;
      EXPECT_STREQ(buffer, c.full);
    }
  }
  // The path has 15 characters, so a buffer of 15 leaves no room for the NUL.
  EXPECT_EQ(_fullpath(buffer, "clip.mpg", 15), nullptr);  // "C:\ORV\Clip.mpg" needs 16
  EXPECT_EQ(_fullpath(buffer, "clip.mpg", 16), buffer);
  EXPECT_EQ(_fullpath(nullptr, "clip.mpg", 16), nullptr);
}

}  // namespace
