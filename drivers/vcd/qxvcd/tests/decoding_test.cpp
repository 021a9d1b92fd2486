// The decoding board: a stream of red, green and blue seconds over a 440 Hz tone, played as an
// MPEG file, shows its colours in the overlay at their session times, after a seek and a step
// too; the recorder holds the tone, and the board's volume mutes it.
#include <cmath>

#include "drivers/vcd/qxvcd/tests/vcd_fixture.h"
#include "outside/mpegboard/decoding_board.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/mmsystem/tests/wave_fixture.h"
#include "platform/mmsystem/mmtimer.h"

namespace {

using vcdtest::VcdDiscTest;

enum class Colour { None, Red, Green, Blue, Other };

Colour ShownColour() {
  const auto picture = orv::outside::decoding::ShownPicture();
  if (!picture) return Colour::None;
  const orv::gfx::Pixel p = picture->at(picture->width() / 2, picture->height() / 2);
  const int r = orv::gfx::Red(p);
  const int g = orv::gfx::Green(p);
  const int b = orv::gfx::Blue(p);
  if (r > 180 && g < 70 && b < 70) return Colour::Red;
  if (g > 180 && r < 70 && b < 70) return Colour::Green;
  if (b > 180 && r < 70 && g < 70) return Colour::Blue;
  return Colour::Other;
}

// Zero crossings a second of the left channel over `seconds` seconds from `from` (in frames).
double Crossings(const std::vector<std::int16_t>& mix, std::size_t from, double seconds, DWORD rate) {
  const auto frames = static_cast<std::size_t>(seconds * rate);
  int crossings = 0;
  for (std::size_t i = from + 1; i < from + frames && (i + 1) * 2 <= mix.size(); ++i) {
    if ((mix[(i - 1) * 2] < 0) != (mix[i * 2] < 0)) ++crossings;
  }
  return crossings / seconds;
}

double Loudness(const std::vector<std::int16_t>& mix, std::size_t from, std::size_t frames) {
  double sum = 0;
  for (std::size_t i = from; i < from + frames && (i + 1) * 2 <= mix.size(); ++i) sum += std::abs(mix[i * 2]);
  return frames != 0 ? sum / static_cast<double>(frames) : 0;
}

class DecodingTest : public VcdDiscTest {
protected:
  void SetUp() override {
    VcdDiscTest::SetUp();
    orv::mm::SoundEngine::Shutdown();
    orv::mm::SetAudioSettings({orv::mm::AudioOutput::File, 48000});
    std::filesystem::copy_file(QXVCD_COLOUR_STREAM, home_.OnC("CLIP.MPG"));
    orv::outside::SetMpegBoardDecoding(true);
  }
  void TearDown() override {
    orv::outside::SetMpegBoardDecoding(false);
    if (shell_) DestroyWindow(shell_);
    VcdDiscTest::TearDown();
  }
  // The file made a track and played.
  void PlayClip(DWORD board) {
    Open(board);
    ASSERT_EQ(QxMakeTrack(Desc(), &device_.device, "C:\\CLIP.MPG", &track_.track), QX_OK);
    pointer_ = &track_.track;
    list_ = QXTRCKLST{sizeof(QXTRCKLST), QX_TL_PLAYNORMAL, 1, 1, &pointer_};
    start_ = timeGetTime();
    ASSERT_EQ(QxPlay(Desc(), &device_.device, &list_), QX_OK);
    // The picture in a panel of a shell window: the board shows nothing while it is hidden.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "ClipShell";
    RegisterClass(&wc);
    shell_ = CreateWindow("ClipShell", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    QXVIDEORECT rect{sizeof(QXVIDEORECT), 100, 452, 50, 338, 1, shell_, HWND()};
    ASSERT_EQ(QxSetVideoRect(Desc(), &device_.device, &rect), QX_OK);
  }
  WORD Escape(WORD code, WORD value) {
    return QxEscape(Desc(), &device_.device, code, &value, nullptr);
  }

  HWND shell_;
  QXVIDEOTRACK track_{};
  QXTRACK* pointer_ = nullptr;
  QXTRCKLST list_{};
  DWORD start_ = 0;
};

TEST_F(DecodingTest, PicturesShowTheirColoursAtTheirTimesAfterASeekAndAStep) {
  PlayClip(26);
  Advance(500);
  EXPECT_EQ(ShownColour(), Colour::Red);
  Advance(1000);
  EXPECT_EQ(ShownColour(), Colour::Green);
  Advance(1000);
  EXPECT_EQ(ShownColour(), Colour::Blue);
  // A seek back to frame 10 (0.4 s) shows red again at once.
  MCI_SEEK_PARMS seek{0, 10};
  ASSERT_EQ(mciSendCommand(device_.device.wDeviceID, MCI_SEEK, MCI_TO, reinterpret_cast<DWORD_PTR>(&seek)), 0u);
  EXPECT_EQ(ShownColour(), Colour::Red);
  Advance(1000);
  EXPECT_EQ(ShownColour(), Colour::Red) << "a seek stops";
  // Paused, a step of 15 frames (0.6 s) from there reaches the green second.
  ASSERT_EQ(QxEscape(Desc(), &device_.device, 24, nullptr, nullptr), QX_OK);
  ASSERT_EQ(Escape(50, 15), QX_OK);
  ASSERT_EQ(QxEscape(Desc(), &device_.device, 52, nullptr, nullptr), QX_OK);
  EXPECT_EQ(ShownColour(), Colour::Green);
}

TEST_F(DecodingTest, TheRecorderHoldsTheToneAndTheVolumeMutesIt) {
  PlayClip(1299);
  Advance(1500);
  ASSERT_EQ(Escape(10, 0), QX_OK);  // volume 0: the board's sound off
  Advance(1000);
  orv::mm::SoundEngine::Shutdown();
  const std::vector<std::int16_t> mix = orv::mm::testing::ReadRecorded(orv::mm::RecorderWavePath());
  const std::size_t first = static_cast<std::size_t>(start_) * 48;
  ASSERT_GE(mix.size(), (first + 48000 * 2) * 2);
  EXPECT_NEAR(Crossings(mix, first + 4800, 1.0, 48000), 880.0, 20.0);
  EXPECT_GT(Loudness(mix, first + 4800, 48000), 1000.0);
  EXPECT_LT(Loudness(mix, first + 48000 * 3 / 2 + 4800, 43200), 10.0);
}

// The demo Video CD on board 1299, its picture in a panel of the screen, then over all of it:
// pictures of the build's tests folder for the review.
TEST_F(DecodingTest, TheDemoVideoCdPlaysInAPanelAndFullScreen) {
  const std::filesystem::path discs = home_.OnC("ORV\\DEMO\\DISCS");
  std::filesystem::create_directories(discs);
  for (const char* file : {"VIDEOCD.CUE", "VIDEOCD.BIN"}) {
    std::filesystem::copy_file(std::filesystem::path(ORV_PROGRAM_DIR) / file, discs / file);
  }
  InsertDisc("VIDEOCD");
  Open(1299);
  tracks_ = ScanAll();
  ASSERT_FALSE(tracks_.empty());
  pointers_.clear();
  for (auto& track : tracks_) pointers_.push_back(&track.track);
  list_ = QXTRCKLST{sizeof(QXTRCKLST), QX_TL_PLAYNORMAL, static_cast<WORD>(tracks_.size()), 1, pointers_.data()};
  ASSERT_EQ(QxPlay(Desc(), &device_.device, &list_), QX_OK);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hbrBackground = CreateSolidBrush(RGB(0, 64, 96));
  wc.lpszClassName = "DemoShell";
  RegisterClass(&wc);
  shell_ = CreateWindow("DemoShell", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  // The screen after `ms` of play with the picture placed in the rectangle, kept as `name`.
  const auto placed = [this](WORD left, WORD right, WORD top, WORD bottom, DWORD ms, const char* name) {
    QXVIDEORECT rect{sizeof(QXVIDEORECT), left, right, top, bottom, 1, shell_, HWND()};
    EXPECT_EQ(QxSetVideoRect(Desc(), &device_.device, &rect), QX_OK);
    Advance(ms);
    PumpUntilIdle();
    Screenshot(std::string(ORV_TEST_MODULE_DIR) + "/../" + name);
    return Screen();
  };
  const orv::gfx::Surface inPanel = placed(272, 624, 16, 256, 3000, "qxvcd_demo_panel.png");
  // The picture shows inside the panel and the shell's colour around it.
  EXPECT_EQ(inPanel.at(100, 400), orv::gfx::Rgb(0, 64, 96));
  const orv::gfx::Pixel keyed = orv::gfx::Rgb((orv::outside::kMpegBoardKeyColour >> 16) & 0xFF,
                                               (orv::outside::kMpegBoardKeyColour >> 8) & 0xFF,
                                               orv::outside::kMpegBoardKeyColour & 0xFF);
  EXPECT_NE(inPanel.at(448, 136), keyed);
  EXPECT_NE(inPanel.at(448, 136), orv::gfx::Rgb(0, 64, 96));
  const orv::gfx::Surface fullScreen = placed(0, 640, 0, 480, 2000, "qxvcd_demo_full.png");
  EXPECT_NE(fullScreen.at(100, 400), orv::gfx::Rgb(0, 64, 96));
  EXPECT_NE(fullScreen.at(100, 400), keyed);
  DeleteObject(wc.hbrBackground);
}

// Board 0xA004's picture values, set through the vendor's library, act on the picture shown.
TEST_F(DecodingTest, TheVendorBoardsBrightnessAndSaturationActOnThePicture) {
  home_.InstallModule("AVWIN.DLL");
  PlayClip(0xA004);
  Advance(500);
  ASSERT_EQ(ShownColour(), Colour::Red);
  const auto centre = [] {
    const auto picture = orv::outside::decoding::ShownPicture();
    return picture->at(picture->width() / 2, picture->height() / 2);
  };
  ASSERT_EQ(Escape(16, 0x4000), QX_OK);  // brightness 64 of 255
  EXPECT_NEAR(orv::gfx::Red(centre()), 255 - 64, 24);
  ASSERT_EQ(Escape(16, 0x8000), QX_OK);
  ASSERT_EQ(Escape(14, 0), QX_OK);  // no saturation: grey
  const orv::gfx::Pixel grey = centre();
  EXPECT_NEAR(orv::gfx::Red(grey), orv::gfx::Green(grey), 4);
  EXPECT_NEAR(orv::gfx::Green(grey), orv::gfx::Blue(grey), 4);
  ASSERT_EQ(Escape(14, 0x8000), QX_OK);  // 16 of 31: as decoded
  EXPECT_EQ(ShownColour(), Colour::Red);
}

TEST_F(DecodingTest, TheScriptedBoardDecodesNothing) {
  orv::outside::SetMpegBoardDecoding(false);
  PlayClip(26);
  Advance(500);
  EXPECT_EQ(ShownColour(), Colour::None);
}

}  // namespace
