// The control panel's modes and services: the full-screen toggle both ways (in frame mode the
// picture exactly in the frame's inner rectangle), the sound and picture settings stored and
// restored through the board, and snapshots into the recording directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "config/orvcfg.h"
#include "devmgr/dev_obj/station.h"
#include "devmgr/dev_obj/station_lst.h"
#include "orvactor/actor/actor.h"
#include "orvactor/element/framed_display.h"
#include "platform/mmsystem/mci.h"
#include "tv/tests/tv_shell_fixture.h"
#include "tv/tvsimple/tvsimple.h"

namespace orv::tvtest {
namespace {

namespace fs = std::filesystem;

// Every test here starts with the control panel up. The first switch-on of a new home ends in the
// search panel, so SetUp switches TV off and on again and asserts that a CTvSimpleActor is now in
// place.
class ModesTest : public TvShellTest {
protected:
  void SetUp() override {
    TvShellTest::SetUp();
    SwitchOnFirstTime();
    ASSERT_NE(Tv(), nullptr);
    SwitchOff();
    SwitchOn();
    ASSERT_NE(dynamic_cast<CTvSimpleActor*>(Tv()->m_pActMdl), nullptr);
  }

  // The frame element's inner rectangle on the screen.
  CRect FrameInner() const {
    // A frame element of another class, or none, gives an empty rectangle, so the caller has to
    // test for that before it measures anything.
    auto* frame = dynamic_cast<CActorMFFrame*>(Tv()->m_pActMdl->m_pFrame);
    return frame != nullptr ? *frame->GETRECT() : CRect();
  }
  void ToggleFullScreen() {
    // The event goes straight to the module's callback, without a click on the element. Pumping
    // afterwards lets posted messages finish before a test looks at the screen.
    Tv()->CallbackActor(nullptr, MDL_ID_FRAME, ACTOR_EVENT_FRAME, 0);
    PumpUntilIdle();
  }
  std::vector<fs::path> Recordings() const {
    std::vector<fs::path> files;
    // SetUp of the shell fixture puts .keep into this directory, so it is left out. The iterator
    // promises no order, which is why the callers rely on the number of files.
    for (const auto& entry : fs::directory_iterator(home_.OnC("ORV\\RECORD"))) {
      if (entry.path().filename() != ".keep") files.push_back(entry.path());
    }
    return files;
  }
  std::string RecordingItem(const char* item) const {
    char text[128] = {};
    const std::string key = std::string("\\users\\default\\orv\\recording\\1\\") + item;
    // Reading at most 127 bytes into the zeroed buffer keeps a terminating zero at the end. A
    // missing item and an empty one both come back as an empty string.
    if (CONFIGREADITEM(key.c_str(), CONFIG_STRING, text, sizeof text - 1) != CONFIG_OK) return "";
    return text;
  }
};

TEST_F(ModesTest, TheFullScreenToggleGoesBothWaysAndFramesThePictureExactly) {
  ToggleFullScreen();
  CTv* tv = Tv();
  EXPECT_EQ(tv->m_bFrame, 1);
  EXPECT_EQ(tv->m_nCurScreen, OV_SCREEN_NONE);
  ASSERT_NE(dynamic_cast<CTvSimpleActor*>(tv->m_pActMdl), nullptr);
  const CRect inner = FrameInner();
  // This must come before PictureOver, which finds no sample point in an empty rectangle and would
  // then return true.
  ASSERT_FALSE(inner.IsRectEmpty());
  EXPECT_TRUE(PictureOver(inner));
  // Not a pixel beyond it: the rows and columns just outside show the panel.
  const orv::gfx::Surface composed = Screen();
  // PictureOver samples a coarse grid that starts two pixels inside, so the edges are walked pixel
  // by pixel. Right and bottom are exclusive: with top 100 and bottom 200, rows 100 and 199 must
  // show the picture, rows 99 and 200 must not.
  for (int x = inner.left; x < inner.right; ++x) {
    ASSERT_TRUE(PictureAt(composed, x, inner.top)) << x;
    ASSERT_TRUE(PictureAt(composed, x, inner.bottom - 1)) << x;
    ASSERT_FALSE(PictureAt(composed, x, inner.top - 1)) << x;
    ASSERT_FALSE(PictureAt(composed, x, inner.bottom)) << x;
  }
  for (int y = inner.top; y < inner.bottom; ++y) {
    ASSERT_TRUE(PictureAt(composed, inner.left, y)) << y;
    ASSERT_FALSE(PictureAt(composed, inner.left - 1, y)) << y;
    ASSERT_TRUE(PictureAt(composed, inner.right - 1, y)) << y;
    ASSERT_FALSE(PictureAt(composed, inner.right, y)) << y;
  }
  EXPECT_TRUE(NoPictureOver(CRect(0, 0, 640, inner.top - 1)));
  Screenshot("tv_frame.png");

  ToggleFullScreen();
  EXPECT_EQ(tv->m_bFrame, 0);
  EXPECT_EQ(tv->m_nCurScreen, OV_SCREEN_TV);
  const orv::gfx::Surface full = Screen();
  EXPECT_TRUE(PictureAt(full, 2, 2));
  EXPECT_TRUE(PictureAt(full, 637, 2));
}

// Follows a setting in both directions: from the level element to the board and the store, then
// from changed store items back to the board.
TEST_F(ModesTest, PictureSettingsReachTheBoardAndAreStoredAndRestored) {
  CTv* tv = Tv();
  ASSERT_EQ(tv->CreatePicActor(), 0);
  PumpUntilIdle();
  // The level element set to saturation, then moved.
  tv->CallbackActor(nullptr, MDL_ID_PICTURE_LEVEL, ACTOR_EVENT_PICTURE_MODE_FIRST, 0);
  tv->CallbackActor(nullptr, MDL_ID_PICTURE_LEVEL, ACTOR_EVENT_LEVEL, 0x5000);
  PumpUntilIdle();
  // The board's value is the high byte of the 16-bit level: 0x5000 >> 8 is 0x50.
  EXPECT_EQ(Board().state().picture.saturation, 0x50);

  SwitchOff();
  // A missing item would read as -1, so this also proves that the item exists.
  EXPECT_EQ(ReadWordItem("\\users\\default\\orv\\tv\\settings\\colour"), 0x5000);
  // Changed in the store while TV is off, the values come back with the next switch-on.
  WriteWord("\\users\\default\\orv\\tv\\settings\\colour", 0x2000);
  WriteWord("\\users\\default\\orv\\tv\\settings\\bright", 0x3000);
  WriteWord("\\users\\default\\orv\\tv\\settings\\contrast", 0xC000);
  WriteWord("\\users\\default\\orv\\tv\\settings\\volume", 0x9000);
  // Emptied here so that an MCI_SET found below can only come from the switch-on that follows.
  Board().ClearLog();
  SwitchOn();
  // The stored values differ from one another, so one landing in the wrong field would show.
  // Colour returns as saturation, bright as hue and contrast as intensity, while the volume keeps
  // all its 16 bits.
  EXPECT_EQ(Board().state().picture.saturation, 0x20);
  EXPECT_EQ(Board().state().picture.hue, 0x30);
  EXPECT_EQ(Board().state().picture.intensity, 0xC0);
  EXPECT_EQ(Tv()->GetVolume(), 0x9000);
  bool picture_set = false;
  for (const auto& command : Board().log()) picture_set |= command.message == MCI_SET;
  EXPECT_TRUE(picture_set);
}

TEST_F(ModesTest, TheRecordButtonWritesOneBitmapWithItsEntryAndAFailedCaptureLeavesNeither) {
  CTv* tv = Tv();
  // The calls below name element 9 by its id and bypass the panel, so its presence is checked
  // separately.
  ASSERT_NE(tv->m_pActMdl->m_pActor->GETELEMENT(9), nullptr);

  // The failure is used up by one save: the same call a few lines down succeeds without the board
  // being reset.
  Board().Fail({MCI_SAVE, std::nullopt, MCIERR_HARDWARE, 1});
  EXPECT_EQ(tv->CallbackActor(nullptr, 9, ACTOR_EVENT_ROUND_21, 0), 2u);
  EXPECT_TRUE(Recordings().empty());
  EXPECT_EQ(RecordingItem("file"), "");
  // The failed attempt must not leave the module marked as recording.
  EXPECT_EQ(tv->m_bRecording, 0);

  EXPECT_EQ(tv->CallbackActor(nullptr, 9, ACTOR_EVENT_ROUND_21, 0), 0u);
  const auto files = Recordings();
  ASSERT_EQ(files.size(), 1u);
  // A 24-bit picture of the screen.
  std::ifstream in(files[0], std::ios::binary);
  char header[54] = {};
  in.read(header, sizeof header);
  // A read that falls short leaves zeros in the header, so a truncated file fails these checks.
  EXPECT_EQ(std::string(header, 2), "BM");
  // The bit count lies 14 bytes into the info header, which follows the 14-byte file header: 14 +
  // 14 = 28.
  EXPECT_EQ(*reinterpret_cast<const std::uint16_t*>(header + 28), 24);
  // One entry naming it, the DOS names of file and entry meeting case-insensitively.
  const std::string file = RecordingItem("file");
  EXPECT_EQ(RecordingItem("rectype"), "tv");
  EXPECT_EQ(RecordingItem("station"), tv->CurrentStation()->GETNAME());
  ASSERT_FALSE(file.empty());
  // Keeps what follows the last backslash. Without one, rfind gives npos, and npos + 1 wraps to 0,
  // which keeps the whole name.
  const std::string name = file.substr(file.rfind('\\') + 1);
  EXPECT_TRUE(strcasecmp(name.c_str(), files[0].filename().string().c_str()) == 0) << name;
  char second[128] = {};
  // Entry 2 must be missing: the failed attempt took no number, and the successful one wrote a
  // single entry.
  EXPECT_NE(CONFIGREADITEM("\\users\\default\\orv\\recording\\2\\file", CONFIG_STRING, second, sizeof second - 1),
            CONFIG_OK);
}

}  // namespace
}  // namespace orv::tvtest

namespace orv::tvtest {
namespace {

TEST_F(ModesTest, ProgrammeInformationRebuildsThePanelOnceThenOnlyReplacesTheText) {
  CTv* tv = Tv();
  // Counts the panel constructions by their constructor's line in the trace, since the trace was
  // last cleared.
  auto built = [this] {
    const std::string text = trace_.text();
    int count = 0;
    for (auto at = text.find("::CTvSimpleActor()"); at != std::string::npos; at = text.find("::CTvSimpleActor()", at + 1)) {
      ++count;
    }
    return count;
  };
  trace_.Clear();
  // The text travels as a bare pointer in an integer argument, so the array stays alive until the
  // messages are pumped.
  char first[] = "Nachrichten";
  tv->CallbackDev(nullptr, 2, 0, reinterpret_cast<DWORD_PTR>(first));
  PumpUntilIdle();
  EXPECT_STREQ(tv->m_strProgInfo, "Nachrichten");
  EXPECT_EQ(built(), 1);
  ASSERT_NE(dynamic_cast<const CTvSimpleActor*>(tv->m_pActMdl), nullptr);

  char second[] = "Wetter";
  tv->CallbackDev(nullptr, 2, 0, reinterpret_cast<DWORD_PTR>(second));
  PumpUntilIdle();
  EXPECT_STREQ(tv->m_strProgInfo, "Wetter");
  // The trace was not cleared in between, so a count still at 1 means that the second text built
  // no new panel.
  EXPECT_EQ(built(), 1);
}

}  // namespace
}  // namespace orv::tvtest
