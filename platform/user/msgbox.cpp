// MessageBox: answered by the session's policy and recorded, as every request is; shown as a
// modal dialog built in memory when a user sees the screen or the policy asks for it.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/kernel/lstr.h"
#include "platform/kernel/session.h"
#include "platform/kernel/trace.h"
#include "platform/user/dialog_template.h"
#include "platform/user/message_box.h"
#include "platform/user/window_manager.h"

namespace orv::user {

namespace {

// The mutex guards both the policy and the log; whoever touches either takes it first.
struct MessageBoxState {
  std::mutex mutex;
  MessageBoxPolicy policy;
  std::vector<MessageBoxRequest> log;
};

// Built on the first call, so a policy can be set even while other static objects are still being
// constructed.
MessageBoxState& State() {
  static MessageBoxState state;
  return state;
}

// Win16 codes of the button control.
constexpr DWORD kBsPushButton = 0x0;
constexpr DWORD kBsDefPushButton = 0x1;
// The system icons (IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK).
constexpr WORD kIconHand = 32513;
constexpr WORD kIconQuestion = 32514;
constexpr WORD kIconExclamation = 32515;
constexpr WORD kIconAsterisk = 32516;

struct ButtonSpec {
  int id;
  const char* text;
};

// The order counts three times: it is the order on the screen from left to right, the order of the
// dialog's items, and what the default button's index refers to. The tables in DefaultAnswer must
// agree with it. An unknown type gets a lone OK, so the list is never empty.
std::vector<ButtonSpec> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
      return {{IDOK, "OK"}};
  }
}

// Returns 0 for no icon; ShowMessageBox then loads none and Layout keeps no room for it.
WORD IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return kIconHand;
    case MB_ICONQUESTION:
      return kIconQuestion;
    case MB_ICONEXCLAMATION:
      return kIconExclamation;
    case MB_ICONASTERISK:
      return kIconAsterisk;
    default:
      return 0;
  }
}

// One box on the screen: what it shows and where, in its client area.
struct Box {
  // Borrowed from the caller of ShowMessageBox, which doesn't return before the dialog has ended.
  const MessageBoxRequest* request = nullptr;
  HWND hwnd;
  HICON icon;
  RECT icon_rect{};
  RECT text_rect{};
  std::vector<ButtonSpec> buttons;
};

// The boxes being shown, innermost last (a box may be asked for while another one waits).
std::vector<Box*>& Boxes() {
  // Points at Box objects on the stacks of running ShowMessageBox calls; each call adds its own
  // and takes it out before returning.
  static std::vector<Box*> boxes;
  return boxes;
}

// Gives null until WM_INITDIALOG has stored the window in its Box, so BoxProc must be ready for
// messages that come earlier.
Box* BoxOf(HWND hwnd) {
  for (Box* box : Boxes()) {
    if (box->hwnd == hwnd) return box;
  }
  return nullptr;
}

// Places the icon, the text and the buttons, sizes the box to them and centres it on the screen.
void Layout(Box& box) {
  HWND hwnd = box.hwnd;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  int char_width = std::max<int>(metrics.tmAveCharWidth, 1);
  int char_height = std::max<int>(metrics.tmHeight, 1);
  int margin = char_width * 2;
  int screen_width = GetSystemMetrics(SM_CXSCREEN);
  int screen_height = GetSystemMetrics(SM_CYSCREEN);

  int icon_size = box.icon ? GetSystemMetrics(SM_CXICON) : 0;
  // Text wraps at five eighths of the screen, 400 pixels on a screen 640 wide. DT_CALCRECT draws
  // nothing and writes the size needed back into the rectangle.
  RECT text{0, 0, static_cast<std::int16_t>(screen_width * 5 / 8), 0};
  DrawText(dc, box.request->text.c_str(), -1, &text,
           DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  int text_width = text.right - text.left;
  // An empty text still takes the height of one line.
  int text_height = std::max(text.bottom - text.top, char_height);

  int button_width = char_width * 10;
  for (const ButtonSpec& button : box.buttons) {
    SIZE size{};
    GetTextExtentPoint(dc, button.text, lstrlen(button.text), &size);
    // All buttons share one width: ten average characters, or the widest label plus two if that is
    // more.
    button_width = std::max(button_width, size.cx + char_width * 2);
  }
  int button_height = char_height * 7 / 4;
  int button_gap = char_width * 2;
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);

  int count = static_cast<int>(box.buttons.size());
  // Three buttons of 80 with gaps of 16 take 3 * 80 + 2 * 16 = 272.
  int buttons_width = count * button_width + (count - 1) * button_gap;
  int top_width = (icon_size > 0 ? icon_size + margin : 0) + text_width;
  int width = std::max(top_width, buttons_width) + 2 * margin;
  int top_height = std::max(icon_size, text_height);
  int height = margin + top_height + margin + button_height + margin;

  // Centres icon and text as one block. With a margin of 16, an icon of 32, text 200 wide and
  // buttons taking 272, top_width is 248 and width 304, so the icon starts at 16 + (304 - 32 -
  // 248) / 2 = 28 and the text at 76.
  int left = margin + (width - 2 * margin - top_width) / 2;
  if (icon_size > 0) {
    int icon_top = margin + (top_height - icon_size) / 2;
    SetRect(&box.icon_rect, left, icon_top, left + icon_size, icon_top + icon_size);
    left += icon_size + margin;
  }
  int text_top = margin + (top_height - text_height) / 2;
  SetRect(&box.text_rect, left, text_top, left + text_width, text_top + text_height);

  RECT frame{0, 0, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height)};
  // The styles are read back from the window, so the frame added is that of the dialog as it was
  // really created.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE)));
  int frame_width = frame.right - frame.left;
  int frame_height = frame.bottom - frame.top;
  // The lower limit of 0 keeps the caption and the left edge on the screen when the box is larger
  // than it.
  MoveWindow(hwnd, std::max(0, (screen_width - frame_width) / 2),
             std::max(0, (screen_height - frame_height) / 2), frame_width, frame_height, FALSE);

  int x = (width - buttons_width) / 2;
  int y = height - margin - button_height;
  for (const ButtonSpec& button : box.buttons) {
    if (HWND control = GetDlgItem(hwnd, button.id))
      MoveWindow(control, x, y, button_width, button_height, FALSE);
    x += button_width + button_gap;
  }
}

bool HasButton(const Box& box, int id) {
  return std::any_of(box.buttons.begin(), box.buttons.end(),
                     [id](const ButtonSpec& b) { return b.id == id; });
}

BOOL CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      Box* box = reinterpret_cast<Box*>(lParam);
      // Must come before Layout, which needs the window, and before any painting or command, which
      // find the Box through it.
      box->hwnd = hwnd;
      Layout(*box);
      // The focus goes to the default button, which the dialog manager already made so.
      LRESULT defid = SendMessage(hwnd, DM_GETDEFID, 0, 0);
      HWND focus = GetDlgItem(hwnd, LOWORD(static_cast<DWORD_PTR>(defid)));
      if ((box->request->type & MB_NOFOCUS) == 0 && focus) SetFocus(focus);
      // FALSE tells the dialog manager that the focus has been dealt with here, so it doesn't set
      // its own choice.
      return FALSE;
    }
    case WM_PAINT: {
      Box* box = BoxOf(hwnd);
      if (box == nullptr) return FALSE;
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      if (box->icon) DrawIcon(dc, box->icon_rect.left, box->icon_rect.top, box->icon);
      HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      RECT text = box->text_rect;
      // The flags and the width must match those measured in Layout, or the lines would break
      // elsewhere and run out of the rectangle.
      DrawText(dc, box->request->text.c_str(), -1, &text,
               DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
      SelectObject(dc, old);
      EndPaint(hwnd, &paint);
      return TRUE;
    }
    case WM_COMMAND: {
      Box* box = BoxOf(hwnd);
      if (box == nullptr) return FALSE;
      int id = static_cast<int>(wParam);
      // Escape and the close box answer Cancel, or OK for a box with only that button.
      if (id == IDCANCEL && !HasButton(*box, IDCANCEL)) {
        // A Yes/No or Abort/Retry/Ignore box has no Cancel, so Escape is swallowed and the box
        // stays open until one of its buttons is pressed.
        if ((box->request->type & MB_TYPEMASK) != MB_OK) return TRUE;
        id = IDOK;
      }
      if (HasButton(*box, id)) EndDialog(hwnd, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

bool UserSeesTheScreen() {
  present::Presenter* presenter = WM().presenter();
  return presenter != nullptr && std::strcmp(presenter->name(), "x11") == 0;
}

}  // namespace

int ShowMessageBox(const MessageBoxRequest& request) {
  Box box;
  box.request = &request;
  box.buttons = ButtonsOf(request.type);
  if (WORD icon = IconOf(request.type)) box.icon = LoadIcon(nullptr, MAKEINTRESOURCE(icon));

  DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
  if ((request.type & MB_SYSTEMMODAL) != 0) dialog.style |= DS_SYSMODAL;
  dialog.caption = request.caption;
  // The default button is coded from bit 8 up, so MB_DEFBUTTON2 gives index 1. The index is held
  // to the last button: MB_DEFBUTTON3 on an OK/Cancel box gives min(2, 1) = 1, Cancel, as
  // DefaultAnswer does.
  std::size_t default_index =
      std::min<std::size_t>((request.type & MB_DEFMASK) >> 8, box.buttons.size() - 1);
  for (std::size_t i = 0; i < box.buttons.size(); ++i) {
    DialogItemTemplate item;
    item.id = static_cast<WORD>(box.buttons[i].id);
    // Only the first button starts a group, so the arrow keys move among all of them.
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? static_cast<DWORD>(WS_GROUP) : 0u) |
                 (i == default_index ? kBsDefPushButton : kBsPushButton);
    item.class_name = "BUTTON";
    item.text.name = box.buttons[i].text;
    dialog.items.push_back(std::move(item));
  }

  // Has to be registered before the dialog runs, because painting and commands look the Box up
  // while DialogBoxFromTemplate is still waiting.
  Boxes().push_back(&box);
  int answer = DialogBoxFromTemplate(HINSTANCE(), dialog, request.owner, BoxProc,
                                     reinterpret_cast<LPARAM>(&box));
  // Removed by address before the Box goes out of scope, or the list would keep a dangling
  // pointer.
  std::erase(Boxes(), &box);
  // A box that could not be shown answers as a box without a user would.
  return answer > 0 ? answer : DefaultAnswer(request.type);
}

void SetMessageBoxPolicy(MessageBoxPolicy policy) {
  std::lock_guard lock(State().mutex);
  State().policy = std::move(policy);
}

std::vector<MessageBoxRequest> MessageBoxLog() {
  std::lock_guard lock(State().mutex);
  return State().log;
}

void ClearMessageBoxLog() {
  std::lock_guard lock(State().mutex);
  State().log.clear();
}

// The tables are indexed by the button type, 0 for MB_OK to 5 for MB_RETRYCANCEL. Where a box has
// fewer buttons than asked for, its last one is repeated: MB_YESNO with MB_DEFBUTTON3 reads
// third[4], IDNO.
int DefaultAnswer(UINT type) {
  static const int first[] = {IDOK, IDOK, IDABORT, IDYES, IDYES, IDRETRY};
  static const int second[] = {IDOK, IDCANCEL, IDRETRY, IDNO, IDNO, IDCANCEL};
  static const int third[] = {IDOK, IDCANCEL, IDIGNORE, IDCANCEL, IDNO, IDCANCEL};
  UINT buttons = type & MB_TYPEMASK;
  // Keeps an unknown type from reading past the tables and treats it as the lone OK that ButtonsOf
  // gives.
  if (buttons > MB_RETRYCANCEL) buttons = MB_OK;
  switch (type & MB_DEFMASK) {
    case MB_DEFBUTTON2:
      return second[buttons];
    case MB_DEFBUTTON3:
      return third[buttons];
    default:
      return first[buttons];
  }
}

}  // namespace orv::user

using namespace orv::user;

int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  MessageBoxRequest request{owner, text != nullptr ? text : "",
                            caption != nullptr ? caption : "Error", type};
  MessageBoxPolicy policy;
  {
    std::lock_guard lock(State().mutex);
    State().log.push_back(request);
    // The policy is copied and called after the lock is released. It may open another box or read
    // the log, and would deadlock on this mutex if it were still held.
    policy = State().policy;
  }
  OutputDebugString(("MessageBox: " + request.caption + ": " + request.text + "\r\n").c_str());
  // A policy overrides everything else, even when a user could answer on the screen.
  if (policy) return policy(request);
  return UserSeesTheScreen() ? ShowMessageBox(request) : DefaultAnswer(type);
}

void WINAPI MessageBeep(UINT) {}
