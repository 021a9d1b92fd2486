/*
 * Checks that GetVersion follows the Version entry in WIN.INI and packs it in the Windows byte
 * order.
 */
#include "platform/kernel/version.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/profile.h"
#include "platform/testing/session_fixture.h"

namespace {

class VersionTest : public orv::testing::SessionTest {};

TEST_F(VersionTest, TheHomeChoosesTheWindowsVersion) {
  struct Case {
    const char* win_ini;
    DWORD version;
  };
  // The lowest byte is the major version and the next the minor: 3.11 gives 0x0B03 and 3.95 gives
  // 0x5F03. A missing entry and 4.0 both give 3.10.
  const Case cases[] = {
      {"", 0x06160A03},
      {"[orvanta]\r\nVersion=3.11\r\n", 0x06160B03},
      {"[orvanta]\r\nVersion=3.95\r\n", 0x06165F03},
      {"[orvanta]\r\nVersion=4.0\r\n", 0x06160A03},
      {"[ORVANTA]\r\nversion=3.95\r\n", 0x06165F03},
  };
  for (const Case& c : cases) {
    home_.WriteFile("WINDOWS\\WIN.INI", c.win_ini);
    EXPECT_EQ(GetVersion(), c.version) << c.win_ini;
  }
}

TEST_F(VersionTest, ProgramsReadTheBytesAsWindowsGaveThem) {
  WriteProfileString("orvanta", "Version", "3.95");
  DWORD version = GetVersion();
  EXPECT_EQ(LOBYTE(LOWORD(version)), 3);
  EXPECT_EQ(HIBYTE(LOWORD(version)), 95);
  EXPECT_EQ(HIWORD(version), 0x0616);
}

}  // namespace
