/*
 * Covers the session's basic services: the clock behind GetTickCount, the allocation of 16-bit
 * handles, the capture of debugger output and the typed handle classes. The first test needs a
 * running session for its virtual clock, while the others build their objects directly.
 */
#include "platform/kernel/session.h"

#include <gtest/gtest.h>

#include "platform/kernel/clock.h"
#include "platform/kernel/trace.h"
#include "platform/testing/session_fixture.h"

namespace {

using orv::HandleType;
using orv::testing::SessionTest;

TEST_F(SessionTest, VirtualClockMovesOnlyWhenAdvanced) {
  orv::SessionClock& clock = orv::Session::Get().clock();
  EXPECT_EQ(GetTickCount(), 0u);
  clock.Advance(250);
  EXPECT_EQ(GetTickCount(), 250u);
  EXPECT_EQ(GetCurrentTime(), 250u);
  // The tick count wraps like a DWORD.
  clock.Advance(0xFFFFFFFFu);
  // 250 + 0xFFFFFFFF is 249 modulo 2 to the power of 32.
  EXPECT_EQ(GetTickCount(), 249u);
}

TEST(SessionClock, RealClockRuns) {
  orv::SessionClock clock(orv::SessionClock::Mode::Real);
  DWORD start = clock.Now();
  clock.Advance(100000);  // no effect on real time
  // The unsigned difference stays right even if the count wraps between the two readings.
  EXPECT_LT(clock.Now() - start, 100000u);
}

TEST(HandleSpace, ValuesAreTypedBetweenTheSpecialOnesAndNotReusedAtOnce) {
  orv::HandleSpace space;
  int window = 1, bitmap = 2;
  WORD first = space.Allocate(HandleType::Window, &window);
  WORD second = space.Allocate(HandleType::Bitmap, &bitmap);
  EXPECT_GE(first, 32);
  EXPECT_NE(first, second);
  EXPECT_EQ(space.Get<int>(first, HandleType::Window), &window);
  EXPECT_EQ(space.Lookup(first, HandleType::Bitmap), nullptr);  // a window is no bitmap
  EXPECT_EQ(space.Lookup(0, HandleType::Free), nullptr);
  space.Release(first);
  EXPECT_EQ(space.Lookup(first, HandleType::Window), nullptr);
  // The freed value is not handed out next, so a stale handle does not at once name a new object.
  EXPECT_NE(space.Allocate(HandleType::Window, &window), first);
}

TEST(HandleSpace, RunsOutCleanly) {
  orv::HandleSpace space;
  int object = 0;
  std::size_t handed_out = 0;
  while (space.Allocate(HandleType::Global, &object) != 0) ++handed_out;
  // Values run from 32 to 0xFFEF, which makes 65488, and one object may have many of them.
  EXPECT_EQ(handed_out, 0xFFF0u - 32u);  // none of the special values above 0xFFEF
  space.Release(100);
  // With the space full, the released 100 is the one value left to give.
  EXPECT_EQ(space.Allocate(HandleType::Global, &object), 100);
}

TEST(Trace, CaptureCollectsDebuggerOutputAsLines) {
  orv::TraceCapture capture;
  OutputDebugString("Dev-Mgr:Open:");
  OutputDebugString("started\r\n");
  OutputDebugString("second line\n");
  OutputDebugString(nullptr);
  OutputDebugString("unfinished");
  // Two texts join into one line, null adds nothing, and "unfinished" is missing because no line
  // end followed it.
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Dev-Mgr:Open:started", "second line"}));
  EXPECT_EQ(capture.text(), "Dev-Mgr:Open:started\r\nsecond line\nunfinished");
  capture.Clear();
  EXPECT_EQ(capture.text(), "");
}

TEST(Handle16, KindsConvertUpwardImplicitlyAndBackExplicitly) {
  HBITMAP bitmap(40);
  HGDIOBJ object = bitmap;
  EXPECT_EQ(object.value(), 40);
  EXPECT_EQ(HBITMAP(object), bitmap);
  EXPECT_FALSE(HWND());
  EXPECT_TRUE(HWND(33));
  EXPECT_EQ(static_cast<WORD>(HWND(33)), 33);
  // These conversions must not compile implicitly, so they are checked at build time.
  static_assert(!std::is_convertible_v<HGDIOBJ, HBITMAP>);
  static_assert(!std::is_convertible_v<HWND, HDC>);
  static_assert(!std::is_convertible_v<WORD, HWND>);
}

}  // namespace
