/*
 * Drives the COMBOBOX window class in a headless session through messages, mouse and keyboard, in
 * its simple, drop-down and list-only styles. Each test creates a combo box with Make under a
 * recording parent, acts on it, and reads back its state, text or pixels and the notification
 * codes the parent received. Notifications empties the parent's log as it reads, so a test can
 * also call it just to drop earlier codes before the step it judges. Message handlers that take
 * part in creation have to be installed before Make.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/testing/headless_session.h"
#include "platform/user/listbox.h"
#include "platform/user/tests/recording_window.h"

namespace {

using orv::testing::HeadlessSessionTest;

// The parent sees this as the control ID in WM_COMMAND and in the owner-draw records, and
// Notifications filters on it.
constexpr WORD kId = 21;

LPARAM Str(const char* text) { return reinterpret_cast<LPARAM>(text); }

class ComboBoxTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    parent_ = windows_.Create("parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
  }

  // Must come before the other helpers, which work on combo_. For the drop-down styles the height
  // includes the opened list, so the closed control comes out shorter. Pending messages are pumped
  // so that a test starts from a settled window.
  HWND Make(DWORD style, int height = 120) {
    combo_ = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, 20, 20, 150, height, parent_,
                          HMENU(kId), nullptr, nullptr);
    PumpUntilIdle();
    return combo_;
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessage(combo_, message, wParam, lParam); }
  void Add(std::initializer_list<const char*> texts) {
    for (const char* text : texts) Send(CB_ADDSTRING, 0, Str(text));
  }
  // Asks for the length first, then has the text written straight into the string, whose own null
  // takes the terminator. The index must name an existing item: CB_ERR as a length would become an
  // enormous size.
  std::string TextOf(int index) {
    std::string text(static_cast<std::size_t>(Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(index))), '\0');
    Send(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    return text;
  }
  std::string WindowText(HWND hwnd) {
    char text[64] = "";
    GetWindowText(hwnd, text, sizeof text);
    return text;
  }
  // Returns the codes the combo box has sent since the last call, in order. The whole log is
  // cleared, so other messages recorded up to then are lost as well.
  std::vector<int> Notifications() {
    std::vector<int> codes;
    for (const Recorded& r : windows_.log) {
      if (r.hwnd == parent_ && r.message == WM_COMMAND && r.wParam == kId) {
        // In this WM_COMMAND layout lParam carries the control's handle in its low word and the
        // code in its high word, while wParam is the ID alone.
        EXPECT_EQ(LOWORD(static_cast<DWORD_PTR>(r.lParam)), combo_.value());
        // The cast through a signed 16-bit value keeps negative codes negative; without it -1
        // would arrive as 65535.
        codes.push_back(static_cast<std::int16_t>(HIWORD(static_cast<DWORD_PTR>(r.lParam))));
      }
    }
    windows_.log.clear();
    return codes;
  }
  // The drop-down list: the one top-level window of class ComboLBox.
  HWND DroppedList() {
    // Only top-level windows are walked, so the list of a simple combo box, which is a child, is
    // not found here. The answer is null if there is no such window.
    for (HWND hwnd = GetWindow(GetDesktopWindow(), GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
      char name[32] = "";
      GetClassName(hwnd, name, sizeof name);
      if (std::string(name) == "ComboLBox") return hwnd;
    }
    return nullptr;
  }
  // Gives a screen point for the mouse helpers: 10 pixels in from the item's left edge and halfway
  // down it. LB_GETITEMRECT answers in the list's client coordinates, hence the conversion.
  POINT ListItemPoint(HWND list, int index) {
    RECT rect;
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
    POINT point{static_cast<std::int16_t>(rect.left + 10), static_cast<std::int16_t>((rect.top + rect.bottom) / 2)};
    ClientToScreen(list, &point);
    return point;
  }
  // Five pixels in from the right edge lies within the button, which is as wide as a vertical
  // scroll bar.
  POINT ButtonPoint() {
    RECT rect;
    GetWindowRect(combo_, &rect);
    return {static_cast<std::int16_t>(rect.right - 5), static_cast<std::int16_t>((rect.top + rect.bottom) / 2)};
  }

  RecordingWindows windows_;
  HWND parent_;
  HWND combo_;
};

TEST_F(ComboBoxTest, ADropDownIsAsTallAsItsFieldAndKeepsTheRestForItsList) {
  Make(CBS_DROPDOWNLIST, 120);
  RECT rect;
  GetWindowRect(combo_, &rect);
  int field = rect.bottom - rect.top;
  // An index of -1 asks for the height of the field's own item, not of a list item. The control
  // must be taller than that to leave room for its frame.
  EXPECT_GT(field, static_cast<int>(Send(CB_GETITEMHEIGHT, static_cast<WPARAM>(-1))));
  EXPECT_LT(field, 40);
  RECT dropped;
  EXPECT_EQ(Send(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)), CB_OKAY);
  // The dropped rectangle covers field and list together, so it has the full height that was
  // passed to Make.
  EXPECT_EQ(dropped.bottom - dropped.top, 120);
  // Moving it again with a height sets the list's height anew.
  MoveWindow(combo_, 20, 20, 150, 200, TRUE);
  GetWindowRect(combo_, &rect);
  // The new height of 200 goes to the dropped rectangle; the field itself does not grow.
  EXPECT_EQ(rect.bottom - rect.top, field);
  Send(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_EQ(dropped.bottom - dropped.top, 200);
}

TEST_F(ComboBoxTest, PaintsAFramedFieldAndARaisedGreyButton) {
  Make(CBS_DROPDOWNLIST);
  PumpUntilIdle();
  RECT rect;
  GetWindowRect(combo_, &rect);
  int button_left = rect.right - GetSystemMetrics(SM_CXVSCROLL);
  auto pixel = [](COLORREF c) { return orv::gdi::ToPixel(c); };
  EXPECT_EQ(PixelAt(rect.left, (rect.top + rect.bottom) / 2), pixel(GetSysColor(COLOR_WINDOWFRAME)));
  EXPECT_EQ(PixelAt(rect.left + 5, rect.top + 4), pixel(GetSysColor(COLOR_WINDOW)));
  // From left to right along one row of the button: the light edge, the face, the dark edge and
  // the frame. The right side of a RECT is exclusive, so right - 1 is the last column.
  EXPECT_EQ(PixelAt(button_left + 1, rect.top + 4), pixel(GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(PixelAt(button_left + 3, rect.top + 4), pixel(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(PixelAt(rect.right - 2, rect.top + 4), pixel(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(PixelAt(rect.right - 1, rect.top + 4), pixel(GetSysColor(COLOR_WINDOWFRAME)));
}

TEST_F(ComboBoxTest, ListMessagesReachTheListAndTheFieldShowsTheSelection) {
  Make(CBS_DROPDOWNLIST | CBS_SORT);
  Add({"Target", "source", "Amplifier", "speaker"});
  EXPECT_EQ(Send(CB_GETCOUNT), 4);
  // Sorting ignores case, giving Amplifier, source, speaker, Target. By character code "Target"
  // would come before "source".
  EXPECT_EQ(TextOf(0), "Amplifier");
  EXPECT_EQ(TextOf(3), "Target");
  EXPECT_EQ(Send(CB_INSERTSTRING, 0, Str("zzz")), 0);  // inserting ignores the order
  // The answer is the number of items left: five with "zzz", four after it goes.
  EXPECT_EQ(Send(CB_DELETESTRING, 0), 4);
  // Adding, inserting and deleting have selected nothing.
  EXPECT_EQ(Send(CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(Send(CB_SETCURSEL, 2), 2);
  EXPECT_EQ(WindowText(combo_), "speaker");
  EXPECT_EQ(Send(CB_SETCURSEL, 9), CB_ERR);
  // A start of -1 searches from the top. "S" matches as a prefix in either case, so "source" at 1
  // is found first; the exact search needs the whole text but also ignores case.
  EXPECT_EQ(Send(CB_FINDSTRING, static_cast<WPARAM>(-1), Str("S")), 1);
  EXPECT_EQ(Send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Str("SPEAKER")), 2);
  static char payload[] = "frequency";
  EXPECT_EQ(Send(CB_SETITEMDATA, 1, reinterpret_cast<LPARAM>(payload)), CB_OKAY);
  EXPECT_EQ(Send(CB_GETITEMDATA, 1), reinterpret_cast<LPARAM>(payload));
  EXPECT_EQ(static_cast<DWORD>(Send(CB_GETITEMDATA, 7)), 0xFFFFFFFFu);  // CB_ERR as a DWORD
  // A list-only combo box has no edit field to limit or select in.
  EXPECT_EQ(Send(CB_LIMITTEXT, 8), CB_ERR);
  EXPECT_EQ(Send(CB_GETEDITSEL), CB_ERR);
  EXPECT_EQ(Send(CB_RESETCONTENT), CB_OKAY);
  EXPECT_EQ(Send(CB_GETCOUNT), 0);
  EXPECT_EQ(WindowText(combo_), "");
  // What the program does by message is not reported to the parent; notifications are for the
  // user's actions.
  EXPECT_TRUE(Notifications().empty());
}

// One CB_SELECTSTRING call. The search begins after the start index, and -1 stands for the top.
struct SelectCase {
  int start;
  const char* text;
  int expected;    // the answer
  int selection;   // afterwards
};

TEST_F(ComboBoxTest, SelectStringTakesTheNextItemBeginningWithTheText) {
  Make(CBS_DROPDOWNLIST);
  Add({"Channel 1", "channel 10", "Radio", "Channel 2"});
  const SelectCase cases[] = {
      {-1, "chan", 0, 0},          // a prefix, case-insensitively, from the top
      {0, "CHANNEL", 1, 1},        // after the start item
      {3, "channel 1", 0, 0},      // wraps round
      {-1, "r", 2, 2},
      {-1, "Channel 3", CB_ERR, 2},  // no match leaves the selection
      {-1, "", 0, 0},              // the empty text matches the first item
  };
  // The cases share one combo box, so each starts from the selection the last one left: the
  // failing "Channel 3" still finds 2, chosen by "r". Starting at 3, the last item, the search
  // wraps to 0 and meets "Channel 1" before "channel 10".
  for (const SelectCase& c : cases) {
    EXPECT_EQ(Send(CB_SELECTSTRING, static_cast<WPARAM>(c.start), Str(c.text)), c.expected) << c.text;
    EXPECT_EQ(Send(CB_GETCURSEL), c.selection) << c.text;
  }
  EXPECT_EQ(WindowText(combo_), "Channel 1");
}

TEST_F(ComboBoxTest, ClickingTheButtonDropsTheListAndClickingAnItemChoosesIt) {
  Make(CBS_DROPDOWNLIST);
  Add({"red", "green", "blue"});
  Send(CB_SETCURSEL, 0);
  POINT button = ButtonPoint();
  Click(button.x, button.y);
  HWND list = DroppedList();
  ASSERT_TRUE(list);
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_EQ(Send(CB_GETDROPPEDSTATE), TRUE);
  // The open list captures the mouse, so it also learns of clicks outside itself, while the focus
  // stays on the combo box, which goes on receiving the keys.
  EXPECT_EQ(GetCapture(), list);
  EXPECT_EQ(GetFocus(), combo_);
  RECT combo_rect, list_rect;
  GetWindowRect(combo_, &combo_rect);
  GetWindowRect(list, &list_rect);
  EXPECT_EQ(list_rect.top, combo_rect.bottom);
  EXPECT_EQ(list_rect.left, combo_rect.left);
  // The click gives the combo box the focus before the list drops. Reading the codes here also
  // clears them, so the check after the second click sees only that click's codes.
  EXPECT_EQ(Notifications(), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN}));

  POINT item = ListItemPoint(list, 2);
  Click(item.x, item.y);
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(Send(CB_GETDROPPEDSTATE), FALSE);
  EXPECT_EQ(GetCapture(), HWND());
  EXPECT_EQ(Send(CB_GETCURSEL), 2);
  EXPECT_EQ(WindowText(combo_), "blue");
  // The parent hears of the new selection first, then that it is final, and of the closing last.
  EXPECT_EQ(Notifications(), (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, DraggingFromTheButtonIntoTheListChoosesWhereTheButtonIsReleased) {
  Make(CBS_DROPDOWNLIST);
  Add({"one", "two", "three", "four"});
  POINT button = ButtonPoint();
  int item_height = static_cast<int>(Send(CB_GETITEMHEIGHT, 0));
  RECT combo_rect;
  GetWindowRect(combo_, &combo_rect);
  // The list is not open before the drag, so the target is worked out from the field. One and a
  // half item heights below the list's top edge is the middle of the second item: with items of 16
  // pixels, 1 + 16 + 8 = 25 below the field.
  Drag(button.x, button.y, combo_rect.left + 20, combo_rect.bottom + 1 + item_height + item_height / 2);
  EXPECT_EQ(Send(CB_GETDROPPEDSTATE), FALSE);
  EXPECT_EQ(Send(CB_GETCURSEL), 1);
  std::vector<int> codes = Notifications();
  // Only the two codes at each end are fixed; what is reported while the mouse moves is left open.
  // Four codes are needed for the ranges below to stay within the vector.
  ASSERT_GE(codes.size(), 4u);
  EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 2), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN}));
  EXPECT_EQ(std::vector<int>(codes.end() - 2, codes.end()), (std::vector<int>{CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, ClickingElsewhereClosesTheListWithoutAChoice) {
  Make(CBS_DROPDOWNLIST);
  Add({"a", "b"});
  Send(CB_SETCURSEL, 1);
  POINT button = ButtonPoint();
  Click(button.x, button.y);
  ASSERT_EQ(Send(CB_GETDROPPEDSTATE), TRUE);
  Notifications();
  // This point is inside the 400 by 300 parent but clear of both field and list.
  Click(350, 250);
  EXPECT_EQ(Send(CB_GETDROPPEDSTATE), FALSE);
  EXPECT_EQ(Send(CB_GETCURSEL), 1);
  EXPECT_EQ(Notifications(), (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_EQ(GetCapture(), HWND());
}

// One step of the keyboard script: the keys, then the state and the exact codes expected after
// them.
struct KeyStep {
  std::vector<WORD> keys;  // pressed together, the last one down the longest
  bool dropped;
  int selection;
  std::vector<int> notifications;
};

TEST_F(ComboBoxTest, KeysOpenMoveChooseAndCancel) {
  Make(CBS_DROPDOWNLIST);
  Add({"zero", "one", "two", "three"});
  Send(CB_SETCURSEL, 0);
  SetFocus(combo_);
  // Throws away the CBN_SETFOCUS from the line above, which would otherwise count towards the
  // first step.
  Notifications();
  // Each step continues from the state left by the one before. Escape closes the list but does not
  // undo the move: Up has gone from 2 to 1, and 1 stays selected although the parent is told of a
  // cancel. The letter O, pressed at item 3, wraps round to "one" at 1.
  const KeyStep steps[] = {
      // Closed, a move is final at once.
      {{VK_DOWN}, false, 1, {CBN_SELCHANGE, CBN_SELENDOK}},
      {{VK_F4}, true, 1, {CBN_DROPDOWN}},
      {{VK_DOWN}, true, 2, {CBN_SELCHANGE}},
      {{VK_RETURN}, false, 2, {CBN_SELENDOK, CBN_CLOSEUP}},
      {{VK_MENU, VK_DOWN}, true, 2, {CBN_DROPDOWN}},
      {{VK_UP}, true, 1, {CBN_SELCHANGE}},
      {{VK_ESCAPE}, false, 1, {CBN_SELENDCANCEL, CBN_CLOSEUP}},
      {{VK_END}, false, 3, {CBN_SELCHANGE, CBN_SELENDOK}},
      {{VK_DOWN}, false, 3, {}},  // nothing below the last item
      {{'O'}, false, 1, {CBN_SELCHANGE, CBN_SELENDOK}},  // a letter takes the next item with it
  };
  int index = 0;
  for (const KeyStep& step : steps) {
    for (WORD key : step.keys) KeyDown(key);
    // Releasing in reverse keeps VK_MENU down for the whole press of VK_DOWN; the pair opens the
    // list, while VK_DOWN alone only moves the selection.
    for (auto key = step.keys.rbegin(); key != step.keys.rend(); ++key) KeyUp(*key);
    EXPECT_EQ(Send(CB_GETDROPPEDSTATE), step.dropped ? TRUE : FALSE) << "step " << index;
    EXPECT_EQ(Send(CB_GETCURSEL), step.selection) << "step " << index;
    EXPECT_EQ(Notifications(), step.notifications) << "step " << index;
    ++index;
  }
}

TEST_F(ComboBoxTest, LosingTheFocusClosesTheListAndIsReported) {
  Make(CBS_DROPDOWNLIST);
  Add({"a"});
  SetFocus(combo_);
  Send(CB_SHOWDROPDOWN, TRUE);
  ASSERT_EQ(Send(CB_GETDROPPEDSTATE), TRUE);
  SetFocus(parent_);
  EXPECT_EQ(Send(CB_GETDROPPEDSTATE), FALSE);
  // Losing the focus counts as a cancel, and the list is closed before the loss itself is
  // reported.
  EXPECT_EQ(Notifications(), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS}));
}

TEST_F(ComboBoxTest, OwnerDrawnWithoutStringsKeepsTheAddedValueAsItemData) {
  std::vector<UINT> measured;
  std::vector<DRAWITEMSTRUCT> drawn;
  // Installed before Make because the field is measured while the combo box is being created. The
  // handler answers by writing the height into the sender's record.
  windows_.On(WM_MEASUREITEM, [&](HWND, UINT, WPARAM, LPARAM lParam) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    EXPECT_EQ(measure->CtlType, ODT_COMBOBOX);
    EXPECT_EQ(measure->CtlID, kId);
    measured.push_back(measure->itemID);
    measure->itemHeight = 20;
    return std::optional<LRESULT>(TRUE);
  });
  windows_.On(WM_DRAWITEM, [&](HWND, UINT, WPARAM, LPARAM lParam) {
    // The record is copied because the pointer is good only during the message.
    drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    return std::optional<LRESULT>(TRUE);
  });
  Make(CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE);
  const COLORREF colours[] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0)};
  // Without CBS_HASSTRINGS lParam is not read as a text pointer but stored as the item's data, so
  // a plain colour value can be added.
  for (COLORREF colour : colours) Send(CB_ADDSTRING, 0, static_cast<LPARAM>(colour));
  EXPECT_EQ(Send(CB_GETITEMDATA, 1), static_cast<LPARAM>(RGB(255, 0, 0)));
  Send(CB_SETITEMDATA, 1, RGB(0, 0, 255));
  EXPECT_EQ(Send(CB_GETITEMDATA, 1), static_cast<LPARAM>(RGB(0, 0, 255)));
  EXPECT_EQ(Send(CB_GETITEMHEIGHT, 2), 20);
  // The field was measured as item -1, then each item as it came.
  ASSERT_GE(measured.size(), 4u);
  EXPECT_EQ(measured[0], static_cast<UINT>(-1));
  // Compared from the end, so that the field may be measured more than once before the items.
  EXPECT_EQ(std::vector<UINT>(measured.end() - 3, measured.end()), (std::vector<UINT>{0, 1, 2}));

  Send(CB_SETCURSEL, 2);
  // Drops the drawing done so far, so that the records checked next come from painting the closed
  // field, which draws the selected item 2.
  drawn.clear();
  UpdateWindow(combo_);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().CtlType, static_cast<UINT>(ODT_COMBOBOX));
  EXPECT_EQ(drawn.back().hwndItem, combo_);
  EXPECT_EQ(drawn.back().itemID, 2u);
  EXPECT_EQ(drawn.back().itemData, static_cast<DWORD_PTR>(RGB(0, 255, 0)));

  // The open list draws its items in the combo box's name too.
  drawn.clear();
  Send(CB_SHOWDROPDOWN, TRUE);
  PumpUntilIdle();
  std::vector<UINT> items;
  bool selected_drawn = false;
  for (const DRAWITEMSTRUCT& item : drawn) {
    EXPECT_EQ(item.CtlID, kId);
    EXPECT_EQ(item.hwndItem, combo_);
    items.push_back(item.itemID);
    // Item 2 may be drawn more than once; it is enough that one of these times it is marked as
    // selected.
    selected_drawn |= item.itemID == 2 && (item.itemState & ODS_SELECTED) != 0;
  }
  // Each item has to appear, but order and repeats do not matter.
  for (UINT id : {0u, 1u, 2u}) EXPECT_NE(std::find(items.begin(), items.end(), id), items.end()) << id;
  EXPECT_TRUE(selected_drawn);
}

TEST_F(ComboBoxTest, ASimpleComboBoxShowsItsListAlways) {
  Make(CBS_SIMPLE, 120);
  Add({"a", "b"});
  RECT rect;
  GetWindowRect(combo_, &rect);
  EXPECT_EQ(rect.bottom - rect.top, 120);
  // The inner list is a child with the ID 1000; the edit field used in the next test has 1001.
  HWND list = GetDlgItem(combo_, 1000);
  ASSERT_TRUE(list);
  EXPECT_TRUE(IsWindowVisible(list));
  // The message is accepted, but there is nothing to drop, so the state stays FALSE.
  EXPECT_EQ(Send(CB_SHOWDROPDOWN, TRUE), TRUE);
  EXPECT_EQ(Send(CB_GETDROPPEDSTATE), FALSE);
  POINT item = ListItemPoint(list, 1);
  Click(item.x, item.y);
  EXPECT_EQ(Send(CB_GETCURSEL), 1);
  std::vector<int> codes = Notifications();
  EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_SELCHANGE), codes.end());
  // CBN_SELENDOK ends a choice in a list that drops; here the click reports just the change.
  EXPECT_EQ(std::find(codes.begin(), codes.end(), CBN_SELENDOK), codes.end());
}

TEST_F(ComboBoxTest, ADropDownWithAnEditFieldShowsTheChoiceInIt) {
  Make(CBS_DROPDOWN | CBS_AUTOHSCROLL);
  Add({"first", "second"});
  HWND edit = GetDlgItem(combo_, 1001);
  ASSERT_TRUE(edit);
  Send(CB_SETCURSEL, 1);
  EXPECT_EQ(WindowText(edit), "second");
  EXPECT_EQ(WindowText(combo_), "second");
  EXPECT_TRUE(Notifications().empty());  // the combo box's own text is no edit of the user's
  EXPECT_EQ(Send(CB_LIMITTEXT, 8), TRUE);
  // Start and end travel in the low and high words of lParam, and CB_GETEDITSEL packs its answer
  // the same way.
  EXPECT_EQ(Send(CB_SETEDITSEL, 0, MAKELPARAM(1, 3)), TRUE);
  EXPECT_EQ(static_cast<DWORD>(Send(CB_GETEDITSEL)), MAKELONG(1, 3));
  SetFocus(combo_);
  // The combo box passes the focus on to its edit field. VK_UP typed there still moves the list's
  // selection, from 1 to 0.
  EXPECT_EQ(GetFocus(), edit);
  PressKey(VK_UP);
  EXPECT_EQ(Send(CB_GETCURSEL), 0);
  EXPECT_EQ(WindowText(edit), "first");
  std::vector<int> codes = Notifications();
  EXPECT_EQ(codes.front(), CBN_SETFOCUS);
  EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_SELCHANGE), codes.end());
  // Typing is the user's edit; the keys that open the list still reach the combo box.
  PressKey('X');
  codes = Notifications();
  EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_EDITUPDATE), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_EDITCHANGE), codes.end());
  PressKey(VK_F4);
  EXPECT_EQ(Send(CB_GETDROPPEDSTATE), TRUE);
  // Opening the list does not take the focus from the edit field, so Escape is also pressed there
  // and still closes the list.
  EXPECT_EQ(GetFocus(), edit);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Send(CB_GETDROPPEDSTATE), FALSE);
}

}  // namespace
