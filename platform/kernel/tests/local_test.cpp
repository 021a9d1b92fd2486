/*
 * Follows one moveable block through allocation, locking, growth, discarding and freeing, with a
 * fixed block beside it, then checks MulDiv and procedure instances. The heap test is a single
 * sequence: each step relies on the lock count and flags left by the previous one.
 */
#include "platform/kernel/local.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/muldiv.h"
#include "platform/kernel/proc_instance.h"
#include "platform/kernel/version.h"
#include "platform/testing/session_fixture.h"

namespace {

using orv::testing::SessionTest;

TEST_F(SessionTest, LocalBlocksLockMoveAndFreeLikeGlobalOnes) {
  DWORD free_before = GetFreeSpace(0);
  HLOCAL moveable = LocalAlloc(LHND, 10);
  ASSERT_TRUE(moveable);
  EXPECT_GE(LocalSize(moveable), 10u);
  // The drop is measured by LocalSize because the block may be larger than the 10 bytes requested.
  EXPECT_EQ(GetFreeSpace(0), free_before - LocalSize(moveable));
  EXPECT_EQ(LocalFlags(moveable), 0u);
  auto* bytes = static_cast<char*>(LocalLock(moveable));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[9], 0) << "LHND zeroes";
  std::strcpy(bytes, "cue");
  EXPECT_EQ(LocalFlags(moveable) & LMEM_LOCKCOUNT, 1u);
  EXPECT_EQ(LocalHandle(bytes), moveable);
  EXPECT_FALSE(LocalReAlloc(moveable, 4000, LMEM_MOVEABLE)) << "a locked block does not move";
  // False here means the lock count reached zero, not that the call failed. The resize below
  // depends on it.
  EXPECT_FALSE(LocalUnlock(moveable));
  ASSERT_EQ(LocalReAlloc(moveable, 4000, LMEM_MOVEABLE), moveable);
  EXPECT_GE(LocalSize(moveable), 4000u);
  bytes = static_cast<char*>(LocalLock(moveable));
  EXPECT_STREQ(bytes, "cue") << "moving keeps the contents";
  LocalUnlock(moveable);

  // LMEM_MODIFY changes only the flags, so the size 0 is ignored. The block is made discardable
  // here so that the next call with size 0 can discard it.
  EXPECT_EQ(LocalReAlloc(moveable, 0, LMEM_MODIFY | LMEM_DISCARDABLE), moveable);
  EXPECT_EQ(LocalFlags(moveable), static_cast<UINT>(LMEM_DISCARDABLE));
  EXPECT_EQ(LocalReAlloc(moveable, 0, LMEM_MOVEABLE), moveable);  // discarded, handle kept
  EXPECT_EQ(LocalFlags(moveable) & LMEM_DISCARDED, static_cast<UINT>(LMEM_DISCARDED));
  EXPECT_EQ(LocalLock(moveable), nullptr);

  HLOCAL fixed = LocalAlloc(LPTR, 100);
  ASSERT_TRUE(fixed);
  EXPECT_NE(LocalLock(fixed), nullptr);
  EXPECT_EQ(LocalFlags(fixed) & LMEM_LOCKCOUNT, 0u) << "fixed blocks keep no lock count";
  EXPECT_FALSE(LocalAlloc(LMEM_FIXED, 0xFFF0)) << "more than a local heap holds";
  EXPECT_FALSE(LocalAlloc(LMEM_FIXED, 0)) << "a fixed block needs bytes";
  // LocalFree returns null on success and the handle itself on failure.
  EXPECT_FALSE(LocalFree(fixed));
  EXPECT_FALSE(LocalFree(moveable));
  EXPECT_EQ(LocalFree(moveable), moveable) << "freed twice";
  EXPECT_FALSE(LocalHandle(bytes));
  EXPECT_EQ(GetFreeSpace(0), free_before);
}

TEST(MulDiv, RoundsAndFailsOnAZeroDivisor) {
  // Halves round away from zero: 10 * 3 / 4 = 7.5 gives 8, and -7.5 gives -8. The product may
  // exceed 32 bits as long as the quotient fits. The result -1 marks a zero divisor or an
  // overflow, but it is also a valid answer, as for -2 * 1 / 4.
  struct Case {
    int number, numerator, denominator, result;
  } cases[] = {
      {10, 3, 4, 8},   {10, 1, 4, 3},          {2, 1, 4, 1},     {-2, 1, 4, -1},
      {-10, 3, 4, -8}, {10, 3, -4, -8},        {-10, -3, -4, -8}, {1, 1, 3, 0},
      {5, 0, 3, 0},    {5, 7, 0, -1},          {0, 0, 0, -1},    {0x40000000, 8, 16, 0x20000000},
      {0x7FFFFFFF, 2, 1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}

void Callback() {}

TEST(ProcInstance, IsTheProcedureItself) {
  FARPROC instance = MakeProcInstance(Callback, HINSTANCE());
  EXPECT_EQ(instance, &Callback);
  FreeProcInstance(instance);
  EXPECT_EQ(GetWinFlags() & (WF_PMODE | WF_ENHANCED), static_cast<DWORD>(WF_PMODE | WF_ENHANCED));
}

}  // namespace
