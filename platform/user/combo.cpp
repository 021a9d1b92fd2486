// The COMBOBOX control: a selection field (an EDIT child, or a field drawn here for
// CBS_DROPDOWNLIST) over a "ComboLBox" list, a child for CBS_SIMPLE and a topmost popup that
// drops down for the other styles.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/kernel/lstr.h"
#include "platform/present/vkeys.h"
#include "platform/user/controls.h"
#include "platform/user/controls_styles.h"
#include "platform/user/edit.h"
#include "platform/user/listbox.h"
#include "platform/user/listbox_model.h"
#include "platform/user/window_manager.h"

namespace orv::user {

namespace {

// Runs a combo box as the go-between of a list, which holds the items and the selection, and an
// EDIT child, which the drop-down list style does without. ComboBoxProc keeps a ComboBox object in
// the window's extra bytes from WM_NCCREATE to WM_NCDESTROY and hands messages to Handle, which
// passes item requests on to the list. Keys from the edit field reach the same Key method through
// a replaced window procedure. A user's change goes to the list, then to the field, then to the
// parent as a CBN_ notice.
constexpr int kCtlColorEdit = 1;
constexpr int kCtlColorButton = 3;
constexpr WORD kListId = 1000;
constexpr WORD kEditId = 1001;
constexpr int kFieldPadding = 3;  // frame and space around the field's text, each side
constexpr int kButtonGap = 2;     // between a drop-down's edit field and its button
constexpr int kTextMargin = 2;

// How an open list ends: Chosen sends CBN_SELENDOK and refreshes the field, Cancelled sends
// CBN_SELENDCANCEL, and Quietly sends neither. CBN_CLOSEUP follows in all three cases.
enum class Closing { Chosen, Cancelled, Quietly };

class ComboBox {
public:
  ComboBox(HWND hwnd, const CREATESTRUCT& create)
      : hwnd_(hwnd), style_(static_cast<DWORD>(create.style)) {}

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  // The combo box's edit field goes through here first.
  LRESULT EditMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
  DWORD Kind() const { return style_ & 0x0003; }
  bool Simple() const { return Kind() == CBS_SIMPLE; }
  bool DropList() const { return Kind() == CBS_DROPDOWNLIST; }
  bool OwnerDrawn() const { return (style_ & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
  HWND Parent() const { return GetParent(hwnd_); }
  // The list learns its combo box from its creation parameter.
  LPVOID ListParam() const { return reinterpret_cast<LPVOID>(static_cast<DWORD_PTR>(hwnd_.value())); }

  LRESULT Create(const CREATESTRUCT& create);
  void Notify(int code);
  LRESULT List(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return SendMessage(list_, message, wParam, lParam); }
  // The selection is not stored here but asked of the list, which answers with a negative value
  // when there is none.
  int Selection() const { return static_cast<int>(List(LB_GETCURSEL)); }
  std::string ItemText(int index) const;

  int FieldItemHeight();
  RECT ButtonRect() const;
  RECT FieldRect() const;
  void Layout();
  void ShowSelection();

  void Open();
  void Close(Closing how);
  // Pressing the button or F4 on an open list accepts its selection.
  void Toggle() { dropped_ ? Close(Closing::Chosen) : Open(); }
  bool Key(WORD key);
  void Step(int delta);
  void SelectByUser(int index);
  void GotFocus();
  void LostFocus(HWND to);

  void Paint(HDC dc);
  void PaintButton(HDC dc, const RECT& rect);
  void PaintField(HDC dc, const RECT& rect);

  HWND hwnd_;
  DWORD style_;
  HWND list_;
  HWND edit_;
  // The EDIT class's own procedure, to which EditMessage passes what the combo box does not use
  // up.
  WNDPROC edit_proc_ = nullptr;
  HFONT font_;
  int item_height_ = 16;   // of the field's text
  int field_height_ = 22;  // of the closed combo box
  // Kept apart from the window's height, which for the drop-down styles is just that of the field.
  int drop_height_ = 0;    // of the open list
  bool dropped_ = false;
  // True while the focus is in the combo box or its edit field; moves between its own windows do
  // not change it.
  bool focused_ = false;
  bool extended_ui_ = false;
  // Set while the combo box itself changes the edit text, so that WM_COMMAND holds back the edit's
  // change notices.
  bool setting_text_ = false;
};

// Draws a one-pixel frame inside the rectangle. Right and bottom are exclusive, so the last strips
// start at - 1.
void FrameWith(HDC dc, const RECT& rect, HBRUSH brush) {
  RECT edge;
  SetRect(&edge, rect.left, rect.top, rect.right, rect.top + 1);
  FillRect(dc, &edge, brush);
  SetRect(&edge, rect.left, rect.bottom - 1, rect.right, rect.bottom);
  FillRect(dc, &edge, brush);
  SetRect(&edge, rect.left, rect.top, rect.left + 1, rect.bottom);
  FillRect(dc, &edge, brush);
  SetRect(&edge, rect.right - 1, rect.top, rect.right, rect.bottom);
  FillRect(dc, &edge, brush);
}

void Notify(HWND from, HWND to, int code) {
  // Win16 packing: the control id in wParam, the window handle in the low word of lParam and the
  // code in the high word. The WM_COMMAND case in Handle unpacks the same layout.
  SendMessage(to, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(from)), MAKELPARAM(from.value(), static_cast<WORD>(code)));
}

ComboBox* StateOf(HWND hwnd);

LRESULT CALLBACK ComboEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ComboBox* combo = StateOf(GetParent(hwnd));
  // Without the combo box's state the edit's own procedure is not known either, so the default one
  // answers.
  if (combo == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  return combo->EditMessage(message, wParam, lParam);
}

void ComboBox::Notify(int code) { orv::user::Notify(hwnd_, Parent(), code); }

std::string ComboBox::ItemText(int index) const {
  LRESULT length = List(LB_GETTEXTLEN, static_cast<WPARAM>(index));
  // A negative length means there is no such item, and the text is empty.
  if (length < 0) return {};
  // The spare bytes take the terminating zero, or an item's value where an owner-drawn list keeps
  // values instead of strings. The resize below cuts them off again.
  std::string text(static_cast<std::size_t>(length) + sizeof(DWORD_PTR), '\0');
  List(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

int ComboBox::FieldItemHeight() {
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, font_ ? HGDIOBJ(font_) : GetStockObject(SYSTEM_FONT));
  TEXTMETRIC metrics{};
  // If the font cannot be measured, the height is 16, the same as the member's initial value.
  int height = GetTextMetrics(dc, &metrics) ? std::max<int>(metrics.tmHeight, 1) : 16;
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  if (OwnerDrawn()) {
    // Item -1 is the selection field.
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_COMBOBOX;
    measure.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd_));
    measure.itemID = static_cast<UINT>(-1);
    // Filled in before the message, so a parent that does not answer leaves the font's height in
    // force.
    measure.itemHeight = static_cast<UINT>(height);
    SendMessage(Parent(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    // The same range that CB_SETITEMHEIGHT accepts for the field.
    height = std::clamp<int>(measure.itemHeight, 1, 255);
  }
  return height;
}

RECT ComboBox::ButtonRect() const {
  RECT client;
  GetClientRect(hwnd_, &client);
  RECT rect;
  if (Simple()) {
    // An empty rectangle at the right edge: no point lies in it, so a simple combo box has no
    // button to hit.
    SetRect(&rect, client.right, 0, client.right, 0);
  } else {
    SetRect(&rect, client.right - GetSystemMetrics(SM_CXVSCROLL), 0, client.right, field_height_);
  }
  return rect;
}

// The framed field: the whole top strip of a drop-down list, the edit part of the others.
RECT ComboBox::FieldRect() const {
  RECT client;
  GetClientRect(hwnd_, &client);
  RECT button = ButtonRect();
  // With a client width of 120 and a scroll bar width of 16, the button spans 104 to 120. The
  // field of an editable drop-down then ends at 102, and the other two styles use the full 120.
  int right = Simple() ? client.right : DropList() ? client.right : button.left - kButtonGap;
  RECT rect;
  SetRect(&rect, 0, 0, right, field_height_);
  return rect;
}

LRESULT ComboBox::Create(const CREATESTRUCT& create) {
  // The heights come first, because the list's position and the WM_WINDOWPOSCHANGING case depend
  // on them.
  item_height_ = FieldItemHeight();
  field_height_ = item_height_ + 2 * kFieldPadding;
  // An item height of 16 makes the field 22, so a creation height of 100 leaves 78 for the list.
  // If too little is left, the list gets one item and its two border lines, here 18.
  drop_height_ = std::max(create.cy - field_height_, item_height_ + 2);
  // LBS_NOTIFY makes the list report selections by WM_COMMAND, on which Handle relies.
  DWORD list_style = LBS_NOTIFY | WS_BORDER | (style_ & WS_VSCROLL);
  if ((style_ & CBS_SORT) != 0) list_style |= LBS_SORT;
  if ((style_ & CBS_OWNERDRAWFIXED) != 0) list_style |= LBS_OWNERDRAWFIXED;
  if ((style_ & CBS_OWNERDRAWVARIABLE) != 0) list_style |= LBS_OWNERDRAWVARIABLE;
  if ((style_ & CBS_HASSTRINGS) != 0) list_style |= LBS_HASSTRINGS;
  if ((style_ & CBS_NOINTEGRALHEIGHT) != 0) list_style |= LBS_NOINTEGRALHEIGHT;
  if ((style_ & CBS_DISABLENOSCROLL) != 0) list_style |= LBS_DISABLENOSCROLL;
  if (Simple()) {
    list_ = CreateWindow("ComboLBox", "", WS_CHILD | WS_VISIBLE | list_style, 0, field_height_, create.cx,
                         std::max(create.cy - field_height_, 0), hwnd_, HMENU(kListId), create.hInstance,
                         ListParam());
  } else {
    // As a popup the list may reach beyond the combo box and its parent. The combo box is its
    // owner, not its parent.
    list_ = CreateWindowEx(WS_EX_TOPMOST, "ComboLBox", "", WS_POPUP | list_style, 0, 0, create.cx,
                           drop_height_, hwnd_, nullptr, create.hInstance, ListParam());
  }
  // -1 from WM_CREATE makes the creation of the combo box fail; it cannot work without its list.
  if (!list_) return -1;
  if (!DropList()) {
    DWORD edit_style = WS_CHILD | WS_VISIBLE | ((style_ & CBS_AUTOHSCROLL) != 0 ? DWORD{ES_AUTOHSCROLL} : DWORD{0});
    // The size of 1 by 1 is a placeholder until Layout gives the edit its place in the field.
    edit_ = CreateWindow("EDIT", "", edit_style, 0, 0, 1, 1, hwnd_, HMENU(kEditId), create.hInstance, nullptr);
    // From here on the edit's messages go to EditMessage first; those sent during its creation did
    // not.
    if (edit_) edit_proc_ = SetWindowProc(edit_, ComboEditProc);
  }
  // A drop-down combo box is as tall as its field; the height it was given is that of the list.
  if (!Simple()) {
    // The call is made for the WM_WINDOWPOSCHANGING it causes, where create.cy is split into the
    // field's height and the list's.
    SetWindowPos(hwnd_, nullptr, 0, 0, create.cx, create.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Layout();
  return 0;
}

void ComboBox::Layout() {
  RECT client;
  GetClientRect(hwnd_, &client);
  if (edit_) {
    RECT field = FieldRect();
    // The inset is 2, the padding less one: in a field 22 high the edit runs from 2 to 20, clear
    // of the frame.
    InflateRect(&field, -kFieldPadding + 1, -kFieldPadding + 1);
    MoveWindow(edit_, field.left, field.top, field.right - field.left, field.bottom - field.top, TRUE);
  }
  if (Simple() && list_) {
    MoveWindow(list_, 0, field_height_, client.right, std::max(client.bottom - field_height_, 0), TRUE);
  }
}

// The field shows the list's selection.
void ComboBox::ShowSelection() {
  int selection = Selection();
  if (edit_) {
    std::string text = selection >= 0 ? ItemText(selection) : std::string();
    // The user did not edit this text: its change notices are not passed on.
    setting_text_ = true;
    SetWindowText(edit_, text.c_str());
    setting_text_ = false;
    // Selects the whole text, so that typing replaces it.
    SendMessage(edit_, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  }
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void ComboBox::Open() {
  if (Simple() || dropped_) return;
  // Sent before the list is measured and shown, so that the parent can still fill it; the
  // selection is read afterwards for the same reason.
  Notify(CBN_DROPDOWN);
  RECT field;
  GetWindowRect(hwnd_, &field);
  int height = drop_height_;
  int y = field.bottom;
  // The list goes above only if it does not fit below and does fit above. On a screen 480 high, a
  // field from 400 to 422 with a list of 78 would end at 500, so the list opens at 322.
  if (y + height > GetSystemMetrics(SM_CYSCREEN) && field.top - height >= 0) y = field.top - height;
  SetWindowPos(list_, HWND_TOPMOST, field.left, y, field.right - field.left, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  int selection = Selection();
  // Setting the same selection again scrolls it into view at the list's new size.
  if (selection >= 0) List(LB_SETCURSEL, static_cast<WPARAM>(selection));
  dropped_ = true;
  // With the capture the list also gets the clicks outside its own window.
  SetCapture(list_);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void ComboBox::Close(Closing how) {
  if (!dropped_) return;
  // Cleared first, so that a Close reached through the capture release or a notice below returns
  // at once.
  dropped_ = false;
  if (GetCapture() == list_) ReleaseCapture();
  if (how == Closing::Chosen) Notify(CBN_SELENDOK);
  if (how == Closing::Cancelled) Notify(CBN_SELENDCANCEL);
  // The parent gets the verdict while the list is still visible and CBN_CLOSEUP once it is hidden.
  ShowWindow(list_, SW_HIDE);
  Notify(CBN_CLOSEUP);
  if (how == Closing::Chosen) ShowSelection();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void ComboBox::SelectByUser(int index) {
  // A key that cannot move further, such as Up on the first item, sends no notice.
  if (index == Selection()) return;
  // LB_SETCURSEL sends no notice of its own, so this method sends CBN_SELCHANGE. The field is
  // updated before that, so a parent that reads the text in its handler finds the new one.
  List(LB_SETCURSEL, static_cast<WPARAM>(index));
  ShowSelection();
  Notify(CBN_SELCHANGE);
  // Closed, a change made with the keys is final at once.
  if (!dropped_ && !Simple()) Notify(CBN_SELENDOK);
}

void ComboBox::Step(int delta) {
  int count = static_cast<int>(List(LB_GETCOUNT));
  if (count <= 0) return;
  int selection = Selection();
  // Without a selection a step in either direction lands on item 0. Otherwise the target is held
  // within the list: of 10 items, a page of 3 down from item 8 gives 9.
  SelectByUser(selection < 0 ? 0 : std::clamp(selection + delta, 0, count - 1));
}

// True means the key is used up; on false EditMessage passes it on to the edit control.
bool ComboBox::Key(WORD key) {
  int page = 1;
  RECT list;
  GetClientRect(list_, &list);
  LRESULT height = List(LB_GETITEMHEIGHT, 0);
  // A page is one item less than fits, so that one stays in view: 78 high with items of 16 gives 4
  // - 1 = 3. It does not fall below 1.
  if (height > 0) page = std::max<int>(1, list.bottom / static_cast<int>(height) - 1);
  switch (key) {
    case VK_F4:
      if (!Simple()) Toggle();
      return true;
    case VK_UP:
      Step(-1);
      return true;
    case VK_DOWN:
      Step(1);
      return true;
    case VK_LEFT:
    case VK_RIGHT:
      // With an edit field, Left and Right belong to its caret, as Home and End do below.
      if (!DropList()) return false;
      Step(key == VK_LEFT ? -1 : 1);
      return true;
    case VK_PRIOR:
      Step(-page);
      return true;
    case VK_NEXT:
      Step(page);
      return true;
    case VK_HOME:
    case VK_END:
      if (!DropList()) return false;
      // A step larger than Win16 item counts, which Step cuts to the first or last item.
      Step(key == VK_HOME ? -0x7FFF : 0x7FFF);
      return true;
    case VK_RETURN:
      // Enter and Escape mean something here only while the list is open.
      if (!dropped_) return false;
      Close(Closing::Chosen);
      return true;
    case VK_ESCAPE:
      if (!dropped_) return false;
      Close(Closing::Cancelled);
      return true;
    default:
      return false;
  }
}

void ComboBox::GotFocus() {
  // Prevents a second CBN_SETFOCUS when the focus returns from one of the combo box's own windows.
  if (focused_) return;
  focused_ = true;
  InvalidateRect(hwnd_, nullptr, FALSE);
  Notify(CBN_SETFOCUS);
}

void ComboBox::LostFocus(HWND to) {
  // Focus that moves within the combo box is not lost. The test of `to` before edit_ matters when
  // both are null: a drop-down list has no edit, and focus going to no window must count as a
  // loss.
  if (to == hwnd_ || (to && to == edit_) || to == list_) return;
  if (!focused_) return;
  // Closed before focused_ is cleared, so the closing notices come ahead of CBN_KILLFOCUS.
  Close(Closing::Cancelled);
  focused_ = false;
  InvalidateRect(hwnd_, nullptr, FALSE);
  Notify(CBN_KILLFOCUS);
}

void ComboBox::PaintButton(HDC dc, const RECT& rect) {
  // A system colour index plus one serves as a brush of that colour, and needs no deleting.
  FillRect(dc, &rect, HBRUSH(COLOR_BTNFACE + 1));
  FrameWith(dc, rect, HBRUSH(COLOR_WINDOWFRAME + 1));
  // Raised: light at the top and left, two lines of shadow at the bottom and right.
  RECT edge;
  SetRect(&edge, rect.left + 1, rect.top + 1, rect.right - 1, rect.top + 2);
  FillRect(dc, &edge, HBRUSH(COLOR_BTNHIGHLIGHT + 1));
  SetRect(&edge, rect.left + 1, rect.top + 1, rect.left + 2, rect.bottom - 1);
  FillRect(dc, &edge, HBRUSH(COLOR_BTNHIGHLIGHT + 1));
  // The shadow is drawn after the light, so it wins where they meet in the corners.
  SetRect(&edge, rect.left + 1, rect.bottom - 3, rect.right - 1, rect.bottom - 1);
  FillRect(dc, &edge, HBRUSH(COLOR_BTNSHADOW + 1));
  SetRect(&edge, rect.right - 3, rect.top + 1, rect.right - 1, rect.bottom - 1);
  FillRect(dc, &edge, HBRUSH(COLOR_BTNSHADOW + 1));
  // The arrow: a triangle pointing down over a bar.
  HBRUSH ink = HBRUSH((IsWindowEnabled(hwnd_) ? COLOR_BTNTEXT : COLOR_GRAYTEXT) + 1);
  int center = (rect.left + rect.right - 1) / 2;
  int top = (rect.top + rect.bottom) / 2 - 3;
  for (int row = 0; row < 4; ++row) {
    // The rows are 7, 5, 3 and 1 pixels wide around the centre; after a gap of one line follows
    // the bar, again 7 wide.
    SetRect(&edge, center - 3 + row, top + row, center + 4 - row, top + row + 1);
    FillRect(dc, &edge, ink);
  }
  SetRect(&edge, center - 3, top + 5, center + 4, top + 6);
  FillRect(dc, &edge, ink);
}

void ComboBox::PaintField(HDC dc, const RECT& rect) {
  int selection = Selection();
  RECT area = rect;
  InflateRect(&area, -(kFieldPadding - 1), -(kFieldPadding - 1));
  if (OwnerDrawn()) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_COMBOBOX;
    draw.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd_));
    // Becomes the unsigned form of -1 when nothing is selected, with itemData 0, and the parent is
    // still asked to draw the empty field.
    draw.itemID = static_cast<UINT>(selection);
    draw.itemAction = ODA_DRAWENTIRE;
    // Shown as selected only while the list is closed; an open list shows the selection itself.
    draw.itemState = static_cast<UINT>((focused_ && !dropped_ ? ODS_SELECTED | ODS_FOCUS : 0) |
                                       (IsWindowEnabled(hwnd_) ? 0 : ODS_DISABLED));
    draw.hwndItem = hwnd_;
    draw.hDC = dc;
    draw.rcItem = area;
    draw.itemData = selection >= 0 ? static_cast<DWORD_PTR>(List(LB_GETITEMDATA, static_cast<WPARAM>(selection))) : 0;
    // Undoes whatever font, colours or clipping the parent leaves in the DC.
    SaveDC(dc);
    SendMessage(Parent(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    RestoreDC(dc, -1);
    return;
  }
  bool highlight = focused_ && !dropped_;
  // The DC's text colour is the one the parent set while answering WM_CTLCOLOR in Paint.
  COLORREF text = IsWindowEnabled(hwnd_) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  if (highlight) {
    FillRect(dc, &area, HBRUSH(COLOR_HIGHLIGHT + 1));
    text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  if (selection >= 0) {
    std::string item = ItemText(selection);
    SetTextColor(dc, text);
    int old_mode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old_font = SelectObject(dc, font_ ? HGDIOBJ(font_) : GetStockObject(SYSTEM_FONT));
    // Centred on the item height: an area from 2 to 20 with items of 16 puts the text at 3.
    TextOut(dc, area.left + kTextMargin, area.top + (area.bottom - area.top - item_height_) / 2, item.c_str(),
            static_cast<int>(item.size()));
    SelectObject(dc, old_font);
    SetBkMode(dc, old_mode);
  }
  if (highlight) DrawFocusRect(dc, &area);
}

void ComboBox::Paint(HDC dc) {
  RECT client;
  GetClientRect(hwnd_, &client);
  RECT field = FieldRect();
  RECT button = ButtonRect();
  // Around the field and the button, the colours of the parent's controls.
  HBRUSH around = HBRUSH(static_cast<int>(
      SendMessage(Parent(), WM_CTLCOLOR, dc.value(), MAKELPARAM(hwnd_.value(), kCtlColorButton))));
  // A parent that returns no brush gets the window colour.
  if (!around) around = HBRUSH(COLOR_WINDOW + 1);
  if (!DropList() && !Simple()) {
    RECT gap;
    SetRect(&gap, field.right, 0, button.left, field_height_);
    FillRect(dc, &gap, around);
  }
  // Asked second, because the text colour the parent sets with this answer must still be in the DC
  // when PaintField runs.
  HBRUSH brush = HBRUSH(static_cast<int>(
      SendMessage(Parent(), WM_CTLCOLOR, dc.value(), MAKELPARAM(hwnd_.value(), kCtlColorEdit))));
  if (!brush) brush = HBRUSH(COLOR_WINDOW + 1);
  FillRect(dc, &field, brush);
  FrameWith(dc, field, HBRUSH(COLOR_WINDOWFRAME + 1));
  if (!Simple()) {
    // The list-only field shares its frame with the button.
    RECT framed = button;
    if (DropList()) framed.top = field.top;
    PaintButton(dc, framed);
  }
  // Also covers a style with an edit field whose EDIT window could not be created.
  if (DropList() || !edit_) {
    RECT inside = field;
    // The field overlaps the button's left frame line by one pixel. With the button at 104 it ends
    // at 105, and PaintField's inset stops the highlight at 103, one pixel short of the line.
    if (!Simple()) inside.right = DropList() ? button.left + 1 : field.right;
    PaintField(dc, inside);
  }
}

LRESULT ComboBox::EditMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (Key(wParam)) return 0;
      break;
    case WM_SYSKEYDOWN:
      if ((wParam == VK_DOWN || wParam == VK_UP) && !Simple()) {
        Toggle();
        return 0;
      }
      break;
    case WM_CHAR:
      // Enter and Escape were dealt with as key presses; their characters must not reach the edit.
      if (wParam == '\r' || wParam == 0x1B) return 0;
      break;
    case WM_SETFOCUS: {
      // The edit handles the focus first, so it is ready when the parent hears of it through
      // CBN_SETFOCUS.
      LRESULT result = CallWindowProc(edit_proc_, edit_, message, wParam, lParam);
      GotFocus();
      return result;
    }
    case WM_KILLFOCUS: {
      LRESULT result = CallWindowProc(edit_proc_, edit_, message, wParam, lParam);
      // wParam is the window that receives the focus, from which LostFocus tells whether it stays
      // inside.
      LostFocus(HWND(static_cast<int>(wParam)));
      return result;
    }
    default:
      break;
  }
  return CallWindowProc(edit_proc_, edit_, message, wParam, lParam);
}

LRESULT ComboBox::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // Sign-extended from 16 bits, so that 0xFFFF reads as -1, the selection field in the height
  // messages.
  const int index = static_cast<std::int16_t>(wParam);
  switch (message) {
    case WM_CREATE:
      return Create(*reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_DESTROY:
      // The popup list is not a child and so is destroyed here; the list of a simple combo box
      // goes with its parent.
      if (!Simple() && list_) DestroyWindow(list_);
      list_ = nullptr;
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
      // Any other height is split: with a field of 22, a request for 122 sets the list's height to
      // 100 and the window's to 22. A smaller request, such as 10, is raised to 22 and leaves the
      // list's height as it was.
      if (position != nullptr && !Simple() && (position->flags & SWP_NOSIZE) == 0 && position->cy != field_height_) {
        if (position->cy > field_height_) drop_height_ = position->cy - field_height_;
        position->cy = static_cast<std::int16_t>(field_height_);
      }
      return DefWindowProc(hwnd_, message, wParam, lParam);
    }
    case WM_SIZE:
      Layout();
      return 0;
    case WM_NCCALCSIZE:
      return 0;  // no frame and no scroll bar: WS_VSCROLL is the list's
    case WM_NCPAINT:
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd_, &paint);
      Paint(dc);
      EndPaint(hwnd_, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      // Nonzero reports the background as erased, so no default erase comes before Paint.
      return 1;
    case WM_SETFONT:
      font_ = HFONT(static_cast<int>(wParam));
      if (edit_) SendMessage(edit_, WM_SETFONT, wParam, lParam);
      if (list_) SendMessage(list_, WM_SETFONT, wParam, lParam);
      // Measured after font_ is set, since FieldItemHeight selects that font.
      item_height_ = FieldItemHeight();
      field_height_ = item_height_ + 2 * kFieldPadding;
      Layout();
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return font_.value();
    case WM_ENABLE:
      if (edit_) EnableWindow(edit_, wParam != 0);
      if (list_) EnableWindow(list_, wParam != 0);
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      // While the list is open a dialog must leave Enter and Escape to Key, instead of pressing
      // its default or cancel button.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (dropped_ ? LRESULT{DLGC_WANTALLKEYS} : LRESULT{0});
    case WM_SETFOCUS:
      if (edit_) {
        // The edit's WM_SETFOCUS then comes through EditMessage, which calls GotFocus.
        SetFocus(edit_);
      } else {
        GotFocus();
      }
      return 0;
    case WM_KILLFOCUS:
      LostFocus(HWND(static_cast<int>(wParam)));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT point = MAKEPOINT(lParam);
      RECT button = ButtonRect();
      RECT field = FieldRect();
      // The whole field of a drop-down list works as its button.
      bool on_button = PtInRect(&button, point) || (DropList() && PtInRect(&field, point));
      if (Simple() || !on_button) return 0;
      // The focus comes first, so that CBN_SETFOCUS reaches the parent before CBN_DROPDOWN.
      SetFocus(edit_ ? edit_ : hwnd_);
      Toggle();
      return 0;
    }
    case WM_KEYDOWN:
      Key(wParam);
      return 0;
    case WM_SYSKEYDOWN:
      if ((wParam == VK_DOWN || wParam == VK_UP) && !Simple()) {
        Toggle();
        return 0;
      }
      return DefWindowProc(hwnd_, message, wParam, lParam);
    case WM_CHAR: {
      if (!DropList() || static_cast<BYTE>(wParam) <= ' ') return 0;
      char key[2] = {static_cast<char>(wParam), '\0'};
      // The search starts after the selection and wraps round, so pressing the same letter again
      // walks through the items that begin with it.
      LRESULT found = List(LB_FINDSTRING, static_cast<WPARAM>(Selection()), reinterpret_cast<LPARAM>(key));
      if (found >= 0) SelectByUser(static_cast<int>(found));
      return 0;
    }
    case WM_CANCELMODE:
      Close(Closing::Cancelled);
      return 0;
    case WM_COMMAND: {
      HWND from = HWND(LOWORD(static_cast<DWORD_PTR>(lParam)));
      int code = static_cast<std::int16_t>(HIWORD(static_cast<DWORD_PTR>(lParam)));
      if (from == list_) {
        switch (code) {
          case LBN_SELCHANGE:
            // The list has already moved its selection, so the field just has to follow before the
            // parent is told.
            ShowSelection();
            Notify(CBN_SELCHANGE);
            break;
          case LBN_DBLCLK:
            Notify(CBN_DBLCLK);
            break;
          // This code and the next come from the drop-down list itself, when the user's action in
          // it ends the choice.
          case kComboListChosen:
            Close(Closing::Chosen);
            break;
          case kComboListCancelled:
            Close(Closing::Cancelled);
            break;
          default:
            break;
        }
      } else if (from && from == edit_ && !setting_text_) {
        if (code == EN_CHANGE) Notify(CBN_EDITCHANGE);
        if (code == EN_UPDATE) Notify(CBN_EDITUPDATE);
      }
      return 0;
    }
    case WM_CTLCOLOR:
      // The list and the edit ask the combo box for their colours; the program's answer comes from
      // its parent.
      return SendMessage(Parent(), message, wParam, lParam);
    case WM_SETTEXT:
      if (edit_) return SendMessage(edit_, message, wParam, lParam);
      if (DropList()) {
        // -1 searches from the first item. Text that matches no item fails and leaves the
        // selection alone.
        LRESULT found = List(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
        if (found < 0) return CB_ERR;
        List(LB_SETCURSEL, static_cast<WPARAM>(found));
        ShowSelection();
        return TRUE;
      }
      return DefWindowProc(hwnd_, message, wParam, lParam);
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (edit_) return SendMessage(edit_, message, wParam, lParam);
      int selection = Selection();
      std::string text = selection >= 0 ? ItemText(selection) : std::string();
      if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
      if (lParam == 0 || wParam == 0) return 0;
      // wParam counts the terminating zero, so at most wParam - 1 characters are copied.
      lstrcpyn(reinterpret_cast<LPSTR>(lParam), text.c_str(), wParam);
      return lstrlen(reinterpret_cast<LPCSTR>(lParam));
    }

    case CB_ADDSTRING:
      return List(LB_ADDSTRING, 0, lParam);
    case CB_INSERTSTRING:
      return List(LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
      int before = Selection();
      LRESULT result = List(LB_DELETESTRING, wParam);
      // The second test catches the removal of the selected item itself, even if the selection's
      // index comes out the same.
      if (Selection() != before || index == before) InvalidateRect(hwnd_, nullptr, FALSE);
      return result;
    }
    case CB_RESETCONTENT:
      List(LB_RESETCONTENT);
      if (edit_) {
        // Emptying the edit from here must not reach the parent as the user's change.
        setting_text_ = true;
        SetWindowText(edit_, "");
        setting_text_ = false;
      }
      InvalidateRect(hwnd_, nullptr, FALSE);
      return CB_OKAY;
    case CB_GETCOUNT:
      return List(LB_GETCOUNT);
    case CB_GETCURSEL:
      return Selection();
    case CB_SETCURSEL: {
      LRESULT result = List(LB_SETCURSEL, wParam);
      // Refreshes the field even for -1, which clears it. A selection set by the program sends no
      // CBN_SELCHANGE.
      ShowSelection();
      return result;
    }
    case CB_GETLBTEXT:
      return List(LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
      return List(LB_GETTEXTLEN, wParam);
    case CB_FINDSTRING:
      return List(LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
      return List(LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
      LRESULT found = List(LB_SELECTSTRING, wParam, lParam);
      if (found >= 0) ShowSelection();
      return found;
    }
    case CB_GETITEMDATA:
      return List(LB_GETITEMDATA, wParam);
    case CB_SETITEMDATA:
      return List(LB_SETITEMDATA, wParam, lParam);
    case CB_DIR:
      return List(LB_DIR, wParam, lParam);
    case CB_SHOWDROPDOWN:
      if (wParam != 0) {
        Open();
      } else {
        // The program closes the list itself, so the parent hears neither of a choice nor of a
        // cancel.
        Close(Closing::Quietly);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return dropped_ ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      if (lParam == 0) return CB_ERR;
      RECT field;
      GetWindowRect(hwnd_, &field);
      RECT* rect = reinterpret_cast<RECT*>(lParam);
      SetRect(rect, field.left, field.top, field.right, field.bottom + (Simple() ? 0 : drop_height_));
      return CB_OKAY;
    }
    case CB_LIMITTEXT:
      if (!edit_) return CB_ERR;
      SendMessage(edit_, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      if (!edit_) return CB_ERR;
      return SendMessage(edit_, EM_GETSEL, 0, 0);
    case CB_SETEDITSEL:
      if (!edit_) return CB_ERR;
      SendMessage(edit_, EM_SETSEL, 0, lParam);
      return TRUE;
    case CB_SETITEMHEIGHT:
      if (index == -1) {
        int height = LOWORD(static_cast<DWORD_PTR>(lParam));
        if (height <= 0 || height > 255) return CB_ERR;
        item_height_ = height;
        field_height_ = height + 2 * kFieldPadding;
        if (!Simple()) {
          RECT rect;
          GetWindowRect(hwnd_, &rect);
          // field_height_ is already the new one, so WM_WINDOWPOSCHANGING sees a matching height
          // and keeps the list's.
          SetWindowPos(hwnd_, nullptr, 0, 0, rect.right - rect.left, field_height_,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        Layout();
        InvalidateRect(hwnd_, nullptr, FALSE);
        return CB_OKAY;
      }
      return List(LB_SETITEMHEIGHT, wParam, lParam);
    case CB_GETITEMHEIGHT:
      if (index == -1) return item_height_;
      return List(LB_GETITEMHEIGHT, wParam);
    case CB_SETEXTENDEDUI:
      extended_ui_ = wParam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return extended_ui_ ? TRUE : FALSE;
    default:
      return DefWindowProc(hwnd_, message, wParam, lParam);
  }
}

ComboBox* StateOf(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || window->extra.size() < sizeof(ComboBox*)) return nullptr;
  // The procedure of an edit asks about its parent by handle; in a window of another class the
  // extra bytes would not be a ComboBox pointer.
  if (window->window_class == nullptr || window->window_class->name != "COMBOBOX") return nullptr;
  ComboBox* state = nullptr;
  std::memcpy(&state, window->extra.data(), sizeof(state));
  return state;
}

void SetStateOf(HWND hwnd, ComboBox* state) {
  Window* window = FindWindowObject(hwnd);
  if (window != nullptr && window->extra.size() >= sizeof(state)) std::memcpy(window->extra.data(), &state, sizeof(state));
}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    if (create == nullptr) return FALSE;
    // The window owns its state from here; WM_NCDESTROY takes it back.
    SetStateOf(hwnd, std::make_unique<ComboBox>(hwnd, *create).release());
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  ComboBox* state = StateOf(hwnd);
  if (message == WM_NCDESTROY) {
    // The pointer is cleared before the default handling, so messages arriving during it find no
    // state; the object is deleted when `owned` goes out of scope.
    SetStateOf(hwnd, nullptr);
    std::unique_ptr<ComboBox> owned(state);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  // Reached by messages that arrive before WM_NCCREATE or after WM_NCDESTROY.
  if (state == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  return state->Handle(message, wParam, lParam);
}

}  // namespace

void RegisterComboBoxClass() {
  // CS_DBLCLKS makes the second of two quick clicks arrive as WM_LBUTTONDBLCLK, which Handle
  // treats like a first one. The extra bytes hold the pointer that StateOf reads.
  RegisterSystemClass("COMBOBOX", CS_DBLCLKS, ComboBoxProc, sizeof(ComboBox*), LoadCursor(nullptr, IDC_ARROW),
                      nullptr);
}

}  // namespace orv::user
