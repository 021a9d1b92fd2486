// QXTV opening and closing the simulated board through the TV device: the commands in their
// order on 8- and 24-bit screens with and without tuner, every failing step with its result
// and text, and the source cropping for the TV-out settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/tv/tests/board_fixture.h"
#include "platform/kernel/trace.h"
#include "platform/user/message_box.h"

namespace {

using orv::testkit::FakeModule;
using orv::testkit::HasLine;
using orv::testkit::SentCommand;
using orv::testkit::TvBoardTest;
using Commands = std::vector<SentCommand>;

// Checks what opening and closing the TV device does to the simulated board and what it reports
// when a step fails. The tests set the configuration and install a board, make the device with
// MakeTv, open it on a FakeModule and then compare the command log, the board's state, the traces
// or the message boxes. Settings and planned failures have to be in place before Open. The tests
// that loop over a table delete the manager after each case, so the next one starts with a new
// device.
class TvOpenTest : public TvBoardTest {
protected:
  void SetUp() override {
    TvBoardTest::SetUp();
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nORVPath=C:\\ORV\r\n");
  }
  std::string DeviceLog() { return home_.ReadFile("ORV\\orvshell.log"); }
};

// The screen depth changes only the flags of the first 0x80D command, and the tuner only adds
// 0xC04, so opening sends 11 commands with a tuner and 10 without.
TEST_F(TvOpenTest, OpenAndCloseSendTheirCommandsInOrder) {
  struct Case {
    int bits;
    bool tuner;
    DWORD keyFlags;
  };
  MakeShell();
  for (const Case& c : {Case{8, true, 0x44}, Case{24, true, 0x3C}, Case{8, false, 0x44}, Case{24, false, 0x3C}}) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, tuner " + std::to_string(c.tuner));
    orv::gdi::SetScreenBitsPerPixel(c.bits);
    InstallBoard(0xA000, c.tuner);
    CDevTv& tv = MakeTv();
    FakeModule module;
    ASSERT_EQ(tv.Open(&module), QX_OK);
    Commands open{{0x803, 0x2000}, {0x845, 0x2},     {0x80D, c.keyFlags}, {0xC03, 0x800002},
                  {0x841, 0x10002}, {0xC01, 0x20002}, {0x80B, 0x102}};
    // The position matters, since the whole list is compared in order: 0xC04 belongs after 0x80B
    // and before 0xC02.
    if (c.tuner) open.push_back({0xC04, 0x10002});
    for (const SentCommand& command : Commands{{0xC02, 0x20000}, {0x842, 0x30002}, {0x80D, 0x5000}}) {
      open.push_back(command);
    }
    EXPECT_EQ(Sent(), open);
    // The standard read from the tuner is set again; without a tuner, 0.
    std::string standard;
    for (const auto& command : Board().log()) {
      // Keeps the record of the last 0xC02; if none was sent the string stays empty and the
      // comparison below fails.
      if (command.message == 0xC02) standard = command.record;
    }
    EXPECT_EQ(standard, c.tuner ? "standard=1" : "standard=0");
    EXPECT_EQ(tv.GetDeviceRecord()->wDeviceID, Board().state().id);
    // Leaves only the commands of Close for the next comparison. The first of them is the same one
    // that ended the opening.
    Board().ClearLog();
    ASSERT_EQ(tv.Close(), QX_OK);
    EXPECT_EQ(Sent(), (Commands{{0x80D, 0x5000}, {0x804, 0}}));
    EXPECT_FALSE(Board().state().open);
    EXPECT_FALSE(TvWindow());
    DeleteManager();
  }
}

TEST_F(TvOpenTest, AFailingStepAnswers2WithItsText) {
  struct Case {
    const char* what;
    SentCommand fail;
    WORD talk;
    const char* text;  // in the box (talk 1), else in the device log; empty: neither
    bool closes;       // the device was open and is closed again
  };
  // The first two cases break the same command and differ in the talk setting, which decides
  // between box and log. The later ones break a step after the device has opened, so they expect
  // one closing command.
  const Case cases[] = {
      {"open, box", {0x803, 0x2000}, 1, "The tv device is either not properly installed\nin the Orvanta-Manager configuration,\nyou are using", false},
      {"open, log", {0x803, 0x2000}, 2, "The tv device is either not properly installed", false},
      {"output window", {0x841, 0x10002}, 2, "", true},
      {"input type", {0xC01, 0x20002}, 2, "", true},
      {"tuner standard", {0xC02, 0x20000}, 2, "", true},
      // The device's own error text goes to the log.
      {"source", {0x842, 0x30002}, 2, "There is a problem with your media device.", true},
  };
  MakeShell();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWord(orv::testkit::kTalkPath, c.talk);
    // The closing commands are counted per case further down, which relies on the board's log
    // starting empty here.
    InstallBoard(0xA000);
    // Emptied so that a text logged by an earlier case cannot satisfy the search below.
    home_.WriteFile("ORV\\orvshell.log", "");
    orv::user::ClearMessageBoxLog();
    CDevTv& tv = MakeTv();
    Board().Fail({c.fail.first, c.fail.second, MCIERR_HARDWARE, 1});
    FakeModule module;
    orv::TraceCapture trace;
    EXPECT_EQ(tv.Open(&module), QX_ERROR_FAILED);
    const auto boxes = orv::user::MessageBoxLog();
    if (c.talk == 1) {
      // Has to stop the test on a mismatch, because the next lines read boxes[0].
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, "Orvanta-Manager");
      EXPECT_NE(boxes[0].text.find(c.text), std::string::npos) << boxes[0].text;
    } else {
      EXPECT_TRUE(boxes.empty());
      // For a case with an empty text only the absence of a box is checked; the log is not read.
      if (c.text[0] != '\0') {
        EXPECT_NE(DeviceLog().find(c.text), std::string::npos) << DeviceLog();
      }
    }
    // Whichever step failed, the same closing trace line is expected.
    EXPECT_TRUE(HasLine(trace.lines(), "\tTV: DevOpen: Could not open tv window.")) << trace.text();
    // Only a device that was opened is closed; nothing is left behind.
    EXPECT_EQ(CountSent({0x804, 0}), c.closes ? 1 : 0);
    EXPECT_FALSE(Board().state().open);
    EXPECT_FALSE(TvWindow());
    DeleteManager();
  }
}

TEST_F(TvOpenTest, TheOlderOverlayBoardWarnsOnTheNewerSystemAndStillWorks) {
  home_.WriteFile("WINDOWS\\WIN.INI", "[orvanta]\r\nVersion=3.95\r\n");
  WriteWord(orv::testkit::kTalkPath, 1);
  InstallBoard(0xA010);
  MakeShell();
  // Cleared right before MakeTv because the warning is expected from making the device, before
  // Open is called.
  orv::user::ClearMessageBoxLog();
  CDevTv& tv = MakeTv();
  const auto boxes = orv::user::MessageBoxLog();
  // Further boxes are allowed; only the first is compared, and it must exist before it is read.
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text,
            "You can't run the vexaORCAPV on Windows95\nwithout a '95 driver.\nSince now there is no '95 available...");
  EXPECT_EQ(boxes[0].caption, "Orvanta-Manager");
  FakeModule module;
  EXPECT_EQ(tv.Open(&module), QX_OK);
}

TEST_F(TvOpenTest, AFailingDisplayInitialisationOrKeyColourOnlyTraces) {
  InstallBoard(0xA000);
  MakeShell();
  CDevTv& tv = MakeTv();
  Board().Fail({0xC03, 0x800002, MCIERR_HARDWARE, 1});
  // These are the flags used on an 8-bit screen; at 24 bits the opening sends 0x3C instead. The
  // later 0x80D with 0x5000 is a different command.
  Board().Fail({0x80D, 0x44, MCIERR_HARDWARE, 1});
  FakeModule module;
  orv::TraceCapture trace;
  EXPECT_EQ(tv.Open(&module), QX_OK);
  EXPECT_TRUE(HasLine(trace.lines(), "\tTV: mciOpen: Could not initialize tv window display.")) << trace.text();
  EXPECT_TRUE(HasLine(trace.lines(), "\tTV: mciOpen: Could not set keycolor pallette index 247.")) << trace.text();
}

TEST_F(TvOpenTest, TheSourceIsCroppedForTheTvOutSettings) {
  struct Case {
    WORD tvOut;
    WORD tvScan;
    int standard;
    bool tuner;
    RECT source;  // left, top, width, height
  };
  // Standards 1 and 2 have a 768 by 576 frame here, standard 3 one of 640 by 480. With tvout 0 the
  // margins are equal: 32 + 704 + 32 = 768 and 24 + 528 + 24 = 576. With tvout 1 and tvscan 0 the
  // left margin doubles and the right one goes: 64 + 704 = 768. Tvscan 1 with tvout 1, or tvout 4,
  // gives the full frame.
  const Case cases[] = {
      {0, 0, 1, true, {32, 24, 704, 528}}, {0, 0, 3, true, {24, 18, 592, 444}},
      {3, 0, 2, true, {32, 24, 704, 528}}, {0, 0, 1, false, {32, 24, 704, 528}},
      {1, 1, 1, true, {0, 0, 768, 576}},   {1, 1, 3, true, {0, 0, 640, 480}},
      {1, 0, 1, true, {64, 0, 704, 480}},  {1, 0, 3, true, {48, 0, 592, 444}},
      {1, 0, 1, false, {64, 0, 704, 528}}, {2, 0, 1, true, {32, 0, 704, 480}},
      {2, 0, 3, true, {24, 0, 592, 480}},  {4, 0, 1, true, {0, 0, 768, 576}},
      {4, 0, 3, true, {0, 0, 640, 480}},
  };
  MakeShell();
  for (const Case& c : cases) {
    SCOPED_TRACE("tvout " + std::to_string(c.tvOut) + " tvscan " + std::to_string(c.tvScan) + " standard " +
                 std::to_string(c.standard) + " tuner " + std::to_string(c.tuner));
    // Both settings are written in every case, zeros included, so no value carries over from the
    // case before.
    WriteWord("\\hardware\\devices\\common\\tvout", c.tvOut);
    WriteWord("\\hardware\\devices\\common\\tvscan", c.tvScan);
    InstallBoard(0xA000, c.tuner, c.standard);
    CDevTv& tv = MakeTv();
    FakeModule module;
    ASSERT_EQ(tv.Open(&module), QX_OK);
    const RECT source = Board().state().source;
    // As vectors, a mismatch prints all four numbers together.
    EXPECT_EQ((std::vector<int>{source.left, source.top, source.right, source.bottom}),
              (std::vector<int>{c.source.left, c.source.top, c.source.right, c.source.bottom}));
    DeleteManager();
  }
}

}  // namespace
