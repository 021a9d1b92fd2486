// The board the video CD driver shares with the TV driver on board 1299: the real switch
// library and TV driver take it from a playing or paused track and give it back, on Windows
// 3.10 by closing and reopening the disc device, from 3.11 by locking and unlocking it.
#include "drivers/tv/tests/board_fixture.h"
#include "drivers/vcd/qxvcd/tests/vcd_fixture.h"

namespace {

using orv::outside::MpegBoardCommand;
using orv::testkit::FakeModule;
using orv::testkit::TvBoardTest;

using SAVEPROC = WORD (*)(void*, WORD);
using RESTOREPROC = WORD (*)(void*);

// This fixture puts two drivers on one board: the TV fixture's device and an opened QXVCD.DRV. A
// test calls OpenVcd, then Play, then OpenTv to take the board away. Its next video CD call is
// what brings the board back.
class HandoverTest : public TvBoardTest {
protected:
  void SetUp() override {
    TvBoardTest::SetUp();
    for (const char* module : {"QXVCD.DRV", "QXLOG.DLL", "QXMPGCOPY.DLL"}) home_.InstallModule(module);
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nORVPath=C:\\ORV\r\n");
    WriteWord(orv::testkit::kSwitchPath, 1);
    const DWORD id = 1299;
    // Board 1299 is the one shared through the switch library, so the id is stored before OpenVcd
    // loads the driver.
    CONFIGWRITEITEM("\\hardware\\devices\\cd_video\\id", CONFIG_DWORD, &id, sizeof id);
    vcdtest::Events() = vcdtest::VcdEvents{};
    const std::vector<BYTE> stream = mpeg_testing::ReadStream("vcd.mpg");
    starts_ = vcdtest::WriteDisc(home_, "VCD4", stream, {300, 450, 375, 600}, false);
    // Four track lengths give five starts, one more than the disc has tracks.
    ASSERT_EQ(starts_.size(), 5u);
    vcdtest::InsertDisc(home_, "VCD4");
  }
  void TearDown() override {
    // The order matters: the TV lets go of the board first, then the disc device closes while its
    // driver is still loaded. The disable entry lies inside the library, so it is called before
    // FreeLibrary.
    if (tv_ != nullptr) tv_->Close();
    if (opened_) QxClose(Desc(), &device_.device);
    if (driver_.value() >= 32) {
      disable_(Desc());
      FreeLibrary(driver_);
    }
    orv::outside::RemoveMpegBoard();
    TvBoardTest::TearDown();
  }

  // The video CD driver on Windows `version`, opened.
  void OpenVcd(const char* version) {
    // The version is written before the library is loaded and enabled, so the driver finds this
    // test's value whenever it reads it.
    home_.WriteFile("WINDOWS\\WIN.INI", std::string("[orvanta]\r\nVersion=") + version + "\r\n");
    orv::outside::InstallMpegBoard(1299);
    driver_ = LoadLibrary("QXVCD.DRV");
    ASSERT_GE(driver_.value(), 32);
    auto enable = reinterpret_cast<QXENABLEPROC>(GetProcAddress(driver_, MAKEINTRESOURCE(QX_ORDINAL_ENABLE)));
    disable_ = reinterpret_cast<QXDISABLEPROC>(GetProcAddress(driver_, MAKEINTRESOURCE(QX_ORDINAL_DISABLE)));
    save_ = reinterpret_cast<SAVEPROC>(GetProcAddress(driver_, MAKEINTRESOURCE(200)));
    restore_ = reinterpret_cast<RESTOREPROC>(GetProcAddress(driver_, MAKEINTRESOURCE(201)));
    ASSERT_TRUE(enable != nullptr && save_ != nullptr && restore_ != nullptr);
    ASSERT_EQ(enable("video", 0, Desc()), QX_OK);
    ASSERT_EQ(QxOpen(Desc(), &device_.device, &vcdtest::Notify), QX_OK);
    // Reached only when the asserts above passed, so TearDown does not close a device that was
    // never opened.
    opened_ = true;
  }
  // The disc's tracks scanned, track `index` playing and its picture placed.
  void Play(std::size_t index) {
    QXVIDEOTRACK track{};
    WORD result = QxScanFirst(Desc(), &device_.device, &track);
    while (result == QX_OK) {
      tracks_.push_back(track);
      result = QxScanNext(Desc(), &device_.device, &track);
    }
    ASSERT_EQ(tracks_.size(), 4u);
    // The pointers are taken once the scan is over, because a growing vector may move its records
    // and leave earlier pointers dangling.
    for (auto& scanned : tracks_) pointers_.push_back(&scanned.track);
    // The index counts from 0 and the list's start from 1: Play(1) passes 2 and plays the second
    // track.
    list_ = QXTRCKLST{sizeof(QXTRCKLST), QX_TL_PLAYNORMAL, 4, static_cast<WORD>(index + 1), pointers_.data()};
    ASSERT_EQ(QxPlay(Desc(), &device_.device, &list_), QX_OK);
    if (!IsWindow(shell_)) shell_ = MakeShell();
    // The rectangle is given as left, right, top, bottom: 40 to 392 and 30 to 270 make a picture
    // of 352 x 240.
    QXVIDEORECT rect{sizeof(QXVIDEORECT), 40, 392, 30, 270, 1, shell_, HWND()};
    ASSERT_EQ(QxSetVideoRect(Desc(), &device_.device, &rect), QX_OK);
  }
  WORD Escape(WORD code) { return QxEscape(Desc(), &device_.device, code, nullptr, nullptr); }
  // The TV device opened for its module: it takes the board.
  void OpenTv() {
    InstallBoard(0x8513);
    if (!IsWindow(shell_)) shell_ = MakeShell();
    tv_ = &MakeTv();
    ASSERT_EQ(tv_->Open(&module_), QX_OK);
  }
  // The driver's video window: top-level, or the shell's child once placed.
  HWND VideoWindow() const {
    // FindWindow sees top-level windows only, so a video window already placed in the shell has to
    // be looked for among the shell's children.
    if (const HWND top = FindWindow("vexa_video_WndClass", nullptr)) return top;
    for (HWND child = GetWindow(shell_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char name[40] = {};
      GetClassName(child, name, sizeof name);
      if (std::string(name) == "vexa_video_WndClass") return child;
    }
    return HWND();
  }

  static std::string Line(UINT message, DWORD flags) {
    char head[32];
    // Hexadecimal without leading zeros: MCI_SET with the lock flag reads "80D 80000000".
    std::snprintf(head, sizeof head, "%X %X", message, static_cast<unsigned>(flags));
    return head;
  }
  static constexpr DWORD kAnyFlags = 0xFFFFFFFF;
  // The board's commands from the last one matching `from` on, as "message flags record".
  static std::vector<std::string> LogFrom(UINT message, DWORD flags) {
    const std::vector<MpegBoardCommand> log = orv::outside::MpegBoardLog();
    std::size_t start = log.size();
    // The loop runs to the end without a break, so the last match wins. Without a match the start
    // stays at the log's size and the result is empty.
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i].message == message && (flags == kAnyFlags || log[i].flags == flags)) start = i;
    }
    std::vector<std::string> lines;
    for (std::size_t i = start; i < log.size(); ++i) {
      // Status queries and time format settings are left out, so the expected lines hold just the
      // commands that change the board's state.
      const bool format = log[i].message == MCI_SET && log[i].record.rfind("format", 0) == 0;
      if (log[i].message == MCI_STATUS || format) continue;
      lines.push_back(Line(log[i].message, log[i].flags) + (log[i].record.empty() ? "" : " " + log[i].record));
    }
    return lines;
  }
  // At 25 frames a second, two seconds into a track is its start plus 50. It reads the scanned
  // tracks, so Play must have run.
  DWORD Frame(std::size_t index, DWORD seconds) const { return tracks_[index].dwStartFrame + seconds * 25; }
  std::string Range(DWORD from, DWORD to) const {
    return "from=" + std::to_string(from) + " to=" + std::to_string(to);
  }

  // The descriptor's size is asked for at run time, so it lives in a byte vector that is never
  // resized; the address handed to the driver stays good.
  QXDESC* Desc() { return reinterpret_cast<QXDESC*>(storage_.data()); }
  std::vector<BYTE> storage_ = std::vector<BYTE>(QxDescriptorSize(16));
  std::vector<DWORD> starts_;
  HINSTANCE driver_;
  // These entries point into the loaded library and are dead once TearDown has freed it.
  QXDISABLEPROC disable_ = nullptr;
  SAVEPROC save_ = nullptr;
  RESTOREPROC restore_ = nullptr;
  QXVCDDEVICE device_{};
  bool opened_ = false;
  // The list points into the pointers and those into the tracks, so all three stay unchanged while
  // a track plays.
  std::vector<QXVIDEOTRACK> tracks_;
  std::vector<QXTRACK*> pointers_;
  QXTRCKLST list_{};
  HWND shell_;
  CDevTv* tv_ = nullptr;
  FakeModule module_;
};

// Both flags share the top bit and differ in the lowest one. The 3.10 test looks for the top bit
// alone and so catches either.
constexpr DWORD kLock = 0x80000000;
constexpr DWORD kUnlock = 0x80000001;

TEST_F(HandoverTest, SaveBlockSizeAndSaveWithoutDevice) {
  OpenVcd("3.11");
  // A null block asks for the size the caller must provide.
  const WORD size = save_(nullptr, 0);
  ASSERT_GE(size, 36);
  // A save fills its block and not a byte beyond it.
  std::vector<BYTE> block(size + 16, 0xEE);
  EXPECT_EQ(save_(block.data(), 0), QX_OK);
  for (std::size_t i = size; i < block.size(); ++i) EXPECT_EQ(block[i], 0xEE) << i;
  EXPECT_EQ(QxClose(Desc(), &device_.device), QX_OK);
  opened_ = false;
  // With the device closed there is nothing to save or restore. A null block is still answered as
  // an illegal parameter, so that check comes before the one for the device.
  EXPECT_EQ(save_(block.data(), 0), QX_ERROR_FAILED);
  EXPECT_EQ(restore_(block.data()), QX_ERROR_FAILED);
  EXPECT_EQ(restore_(nullptr), QX_ERROR_ILLEGALPARAM);
}

// The plays in the board's log lines, by their range.
std::vector<std::string> Plays(const std::vector<std::string>& lines) {
  std::vector<std::string> plays;
  for (const std::string& line : lines) {
    const std::size_t from = line.find("from=");
    // A play without a range is passed over. What is kept starts at "from=" and compares directly
    // with Range.
    if (line.rfind("806 ", 0) == 0 && from != std::string::npos) plays.push_back(line.substr(from));
  }
  return plays;
}

TEST_F(HandoverTest, PausedTrackPlaysOnFromTheSavedFrameAfterTheTvGaveTheBoardBack) {
  OpenVcd("3.11");
  Play(1);
  Advance(2000);
  ASSERT_EQ(Escape(24), QX_OK);  // pause
  ASSERT_TRUE(IsWindowVisible(VideoWindow()));
  OpenTv();
  // The lock is the last command in the filtered log: the driver sends nothing more that changes
  // the board once it has given it up.
  EXPECT_EQ(LogFrom(MCI_SET, kLock), (std::vector<std::string>{"80D 80000000 lock"}));
  Advance(3000);
  // The module's next call takes the board back: the saved track plays on from where it stood.
  QXVIDEOPARMS parms{};
  ASSERT_EQ(QxQueryVideoParms(Desc(), &device_.device, &parms), QX_OK);
  const std::vector<std::string> after = LogFrom(MCI_SET, kUnlock);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front(), "80D 80000001 unlock");
  const DWORD end = tracks_[1].dwEndFrame;
  // The restore sends two plays: the whole track from its start, then the range from the saved
  // frame. Two seconds had played, so that is the start plus 50.
  EXPECT_EQ(Plays(after), (std::vector<std::string>{Range(tracks_[1].dwStartFrame, end), Range(Frame(1, 2), end)}));
  EXPECT_EQ(std::count(after.begin(), after.end(), Line(MCI_PAUSE, 0)), 0) << "paused again";
  EXPECT_EQ(device_.bPaused, 0);
  EXPECT_FALSE(IsWindowVisible(VideoWindow()));  // until the module places it again
  RECT rect{};
  GetWindowRect(VideoWindow(), &rect);
  // The window is hidden but keeps the place it had before the TV took the board.
  EXPECT_EQ(rect.left, 40);
  EXPECT_EQ(rect.bottom, 270);
  // Playing on, the position moves from the saved frame.
  Advance(1000);
  MCI_STATUS_PARMS status{0, 0, MCI_STATUS_POSITION, 0};
  mciSendCommand(device_.device.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status));
  // One more second adds 25 frames, making the start plus 75. The three seconds the TV held the
  // board do not count.
  EXPECT_EQ(status.dwReturn, Frame(1, 3));
}

TEST_F(HandoverTest, AfterAStopTheRestoreStopsAgain) {
  OpenVcd("3.11");
  Play(0);
  Advance(1000);
  ASSERT_EQ(Escape(23), QX_OK);  // stop
  OpenTv();
  QXVIDEOPARMS parms{};
  ASSERT_EQ(QxQueryVideoParms(Desc(), &device_.device, &parms), QX_OK);
  const std::vector<std::string> after = LogFrom(MCI_SET, kUnlock);
  ASSERT_FALSE(after.empty());
  // The track had played for a second, yet no play with a range follows the unlock, because the
  // saved state was a stop.
  EXPECT_TRUE(Plays(after).empty());
  EXPECT_EQ(device_.bStopped, 1);
}

TEST_F(HandoverTest, OnWindows310TheDiscDeviceIsClosedAndOpenedAgain) {
  OpenVcd("3.10");
  Play(2);
  Advance(2000);
  OpenTv();
  // Released: closed, yet open for the module.
  EXPECT_EQ(orv::outside::MpegBoardLog().back().message, static_cast<UINT>(MCI_CLOSE));
  // The module still sees an open device while the MCI device behind it is gone, its id being 0.
  // The next driver call can therefore reopen it unnoticed.
  EXPECT_EQ(device_.device.bOpened, 1);
  EXPECT_EQ(device_.device.wDeviceID, 0);
  const auto opens = [] {
    int count = 0;
    for (const MpegBoardCommand& command : orv::outside::MpegBoardLog()) count += command.message == MCI_OPEN ? 1 : 0;
    return count;
  };
  // Counted after the release, so the difference shows that one call reopens the disc device
  // exactly once.
  const int before = opens();
  QXVIDEOPARMS parms{};
  ASSERT_EQ(QxQueryVideoParms(Desc(), &device_.device, &parms), QX_OK);
  EXPECT_EQ(opens(), before + 1);
  EXPECT_NE(device_.device.wDeviceID, 0);
  const DWORD end = tracks_[2].dwEndFrame;
  // The last open in the log is the reopening. From there the plays follow the same pattern as
  // after an unlock.
  EXPECT_EQ(Plays(LogFrom(MCI_OPEN, kAnyFlags)),
            (std::vector<std::string>{Range(tracks_[2].dwStartFrame, end), Range(Frame(2, 2), end)}));
  for (const MpegBoardCommand& command : orv::outside::MpegBoardLog()) {
    EXPECT_EQ(command.flags & 0x80000000, 0u) << "no lock on 3.10";
  }
}

TEST_F(HandoverTest, WithoutTheSwitchLibraryTheDriverPlaysAllTheSame) {
  // The driver loads the switch library at open, so the file has to be gone before OpenVcd.
  std::filesystem::remove(home_.OnC("ORV\\QXSWITCH.DLL"));
  OpenVcd("3.11");
  Play(0);
  EXPECT_EQ(Plays(LogFrom(MCI_OPEN, kAnyFlags)).size(), 1u);
  const std::vector<std::string> lines = trace_.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Video CD: LoadSwitchDLL: Could not load qxswitch.dll."), lines.end());
}

}  // namespace
