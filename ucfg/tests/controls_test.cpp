// The self-drawing controls in a headless session: the slider's geometry, mouse, keys, paint
// and reports; the colour box's drawing states; the colour bands in each display mode; the
// number fields typed into and pasted into.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/kernel/global.h"
#include "platform/kernel/module.h"
#include "platform/testing/headless_session.h"
#include "platform/user/controls_styles.h"
#include "ucfg/controls/colorband.h"
#include "ucfg/controls/colorbox.h"
#include "ucfg/controls/slider.h"
#include "ucfg/number_edit.h"

namespace {

using orv::gfx::Pixel;

constexpr Pixel kFace = 0xC0C0C0;

// A popup at the screen's top left that keeps the sliders' reports.
class CReportParent : public CWnd {
public:
  BOOL Make() {
    return CreateEx(0, AfxRegisterWndClass(0, HCURSOR(), HBRUSH(COLOR_BTNFACE + 1)), "parent",
                    WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, HWND(), HMENU());
  }
  // Control id and position of each report, in order of arrival.
  std::vector<std::pair<WPARAM, int>> reports;

protected:
  afx_msg LRESULT OnSliderReport(WPARAM wParam, LPARAM lParam) {
    // The position is the low word taken as signed, so a negative one would keep its sign.
    reports.emplace_back(wParam, static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam))));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CReportParent, CWnd)
  ON_MESSAGE(kSliderNotify, OnSliderReport)
END_MESSAGE_MAP()
// clang-format on

class ControlsTest : public orv::testing::HeadlessSessionTest {
protected:
  // The order matters: the program file must be installed before LoadLibrary can find it, and its
  // resources must be current before a slider is created.
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("VEXACONF.EXE");
    // The thumb's bitmaps are the program's.
    program_ = LoadLibrary("VEXACONF.EXE");
    // LoadLibrary reports failure by a value below 32, not by zero alone.
    ASSERT_GE(program_.value(), 32);
    AfxSetResourceHandle(program_);
    ASSERT_TRUE(parent_.Make());
  }
  // Undoes SetUp in reverse: the slider goes before its parent window, and the resource handle is
  // reset before the library behind it is freed. The parent is checked because SetUp may have
  // stopped before making it. The colour depth goes back to 8 for the tests that follow, since
  // BandsFollowTheDisplay changes it.
  void TearDown() override {
    slider_.reset();
    if (parent_.m_hWnd) parent_.DestroyWindow();
    AfxSetResourceHandle(HINSTANCE());
    FreeLibrary(program_);
    orv::gdi::SetScreenBitsPerPixel(8);
    HeadlessSessionTest::TearDown();
  }

  // A slider of 228 x 24 at (20, 20): a track of 200 pixels from x 30.
  CSlider& MakeSlider(int low, int high, int step, UINT flags) {
    // The width is made up of a margin of 10, the 200 pixels the thumb can travel, the thumb's own
    // 8 and another margin of 10. In client coordinates the thumb therefore stands at 10 + (pos -
    // low) * 200 / (high - low).
    slider_ = std::make_unique<CSlider>();
    EXPECT_TRUE(slider_->Create(CRect(kLeft, kTop, kLeft + 228, kTop + 24), &parent_, 77));
    slider_->SetRange(low, high, FALSE);
    slider_->SetStep(step, flags);
    slider_->SetPos(low, FALSE);
    // Lets the first paint happen here, so the reports already hold an entry when the test goes
    // on.
    PumpUntilIdle();
    return *slider_;
  }
  // Tick columns drawn in the slider's row just above its bottom.
  int Ticks() {
    int ticks = 0;
    for (int x = kLeft; x < kLeft + 228; ++x) {
      // Counts only the change from another colour to black, so a tick wider than one pixel still
      // counts once.
      if (PixelAt(x, kTop + 22) == 0 && PixelAt(x - 1, kTop + 22) != 0) ++ticks;
    }
    return ticks;
  }
  // The value -999 lies outside every range used here, so a missing report cannot pass for a
  // position.
  int LastReport() const { return parent_.reports.empty() ? -999 : parent_.reports.back().second; }

  static constexpr int kLeft = 20;
  static constexpr int kTop = 20;
  HINSTANCE program_;
  CReportParent parent_;
  std::unique_ptr<CSlider> slider_;
};

TEST_F(ControlsTest, SliderDrawsItsTicksAndReportsTheClampedPosition) {
  CSlider& slider = MakeSlider(10, 100, 5, CSlider::kTicks);
  // From 10 to 100 in steps of 5 there are 18 steps, and so 19 ticks with both ends.
  EXPECT_EQ(Ticks(), 19);
  slider.SetPos(150, TRUE);
  PumpUntilIdle();
  EXPECT_EQ(slider.GetPos(), 100);
  EXPECT_EQ(LastReport(), 100);
  EXPECT_EQ(parent_.reports.back().first, 77u);
  EXPECT_EQ(slider.ThumbLeft(100), 10 + 200);
  // Only the strip from the old to the new thumb, a pixel wider each side, is to be painted.
  slider.SetPos(55, TRUE);
  RECT update{};
  GetUpdateRect(slider.m_hWnd, &update, FALSE);
  // The thumb goes from 210 back to 10 + 45 * 200 / 90 = 110. With its 8 pixels and one more on
  // each side, the strip runs from 109 to 219.
  EXPECT_EQ(CRect(update), CRect(109, 0, 219, 24));
  PumpUntilIdle();
  EXPECT_EQ(LastReport(), 55);
  // Every repaint reports, the first one included.
  const std::size_t before = parent_.reports.size();
  EXPECT_GE(before, 2u);
  slider.Invalidate();
  // UpdateWindow paints at once, so exactly one report must have been added without pumping
  // messages.
  slider.UpdateWindow();
  EXPECT_EQ(parent_.reports.size(), before + 1);
}

TEST_F(ControlsTest, AnEmptyRangeKeepsTheThumbLeftWithOneTick) {
  CSlider& slider = MakeSlider(5, 5, 1, CSlider::kTicks);
  EXPECT_EQ(slider.GetPos(), 5);
  // With equal ends there is no span to divide by, and the thumb stands at the start of the track.
  EXPECT_EQ(slider.ThumbLeft(5), 10);
  EXPECT_EQ(Ticks(), 1);
  // Out of an empty range the position starts at the new minimum.
  slider.SetRange(20, 80, TRUE);
  EXPECT_EQ(slider.GetPos(), 20);
  // Clicks and drags on an empty range stay at the minimum.
  slider.SetRange(7, 7, TRUE);
  Drag(kLeft + 60, kTop + 5, kLeft + 150, kTop + 5);
  EXPECT_EQ(slider.GetPos(), 7);
}

TEST_F(ControlsTest, SetRangeKeepsTheFractionFromAMinimumOfZero) {
  CSlider& slider = MakeSlider(0, 100, 10, 0);
  slider.SetPos(50, FALSE);
  slider.SetRange(0, 200, FALSE);
  // Half of the old range stays half of the new one: 50 of 0 to 100 becomes 100 of 0 to 200, and
  // then 20 in 10 to 30.
  EXPECT_EQ(slider.GetPos(), 100);
  slider.SetRange(10, 30, FALSE);
  EXPECT_EQ(slider.GetPos(), 20);
}

TEST_F(ControlsTest, ClicksMoveByAStepOrJumpToTheEnds) {
  // Beside the thumb a click moves one step of 10 towards the pointer, and on the thumb it changes
  // nothing. Left of the track's start at 10, or right of its end at 218, it jumps to that end of
  // the range.
  CSlider& slider = MakeSlider(0, 100, 10, 0);
  struct Case {
    int x;  // client x of the click
    int from;
    int to;
  };
  // The thumb of 50 stands at x 110 to 118.
  const Case cases[] = {{40, 50, 40}, {160, 50, 60}, {112, 50, 50}, {5, 50, 0}, {222, 50, 100}, {4, 30, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    slider.SetPos(c.from, TRUE);
    Click(kLeft + c.x, kTop + 5);
    EXPECT_EQ(slider.GetPos(), c.to);
  }
}

TEST_F(ControlsTest, DraggingFollowsThePointer) {
  CSlider& slider = MakeSlider(0, 100, 10, 0);
  slider.SetPos(0, TRUE);
  // From the thumb to client x 114: (114 - 14) * 100 / 200 = 50.
  Drag(kLeft + 12, kTop + 5, kLeft + 114, kTop + 5);
  // The 14 is the track's start plus half the thumb, so the thumb is centred under the pointer.
  // The press was 2 pixels into the thumb; keeping that offset would have given (112 - 10) * 100 /
  // 200 = 51.
  EXPECT_EQ(slider.GetPos(), 50);
  EXPECT_EQ(LastReport(), 50);
  // The mouse capture must be gone once the button is up, or later clicks would still go to the
  // slider.
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(ControlsTest, KeysMoveOnlyAFocusedSlider) {
  CSlider& slider = MakeSlider(0, 100, 10, 0);
  slider.SetPos(50, TRUE);
  parent_.SetFocus();
  // Sent straight to the slider, because the focus is on the parent at this point.
  slider.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(slider.GetPos(), 50);
  // This answer makes a dialog leave the arrow keys to the slider instead of moving the focus with
  // them.
  EXPECT_EQ(slider.SendMessage(WM_GETDLGCODE), DLGC_WANTARROWS);
  slider.SetFocus();
  struct Case {
    WORD key;
    int to;
  };
  // The keys build on one another, each starting where the last one ended, so the order of the
  // rows matters. Arrows move by 1 and the page keys by the step of 10, the space bar does
  // nothing, and the last arrow stays at the minimum.
  const Case cases[] = {{VK_RIGHT, 51}, {VK_DOWN, 52}, {VK_LEFT, 51}, {VK_UP, 50},   {VK_NEXT, 60},
                        {VK_PRIOR, 50}, {VK_END, 100}, {VK_HOME, 0},  {VK_SPACE, 0}, {VK_LEFT, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    PressKey(c.key);
    PumpUntilIdle();
    EXPECT_EQ(slider.GetPos(), c.to);
  }
}

TEST_F(ControlsTest, SliderPixelsOfGrooveTicksAndThumb) {
  CSlider& slider = MakeSlider(0, 100, 50, CSlider::kTicks);
  slider.SetPos(50, TRUE);
  PumpUntilIdle();
  // The track's outer ends and the top in screen coordinates; the rows below are offsets from
  // them.
  const int l = kLeft + 10, r = kLeft + 228 - 10, t = kTop;
  struct Case {
    int x, y;
    Pixel colour;
  };
  // Ticks stand under the middle of the thumb, 4 pixels in from its left edge: at l + 4 for
  // position 0 and at l + 104 for position 50.
  const Case cases[] = {{l, t + 9, 0x000000},     {r - 3, t + 9, 0x000000}, {r - 2, t + 9, kFace},
                        {l, t + 11, kFace},       {r - 1, t + 11, 0xFFFFFF}, {l + 1, t + 12, 0xFFFFFF},
                        {l, t + 12, kFace},       {l - 1, t + 9, kFace},     {l + 50, t + 8, kFace},       {l + 99, t + 9, 0x000000},
                        {l + 4, t + 22, 0x000000}, {l + 104, t + 22, 0x000000}, {l + 5, t + 22, kFace}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(PixelAt(c.x, c.y), c.colour);
  }
  // The thumb at 110, outlined light on its left, with a mark in the middle only while focused.
  const int thumb = kLeft + slider.ThumbLeft(50);
  EXPECT_EQ(thumb, kLeft + 110);
  EXPECT_EQ(PixelAt(thumb, t + 5), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(thumb + 3, t + 8), kFace);
  slider.SetFocus();
  PumpUntilIdle();
  EXPECT_EQ(PixelAt(thumb + 3, t + 8), 0x0000A0u);
  EXPECT_EQ(PixelAt(thumb, t + 5), 0xFFFFFFu);
  // The groove runs on under the thumb's cut corners.
  EXPECT_EQ(PixelAt(thumb, t + 19), kFace);
}

TEST_F(ControlsTest, ColorBoxHoldsTheEightColoursAndDrawsEachState) {
  HWND combo = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE, 20, 80,
                            120, 200, parent_.m_hWnd, HMENU(300), HINSTANCE(), nullptr);
  ASSERT_TRUE(combo);
  CColorBox box;
  ASSERT_TRUE(box.Attach(300, &parent_));
  ASSERT_EQ(box.GetCount(), 8);
  // Each entry carries its colour as item data, in the order of the table, so a position can be
  // turned into a colour directly.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(box.GetItemData(i), CColorBox::kColors[i]);
  EXPECT_EQ(box.GetCurSel(), 0);
  MEASUREITEMSTRUCT measure{};
  box.MeasureItem(&measure);
  EXPECT_EQ(measure.itemHeight, 20u);

  HDC screen = GetDC(HWND());
  HDC memory = CreateCompatibleDC(screen);
  // Made from the screen's context, since a fresh memory context is monochrome and would give a
  // bitmap without colours.
  HBITMAP bits = CreateCompatibleBitmap(screen, 40, 20);
  HGDIOBJ old = SelectObject(memory, bits);
  ReleaseDC(HWND(), screen);
  struct Case {
    UINT action;
    UINT state;
    UINT item;
    COLORREF inner, swatch_edge, selection, focus;  // at the middle, shrunk by 3, 1 and 2
  };
  // The bitmap is filled with this odd colour before each case, so finding it afterwards shows
  // that DrawItem left the spot alone. A full draw paints the swatch and both frames, while a
  // selection or focus change repaints just its own frame.
  const COLORREF window = GetSysColor(COLOR_WINDOW), none = 0x123456;
  const Case cases[] = {
      {ODA_DRAWENTIRE, 0, 1, 0x0000FF, 0x808080, window, window},
      {ODA_DRAWENTIRE, ODS_SELECTED | ODS_FOCUS, 2, 0x00FF00, 0x808080, 0x000000, 0x808080},
      {ODA_SELECT, ODS_SELECTED, 3, none, none, 0x000000, none},
      {ODA_SELECT, 0, 3, none, none, window, none},
      {ODA_FOCUS, ODS_FOCUS, 3, none, none, none, 0x808080},
      {ODA_FOCUS, 0, static_cast<UINT>(-1), none, none, none, window},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.action << " " << c.state);
    RECT all = {0, 0, 40, 20};
    HBRUSH fill = CreateSolidBrush(none);
    FillRect(memory, &all, fill);
    DeleteObject(fill);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.itemID = c.item;
    item.itemAction = c.action;
    item.itemState = c.state;
    item.hDC = memory;
    item.rcItem = all;
    // The item id -1 stands for no entry and has no colour to look up.
    item.itemData = c.item < 8 ? CColorBox::kColors[c.item] : 0;
    box.DrawItem(&item);
    EXPECT_EQ(GetPixel(memory, 20, 10), c.inner);
    EXPECT_EQ(GetPixel(memory, 20, 3), c.swatch_edge);
    EXPECT_EQ(GetPixel(memory, 20, 1), c.selection);
    EXPECT_EQ(GetPixel(memory, 20, 2), c.focus);
    // The outermost pixel stays untouched in every case.
    EXPECT_EQ(GetPixel(memory, 0, 0), none);
  }
  // The bitmap has to be out of the context before it can be deleted.
  SelectObject(memory, old);
  DeleteObject(bits);
  DeleteDC(memory);
  // Detached before box goes out of scope, because the combo box window itself lives on until the
  // parent is destroyed.
  box.UnsubclassWindow();
}

// No window is created here: the colours come from the index and the entry count alone, and the
// display mode stays unknown.
TEST(Rainbow, ColoursOfTheHundredAndEightyEntries) {
  CColorBand band;
  EXPECT_EQ(band.GetDisplayMode(), CColorBand::kUnknownMode);
  struct Case {
    int index;
    COLORREF colour;
  };
  const Case cases[] = {{0, RGB(0, 0, 255)},    {56, RGB(0, 255, 5)},   {57, RGB(70, 255, 0)},
                        {90, RGB(229, 255, 0)}, {179, RGB(255, 0, 218)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(band.GetColor(c.index, 180), c.colour);
  }
  // Eleven entries in the middle are the same pure yellow.
  for (int i = 96; i <= 106; ++i) EXPECT_EQ(band.GetColor(i, 180), RGB(255, 255, 0)) << i;
  CColorRamp green(1);
  // The ramp rounds down: 30 * 255 / 60 is 127.5 and gives 127. In the grey one, 59 * 255 / 60 is
  // 250.75 and gives 250.
  EXPECT_EQ(green.GetColor(30, 60), RGB(0, 127, 0));
  CGreyRamp grey;
  EXPECT_EQ(grey.GetColor(59, 60), RGB(250, 250, 250));
}

TEST_F(ControlsTest, BandsFollowTheDisplay) {
  struct Case {
    int bits;
    int mode;
    int colours;
  };
  // Mode 2 uses a palette, mode 1 shows colours directly and mode 0 dithers. The band is 360
  // pixels wide, so 360 colours take one column each and 180 take two.
  const Case cases[] = {{8, 2, 180}, {32, 1, 360}, {16, 1, 360}, {4, 0, 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    // Set before the band is created, so that each round's new band meets the depth under test.
    ASSERT_TRUE(orv::gdi::SetScreenBitsPerPixel(c.bits));
    CColorBand band;
    ASSERT_TRUE(band.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(20, 120, 380, 130), &parent_, 9));
    PumpUntilIdle();
    EXPECT_EQ(band.GetDisplayMode(), c.mode);
    EXPECT_EQ(band.GetColorCount(), c.colours);
    WORD entries = 0;
    // For a palette, GetObject returns the number of entries as a word. Without a palette the
    // count stays at 0, which is what modes 0 and 1 expect.
    if (band.GetPalette()->GetSafeHandle()) band.GetPalette()->GetObject(sizeof entries, &entries);
    EXPECT_EQ(entries, c.mode == 2 ? 180 : 0);
    if (c.mode == 1) {
      // A column per pixel.
      for (int x : {0, 1, 57, 200, 359}) {
        const COLORREF colour = band.GetColor(x, 360);
        // COLORREF keeps red in its low byte and Pixel in its high one, so the bytes are swapped
        // before comparing.
        EXPECT_EQ(PixelAt(20 + x, 125), (static_cast<Pixel>(GetRValue(colour)) << 16) |
                                            (static_cast<Pixel>(GetGValue(colour)) << 8) | GetBValue(colour))
            << x;
      }
    } else if (c.mode == 0) {
      // Entry 57 (70, 255, 0) dithered of green and yellow over its two columns.
      std::set<Pixel> seen;
      // A dither pattern spreads over several pixels, so all ten rows of the entry's two columns
      // are collected. Both colours must occur, and no third.
      for (int y = 120; y < 130; ++y) {
        for (int x = 20 + 2 * 57; x < 20 + 2 * 57 + 2; ++x) seen.insert(PixelAt(x, y));
      }
      EXPECT_EQ(seen, (std::set<Pixel>{0x00FF00, 0xFFFF00}));
    } else if (c.mode == 2) {
      // Two pixels per entry, each its palette colour.
      EXPECT_EQ(PixelAt(20 + 2 * 57, 125), 0x46FF00u);
      // The second column has the same colour as the first; 0x46 is the red value 70 of entry 57.
      EXPECT_EQ(PixelAt(20 + 2 * 57 + 1, 125), 0x46FF00u);
    }
    // The next round creates a band with the same id in the same place.
    band.DestroyWindow();
  }
}

TEST_F(ControlsTest, NumberFieldsFilterTypedTextButNotPastedText) {
  struct Case {
    int kind;  // 0 decimal, 1 digits, 2 page list
    const char* typed;
    const char* kept;
  };
  // The same typing goes into the first two kinds: the decimal field keeps the point, the digit
  // field drops it. The page list takes commas and hyphens but no point.
  const Case cases[] = {{0, "12.5x-,", "12.5"}, {1, "12.5x-,", "125"}, {2, "100,1-5.a", "100,1-5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 150, 100, 20, parent_.m_hWnd,
                             HMENU(400), HINSTANCE(), nullptr);
    ASSERT_TRUE(edit);
    std::unique_ptr<CEdit> field;
    if (c.kind == 0) field = std::make_unique<CDecimalEdit>();
    if (c.kind == 1) field = std::make_unique<CPhoneSubNumberEdit>();
    if (c.kind == 2) field = std::make_unique<CPageListEdit>();
    ASSERT_TRUE(field->SubclassDlgItem(400, &parent_));
    // Characters are sent one at a time to reach the field's own filter; the cast keeps codes
    // above 127 from turning negative.
    for (const char* p = c.typed; *p != '\0'; ++p) field->SendMessage(WM_CHAR, static_cast<BYTE>(*p), 1);
    char text[64] = "";
    field->GetWindowText(text, sizeof text);
    EXPECT_STREQ(text, c.kept);
    // Backspace arrives as a character too and must get through the filter, or typing could not be
    // corrected.
    field->SendMessage(WM_CHAR, VK_BACK, 1);
    field->GetWindowText(text, sizeof text);
    EXPECT_EQ(std::strlen(text), std::strlen(c.kept) - 1);
    // Pasted text goes in whole.
    ASSERT_TRUE(OpenClipboard(parent_.m_hWnd));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    // Four bytes are the three characters and their terminator, which CF_TEXT requires.
    std::memcpy(GlobalLock(block), "-5x", 4);
    GlobalUnlock(block);
    // From here on the clipboard owns the block, so it is not freed here.
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    // Emptied so that the field afterwards holds the pasted text alone.
    field->SetWindowText("");
    field->SendMessage(WM_PASTE);
    field->GetWindowText(text, sizeof text);
    EXPECT_STREQ(text, "-5x");
    // The next case creates its edit control with the same id, so this one has to go first.
    field->DestroyWindow();
  }
}

}  // namespace
