// Watches and their notifications, page requests and reads, the rolling information, and the
// poll's exclusion from callers inside a command sequence.
#include <cstring>

#include "drivers/vtext/tests/vexatti_fixture.h"

namespace orv::testkit {
namespace {

using N = VexattiTest::Notification;

// Drives the library through its calls with the chip opened once and one window ready. A test adds
// a watch or requests a page, lets time pass with Elapse and compares the type, page and code of
// the messages that Take returns; others look at the bytes written to the chip or make a read or
// write fail. SetUp tunes before init because init refuses a signal with too few text rows, and
// the assertion there would then end the test.
class VexattiWatchTest : public VexattiTest {
protected:
  void SetUp() override {
    VexattiTest::SetUp();
    Tune(1);
    ASSERT_EQ(init(), TTI_OK);
    window_ = MakeWindow();
  }
  static int Count(const std::vector<N>& taken, N wanted) {
    return static_cast<int>(std::count(taken.begin(), taken.end(), wanted));
  }
  HWND window_;
};

TEST_F(VexattiWatchTest, ParametersAndDuplicates) {
  HWND returned;
  // These calls fail on one argument at a time: a window that was not made, the types 0 and 9 on
  // either side of the range 1 to 8, and a page number with the digit A in it.
  EXPECT_EQ(addWatch(HWND(0x7777), TTIW_TICK, 0, &returned), TTI_ERR_INVALID_PARAM);
  EXPECT_EQ(addWatch(window_, 0, 0, &returned), TTI_ERR_INVALID_PARAM);
  EXPECT_EQ(addWatch(window_, 9, 0, &returned), TTI_ERR_INVALID_PARAM);
  EXPECT_EQ(addWatch(window_, TTIW_PAGE, 0x8A0, &returned), TTI_ERR_INVALID_PARAM);
  EXPECT_EQ(delWatch(window_, TTIW_HEADER, 0, nullptr), TTI_ERR_WATCHNOTINSTALLED);

  EXPECT_EQ(addWatch(window_, TTIW_HEADER, 0, &returned), TTI_OK);
  const HWND other = MakeWindow();
  // Cleared first, so that the check below proves the refused call itself filled in the holder of
  // the watch.
  returned = nullptr;
  EXPECT_EQ(addWatch(other, TTIW_HEADER, 0, &returned), TTI_ERR_WATCHALREADYEXIST);
  EXPECT_EQ(returned, window_);
  EXPECT_EQ(delWatch(other, TTIW_HEADER, 0, nullptr), TTI_ERR_WATCHNOTINSTALLED);
  // A window that is gone holds its watch no more: the next window gets its own.
  DestroyWindow(window_);
  EXPECT_EQ(addWatch(other, TTIW_HEADER, 0, &returned), TTI_OK);
  // Page watches are told apart by their page.
  EXPECT_EQ(addWatch(other, TTIW_PAGE, 0x101, nullptr), TTI_ERR_PAGENOTINMEMORY);
  // TTI_ERR_PAGENOTINMEMORY still installs the watch: the duplicate and the deletions below depend
  // on it.
  EXPECT_EQ(addWatch(other, TTIW_PAGE, 0x104, nullptr), TTI_ERR_PAGENOTINMEMORY);
  EXPECT_EQ(addWatch(MakeWindow(), TTIW_PAGE, 0x101, &returned), TTI_ERR_WATCHALREADYEXIST);
  EXPECT_EQ(returned, other);
  EXPECT_EQ(delWatch(other, TTIW_PAGE, 0x101, nullptr), TTI_OK);
  EXPECT_EQ(delWatch(other, TTIW_PAGE, 0x101, nullptr), TTI_ERR_WATCHNOTINSTALLED);
  // The poll drops the watches of the window that is gone.
  Elapse(500);
  // Both watches of the living window must have survived the removal of the dead window's entry.
  EXPECT_EQ(delWatch(other, TTIW_PAGE, 0x104, nullptr), TTI_OK);
  EXPECT_EQ(delWatch(other, TTIW_HEADER, 0, nullptr), TTI_OK);
  EXPECT_EQ(delWatch(other, TTIW_HEADER, 0, nullptr), TTI_ERR_WATCHNOTINSTALLED);
}

// An error from the chip must leave no watch behind, which the refused deletion proves; the plain
// "not in memory" result does leave one.
TEST_F(VexattiWatchTest, AFailedPageInformationReadAddsNothing) {
  Chip().FailWrites(1);
  EXPECT_EQ(addWatch(window_, TTIW_PAGE, 0x101, nullptr), TTI_ERR_I2C);
  EXPECT_EQ(delWatch(window_, TTIW_PAGE, 0x101, nullptr), TTI_ERR_WATCHNOTINSTALLED);
  EXPECT_EQ(addWatch(window_, TTIW_PAGE, 0x101, nullptr), TTI_ERR_PAGENOTINMEMORY);
  // The same failure with a watch already in the list: the new one is not added, and the last line
  // shows that the older one for 0x101 is still there.
  Chip().FailWrites(1);
  EXPECT_EQ(addWatch(window_, TTIW_PAGE, 0x104, nullptr), TTI_ERR_I2C);
  EXPECT_EQ(delWatch(window_, TTIW_PAGE, 0x104, nullptr), TTI_ERR_WATCHNOTINSTALLED);
  EXPECT_EQ(delWatch(window_, TTIW_PAGE, 0x101, nullptr), TTI_OK);
}

TEST_F(VexattiWatchTest, TickCadences) {
  const HWND others[3] = {MakeWindow(), MakeWindow(), MakeWindow()};
  ASSERT_EQ(addWatch(window_, TTIW_TICK, 0, nullptr), TTI_OK);
  ASSERT_EQ(addWatch(others[0], TTIW_TIME, 0, nullptr), TTI_OK);
  ASSERT_EQ(addWatch(others[1], TTIW_FLASH, 0, nullptr), TTI_OK);
  ASSERT_EQ(addWatch(others[2], TTIW_RESERVED, 0, nullptr), TTI_OK);
  // Empties the queue so that the count starts from zero.
  Take(window_);
  Elapse(4000);  // 16 ticks
  // At one poll per 250 ms, 4000 ms give 16 ticks; the time watch hears every second one (8), the
  // flash watch every fourth (4) and the reserved type none.
  EXPECT_EQ(Count(Take(window_), N{TTIW_TICK, 0, TTIN_EVENT}), 16);
  EXPECT_EQ(Count(Take(others[0]), N{TTIW_TIME, 0, TTIN_EVENT}), 8);
  EXPECT_EQ(Count(Take(others[1]), N{TTIW_FLASH, 0, TTIN_EVENT}), 4);
  EXPECT_TRUE(Take(others[2]).empty());
}

TEST_F(VexattiWatchTest, StatusAndCycleWatches) {
  const HWND cycle = MakeWindow();
  // The reset comes before the watches, so the first cycle and the TOP data are reported to a
  // window that is already listening.
  ASSERT_EQ(reset(), TTI_OK);
  ASSERT_EQ(addWatch(window_, TTIW_STATUS, 0, nullptr), TTI_OK);
  ASSERT_EQ(addWatch(cycle, TTIW_CYCLE, 0, nullptr), TTI_OK);
  Elapse(2000);
  const std::vector<N> status = Take(window_);
  EXPECT_EQ(Count(status, N{TTIW_STATUS, 0, TTIN_CYCLE}), 1);
  EXPECT_EQ(Count(status, N{TTIW_STATUS, 0, TTIN_TOP}), 1);
  EXPECT_EQ(Count(status, N{TTIW_STATUS, 0, TTIN_TIMEOUT}), 0);
  // One event per poll: 2000 / 250 = 8.
  EXPECT_EQ(Count(Take(cycle), N{TTIW_CYCLE, 0, TTIN_EVENT}), 8);
  // Takes the time since the reset to 62 seconds. The cycle must not be announced a second time,
  // while a timeout must now have been.
  Elapse(60000);
  const std::vector<N> later = Take(window_);
  EXPECT_EQ(Count(later, N{TTIW_STATUS, 0, TTIN_CYCLE}), 0);
  EXPECT_GT(Count(later, N{TTIW_STATUS, 0, TTIN_TIMEOUT}), 0);
}

TEST_F(VexattiWatchTest, APageHeldIsReportedWhenItChanges) {
  BYTE answer[3] = {};
  ASSERT_EQ(requestPage(0x103, 0, 1, 0x203, answer), TTI_OK);
  EXPECT_EQ(answer[0], 1);
  // Lets the requested page arrive before the watch is added, so addWatch answers TTI_OK and no
  // arrival is reported.
  Elapse(2000);
  ASSERT_EQ(addWatch(window_, TTIW_PAGE, 0x103, nullptr), TTI_OK);
  // The clock page changes at the next full minute.
  const DWORD now = timeGetTime();
  // Milliseconds left to the next full minute: at 130000, 130000 % 60000 is 10000, which leaves
  // 50000.
  const DWORD minute = 60000 - now % 60000;
  // With time to spare, the test stops 1500 ms short of the minute and expects silence. Closer
  // than that, the silent stretch is left out, as it could run into the change.
  if (minute > 1500) {
    Elapse(minute - 1500);
    EXPECT_TRUE(Take(window_).empty());
  }
  // Crosses the minute in both cases, with at least 1500 ms after it for the new page to be
  // received and noticed.
  Elapse(3000);
  EXPECT_EQ(Take(window_), (std::vector<N>{{TTIW_PAGE, 0x103, TTIN_PAGEUPDATED}}));
}

// The test sends no request of its own: adding the watch does it. The first reception counts as an
// arrival, not as an update.
TEST_F(VexattiWatchTest, APageNotHeldIsRequestedAndArrives) {
  ASSERT_EQ(addWatch(window_, TTIW_PAGE, 0x101, nullptr), TTI_ERR_PAGENOTINMEMORY);
  Elapse(1500);
  EXPECT_EQ(Take(window_), (std::vector<N>{{TTIW_PAGE, 0x101, TTIN_PAGEARRIVED}}));
  TTI_PAGEINFO info{};
  EXPECT_EQ(getPageInfo(0x101, &info), TTI_OK);
}

TEST_F(VexattiWatchTest, APageNotTransmittedIsForcedOnlyWithinAMinuteOfTheReset) {
  // 0x555 is not broadcast: the request goes out with the forced bit, and times out.
  ASSERT_EQ(addWatch(window_, TTIW_PAGE, 0x555, nullptr), TTI_ERR_PAGENOTINMEMORY);
  const auto written = Vxk().Written();
  ASSERT_FALSE(written.empty());
  // The page goes out as 0x8555, which is 0x555 with TTI_PAGE_FORCED (0x8000) set. Then come
  // subcode 0xFFFF, priority 0, quantity 1 and the start page 0x0655, 0x100 above the page.
  EXPECT_EQ(written.back(),
            (std::vector<BYTE>{0x7B, 0x0C, 0x85, 0x55, 0xFF, 0xFF, 0x00, 0x01, 0x06, 0x55}));
  // 55 seconds stay inside the minute and give no timeout; the next 6 bring the total to 61 and go
  // past it.
  Elapse(55000);
  EXPECT_TRUE(Take(window_).empty());
  Elapse(6000);
  const std::vector<N> timedOut = Take(window_);
  ASSERT_FALSE(timedOut.empty());
  EXPECT_EQ(timedOut.front(), (N{TTIW_PAGE, 0x555, TTIN_TIMEOUT}));
  // Past the minute, a page the chip does not list is refused; one it lists is not.
  BYTE answer[3];
  EXPECT_EQ(addWatch(window_, TTIW_PAGE, 0x556, nullptr), TTI_ERR_PAGENOTAVAILABLE);
  EXPECT_EQ(requestPage(0x556, 0, 1, 0x656, answer), TTI_ERR_PAGENOTAVAILABLE);
  EXPECT_EQ(requestPage(0x300, 0, -2, 0x400, answer), TTI_OK);
  // 0x300 with TTI_PAGE_DOWNWARD (0x4000) is 0x4300, so the high byte is 0x43; with the forced bit
  // still on it would be 0xC3.
  EXPECT_EQ(Vxk().Written().back()[2], 0x43);  // downward, no longer forced
  TTI_PAGEINFO info{};
  EXPECT_EQ(getPageInfo(0x556, &info), TTI_ERR_PAGENOTAVAILABLE);
  // 0x470 is listed by the chip but not held, which gives a different error from the unlisted
  // 0x556 above.
  EXPECT_EQ(getPageInfo(0x470, &info), TTI_ERR_PAGENOTINMEMORY);
  // A reset gives another minute.
  ASSERT_EQ(reset(), TTI_OK);
  EXPECT_EQ(addWatch(window_, TTIW_PAGE, 0x556, nullptr), TTI_ERR_PAGENOTINMEMORY);
}

TEST_F(VexattiWatchTest, DeletingAWatchRemovesItsNotificationsAndKeepsTheOthersInOrder) {
  ASSERT_EQ(addWatch(window_, TTIW_PAGE, 0x101, nullptr), TTI_ERR_PAGENOTINMEMORY);
  // The two entries for 0x101 carry different codes and stand apart, with another type and another
  // page between them.
  const std::vector<N> queued = {{TTIW_PAGE, 0x101, TTIN_PAGEARRIVED}, {TTIW_TICK, 0, TTIN_EVENT},
                                 {TTIW_PAGE, 0x104, TTIN_PAGEARRIVED}, {TTIW_PAGE, 0x101, TTIN_PAGEUPDATED},
                                 {TTIW_HEADER, 0, TTIN_EVENT}};
  for (const N& n : queued) PostMessage(window_, TTIM_NOTIFY, n.type, MAKELPARAM(n.page, n.code));
  ASSERT_EQ(delWatch(window_, TTIW_PAGE, 0x101, nullptr), TTI_OK);
  // Both 0x101 entries go whatever their code, and the other three keep their order.
  EXPECT_EQ(Take(window_), (std::vector<N>{queued[1], queued[2], queued[4]}));
  // The last close purges every watch window's notifications.
  ASSERT_EQ(addWatch(window_, TTIW_TICK, 0, nullptr), TTI_OK);
  // Four ticks are queued by now, so the close has something to purge.
  Elapse(1000);
  // SetUp opened the library once, which makes this the last close.
  EXPECT_EQ(close(), TTI_OK);
  EXPECT_TRUE(Take(window_).empty());
}

TEST_F(VexattiWatchTest, PagesReadBackAsBroadcastWithUnreceivedRowsBlank) {
  const orv::teletext::Broadcast broadcast(orv::outside::TheOverlayBoard().channels()[0]);
  BYTE answer[3];
  BYTE page[TTI_PAGE_BYTES];
  EXPECT_EQ(readPage(0x104, 0, page), TTI_ERR_PAGENOTINMEMORY);
  Elapse(1000);  // a whole cycle into the page table
  ASSERT_EQ(requestPage(0x104, 0, 3, 0x204, answer), TTI_OK);
  EXPECT_EQ(answer[0], 3);  // 104 and the next two pages transmitted: 120 and 150
  Elapse(2000);
  for (WORD number : {WORD(0x104), WORD(0x120), WORD(0x150)}) {
    SCOPED_TRACE(number);
    // The 0xEE filler shows up any byte that readPage fails to write.
    std::memset(page, 0xEE, sizeof page);
    ASSERT_EQ(readPage(number, 0, page), TTI_OK);
    const orv::teletext::PageText text = broadcast.Text(number, 0, timeGetTime());
    // Row 0 is left out here because it begins with 8 bytes of page data; its 24 characters of
    // header text are compared separately, from offset 8.
    for (int row = 1; row < 24; ++row)
      EXPECT_EQ(0, std::memcmp(page + row * 40, text[static_cast<std::size_t>(row)].data(), 40)) << "row " << row;
    const auto header = broadcast.HeaderText(number, 0);
    EXPECT_EQ(0, std::memcmp(page + 8, header.data(), 24));
  }
  // Rows 3 and 5 of the plain pages are not sent: they come back as spaces.
  std::memset(page, 0xEE, sizeof page);
  ASSERT_EQ(readPage(0x104, 0, page), TTI_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(page) + 3 * 40, 40), std::string(40, ' '));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(page) + 5 * 40, 40), std::string(40, ' '));
  TTI_PAGEINFO info{};
  // getPageInfo sends the page information command first and the row request second, so the last
  // stream is the row request.
  Vxk().ClearStreams();
  ASSERT_EQ(getPageInfo(0x104, &info), TTI_OK);
  // Row 0 is asked for in a stream of 8 bytes, the last sent as 0.
  EXPECT_EQ(Vxk().Written().back(), (std::vector<BYTE>{0x7B, 0x15, 0x01, 0x04, 0xFF, 0xFF, 0x00, 0x00}));
  // 0xD7 is 1101 0111 in binary: bits 3 and 5 are clear, the two rows that came back as spaces.
  EXPECT_EQ(info.bRowFlags[0], 0xD7);  // rows 0-2, 4, 6, 7
  EXPECT_EQ(info.wSubPageCount, 1);
  EXPECT_EQ(info.bLanguage, 0);
  // The carousel: its four subpages counted, the newest held.
  ASSERT_EQ(requestPage(0x102, 0, 1, 0x202, answer), TTI_OK);
  Elapse(3000);
  ASSERT_EQ(getPageInfo(0x102, &info), TTI_OK);
  EXPECT_EQ(info.wSubPageCount, 4);
  // Which subpage is newest depends on the time, so only the range is checked.
  EXPECT_GE(info.wSubPageCode, 1);
  EXPECT_LE(info.wSubPageCode, 4);
  // A failing chip: 103.
  Chip().FailReads(1);
  EXPECT_EQ(readPage(0x104, 0, page), TTI_ERR_I2C);
}

TEST_F(VexattiWatchTest, RollingClockAndHeader) {
  BYTE buffer[40];
  std::memset(buffer, 0xEE, sizeof buffer);
  ASSERT_EQ(readRolling(buffer, TTI_ROLL_TIME), TTI_OK);
  const std::string clock(reinterpret_cast<char*>(buffer), 8);
  EXPECT_EQ(clock[2], ':');
  EXPECT_EQ(clock[5], ':');
  // The clock must stop after its 8 bytes.
  EXPECT_EQ(buffer[8], 0xEE);
  std::memset(buffer, 0xEE, sizeof buffer);
  ASSERT_EQ(readRolling(buffer, TTI_ROLL_HEADER), TTI_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer) + 5, 10), "Kanal Nord");
  // The clock follows the 24 header bytes, which puts its first colon at 26 and the end of the
  // answer at 32.
  EXPECT_EQ(buffer[24 + 2], ':');
  EXPECT_EQ(buffer[32], 0xEE);
  std::memset(buffer, 0xEE, sizeof buffer);
  ASSERT_EQ(readRolling(buffer, TTI_ROLL_SHORTHEADER), TTI_OK);
  EXPECT_EQ(buffer[4], 0xEE);
  // 6 is the first value past the three known types.
  EXPECT_EQ(readRolling(buffer, 6), TTI_ERR_INVALID_PARAM);
}

TEST_F(VexattiWatchTest, APollWhileACallerIsInsideACommandIsSkipped) {
  ASSERT_EQ(addWatch(window_, TTIW_TICK, 0, nullptr), TTI_OK);
  Take(window_);
  int polls = 0;
  // Runs a poll in the middle of the command sequence, on the caller's own thread, for each stream
  // that is written.
  Vxk().OnWrite([&] {
    ++polls;
    timerCallback(0, 0, 0, 0, 0);
  });
  BYTE vps[15];
  ASSERT_EQ(getVps(vps), TTI_OK);
  Vxk().OnWrite(nullptr);
  EXPECT_GT(polls, 0);
  // No tick was posted, so the polls made inside the call did nothing.
  EXPECT_TRUE(Take(window_).empty());
  timerCallback(0, 0, 0, 0, 0);
  // Exactly one tick: the skipped polls are not made up for later.
  EXPECT_EQ(Take(window_), (std::vector<N>{{TTIW_TICK, 0, TTIN_EVENT}}));
}

}  // namespace
}  // namespace orv::testkit
