// The LISTBOX control, and "ComboLBox", the same list serving a combo box.
#include "platform/user/listbox.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/kernel/lstr.h"
#include "platform/present/vkeys.h"
#include "platform/user/controls.h"
#include "platform/user/controls_styles.h"
#include "platform/user/listbox_model.h"
#include "platform/user/window_manager.h"

namespace orv::user {

namespace {

// Runs the list box window, both standing alone and as the drop-down or fixed list of a combo box.
// The window procedures feed Dispatch, which creates a ListBox at WM_NCCREATE, finds it again
// through a pointer in the window's extra bytes and deletes it at WM_NCDESTROY. In between, Handle
// turns messages into changes to the model, which holds the items, selection, caret and top row,
// while the class adds geometry, painting, input and messages to the owner. User actions follow
// one path: update the model, scroll the item into view, invalidate, then notify. Selection
// changes requested by LB_ messages take the same path without the notification.
constexpr int kCtlColorListBox = 2;
constexpr int kTextMargin = 2;
constexpr int kMaxItemHeight = 255;

// One instance serves one window, and its address is stored in that window, so it must stay where
// it was allocated. Rows are laid out from model_.top() at y = 0 downwards, and painting and hit
// testing both rely on that.
class ListBox {
public:
  ListBox(HWND hwnd, const CREATESTRUCT& create, bool combo_list);

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
  // Where notifications and owner-draw requests go, and in whose name.
  HWND Notified() const { return combo_list_ ? combo_ : GetParent(hwnd_); }
  // Owner-draw, measure, compare and colour requests go one level higher than notifications for a
  // combo list: the combo box hears the WM_COMMAND codes, and the combo box's parent answers the
  // drawing requests. For a plain list box both are the parent.
  HWND Owner() const { return combo_list_ ? GetParent(Notified()) : Notified(); }
  UINT ControlType() const { return combo_list_ ? ODT_COMBOBOX : ODT_LISTBOX; }
  // A combo list reports the combo box's control ID here, so the owner sees requests as coming
  // from the combo box it created rather than from the inner list.
  UINT ControlId() const { return static_cast<UINT>(GetDlgCtrlID(combo_list_ ? Notified() : hwnd_)); }
  HWND ItemWindow() const { return combo_list_ ? Notified() : hwnd_; }

  bool OwnerDrawn() const { return (style_ & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
  bool Variable() const { return (style_ & LBS_OWNERDRAWVARIABLE) != 0; }

  void Notify(int code, bool always = false);
  LRESULT Insert(int index, LPARAM value, bool sorted);
  LRESULT Delete(int index);
  void Reset();
  void SendDeleteItem(int index, const ListItem& item);
  int Measure(int index, DWORD_PTR data);
  ListBoxModel::Compare SortOrder();
  int CompareForSort(const ListItem& existing, int index, const ListItem& incoming);
  void MeasureFont();

  int HeightOf(int index) const;
  RECT ItemRect(int index) const;
  int ItemAt(int y) const;
  int VisibleRows() const;
  int MaxTop() const;
  void SetTop(int index);
  void ShowItem(int index);
  void Changed();
  void UpdateScrollBar();
  void FitHeight();

  void Paint(HDC dc);
  void DrawItem(HDC dc, int index, COLORREF text, COLORREF background);

  void Key(WORD key);
  void Char(char c);
  void ApplyCaret(int index);
  void ButtonDown(POINT point, WPARAM keys, bool double_click);
  void MouseMove(POINT point, WPARAM keys);
  void ButtonUp(POINT point);
  void Scroll(WPARAM code, int position);
  LRESULT Directory(UINT attributes, LPCSTR pattern);

  HWND hwnd_;
  DWORD style_;
  bool combo_list_;
  bool combo_popup_;  // the list of a drop-down combo box, shown while it is open
  HWND combo_;        // a popup's owner is the top-level window, so the combo box tells who it is
  bool has_strings_;
  // Must stay declared after style_ and has_strings_: members are initialized in declaration
  // order, and SortOrder(), called to build the model, reads both.
  ListBoxModel model_;
  HFONT font_;
  // The height of every row unless the style is owner-draw variable, when each item has its own
  // and this is just the height first offered to the owner.
  int item_height_ = 16;
  std::vector<int> tabs_;  // pixels
  bool redraw_ = true;
  bool focused_ = false;
  bool tracking_ = false;  // the left button went down on the list and is held
  // Set while FitHeight resizes the window, so the WM_SIZE this causes does not start another fit.
  bool fitting_ = false;
};

// Extended selection wins when both style bits are set.
SelectionMode ModeOf(DWORD style) {
  if ((style & LBS_EXTENDEDSEL) != 0) return SelectionMode::Extended;
  if ((style & LBS_MULTIPLESEL) != 0) return SelectionMode::Multiple;
  return SelectionMode::Single;
}

// Without strings, an item is a bare number from the caller, kept in its data field. That is
// possible only for an owner-drawn list that lacks LBS_HASSTRINGS.
bool HasStrings(DWORD style) {
  return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) == 0 || (style & LBS_HASSTRINGS) != 0;
}

// For a combo list, lpCreateParams carries the combo box's window handle as a number; a plain list
// box ignores it. A combo list with WS_POPUP is the drop-down kind, and one without it is treated
// as permanently shown.
ListBox::ListBox(HWND hwnd, const CREATESTRUCT& create, bool combo_list)
    : hwnd_(hwnd),
      style_(static_cast<DWORD>(create.style)),
      combo_list_(combo_list),
      combo_popup_(combo_list && (style_ & WS_POPUP) != 0),
      combo_(combo_list ? HWND(static_cast<int>(reinterpret_cast<DWORD_PTR>(create.lpCreateParams))) : HWND()),
      has_strings_(HasStrings(style_)),
      model_(ModeOf(style_), SortOrder()) {
  redraw_ = (style_ & LBS_NOREDRAW) == 0;
}

// A plain list box without LBS_NOTIFY stays silent unless always is set, as for focus changes. A
// combo list reports regardless, since the combo box depends on it. The ID sent is the list's own,
// unlike ControlId(), with the window in the low word of lParam and the code in the high word.
void ListBox::Notify(int code, bool always) {
  if (!always && !combo_list_ && (style_ & LBS_NOTIFY) == 0) return;
  SendMessage(Notified(), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd_)),
              MAKELPARAM(hwnd_.value(), static_cast<WORD>(code)));
}

// Takes the row height from the current font, or the system font when none was set. If the metrics
// can't be read the old height stays. The previous font goes back into the DC before it is
// released.
void ListBox::MeasureFont() {
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, font_ ? HGDIOBJ(font_) : GetStockObject(SYSTEM_FONT));
  TEXTMETRIC metrics{};
  if (GetTextMetrics(dc, &metrics)) item_height_ = std::max<int>(metrics.tmHeight, 1);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
}

// Asks the owner for an item's height. The structure starts with the font-based height, so an
// owner that leaves it alone gets that. The answer is held to 1 through 255: a height of 0 becomes
// 1, which keeps rows from collapsing and divisions by the height valid.
int ListBox::Measure(int index, DWORD_PTR data) {
  MEASUREITEMSTRUCT measure{};
  measure.CtlType = ControlType();
  measure.CtlID = ControlId();
  measure.itemID = static_cast<UINT>(index);
  measure.itemHeight = static_cast<UINT>(item_height_);
  measure.itemData = data;
  RECT client;
  GetClientRect(hwnd_, &client);
  measure.itemWidth = static_cast<UINT>(client.right);
  SendMessage(Owner(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
  return std::clamp<int>(measure.itemHeight, 1, kMaxItemHeight);
}

// Strings sort by themselves; owner-drawn items without strings are compared by the owner.
ListBoxModel::Compare ListBox::SortOrder() {
  if ((style_ & LBS_SORT) == 0) return {};
  if (has_strings_) return ListBoxModel::TextOrder();
  // The model keeps this function and calls it during sorted insertion. It captures this, which is
  // another reason the object must not be moved or copied.
  return [this](const ListItem& existing, int index, const ListItem& incoming) {
    return CompareForSort(existing, index, incoming);
  };
}

// The owner decides the order from the two data values, and its answer is handed to the model
// unchanged.
int ListBox::CompareForSort(const ListItem& existing, int index, const ListItem& incoming) {
  COMPAREITEMSTRUCT compare{};
  compare.CtlType = ControlType();
  compare.CtlID = ControlId();
  compare.hwndItem = ItemWindow();
  compare.itemID1 = static_cast<UINT>(index);
  compare.itemData1 = existing.data;
  // The incoming item has no position yet, so its index is given as -1.
  compare.itemID2 = static_cast<UINT>(-1);
  compare.itemData2 = incoming.data;
  return static_cast<int>(SendMessage(Owner(), WM_COMPAREITEM, 0, reinterpret_cast<LPARAM>(&compare)));
}

// Tells the owner to release whatever it attached to an item's data. Callers take the item out of
// the model first and pass it here, so the index is the one it used to have and can no longer be
// looked up.
void ListBox::SendDeleteItem(int index, const ListItem& item) {
  if (!OwnerDrawn()) return;
  DELETEITEMSTRUCT deleted{};
  deleted.CtlType = ControlType();
  deleted.CtlID = ControlId();
  deleted.itemID = static_cast<UINT>(index);
  deleted.hwndItem = ItemWindow();
  deleted.itemData = item.data;
  SendMessage(Owner(), WM_DELETEITEM, 0, reinterpret_cast<LPARAM>(&deleted));
}

// Stores a string, or the raw value when the list keeps none. The index is ignored when sorted is
// set and the list has an order; LB_INSERTSTRING passes false, so it places items by index even in
// a sorted list. A null string becomes an empty item. Returns the final position.
LRESULT ListBox::Insert(int index, LPARAM value, bool sorted) {
  ListItem item;
  if (has_strings_) {
    if (value != 0) item.text = reinterpret_cast<LPCSTR>(value);
  } else {
    item.data = static_cast<DWORD_PTR>(value);
  }
  int at = sorted && model_.sorted() ? model_.Add(std::move(item)) : model_.Insert(index, std::move(item));
  if (at < 0) return LB_ERR;
  // Measured after insertion because the owner must be told the item's final index, which a sorted
  // list knows only once it has been placed.
  if (Variable()) model_.item(at).height = Measure(at, model_.item(at).data);
  Changed();
  return at;
}

LRESULT ListBox::Delete(int index) {
  if (!model_.Valid(index)) return LB_ERR;
  ListItem item = *model_.Remove(index);
  SendDeleteItem(index, item);
  // With fewer items the last page may start higher up, so the current top is clamped again.
  // SetTop does nothing if it still fits, hence the separate Changed().
  SetTop(model_.top());
  Changed();
  return model_.count();
}

// The model is emptied before the owner hears about any item, so an owner that queries the list
// while handling WM_DELETEITEM finds it empty. Also run at WM_DESTROY, which gives the owner its
// delete messages while the window still exists.
void ListBox::Reset() {
  std::vector<ListItem> removed = model_.Clear();
  for (std::size_t i = 0; i < removed.size(); ++i) SendDeleteItem(static_cast<int>(i), removed[i]);
  Changed();
}

// An invalid index falls back to the common height, which lets an empty list still report a
// rectangle for item 0.
int ListBox::HeightOf(int index) const {
  if (Variable() && model_.Valid(index)) return model_.item(index).height;
  return item_height_;
}

// Gives the row's place in client coordinates, even when it is scrolled out of view. With 16-pixel
// rows and top 5, item 7 spans 32 to 48 and item 3 spans -32 to -16.
RECT ListBox::ItemRect(int index) const {
  RECT client;
  GetClientRect(hwnd_, &client);
  int y = 0;
  // Heights differ, so they are added up from the top row. One of the two loops runs for any
  // index: the first for items below the top, the second, subtracting, for items above it.
  if (Variable()) {
    for (int i = model_.top(); i < index; ++i) y += HeightOf(i);
    for (int i = index; i < model_.top(); ++i) y -= HeightOf(i);
  } else {
    y = (index - model_.top()) * item_height_;
  }
  RECT rect;
  SetRect(&rect, 0, y, client.right, y + HeightOf(index));
  return rect;
}

// Walks down from the top row and returns the item covering y, or -1 above the first row and below
// the last item. It does not check the client's bottom edge, so callers handle points outside the
// window themselves.
int ListBox::ItemAt(int y) const {
  int top = 0;
  for (int index = model_.top(); index < model_.count(); ++index) {
    int bottom = top + HeightOf(index);
    if (y >= top && y < bottom) return index;
    top = bottom;
  }
  return -1;
}

// Counts whole rows and reports at least 1, so paging still moves in a very small window. A client
// 50 high with 16-pixel rows gives 3. With a fixed height this is the capacity, whether or not
// there are items to fill it.
int ListBox::VisibleRows() const {
  RECT client;
  GetClientRect(hwnd_, &client);
  if (!Variable()) return std::max(1, client.bottom / std::max(item_height_, 1));
  int rows = 0;
  int used = 0;
  for (int index = model_.top(); index < model_.count(); ++index) {
    used += HeightOf(index);
    if (used > client.bottom) break;
    ++rows;
  }
  return std::max(rows, 1);
}

// The last page is the lowest a list scrolls: the last item at the bottom, no empty rows below.
int ListBox::MaxTop() const {
  RECT client;
  GetClientRect(hwnd_, &client);
  int used = 0;
  int top = model_.count();
  while (top > 0 && used + HeightOf(top - 1) <= client.bottom) {
    used += HeightOf(top - 1);
    --top;
  }
  return std::min(top, std::max(0, model_.count() - 1));
}

// The one place where the class changes the top row, so callers may pass values out of range. It
// repaints only if the top really moves; callers that changed something else must call Changed()
// themselves.
void ListBox::SetTop(int index) {
  int top = std::clamp(index, 0, MaxTop());
  if (top == model_.top()) return;
  model_.SetTop(top);
  Changed();
}

void ListBox::ShowItem(int index) {
  if (!model_.Valid(index)) return;
  if (index < model_.top()) {
    SetTop(index);
    return;
  }
  // Lower the top until the item's bottom fits the client area.
  RECT client;
  GetClientRect(hwnd_, &client);
  int top = model_.top();
  for (;;) {
    int bottom = 0;
    for (int i = top; i <= index; ++i) bottom += HeightOf(i);
    // For item 4 with 16-pixel rows, a client of 50 and top 0, the bottoms tried are 80, 64 and
    // 48, so the top becomes 2. Stopping at top == index ends the search for an item taller than
    // the client.
    if (bottom <= client.bottom || top == index) break;
    ++top;
  }
  SetTop(top);
}

// Called after any change to content, selection or layout. With redraw off nothing is invalidated,
// and WM_SETREDRAW calls this again when it is turned back on.
void ListBox::Changed() {
  UpdateScrollBar();
  if (redraw_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void ListBox::UpdateScrollBar() {
  // The window scroll bar calls (SetScrollRange, SetScrollPos) are not in this library yet; until
  // they are, a list scrolls by keys, the mouse and WM_VSCROLL, and shows no thumb.
}

// Shrinks the window so no partial row shows at the bottom. A client 50 high with 16-pixel rows
// has 2 to spare, and the window loses 2, its frame staying the same. Variable rows have no common
// height to fit, and a client shorter than one row is left alone because it would shrink to
// nothing.
void ListBox::FitHeight() {
  if ((style_ & LBS_NOINTEGRALHEIGHT) != 0 || Variable() || fitting_) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  int spare = client.bottom % std::max(item_height_, 1);
  if (spare == 0 || client.bottom < item_height_) return;
  RECT window;
  GetWindowRect(hwnd_, &window);
  fitting_ = true;
  SetWindowPos(hwnd_, nullptr, 0, 0, window.right - window.left, window.bottom - window.top - spare,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  fitting_ = false;
}

// The owner may set colours in the DC while answering WM_CTLCOLOR, so they are read only after
// that message. The whole client is filled first, which is why WM_ERASEBKGND has nothing to do.
void ListBox::Paint(HDC dc) {
  HBRUSH brush = HBRUSH(static_cast<int>(SendMessage(Owner(), WM_CTLCOLOR, dc.value(),
                                                   MAKELPARAM(hwnd_.value(), kCtlColorListBox))));
  // A system colour index plus one is accepted by FillRect in place of a brush handle.
  if (!brush) brush = HBRUSH(COLOR_WINDOW + 1);
  RECT client;
  GetClientRect(hwnd_, &client);
  FillRect(dc, &client, brush);
  COLORREF text = IsWindowEnabled(hwnd_) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  COLORREF background = GetBkColor(dc);
  HGDIOBJ old_font = SelectObject(dc, font_ ? HGDIOBJ(font_) : GetStockObject(SYSTEM_FONT));
  for (int index = model_.top(); index < model_.count(); ++index) {
    RECT rect = ItemRect(index);
    // Tests the row's top, so a last row that is only partly visible is still drawn.
    if (rect.top >= client.bottom) break;
    DrawItem(dc, index, text, background);
  }
  // An empty list has no caret row, so the focus is shown as a frame where the first row would be.
  if (focused_ && model_.count() == 0 && !OwnerDrawn()) {
    RECT rect;
    SetRect(&rect, 0, 0, client.right, item_height_);
    DrawFocusRect(dc, &rect);
  }
  SelectObject(dc, old_font);
}

void ListBox::DrawItem(HDC dc, int index, COLORREF text, COLORREF background) {
  RECT rect = ItemRect(index);
  bool selected = model_.IsSelected(index);
  bool caret = focused_ && index == model_.caret();
  if (OwnerDrawn()) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ControlType();
    draw.CtlID = ControlId();
    draw.itemID = static_cast<UINT>(index);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = static_cast<UINT>((selected ? ODS_SELECTED : 0) | (caret ? ODS_FOCUS : 0) |
                                       (IsWindowEnabled(hwnd_) ? 0 : ODS_DISABLED));
    draw.hwndItem = ItemWindow();
    draw.hDC = dc;
    draw.rcItem = rect;
    draw.itemData = model_.item(index).data;
    // The owner may leave other objects, colours or clipping in the DC. Saving and restoring
    // around the message keeps these from affecting the next row.
    SaveDC(dc);
    SendMessage(Owner(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    RestoreDC(dc, -1);
    return;
  }
  if (selected) FillRect(dc, &rect, HBRUSH(COLOR_HIGHLIGHT + 1));
  SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
  SetBkColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHT) : background);
  int old_mode = SetBkMode(dc, TRANSPARENT);
  const std::string& item_text = model_.item(index).text;
  int length = static_cast<int>(item_text.size());
  if ((style_ & LBS_USETABSTOPS) != 0) {
    // The tab origin is the text's own left edge, so stops are counted from where the item starts,
    // not from the edge of the client.
    TabbedTextOut(dc, rect.left + kTextMargin, rect.top, item_text.c_str(), length, static_cast<int>(tabs_.size()),
                  tabs_.empty() ? nullptr : tabs_.data(), rect.left + kTextMargin);
  } else {
    TextOut(dc, rect.left + kTextMargin, rect.top, item_text.c_str(), length);
  }
  SetBkMode(dc, old_mode);
  // The colours passed in are put back so that a selected row does not colour what is drawn after
  // it.
  SetTextColor(dc, text);
  SetBkColor(dc, background);
  if (caret) DrawFocusRect(dc, &rect);
}

// The shared end of keyboard movement. The index is clamped here, so Key can pass caret - 1 at the
// first item or caret + page near the end. The live Shift and Ctrl states let the model decide how
// the selection follows, and the owner is notified only if it changed.
void ListBox::ApplyCaret(int index) {
  if (model_.count() == 0) return;
  index = std::clamp(index, 0, model_.count() - 1);
  bool changed = model_.MoveCaret(index, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0);
  ShowItem(index);
  Changed();
  if (changed) Notify(LBN_SELCHANGE);
}

void ListBox::Key(WORD key) {
  // The owner sees the key first. An answer of -2 means it dealt with the key entirely, 0 or more
  // names the item to move to, and another negative answer lets the normal handling below go on.
  if ((style_ & LBS_WANTKEYBOARDINPUT) != 0) {
    LRESULT answer = SendMessage(Owner(), WM_VKEYTOITEM, key,
                                 MAKELPARAM(hwnd_.value(), static_cast<WORD>(model_.caret())));
    if (answer == -2) return;
    if (answer >= 0) {
      ApplyCaret(static_cast<int>(answer));
      return;
    }
  }
  int caret = model_.caret();
  // A page is one row less than what is visible, so one row stays in view as context: 8 visible
  // rows move by 7.
  int page = std::max(1, VisibleRows() - 1);
  switch (key) {
    case VK_UP:
    case VK_LEFT:
      ApplyCaret(caret < 0 ? 0 : caret - 1);
      break;
    case VK_DOWN:
    case VK_RIGHT:
      ApplyCaret(caret < 0 ? 0 : caret + 1);
      break;
    case VK_PRIOR:
      ApplyCaret(caret < 0 ? 0 : caret - page);
      break;
    case VK_NEXT:
      ApplyCaret(caret < 0 ? 0 : caret + page);
      break;
    case VK_HOME:
      ApplyCaret(0);
      break;
    case VK_END:
      ApplyCaret(model_.count() - 1);
      break;
    case VK_SPACE:
      // Space changes the selection at the caret without moving it, which has no use in a
      // single-selection list, where the caret keys already select.
      if (model_.mode() != SelectionMode::Single && model_.Space(GetKeyState(VK_CONTROL) < 0)) {
        Changed();
        Notify(LBN_SELCHANGE);
      }
      break;
    default:
      break;
  }
}

// Typing a character jumps to an item starting with it, searching from the caret. Space and
// control characters are left out because Key handles those. The cast to BYTE keeps characters
// above 127 from being negative and so failing that test.
void ListBox::Char(char c) {
  if ((style_ & LBS_WANTKEYBOARDINPUT) != 0 && !has_strings_) {
    LRESULT answer = SendMessage(Owner(), WM_CHARTOITEM, static_cast<BYTE>(c),
                                 MAKELPARAM(hwnd_.value(), static_cast<WORD>(model_.caret())));
    if (answer >= 0) ApplyCaret(static_cast<int>(answer));
    return;
  }
  if (!has_strings_ || static_cast<BYTE>(c) <= ' ') return;
  int found = model_.FindPrefix(model_.caret(), std::string_view(&c, 1));
  if (found >= 0) ApplyCaret(found);
}

void ListBox::ButtonDown(POINT point, WPARAM keys, bool double_click) {
  // An open drop-down holds the mouse capture, so it also receives presses made elsewhere on the
  // screen. A press outside the whole window tells the combo box to cancel.
  if (combo_popup_) {
    RECT client;
    GetClientRect(hwnd_, &client);
    if (!PtInRect(&client, point)) {
      // A press on the list's own frame or scroll bar leaves it open.
      RECT window;
      GetWindowRect(hwnd_, &window);
      POINT screen = point;
      ClientToScreen(hwnd_, &screen);
      if (!PtInRect(&window, screen)) Notify(kComboListCancelled, true);
      return;
    }
  }
  if (combo_list_) {
    // The focus stays with the combo box (and its edit field).
    HWND combo = Notified();
    HWND focus = GetFocus();
    if (focus != combo && !IsChild(combo, focus)) SetFocus(combo);
  } else if (!focused_) {
    SetFocus(hwnd_);
  }
  int index = ItemAt(point.y);
  // Tracking and capture start even when the press is below the last item, so that dragging up
  // from the empty area still selects.
  tracking_ = true;
  if (GetCapture() != hwnd_) SetCapture(hwnd_);
  if (index >= 0) {
    bool changed = model_.Click(index, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0);
    Changed();
    if (changed) Notify(LBN_SELCHANGE);
  }
  // Sent after any LBN_SELCHANGE, so the owner already knows the selection that the double click
  // applies to.
  if (double_click && index >= 0) Notify(LBN_DBLCLK);
}

void ListBox::MouseMove(POINT point, WPARAM keys) {
  // An open drop-down list follows a button that went down on the combo box and was dragged over.
  if (combo_popup_ && (keys & MK_LBUTTON) != 0) tracking_ = true;
  if (!tracking_) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  int index;
  // Outside the client, each move goes one row past the visible ones, and ShowItem then scrolls.
  // With top 5 and 3 visible rows, a pointer below picks item 8, and one above picks item 4. The
  // limits stop this at the first and last item.
  if (point.y < 0) {
    index = std::max(model_.top() - 1, 0);
  } else if (point.y >= client.bottom) {
    index = std::min(model_.top() + VisibleRows(), model_.count() - 1);
  } else {
    index = ItemAt(point.y);
  }
  // Moving off the side of a drop-down keeps the last item highlighted.
  if (combo_popup_ && (point.x < 0 || point.x >= client.right)) return;
  // Moves within one row arrive often; skipping the caret's own item avoids a repaint and a
  // notification for each.
  if (index < 0 || index == model_.caret()) return;
  bool changed = model_.DragTo(index);
  ShowItem(index);
  Changed();
  if (changed) Notify(LBN_SELCHANGE);
}

// In a drop-down, releasing over an item chooses it, but only if the button was tracked by this
// list. Releasing elsewhere leaves the list open.
void ListBox::ButtonUp(POINT point) {
  bool was_tracking = tracking_;
  tracking_ = false;
  if (combo_popup_) {
    // The list of an open drop-down keeps the capture: it is the combo box that closes it.
    RECT client;
    GetClientRect(hwnd_, &client);
    if (was_tracking && PtInRect(&client, point) && ItemAt(point.y) >= 0) Notify(kComboListChosen, true);
    return;
  }
  if (GetCapture() == hwnd_) ReleaseCapture();
}

// Positions are passed on unchecked because SetTop clamps them, so a line up at the top has no
// effect.
void ListBox::Scroll(WPARAM code, int position) {
  int page = std::max(1, VisibleRows() - 1);
  switch (code) {
    case SB_LINEUP: SetTop(model_.top() - 1); break;
    case SB_LINEDOWN: SetTop(model_.top() + 1); break;
    case SB_PAGEUP: SetTop(model_.top() - page); break;
    case SB_PAGEDOWN: SetTop(model_.top() + page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: SetTop(position); break;
    case SB_TOP: SetTop(0); break;
    case SB_BOTTOM: SetTop(MaxTop()); break;
    default: break;
  }
}

// Adds each name as LB_ADDSTRING would, so a sorted list stays sorted, and returns the position of
// the last one added. With no names the result is LB_ERR.
LRESULT ListBox::Directory(UINT attributes, LPCSTR pattern) {
  auto names = DirectoryListing(pattern, attributes);
  if (!names) return LB_ERR;
  LRESULT last = LB_ERR;
  for (const std::string& name : *names) {
    last = Insert(-1, reinterpret_cast<LPARAM>(name.c_str()), true);
    if (last < 0) return LB_ERRSPACE;
  }
  return last;
}

LRESULT ListBox::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // Item indexes are read as signed 16-bit values, so 0xFFFF means -1, the value callers pass for
  // "no item".
  const int index = static_cast<std::int16_t>(wParam);
  switch (message) {
    case WM_CREATE:
      // The order matters: the font height is the default offered to the owner in Measure, and
      // FitHeight needs the final row height. A fixed owner-drawn list is measured once here; a
      // variable one is measured per item in Insert.
      MeasureFont();
      if (OwnerDrawn() && !Variable()) item_height_ = Measure(0, 0);
      FitHeight();
      UpdateScrollBar();
      return 0;
    case WM_SIZE:
      FitHeight();
      // A taller window shows more rows, so the highest permitted top may have dropped below the
      // current one.
      SetTop(model_.top());
      UpdateScrollBar();
      return 0;
    case WM_DESTROY:
      Reset();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd_, &paint);
      Paint(dc);
      EndPaint(hwnd_, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint fills every pixel
    case WM_SETFONT:
      font_ = HFONT(static_cast<int>(wParam));
      // An owner-drawn list keeps the height its owner gave it.
      if (!OwnerDrawn()) MeasureFont();
      FitHeight();
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return font_.value();
    case WM_SETREDRAW:
      redraw_ = wParam != 0;
      if (redraw_) Changed();
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_MOUSEACTIVATE:
      // A click must not activate the drop-down, or the combo box's own window would lose
      // activation.
      if (combo_popup_) return MA_NOACTIVATE;
      return DefWindowProc(hwnd_, message, wParam, lParam);
    case WM_SETFOCUS:
      focused_ = true;
      InvalidateRect(hwnd_, nullptr, TRUE);
      Notify(LBN_SETFOCUS, true);
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      InvalidateRect(hwnd_, nullptr, TRUE);
      Notify(LBN_KILLFOCUS, true);
      return 0;
    case WM_KEYDOWN:
      Key(wParam);
      return 0;
    case WM_CHAR:
      Char(static_cast<char>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ButtonDown(MAKEPOINT(lParam), wParam, message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      MouseMove(MAKEPOINT(lParam), wParam);
      return 0;
    case WM_LBUTTONUP:
      ButtonUp(MAKEPOINT(lParam));
      return 0;
    case WM_CANCELMODE:
      if (tracking_) {
        tracking_ = false;
        if (GetCapture() == hwnd_) ReleaseCapture();
        Notify(LBN_SELCANCEL);
      }
      return 0;
    case WM_VSCROLL:
      Scroll(wParam, static_cast<std::int16_t>(LOWORD(static_cast<DWORD_PTR>(lParam))));
      return 0;

    case LB_ADDSTRING:
      return Insert(-1, lParam, true);
    case LB_INSERTSTRING:
      return Insert(index, lParam, false);
    case LB_DELETESTRING:
      return Delete(index);
    case LB_RESETCONTENT:
      Reset();
      return LB_OKAY;
    case LB_GETCOUNT:
      return model_.count();
    case LB_GETTEXT: {
      if (!model_.Valid(index) || lParam == 0) return LB_ERR;
      const ListItem& item = model_.item(index);
      if (!has_strings_) {
        std::memcpy(reinterpret_cast<void*>(lParam), &item.data, sizeof(item.data));
        return sizeof(item.data);
      }
      // The caller sized the buffer from LB_GETTEXTLEN, as the message has no size of its own.
      std::memcpy(reinterpret_cast<char*>(lParam), item.text.c_str(), item.text.size() + 1);
      return static_cast<LRESULT>(item.text.size());
    }
    case LB_GETTEXTLEN:
      if (!model_.Valid(index)) return LB_ERR;
      return has_strings_ ? static_cast<LRESULT>(model_.item(index).text.size()) : sizeof(DWORD_PTR);
    case LB_SETCURSEL:
      if (!model_.SetCurrent(index)) return LB_ERR;
      ShowItem(index);
      Changed();
      return index;  // -1, LB_ERR, when the selection was taken away
    case LB_GETCURSEL:
      // With multiple selection there is no single current item, so the caret is reported instead.
      if (model_.mode() != SelectionMode::Single) return model_.caret();
      return model_.current();
    case LB_SETSEL: {
      int item = static_cast<std::int16_t>(LOWORD(static_cast<DWORD_PTR>(lParam)));
      if (!model_.SetSelected(item, wParam != 0)) return LB_ERR;
      // A negative item addresses the list as a whole, so it does not move the caret.
      if (item >= 0) model_.SetCaret(item);
      Changed();
      return LB_OKAY;
    }
    case LB_SELITEMRANGE: {
      int first = LOWORD(static_cast<DWORD_PTR>(lParam));
      int last = HIWORD(static_cast<DWORD_PTR>(lParam));
      if (!model_.SelectRange(first, last, wParam != 0)) return LB_ERR;
      Changed();
      return LB_OKAY;
    }
    case LB_GETSEL:
      if (!model_.Valid(index)) return LB_ERR;
      return model_.IsSelected(index) ? 1 : 0;
    case LB_GETSELCOUNT:
      if (model_.mode() == SelectionMode::Single) return LB_ERR;
      return model_.SelectedCount();
    case LB_GETSELITEMS: {
      if (model_.mode() == SelectionMode::Single || lParam == 0) return LB_ERR;
      std::vector<int> selected = model_.SelectedItems();
      // wParam is the number of entries the caller's array can hold, and no more than that are
      // written.
      std::size_t count = std::min<std::size_t>(selected.size(), wParam);
      std::copy_n(selected.begin(), count, reinterpret_cast<int*>(lParam));
      return static_cast<LRESULT>(count);
    }
    case LB_SELECTSTRING: {
      if (model_.mode() != SelectionMode::Single) return LB_ERR;
      int found = has_strings_ ? model_.FindPrefix(index, lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "")
                               : model_.FindData(index, static_cast<DWORD_PTR>(lParam));
      if (found < 0) return LB_ERR;
      model_.SetCurrent(found);
      ShowItem(found);
      Changed();
      return found;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
      int found;
      if (!has_strings_) {
        found = model_.FindData(index, static_cast<DWORD_PTR>(lParam));
      } else {
        LPCSTR text = lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "";
        found = message == LB_FINDSTRING ? model_.FindPrefix(index, text) : model_.FindExact(index, text);
      }
      return found < 0 ? LB_ERR : found;
    }
    case LB_SETTOPINDEX:
      // Index 0 is accepted for an empty list, so resetting the scroll position works before any
      // item is added.
      if (!model_.Valid(index) && !(index == 0 && model_.count() == 0)) return LB_ERR;
      SetTop(index);
      return LB_OKAY;
    case LB_GETTOPINDEX:
      return model_.top();
    case LB_SETCARETINDEX:
      if (!model_.SetCaret(index)) return LB_ERR;
      // In a single-selection list the caret and the selection are kept on the same item.
      if (model_.mode() == SelectionMode::Single) model_.SetCurrent(index);
      ShowItem(index);
      Changed();
      return LB_OKAY;
    case LB_GETCARETINDEX:
      return model_.caret();
    case LB_SETITEMDATA:
      if (!model_.Valid(index)) return LB_ERR;
      model_.item(index).data = static_cast<DWORD_PTR>(lParam);
      return LB_OKAY;
    case LB_GETITEMDATA:
      if (!model_.Valid(index)) return LB_ERR;
      return static_cast<LRESULT>(model_.item(index).data);
    case LB_GETITEMRECT: {
      if (lParam == 0 || (!model_.Valid(index) && !(index == 0 && model_.count() == 0))) return LB_ERR;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(index);
      return LB_OKAY;
    }
    case LB_SETITEMHEIGHT: {
      int height = LOWORD(static_cast<DWORD_PTR>(lParam));
      if (height <= 0 || height > kMaxItemHeight) return LB_ERR;
      if (Variable()) {
        if (!model_.Valid(index)) return LB_ERR;
        model_.item(index).height = height;
      } else {
        item_height_ = height;
        FitHeight();
      }
      // Changed heights alter how many rows fit on the last page, so the top is clamped again
      // before repainting.
      SetTop(model_.top());
      Changed();
      return LB_OKAY;
    }
    case LB_GETITEMHEIGHT:
      if (Variable() && !model_.Valid(index)) return LB_ERR;
      return HeightOf(index);
    case LB_SETTABSTOPS: {
      // Tab stops come in dialog units, a quarter of the dialog font's average width.
      int unit = std::max<int>(LOWORD(GetDialogBaseUnits()), 1);
      const int* stops = reinterpret_cast<const int*>(lParam);
      tabs_.clear();
      if (wParam == 0 || stops == nullptr) {
        tabs_.push_back(32 * unit / 4);  // the default: every 32 units
      } else {
        // Multiplying before dividing keeps the fraction: a stop at 5 with a unit of 6 gives 30 /
        // 4 = 7 pixels, where dividing first would give 5.
        for (int i = 0; i < static_cast<int>(wParam); ++i) tabs_.push_back(stops[i] * unit / 4);
      }
      Changed();
      return TRUE;
    }
    case LB_DIR:
      return Directory(wParam, reinterpret_cast<LPCSTR>(lParam));
    default:
      return DefWindowProc(hwnd_, message, wParam, lParam);
  }
}

// Returns null if the window is gone, has too few extra bytes, or has no state yet. The pointer is
// copied by bytes because the extra area is a plain byte buffer with no promised alignment.
ListBox* StateOf(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || window->extra.size() < sizeof(ListBox*)) return nullptr;
  ListBox* state = nullptr;
  std::memcpy(&state, window->extra.data(), sizeof(state));
  return state;
}

void SetStateOf(HWND hwnd, ListBox* state) {
  Window* window = FindWindowObject(hwnd);
  if (window != nullptr && window->extra.size() >= sizeof(state)) std::memcpy(window->extra.data(), &state, sizeof(state));
}

// Both window classes come through here and differ in the combo_list flag alone, which is fixed
// when the state is created.
LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool combo_list) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    if (create == nullptr) return FALSE;
    // The window owns its state from here; WM_NCDESTROY takes it back.
    SetStateOf(hwnd, std::make_unique<ListBox>(hwnd, *create, combo_list).release());
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  ListBox* state = StateOf(hwnd);
  if (message == WM_NCDESTROY) {
    // The pointer is cleared before the state is deleted, so a message that arrives during
    // DefWindowProc finds no state and gets default handling. The object itself is deleted on
    // return.
    SetStateOf(hwnd, nullptr);
    std::unique_ptr<ListBox> owned(state);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  // Covers messages that reach the window before WM_NCCREATE or after its state has been detached.
  if (state == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  return state->Handle(message, wParam, lParam);
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return Dispatch(hwnd, message, wParam, lParam, false);
}

LRESULT CALLBACK ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return Dispatch(hwnd, message, wParam, lParam, true);
}

}  // namespace

// Both classes must reserve room for the state pointer in the extra bytes, or StateOf finds
// nothing. CS_DBLCLKS is needed to receive WM_LBUTTONDBLCLK at all. The combo list adds
// CS_SAVEBITS, which suits a popup shown briefly over other windows.
void RegisterListBoxClass() {
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  RegisterSystemClass("LISTBOX", CS_DBLCLKS, ListBoxProc, sizeof(ListBox*), arrow, nullptr);
  RegisterSystemClass("ComboLBox", CS_DBLCLKS | CS_SAVEBITS, ComboListProc, sizeof(ListBox*), arrow, nullptr);
}

}  // namespace orv::user
