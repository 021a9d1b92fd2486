// QXTV's work on the simulated board through the TV device: tuning and fine tuning, the search
// over the world's channels, placements, the escapes per board, the audio watch on virtual
// time, snapshots, the board handed to the video CD driver and back, and two clients.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "drivers/tv/qxswitch/qxswitch.h"
#include "drivers/tv/tests/board_fixture.h"
#include "platform/kernel/module.h"
#include "platform/kernel/trace.h"

namespace {

using orv::testkit::FakeModule;
using orv::testkit::HasLine;
using orv::testkit::kTvChannels;
using orv::testkit::kTvDriverFile;
using orv::testkit::NewTvStation;
using orv::testkit::ScanModule;
using orv::testkit::ScanReport;
using orv::testkit::SentCommand;
using orv::testkit::StationNames;
using orv::testkit::TvBoardTest;
using Names = std::vector<std::string>;

// A station of the list, for TUNE.
std::unique_ptr<CStation> Station(DWORD frequency, WORD tuning = QX_TUNING_CENTRE, DWORD input = QX_INPUT_TUNER) {
  QXSTATION* record = NewTvStation(frequency, "test", QX_STATION_NAME, input);
  record->nTuning = tuning;
  reinterpret_cast<QXTVSTATION*>(record)->wReserved = input == QX_INPUT_TUNER ? 0 : 1;
  return std::make_unique<CStation>(record, sizeof(QXTVSTATION));
}

class TvWorkTest : public TvBoardTest {
protected:
  CDevTv& OpenTv(DWORD board, bool tuner = true, int maxWidth = 768, int maxHeight = 576) {
    InstallBoard(board, tuner, 1, maxWidth, maxHeight);
    if (!IsWindow(shell_)) shell_ = MakeShell();
    CDevTv& tv = MakeTv();
    EXPECT_EQ(tv.Open(&module_), QX_OK);
    Board().ClearLog();
    return tv;
  }

  HWND shell_;
  ScanModule module_;
};

TEST_F(TvWorkTest, TuningSetsTheFrequencyWithItsFineTuneOffset) {
  CDevTv& tv = OpenTv(0xA000);
  struct Case {
    WORD tuning;
    DWORD sent;
  };
  // The band's step is 7 MHz: 106 Hz per slider step from the centre.
  for (const Case& c : {Case{QX_TUNING_CENTRE, 175250000}, Case{0, 175250000}, Case{0xFFFF, 175250000 + 106 * 32768},
                        Case{1, 175250000 - 106 * 32766}}) {
    SCOPED_TRACE(c.tuning);
    auto station = Station(175250000, c.tuning);
    EXPECT_EQ(tv.TUNE(station.get()), QX_OK);
    EXPECT_EQ(Board().state().frequency, c.sent);
  }
  // The tuner was the input already; a video input is selected with its parameter, then the
  // tuner again.
  EXPECT_EQ(CountSent({0xC01, 0x60002}), 0);
  auto svhs = Station(0, 0, QX_INPUT_SVHS);
  EXPECT_EQ(tv.TUNE(svhs.get()), QX_OK);
  EXPECT_EQ(Board().state().input, QX_INPUT_SVHS);
  EXPECT_EQ(Board().state().input_parameter, 1);
  auto back = Station(182250000);
  EXPECT_EQ(tv.TUNE(back.get()), QX_OK);
  EXPECT_EQ(Board().state().input, QX_INPUT_TUNER);
  EXPECT_EQ(CountSent({0xC01, 0x60002}), 2);
  EXPECT_EQ(Board().state().frequency, 182250000u);
  // A failing set answers 2.
  Board().Fail({0xC04, 0xE0002, MCIERR_HARDWARE, 1});
  EXPECT_EQ(tv.TUNE(back.get()), QX_ERROR_FAILED);
}

TEST_F(TvWorkTest, WithoutTunerOnlyTheInputsTune) {
  CDevTv& tv = OpenTv(0xA000, false);
  auto channel = Station(175250000);
  orv::TraceCapture trace;
  EXPECT_EQ(tv.TUNE(channel.get()), QX_ERROR_FAILED);
  EXPECT_TRUE(HasLine(trace.lines(), "\tTV: DEVTUNE: No tuner available.")) << trace.text();
  auto composite = Station(0, 0, QX_INPUT_COMPOSITE);
  EXPECT_EQ(tv.TUNE(composite.get()), QX_OK);
  EXPECT_EQ(Board().state().input, QX_INPUT_COMPOSITE);
}

TEST_F(TvWorkTest, TheSearchFindsTheInputsThenEveryWorldChannel) {
  CDevTv& tv = OpenTv(0xA000);
  CStationLst* list = tv.MAKESTATIONLST(kTvChannels);
  orv::TraceCapture trace;
  ASSERT_EQ(tv.SCAN(list), QX_OK);
  EXPECT_EQ(StationNames(*list), (Names{"SVHS", "Composite", "Internal", "Channel 0", "Channel 1", "Channel 2",
                                        "Channel 3", "Channel 4", "Channel 5"}));
  std::vector<DWORD> frequencies;
  for (int i = 3; i < list->GetSize(); ++i) frequencies.push_back(list->GetStationAt(i)->GETFREQUENCY());
  // The fifth lies 125 kHz off the grid, where fine tuning finds it.
  EXPECT_EQ(frequencies, (std::vector<DWORD>{175250000, 182250000, 196250000, 210250000, 217375000, 503250000}));
  EXPECT_TRUE(HasLine(trace.lines(), "\tTV: SearchChannel: Fine Tuning ok")) << trace.text();
  EXPECT_EQ(list->GETSOURCENUMBER(), 3);
}

TEST_F(TvWorkTest, StoppingTheSearchAnswers9AndLosesTheChannelOfThatStep) {
  CDevTv& tv = OpenTv(0xA000);
  CStationLst* list = tv.MAKESTATIONLST(kTvChannels);
  module_.on_report = [](const ScanReport& report) {
    if (report.name == "Channel 1") CDevMgr::StopIdle(1);
  };
  orv::TraceCapture trace;
  EXPECT_EQ(tv.SCAN(list), QX_OK);
  EXPECT_TRUE(HasLine(trace.lines(), "\tTV: SearchChannel: SearchChannel was aborted by the user.")) << trace.text();
  EXPECT_EQ(StationNames(*list), (Names{"SVHS", "Composite", "Internal", "Channel 0", "Channel 1"}));
}

TEST_F(TvWorkTest, TheOlderOverlayBoardReportsItsTwoInputsOnly) {
  CDevTv& tv = OpenTv(0xA010);
  CStationLst* list = tv.MAKESTATIONLST(kTvChannels);
  ASSERT_EQ(tv.SCAN(list), QX_OK);
  EXPECT_EQ(StationNames(*list), (Names{"SVHS", "Composite"}));
}

TEST_F(TvWorkTest, PlacementsPutTheWindowOnTopOrAtTheBottom) {
  CDevTv& tv = OpenTv(0xA000);
  const HWND panel = CreateWindow("STATIC", "panel", WS_CHILD | WS_VISIBLE, 40, 40, 100, 60, shell_, nullptr,
                                  nullptr, nullptr);
  const HWND video = TvWindow();
  CRect place(0, 0, 320, 240);
  ASSERT_EQ(tv.SetVideoRect(&place, shell_, HWND(0)), QX_OK);
  EXPECT_EQ(GetWindow(shell_, GW_CHILD), video);
  ASSERT_EQ(tv.SetVideoRect(&place, shell_, HWND(1)), QX_OK);
  EXPECT_EQ(GetWindow(shell_, GW_CHILD), panel);
  EXPECT_FALSE(GetWindow(video, GW_HWNDNEXT));
  ASSERT_EQ(tv.SetVideoRect(&place, shell_, HWND(0xFFFF)), QX_OK);
  EXPECT_EQ(GetWindow(shell_, GW_CHILD), video);
  EXPECT_TRUE(IsWindowVisible(video));
  // The window's size became the board's destination.
  EXPECT_EQ(Board().state().destination.right, 320);
  EXPECT_EQ(Board().state().destination.bottom, 240);
  EXPECT_TRUE(Board().state().video_on);
  // A parent that is no window: nothing moves, and the caller hears of it.
  EXPECT_NE(tv.SetVideoRect(&place, HWND(0x7777), HWND(0)), QX_OK);
  EXPECT_EQ(GetParent(video), shell_);
}

TEST_F(TvWorkTest, WithTvOutAPictureAsWideAsTheScreenStartsOneRowDown) {
  WriteWord("\\hardware\\devices\\common\\tvout", 1);
  CDevTv& tv = OpenTv(0xA000);
  CRect full(0, 0, 640, 480);
  ASSERT_EQ(tv.SetVideoRect(&full, shell_, HWND(0)), QX_OK);
  RECT rect{};
  GetWindowRect(TvWindow(), &rect);
  EXPECT_EQ(rect.top, 1);
  CRect narrower(0, 0, 600, 400);
  ASSERT_EQ(tv.SetVideoRect(&narrower, shell_, HWND(0)), QX_OK);
  GetWindowRect(TvWindow(), &rect);
  EXPECT_EQ(rect.top, 0);
}

TEST_F(TvWorkTest, ADestinationTooLargeIsCentredAtTheLargestSize) {
  CDevTv& tv = OpenTv(0xA000, true, 320, 240);
  CRect place(0, 0, 400, 300);
  ASSERT_EQ(tv.SetVideoRect(&place, shell_, HWND(0)), QX_OK);
  RECT rect{};
  GetWindowRect(TvWindow(), &rect);
  EXPECT_EQ((std::vector<int>{rect.left, rect.top, rect.right, rect.bottom}),
            (std::vector<int>{160, 120, 480, 360}));
  EXPECT_EQ(Board().state().destination.right, 320);
  // The next placement of that size keeps the centred place.
  ASSERT_EQ(tv.SetVideoRect(&place, shell_, HWND(0)), QX_OK);
  GetWindowRect(TvWindow(), &rect);
  EXPECT_EQ(rect.left, 160);
}

TEST_F(TvWorkTest, ADestinationTheBoardRefusesEndsTheWindowAfterItsMove) {
  CDevTv& tv = OpenTv(0xA000);
  Board().Fail({0x842, 0x50002, MCIERR_HARDWARE, 1});
  CRect place(0, 0, 320, 240);
  orv::TraceCapture trace;
  EXPECT_EQ(tv.SetVideoRect(&place, shell_, HWND(0)), QX_ERROR_FAILED);
  EXPECT_TRUE(HasLine(trace.lines(), "\tTV: mciUpdateSize: Could not put destination. The application is aborted."))
      << trace.text();
  EXPECT_FALSE(Board().state().open);
  PumpUntilIdle();
  EXPECT_FALSE(TvWindow());
  // The device stays a client that answers without a window, and closes cleanly.
  EXPECT_EQ(tv.SetVideoRect(&place, shell_, HWND(0)), QX_ERROR_FAILED);
  Board().ClearLog();
  EXPECT_EQ(tv.Close(), QX_OK);
  EXPECT_EQ(CountSent({0x804, 0}), 0);
}

TEST_F(TvWorkTest, EscapesAreSupportedPerBoard) {
  struct Case {
    DWORD board;
    std::vector<WORD> supported;
  };
  const std::vector<WORD> codes{1, 10, 12, 13, 14, 15, 16, 17, 27, 28, 100, 5, 101};
  for (const Case& c : {Case{0x8513, {1, 10, 13, 14, 15, 16, 17, 28, 100}}, Case{0xA000, {1, 14, 15, 16, 17, 28, 100}},
                        Case{0xA010, {1, 14, 15, 16, 17, 28, 100}}}) {
    SCOPED_TRACE(c.board);
    CDevTv& tv = OpenTv(c.board);
    std::vector<WORD> supported;
    for (WORD code : codes) {
      WORD asked = code;
      if (tv.ESCAPE(QX_ESC_QUERYCOMMAND, &asked, nullptr) == QX_OK) supported.push_back(code);
    }
    EXPECT_EQ(supported, c.supported);
    EXPECT_EQ(tv.GETVIDEOPARMS(), c.board == 0x8513 ? 1 : 0);
    // Saturation 0x8000, the modules' "not set", is sent as 128; the previous value comes back.
    WORD value = 0x4000;
    WORD previous = 0;
    EXPECT_EQ(tv.ESCAPE(QX_ESC_SATURATION, &value, &previous), QX_OK);
    EXPECT_EQ(previous, 128 << 8);
    EXPECT_EQ(Board().state().picture.saturation, 0x40);
    value = 0x8000;
    EXPECT_EQ(tv.ESCAPE(QX_ESC_SATURATION, &value, nullptr), QX_OK);
    EXPECT_EQ(Board().state().picture.saturation, 128);
    DWORD volume = 0xFFFF;
    EXPECT_EQ(tv.ESCAPE(QX_ESC_SETVOLUME, &volume, nullptr), c.board == 0x8513 ? QX_OK : QX_ERROR_NOTSUPPORTED);
    if (c.board == 0x8513) {
      EXPECT_EQ(Board().state().volume, 127u);
    }
    // The volume on a video input cannot be set; the other boards have none at all.
    auto svhs = Station(0, 0, QX_INPUT_SVHS);
    ASSERT_EQ(tv.TUNE(svhs.get()), QX_OK);
    EXPECT_EQ(tv.ESCAPE(QX_ESC_SETVOLUME, &volume, nullptr),
              c.board == 0x8513 ? QX_ERROR_FAILED : QX_ERROR_NOTSUPPORTED);
    Board().Fail({0xC03, 0x20000, MCIERR_HARDWARE, 1});
    EXPECT_EQ(tv.ESCAPE(QX_ESC_HUE, &value, nullptr), QX_ERROR_FAILED);
    ASSERT_EQ(tv.Close(), QX_OK);
    DeleteManager();
  }
}

TEST_F(TvWorkTest, TheAudioWatchKeepsTheChosenChannelOnVirtualTime) {
  CDevTv& tv = OpenTv(0x8513);
  auto two = Station(182250000);  // two-channel
  auto stereo = Station(175250000);
  ASSERT_EQ(tv.TUNE(two.get()), QX_OK);
  Advance(5100);
  EXPECT_EQ(Board().state().audio_channel, 0u);  // channel A
  WORD on = 1;
  ASSERT_EQ(tv.ESCAPE(QX_ESC_STEREO, &on, nullptr), QX_OK);
  EXPECT_EQ(Board().state().audio_channel, 16u);  // channel B
  ASSERT_EQ(tv.TUNE(stereo.get()), QX_OK);
  Advance(5100);
  EXPECT_EQ(Board().state().audio_channel, 32u);
  ASSERT_EQ(tv.TUNE(two.get()), QX_OK);
  Advance(5100);
  EXPECT_EQ(Board().state().audio_channel, 16u);
  // A failing read stops the watch.
  Board().Fail({0xC04, 0x10000, MCIERR_HARDWARE, 1});
  Advance(5100);
  Board().ClearLog();
  Advance(15000);
  EXPECT_EQ(CountSent({0xC04, 0x10000}), 0);
}

TEST_F(TvWorkTest, ASnapshotIsA24BitBitmapOfTheDestination) {
  CDevTv& tv = OpenTv(0xA000);
  CRect place(0, 0, 321, 200);
  ASSERT_EQ(tv.SetVideoRect(&place, shell_, HWND(0)), QX_OK);
  auto station = Station(175250000);
  ASSERT_EQ(tv.TUNE(station.get()), QX_OK);
  ASSERT_EQ(tv.Record("C:\\ORV\\SNAP"), QX_OK);
  const std::filesystem::path file = home_.OnC("ORV\\SNAP.BMP");
  ASSERT_TRUE(std::filesystem::exists(file));
  // Rows of 963 bytes padded to 964.
  EXPECT_EQ(std::filesystem::file_size(file), 58u + 200u * 964u);
  const std::string command = "identify -format '%m %w %h %[channels] %z' '" + file.string() + "' 2>&1";
  std::string answer;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) answer += buffer;
    pclose(pipe);
  }
  EXPECT_EQ(answer.substr(0, 12), "BMP3 321 200") << answer;
  EXPECT_NE(answer.find(" 8"), std::string::npos) << answer;
  // The frame is there: not one colour.
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bool varied = false;
  for (std::size_t i = 58; i + 3 < bytes.size() && !varied; i += 3) varied = bytes[i] != bytes[58];
  EXPECT_TRUE(varied);

  // A capture that fails answers 2 and leaves no file.
  Board().Fail({0x813, 0x20000, MCIERR_HARDWARE, 1});
  EXPECT_EQ(tv.Record("C:\\ORV\\FAILED"), QX_ERROR_FAILED);
  EXPECT_FALSE(std::filesystem::exists(home_.OnC("ORV\\FAILED.BMP")));
}

// The video CD driver's side of the switch library, as a test client.
int g_vcdSaves = 0;
int g_vcdRestores = 0;
WORD VcdSave(void* block, WORD mode) {
  if (block == nullptr) return 8;
  if (mode == SWITCH_SAVE_RELEASE) ++g_vcdSaves;
  return 0;
}
WORD VcdRestore(void*) {
  ++g_vcdRestores;
  return 0;
}

TEST_F(TvWorkTest, TheBoardIsHandedToTheVideoCdDriverAndBack) {
  WriteWord(orv::testkit::kSwitchPath, 1);
  CDevTv& tv = OpenTv(0x8513);
  // The first hand-over to the TV came before its device was open: no lock went anywhere.
  EXPECT_EQ(Board().state().board_locks, 0);
  const HINSTANCE library = LoadLibrary(kSwitchLibrary);
  ASSERT_GE(library.value(), 32);
  auto open = reinterpret_cast<SWITCHOPENPROC>(GetProcAddress(library, MAKEINTRESOURCE(SWITCH_ORDINAL_OPEN)));
  auto switchTo = reinterpret_cast<SWITCHTOPROC>(GetProcAddress(library, MAKEINTRESOURCE(SWITCH_ORDINAL_SWITCHTO)));
  auto close = reinterpret_cast<SWITCHCLOSEPROC>(GetProcAddress(library, MAKEINTRESOURCE(SWITCH_ORDINAL_CLOSE)));
  g_vcdSaves = g_vcdRestores = 0;
  ASSERT_EQ(open(SWITCH_TYPE_VCD, VcdSave, VcdRestore), QX_OK);
  ASSERT_EQ(switchTo(SWITCH_TYPE_VCD), QX_OK);
  EXPECT_EQ(g_vcdRestores, 1);
  EXPECT_EQ(Sent(), (std::vector<SentCommand>{{0x80D, 0x24000}}));
  // The audio watch stopped with the hand-over.
  Board().ClearLog();
  Advance(6000);
  EXPECT_TRUE(Sent().empty());
  // The TV's next operation takes the board back.
  auto station = Station(196250000);
  ASSERT_EQ(tv.TUNE(station.get()), QX_OK);
  EXPECT_EQ(g_vcdSaves, 1);
  EXPECT_EQ(Sent().front(), (SentCommand{0x80D, 0x22000}));
  EXPECT_EQ(Board().state().frequency, 196250000u);
  EXPECT_EQ(close(SWITCH_TYPE_VCD), QX_OK);
  FreeLibrary(library);
}

TEST_F(TvWorkTest, ClosingTheCurrentClientLeavesTheOtherOneCurrent) {
  WriteWord(orv::testkit::kSwitchPath, 1);
  CDevTv& tv = OpenTv(0x8513);
  {
    auto second = std::make_unique<CDevTv>(kTvDriverFile, manager());
    char name[QX_NAME_BUFFER] = "tv";
    ASSERT_EQ(second->ENABLE(name, 0), QX_OK);
    FakeModule other;
    ASSERT_EQ(second->Open(&other), QX_OK);
    ASSERT_EQ(second->Close(), QX_OK);
  }
  // The board goes to the video CD driver: the TV's state is saved from the client still open,
  // and comes back to it.
  const HINSTANCE library = LoadLibrary(kSwitchLibrary);
  auto open = reinterpret_cast<SWITCHOPENPROC>(GetProcAddress(library, MAKEINTRESOURCE(SWITCH_ORDINAL_OPEN)));
  auto switchTo = reinterpret_cast<SWITCHTOPROC>(GetProcAddress(library, MAKEINTRESOURCE(SWITCH_ORDINAL_SWITCHTO)));
  auto close = reinterpret_cast<SWITCHCLOSEPROC>(GetProcAddress(library, MAKEINTRESOURCE(SWITCH_ORDINAL_CLOSE)));
  ASSERT_EQ(open(SWITCH_TYPE_VCD, VcdSave, VcdRestore), QX_OK);
  ASSERT_EQ(switchTo(SWITCH_TYPE_VCD), QX_OK);
  ASSERT_EQ(switchTo(SWITCH_TYPE_TV), QX_OK);
  EXPECT_EQ(tv.GetDeviceRecord()->wDeviceID, Board().state().id);
  Board().ClearLog();
  Advance(5100);
  EXPECT_GT(CountSent({0xC01, 0x10000}), 0);  // the audio watch runs for it again
  close(SWITCH_TYPE_VCD);
  FreeLibrary(library);
}

TEST_F(TvWorkTest, TwoClientsShareTheDeviceAndTheLastClosesIt) {
  CDevTv& tv = OpenTv(0xA000);
  auto second = std::make_unique<CDevTv>(kTvDriverFile, manager());
  char name[QX_NAME_BUFFER] = "tv";
  ASSERT_EQ(second->ENABLE(name, 0), QX_OK);
  FakeModule other;
  ASSERT_EQ(second->Open(&other), QX_OK);
  EXPECT_EQ(second->GetDeviceRecord()->wDeviceID, tv.GetDeviceRecord()->wDeviceID);
  EXPECT_EQ(CountSent({0x803, 0x2000}), 0);
  // Closing the first leaves the device to the second, whose search reports to its own module.
  ASSERT_EQ(tv.Close(), QX_OK);
  EXPECT_TRUE(Board().state().open);
  EXPECT_TRUE(TvWindow());
  WORD value = 0x2000;
  EXPECT_EQ(second->ESCAPE(QX_ESC_HUE, &value, nullptr), QX_OK);
  EXPECT_NE(tv.ESCAPE(QX_ESC_HUE, &value, nullptr), QX_OK);
  ASSERT_EQ(second->Close(), QX_OK);
  EXPECT_FALSE(Board().state().open);
  EXPECT_FALSE(TvWindow());
}

}  // namespace
