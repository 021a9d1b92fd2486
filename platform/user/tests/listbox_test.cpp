/*
 * Drives the LISTBOX window class through its messages and through simulated mouse and keyboard
 * input, and checks answers, parent notifications, selection, geometry and painted pixels. The
 * fixture gives each test a parent window whose received messages land in a shared log; Make puts
 * a list inside it, and the other helpers act on whichever list was made last. Handlers a test
 * installs for the parent have to be in place before Make, because a list may question its parent
 * while it is being created. Tests that look at notifications empty the log first when earlier
 * steps have filled it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/testing/headless_session.h"
#include "platform/user/listbox.h"
#include "platform/user/tests/recording_window.h"

namespace {

using orv::testing::HeadlessSessionTest;

// The child id comes back as wParam of WM_COMMAND and as CtlID when an item is measured, so it
// ties a message to this list.
constexpr WORD kId = 42;

LPARAM Str(const char* text) { return reinterpret_cast<LPARAM>(text); }

class ListBoxTest : public HeadlessSessionTest {
protected:
  // The base session is set up first because the parent window is created inside it.
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    parent_ = windows_.Create("parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
  }

  // Creates the list at a provisional height, asks for its row height, then resizes it to hold
  // exactly the wanted rows. The extra 2 is one border pixel above and one below: 5 rows of 16
  // need 82. It overwrites list_, so a test that makes several lists destroys the old one itself.
  HWND Make(DWORD style, int rows = 5, int width = 150) {
    list_ = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 20, 20, width, 100, parent_,
                         HMENU(kId), nullptr, nullptr);
    // Variable-height lists have no item height before their first item.
    item_height_ = static_cast<int>(Send(LB_GETITEMHEIGHT));
    // With the fallback of 20, five rows make a window 102 high, enough for variable items of 30,
    // 10 and 20.
    if (item_height_ <= 0) item_height_ = 20;
    MoveWindow(list_, 20, 20, width, rows * item_height_ + 2, TRUE);
    PumpUntilIdle();
    return list_;
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessage(list_, message, wParam, lParam); }
  void Add(std::initializer_list<const char*> texts) {
    for (const char* text : texts) Send(LB_ADDSTRING, 0, Str(text));
  }
  // Asks for the length first, then lets the list write into the string's own buffer; the closing
  // null falls on the terminator that std::string already keeps. The index must be valid: LB_ERR
  // is -1, which as a size is far too large to allocate.
  std::string TextOf(int index) {
    std::string text(static_cast<std::size_t>(Send(LB_GETTEXTLEN, static_cast<WPARAM>(index))), '\0');
    Send(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    return text;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (int i = 0; i < Send(LB_GETCOUNT); ++i) out.push_back(TextOf(i));
    return out;
  }
  // The notification codes the parent received from the list, in order; the log is emptied.
  std::vector<int> Notifications() {
    std::vector<int> codes;
    for (const Recorded& r : windows_.log) {
      // Other messages in the log, and commands with another id, are passed over.
      if (r.hwnd == parent_ && r.message == WM_COMMAND && r.wParam == kId) {
        EXPECT_EQ(LOWORD(static_cast<DWORD_PTR>(r.lParam)), list_.value());
        // The low word of lParam is the list's handle and the high word the code. Going through a
        // signed 16-bit type turns 0xFFFE into -2, so negative codes compare correctly.
        codes.push_back(static_cast<std::int16_t>(HIWORD(static_cast<DWORD_PTR>(r.lParam))));
      }
    }
    // Everything is dropped, not just the commands, so the next call reports only what happened
    // after this one.
    windows_.log.clear();
    return codes;
  }
  // Gives a point 10 pixels in from the left and halfway down the item. The item rectangle is in
  // client coordinates and follows scrolling, while the mouse helpers take screen coordinates,
  // hence the conversion. The item should be scrolled into view before it is clicked.
  POINT ItemPoint(int index) {
    RECT rect;
    EXPECT_EQ(Send(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)), LB_OKAY);
    POINT point{static_cast<std::int16_t>(rect.left + 10), static_cast<std::int16_t>((rect.top + rect.bottom) / 2)};
    ClientToScreen(list_, &point);
    return point;
  }
  void ClickItem(int index) {
    POINT point = ItemPoint(index);
    Click(point.x, point.y);
  }
  // A single-selection list answers LB_GETSELCOUNT with LB_ERR, so the count is raised to 0 before
  // it sizes the vector.
  std::vector<int> Selected() {
    std::vector<int> items(static_cast<std::size_t>(std::max<LRESULT>(Send(LB_GETSELCOUNT), 0)));
    Send(LB_GETSELITEMS, static_cast<WPARAM>(items.size()), reinterpret_cast<LPARAM>(items.data()));
    return items;
  }
  // Puts a COLORREF into the form PixelAt returns, so the two can be compared.
  static orv::gfx::Pixel P(COLORREF c) { return orv::gdi::ToPixel(c); }

  RecordingWindows windows_;
  HWND parent_;
  HWND list_;
  // Stays 0 until Make runs; a test that creates its list directly cannot use it.
  int item_height_ = 0;
};

TEST_F(ListBoxTest, StringMessagesAnswerAsWin16Does) {
  Make(LBS_SORT);
  // Sorting ignores case: "pear" lands at 0, "Apple" goes before it at 0, and "banana" fits
  // between them at 1.
  EXPECT_EQ(Send(LB_ADDSTRING, 0, Str("pear")), 0);
  EXPECT_EQ(Send(LB_ADDSTRING, 0, Str("Apple")), 0);
  EXPECT_EQ(Send(LB_ADDSTRING, 0, Str("banana")), 1);
  EXPECT_EQ(Send(LB_INSERTSTRING, static_cast<WPARAM>(-1), Str("fig")), 3);  // at the end, unsorted
  // Inserting at an index bypasses LBS_SORT, so "kiwi" stays between "Apple" and "banana".
  EXPECT_EQ(Send(LB_INSERTSTRING, 1, Str("kiwi")), 1);
  // Only four items and "kiwi" are present, so 9 is past the end and nothing is added.
  EXPECT_EQ(Send(LB_INSERTSTRING, 9, Str("nowhere")), LB_ERR);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Apple", "kiwi", "banana", "pear", "fig"}));
  EXPECT_EQ(Send(LB_GETCOUNT), 5);
  EXPECT_EQ(Send(LB_GETTEXTLEN, 2), 6);
  EXPECT_EQ(Send(LB_GETTEXTLEN, 5), LB_ERR);
  char buffer[16] = "untouched";
  EXPECT_EQ(Send(LB_GETTEXT, 7, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
  EXPECT_STREQ(buffer, "untouched");

  // Searching begins after the given index, so -1 starts at item 0. A prefix is enough and case is
  // ignored.
  EXPECT_EQ(Send(LB_FINDSTRING, static_cast<WPARAM>(-1), Str("BAN")), 2);
  EXPECT_EQ(Send(LB_FINDSTRING, 2, Str("p")), 3);
  // The search tries 4, "fig", before it returns to the top and finds "Apple".
  EXPECT_EQ(Send(LB_FINDSTRING, 3, Str("a")), 0);  // wraps round
  EXPECT_EQ(Send(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Str("ban")), LB_ERR);
  EXPECT_EQ(Send(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Str("FIG")), 4);

  EXPECT_EQ(Send(LB_DELETESTRING, 1), 4);  // the count that is left
  // Four items are left, so the last valid index is 3.
  EXPECT_EQ(Send(LB_DELETESTRING, 4), LB_ERR);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Apple", "banana", "pear", "fig"}));
  EXPECT_EQ(Send(LB_RESETCONTENT), LB_OKAY);
  EXPECT_EQ(Send(LB_GETCOUNT), 0);
}

TEST_F(ListBoxTest, SelectionMessagesFollowTheSelectionMode) {
  // Style 0 gives a single-selection list.
  Make(0);
  Add({"one", "two", "three"});
  EXPECT_EQ(Send(LB_GETCURSEL), LB_ERR);
  EXPECT_EQ(Send(LB_SETCURSEL, 2), 2);
  EXPECT_EQ(Send(LB_GETCURSEL), 2);
  EXPECT_EQ(Send(LB_GETSEL, 2), 1);
  EXPECT_EQ(Send(LB_GETSEL, 1), 0);
  EXPECT_EQ(Send(LB_GETSEL, 3), LB_ERR);
  EXPECT_EQ(Send(LB_SETCURSEL, 3), LB_ERR);
  EXPECT_EQ(Send(LB_GETCURSEL), 2);
  EXPECT_EQ(Send(LB_SETCURSEL, static_cast<WPARAM>(-1)), LB_ERR);  // Win16 answers LB_ERR, yet clears
  EXPECT_EQ(Send(LB_GETCURSEL), LB_ERR);
  // Messages meant for multiple selection fail on a single-selection list, just as LB_SETCURSEL
  // fails below on a multiple one.
  EXPECT_EQ(Send(LB_SETSEL, TRUE, 1), LB_ERR);
  EXPECT_EQ(Send(LB_GETSELCOUNT), LB_ERR);
  EXPECT_EQ(Send(LB_SELECTSTRING, static_cast<WPARAM>(-1), Str("TH")), 2);
  EXPECT_EQ(Send(LB_SELECTSTRING, static_cast<WPARAM>(-1), Str("four")), LB_ERR);
  EXPECT_EQ(Send(LB_GETCURSEL), 2);  // a failed search keeps the selection
  EXPECT_TRUE(Notifications().empty());  // programs' changes are not notified

  // The old list goes first because Make replaces the only handle to it.
  DestroyWindow(list_);
  Make(LBS_MULTIPLESEL);
  Add({"one", "two", "three", "four"});
  EXPECT_EQ(Send(LB_SETCURSEL, 1), LB_ERR);
  EXPECT_EQ(Send(LB_SETSEL, TRUE, 1), LB_OKAY);
  EXPECT_EQ(Send(LB_SETSEL, TRUE, 3), LB_OKAY);
  EXPECT_EQ(Send(LB_SETSEL, TRUE, 4), LB_ERR);
  EXPECT_EQ(Send(LB_GETSELCOUNT), 2);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
  int one = -1;
  EXPECT_EQ(Send(LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&one)), 1);  // no more than asked
  EXPECT_EQ(one, 1);
  // The cast matters: the item is passed as 0xFFFF in the low word, not as a sign-extended -1.
  EXPECT_EQ(Send(LB_SETSEL, FALSE, static_cast<WORD>(-1)), LB_OKAY);  // -1: every item
  EXPECT_EQ(Send(LB_GETSELCOUNT), 0);
  // The low word is the first item and the high word the last, both included.
  EXPECT_EQ(Send(LB_SELITEMRANGE, TRUE, MAKELPARAM(1, 2)), LB_OKAY);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));
}

TEST_F(ListBoxTest, ItemDataKeepsWholePointers) {
  Make(0);
  Add({"a", "b"});
  // The address of a static gives a real pointer-sized value, so any cut to 32 bits on a 64-bit
  // build can show up.
  static int target = 0;
  auto pointer = reinterpret_cast<LPARAM>(&target);
  EXPECT_EQ(Send(LB_SETITEMDATA, 1, pointer), LB_OKAY);
  EXPECT_EQ(Send(LB_GETITEMDATA, 1), pointer);
  EXPECT_EQ(Send(LB_GETITEMDATA, 0), 0);
  EXPECT_EQ(Send(LB_SETITEMDATA, 2, pointer), LB_ERR);
  EXPECT_EQ(Send(LB_GETITEMDATA, 2), LB_ERR);
  // Data travels with its item when others are added before it.
  Send(LB_INSERTSTRING, 0, Str("first"));
  EXPECT_EQ(Send(LB_GETITEMDATA, 2), pointer);
}

// A list style and the codes its parent should get, in order, from the first click on an unfocused
// list.
struct NotifyCase {
  DWORD style;
  std::vector<int> expected;
};

TEST_F(ListBoxTest, AClickSelectsAndNotifiesOnlyWhenAsked) {
  const NotifyCase cases[] = {
      {LBS_NOTIFY, {LBN_SETFOCUS, LBN_SELCHANGE}},
      {0, {LBN_SETFOCUS}},  // focus changes are reported regardless
  };
  for (const NotifyCase& c : cases) {
    Make(c.style);
    Add({"zero", "one", "two", "three"});
    // Messages from creating and filling the list are dropped, leaving only those of the click.
    windows_.log.clear();
    ClickItem(2);
    EXPECT_EQ(Send(LB_GETCURSEL), 2);
    EXPECT_EQ(GetFocus(), list_);
    EXPECT_EQ(GetCapture(), HWND());  // released with the button
    EXPECT_EQ(Notifications(), c.expected) << "style " << c.style;
    // Waiting past the double-click time makes the next press a fresh single click.
    Advance(GetDoubleClickTime() + 1);
    ClickItem(2);  // the same item again changes nothing
    EXPECT_TRUE(Notifications().empty());
    DestroyWindow(list_);
  }
}

TEST_F(ListBoxTest, ADoubleClickIsReportedAfterTheSelection) {
  Make(LBS_NOTIFY);
  Add({"zero", "one", "two"});
  ClickItem(0);
  // Discards the focus and selection codes of the first click; the list now has the focus.
  Notifications();
  POINT point = ItemPoint(1);
  // The first click moves the selection from 0 to 1. The second, at the same point with no time
  // advanced, counts as a double click and brings no second LBN_SELCHANGE.
  Click(point.x, point.y);
  Click(point.x, point.y);
  EXPECT_EQ(Notifications(), (std::vector<int>{LBN_SELCHANGE, LBN_DBLCLK}));
}

TEST_F(ListBoxTest, LosingTheFocusIsReported) {
  Make(LBS_NOTIFY);
  SetFocus(list_);
  SetFocus(parent_);
  EXPECT_EQ(Notifications(), (std::vector<int>{LBN_SETFOCUS, LBN_KILLFOCUS}));
}

// The item selected beforehand, the key pressed and the item that should be selected afterwards.
struct KeyCase {
  int start;
  WORD key;
  int expected;
};

TEST_F(ListBoxTest, KeysMoveTheSelectionAndScrollItIntoView) {
  // Twelve items in five rows, so reaching the far ones needs scrolling.
  Make(LBS_NOTIFY, 5);
  for (const char* text : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa",
                           "lambda", "mu"}) {
    Send(LB_ADDSTRING, 0, Str(text));
  }
  // A page moves four items, one less than the visible rows: 0 goes to 4, and 9 would reach 13 but
  // stops at 11. A letter searches onward from the current item: 'E' leads from "epsilon" at 4 to
  // "eta" at 6, 'A' from 9 wraps to "alpha", and 'Q' matches nothing and stays.
  const KeyCase cases[] = {
      {0, VK_DOWN, 1},  {5, VK_UP, 4},      {0, VK_UP, 0},       {11, VK_DOWN, 11},
      {0, VK_NEXT, 4},  {10, VK_PRIOR, 6},  {9, VK_NEXT, 11},    {3, VK_HOME, 0},
      {3, VK_END, 11},  {0, VK_RIGHT, 1},   {0, 'E', 4},         {4, 'E', 6},  // a letter: the next item with it
      {9, 'A', 0},      {2, 'Q', 2},
  };
  SetFocus(list_);
  for (const KeyCase& c : cases) {
    Send(LB_SETCURSEL, static_cast<WPARAM>(c.start));
    windows_.log.clear();
    PressKey(c.key);
    EXPECT_EQ(Send(LB_GETCURSEL), c.expected) << "from " << c.start << " key " << c.key;
    std::vector<int> expected_codes;
    // A key that leaves the selection where it was, such as Up at item 0, must not notify.
    if (c.expected != c.start) expected_codes.push_back(LBN_SELCHANGE);
    EXPECT_EQ(Notifications(), expected_codes) << "from " << c.start << " key " << c.key;
    int top = static_cast<int>(Send(LB_GETTOPINDEX));
    EXPECT_TRUE(c.expected >= top && c.expected < top + 5) << "item " << c.expected << " top " << top;
  }
}

TEST_F(ListBoxTest, MultipleSelectionTogglesWithClicksAndTheSpaceBar) {
  Make(LBS_NOTIFY | LBS_MULTIPLESEL);
  Add({"a", "b", "c", "d"});
  ClickItem(1);
  ClickItem(3);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
  // A click toggles its own item and leaves the others alone; the caret moves to item 1 even
  // though that item is now deselected.
  ClickItem(1);
  EXPECT_EQ(Selected(), (std::vector<int>{3}));
  Notifications();
  PressKey(VK_UP);  // the caret moves, the selection stays
  EXPECT_EQ(Send(LB_GETCARETINDEX), 0);
  EXPECT_EQ(Selected(), (std::vector<int>{3}));
  PressKey(VK_SPACE);
  EXPECT_EQ(Selected(), (std::vector<int>{0, 3}));
  // The single code comes from the space bar; moving the caret alone does not notify.
  EXPECT_EQ(Notifications(), (std::vector<int>{LBN_SELCHANGE}));
}

TEST_F(ListBoxTest, ExtendedSelectionSpansWithShiftAddsWithControlAndFollowsADrag) {
  Make(LBS_NOTIFY | LBS_EXTENDEDSEL, 6);
  Add({"a", "b", "c", "d", "e", "f"});
  ClickItem(1);
  // The plain click on 1 set the anchor, so the Shift click on 3 selects everything from 1 to 3.
  KeyDown(VK_SHIFT);
  ClickItem(3);
  KeyUp(VK_SHIFT);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
  KeyDown(VK_CONTROL);
  ClickItem(5);
  KeyUp(VK_CONTROL);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 5}));
  // Without a modifier key the click replaces the whole selection.
  ClickItem(0);
  EXPECT_EQ(Selected(), (std::vector<int>{0}));

  POINT from = ItemPoint(1);
  POINT to = ItemPoint(4);
  Drag(from.x, from.y, to.x, to.y);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(GetCapture(), HWND());
  // The drag left its anchor at 1 and its moving end at 4. Shift with Up draws that end back to 3,
  // which shrinks the span instead of starting a new one.
  KeyDown(VK_SHIFT);
  PressKey(VK_UP);
  KeyUp(VK_SHIFT);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
}

TEST_F(ListBoxTest, OwnerDrawnItemsAreMeasuredComparedDrawnAndDeletedByTheParent) {
  struct Drawn {
    UINT item;
    UINT state;
    RECT rect;
    DWORD_PTR data;
  };
  std::vector<Drawn> drawn;
  std::vector<DWORD_PTR> measured;
  std::vector<DWORD_PTR> deleted;
  int comparisons = 0;
  // The handlers capture local variables by reference, so the list is destroyed before the test
  // returns.
  windows_.On(WM_MEASUREITEM, [&](HWND, UINT, WPARAM, LPARAM lParam) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    EXPECT_EQ(measure->CtlType, ODT_LISTBOX);
    EXPECT_EQ(measure->CtlID, kId);
    measured.push_back(measure->itemData);
    // Each item's data doubles as its height in pixels and its sort key, which makes positions
    // easy to predict.
    measure->itemHeight = static_cast<UINT>(measure->itemData);
    return std::optional<LRESULT>(TRUE);
  });
  windows_.On(WM_COMPAREITEM, [&](HWND, UINT, WPARAM, LPARAM lParam) {
    auto* compare = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
    EXPECT_EQ(compare->hwndItem, list_);
    ++comparisons;
    // Yields -1, 0 or 1; the second comparison supplies the last two.
    return std::optional<LRESULT>(compare->itemData1 < compare->itemData2 ? -1 : compare->itemData1 > compare->itemData2);
  });
  windows_.On(WM_DRAWITEM, [&](HWND, UINT, WPARAM, LPARAM lParam) {
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    // Applies to every draw in this test, so changes of selection and focus also have to repaint
    // the item whole.
    EXPECT_EQ(draw->itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_TRUE(draw->hDC);
    drawn.push_back({draw->itemID, draw->itemState, draw->rcItem, draw->itemData});
    return std::optional<LRESULT>(TRUE);
  });
  windows_.On(WM_DELETEITEM, [&](HWND, UINT, WPARAM, LPARAM lParam) {
    deleted.push_back(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->itemData);
    return std::optional<LRESULT>(TRUE);
  });
  Make(LBS_OWNERDRAWVARIABLE | LBS_SORT, 5);
  // Added as 30, 10, 20 and measured in that order, the items end up sorted as 10, 20, 30.
  for (LPARAM height : {30, 10, 20}) EXPECT_GE(Send(LB_ADDSTRING, 0, height), 0);
  EXPECT_EQ(measured, (std::vector<DWORD_PTR>{30, 10, 20}));
  EXPECT_GT(comparisons, 0);
  // Without strings the "string" is the item data, and LB_GETTEXT gives it back whole.
  EXPECT_EQ(Send(LB_GETITEMDATA, 0), 10);
  EXPECT_EQ(Send(LB_GETITEMDATA, 2), 30);
  DWORD_PTR data = 0;
  EXPECT_EQ(Send(LB_GETTEXT, 1, reinterpret_cast<LPARAM>(&data)), static_cast<LRESULT>(sizeof(DWORD_PTR)));
  EXPECT_EQ(data, 20u);
  EXPECT_EQ(Send(LB_GETITEMHEIGHT, 2), 30);
  RECT third;
  Send(LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
  // The two items above are 10 and 20 high, so the third runs from 30 to 60.
  EXPECT_EQ(third.top, 30);
  EXPECT_EQ(third.bottom, 60);
  EXPECT_EQ(Send(LB_FINDSTRING, static_cast<WPARAM>(-1), 20), 1);  // finds by data

  Send(LB_SETCURSEL, 1);
  SetFocus(list_);
  // Flushes painting still pending from the selection and focus changes, so that the log cleared
  // next records just one full pass.
  UpdateWindow(list_);
  drawn.clear();
  InvalidateRect(list_, nullptr, TRUE);
  UpdateWindow(list_);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[1].item, 1u);
  EXPECT_EQ(drawn[1].state, static_cast<UINT>(ODS_SELECTED | ODS_FOCUS));
  EXPECT_EQ(drawn[0].state, 0u);
  EXPECT_EQ(drawn[1].rect.top, 10);
  EXPECT_EQ(drawn[2].data, 30u);

  // Deleting reports the item's data at once; destroying the list then reports the two that
  // remain, in list order.
  Send(LB_DELETESTRING, 0);
  EXPECT_EQ(deleted, (std::vector<DWORD_PTR>{10}));
  DestroyWindow(list_);
  EXPECT_EQ(deleted, (std::vector<DWORD_PTR>{10, 20, 30}));
}

TEST_F(ListBoxTest, FixedOwnerDrawnItemsAreMeasuredOnceAtCreation) {
  int measures = 0;
  windows_.On(WM_MEASUREITEM, [&](HWND, UINT, WPARAM, LPARAM lParam) {
    ++measures;
    reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 24;
    return std::optional<LRESULT>(TRUE);
  });
  Make(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 3);
  Add({"b", "a"});
  // Adding two items asks nothing more, since the one height serves every row.
  EXPECT_EQ(measures, 1);
  EXPECT_EQ(Send(LB_GETITEMHEIGHT), 24);
  EXPECT_EQ(TextOf(0), "b");  // strings kept, but no LBS_SORT
}

TEST_F(ListBoxTest, PaintsWhiteWithABlackFrameAndTheSelectionHighlighted) {
  // Four rows for three items leave a blank row at the bottom, where the background is sampled
  // below.
  Make(0, 4);
  Add({"first", "second", "third"});
  Send(LB_SETCURSEL, 1);
  PumpUntilIdle();
  RECT window;
  GetWindowRect(list_, &window);
  // The leftmost pixel column is the border.
  EXPECT_EQ(PixelAt(window.left, window.top + 5), P(GetSysColor(COLOR_WINDOWFRAME)));
  POINT selected = ItemPoint(1);
  POINT plain = ItemPoint(0);
  // The right end of a row has no text on it.
  EXPECT_EQ(PixelAt(window.right - 4, selected.y), P(GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_EQ(PixelAt(window.right - 4, plain.y), P(GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(PixelAt(window.right - 4, window.bottom - 4), P(GetSysColor(COLOR_WINDOW)));  // below the items
}

TEST_F(ListBoxTest, TheParentsControlColourBrushFillsTheList) {
  HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
  windows_.On(WM_CTLCOLOR, [&](HWND, UINT, WPARAM wParam, LPARAM lParam) {
    EXPECT_EQ(HIWORD(static_cast<DWORD_PTR>(lParam)), 2);  // CTLCOLOR_LISTBOX
    SetBkColor(HDC(static_cast<int>(wParam)), RGB(0, 128, 0));
    // The answer is the brush handle, which the list uses to fill its background; wParam carries
    // the device context to be coloured.
    return std::optional<LRESULT>(green.value());
  });
  Make(0, 4);
  Add({"x"});
  InvalidateRect(list_, nullptr, TRUE);
  PumpUntilIdle();
  RECT window;
  GetWindowRect(list_, &window);
  // This point lies below the only item, so its colour comes from the background fill rather than
  // from a row.
  EXPECT_EQ(PixelAt(window.right - 4, window.bottom - 4), P(RGB(0, 128, 0)));
  // The list goes before the brush it paints with.
  DestroyWindow(list_);
  DeleteObject(green);
}

TEST_F(ListBoxTest, HeightIsWholeRowsUnlessAskedOtherwise) {
  // Made directly, because Make would resize it to whole rows. Without a border the client height
  // equals the window height.
  list_ = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent_, HMENU(kId), nullptr, nullptr);
  int height = static_cast<int>(Send(LB_GETITEMHEIGHT));
  ASSERT_GT(height, 0);
  RECT client;
  GetClientRect(list_, &client);
  EXPECT_EQ(client.bottom % height, 0);
  // Integer division drops the partial row: with rows of 16, 100 gives 6 rows and a height of 96.
  EXPECT_EQ(client.bottom, 100 / height * height);
  HWND loose = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOINTEGRALHEIGHT, 0, 0, 100, 100, parent_,
                            HMENU(kId + 1), nullptr, nullptr);
  GetClientRect(loose, &client);
  EXPECT_EQ(client.bottom, 100);
}

TEST_F(ListBoxTest, TheTopIndexStopsAtTheLastPage) {
  Make(0, 4);
  for (int i = 0; i < 10; ++i) Send(LB_ADDSTRING, 0, Str("row"));
  EXPECT_EQ(Send(LB_SETTOPINDEX, 3), LB_OKAY);
  EXPECT_EQ(Send(LB_GETTOPINDEX), 3);
  RECT rect;
  Send(LB_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&rect));
  // With item 3 at the top, item 5 lies two rows down; item rectangles are relative to the scroll
  // position.
  EXPECT_EQ(rect.top, 2 * item_height_);
  Send(LB_SETTOPINDEX, 9);
  // Ten items in four rows leave 6 as the last top index that still fills the page, so 9 is cut to
  // 6.
  EXPECT_EQ(Send(LB_GETTOPINDEX), 6);
  // Index 10 is not an item, so the call fails and the top stays at 6, from which one line up
  // gives 5.
  EXPECT_EQ(Send(LB_SETTOPINDEX, 10), LB_ERR);
  SendMessage(list_, WM_VSCROLL, 0 /* SB_LINEUP */, 0);
  EXPECT_EQ(Send(LB_GETTOPINDEX), 5);
  SendMessage(list_, WM_VSCROLL, 6 /* SB_TOP */, 0);
  EXPECT_EQ(Send(LB_GETTOPINDEX), 0);
}

TEST_F(ListBoxTest, KeyboardInputCanBeTakenOverByTheParent) {
  std::vector<WPARAM> keys;
  windows_.On(WM_VKEYTOITEM, [&](HWND, UINT, WPARAM wParam, LPARAM lParam) {
    keys.push_back(wParam);
    EXPECT_EQ(LOWORD(static_cast<DWORD_PTR>(lParam)), list_.value());
    // Down goes to item 3; Up is handled by the parent; others as usual.
    if (wParam == VK_DOWN) return std::optional<LRESULT>(3);
    if (wParam == VK_UP) return std::optional<LRESULT>(-2);
    return std::optional<LRESULT>(-1);
  });
  Make(LBS_WANTKEYBOARDINPUT);
  Add({"a", "b", "c", "d", "e"});
  SetFocus(list_);
  PressKey(VK_DOWN);
  EXPECT_EQ(Send(LB_GETCURSEL), 3);
  PressKey(VK_UP);
  // Up would normally move to 2; the answer -2 keeps the list from acting on the key.
  EXPECT_EQ(Send(LB_GETCURSEL), 3);
  PressKey(VK_HOME);
  EXPECT_EQ(Send(LB_GETCURSEL), 0);
  EXPECT_EQ(keys, (std::vector<WPARAM>{VK_DOWN, VK_UP, VK_HOME}));
}

// A DOS pattern, the attributes sent with it and the entries that should come first in the list.
struct DirCase {
  const char* pattern;
  UINT attributes;
  std::vector<std::string> expected;  // before the drives, when DDL_DRIVES is asked
};

TEST_F(ListBoxTest, DirListsFilesFoldersAndDrivesOfADosPattern) {
  home_.WriteFile("DIRTEST\\b.txt", "b");
  home_.WriteFile("DIRTEST\\A.TXT", "a");
  home_.WriteFile("DIRTEST\\readme.doc", "r");
  home_.WriteFile("DIRTEST\\locked.txt", "l");
  std::filesystem::create_directories(home_.OnC("DIRTEST") / "SUB");
  // Taking away the owner's write permission is what makes the file count as read-only.
  std::filesystem::permissions(home_.OnC("DIRTEST") / "locked.txt", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  // Read-write files are listed unless DDL_EXCLUSIVE is given, and "locked.txt" appears only with
  // DDL_READONLY. Names come out in lower case, but their order matches the names on disk compared
  // by character code: A.TXT, SUB, b.txt, readme.doc.
  const DirCase cases[] = {
      {"C:\\DIRTEST\\*.TXT", DDL_READWRITE, {"a.txt", "b.txt"}},
      {"C:\\DIRTEST\\*.TXT", DDL_READONLY, {"a.txt", "b.txt", "locked.txt"}},
      {"C:\\DIRTEST\\*.TXT", DDL_READONLY | DDL_EXCLUSIVE, {"locked.txt"}},
      {"C:\\DIRTEST\\*.*", DDL_DIRECTORY, {"[..]", "a.txt", "[sub]", "b.txt", "readme.doc"}},
      {"C:\\DIRTEST\\*.*", DDL_DIRECTORY | DDL_EXCLUSIVE | DDL_DRIVES, {"[..]", "[sub]"}},
      {"C:\\DIRTEST\\*.BAK", DDL_READWRITE, {}},
  };
  for (const DirCase& c : cases) {
    Make(0);
    LRESULT last = Send(LB_DIR, c.attributes, Str(c.pattern));
    std::vector<std::string> texts = Texts();
    // LB_DIR answers the index of the last entry. With no match the list is empty, and 0 - 1
    // equals LB_ERR.
    EXPECT_EQ(last, static_cast<LRESULT>(texts.size()) - 1) << c.pattern;
    // The smaller size is used so that a listing that is too short fails the comparison instead of
    // reading past its end.
    std::vector<std::string> files(texts.begin(), texts.begin() + std::min(texts.size(), c.expected.size()));
    EXPECT_EQ(files, c.expected) << c.pattern << " " << c.attributes;
    if ((c.attributes & DDL_DRIVES) != 0) {
      std::vector<std::string> drives(texts.begin() + static_cast<long>(c.expected.size()), texts.end());
      EXPECT_NE(std::find(drives.begin(), drives.end(), "[-c-]"), drives.end());
      // A drive entry has five characters, as in "[-c-]".
      for (const std::string& drive : drives) EXPECT_EQ(drive.size(), 5u) << drive;
    } else {
      EXPECT_EQ(texts.size(), c.expected.size()) << c.pattern;
    }
    DestroyWindow(list_);
  }
  Make(0);
  EXPECT_EQ(Send(LB_DIR, DDL_READWRITE, Str("C:\\NOSUCH\\*.*")), LB_ERR);
}

TEST_F(ListBoxTest, ASortedDirectoryListingKeepsTheListOrder) {
  home_.WriteFile("SORTED\\zed.txt", "z");
  home_.WriteFile("SORTED\\Alpha.txt", "a");
  home_.WriteFile("SORTED\\mid.txt", "m");
  Make(LBS_SORT);
  // An item present beforehand shows that the files are merged into the sorted list and not put
  // after it as a block.
  Send(LB_ADDSTRING, 0, Str("beta.txt"));
  Send(LB_DIR, DDL_READWRITE, Str("C:\\SORTED\\*.TXT"));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"alpha.txt", "beta.txt", "mid.txt", "zed.txt"}));
}

}  // namespace
