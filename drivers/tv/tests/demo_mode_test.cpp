// QXTV without a TV board: the demo device with the seven pictures of QXTV_DM, through the
// device manager's TV device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/tv/qxtv_dm/qxtv_dm.h"
#include "drivers/tv/tests/tv_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/kernel/trace.h"
#include "platform/user/user.h"

namespace {

using orv::testkit::FakeModule;
using orv::testkit::HasLine;
using orv::testkit::kTvChannels;
using orv::testkit::NewTvStation;
using orv::testkit::ScanModule;
using orv::testkit::ScanReport;
using orv::testkit::StationNames;
using orv::testkit::TvDriverTest;
using Names = std::vector<std::string>;

// Two tests drive the demo through the TV device, one for the search and one for the window, and
// the last calls the demo library's own exports. Pictures are compared as lists of sampled pixels,
// so the tests check only which ones are equal or different, not what they show. Painting happens
// while messages are pumped, so the window test pumps before it reads pixels.
class TvDemoTest : public TvDriverTest {};

TEST_F(TvDemoTest, AnUnknownBoardGivesSevenDemoStationsAtEveryScan) {
  // The board is set and the trace started before MakeTv, since the expected line comes from
  // LibMain, which runs as the driver loads.
  SetBoard(0x1234);
  orv::TraceCapture trace;
  CDevTv& tv = MakeTv();
  ScanModule module;
  ASSERT_EQ(tv.Open(&module), QX_OK) << trace.text();
  EXPECT_TRUE(HasLine(trace.lines(), "\tTV: LibMain: An unknown tv device (0x00001234, Unknown hardware.) is installed."))
      << trace.text();
  // The demo library came with the first open.
  EXPECT_TRUE(GetModuleHandle("QXTV_DM"));
  CStationLst* list = tv.MAKESTATIONLST(kTvChannels);
  ASSERT_EQ(tv.SCAN(list), QX_OK);
  const Names seven{"vexaTV 1", "vexaTV 2", "vexaTV 3", "vexaTV 4", "vexaTV 5", "vexaTV 6", "vexaTV 7"};
  EXPECT_EQ(StationNames(*list), seven);
  EXPECT_EQ(list->GETSOURCENUMBER(), 0);
  // A second search starts its count again: the same seven, none new.
  module.reports.clear();
  EXPECT_EQ(tv.SCAN(list), QX_OK);
  EXPECT_TRUE(module.reports.empty());
  EXPECT_EQ(StationNames(*list), seven);
  // No board, no video parameters and no escapes.
  EXPECT_EQ(tv.GETVIDEOPARMS(), 0);
  EXPECT_EQ(tv.Close(), QX_OK);
  // The handle lookup finds loaded modules only, so this shows that closing the last client also
  // let the demo library go.
  EXPECT_FALSE(GetModuleHandle("QXTV_DM"));
  EXPECT_FALSE(TvWindow());
}

TEST_F(TvDemoTest, TheWindowShowsEachStationsPictureAndNothingOnceHidden) {
  const HWND shell = MakeShell();
  CDevTv& tv = MakeTv();
  FakeModule module;
  ASSERT_EQ(tv.Open(&module), QX_OK);
  const HWND window = TvWindow();
  ASSERT_TRUE(window);
  // Open was given no parent, yet the window is already a hidden child of the shell, so the shell
  // has to be made first.
  EXPECT_EQ(GetParent(window), shell);
  EXPECT_FALSE(IsWindowVisible(window));
  CRect place(100, 80, 260, 200);
  ASSERT_EQ(tv.SetVideoRect(&place, shell, HWND_TOP), QX_OK);
  EXPECT_TRUE(IsWindowVisible(window));

  // The picture of a station, as pixels along the window's diagonal.
  auto picture = [&](DWORD frequency) {
    CStation station(NewTvStation(frequency, "demo"), sizeof(QXTVSTATION));
    EXPECT_EQ(tv.TUNE(&station), QX_OK);
    PumpUntilIdle();
    std::vector<orv::gfx::Pixel> pixels;
    // Steps of 6 give 20 points from (100, 80) to (252, 194), all inside the 160 by 120 window.
    // Multiplying before dividing keeps the 4:3 slope exact: 6 gives 8.
    for (int i = 0; i < 120; i += 6) pixels.push_back(PixelAt(100 + i * 4 / 3, 80 + i));
    return pixels;
  };
  // Divided by 7, 175250001 and 175250008 both leave 3, while 175250002 leaves 4.
  const auto first = picture(175250001);
  EXPECT_NE(first, picture(175250002));
  // n and n + 7 give the same picture.
  EXPECT_EQ(first, picture(175250008));
  Screenshot("/tmp/qxtv_demo.png");

  // This point lies outside the window, so it gives the shell's colour, which the window's centre
  // (180, 140) must show after hiding.
  const orv::gfx::Pixel under = PixelAt(50, 50);
  tv.HideVideo();
  PumpUntilIdle();
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(PixelAt(180, 140), under);
}

TEST_F(TvDemoTest, TheDemoLibraryDrawsPictureNMod7AndFreesItsPictures) {
  const HINSTANCE library = LoadLibrary(orv::testkit::kTvDriverFile);
  // LoadLibrary reports failure as a value below 32, not only as null.
  ASSERT_GE(library.value(), 32);
  const HINSTANCE demo = LoadLibrary(kTvDemoLibrary);
  ASSERT_GE(demo.value(), 32);
  auto paint = reinterpret_cast<TVDEMOPAINTPROC>(GetProcAddress(demo, MAKEINTRESOURCE(TVDEMO_ORDINAL_PAINT)));
  auto count = reinterpret_cast<TVDEMOCOUNTPROC>(GetProcAddress(demo, MAKEINTRESOURCE(TVDEMO_ORDINAL_COUNT)));
  ASSERT_NE(paint, nullptr);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count(), 7);

  HDC screen = GetDC(nullptr);
  auto drawn = [&](DWORD n) {
    HDC memory = CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap, and
    // one compatible with that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 30);
    HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_EQ(paint(memory, 40, 30, n), 0);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 30; y += 3) {
      for (int x = 0; x < 40; x += 4) pixels.push_back(GetPixel(memory, x, y));
    }
    // The bitmap must be out of the DC before it is deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
  };
  const auto zero = drawn(0);
  EXPECT_EQ(zero, drawn(7));
  for (DWORD n = 1; n < 7; ++n) EXPECT_NE(zero, drawn(n)) << n;
  ReleaseDC(nullptr, screen);
  FreeLibrary(demo);
  FreeLibrary(library);
}

}  // namespace
