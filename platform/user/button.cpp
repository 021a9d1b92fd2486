// The BUTTON control: push buttons, check boxes, radio buttons, group boxes and owner-drawn
// buttons, pressed with the mouse or the space bar, in the Windows 3.1 look.
#include <algorithm>
#include <string>

#include "platform/present/vkeys.h"
#include "platform/user/control_support.h"
#include "platform/user/controls.h"
#include "platform/user/controls_styles.h"
#include "platform/user/listbox.h"  // DRAWITEMSTRUCT and the owner-draw codes

namespace orv::user {

namespace {

// BM_GETSTATE's bits.
constexpr WORD kCheckMask = 0x0003;
constexpr WORD kPushed = 0x0004;
constexpr WORD kFocused = 0x0008;

constexpr int kBoxSize = 12;  // a check box's square, a radio button's circle
constexpr int kBoxGap = 4;    // between it and the text
constexpr int kGroupTextIndent = 8;

// Declared early because IsButtonOfType compares a window's procedure with it.
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

// The window procedure is compared as well as the style, because the same low style bits mean
// something else on a control of another class.
bool IsButtonOfType(HWND hwnd, DWORD type) {
  Window* window = FindWindowObject(hwnd);
  return window != nullptr && window->window_class != nullptr &&
         window->window_class->proc == ButtonProc && (window->style & BS_TYPEMASK) == type;
}

std::string TextOf(HWND hwnd) {
  int length = GetWindowTextLength(hwnd);
  // One byte more than the text, for the terminator GetWindowText writes. The resize below drops
  // it again and trusts the count copied, not the length asked for before.
  std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
  int copied = GetWindowText(hwnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::clamp(copied, 0, length)));
  return text;
}

// The state behind one BUTTON window. Mouse, keyboard and BM_ messages come in through Handle; the
// changes they make to the check and the pushed look go through SetCheck and SetPushed, which
// redraw at once if something changed. The type is read from the window style each time, so a
// BM_SETSTYLE takes effect with nothing else to keep in step.
class Button {
public:
  Button(HWND hwnd, const CREATESTRUCT&) : hwnd_(hwnd) {}

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
  DWORD Type() const { return StyleOf(hwnd_) & BS_TYPEMASK; }
  bool IsCheckBox() const {
    DWORD type = Type();
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
           type == BS_AUTO3STATE;
  }
  bool IsRadio() const { return Type() == BS_RADIOBUTTON || Type() == BS_AUTORADIOBUTTON; }
  bool IsThreeState() const { return Type() == BS_3STATE || Type() == BS_AUTO3STATE; }
  bool IsGroupBox() const { return Type() == BS_GROUPBOX; }
  bool IsOwnerDrawn() const { return Type() == BS_OWNERDRAW; }
  int Check() const { return state_ & kCheckMask; }

  LRESULT DialogCode() const;
  void SetCheck(int check);
  void SetPushed(bool pushed);
  void ButtonDown(bool double_click);
  void EndPress(bool click);
  void Click();
  void CheckInGroup();
  void Notify(int code);

  void Update(UINT action);
  void Paint(HDC dc, UINT action);
  void PaintPushButton(HDC dc, const RECT& client);
  void PaintCheck(HDC dc, const RECT& client);
  void PaintGroupBox(HDC dc, const RECT& client);
  void PaintOwnerDrawn(HDC dc, const RECT& client, UINT action);
  void DrawLabel(HDC dc, const RECT& area, UINT format, COLORREF color);

  HWND hwnd_;
  HFONT font_;
  // The check (0, 1 or 2) in the low two bits, then kPushed and kFocused; BM_GETSTATE returns it
  // whole. A checked button that is pushed and has the focus reads 1 + 4 + 8 = 13.
  WORD state_ = 0;
  // At most one of mouse_ and space_ is set: a mouse press clears space_, and the space bar is
  // ignored while mouse_ is set.
  bool mouse_ = false;  // pressed with the mouse, which it holds
  bool space_ = false;  // pressed with the space bar
};

// What the dialog code learns about this button from WM_GETDLGCODE. Check boxes take the default
// branch, and a group box answers as a static so that it is not treated as a button.
LRESULT Button::DialogCode() const {
  switch (Type()) {
    case BS_PUSHBUTTON:
    case BS_OWNERDRAW:
    case BS_USERBUTTON:
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON:
      return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
      return DLGC_STATIC;
    default:
      return DLGC_BUTTON;
  }
}

void Button::Notify(int code) {
  HWND parent = GetParent(hwnd_);
  if (!parent) return;
  // The Win16 packing: the control's id in wParam, its window handle in the low word of lParam and
  // the notification code in the high word.
  SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd_)),
              MAKELPARAM(hwnd_.value(), static_cast<WORD>(code)));
}

void Button::SetCheck(int check) {
  if (!IsCheckBox() && !IsRadio()) return;
  // Only the three-state kinds keep a 2. Anything else nonzero becomes 1, so a plain check box
  // sent 2 ends up checked, not indeterminate.
  if (check != 2 || !IsThreeState()) check = check != 0 ? 1 : 0;
  if (check == Check()) return;
  state_ = static_cast<WORD>((state_ & ~kCheckMask) | check);
  Update(ODA_SELECT);
}

void Button::SetPushed(bool pushed) {
  // Returning early when nothing changes spares a redraw on each mouse move within the button.
  if (((state_ & kPushed) != 0) == pushed) return;
  state_ = static_cast<WORD>(pushed ? state_ | kPushed : state_ & ~kPushed);
  Update(ODA_SELECT);
}

// The other auto radio buttons of the group go out: the group runs from the sibling with
// WS_GROUP at or before this one up to the next sibling with WS_GROUP.
void Button::CheckInGroup() {
  HWND first = hwnd_;
  // Walks back to the start of the group, or to the first sibling when none before this one has
  // WS_GROUP.
  while ((StyleOf(first) & WS_GROUP) == 0) {
    HWND previous = GetWindow(first, GW_HWNDPREV);
    if (!previous) break;
    first = previous;
  }
  for (HWND sibling = first; sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    // The first sibling usually has WS_GROUP itself and must not end the loop. With A (WS_GROUP),
    // B, C and D (WS_GROUP), a click on C starts at A, clears A and B, and stops at D.
    if (sibling != first && (StyleOf(sibling) & WS_GROUP) != 0) break;
    if (sibling != hwnd_ && IsButtonOfType(sibling, BS_AUTORADIOBUTTON))
      SendMessage(sibling, BM_SETCHECK, 0, 0);
  }
  SetCheck(1);
}

// The auto kinds change their check first; the parent hears of the click last, as it may
// destroy the button.
void Button::Click() {
  switch (Type()) {
    case BS_AUTOCHECKBOX:
      SetCheck(Check() != 0 ? 0 : 1);
      break;
    case BS_AUTO3STATE:
      // Goes round unchecked, checked, indeterminate: 0, 1, 2 and back to 0.
      SetCheck((Check() + 1) % 3);
      break;
    case BS_AUTORADIOBUTTON:
      CheckInGroup();
      break;
    default:
      break;
  }
  Notify(BN_CLICKED);
}

void Button::ButtonDown(bool double_click) {
  if (IsGroupBox()) return;
  // For these kinds the second press of a double click is only reported and starts no press. The
  // others fall through and treat it as an ordinary press, so two quick clicks on a push button
  // count twice.
  if (double_click && (IsRadio() || IsOwnerDrawn() || Type() == BS_USERBUTTON)) {
    Notify(BN_DOUBLECLICKED);
    return;
  }
  HWND self = hwnd_;
  if (GetFocus() != self) SetFocus(self);
  // SetFocus sends messages, and a handler may destroy this button. The lookup goes through the
  // local handle, since no member may be read until it shows that this object still belongs to the
  // window.
  if (ControlState<Button>(self) != this) return;
  space_ = false;
  mouse_ = true;
  SetCapture(self);
  SetPushed(true);
}

// The press ends: clicked when it ends pushed and `click` says so.
void Button::EndPress(bool click) {
  // Read before SetPushed clears it. Click comes last, when capture and flags are already reset,
  // because the parent may destroy the button while it handles the notification.
  bool pushed = (state_ & kPushed) != 0;
  if (mouse_ && GetCapture() == hwnd_) ReleaseCapture();
  mouse_ = space_ = false;
  SetPushed(false);
  if (click && pushed) Click();
}

// Paints straight away instead of invalidating, so a press shows at once and an owner-drawn
// button's parent learns which action caused the drawing. A hidden button is skipped; its later
// WM_PAINT draws the state as it is then.
void Button::Update(UINT action) {
  if (!IsWindowVisible(hwnd_)) return;
  HDC dc = GetDC(hwnd_);
  Paint(dc, action);
  ReleaseDC(hwnd_, dc);
}

void Button::Paint(HDC dc, UINT action) {
  RECT client;
  GetClientRect(hwnd_, &client);
  HGDIOBJ old_font = SelectControlFont(dc, font_);
  if (IsOwnerDrawn()) {
    PaintOwnerDrawn(dc, client, action);
  } else if (IsGroupBox()) {
    PaintGroupBox(dc, client);
  } else if (IsCheckBox() || IsRadio()) {
    PaintCheck(dc, client);
  } else {
    PaintPushButton(dc, client);
  }
  SelectObject(dc, old_font);
}

// The text, and the focus rectangle around it when the button has the focus.
void Button::DrawLabel(HDC dc, const RECT& area, UINT format, COLORREF color) {
  std::string text = TextOf(hwnd_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  RECT rect = area;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
  if ((state_ & kFocused) == 0 || text.empty()) return;
  RECT extent = area;
  // DT_CALCRECT draws nothing and only measures the text, so the centring is worked out again by
  // hand below. For an area from 2 to 62 and a text 30 wide, x is 2 + (60 - 30) / 2 = 17, and the
  // focus rectangle runs from 16 to 48.
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &extent, format | DT_CALCRECT);
  int width = extent.right - extent.left;
  int height = extent.bottom - extent.top;
  int x = area.left;
  if ((format & DT_CENTER) != 0) x = area.left + (area.right - area.left - width) / 2;
  int y = area.top;
  if ((format & DT_VCENTER) != 0) y = area.top + (area.bottom - area.top - height) / 2;
  RECT focus;
  SetRect(&focus, x - 1, y, x + width + 1, y + height);
  RECT client;
  GetClientRect(hwnd_, &client);
  // A text wider than the button would put the rectangle's sides outside the client area, where
  // they would not show.
  IntersectRect(&focus, &focus, &client);
  DrawFocusRect(dc, &focus);
}

void Button::PaintPushButton(HDC dc, const RECT& client) {
  HBRUSH brush = AskCtlColor(hwnd_, dc, kCtlColorButton);
  // The parent's brush shows only in the corners the rounded frame leaves out.
  FillRect(dc, &client, brush);
  int frame = Type() == BS_DEFPUSHBUTTON ? 2 : 1;
  int l = client.left, t = client.top, r = client.right, b = client.bottom;
  for (int i = 0; i < frame; ++i) {
    // Each strip stops one pixel short of the corners, which makes the frame look rounded. A
    // default button gets a second ring just inside the first.
    FillWithSysColor(dc, l + 1, t + i, r - 1, t + i + 1, COLOR_WINDOWFRAME);
    FillWithSysColor(dc, l + 1, b - 1 - i, r - 1, b - i, COLOR_WINDOWFRAME);
    FillWithSysColor(dc, l + i, t + 1, l + i + 1, b - 1, COLOR_WINDOWFRAME);
    FillWithSysColor(dc, r - 1 - i, t + 1, r - i, b - 1, COLOR_WINDOWFRAME);
  }
  RECT face;
  SetRect(&face, l + frame, t + frame, r - frame, b - frame);
  // A button too small for a face shows its frame only.
  if (face.right <= face.left || face.bottom <= face.top) return;
  bool pushed = (state_ & kPushed) != 0;
  if (pushed) {
    DrawPushedFace(dc, face);
    // The label moves one pixel right and down with the pushed face.
    OffsetRect(&face, 1, 1);
  } else {
    DrawRaisedFace(dc, face);
  }
  COLORREF color = GetSysColor(IsWindowEnabled(hwnd_) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  DrawLabel(dc, face, DT_CENTER | DT_VCENTER | DT_SINGLELINE, color);
}

void Button::PaintCheck(HDC dc, const RECT& client) {
  HBRUSH brush = AskCtlColor(hwnd_, dc, kCtlColorButton);
  // Read after AskCtlColor, since the parent may set the text colour on this dc while it answers.
  // A disabled button uses the gray system colour whatever the parent chose.
  COLORREF text_color = IsWindowEnabled(hwnd_) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  FillRect(dc, &client, brush);
  bool left_text = (StyleOf(hwnd_) & BS_LEFTTEXT) != 0;
  int top = client.top + (client.bottom - client.top - kBoxSize) / 2;
  // With BS_LEFTTEXT the box goes to the right edge: in a client 100 wide it covers 88 to 100 and
  // the label ends at 84. Otherwise the box covers 0 to 12 and the label starts at 16.
  int left = left_text ? client.right - kBoxSize : client.left;
  RECT box;
  SetRect(&box, left, top, left + kBoxSize, top + kBoxSize);
  RECT label = client;
  if (left_text) {
    label.right = static_cast<std::int16_t>(box.left - kBoxGap);
  } else {
    label.left = static_cast<std::int16_t>(box.right + kBoxGap);
  }
  bool pushed = (state_ & kPushed) != 0;
  // The outline is twice as thick while the button is pushed, which is how a press shows on these
  // kinds.
  int edge = pushed ? 2 : 1;
  if (IsRadio()) {
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // The circle is built from filled discs: a black one, a white one inset by the edge, which
    // leaves a ring, and a black dot inset by 3 when checked.
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Ellipse(dc, box.left + edge, box.top + edge, box.right - edge, box.bottom - edge);
    if (Check() != 0) {
      SelectObject(dc, GetStockObject(BLACK_PEN));
      SelectObject(dc, GetStockObject(BLACK_BRUSH));
      Ellipse(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
    }
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
  } else {
    FillWithSysColor(dc, box.left, box.top, box.right, box.bottom, COLOR_WINDOWFRAME);
    int inside = Check() == 2 ? COLOR_BTNFACE : COLOR_WINDOW;
    FillWithSysColor(dc, box.left + edge, box.top + edge, box.right - edge, box.bottom - edge,
                     inside);
    if (Check() != 0) {
      // The cross of Windows 3.1, grey when the state is indeterminate.
      int mark = Check() == 2 ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT;
      // Eight single pixels for each diagonal, from offset 2 to offset 9 of the 12-pixel box. The
      // cross therefore just fits inside the thicker edge of a pushed box.
      int size = kBoxSize - 4;
      for (int i = 0; i < size; ++i) {
        FillWithSysColor(dc, box.left + 2 + i, box.top + 2 + i, box.left + 3 + i, box.top + 3 + i,
                         mark);
        FillWithSysColor(dc, box.right - 3 - i, box.top + 2 + i, box.right - 2 - i, box.top + 3 + i,
                         mark);
      }
    }
  }
  DrawLabel(dc, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE, text_color);
}

// A frame with the text on its top edge; the inside is left to the parent.
void Button::PaintGroupBox(HDC dc, const RECT& client) {
  HBRUSH brush = AskCtlColor(hwnd_, dc, kCtlColorButton);
  COLORREF text_color = IsWindowEnabled(hwnd_) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  // The top line runs at half the text's height, so the text sits across it: with tmHeight 16 the
  // line is 8 pixels down.
  int l = client.left, t = client.top + metrics.tmHeight / 2, r = client.right, b = client.bottom;
  FillWithSysColor(dc, l, t, r, t + 1, COLOR_WINDOWFRAME);
  FillWithSysColor(dc, l, b - 1, r, b, COLOR_WINDOWFRAME);
  FillWithSysColor(dc, l, t, l + 1, b, COLOR_WINDOWFRAME);
  FillWithSysColor(dc, r - 1, t, r, b, COLOR_WINDOWFRAME);
  std::string text = TextOf(hwnd_);
  if (text.empty()) return;
  RECT label;
  SetRect(&label, l + kGroupTextIndent, client.top, r - kGroupTextIndent,
          client.top + metrics.tmHeight);
  // Measured first so that the fill below wipes out only the piece of the top line behind the
  // text. DT_CALCRECT can widen the rectangle beyond the frame, so its right side is then cut
  // back.
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &label,
           DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
  label.right = static_cast<std::int16_t>(std::min<int>(label.right, r - kGroupTextIndent));
  FillRect(dc, &label, brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text_color);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_LEFT | DT_SINGLELINE);
}

void Button::PaintOwnerDrawn(HDC dc, const RECT& client, UINT action) {
  HWND parent = GetParent(hwnd_);
  if (!parent) return;
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd_));
  item.itemAction = action;
  item.itemState = static_cast<UINT>(((state_ & kPushed) != 0 ? ODS_SELECTED : 0) |
                                     ((state_ & kFocused) != 0 ? ODS_FOCUS : 0) |
                                     (IsWindowEnabled(hwnd_) ? 0 : ODS_DISABLED));
  item.hwndItem = hwnd_;
  item.hDC = dc;
  item.rcItem = client;
  // The parent may select its own objects or change colours in the dc while it draws; the restore
  // undoes that before Paint puts the old font back.
  SaveDC(dc);
  // It has to be sent, not posted: item lives on this stack frame and is gone once the method
  // returns.
  SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
  RestoreDC(dc, -1);
}

LRESULT Button::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd_, &paint);
      Paint(dc, ODA_DRAWENTIRE);
      EndPaint(hwnd_, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint does it
    case WM_NCHITTEST:
      // The mouse passes through a group box to the controls it surrounds.
      if (IsGroupBox()) return HTTRANSPARENT;
      return DefWindowProc(hwnd_, message, wParam, lParam);
    case WM_GETDLGCODE:
      return DialogCode();
    case WM_SETTEXT: {
      // The new text has to be stored before the repaint is asked for, because painting reads it
      // back from the window.
      LRESULT result = DefWindowProc(hwnd_, message, wParam, lParam);
      InvalidateRect(hwnd_, nullptr, FALSE);
      return result;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      font_ = HFONT(static_cast<int>(wParam));
      // The low word of lParam says whether to redraw now.
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return font_.value();
    case WM_SETFOCUS:
      state_ |= kFocused;
      Update(ODA_FOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Cleared before the press ends, so the redraws that follow no longer draw the focus
      // rectangle. A press cut short by losing the focus does not click.
      state_ &= static_cast<WORD>(~kFocused);
      if (mouse_ || space_) EndPress(false);
      Update(ODA_FOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ButtonDown(message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      if (!mouse_) return 0;
      if ((wParam & MK_LBUTTON) == 0) {
        EndPress(false);  // the release went elsewhere
      } else {
        RECT client;
        GetClientRect(hwnd_, &client);
        // The capture brings moves from outside too, so the button pops up when the pointer leaves
        // and goes down again when it returns. EndPress then takes the pushed bit as the answer to
        // whether the release was inside.
        SetPushed(PtInRect(&client, MAKEPOINT(lParam)) != 0);
      }
      return 0;
    case WM_LBUTTONUP:
      // Released outside, the button is no longer pushed and does not click.
      if (mouse_) EndPress(true);
      return 0;
    case WM_CANCELMODE:
      if (mouse_ || space_) EndPress(false);
      return 0;
    case WM_KEYDOWN:
      // A held key repeats WM_KEYDOWN, and space_ keeps the repeats from starting the press again.
      // The click waits for the key's release.
      if (wParam == VK_SPACE && !mouse_ && !space_ && !IsGroupBox()) {
        space_ = true;
        SetPushed(true);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && space_) EndPress(true);
      return 0;
    case BM_GETCHECK:
      return Check();
    case BM_SETCHECK:
      SetCheck(static_cast<int>(wParam));
      return 0;
    case BM_GETSTATE:
      return state_;
    case BM_SETSTATE:
      // Changes the look only: mouse_ and space_ stay as they are, so no click follows from this
      // message.
      SetPushed(wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      // Only the low byte, with the button type, is replaced, and the window's own style bits
      // stay: 0x50010000 with wParam 1 becomes 0x50010001.
      DWORD style = (StyleOf(hwnd_) & ~DWORD{0xFF}) | (static_cast<DWORD>(wParam) & 0xFF);
      SetWindowLong(hwnd_, GWL_STYLE, static_cast<LONG>(style));
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) Update(ODA_DRAWENTIRE);
      return 0;
    }
    default:
      return DefWindowProc(hwnd_, message, wParam, lParam);
  }
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchToState<Button>(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterButtonClass() {
  // CS_DBLCLKS makes the second press arrive as WM_LBUTTONDBLCLK, without which BN_DOUBLECLICKED
  // would not be sent. The extra window bytes have room for one Button pointer.
  RegisterSystemClass("BUTTON", CS_DBLCLKS, ButtonProc, sizeof(Button*),
                      LoadCursor(nullptr, IDC_ARROW), nullptr);
}

}  // namespace orv::user
