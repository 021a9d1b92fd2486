// The Audio CD, Video CD and Photo CD pages driven by input, read back from the store.
#include <string>

#include "ucfg/tests/page_fixture.h"
#include "ucfg/videocd_page.h"

namespace {

using vexaconf::testing::PageTest;

constexpr const char* kAudioSkip = "\\hardware\\devices\\cd_audio\\seekskip";
constexpr const char* kAudioPlay = "\\hardware\\devices\\cd_audio\\seekplay";
constexpr const char* kAudioId = "\\hardware\\devices\\cd_audio\\id";
constexpr const char* kVideoId = "\\hardware\\devices\\cd_video\\id";
constexpr const char* kScaling = "\\hardware\\devices\\cd_photo\\scaling";
constexpr const char* kCropping = "\\hardware\\devices\\cd_photo\\cropping";

using CdPagesTest = PageTest;

// Play off is stored as 0 and shown by the checked box 1084. The skip time of 300 is beyond the
// range, so confirming the page unchanged writes 200.
TEST_F(CdPagesTest, AudioPlayOffBothWaysAndTheSkipTimeHeldToItsRange) {
  // An id item makes the device count as present, which the enabled control below depends on.
  PutDword(kAudioId, 0x1234);
  PutWord(kAudioSkip, 300);
  PutWord(kAudioPlay, 0);
  ASSERT_TRUE(Open(1));
  EXPECT_TRUE(Checked(1084));
  EXPECT_TRUE(Enabled(2004));
  // Nothing is stored for the recording fields, so these three are the page's defaults.
  EXPECT_EQ(Text(1012), "60");
  EXPECT_EQ(Text(1038), "20.");
  EXPECT_EQ(Selection(1048), 2);
  Ok();
  EXPECT_EQ(Value(kAudioPlay), 0u);
  EXPECT_EQ(Value(kAudioSkip), 200u);

  ASSERT_TRUE(Open(1));
  // The click clears the box and so turns play on.
  ClickItem(1084);
  SetText(1012, "50");
  SetText(1038, "12.5");
  Select(1048, 0);
  Ok();
  // The play slider shows its minimum while play is off.
  EXPECT_EQ(Value(kAudioPlay), 5u);
  // The duration is kept in tenths, 12.5 giving 125, and the quality is the list position plus
  // one, so the first entry gives 1. The audio level holds the same word in both halves. Types are
  // compared as well as values.
  const struct {
    const char* item;
    WORD type;
    DWORD value;
  } writes[] = {{kAudioSkip, CONFIG_WORD, 200},
                {kAudioPlay, CONFIG_WORD, 5},
                {"\\hardware\\devices\\cd_audio\\recording\\audiolevel", CONFIG_DWORD, 0x81468146},
                {"\\hardware\\devices\\cd_audio\\recording\\duration", CONFIG_WORD, 125},
                {"\\hardware\\devices\\cd_audio\\recording\\quality", CONFIG_WORD, 1}};
  for (const auto& w : writes) {
    SCOPED_TRACE(w.item);
    EXPECT_EQ(Read(w.item).type, w.type);
    EXPECT_EQ(Value(w.item), w.value);
  }
}

TEST_F(CdPagesTest, WithoutTheDeviceTheControlsAreDisabledAndStillWritten) {
  ASSERT_TRUE(Open(1));
  for (int id : {2004, 2005, 1084, 1012, 1011, 1038, 1048}) EXPECT_FALSE(Enabled(id)) << id;
  // Opening the page has already stored the default. The item is deleted next, so that the value
  // found at the end can only come from Ok.
  EXPECT_EQ(Value(kAudioSkip), 100u);
  Delete(kAudioSkip);
  Ok();
  EXPECT_EQ(Value(kAudioSkip), 100u);
}

// 0xA004 and 0xA008 lie just outside the accepted ids, and 0x0001A006 passes because its high word
// is ignored.
TEST(VideoCdIds, ThePlayersWithAPictureSizeByTheLowWord) {
  const struct {
    DWORD id;
    bool sized;
  } cases[] = {{0xA005, true}, {0xA006, true}, {0xA007, true}, {0xA004, false}, {0xA008, false},
               {0x0001A006, true}, {0xB001, false}, {0, false}};
  for (const auto& c : cases) EXPECT_EQ(VideoCD::HasPictureSize(c.id), c.sized) << std::hex << c.id;
  EXPECT_EQ(VideoCD::PictureSizeOfText("640"), 640);
  // Text that is not a plain whole number gives 0, and so does 70000, which is more than the 65535
  // a word can hold.
  EXPECT_EQ(VideoCD::PictureSizeOfText("64.0"), 0);
  EXPECT_EQ(VideoCD::PictureSizeOfText(""), 0);
  EXPECT_EQ(VideoCD::PictureSizeOfText("70000"), 0);
}

TEST_F(CdPagesTest, VideoPictureSizeFieldsFollowThePlayerId) {
  const struct {
    WORD type;  // 0: no item
    DWORD id;
    bool enabled;
  } cases[] = {{CONFIG_WORD, 0xA005, true},  {CONFIG_WORD, 0xA006, true},  {CONFIG_WORD, 0xA007, true},
               {CONFIG_WORD, 0xA008, false}, {CONFIG_DWORD, 0xA006, true}, {CONFIG_DWORD, 0x0002A007, true},
               {CONFIG_DWORD, 0x1234, false}, {0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << std::hex << c.id);
    // The round before has stored its own sizes, so they are deleted to let the page open with 640
    // and 480 again.
    for (const char* item : {kVideoId, "\\hardware\\devices\\cd_video\\max_w", "\\hardware\\devices\\cd_video\\max_h"}) Delete(item);
    // The id is accepted as a word or as a double word; type 0 writes neither and leaves the
    // player absent.
    if (c.type == CONFIG_WORD) PutWord(kVideoId, static_cast<WORD>(c.id));
    if (c.type == CONFIG_DWORD) PutDword(kVideoId, c.id);
    ASSERT_TRUE(Open(2));
    EXPECT_EQ(Enabled(1059), c.enabled);
    EXPECT_EQ(Enabled(1064), c.enabled);
    EXPECT_EQ(Text(1059), "640");
    EXPECT_EQ(Text(1064), "480");
    SetText(1059, "352");
    // The decimal point makes this height invalid, so 0 is stored below. Both sizes are written in
    // the disabled cases too.
    SetText(1064, "28.8");
    Ok();
    EXPECT_EQ(Value("\\hardware\\devices\\cd_video\\max_w"), 352u);
    EXPECT_EQ(Value("\\hardware\\devices\\cd_video\\max_h"), 0u);
    EXPECT_EQ(Read("\\hardware\\devices\\cd_video\\max_w").type, CONFIG_WORD);
    // This item is never set here, so 600 is the default that confirming the page writes.
    EXPECT_EQ(Value("\\hardware\\devices\\cd_video\\seekskip"), 600u);
  }
}

TEST_F(CdPagesTest, PhotoScalingIsOneByteWithCroppingBeside) {
  PutDword("\\hardware\\devices\\cd_photo\\id", 1);
  ASSERT_TRUE(Open(3));
  // Missing: both written as 0 at once.
  EXPECT_EQ(Read(kScaling).type, CONFIG_BYTE);
  EXPECT_EQ(Read(kCropping).type, CONFIG_BYTE);
  EXPECT_EQ(Value(kCropping), 0u);
  EXPECT_FALSE(Checked(1001));
  ClickItem(1001);
  Ok();
  // The one box drives both items.
  EXPECT_EQ(Value(kScaling), 1u);
  EXPECT_EQ(Value(kCropping), 1u);

  // Only the value 1 shows as checked. Confirming the page turns the 2 into 0, and cropping, still
  // 1 from the step before, follows it.
  PutByte(kScaling, 2);
  ASSERT_TRUE(Open(3));
  EXPECT_FALSE(Checked(1001));
  Ok();
  EXPECT_EQ(Value(kScaling), 0u);
  EXPECT_EQ(Value(kCropping), 0u);
  EXPECT_EQ(Read(kScaling).type, CONFIG_BYTE);
  EXPECT_EQ(Value("\\hardware\\devices\\cd_photo\\recording\\quality"), 3u);
}

}  // namespace
