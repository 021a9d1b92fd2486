/*
 * Drives the simulated overlay board through mciSendCommand in a headless session and checks its
 * return codes, its command log, its stored state and the pixels on the screen. The fixture writes
 * the hardware and world descriptions before it installs the board; a test then opens the device,
 * which stores the ID that the other helpers send to. Expected pixels come from the board's own
 * frame for the same session time, so a moving picture can still be compared exactly. Tests with
 * windows pump messages before they read the screen, so that painting and the overlay have caught
 * up.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "outside/overlay/overlay_board.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/global.h"
#include "platform/mmsystem/mmtimer.h"
#include "platform/testing/headless_session.h"
#include "platform/user/display.h"

namespace {

using orv::outside::OverlayBoard;
using orv::outside::TheOverlayBoard;

// Binary mode keeps the template's line ends as they are. A file that does not open gives an empty
// string, so the failure shows up later, in the board's answers.
std::string Template(const char* name) {
  std::ifstream in(std::string(ORV_WORLD_TEMPLATES) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Must equal the 255, 0, 255 that ShowIn sends as the key, and differ from the panels' grey: the
// picture appears where the window holds this colour.
constexpr COLORREF kKey = RGB(255, 0, 255);

// Holds one open device ID for the helpers and the windows and brushes that a test leaves behind.
class OverlayBoardTest : public orv::testing::HeadlessSessionTest {
protected:
  // The base class comes first because Furnish and the window calls need its session. One WNDCLASS
  // serves both registrations, as RegisterClass takes over its contents; only the brush and the
  // name change between them.
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    Furnish(Template("HARDWARE.INI"));
    WNDCLASS window_class{};
    window_class.lpfnWndProc = DefWindowProc;
    window_class.hbrBackground = key_brush_ = CreateSolidBrush(kKey);
    window_class.lpszClassName = "KeyWindow";
    RegisterClass(&window_class);
    window_class.hbrBackground = grey_brush_ = CreateSolidBrush(RGB(90, 90, 90));
    window_class.lpszClassName = "GreyPanel";
    RegisterClass(&window_class);
  }

  // Undoes SetUp in reverse: a class cannot be unregistered while a window of it exists, and the
  // session must outlive these calls. Windows that a test destroyed itself are skipped.
  void TearDown() override {
    for (HWND window : windows_)
      if (IsWindow(window)) DestroyWindow(window);
    UnregisterClass("KeyWindow", nullptr);
    UnregisterClass("GreyPanel", nullptr);
    DeleteObject(key_brush_);
    DeleteObject(grey_brush_);
    HeadlessSessionTest::TearDown();
  }

  HWND Panel(int x, int y, int width, int height) {
    HWND panel = CreateWindow("GreyPanel", "", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr, nullptr, nullptr);
    windows_.push_back(panel);
    return panel;
  }

  // A home with the templates' world and this hardware, its board installed.
  void Furnish(const std::string& hardware) {
    // The two files must be in place before the board is installed. A test may call this again to
    // swap the hardware, which takes the place of what SetUp furnished.
    home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", hardware);
    home_.WriteFile("ORV\\DEMO\\WORLD.INI", Template("WORLD.INI"));
    orv::outside::InstallTvBoard();
  }

  // Goes to the device of the last successful Open; before that the ID is 0.
  MCIERROR Send(UINT message, DWORD flags, void* record = nullptr) {
    return mciSendCommand(id_, message, flags, reinterpret_cast<DWORD_PTR>(record));
  }

  // The ID is stored on success alone, so a refused open leaves an earlier device reachable.
  MCIERROR Open(WORD reserved = 0) {
    MCI_OVLY_OPEN_PARMS open{};
    open.lpstrDeviceType = "Overlay";
    open.wReserved1 = reserved;
    MCIERROR result = mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open));
    if (result == 0) id_ = open.wDeviceID;
    return result;
  }

  // Splits the hertz over the record's three fields: 175281000 becomes 175 MHz, 281 kHz and 0 Hz.
  MCIERROR Tune(DWORD frequency, DWORD flags = 0xE0002) {
    MCI_OVLY_TUNER_PARMS tuner{};
    tuner.dwMHz = frequency / 1000000;
    tuner.dwKHz = frequency % 1000000 / 1000;
    tuner.dwHz = frequency % 1000;
    return Send(MCI_OVLY_TUNER, flags, &tuner);
  }

  // EXPECT is used because ASSERT cannot leave a function that returns a value; a failed query is
  // reported and the zeroed record's answer goes back.
  DWORD TunerItem(DWORD item) {
    MCI_OVLY_TUNER_PARMS tuner{};
    tuner.dwItem = item;
    EXPECT_EQ(Send(MCI_OVLY_TUNER, MCI_OVLY_TUNER_ITEM | MCI_WAIT, &tuner), 0u);
    return tuner.dwReturn;
  }

  // The flags choose the rectangle: the tests pass 0x50002 for the destination and 0x30002 for the
  // source. The right and bottom members carry a width and a height, not edges.
  MCIERROR Put(DWORD flags, RECT rect) {
    MCI_OVLY_RECT_PARMS put{0, rect};
    return Send(MCI_PUT, flags, &put);
  }

  // A window whose background is the key colour, the TV window's stand-in.
  HWND KeyWindow(HWND parent, int x, int y, int width, int height) {
    // A child's position counts from its parent's client area, so 20, 20 in a panel at 100, 100
    // lies at 120, 120 on the screen. A child also moves and is destroyed with its parent, so it
    // need not enter windows_.
    DWORD style = (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE;
    return CreateWindow("KeyWindow", "", style, x, y, width, height, parent, nullptr, nullptr, nullptr);
  }

  // Puts the picture into `window`, as the TV driver does.
  void ShowIn(HWND window, DWORD frequency) {
    // A failed ASSERT leaves this helper only, and the calling test goes on. Key, window and
    // frequency are set before 0x3000 switches the video on; the pump at the end lets the window
    // paint its key colour.
    ASSERT_EQ(Open(), 0u);
    MCI_OVLY_KEY_PARMS key{0, 0, 0, 0, 255, 0, 255};
    ASSERT_EQ(Send(MCI_SET, 0x3C, &key), 0u);
    MCI_OVLY_WINDOW_PARMS output{};
    output.hWnd = window;
    ASSERT_EQ(Send(MCI_WINDOW, 0x10002, &output), 0u);
    ASSERT_EQ(Tune(frequency), 0u);
    ASSERT_EQ(Send(MCI_SET, 0x3000), 0u);
    PumpUntilIdle();
  }

  MCIDEVICEID id_ = 0;
  HBRUSH key_brush_;
  HBRUSH grey_brush_;
  std::vector<HWND> windows_;  // top-level ones
};

using orv::gdi::ToPixel;

TEST_F(OverlayBoardTest, OneOpenAtATimeAndEveryCommandLogged) {
  ASSERT_EQ(Open(0xABCD), 0u);
  // The lower-case name still reaches the open board, which is why the answer is about sharing and
  // not about an unknown device.
  MCI_OVLY_OPEN_PARMS second{};
  second.lpstrDeviceType = "overlay";
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&second)), MCIERR_MUST_USE_SHAREABLE);
  EXPECT_EQ(Send(MCI_UNFREEZE, MCI_WAIT), 0u);
  EXPECT_EQ(Send(MCI_OVLY_DISPLAY, 0x800002), 0u);
  MCI_OVLY_INPUT_PARMS input{0, 0, MCI_OVLY_INPUT_TUNER, 0, 0};
  EXPECT_EQ(Send(MCI_OVLY_INPUT, 0x20002, &input), 0u);
  MCI_GETDEVCAPS_PARMS caps{0, 0, MCI_OVLY_GETDEVCAPS_TUNER};
  EXPECT_EQ(Send(MCI_GETDEVCAPS, 0x102, &caps), 0u);
  EXPECT_EQ(caps.dwReturn, 1u);
  caps.dwItem = MCI_OVLY_GETDEVCAPS_CAN_STRETCH;
  EXPECT_EQ(Send(MCI_GETDEVCAPS, 0x100, &caps), 0u);
  EXPECT_EQ(caps.dwReturn, 1u);
  EXPECT_EQ(TunerItem(MCI_OVLY_TUNER_STANDARD), MCI_OVLY_STANDARD_PAL);
  EXPECT_EQ(Send(MCI_SET, 0x22000), 0u);  // the board lock
  EXPECT_EQ(Send(MCI_SET, 0x24000), 0u);
  EXPECT_EQ(Send(0xC09, 0), MCIERR_UNRECOGNIZED_COMMAND);
  EXPECT_EQ(Send(MCI_CLOSE, 0), 0u);

  // Refused commands are logged too: two opens, unfreeze, display, input, two capability queries,
  // one tuner query, lock, release, the unknown 0xC09 and the close make twelve, in the order
  // sent.
  const auto log = TheOverlayBoard().log();
  ASSERT_EQ(log.size(), 12u);
  EXPECT_EQ(log[0].record, "type=Overlay reserved=0xABCD");
  EXPECT_EQ(log[1].result, MCIERR_MUST_USE_SHAREABLE);
  EXPECT_EQ(log[3].record, "init");
  EXPECT_EQ(log[4].record, "type=4");
  EXPECT_EQ(log[8].record, "board=lock");
  EXPECT_EQ(log[9].record, "board=release");
  EXPECT_EQ(log[11].message, MCI_CLOSE);
  // Counts the locks taken, not those held: it is still 1 after the release and the close.
  EXPECT_EQ(TheOverlayBoard().state().board_locks, 1);
  EXPECT_EQ(Open(), 0u);  // free again after the close
}

TEST_F(OverlayBoardTest, TheTunerLocksNearWorldChannelsOnly) {
  ASSERT_EQ(Open(), 0u);
  struct Case {
    DWORD frequency;
    DWORD status;
  };
  // The cases around 175.250 MHz fix both limits: 31 kHz off still locks and 32 kHz does not; 250
  // kHz off is still near and 251 kHz is no signal. 217.250 lies 125 kHz below its channel at
  // 217.375 and so counts as near.
  const Case cases[] = {
      {175250000, MCI_OVLY_TUNER_LOCKED},     {175281000, MCI_OVLY_TUNER_LOCKED},
      {175219000, MCI_OVLY_TUNER_LOCKED},     {175282000, MCI_OVLY_TUNER_NEAR_ABOVE},
      {175150000, MCI_OVLY_TUNER_NEAR_BELOW}, {175500000, MCI_OVLY_TUNER_NEAR_ABOVE},
      {175501000, MCI_OVLY_TUNER_NO_SIGNAL},  {189250000, MCI_OVLY_TUNER_NO_SIGNAL},
      {217250000, MCI_OVLY_TUNER_NEAR_BELOW},  // the channel off the grid
      {217375000, MCI_OVLY_TUNER_LOCKED},     {503250000, MCI_OVLY_TUNER_LOCKED},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Tune(c.frequency), 0u);
    EXPECT_EQ(TunerItem(MCI_OVLY_TUNER_STATUS), c.status) << c.frequency;
  }
  EXPECT_EQ(TheOverlayBoard().state().frequency, 503250000u);
  ASSERT_EQ(Tune(182250000, 0xE0000), 0u);  // without waiting, as fine tuning sets it
  // The sound mode follows the tuned channel: two-channel at 182.25 MHz, mono at 196.25 MHz.
  EXPECT_EQ(TunerItem(MCI_OVLY_TUNER_AUDIO), MCI_OVLY_AUDIO_TWO_CHANNEL);
  ASSERT_EQ(Tune(196250000), 0u);
  EXPECT_EQ(TunerItem(MCI_OVLY_TUNER_AUDIO), MCI_OVLY_AUDIO_MONO);

  MCI_OVLY_TUNER_PARMS tuner{};
  // Volume ends at 127, so 128 is the first value refused.
  tuner.dwVolume = 128;
  EXPECT_EQ(Send(MCI_OVLY_TUNER, MCI_OVLY_TUNER_VOLUME, &tuner), MCIERR_OUTOFRANGE);
  tuner.dwVolume = 127;
  EXPECT_EQ(Send(MCI_OVLY_TUNER, MCI_OVLY_TUNER_VOLUME, &tuner), 0u);
  tuner.dwChannel = MCI_OVLY_CHANNEL_B;
  EXPECT_EQ(Send(MCI_OVLY_TUNER, MCI_OVLY_TUNER_CHANNEL, &tuner), 0u);
  tuner.dwChannel = 17;
  EXPECT_EQ(Send(MCI_OVLY_TUNER, MCI_OVLY_TUNER_CHANNEL, &tuner), MCIERR_OUTOFRANGE);
  // The refused 17 has not replaced the channel set before it.
  EXPECT_EQ(TheOverlayBoard().state().audio_channel, MCI_OVLY_CHANNEL_B);
  EXPECT_EQ(TheOverlayBoard().state().volume, 127u);
}

TEST_F(OverlayBoardTest, ABoardWithoutTunerOrWithoutTvSection) {
  // Replaces the fixture's hardware. Without a tuner the device still opens and accepts a
  // standard, but tuning answers a hardware error.
  Furnish("[TV]\r\nPresent=1\r\nTuner=0\r\n");
  ASSERT_EQ(Open(), 0u);
  MCI_GETDEVCAPS_PARMS caps{0, 0, MCI_OVLY_GETDEVCAPS_TUNER};
  EXPECT_EQ(Send(MCI_GETDEVCAPS, 0x102, &caps), 0u);
  EXPECT_EQ(caps.dwReturn, 0u);
  MCI_OVLY_STANDARD_PARMS standard{0, 0};  // what the driver sends without a tuner
  EXPECT_EQ(Send(MCI_OVLY_STANDARD, 0x20000, &standard), 0u);
  EXPECT_EQ(Tune(175250000), MCIERR_HARDWARE);
  EXPECT_EQ(Send(MCI_CLOSE, 0), 0u);

  // With no TV section the device type itself is gone, so the open fails on the name. The device
  // is closed first because the board is installed anew.
  Furnish("[Graphics]\r\nCard=26\r\n");
  EXPECT_FALSE(orv::mm::IsMciDeviceTypeRegistered("Overlay"));
  EXPECT_EQ(Open(), MCIERR_INVALID_DEVICE_NAME);
}

TEST_F(OverlayBoardTest, KeyColourKeptAsRgbAndDestinationsPastTheLargestAnswer282) {
  ASSERT_EQ(Open(), 0u);
  // The last three fields are red, green and blue. The status query gives them back packed as a
  // COLORREF, here 0x1E140A.
  MCI_OVLY_KEY_PARMS key{0, 0, 0, 0, 10, 20, 30};
  ASSERT_EQ(Send(MCI_SET, 0x3C, &key), 0u);
  MCI_STATUS_PARMS status{0, 0, MCI_OVLY_STATUS_KEY_COLOR, 0};
  ASSERT_EQ(Send(MCI_STATUS, MCI_STATUS_ITEM, &status), 0u);
  EXPECT_EQ(status.dwReturn, RGB(10, 20, 30));
  // A key given by index is answered twice: as the colour the hardware description assigns to
  // index 8, and as the index itself.
  key.dwIndex = 8;
  ASSERT_EQ(Send(MCI_SET, 0x44, &key), 0u);
  ASSERT_EQ(Send(MCI_STATUS, MCI_STATUS_ITEM, &status), 0u);
  EXPECT_EQ(status.dwReturn, RGB(192, 220, 192));  // HARDWARE.INI's KeyIndexColor
  status.dwItem = MCI_OVLY_STATUS_KEY_INDEX;
  ASSERT_EQ(Send(MCI_STATUS, MCI_STATUS_ITEM, &status), 0u);
  EXPECT_EQ(status.dwReturn, 8u);
  // A colour part must fit a byte, so 256 is the first value refused.
  key.dwRed = 256;
  EXPECT_EQ(Send(MCI_SET, 0x3C, &key), MCIERR_OUTOFRANGE);

  EXPECT_EQ(Put(0x50002, {0, 0, 640, 480}), 0u);
  EXPECT_EQ(Put(0x50002, {0, 0, 800, 600}), MCIERR_OUTOFRANGE);
  MCI_OVLY_RECT_PARMS where{};
  // The refused 800 by 600 still took effect, cut to the largest size: the destination is now 768
  // by 576, not the 640 by 480 accepted before.
  ASSERT_EQ(Send(MCI_WHERE, 0x40002, &where), 0u);
  EXPECT_EQ(where.rc.right, 768);
  EXPECT_EQ(where.rc.bottom, 576);
  EXPECT_EQ(Put(0x30002, {8, 8, 752, 560}), 0u);
  // Left 100 plus width 768 ends at 868, past the 768 wide frame. The source before it ends at 8 +
  // 752 = 760 and 8 + 560 = 568 and fits.
  EXPECT_EQ(Put(0x30002, {100, 0, 768, 576}), MCIERR_OUTOFRANGE);
  char text[128];
  ASSERT_TRUE(mciGetErrorString(MCIERR_OUTOFRANGE, text, sizeof text));
}

TEST_F(OverlayBoardTest, CapturesTheDestinationIntoTheCallersBlock) {
  ASSERT_EQ(Open(), 0u);
  ASSERT_EQ(Tune(175250000), 0u);
  // An odd width makes the rows need padding, which an even multiple of four would hide.
  ASSERT_EQ(Put(0x50002, {0, 0, 101, 60}), 0u);
  MCI_OVLY_RECT_PARMS where{};
  ASSERT_EQ(Send(MCI_WHERE, 0x40000, &where), 0u);
  const int width = where.rc.right;
  const int height = where.rc.bottom;
  ASSERT_EQ(width, 101);
  // Rows are padded to four bytes. Adding width & 3 does this because 3 * width plus width is a
  // multiple of four: 303 + 1 = 304 for a width of 101.
  const DWORD stride = static_cast<DWORD>(3 * width + (width & 3));

  // One row too short, so the board must refuse to write.
  HGLOBAL small = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, stride * (height - 1));
  MCI_OVLY_SAVE_MEMORY_PARMS save{0, small};
  EXPECT_EQ(Send(MCI_SAVE, 0x20000, &save), MCIERR_OUT_OF_MEMORY);
  GlobalFree(small);

  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, stride * height);
  save.hMem = block;
  ASSERT_EQ(Send(MCI_SAVE, 0x20000, &save), 0u);
  // Has to fall into the same 40 ms frame as the save, or the pixels differ.
  const orv::gfx::Surface picture = TheOverlayBoard().PictureAt(timeGetTime());
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
  // Edges and middle together would reveal a flipped picture, a wrong stride or swapped colours.
  for (int y : {0, 30, height - 1}) {
    for (int x : {0, 50, width - 1}) {
      // The top row is stored last: with 60 rows, y = 0 starts at 304 * 59 = 17936. Bytes run
      // blue, green, red.
      const BYTE* pixel = bytes + stride * static_cast<DWORD>(height - 1 - y) + 3 * x;  // bottom-up
      // Scaling picks one source pixel by whole-number division: in a picture 384 wide, x = 50 of
      // 101 reads column 190.
      const orv::gfx::Pixel expected = picture.at(x * picture.width() / width, y * picture.height() / height);
      EXPECT_EQ(orv::gfx::Rgb(pixel[2], pixel[1], pixel[0]), expected) << x << "," << y;
    }
  }
  GlobalUnlock(block);
  GlobalFree(block);
}

TEST_F(OverlayBoardTest, InjectedFailuresAnswerOnceOrAlways) {
  // The record holds the message, the flags it must match (nullopt for any), the error, and how
  // often to fail: 1 for once, -1 until ClearFailures.
  TheOverlayBoard().Fail({MCI_OPEN, std::nullopt, MCIERR_HARDWARE, 1});
  EXPECT_EQ(Open(), MCIERR_HARDWARE);
  ASSERT_EQ(Open(), 0u);
  TheOverlayBoard().Fail({MCI_PUT, 0x30002, MCIERR_DEVICE_NOT_READY, -1});
  EXPECT_EQ(Put(0x30002, {0, 0, 768, 576}), MCIERR_DEVICE_NOT_READY);
  EXPECT_EQ(Put(0x30002, {0, 0, 768, 576}), MCIERR_DEVICE_NOT_READY);
  EXPECT_EQ(Put(0x50002, {0, 0, 320, 240}), 0u);  // other flags pass
  TheOverlayBoard().ClearFailures();
  EXPECT_EQ(Put(0x30002, {0, 0, 768, 576}), 0u);
  // Injected failures are logged like other answers: entries 0 and 1 are the two opens, 2 the
  // first refused put.
  EXPECT_EQ(TheOverlayBoard().log()[2].result, MCIERR_DEVICE_NOT_READY);
}

TEST_F(OverlayBoardTest, PictureShowsWhereTheWindowHoldsTheKeyAndFollowsIt) {
  HWND parent = Panel(100, 100, 300, 200);
  HWND tv = KeyWindow(parent, 20, 20, 200, 150);
  PumpUntilIdle();
  ShowIn(tv, 175250000);
  // A panel over part of the picture.
  HWND panel = Panel(150, 150, 40, 40);
  PumpUntilIdle();

  auto frame = TheOverlayBoard().ShownFrame();
  ASSERT_TRUE(frame);
  // Maps a screen point to the frame, given the TV window's top left corner and its 200 by 150
  // size. It captures `frame` by reference, so after the move below it reads the newly fetched
  // one.
  auto expected = [&](int x, int y, int left, int top) {
    return frame->at((x - left) * frame->width() / 200, (y - top) * frame->height() / 150);
  };
  orv::gfx::Surface screen = Screen();
  EXPECT_EQ(screen.at(130, 125), expected(130, 125, 120, 120));
  EXPECT_EQ(screen.at(300, 250), expected(300, 250, 120, 120));
  EXPECT_EQ(screen.at(160, 160), ToPixel(RGB(90, 90, 90)));  // the panel stays whole
  EXPECT_EQ(screen.at(110, 110), ToPixel(RGB(90, 90, 90)));  // the parent outside the TV window

  // The next frame time moves the picture on; another channel shows another one.
  const DWORD before = timeGetTime();
  // Exactly one frame time, so the picture must have changed.
  Advance(40);
  EXPECT_EQ(timeGetTime(), before + 40);
  EXPECT_NE(TheOverlayBoard().ShownFrame(), frame);
  EXPECT_NE(Screen().pixels(), screen.pixels());
  // Both pictures are taken for the same time, so the channel alone makes the difference.
  auto first_channel = TheOverlayBoard().PictureAt(timeGetTime());
  ASSERT_EQ(Tune(182250000), 0u);
  EXPECT_NE(TheOverlayBoard().PictureAt(timeGetTime()).pixels(), first_channel.pixels());

  // The parent dragged: the picture goes with it.
  DestroyWindow(panel);
  // The TV window keeps its offset of 20, 20 in the parent and now starts at 220, 170.
  SetWindowPos(parent, HWND(), 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  PumpUntilIdle();
  frame = TheOverlayBoard().ShownFrame();
  screen = Screen();
  EXPECT_EQ(screen.at(230, 175), expected(230, 175, 220, 170));
  EXPECT_EQ(screen.at(130, 125), PixelAt(130, 125));  // nothing left where it was

  // Hidden, nothing; video off, the key colour itself.
  ShowWindow(tv, SW_HIDE);
  PumpUntilIdle();
  EXPECT_EQ(Screen().at(230, 175), ToPixel(RGB(90, 90, 90)));
  ShowWindow(tv, SW_SHOW);
  ASSERT_EQ(Send(MCI_SET, 0x5000), 0u);
  PumpUntilIdle();
  EXPECT_EQ(Screen().at(230, 175), ToPixel(kKey));
  EXPECT_FALSE(TheOverlayBoard().ShownFrame());
}

TEST_F(OverlayBoardTest, SnowWhereNoChannelIsAndTheSameFrameForTheSameTime) {
  ASSERT_EQ(Open(), 0u);
  ASSERT_EQ(Tune(189250000), 0u);
  const DWORD now = timeGetTime();
  const auto snow = TheOverlayBoard().PictureAt(now);
  // The last millisecond of the frame that holds `now`: for 1010 it is 1010 + 39 - 10 = 1039, and
  // both divide by 40 to frame 25. The next line's 1050 gives frame 26.
  EXPECT_EQ(snow.pixels(), TheOverlayBoard().PictureAt(now + 39 - now % 40).pixels());
  EXPECT_NE(snow.pixels(), TheOverlayBoard().PictureAt(now + 40).pixels());
  // The picture values change the picture; 128 leaves it.
  ASSERT_EQ(Tune(175250000), 0u);
  const auto plain = TheOverlayBoard().PictureAt(now);
  MCI_OVLY_DISPLAY_PARMS value{0, 128};
  ASSERT_EQ(Send(MCI_OVLY_DISPLAY, MCI_OVLY_DISPLAY_SATURATION, &value), 0u);
  EXPECT_EQ(TheOverlayBoard().PictureAt(now).pixels(), plain.pixels());
  // Saturation still stands at 128, so the change comes from the intensity.
  value.dwValue = 40;
  ASSERT_EQ(Send(MCI_OVLY_DISPLAY, MCI_OVLY_DISPLAY_INTENSITY, &value), 0u);
  EXPECT_NE(TheOverlayBoard().PictureAt(now).pixels(), plain.pixels());
  value.dwValue = 256;
  EXPECT_EQ(Send(MCI_OVLY_DISPLAY, MCI_OVLY_DISPLAY_HUE, &value), MCIERR_OUTOFRANGE);
  // The filter is not held to a byte: 300 is accepted where the hue refused 256.
  value.dwValue = 300;
  EXPECT_EQ(Send(MCI_OVLY_DISPLAY, MCI_OVLY_DISPLAY_FILTER, &value), 0u);
  EXPECT_EQ(TheOverlayBoard().state().filter, 300);
}

}  // namespace
