// The Program Manager conversation with PROGMAN.EXE in the session: the exact commands, each
// after the previous acknowledgement, on Windows 3.10 and 3.95, Program Manager started when
// none answers, the timeouts and the owner's count of open conversations.
#include "tools/orvuninst/progman_conversation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/profile.h"
#include "platform/kernel/task.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::uninst::CProgmanConversation;
using orv::uninst::ProgmanOwner;

// A plain window plays the de-installer's main window. Each conversation is a child window of it
// and is counted in owner_ while it runs, so the tests can follow one from both sides: the
// commands Program Manager traced, and the child and count left at the owner.
class ProgmanConversationTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("PROGMAN.EXE");
    home_.WriteFile("WINDOWS\\PROGMAN.INI",
                    "[Orvanta Demo]\r\nDemo Player=C:\\ORV\\DEMOPLAY.EXE\r\n[Accessories]\r\nClock=CLOCK.EXE\r\n");
    owner_.hwnd = CreateWindow("STATIC", "De-installer", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                               nullptr);
  }
  // Goes to WIN.INI and must be set before Start, since the version decides both the ShowGroup
  // argument and whether Program Manager may be launched.
  void Version(const char* version) { WriteProfileString("orvanta", "Version", version); }
  void Script(const char* key, const char* value) {
    // Writing a profile string creates the file but not its folder.
    std::filesystem::create_directories(home_.OnC("ORV\\DEMO"));
    WritePrivateProfileString("ProgramManager", key, value, "C:\\ORV\\DEMO\\HARDWARE.INI");
  }
  void StartProgman() {
    ASSERT_GE(WinExec("PROGMAN", SW_SHOWNORMAL).value(), 32);
    PumpUntilIdle();
  }
  // The command strings PROGMAN.EXE received, in order.
  std::vector<std::string> Received() {
    std::vector<std::string> commands;
    for (const std::string& line : trace_.lines()) {
      // The prefix "PROGMAN: " is 9 characters long. The cut is made at the last " (", which
      // follows the command, so parentheses inside the command survive.
      if (line.rfind("PROGMAN: ", 0) == 0) commands.push_back(line.substr(9, line.rfind(" (") - 9));
    }
    return commands;
  }
  // All conversations share one child id, so this says whether at least one is open; owner_ has
  // the number.
  bool ConversationOpen() { return IsWindow(GetDlgItem(owner_.hwnd, CProgmanConversation::kWindowId)); }

  ProgmanOwner owner_;
  // Entries are separated by commas, each a group, "#" and an item. With no item after the "#",
  // the group itself is deleted.
  const char* kItemThenGroup = "\"Orvanta Demo\"#\"Demo Player\",\"Orvanta Demo\"#";
};

// With answers 1000 ms late, the first command goes out at 0, its answer at 1000 releases the
// second, and the answer at 2000 ends the conversation. The looks at 1100 and 2200 fall just after
// these two points.
TEST_F(ProgmanConversationTest, AnItemThenItsGroupEachAfterThePreviousAcknowledgement) {
  Version("3.10");
  Script("Execute", "late");
  Script("LateMs", "1000");
  StartProgman();
  CProgmanConversation::Start(owner_, kItemThenGroup);
  // Counted as soon as Start returns, before any message has been handled, so an owner cannot see
  // 0 in between.
  EXPECT_EQ(owner_.open_conversations, 1);
  PumpUntilIdle();
  EXPECT_EQ(Received(), std::vector<std::string>{"[ShowGroup(Orvanta Demo,1)] [DeleteItem(Demo Player)]"});
  Advance(1100);
  EXPECT_EQ(Received(), (std::vector<std::string>{"[ShowGroup(Orvanta Demo,1)] [DeleteItem(Demo Player)]",
                                                  "[DeleteGroup(Orvanta Demo)]"}));
  EXPECT_TRUE(ConversationOpen());
  Advance(1100);
  EXPECT_FALSE(ConversationOpen());
  EXPECT_EQ(owner_.open_conversations, 0);
  // The deleted group has left the file and its neighbour is untouched.
  EXPECT_EQ(home_.ReadFile("WINDOWS\\PROGMAN.INI"), "[Accessories]\r\nClock=CLOCK.EXE\r\n");
}

TEST_F(ProgmanConversationTest, Windows95ShowsTheGroupWithTwo) {
  Version("3.95");
  StartProgman();
  CProgmanConversation::Start(owner_, kItemThenGroup);
  PumpUntilIdle();
  EXPECT_EQ(Received(), (std::vector<std::string>{"[ShowGroup(Orvanta Demo,2)] [DeleteItem(Demo Player)]",
                                                  "[DeleteGroup(Orvanta Demo)]"}));
  EXPECT_FALSE(ConversationOpen());
  EXPECT_EQ(owner_.open_conversations, 0);
}

TEST_F(ProgmanConversationTest, ProgramManagerIsStartedMinimisedOnWindows31Only) {
  Version("3.10");
  CProgmanConversation::Start(owner_, kItemThenGroup);
  PumpUntilIdle();
  const HWND progman = FindWindow("Progman", nullptr);
  ASSERT_TRUE(progman);
  EXPECT_TRUE(IsIconic(progman));
  EXPECT_EQ(Received().size(), 2u);
  EXPECT_EQ(owner_.open_conversations, 0);
  EXPECT_EQ(home_.ReadFile("WINDOWS\\PROGMAN.INI"), "[Accessories]\r\nClock=CLOCK.EXE\r\n");
  // Program Manager has to be gone again, or the second half would find one to talk to.
  DestroyWindow(progman);
  PumpUntilIdle();

  // On Windows 95 nothing is started; the conversation ends itself after 10 s without an answer.
  Version("3.95");
  CProgmanConversation::Start(owner_, kItemThenGroup);
  PumpUntilIdle();
  EXPECT_FALSE(FindWindow("Progman", nullptr));
  EXPECT_EQ(owner_.open_conversations, 1);
  Advance(9000);
  EXPECT_TRUE(ConversationOpen());
  // 9000 + 1100 = 10100 ms, just past the limit of 10 s.
  Advance(1100);
  EXPECT_FALSE(ConversationOpen());
  EXPECT_EQ(owner_.open_conversations, 0);
}

// Two conversations run side by side for one owner, and each must time out by itself and take back
// its own count. Timing out ends the conversation, not Program Manager.
TEST_F(ProgmanConversationTest, AnUnansweredCommandEndsTheConversationAfterTenSeconds) {
  Version("3.10");
  Script("Execute", "silent");
  StartProgman();
  const HWND progman = FindWindow("Progman", nullptr);
  CProgmanConversation::Start(owner_, kItemThenGroup);
  CProgmanConversation::Start(owner_, "Accessories#Clock");
  PumpUntilIdle();
  EXPECT_EQ(owner_.open_conversations, 2);
  Advance(10100);
  EXPECT_EQ(owner_.open_conversations, 0);
  EXPECT_FALSE(ConversationOpen());
  EXPECT_EQ(Received().size(), 2u);  // the first command of each, never the second
  EXPECT_TRUE(IsWindow(progman));
}

TEST_F(ProgmanConversationTest, AnEntryWithoutAGroupIsSkippedAndARefusalGoesOn) {
  Version("3.10");
  StartProgman();
  Script("Execute", "refuse");
  // The first entry has no group and sends nothing. The other two show that quotes around a name
  // are optional and are not passed on. Program Manager refuses the item's deletion, yet the
  // group's command still follows.
  CProgmanConversation::Start(owner_, "#Lonely Item,\"Accessories\"#Clock,Accessories#");
  PumpUntilIdle();
  EXPECT_EQ(Received(), (std::vector<std::string>{"[ShowGroup(Accessories,1)] [DeleteItem(Clock)]",
                                                  "[DeleteGroup(Accessories)]"}));
  EXPECT_EQ(owner_.open_conversations, 0);
  // Only empty entries: the conversation ends at once.
  CProgmanConversation::Start(owner_, "#a,#b");
  PumpUntilIdle();
  EXPECT_EQ(owner_.open_conversations, 0);
  // Received covers the whole test, so 2 here means that nothing was added.
  EXPECT_EQ(Received().size(), 2u);
}

}  // namespace

namespace {

// Without a child window nothing would later take the count back, so a failed start must leave it
// at 0.
TEST_F(ProgmanConversationTest, AConversationWithoutItsWindowIsNotCounted) {
  ProgmanOwner gone;
  gone.hwnd = HWND(0x7777);  // no such window: the child cannot be made
  EXPECT_FALSE(CProgmanConversation::Start(gone, kItemThenGroup));
  EXPECT_EQ(gone.open_conversations, 0);
}

}  // namespace
