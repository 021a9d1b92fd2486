/*
 * Checks how an overlay's frame is mixed into the screen, with small pictures written as rows of
 * letters. Picture turns letters into pixels, Compose or ComposeArea works on them, and Letters
 * turns the result back, so a failed comparison prints readable rows. The table covers scaling,
 * clipping and absent frames; the single tests after it cover mono frames, reuse of the output,
 * composing in place and partial areas.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/present/presenter.h"

namespace orv::present {
namespace {

using gfx::Pixel;
using gfx::Rect;
using gfx::Rgb;
using gfx::Surface;

// Pictures are drawn with one letter per pixel: '.' the desktop, 'k' the key colour, '#' black,
// 'W' white and 'A'..'H' the colours of a frame.
Pixel Colour(char letter) {
  switch (letter) {
    case '.':
      return Rgb(0x80, 0x80, 0x80);
    case 'k':
      return Rgb(0xFF, 0x00, 0xFF);
    case '#':
      return 0;
    case 'W':
      return Rgb(0xFF, 0xFF, 0xFF);
    // The red part grows with the letter, from 0x10 for 'A' to 0x80 for 'H'. With green at 0x20
    // and blue at 0x40, no frame letter shares a colour with the four fixed ones.
    default:
      return Rgb(0x10 * (letter - 'A' + 1), 0x20, 0x40);
  }
}

// The inverse of Colour over the listed letters. A pixel of any other colour becomes '?', which no
// expected picture contains, so it always fails the comparison.
char Letter(Pixel pixel) {
  for (char letter : std::string(".k#WABCDEFGH"))
    if (Colour(letter) == pixel) return letter;
  return '?';
}

// Needs at least one row, and no row shorter than the first, whose length gives the width.
Surface Picture(const std::vector<std::string>& rows) {
  Surface surface(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x)
      surface.set(x, y, Colour(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
  return surface;
}

std::shared_ptr<const Surface> Frame(const std::vector<std::string>& rows) {
  return std::make_shared<const Surface>(Picture(rows));
}

std::vector<std::string> Letters(const Surface& surface) {
  std::vector<std::string> rows;
  for (int y = 0; y < surface.height(); ++y) {
    std::string row;
    for (int x = 0; x < surface.width(); ++x) row += Letter(surface.at(x, y));
    rows.push_back(row);
  }
  return rows;
}

// An enabled overlay whose key is always the colour of 'k', so the letter means the same in every
// picture.
Overlay On(Rect rect, std::shared_ptr<const Surface> frame) {
  return Overlay{true, rect, Colour('k'), std::move(frame)};
}

struct ComposeCase {
  const char* name;
  std::vector<std::string> screen;
  Overlay overlay;
  std::vector<std::string> expected;
};

class ComposeTable : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(ComposeTable, MixesTheFrameIntoKeyPixelsOfTheRectangle) {
  const ComposeCase& c = GetParam();
  const Surface screen = Picture(c.screen);
  Surface out;
  Compose(screen, c.overlay, out);
  EXPECT_EQ(Letters(out), c.expected);
  EXPECT_EQ(Letters(screen), c.screen) << "the screen itself keeps the key colour";
}

// Serves as the screen and also as the expected result where the overlay must change nothing.
const std::vector<std::string> kAllKey = {"kkkkkk", "kkkkkk", "kkkkkk", "kkkkkk"};

// Scaling picks the source pixel by whole-number division. In FrameScaledDown, six columns go into
// three, so columns 0, 2 and 4 are taken: "ACE". In RectangleOverTheTopLeftCorner the rectangle is
// six wide and starts at -2, so screen column 0 is its column 2 and shows frame column 2 * 3 / 6 =
// 1, a 'B'.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeTable,
    ::testing::Values(
        ComposeCase{"OverlayOff",
                    {"k.kk.k", "kkkkkk"},
                    Overlay{false, Rect{0, 0, 6, 2}, Colour('k'), Frame({"A"})},
                    {"k.kk.k", "kkkkkk"}},
        ComposeCase{"OnlyKeyPixelsInsideTheRectangle",
                    {"kkkkkk", "k.kk.k", "kkkkkk", "kkkkkk"},
                    On(Rect{1, 1, 5, 3}, Frame({"AB"})),
                    {"kkkkkk", "k.AB.k", "kAABBk", "kkkkkk"}},
        ComposeCase{"FrameScaledUp",
                    kAllKey,
                    On(Rect{1, 0, 5, 4}, Frame({"AB", "CD"})),
                    {"kAABBk", "kAABBk", "kCCDDk", "kCCDDk"}},
        ComposeCase{"FrameAsWideAsTheRectangle",
                    {"k.kk.kkk.", "kkkkkkkkk"},
                    On(Rect{0, 0, 9, 2}, Frame({"ABCDEFGHA"})),
                    {"A.CD.FGH.", "ABCDEFGHA"}},
        ComposeCase{
            "FrameScaledDown", {"kkkkkk"}, On(Rect{0, 0, 3, 1}, Frame({"ABCDEF"})), {"ACEkkk"}},
        // Scaling follows the whole rectangle, not the part of it on the screen.
        ComposeCase{"RectangleOverTheTopLeftCorner",
                    kAllKey,
                    On(Rect{-2, -1, 4, 3}, Frame({"ABC", "DEF"})),
                    {"BBCCkk", "EEFFkk", "EEFFkk", "kkkkkk"}},
        ComposeCase{"RectangleOverTheBottomRightCorner",
                    kAllKey,
                    On(Rect{4, 2, 8, 6}, Frame({"AB", "CD"})),
                    {"kkkkkk", "kkkkkk", "kkkkAA", "kkkkAA"}},
        ComposeCase{"RectangleOffTheScreen", kAllKey, On(Rect{6, 0, 10, 4}, Frame({"A"})), kAllKey},
        ComposeCase{"EmptyRectangle", kAllKey, On(Rect{2, 2, 2, 4}, Frame({"A"})), kAllKey},
        ComposeCase{
            "NoFrameShowsBlack", {"k.kk", "kkkk"}, On(Rect{0, 0, 3, 2}, nullptr), {"#.#k", "###k"}},
        ComposeCase{"EmptyFrameShowsBlack",
                    {"kk"},
                    On(Rect{0, 0, 2, 1}, std::make_shared<const Surface>()),
                    {"##"}}),
    [](const ::testing::TestParamInfo<ComposeCase>& param) { return param.param.name; });

// The frame's values 0 and 1 must come out as black and white, not as the nearly black colours 0
// and 1. Each of the two pixels covers two columns.
TEST(Compose, MonochromeFrameShowsBlackAndWhite) {
  auto frame = std::make_shared<Surface>(2, 1, gfx::Format::Mono);
  frame->set(0, 0, 0);
  frame->set(1, 0, 1);
  Surface out;
  Compose(Picture({"kkkk"}), On(Rect{0, 0, 4, 1}, frame), out);
  EXPECT_EQ(Letters(out), std::vector<std::string>{"##WW"});
}

// The output starts larger than the screen and must shrink to three by two. The second call passes
// a disabled overlay, and no 'A' of the first may survive it.
TEST(Compose, OutTakesTheScreensSizeAndReusesItsPixels) {
  const Surface screen = Picture({"k.k", ".k."});
  Surface out(7, 5);
  Compose(screen, On(Rect{0, 0, 3, 2}, Frame({"A"})), out);
  EXPECT_EQ(Letters(out), (std::vector<std::string>{"A.A", ".A."}));

  Surface other = Picture({"...", "..."});
  Compose(other, Overlay{}, out);
  EXPECT_EQ(Letters(out), (std::vector<std::string>{"...", "..."}));
}

// Source and destination are the same surface here, so each pixel has to be read before it is
// overwritten. The nine columns show three frame pixels, three columns each, and the dots between
// them stay.
TEST(Compose, IntoTheScreenItself) {
  Surface screen = Picture({"k.kkk.kk."});
  Compose(screen, On(Rect{0, 0, 9, 1}, Frame({"ABC"})), screen);
  EXPECT_EQ(Letters(screen), std::vector<std::string>{"A.ABB.CC."});
}

// The white pixels mark what must not be touched. Only columns 1 and 2 of rows 0 and 1 may change,
// and there the desktop pixels are copied along with the frame.
TEST(ComposeArea, WritesOnlyTheArea) {
  const Surface screen = Picture({"kkkk", "k..k", "kkkk"});
  Surface out = Picture({"WWWW", "WWWW", "WWWW"});
  ComposeArea(screen, On(Rect{0, 0, 4, 3}, Frame({"A"})), Rect{1, 0, 3, 2}, out);
  EXPECT_EQ(Letters(out), (std::vector<std::string>{"WAAW", "W..W", "WWWW"}));
}

// The area reaches past the screen on three sides and is cut down to row 1. The key pixel there
// turns black because the overlay has no frame.
TEST(ComposeArea, AreaClippedToTheScreen) {
  const Surface screen = Picture({"k.", ".k"});
  Surface out = Picture({"WW", "WW"});
  ComposeArea(screen, On(Rect{-5, -5, 5, 5}, nullptr), Rect{-10, 1, 10, 10}, out);
  EXPECT_EQ(Letters(out), (std::vector<std::string>{"WW", ".#"}));
}

// The empty output is first made two by two and black, then only the single pixel of the area is
// copied.
TEST(ComposeArea, OutOfAnotherSizeIsMadeTheScreensSize) {
  const Surface screen = Picture({"..", ".."});
  Surface out;
  ComposeArea(screen, Overlay{}, Rect{0, 0, 1, 1}, out);
  ASSERT_EQ(out.width(), 2);
  ASSERT_EQ(out.height(), 2);
  EXPECT_EQ(Letters(out), (std::vector<std::string>{".#", "##"}));
}

}  // namespace
}  // namespace orv::present
