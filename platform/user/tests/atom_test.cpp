/*
 * Checks which atom tables are shared between tasks and which belong to one task, and that names
 * match whatever their case. A second task looks at the tables from the other side and leaves its
 * answers in the test's variables, which are checked once it has ended.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/atom.h"
#include "platform/kernel/session.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::testing::HeadlessSessionTest;

class AtomTest : public HeadlessSessionTest {
protected:
  // Runs `body` as a task of its own until it ends.
  void InOtherTask(std::function<void()> body) {
    // Tells a body that ran to its end from one still waiting when the pump went idle.
    bool done = false;
    orv::Session::Get().scheduler().Spawn("OTHER", nullptr, "C:\\", [&] {
      body();
      done = true;
      return 0;
    }, nullptr);
    PumpUntilIdle();
    ASSERT_TRUE(done);
  }
};

TEST_F(AtomTest, GlobalAtomsAreSharedAndLocalOnesAreEachTasksOwn) {
  ATOM global = GlobalAddAtom("Orvanta Panel");
  ATOM local = AddAtom("Orvanta Panel");
  EXPECT_GE(local, 0xC000);
  EXPECT_EQ(FindAtom("orvanta panel"), local);
  ATOM found_there = 0, local_there = 0, other_there = 0;
  // Starts at 1 because the expected answer is 0, so a lookup that never ran would fail.
  ATOM local_found_there = 1;
  InOtherTask([&] {
    found_there = GlobalFindAtom("ORVANTA PANEL");
    local_found_there = FindAtom("Orvanta Panel");
    local_there = AddAtom("Only Here");
    other_there = GlobalAddAtom("From Other");
  });
  EXPECT_EQ(found_there, global);
  EXPECT_EQ(local_found_there, 0) << "another task's local table is its own";
  EXPECT_GE(local_there, 0xC000);
  EXPECT_EQ(FindAtom("Only Here"), 0);
  // A global atom outlives the task that added it.
  EXPECT_EQ(GlobalFindAtom("from other"), other_there);
  char name[32];
  // The length leaves out the terminating null: "From Other" has 10 characters. The name keeps the
  // case it was added with.
  EXPECT_EQ(GlobalGetAtomName(other_there, name, sizeof name), 10u);
  EXPECT_STREQ(name, "From Other");
  EXPECT_EQ(GetAtomName(local, name, sizeof name), 13u);
  EXPECT_STREQ(name, "Orvanta Panel");
  // DeleteAtom answers 0 on success. The global atom of the same name must survive it.
  EXPECT_EQ(DeleteAtom(local), 0);
  EXPECT_EQ(FindAtom("Orvanta Panel"), 0);
  EXPECT_EQ(GlobalFindAtom("Orvanta Panel"), global);
}

TEST_F(AtomTest, WindowMessagesAndClipboardFormatsShareOneTable) {
  UINT message = RegisterWindowMessage("Orvanta Cue");
  EXPECT_GE(message, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("ORVANTA CUE"), message);
  UINT format = RegisterClipboardFormat("Orvanta Still");
  EXPECT_NE(format, message);
  UINT there = 0;
  InOtherTask([&] { there = RegisterWindowMessage("orvanta still"); });
  EXPECT_EQ(there, format);
  char name[32];
  EXPECT_EQ(GetClipboardFormatName(message, name, sizeof name), 11);
  EXPECT_STREQ(name, "Orvanta Cue");
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

}  // namespace
