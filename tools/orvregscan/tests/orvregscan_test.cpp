// ORVREGSCAN on registry fixtures: what it records in TUNER.INI, and when it records nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/kernel/task.h"
#include "platform/testing/headless_session.h"

namespace {

// Each scan runs as a task of its own in the headless session; its exit code is collected when it
// ends, and its result is read back from TUNER.INI.
class OrvregscanTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("ORVREGSCAN.EXE");
    orv::Session::Get().OnTaskExit([this](orv::Task& task) { exit_codes_.push_back(task.exit_code()); });
  }
  // Runs the scan over a registry of these keys under HKEY_LOCAL_MACHINE.
  void Scan(std::initializer_list<const char*> keys) {
    // Builds a registry file of bare keys without values: "Enum\PCI" becomes the line
    // "[HKEY_LOCAL_MACHINE\Enum\PCI]".
    std::string text = "REGEDIT4\r\n\r\n";
    for (const char* key : keys) text += std::string("[HKEY_LOCAL_MACHINE\\") + key + "]\r\n\r\n";
    home_.WriteFile("WINDOWS\\REGISTRY.REG", text);
    ASSERT_GE(WinExec("ORVREGSCAN", SW_HIDE).value(), 32);
    PumpUntilIdle();
    // Expects exactly one finished task, so a test that scans again must clear exit_codes_ first.
    EXPECT_EQ(exit_codes_, std::vector<int>{0});
  }
  bool TunerIniExists() { return std::filesystem::exists(home_.OnC("WINDOWS\\TUNER.INI")); }
  std::string RegPath() {
    char value[128] = "";
    GetPrivateProfileString("Config", "RegPath", "", value, sizeof value, "TUNER.INI");
    return value;
  }
  std::vector<int> exit_codes_;
};

// The first key matches no device and is passed over; of the card's two instances the one at index
// 0 is taken.
TEST_F(OrvregscanTest, TheCardsFirstInstanceIsRecorded) {
  Scan({"Enum\\ISAPNP\\PNP0600\\0", "Enum\\ISAPNP\\VXA0B17_DEV0002\\6401000", "Enum\\ISAPNP\\VXA0B17_DEV0002\\7"});
  EXPECT_EQ(RegPath(), "VXA0B17_DEV0002\\6401000");
}

// The scan does not stop at a match, and each match writes the same INI key, so the last one
// remains.
TEST_F(OrvregscanTest, WithBothCardsTheOneEnumeratedLaterStays) {
  Scan({"Enum\\ISAPNP\\VXA0B29_DEV0001\\ROOT01", "Enum\\ISAPNP\\VXA0B17_DEV0002\\6401000"});
  EXPECT_EQ(RegPath(), "VXA0B17_DEV0002\\6401000");
}

// The name comparison is case-sensitive, which is why the lower-case key counts as no match. The
// cases share one home directory, so a TUNER.INI left by one of them would also fail those after
// it.
TEST_F(OrvregscanTest, NothingIsWrittenWithoutAnInstanceOrAMatchingKey) {
  struct Case {
    const char* what;
    std::initializer_list<const char*> keys;
  };
  const Case cases[] = {
      {"no ISAPNP key", {"Enum\\PCI\\VEN_1234\\0"}},
      {"a device without an instance", {"Enum\\ISAPNP\\VXA0B17_DEV0002"}},
      {"a lower-case name", {"Enum\\ISAPNP\\vxa0b17_dev0002\\6401000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exit_codes_.clear();
    Scan(c.keys);
    EXPECT_FALSE(TunerIniExists());
  }
  // No registry file at all.
  std::filesystem::remove(home_.OnC("WINDOWS\\REGISTRY.REG"));
  exit_codes_.clear();
  ASSERT_GE(WinExec("ORVREGSCAN", SW_HIDE).value(), 32);
  PumpUntilIdle();
  EXPECT_EQ(exit_codes_, std::vector<int>{0});
  EXPECT_FALSE(TunerIniExists());
}

}  // namespace
