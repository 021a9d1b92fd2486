/*
 * Checks loading, creating, copying, drawing and destroying icons and cursors against a real DC
 * that draws on an in-memory surface. The fixture loads a resource module and paints a green 64x64
 * surface; a test then gets a handle, looks behind it with FindIcon, draws with DrawIcon and reads
 * pixels back. Surface and DC are shared fixture state, and Paint replaces both, so DC settings
 * such as the window origin have to be made after it. Two kinds of ownership run through the
 * tests: handles from LoadIcon and LoadCursor outlive a destroy call, while those from the Create
 * calls and CopyIcon do not.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/kernel/module.h"
#include "platform/testing/headless_session.h"
#include "platform/user/icon.h"

namespace {

using orv::gfx::Pixel;
using orv::gfx::Rgb;
using orv::gfx::Surface;
using orv::user::FindIcon;
using orv::user::Icon;

constexpr Pixel kBlack = Rgb(0, 0, 0);
constexpr Pixel kWhite = Rgb(255, 255, 255);
// The default background. A pixel that is still this green after a draw counts as untouched, and
// the transparency and clipping checks rest on that.
constexpr Pixel kGreen = Rgb(0, 160, 0);

class IconsTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    // The base session is set up before the module is installed and loaded, and TearDown undoes
    // things in the reverse order: DC, library, session.
    HeadlessSessionTest::SetUp();
    home_.InstallModule("TESTICONS.DLL");
    lib_ = LoadLibrary("TESTICONS.DLL");
    // LoadLibrary reports failure by a value below 32, so a null check alone would let an error
    // code through as a handle.
    ASSERT_GE(lib_.value(), 32);
    Paint(kGreen);
  }
  void TearDown() override {
    if (dc_) orv::gdi::DeleteSurfaceDC(dc_);
    FreeLibrary(lib_);
    HeadlessSessionTest::TearDown();
  }

  // A fresh 64x64 surface of one colour, with a DC that may draw on `visible` of it.
  void Paint(Pixel background, orv::gfx::Rect visible = {0, 0, 64, 64}) {
    // The DC was created on a pointer to surface_, so it goes before the surface beneath it is
    // replaced.
    if (dc_) orv::gdi::DeleteSurfaceDC(dc_);
    surface_ = Surface(64, 64, orv::gfx::Format::Rgb32, background);
    dc_ = orv::gdi::CreateSurfaceDC(&surface_, {0, 0}, orv::gfx::Region(visible), nullptr, false);
  }

  HINSTANCE lib_;
  Surface surface_;
  HDC dc_;
};

TEST_F(IconsTest, IconFromResourcesIsDrawnThroughItsMask) {
  HICON icon = LoadIcon(lib_, MAKEINTRESOURCE(201));
  ASSERT_TRUE(icon);
  Icon* object = FindIcon(icon);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->image.width(), 32);
  EXPECT_EQ(object->image.height(), 32);
  EXPECT_FALSE(object->cursor);

  // One background could hide a mistake: over black, the black middle looks the same whether it
  // was painted or left transparent. White and green tell the two apart.
  for (Pixel background : {kGreen, kBlack, kWhite}) {
    SCOPED_TRACE(background);
    Paint(background);
    ASSERT_TRUE(DrawIcon(dc_, 10, 20, icon));
    // The picture's magenta showed the screen; its red square and black middle are painted.
    EXPECT_EQ(surface_.at(10, 20), background);
    EXPECT_EQ(surface_.at(10 + 31, 20 + 31), background);
    // The red square covers offsets 8 to 23 both ways, so (7, 8) lies just outside it, and (8, 8)
    // and (23, 23) are its opposite corners.
    EXPECT_EQ(surface_.at(10 + 7, 20 + 8), background);
    EXPECT_EQ(surface_.at(10 + 8, 20 + 8), Rgb(255, 0, 0));
    EXPECT_EQ(surface_.at(10 + 23, 20 + 23), Rgb(255, 0, 0));
    EXPECT_EQ(surface_.at(10 + 15, 20 + 15), kBlack);
    // One pixel left of the icon's origin at x = 10, so drawing must not spill over that edge.
    EXPECT_EQ(surface_.at(9, 20), background);
  }
}

TEST_F(IconsTest, ResourcesAreFoundByIdAndNameAndShared) {
  HICON by_id = LoadIcon(lib_, MAKEINTRESOURCE(201));
  EXPECT_EQ(LoadIcon(lib_, MAKEINTRESOURCE(201)), by_id);
  HICON by_name = LoadIcon(lib_, "square");
  ASSERT_TRUE(by_name);
  EXPECT_NE(by_name, by_id);
  // The id and the name lead to two resources with the same picture, so the handles differ
  // although the pixels are equal.
  EXPECT_EQ(FindIcon(by_name)->image.pixels(), FindIcon(by_id)->image.pixels());
  EXPECT_FALSE(LoadIcon(lib_, MAKEINTRESOURCE(999)));
  EXPECT_FALSE(LoadIcon(lib_, MAKEINTRESOURCE(301)));  // a cursor, not an icon
  // Loaded icons belong to the module: destroying one leaves it to other users.
  EXPECT_TRUE(DestroyIcon(by_id));
  EXPECT_NE(FindIcon(by_id), nullptr);
}

TEST_F(IconsTest, CursorFromResourcesKeepsItsHotSpotAndColours) {
  HCURSOR cursor = LoadCursor(lib_, MAKEINTRESOURCE(301));
  ASSERT_TRUE(cursor);
  EXPECT_EQ(LoadCursor(lib_, MAKEINTRESOURCE(301)), cursor);
  Icon* object = FindIcon(cursor);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->cursor);
  EXPECT_EQ(object->hot_spot, (orv::gfx::Point{3, 5}));
  // With the origin at (0, 0), surface coordinates equal picture coordinates. Black and white
  // pixels come from the cursor, and the green at (20, 20) shows through its mask.
  DrawIcon(dc_, 0, 0, cursor);
  EXPECT_EQ(surface_.at(3, 0), kBlack);
  EXPECT_EQ(surface_.at(0, 5), kWhite);
  EXPECT_EQ(surface_.at(20, 20), kGreen);
  EXPECT_FALSE(LoadCursor(lib_, MAKEINTRESOURCE(201)));
}

TEST_F(IconsTest, SystemCursorsHaveImagesAndOneHandleEach) {
  std::set<WORD> handles;
  for (LPCSTR id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_UPARROW, IDC_SIZE, IDC_ICON,
                    IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS}) {
    // The ids are integers carried in a pointer type. Tracing one as a string would read memory at
    // that address, so the number is traced instead.
    SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(id));
    HCURSOR cursor = LoadCursor(nullptr, id);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(LoadCursor(nullptr, id), cursor);
    // The set drops duplicates, so the count of 11 after the loop proves that no two ids share a
    // handle.
    handles.insert(cursor.value());
    Icon* object = FindIcon(cursor);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->cursor);
    EXPECT_EQ(object->image.width(), GetSystemMetrics(SM_CXCURSOR));
    // Something shows, and the hot spot lies on the picture.
    std::size_t shown = 0;
    // A mask bit of 0 means that the picture's own pixel replaces the screen.
    for (Pixel bit : object->mask.pixels()) shown += bit == 0 ? 1 : 0;
    bool inverts = false;
    // Mask bit 1 with a colour other than black flips the screen beneath. A cursor made only of
    // such pixels has nothing opaque but is still visible, so either kind is enough.
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x)
        inverts |= object->mask.at(x, y) == 1 && object->image.at(x, y) != kBlack;
    }
    EXPECT_TRUE(shown > 0 || inverts);
    EXPECT_TRUE(object->image.bounds().Contains(object->hot_spot.x, object->hot_spot.y));
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_NE(FindIcon(cursor), nullptr);  // the system's own stay
  }
  EXPECT_EQ(handles.size(), 11u);
  EXPECT_FALSE(LoadCursor(nullptr, MAKEINTRESOURCE(32600)));
  EXPECT_FALSE(LoadCursor(nullptr, "ARROW"));
}

TEST_F(IconsTest, ArrowPointsFromItsTopLeftAndIBeamInverts) {
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  EXPECT_EQ(FindIcon(arrow)->hot_spot, (orv::gfx::Point{0, 0}));
  DrawIcon(dc_, 0, 0, arrow);
  EXPECT_EQ(surface_.at(0, 0), kBlack);
  EXPECT_EQ(surface_.at(1, 2), kWhite);
  EXPECT_EQ(surface_.at(30, 30), kGreen);

  HCURSOR ibeam = LoadCursor(nullptr, IDC_IBEAM);
  const Icon& beam = *FindIcon(ibeam);
  // Only black and white are used, because inverting one gives exactly the other. The pixel under
  // the hot spot must therefore come out as the opposite of the background.
  for (Pixel background : {kWhite, kBlack}) {
    Paint(background);
    DrawIcon(dc_, 0, 0, ibeam);
    int x = beam.hot_spot.x;
    int y = beam.hot_spot.y;
    EXPECT_EQ(surface_.at(x, y), background == kWhite ? kBlack : kWhite);
  }
}

TEST_F(IconsTest, SystemIconsAreDrawn) {
  std::set<WORD> handles;
  for (LPCSTR id : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) {
    SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(id));
    HICON icon = LoadIcon(nullptr, id);
    ASSERT_TRUE(icon);
    EXPECT_EQ(LoadIcon(nullptr, id), icon);
    handles.insert(icon.value());
    // A fresh surface for each icon, or the previous picture would still be there for the corner,
    // middle and colour checks.
    Paint(kGreen);
    DrawIcon(dc_, 16, 16, icon);
    // The corners of each picture show the screen; its middle is painted.
    EXPECT_EQ(surface_.at(16, 16), kGreen);
    EXPECT_EQ(surface_.at(16 + 31, 16 + 31), kGreen);
    EXPECT_NE(surface_.at(16 + 16, 16 + 16), kGreen);
    // Green counts as one of the colours, so three means that the picture adds at least two of its
    // own.
    std::set<Pixel> colors(surface_.pixels().begin(), surface_.pixels().end());
    EXPECT_GE(colors.size(), 3u);
  }
  EXPECT_EQ(handles.size(), 5u);
  EXPECT_FALSE(LoadIcon(nullptr, MAKEINTRESOURCE(1)));
}

// A pixel is drawn as (screen AND and_bit) XOR xor_bit. The AND bit decides whether the screen
// survives, and the XOR bit then sets or flips the result.
struct MaskCase {
  bool and_bit;
  bool xor_bit;
  // What a pixel becomes over black and over white.
  Pixel on_black;
  Pixel on_white;
};

class IconMaskTest : public IconsTest, public ::testing::WithParamInterface<MaskCase> {};

// The four pairs of mask bits: black, white, transparent, inverted.
TEST_P(IconMaskTest, MonoBitsCombineWithTheScreen) {
  const MaskCase& c = GetParam();
  // 16x2 mono rows are one WORD each, leftmost pixel in the high bit.
  std::vector<BYTE> and_bits(4, c.and_bit ? 0xFF : 0x00);
  std::vector<BYTE> xor_bits(4, c.xor_bit ? 0xFF : 0x00);
  HICON icon = CreateIcon(lib_, 16, 2, 1, 1, and_bits.data(), xor_bits.data());
  ASSERT_TRUE(icon);
  HCURSOR cursor = CreateCursor(lib_, 4, 1, 16, 2, and_bits.data(), xor_bits.data());
  ASSERT_TRUE(cursor);
  EXPECT_EQ(FindIcon(cursor)->hot_spot, (orv::gfx::Point{4, 1}));
  // Both handles are built from the same bits, so an icon and a cursor must draw alike; the
  // cursor's hot spot does not shift the picture.
  for (HICON drawn : {icon, HICON(cursor)}) {
    Paint(kBlack);
    DrawIcon(dc_, 2, 2, drawn);
    EXPECT_EQ(surface_.at(2, 2), c.on_black);
    // Drawn at (2, 2), a 16x2 picture ends at (17, 3). The pixel at (18, 3) is the first one past
    // it and keeps the background.
    EXPECT_EQ(surface_.at(17, 3), c.on_black);
    EXPECT_EQ(surface_.at(18, 3), kBlack);
    Paint(kWhite);
    DrawIcon(dc_, 2, 2, drawn);
    EXPECT_EQ(surface_.at(2, 2), c.on_white);
  }
  EXPECT_TRUE(DestroyIcon(icon));
  // Unlike a loaded icon, a created one is really gone after the destroy call, and destroying it a
  // second time fails.
  EXPECT_EQ(FindIcon(icon), nullptr);
  EXPECT_TRUE(DestroyCursor(cursor));
  EXPECT_EQ(FindIcon(cursor), nullptr);
  EXPECT_FALSE(DestroyIcon(icon));
}

// For example, bits 1 and 1 over black give (0 AND 1) XOR 1 = 1, white, and over white (1 AND 1)
// XOR 1 = 0, black.
INSTANTIATE_TEST_SUITE_P(Pairs, IconMaskTest,
                         ::testing::Values(MaskCase{false, false, kBlack, kBlack},
                                           MaskCase{false, true, kWhite, kWhite},
                                           MaskCase{true, false, kBlack, kWhite},
                                           MaskCase{true, true, kWhite, kBlack}));

TEST_F(IconsTest, ColourIconsFromBitsAndCopies) {
  // 2x1: a blue pixel and a transparent one; colour rows are B,G,R,0.
  const BYTE and_bits[] = {0x40, 0x00};
  // Read from the high bit, 0x40 begins 0, 1: pixel 0 is painted and pixel 1 keeps the screen. The
  // transparent pixel's colour has to be zero, since it is still XORed onto the screen.
  const BYTE xor_bits[] = {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  HICON icon = CreateIcon(lib_, 2, 1, 1, 32, and_bits, xor_bits);
  ASSERT_TRUE(icon);
  HICON copy = CopyIcon(lib_, icon);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, icon);
  // The original goes before the copy is drawn, which shows that the copy does not depend on it.
  EXPECT_TRUE(DestroyIcon(icon));
  DrawIcon(dc_, 5, 5, copy);
  EXPECT_EQ(surface_.at(5, 5), Rgb(0, 0, 255));
  EXPECT_EQ(surface_.at(6, 5), kGreen);
  EXPECT_TRUE(DestroyIcon(copy));

  // At the screen's 8 bits the colours are indexes of the system palette: 252 is blue.
  const BYTE indexes[] = {252, 0};
  HICON indexed = CreateIcon(lib_, 2, 1, 1, 8, and_bits, indexes);
  ASSERT_TRUE(indexed);
  // Repainting clears the blue pixel that the copy left at (5, 5); otherwise the next check could
  // pass without anything being drawn. The smaller visible area still takes in both pixels.
  Paint(kGreen, {0, 0, 20, 20});
  DrawIcon(dc_, 5, 5, indexed);
  EXPECT_EQ(surface_.at(5, 5), Rgb(0, 0, 255));
  EXPECT_EQ(surface_.at(6, 5), kGreen);
  EXPECT_TRUE(DestroyIcon(indexed));
  EXPECT_FALSE(CreateIcon(lib_, 2, 1, 1, 3, and_bits, xor_bits));  // no such depth
  EXPECT_FALSE(CreateIcon(lib_, 2, 1, 1, 1, nullptr, xor_bits));
  EXPECT_FALSE(CreateIcon(lib_, 0, 1, 1, 1, and_bits, xor_bits));
}

TEST_F(IconsTest, DrawIconKeepsToTheDcAndItsOrigin) {
  Paint(kGreen, {0, 0, 20, 64});
  HICON icon = LoadIcon(nullptr, IDI_HAND);
  // A window origin of (-4, -4) moves logical (0, 0) to device (4, 4), so the 32x32 icon covers 4
  // to 35 and its middle falls on 4 + 16 = 20.
  SetWindowOrg(dc_, -4, -4);
  DrawIcon(dc_, 0, 0, icon);
  for (int y = 0; y < 64; ++y) {
    // ASSERT stops at the first stray pixel, where EXPECT could report up to 44 * 64 = 2816 of
    // them.
    for (int x = 20; x < 64; ++x) ASSERT_EQ(surface_.at(x, y), kGreen) << x << "," << y;
  }
  // The disc's middle lands at (20, 20), on the edge of what the DC may touch.
  EXPECT_NE(surface_.at(19, 20), kGreen);
  EXPECT_EQ(surface_.at(2, 2), kGreen);
  EXPECT_FALSE(DrawIcon(dc_, 0, 0, HICON(0x7777)));
  EXPECT_FALSE(DrawIcon(HDC(0x7777), 0, 0, icon));
}

}  // namespace
