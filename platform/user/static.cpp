// The STATIC control: texts, icons, and filled or framed rectangles in the system colours.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/user/control_support.h"
#include "platform/user/controls.h"
#include "platform/user/controls_styles.h"

namespace orv::user {

namespace {

// The state of one STATIC window. StaticProc hands its messages to Handle, which keeps the font
// and icon and paints by the type bits of the window style. All drawing happens in WM_PAINT; the
// messages that change the look only invalidate, and WM_SETTEXT also paints at once.
class Static {
public:
  Static(HWND hwnd, const CREATESTRUCT& create) : hwnd_(hwnd), instance_(create.hInstance) {}

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
  // Read from the window each time, so a style changed after creation counts at the next paint.
  DWORD Style() const { return static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE)); }
  DWORD Type() const { return Style() & SS_TYPEMASK; }
  void LoadNamedIcon(LPCSTR name);
  void Paint(HDC dc);
  void PaintText(HDC dc, const RECT& client);

  HWND hwnd_;
  HINSTANCE instance_;
  HFONT font_;
  // Set by name at creation or by STM_SETICON. The class never destroys it.
  HICON icon_;
};

// An icon static names its icon in its text; "#123" is the icon with id 123.
void Static::LoadNamedIcon(LPCSTR name) {
  if (name == nullptr) return;
  LPCSTR resource = name;
  // The integer test comes first, because an id passed as a name is no address and name[0] could
  // not be read. The digits are read up to the first other character: "#12ab" gives 12.
  if (!IS_INTRESOURCE(name) && name[0] == '#') {
    resource = MAKEINTRESOURCE(static_cast<WORD>(std::strtoul(name + 1, nullptr, 10)));
  }
  icon_ = LoadIcon(instance_, resource);
  if (!icon_) return;
  // The control takes the system icon size, whatever size it was created with. Without an icon it
  // keeps its own.
  SetWindowPos(hwnd_, nullptr, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Static::PaintText(HDC dc, const RECT& client) {
  // Asked before the text colour is read, since whoever answers may set that colour in the DC.
  HBRUSH brush = AskCtlColor(hwnd_, dc, kCtlColorStatic);
  COLORREF color = IsWindowEnabled(hwnd_) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  FillRect(dc, &client, brush);
  UINT format = DT_EXPANDTABS;
  switch (Type()) {
    case SS_CENTER:
      format |= DT_CENTER | DT_WORDBREAK;
      break;
    case SS_RIGHT:
      format |= DT_RIGHT | DT_WORDBREAK;
      break;
    case SS_LEFTNOWORDWRAP:
      format |= DT_LEFT;
      break;
    case SS_SIMPLE:
      // Assigned rather than added, so this type does not expand tabs.
      format = DT_LEFT | DT_SINGLELINE;
      break;
    default:
      format |= DT_LEFT | DT_WORDBREAK;
      break;
  }
  if ((Style() & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
  int length = GetWindowTextLength(hwnd_);
  // One more than the length, for the closing zero that GetWindowText writes; a text of 5 needs 6.
  // The resize below cuts the string to what was copied.
  std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
  int copied = GetWindowText(hwnd_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::clamp(copied, 0, length)));
  HGDIOBJ old_font = SelectControlFont(dc, font_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  RECT rect = client;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
  SelectObject(dc, old_font);
}

void Static::Paint(HDC dc) {
  RECT client;
  GetClientRect(hwnd_, &client);
  int l = client.left, t = client.top, r = client.right, b = client.bottom;
  // Black, grey and white are the window frame, desktop and window colours.
  auto frame = [&](int color) {
    FillWithSysColor(dc, l, t, r, t + 1, color);
    FillWithSysColor(dc, l, b - 1, r, b, color);
    FillWithSysColor(dc, l, t, l + 1, b, color);
    FillWithSysColor(dc, r - 1, t, r, b, color);
  };
  switch (Type()) {
    case SS_BLACKRECT:
      FillWithSysColor(dc, l, t, r, b, COLOR_WINDOWFRAME);
      break;
    case SS_GRAYRECT:
      FillWithSysColor(dc, l, t, r, b, COLOR_BACKGROUND);
      break;
    case SS_WHITERECT:
      FillWithSysColor(dc, l, t, r, b, COLOR_WINDOW);
      break;
    case SS_BLACKFRAME:
      frame(COLOR_WINDOWFRAME);
      break;
    case SS_GRAYFRAME:
      frame(COLOR_BACKGROUND);
      break;
    case SS_WHITEFRAME:
      frame(COLOR_WINDOW);
      break;
    // Nothing is painted for this type.
    case SS_USERITEM:
      break;
    case SS_ICON: {
      HBRUSH brush = AskCtlColor(hwnd_, dc, kCtlColorStatic);
      // The background is filled here because WM_ERASEBKGND leaves it alone; it shows through the
      // icon's transparent parts.
      FillRect(dc, &client, brush);
      if (icon_) DrawIcon(dc, 0, 0, icon_);
      break;
    }
    default:
      PaintText(dc, client);
      break;
  }
}

LRESULT Static::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (Type() == SS_ICON) {
        // The name comes from the creation data, where it can be an integer id as well as a
        // string.
        if (auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam))
          LoadNamedIcon(create->lpszName);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd_, &paint);
      Paint(dc);
      EndPaint(hwnd_, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint does it; frames leave their inside alone
    case WM_NCHITTEST:
      // Lets the mouse through to the window beneath, so a label does not catch clicks.
      return HTTRANSPARENT;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_SETTEXT: {
      // The new text must be stored first, as the paint reads it back from the window.
      LRESULT result = DefWindowProc(hwnd_, message, wParam, lParam);
      InvalidateRect(hwnd_, nullptr, FALSE);
      UpdateWindow(hwnd_);
      return result;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      font_ = HFONT(static_cast<int>(wParam));
      // The low word of lParam says whether to redraw at once.
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return font_.value();
    case STM_SETICON: {
      // The earlier icon goes back to the sender. The control's size stays as it is.
      HICON old = icon_;
      icon_ = HICON(static_cast<int>(wParam));
      InvalidateRect(hwnd_, nullptr, FALSE);
      return old.value();
    }
    case STM_GETICON:
      return icon_.value();
    default:
      return DefWindowProc(hwnd_, message, wParam, lParam);
  }
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchToState<Static>(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterStaticClass() {
  // Each window gets extra room for one pointer, to its Static object.
  RegisterSystemClass("STATIC", 0, StaticProc, sizeof(Static*), LoadCursor(nullptr, IDC_ARROW),
                      nullptr);
}

}  // namespace orv::user
