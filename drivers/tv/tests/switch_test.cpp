// QXSWITCH.DLL on its own: two clients of types 1 and 2 handing the board to each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/tv/qxswitch/qxswitch.h"
#include "drivers/tv/tests/tv_fixture.h"
#include "platform/kernel/module.h"

namespace {

using orv::testkit::kSwitchPath;
using orv::testkit::TvDriverTest;
using Calls = std::vector<std::string>;

// What the clients' procedures were asked, as "save 1 null 0", "restore 2".
Calls g_calls;
WORD g_restoreAnswer = 0;

template <int Type>
WORD Save(void* block, WORD mode) {
  g_calls.push_back("save " + std::to_string(Type) + (block == nullptr ? " null " : " block ") + std::to_string(mode));
  return block == nullptr ? 16 : 0;
}

template <int Type>
WORD Restore(void*) {
  g_calls.push_back("restore " + std::to_string(Type));
  return g_restoreAnswer;
}

class SwitchTest : public TvDriverTest {
protected:
  // Loads the library with the switch on or off.
  void Load(WORD doSwitch) {
    g_calls.clear();
    g_restoreAnswer = 0;
    WriteWord(kSwitchPath, doSwitch);
    library_ = LoadLibrary(kSwitchLibrary);
    ASSERT_GE(library_.value(), 32);
    open = reinterpret_cast<SWITCHOPENPROC>(GetProcAddress(library_, MAKEINTRESOURCE(SWITCH_ORDINAL_OPEN)));
    close = reinterpret_cast<SWITCHCLOSEPROC>(GetProcAddress(library_, MAKEINTRESOURCE(SWITCH_ORDINAL_CLOSE)));
    switchTo = reinterpret_cast<SWITCHTOPROC>(GetProcAddress(library_, MAKEINTRESOURCE(SWITCH_ORDINAL_SWITCHTO)));
    ASSERT_TRUE(open != nullptr && close != nullptr && switchTo != nullptr);
  }
  void TearDown() override {
    if (library_.value() >= 32) FreeLibrary(library_);
    TvDriverTest::TearDown();
  }

  SWITCHOPENPROC open = nullptr;
  SWITCHCLOSEPROC close = nullptr;
  SWITCHTOPROC switchTo = nullptr;

private:
  HINSTANCE library_;
};

TEST_F(SwitchTest, WithTheSwitchOffEveryEntryDoesNothing) {
  Load(0);
  EXPECT_EQ(open(SWITCH_TYPE_TV, Save<1>, Restore<1>), 0);
  EXPECT_EQ(open(7, nullptr, nullptr), 0);
  EXPECT_EQ(switchTo(SWITCH_TYPE_VCD), 0);
  EXPECT_EQ(close(SWITCH_TYPE_VCD), 0);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(SwitchTest, TheBoardGoesFromOwnerToOwnerThroughSaveAndRestore) {
  Load(1);
  // Registering asks for the size, then saves at once.
  EXPECT_EQ(open(SWITCH_TYPE_TV, Save<1>, Restore<1>), 0);
  EXPECT_EQ(g_calls, (Calls{"save 1 null 0", "save 1 block 0"}));
  EXPECT_EQ(open(SWITCH_TYPE_TV, Save<1>, Restore<1>), 2);
  EXPECT_EQ(open(3, Save<1>, Restore<1>), 2);
  EXPECT_EQ(open(SWITCH_TYPE_VCD, nullptr, Restore<2>), 2);
  ASSERT_EQ(open(SWITCH_TYPE_VCD, Save<2>, Restore<2>), 0);

  g_calls.clear();
  EXPECT_EQ(switchTo(SWITCH_TYPE_TV), 0);
  EXPECT_EQ(g_calls, (Calls{"restore 1"}));
  g_calls.clear();
  EXPECT_EQ(switchTo(SWITCH_TYPE_TV), 0);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(switchTo(SWITCH_TYPE_VCD), 0);
  EXPECT_EQ(g_calls, (Calls{"save 1 block 1", "restore 2"}));

  // An unknown type neither takes the board nor disturbs its owner.
  g_calls.clear();
  EXPECT_EQ(switchTo(5), 2);
  EXPECT_EQ(switchTo(SWITCH_TYPE_VCD), 0);
  EXPECT_TRUE(g_calls.empty());

  // A restore that fails is told to the caller; the board is still handed over.
  g_restoreAnswer = 2;
  EXPECT_EQ(switchTo(SWITCH_TYPE_TV), 2);
  g_restoreAnswer = 0;
  g_calls.clear();
  EXPECT_EQ(switchTo(SWITCH_TYPE_TV), 0);
  EXPECT_TRUE(g_calls.empty());

  EXPECT_EQ(close(SWITCH_TYPE_VCD), 0);
  EXPECT_EQ(close(SWITCH_TYPE_VCD), 2);
  EXPECT_EQ(switchTo(SWITCH_TYPE_VCD), 2);
  EXPECT_EQ(close(3), 2);
}

}  // namespace
