// System metrics and colours, as the standard Windows 3.1 settings give them.
#include "platform/user/window_manager.h"

namespace orv::user {

// The order of the tests decides: a thick frame wins over a dialog frame, and that over a thin
// border. WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the second test matches WS_DLGFRAME
// only without WS_BORDER, and a plain captioned window gets the 1-pixel side.
Frame FrameOf(DWORD style, DWORD ex_style) {
  Frame frame;
  if ((style & WS_THICKFRAME) != 0) {
    frame.side = GetSystemMetrics(SM_CXFRAME);
  } else if ((ex_style & WS_EX_DLGMODALFRAME) != 0 || (style & WS_CAPTION) == WS_DLGFRAME) {
    frame.side = GetSystemMetrics(SM_CXDLGFRAME);
  } else if ((style & WS_BORDER) != 0) {
    frame.side = GetSystemMetrics(SM_CXBORDER);
  }
  // Both bits must be set, since either one alone asks for a border without a title. The height
  // added is 20 - 1 = 19.
  if ((style & WS_CAPTION) == WS_CAPTION) frame.caption = GetSystemMetrics(SM_CYCAPTION) - 1;
  return frame;
}

}  // namespace orv::user

using namespace orv::user;

int WINAPI GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return WM().screen().surface.width();
    case SM_CYSCREEN: return WM().screen().surface.height();
    case SM_CYFULLSCREEN: return WM().screen().surface.height() - GetSystemMetrics(SM_CYCAPTION);
    case SM_CXVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 4;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_MOUSEPRESENT: return 1;
    case SM_CXMIN: return 100;
    case SM_CYMIN: return 27;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXMINTRACK: return 100;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK: return 4;
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 72;
    // An index not listed gives 0, which a caller can't tell from a real measure.
    default: return 0;
  }
}

DWORD WINAPI GetSysColor(int index) {
  // The "Windows Default" colour scheme.
  static const COLORREF colors[] = {
      RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(255, 255, 255), RGB(255, 255, 255),
      RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
      RGB(192, 192, 192), RGB(192, 192, 192), RGB(255, 255, 255), RGB(0, 0, 128),     RGB(255, 255, 255),
      RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(255, 255, 255)};
  // The table holds 21 colours, indexes 0 to 20, and must grow along with COLOR_ENDCOLORS. An
  // index outside it gives 0, which is black.
  if (index < 0 || index > COLOR_ENDCOLORS) return 0;
  return colors[index];
}

void WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { AdjustWindowRectEx(rect, style, menu, 0); }

// Turns a client rectangle into the window rectangle around it. With a thick frame, a caption and
// a menu, (0, 0, 100, 50) becomes (-4, -41, 104, 54), as the top takes 4 + 19 + 18. The menu
// counts as one row.
void WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (rect == nullptr) return;
  Frame frame = FrameOf(style, exStyle);
  rect->left = static_cast<std::int16_t>(rect->left - frame.side);
  rect->right = static_cast<std::int16_t>(rect->right + frame.side);
  rect->top = static_cast<std::int16_t>(rect->top - frame.side - frame.caption - (menu ? GetSystemMetrics(SM_CYMENU) : 0));
  rect->bottom = static_cast<std::int16_t>(rect->bottom + frame.side);
}
