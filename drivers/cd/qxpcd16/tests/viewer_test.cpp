/*
 * Runs the viewer as a whole program in a headless session: the fixture starts it, sends it
 * numbered WM_COMMAND messages, and judges it by the window's rectangle, by pixels on the screen
 * and by the messages that reach the parent panel. Settings and screen changes must come before
 * Start, because the viewer reads them while starting up. A picture appears once both a file name
 * and a rectangle have arrived, in either order. The look-up table reader is also called directly,
 * without a window.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/qxrecords.h"
#include "drivers/cd/qxpcd16/lookup_file.h"
#include "outside/photocd/demo_pictures.h"
#include "platform/gdi/dc.h"
#include "platform/kernel/atom.h"
#include "platform/kernel/module.h"
#include "platform/kernel/task.h"
#include "platform/testing/headless_session.h"
#include "platform/user/commdlg.h"
#include "platform/user/display.h"

namespace {

using orv::gfx::Blue;
using orv::gfx::Green;
using orv::gfx::Red;
using orv::photocd::EncodePack;
using orv::photocd::LandscapePicture;
using orv::photocd::PortraitPicture;

// A global because the window procedure is a plain function with no access to the fixture. SetUp
// clears it so that one test's input does not count in the next.
std::vector<UINT> g_parent_messages;

// Records the same set of messages that the viewer's IsInput picks out for forwarding; everything
// still goes on to DefWindowProc.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)) {
    g_parent_messages.push_back(message);
  }
  return DefWindowProc(window, message, wparam, lparam);
}

struct Box {
  int left, top, width, height;
  bool operator==(const Box&) const = default;
};
// Lets a failed comparison print a box as "10,20 160x120".
std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << box.left << "," << box.top << " " << box.width << "x" << box.height;
}

class ViewerTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    for (const char* module : {"PCDLIB.DLL", "QXPCD16.EXE", "QXPCD32.EXE", "ORVCFG.DLL"}) home_.InstallModule(module);
    // One picture of each orientation, since the placement rules differ for landscape and
    // portrait.
    const auto land = EncodePack(LandscapePicture(0));
    const auto tower = EncodePack(PortraitPicture(0));
    home_.WriteFile("LAND.PCD", std::string(land.begin(), land.end()));
    home_.WriteFile("TOWER.PCD", std::string(tower.begin(), tower.end()));
    g_parent_messages.clear();
    WNDCLASS window_class{};
    window_class.lpfnWndProc = &ParentProc;
    window_class.hInstance = GetModuleHandle(nullptr);
    window_class.lpszClassName = "ViewerTestPanel";
    // Black makes bare panel pixels read as 0, so a test can tell the panel from a drawn picture.
    window_class.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
    RegisterClass(&window_class);
  }
  // Closes the viewer first, while its parent still exists, and pumps so that its message loop can
  // end. The dialog policy and the screen depth are then put back, so that a test's changes do not
  // reach the next one.
  void TearDown() override {
    if (viewer_ && IsWindow(viewer_)) SendMessage(viewer_, WM_COMMAND, 2, 0);
    PumpUntilIdle();
    if (parent_) DestroyWindow(parent_);
    orv::user::SetCommonDialogPolicy(nullptr);
    orv::gdi::SetScreenBitsPerPixel(8);
    HeadlessSessionTest::TearDown();
  }

  // Call it before Start: the viewer reads both values once, just before it enters its message
  // loop.
  void Settings(BYTE scaling, BYTE cropping) {
    CONFIGWRITEITEM("\\hardware\\devices\\cd_photo\\scaling", CONFIG_BYTE, &scaling, 1);
    CONFIGWRITEITEM("\\hardware\\devices\\cd_photo\\cropping", CONFIG_BYTE, &cropping, 1);
  }
  // Starts the viewer (the 32-bit form with `title` "Orvanta-PhotoCD-32") under a panel that
  // covers the screen.
  void Start(const char* program = "QXPCD16.EXE", const char* title = "Orvanta-PhotoCD-16") {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    parent_ = CreateWindow("ViewerTestPanel", "Panel", WS_POPUP | WS_VISIBLE, 0, 0, width, height, HWND(), HMENU(),
                           GetModuleHandle(nullptr), nullptr);
    // WinExec reports failure with a value below 32. The pump afterwards lets the program run far
    // enough to create the window that FindWindow looks for.
    ASSERT_GE(WinExec(program, SW_SHOWNOACTIVATE).value(), 32);
    PumpUntilIdle();
    viewer_ = FindWindow(nullptr, title);
    ASSERT_TRUE(viewer_) << WindowTree();
  }
  // SendMessage returns when the command has been handled; the pump then lets the repaint happen,
  // so that pixels can be read straight afterwards.
  void Command(WPARAM command, LPARAM lparam = 0) {
    SendMessage(viewer_, WM_COMMAND, command, lparam);
    PumpUntilIdle();
  }
  // The record holds edges, not sizes, in the order x1, x2, y1, y2: Rect(10, 20, 160, 120) stores
  // 10, 170, 20, 140.
  QXVIDEORECT Rect(int x1, int y1, int width, int height, WORD show = 1) {
    return QXVIDEORECT{sizeof(QXVIDEORECT), static_cast<WORD>(x1), static_cast<WORD>(x1 + width), static_cast<WORD>(y1),
                       static_cast<WORD>(y1 + height), show, parent_, HWND()};
  }
  // Passing the address of the parameter works because the viewer copies the rectangle before
  // SendMessage returns. The 32-bit form needs an atom here instead.
  void Place(QXVIDEORECT rect) { Command(28, reinterpret_cast<LPARAM>(&rect)); }
  void ShowFile(const char* name) { Command(29, reinterpret_cast<LPARAM>(name)); }
  Box Placed() {
    RECT rect{};
    GetWindowRect(viewer_, &rect);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
  }

  HWND parent_;
  HWND viewer_;
};

TEST_F(ViewerTest, PlacementFollowsTheRectangleTheSettingsAndThePicture) {
  struct Case {
    const char* name;
    BYTE scaling, cropping;
    const char* file;
    int x1, y1, width, height;
    Box expected;
  };
  // A rectangle is large when wider than 160 and higher than 119, so 160x120 is still small and
  // 161x120 is large. Centring gives the offsets: (160-64)/2 = 48 and (120-96)/2 = 12 in the small
  // rectangle, (640-384)/2 = 128 and (480-256)/2 = 112 on the screen. Stretched, 400 wide allows
  // 400*3/4 = 300 high, and 300 high gives a portrait 300*3/4 = 225 wide at (400-225)/2 = 87,
  // rounded down.
  const Case cases[] = {
      // Small: Base/16 inside the rectangle; a portrait picture goes down to the smallest size.
      {"small landscape", 0, 0, "C:\\LAND.PCD", 10, 20, 160, 120, {10, 20, 160, 120}},
      {"small portrait", 0, 0, "C:\\TOWER.PCD", 10, 20, 160, 120, {10 + 48, 20 + 12, 64, 96}},
      // Large on a 640-pixel screen: Base/4 centred on the screen.
      {"large landscape", 0, 0, "C:\\LAND.PCD", 10, 20, 161, 120, {128, 112, 384, 256}},
      {"large portrait", 0, 0, "C:\\TOWER.PCD", 10, 20, 300, 200, {192, 48, 256, 384}},
      // Stretched: landscape full width at most 3:4 high; portrait a centred 3:4 box, or the
      // whole rectangle when cropped.
      {"stretch landscape", 1, 0, "C:\\LAND.PCD", 10, 20, 400, 400, {10, 20, 400, 300}},
      {"stretch landscape low", 1, 0, "C:\\LAND.PCD", 10, 20, 400, 200, {10, 20, 400, 200}},
      {"stretch portrait", 1, 0, "C:\\TOWER.PCD", 10, 20, 400, 300, {10 + 87, 20, 225, 300}},
      {"stretch portrait cropped", 1, 1, "C:\\TOWER.PCD", 10, 20, 400, 300, {10, 20, 400, 300}},
      {"stretch small", 1, 0, "C:\\LAND.PCD", 0, 0, 160, 120, {0, 0, 160, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings(c.scaling, c.cropping);
    Start();
    ShowFile(c.file);
    Place(Rect(c.x1, c.y1, c.width, c.height));
    EXPECT_TRUE(IsWindowVisible(viewer_));
    EXPECT_EQ(Placed(), c.expected);
    // Each case needs a fresh viewer, because the settings are read at start-up.
    Command(2);
    EXPECT_FALSE(IsWindow(viewer_));
    DestroyWindow(parent_);
    // Cleared so that TearDown does not destroy the panel a second time.
    parent_ = HWND();
  }
}

TEST_F(ViewerTest, AWiderScreenTakesBaseForLandscapeAndBaseOverFourForPortrait) {
  // Must precede Start, as the viewer takes the screen size in WM_CREATE. Centred on 800x600,
  // 768x512 lands at (16, 44) and 256x384 at (272, 108).
  orv::user::ResizeScreen(800, 600);
  Settings(0, 0);
  Start();
  ShowFile("C:\\LAND.PCD");
  Place(Rect(0, 0, 400, 300));
  EXPECT_EQ(Placed(), (Box{16, 44, 768, 512}));
  ShowFile("C:\\TOWER.PCD");  // placed again with the kept rectangle
  EXPECT_EQ(Placed(), (Box{272, 108, 256, 384}));
}

TEST_F(ViewerTest, AnImageShownBeforeAnyRectangleWaitsForOne) {
  Settings(0, 0);
  Start();
  ShowFile("C:\\LAND.PCD");
  // Nothing loaded or drawn yet: the black panel shows.
  EXPECT_EQ(PixelAt(5, 5), 0u);
  Place(Rect(0, 0, 160, 120));
  EXPECT_TRUE(IsWindowVisible(viewer_));
  EXPECT_GT(Blue(PixelAt(5, 5)), 150);  // the sky, not the black panel
  // bShow 0 hides the window where it is.
  Place(Rect(200, 200, 300, 300, 0));
  EXPECT_FALSE(IsWindowVisible(viewer_));
  EXPECT_EQ(Placed(), (Box{0, 0, 160, 120}));
}

TEST_F(ViewerTest, TheStandardTableCommandDoesNothingWhileTheStandardTableIsInUse) {
  Settings(0, 0);
  Start();
  ShowFile("C:\\LAND.PCD");
  Place(Rect(0, 0, 160, 120));
  const int top = Blue(PixelAt(5, 5));
  // Turning changes the loaded bitmap alone, so a reload shows itself by bringing the upright
  // picture back. That is how the next two commands are told apart.
  Command(8);  // turned half round: the field comes to the top
  const int turned = Blue(PixelAt(5, 5));
  EXPECT_NE(turned, top);
  Command(24);  // would load the picture again, upright
  EXPECT_EQ(Blue(PixelAt(5, 5)), turned);
  // No table file has been read yet, so the count handed over is 0, and the colours are expected
  // to match the standard ones.
  Command(25);  // the alternative table: the picture is loaded again
  EXPECT_EQ(Blue(PixelAt(5, 5)), top);
}

TEST_F(ViewerTest, TheOutputFollowsTheDisplayDepth) {
  struct Case {
    int bits;
    WPARAM format_command;  // 0: none
    std::size_t most_colours;
    bool grey;
  };
  // The display's depth chooses at each show; the format commands change it afterwards (the
  // grey output is what displays of 3 bits or fewer get).
  for (const Case& c : {Case{4, 0, 16, false}, Case{8, 0, 256, false}, Case{24, 0, 100000, false},
                        Case{24, 18, 256, true}}) {
    SCOPED_TRACE(c.bits);
    // Set before Start, because the viewer works out the display's depth in WM_CREATE.
    ASSERT_TRUE(orv::gdi::SetScreenBitsPerPixel(c.bits));
    Settings(0, 0);
    Start();
    ShowFile("C:\\LAND.PCD");
    Place(Rect(0, 0, 160, 120));
    if (c.format_command != 0) Command(c.format_command);
    std::set<std::uint32_t> colours;
    bool all_grey = true;
    // Every second pixel each way gives 80 * 60 = 4800 samples, enough to show more than 256
    // colours in the 24-bit case.
    for (int y = 0; y < 120; y += 2) {
      for (int x = 0; x < 160; x += 2) {
        const orv::gfx::Pixel pixel = PixelAt(x, y);
        colours.insert(pixel);
        all_grey = all_grey && Red(pixel) == Green(pixel) && Green(pixel) == Blue(pixel);
      }
    }
    EXPECT_EQ(all_grey, c.grey);
    EXPECT_LE(colours.size(), c.most_colours);
    // The lower bound catches a blank window, and for 24 bits also a picture that was cut down to
    // a 256-colour palette.
    EXPECT_GT(colours.size(), c.bits == 24 && !c.grey ? 256u : 3u);
    Command(2);
    DestroyWindow(parent_);
    parent_ = HWND();
  }
}

TEST_F(ViewerTest, MouseAndKeysGoOnToTheParent) {
  Settings(0, 0);
  Start();
  ShowFile("C:\\LAND.PCD");
  // The viewer learns its parent from this rectangle; before it there is no window to pass input
  // to.
  Place(Rect(0, 0, 160, 120));
  Click(50, 50);
  SendMessage(viewer_, WM_KEYDOWN, VK_RIGHT, 0);
  SendMessage(viewer_, WM_KEYUP, VK_RIGHT, 0);
  EXPECT_NE(std::find(g_parent_messages.begin(), g_parent_messages.end(), WM_LBUTTONDOWN), g_parent_messages.end());
  EXPECT_NE(std::find(g_parent_messages.begin(), g_parent_messages.end(), WM_LBUTTONUP), g_parent_messages.end());
  EXPECT_NE(std::find(g_parent_messages.begin(), g_parent_messages.end(), WM_KEYDOWN), g_parent_messages.end());
  EXPECT_NE(std::find(g_parent_messages.begin(), g_parent_messages.end(), WM_KEYUP), g_parent_messages.end());
}

TEST_F(ViewerTest, TheLookUpTableFileIsReadInItsTextAndBinaryForms) {
  struct Case {
    std::string bytes;
    bool binary;
    std::vector<BYTE> table;
  };
  // In text, whatever is not a digit separates numbers, and a value keeps its low eight bits: 300
  // - 256 = 44. In binary each byte is an entry as it stands.
  const Case cases[] = {
      {"0 16, 32;300\r\n7x8", false, {0, 16, 32, 44, 7, 8}},
      {"no digits here", false, {}},
      {std::string("\x00\x10\xff", 3), true, {0, 16, 255}},
  };
  for (const Case& c : cases) {
    BYTE table[qxpcd16::kLookUpTableBytes] = {};
    const std::size_t count =
        qxpcd16::ParseLookUpTable(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size(), c.binary, table);
    EXPECT_EQ(std::vector<BYTE>(table, table + count), c.table) << c.bytes;
  }
  // Only the first 2048 bytes count, and the table holds at most 512.
  std::string many;
  // 1000 numbers of two characters make 2000 bytes, less than the 2048 read, so it is the table's
  // size that stops the count at 512.
  for (int i = 0; i < 1000; ++i) many += "1 ";
  BYTE table[qxpcd16::kLookUpTableBytes] = {};
  EXPECT_EQ(qxpcd16::ParseLookUpTable(reinterpret_cast<const BYTE*>(many.data()), many.size(), false, table), 512u);
  // The first 2048 bytes are a single run of nines, hence one number. Reading on past them would
  // also find the run after the blank at 2500 and the final 5.
  std::string digits(3000, '9');
  digits[2500] = ' ';
  digits += " 5";
  EXPECT_EQ(qxpcd16::ParseLookUpTable(reinterpret_cast<const BYTE*>(digits.data()), digits.size(), false, table), 1u);
  std::string bytes(3000, '\x01');
  EXPECT_EQ(qxpcd16::ParseLookUpTable(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), true, table), 512u);

  // Through the dialog: a binary table of zeros makes the picture black once it is in use.
  home_.WriteFile("DARK.BIN", std::string(256, '\0'));
  // Answers the file dialog at once with the binary file, so that command 23 can run with nobody
  // at the screen.
  orv::user::SetCommonDialogPolicy([](const orv::user::CommonDialogRequest&) {
    return orv::user::CommonDialogAnswer{true, "C:\\DARK.BIN"};
  });
  Settings(0, 0);
  Start();
  ShowFile("C:\\LAND.PCD");
  Place(Rect(0, 0, 160, 120));
  EXPECT_GT(Blue(PixelAt(5, 5)), 150);
  Command(23);
  EXPECT_EQ(orv::user::CommonDialogLog().back().pattern, "*.txt");
  EXPECT_GT(Blue(PixelAt(5, 5)), 150);  // read, not yet in use
  Command(25);
  EXPECT_LT(Blue(PixelAt(5, 5)), 90);
  // Goes back to the standard table and loads the picture again, which undoes the darkening.
  Command(24);
  EXPECT_GT(Blue(PixelAt(5, 5)), 150);
}

TEST_F(ViewerTest, TheLaterFormTakesAtomsAndTheScalingCommand) {
  Settings(0, 0);
  Start("QXPCD32.EXE", "Orvanta-PhotoCD-32");
  // Turns stretching on by command, although the setting written above is 0.
  Command(31);
  ATOM name = GlobalAddAtom("C:\\LAND.PCD");
  Command(29, name);
  // The atom can go at once, since the viewer has copied the name out by the time Command returns.
  GlobalDeleteAtom(name);
  char text[64];
  // Seven numbers in the order x1, x2, y1, y2, show, parent, order; the viewer ignores the command
  // unless it can read them all. These make a 400x400 rectangle, of which a stretched landscape
  // picture takes 400x300.
  std::snprintf(text, sizeof text, "%d %d %d %d %d %d %d", 10, 410, 20, 420, 1, parent_.value(), 0);
  ATOM rect = GlobalAddAtom(text);
  Command(28, rect);
  GlobalDeleteAtom(rect);
  EXPECT_EQ(Placed(), (Box{10, 20, 400, 300}));  // stretched
}

}  // namespace
