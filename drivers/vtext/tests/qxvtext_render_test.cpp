// The page renderer on hand-made pages: each cell of a memory DC is read back and compared with
// the glyph it should hold, drawn alone in the same font and colours.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "drivers/vtext/qxvtext/render/tt_painter.h"
#include "drivers/vtext/qxvtext/text/page_to_text.h"
#include "drivers/vtext/tests/qxvtext_fixture.h"
#include "platform/gdi/engine/pixel_format.h"
#include "platform/gdi/gdi.h"
#include "platform/present/presenter.h"
#include "platform/testing/session_fixture.h"
#include "platform/user/user.h"

namespace {

using qxvtext::kAttrConceal;
using qxvtext::kAttrKeyBackground;
using qxvtext::kAttrSteadyFlash;
using qxvtext::TtPainter;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kKeyColour = 0x08C0DCC0;

enum class Face { Text, Mosaic };

// A page of spaces with its rows set from strings (control codes as bytes).
struct Page {
  std::array<BYTE, 960> bytes{};
  Page() { bytes.fill(' '); }
  Page& Row(int row, const std::vector<BYTE>& data) {
    std::memcpy(bytes.data() + row * 40, data.data(), std::min<std::size_t>(data.size(), 40));
    return *this;
  }
  Page& Option(BYTE option) {
    bytes[7] = option;
    return *this;
  }
};

std::vector<BYTE> Bytes(std::initializer_list<int> values) {
  std::vector<BYTE> out;
  for (int v : values) out.push_back(static_cast<BYTE>(v));
  return out;
}

class RenderTest : public orv::testing::SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    orv::testkit::InstallTeletextFonts(home_);
    window_ = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window_);
    ASSERT_TRUE(painter_.InstallFonts(nullptr, window_));
    const HDC screen = GetDC(window_);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, 640, 480);
    ReleaseDC(window_, screen);
    old_ = SelectObject(dc_, bitmap_);
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    painter_.RemoveFonts();
    DestroyWindow(window_);
    SessionTest::TearDown();
  }

  WORD Draw(const Page& page, WORD attributes = 0, WORD mode = 0, COLORREF colour = kKeyColour) {
    painter_.DisplayPage(window_, dc_, page.bytes.data(), header_, attributes, qxvtext::kDrawCentre, colour);
    return painter_.DisplayPage(window_, dc_, page.bytes.data(), header_, attributes, mode, colour);
  }

  // The pixels of `rows` rows of cells from (column, row).
  std::vector<COLORREF> Pixels(HDC dc, int column, int row, int rows = 1) const {
    const qxvtext::TtMetrics& m = painter_.Metrics();
    std::vector<COLORREF> pixels;
    for (int y = 0; y < rows * m.rowHeight; ++y) {
      for (int x = 0; x < m.charWidth; ++x) {
        pixels.push_back(GetPixel(dc, m.left + column * m.charWidth + x, m.top + row * m.rowHeight + y));
      }
    }
    return pixels;
  }

  // The cell as it should be: `b` in `face` at single or double height, drawn alone.
  std::vector<COLORREF> Expected(int column, int row, BYTE b, Face face, COLORREF ink, COLORREF background,
                                 bool doubleHeight = false, int half = 0) const {
    const qxvtext::TtMetrics& m = painter_.Metrics();
    const HDC screen = GetDC(window_);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 640, 480);
    ReleaseDC(window_, screen);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    LOGFONT logfont{};
    logfont.lfHeight = static_cast<std::int16_t>(doubleHeight ? 2 * m.rowHeight : 480 / 24);
    logfont.lfWidth = static_cast<std::int16_t>(doubleHeight ? m.charWidth : 0);
    logfont.lfWeight = FW_NORMAL;
    logfont.lfCharSet = SYMBOL_CHARSET;
    logfont.lfQuality = DRAFT_QUALITY;
    logfont.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::strcpy(logfont.lfFaceName, face == Face::Text ? qxvtext::kTextFace : qxvtext::kMosaicFace);
    const HFONT font = CreateFontIndirect(&logfont);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, ink);
    SetBkColor(dc, background);
    SetBkMode(dc, OPAQUE);
    const char text = static_cast<char>(b);
    const int top = row - half;
    TextOut(dc, m.left + column * m.charWidth, m.top + top * m.rowHeight, &text, 1);
    std::vector<COLORREF> pixels = Pixels(dc, column, row);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
  }

  void ExpectCell(int column, int row, BYTE b, Face face, COLORREF ink, COLORREF background, bool doubleHeight = false,
                  int half = 0) const {
    background_ = background;
    const std::vector<COLORREF> actual = Pixels(dc_, column, row);
    const std::vector<COLORREF> expected = Expected(column, row, b, face, ink, background, doubleHeight, half);
    EXPECT_TRUE(actual == expected) << "cell " << column << "," << row << " should be 0x" << std::hex << int{b} << "\n"
                                    << Picture(actual, expected);
  }
  // The cell as rows of characters: '.' the background, '#' ink, 'x' where they differ.
  std::string Picture(const std::vector<COLORREF>& actual, const std::vector<COLORREF>& expected) const {
    const int width = painter_.Metrics().charWidth;
    std::string text;
    for (std::size_t i = 0; i < actual.size(); ++i) {
      text += actual[i] != expected[i] ? (actual[i] == 0 ? 'o' : 'x') : (actual[i] == background_ ? '.' : '#');
      if ((i + 1) % static_cast<std::size_t>(width) == 0) text += '\n';
    }
    return text;
  }
  void ExpectFilled(int column, int row, COLORREF colour) const {
    const std::vector<COLORREF> pixels = Pixels(dc_, column, row);
    EXPECT_EQ(pixels, std::vector<COLORREF>(pixels.size(), colour & 0x00FFFFFF)) << "cell " << column << "," << row;
  }

  orv::gfx::Surface Picture() const {
    orv::gfx::Surface picture(640, 480);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const COLORREF pixel = GetPixel(dc_, x, y);
        picture.set(x, y, orv::gfx::Rgb(pixel & 0xFF, (pixel >> 8) & 0xFF, (pixel >> 16) & 0xFF));
      }
    }
    return picture;
  }
  // The memory DC's picture, kept beside the test for review.
  void Keep(const char* name) const {
    orv::present::WritePng(Picture(), (std::filesystem::current_path() / name).string());
  }
  // The picture against a reviewed one in tests/references (written when missing, for review).
  void ExpectLooksAsReviewed(const char* name) const {
    const orv::gfx::Surface shot = Picture();
    const std::filesystem::path reference = std::filesystem::path(ORV_SOURCE_DIR) / "drivers/vtext/tests/references" / name;
    if (!std::filesystem::exists(reference)) {
      std::filesystem::create_directories(reference.parent_path());
      ASSERT_TRUE(orv::present::WritePng(shot, reference.string()));
      std::cout << "NOTE: wrote the reference picture " << reference << "; review it by eye before committing it.\n";
      return;
    }
    const orv::gfx::Surface expected = orv::present::ReadPng(reference.string());
    ASSERT_EQ(expected.width(), shot.width());
    ASSERT_EQ(expected.height(), shot.height());
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) differing += (shot.at(x, y) & 0xFFFFFF) != (expected.at(x, y) & 0xFFFFFF);
    }
    if (differing != 0) {
      const std::filesystem::path actual = std::filesystem::current_path() / (std::string(name) + ".actual.png");
      orv::present::WritePng(shot, actual.string());
      ADD_FAILURE() << differing << " pixels differ from " << reference << "; this run's picture is " << actual;
    }
  }

  HWND window_;
  mutable COLORREF background_ = 0;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  TtPainter painter_;
  char header_[8] = {'P', '1', '0', '0', ' ', ' ', ' ', ' '};
};

TEST_F(RenderTest, TheFacesAreTheDriversOwn) {
  TEXTMETRIC tm{};
  LOGFONT logfont{};
  logfont.lfHeight = 20;
  logfont.lfCharSet = SYMBOL_CHARSET;
  std::strcpy(logfont.lfFaceName, qxvtext::kMosaicFace);
  const HFONT font = CreateFontIndirect(&logfont);
  const HGDIOBJ old = SelectObject(dc_, font);
  GetTextMetrics(dc_, &tm);
  char face[32] = {};
  GetTextFace(dc_, sizeof face, face);
  SelectObject(dc_, old);
  DeleteObject(font);
  EXPECT_STREQ(face, qxvtext::kMosaicFace);
  EXPECT_NE(tm.tmPitchAndFamily & 0x04, 0);  // TrueType
  // A full block fills its cell; a separated one leaves gaps.
  Draw(Page().Row(1, Bytes({23, 0x7F, 26, 0x7F})));
  ExpectFilled(1, 1, kWhite);
  const std::vector<COLORREF> separated = Pixels(dc_, 3, 1);
  EXPECT_NE(std::count(separated.begin(), separated.end(), kBlack), 0);
  EXPECT_NE(std::count(separated.begin(), separated.end(), kWhite), 0);
}

TEST_F(RenderTest, ControlCodesChooseFontColourAndGlyph) {
  const Page page = Page()
                        .Row(1, Bytes({17, 0x23, 26, 0x23, 3, 'A', 'B'}))
                        .Row(2, Bytes({17, 0x35, 30, 18, 31, 19, 0x2A, 26, 0xA0}))
                        .Row(4, Bytes({24, 'S', 'E'}))
                        .Row(5, Bytes({8, 'F', 9, 'G'}));
  EXPECT_EQ(Draw(page, kAttrConceal), qxvtext::kDrawnWithFlash);
  // 17, 26, 3: the code cells are spaces of the settings before them, then red mosaics, the
  // separated one 100 higher, and the letters in the text face.
  ExpectCell(0, 1, ' ', Face::Text, kWhite, kBlack);
  ExpectCell(1, 1, 0x23, Face::Mosaic, kRed, kBlack);
  ExpectCell(2, 1, ' ', Face::Mosaic, kRed, kBlack);
  ExpectCell(3, 1, 0x23 + 100, Face::Mosaic, kRed, kBlack);
  ExpectCell(5, 1, 'A', Face::Text, kYellow, kBlack);
  ExpectCell(6, 1, 'B', Face::Text, kYellow, kBlack);
  // Held mosaics: the codes show the last mosaic until the release; a separated byte without a
  // separated glyph is a space.
  ExpectCell(2, 2, 0x35, Face::Mosaic, kRed, kBlack);
  ExpectCell(3, 2, 0x35, Face::Mosaic, kRed, kBlack);
  ExpectCell(4, 2, 0x35, Face::Mosaic, kGreen, kBlack);
  ExpectCell(5, 2, ' ', Face::Mosaic, kGreen, kBlack);
  ExpectCell(6, 2, 0x2A, Face::Mosaic, RGB(255, 255, 0), kBlack);
  ExpectCell(8, 2, ' ', Face::Mosaic, RGB(255, 255, 0), kBlack);
  // Concealed and flashing text are spaces; after 9 the text shows.
  ExpectCell(1, 4, ' ', Face::Text, kWhite, kBlack);
  ExpectCell(1, 5, ' ', Face::Text, kWhite, kBlack);
  ExpectCell(3, 5, 'G', Face::Text, kWhite, kBlack);
  // Shown: concealed text without bit 12, flashing text steady with bit 14.
  EXPECT_EQ(Draw(page, kAttrSteadyFlash), qxvtext::kDrawnWithFlash);
  ExpectCell(1, 4, 'S', Face::Text, kWhite, kBlack);
  ExpectCell(1, 5, 'F', Face::Text, kWhite, kBlack);
}

TEST_F(RenderTest, DoubleHeightCoversTheNextRow) {
  const Page page = Page()
                        .Row(2, Bytes({1, 29, 7, 13, 'A', 12, 28, 'B'}))
                        .Row(3, Bytes({'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z'}))
                        .Row(4, Bytes({'C'}));
  Draw(page);
  ExpectCell(4, 2, 'A', Face::Text, kWhite, kRed, true, 0);
  ExpectCell(4, 3, 'A', Face::Text, kWhite, kRed, true, 1);
  ExpectCell(7, 2, 'B', Face::Text, kWhite, kBlack);
  // The lower half: the row's own data is not drawn; single cells are spaces in their background.
  ExpectFilled(0, 3, kBlack);
  ExpectFilled(1, 3, kRed);
  ExpectFilled(3, 3, kRed);
  ExpectFilled(5, 3, kRed);
  ExpectFilled(6, 3, kBlack);
  ExpectFilled(7, 3, kBlack);
  ExpectCell(0, 4, 'C', Face::Text, kWhite, kBlack);
}

TEST_F(RenderTest, NationalOptions) {
  struct Case {
    BYTE option;
    BYTE bracket;
    BYTE tilde;
  } cases[] = {{4, 0xC4, 0xDF}, {0, 0x3C, 0xF7}, {3, 0x81, 0x9A}, {7, 0x3C, 0xF7}, {0xFF, 0x3C, 0xF7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.option});
    Draw(Page().Option(c.option).Row(1, Bytes({'[', '~'})));
    ExpectCell(0, 1, c.bracket, Face::Text, kWhite, kBlack);
    ExpectCell(1, 1, c.tilde, Face::Text, kWhite, kBlack);
  }
}

// A page of every kind of cell: colours, contiguous, separated and held mosaics, new
// backgrounds, double height, concealed text (hidden) and the German letters.
TEST_F(RenderTest, APageOfEveryCodeLooksAsReviewed) {
  Page page = Page().Option(4);
  page.Row(1, Bytes({1, 'R', 'e', 'd', 2, 'G', 'r', 'e', 'e', 'n', 3, 'Y', 'e', 'l', 'l', 'o', 'w', 4, 'B', 'l', 'u', 'e',
                     5, 'M', 'a', 'g', 'e', 'n', 't', 'a', 6, 'C', 'y', 'a', 'n', 7, 'W', 'h', 'i', 't'}));
  for (int row = 3; row < 6; ++row) {
    std::vector<BYTE> data = Bytes({17 + (row - 3) * 2});
    if (row == 4) data.push_back(26);
    if (row == 5) data.push_back(30);
    while (data.size() < 40) data.push_back(static_cast<BYTE>(0x20 + (data.size() * 7 + row) % 0x60));
    if (row == 5) {
      data[20] = 19;
      data[21] = 20;
    }
    page.Row(row, data);
  }
  page.Row(7, Bytes({4, 29, 7, 13, 'D', 'o', 'p', 'p', 'e', 'l', 't', 12, 28, 'e', 'i', 'n', 'f', 'a', 'c', 'h'}));
  page.Row(8, Bytes({'u', 'n', 's', 'i', 'c', 'h', 't', 'b', 'a', 'r'}));
  page.Row(10, Bytes({'[', '\\', ']', '{', '|', '}', '~', '@', ' ', 24, 'g', 'e', 'h', 'e', 'i', 'm'}));
  page.Row(12, Bytes({1, 29, 3, 'g', 'e', 'l', 'b', ' ', 'a', 'u', 'f', ' ', 'r', 'o', 't', ' ', 28, 'w', 'e', 'i', 't', 'e', 'r'}));
  Draw(page, kAttrConceal);
  ExpectLooksAsReviewed("every_code.png");
}

TEST_F(RenderTest, NationalPagesForReview) {
  const std::vector<BYTE> letters = Bytes({'#', '$', '@', '[', '\\', ']', '^', '_', '`', '{', '|', '}', '~'});
  for (BYTE option = 0; option < 7; ++option) {
    Page page = Page().Option(option);
    for (int row = 1; row + 2 < 24; row += 3) {
      page.Row(row, Bytes({7, 13}));
      page.Row(row + 1, Bytes({' ', ' '}));
      std::memcpy(page.bytes.data() + row * 40 + 2, letters.data(), letters.size());
      std::memcpy(page.bytes.data() + (row + 2) * 40 + 2, letters.data(), letters.size());
    }
    Draw(page);
    const std::string name = "vtext_national_" + std::to_string(option) + ".png";
    Keep(name.c_str());
  }
}

TEST_F(RenderTest, KeyColourBackgroundsAndTheWindowColour) {
  const Page page = Page().Row(1, Bytes({1, 29, 'K'}));
  Draw(page, kAttrKeyBackground);
  // Every background is the key colour's low 24 bits, a new background included.
  ExpectCell(2, 1, 'K', Face::Text, kRed, kKeyColour & 0x00FFFFFF);
  ExpectFilled(30, 1, kKeyColour);
  // The area around the page: left of it, and below the 25th row.
  painter_.WindowColor(window_, dc_, kGreen, true);
  const qxvtext::TtMetrics& m = painter_.Metrics();
  EXPECT_EQ(GetPixel(dc_, m.left - 1, 100), kGreen);
  EXPECT_EQ(GetPixel(dc_, m.left + 41 * m.charWidth, 100), kGreen);
  EXPECT_EQ(GetPixel(dc_, m.left, 100), kKeyColour & 0x00FFFFFF);
}

TEST_F(RenderTest, CentringAndSmallWindows) {
  Draw(Page());
  const qxvtext::TtMetrics wide = painter_.Metrics();
  EXPECT_EQ(wide.rowHeight, 20);
  EXPECT_EQ(wide.left, (640 - 40 * wide.charWidth) / 2);
  EXPECT_EQ(wide.top, 0);
  // Narrower than 40 cells: drawn from the left edge.
  MoveWindow(window_, 0, 0, 300, 480, FALSE);
  Draw(Page());
  EXPECT_EQ(painter_.Metrics().left, 0);
  EXPECT_GT(40 * painter_.Metrics().charWidth, 300);
  // Under 24 pixels there is nothing to draw, and the metrics stay.
  const qxvtext::TtMetrics kept = painter_.Metrics();
  MoveWindow(window_, 0, 0, 300, 20, FALSE);
  EXPECT_EQ(Draw(Page().Row(0, Bytes({8}))), qxvtext::kDrawnPlain);
  EXPECT_EQ(painter_.Metrics().rowHeight, kept.rowHeight);
  EXPECT_EQ(painter_.Metrics().charWidth, kept.charWidth);
}

TEST_F(RenderTest, HighlightInvertsItsCells) {
  Draw(Page().Row(3, Bytes({'1', '2', '3'})));
  const std::vector<COLORREF> before = Pixels(dc_, 0, 3);
  painter_.Highlight(window_, dc_, RECT{0, 3, 3, 5}, true);
  const std::vector<COLORREF> after = Pixels(dc_, 0, 3);
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i] ^ 0x00FFFFFF);
  ExpectFilled(0, 4, kWhite);
  // Limited to the rows drawn: a row-0 drawing re-inverts nothing below row 0.
  painter_.Highlight(window_, dc_, RECT{0, 3, 3, 5}, true, 1);
  ExpectFilled(0, 4, kWhite);
}

TEST_F(RenderTest, PrintModeIsBlackOnWhite) {
  const Page page = Page().Row(1, Bytes({1, 29, 'P', 'P', 17, 0x7F}));
  Draw(page, 0, qxvtext::kDrawPrint | qxvtext::kDrawNoOffsets);
  // The area comes from the device: 9/10 of its smaller side make the 24 rows; nothing but black
  // and white, a new background included.
  const int rowHeight = std::min(GetDeviceCaps(dc_, HORZRES), GetDeviceCaps(dc_, VERTRES)) * 9 / 10 / 24;
  int black = 0;
  int white = 0;
  for (int y = rowHeight; y < 2 * rowHeight; ++y) {
    for (int x = 0; x < 8 * rowHeight; ++x) {
      const COLORREF pixel = GetPixel(dc_, x, y);
      black += pixel == kBlack;
      white += pixel == kWhite;
    }
  }
  EXPECT_EQ(black + white, 8 * rowHeight * rowHeight);
  EXPECT_GT(black, 0);
  EXPECT_GT(white, black);
  // The window's metrics stay as they were.
  EXPECT_EQ(painter_.Metrics().rowHeight, 20);
}

}  // namespace
