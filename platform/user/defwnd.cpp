// What a window does with a message it does not handle itself.
#include <algorithm>
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/kernel/lstr.h"
#include "platform/user/caption_boxes.h"
#include "platform/user/menu.h"
#include "platform/user/scroll_bar.h"
#include "platform/user/window_manager.h"

namespace orv::user {

namespace {

// Supplies the default answer to window messages: geometry and hit testing, painting of the frame,
// activation, text, cursor and colours. WM_NCCALCSIZE carves the client area out of the window
// rectangle, and HitTest and DrawFrame rely on that split, so a change to the frame's layout has
// to be made in these places together. DrawFrame takes its colours from caption_active, which
// WM_NCACTIVATE sets before it repaints. Work on menus, scroll bars, caption boxes and system
// commands is passed to their own functions.
constexpr WORD kApplicationIcon = 32512;  // the default icon

// Takes screen coordinates and tests from the most specific area outwards, so the order decides:
// client, caption with its boxes, menu bar, scroll bars, sizing frame, then plain border. The
// client test comes early because the later tests assume the point lies in the non-client part.
int HitTest(Window* window, int x, int y) {
  if (!window->rect.Contains(x, y)) return HTNOWHERE;
  if (window->minimized) return HTCAPTION;  // an icon is all caption
  if (window->client.Contains(x, y)) return HTCLIENT;
  Frame frame = FrameOf(window->style, window->ex_style);
  // The window without its side frame. With a side of 4, a window from 100 to 300 has an inner
  // span of 104 to 299, and a caption of 20 covers y 104 to 123.
  gfx::Rect inner{window->rect.left + frame.side, window->rect.top + frame.side, window->rect.right - frame.side,
                  window->rect.bottom - frame.side};
  if (frame.caption > 0 && y >= inner.top && y < inner.top + frame.caption && x >= inner.left && x < inner.right) {
    int button = GetSystemMetrics(SM_CXSIZE);
    // The system-menu box is the leftmost SM_CXSIZE pixels of the caption, and exists only with
    // WS_SYSMENU.
    if ((window->style & WS_SYSMENU) != 0 && x < inner.left + button) return HTSYSMENU;
    if (int box = CaptionBoxHit(window, x, y); box != HTNOWHERE) return box;
    return HTCAPTION;
  }
  POINT point{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
  if (MenuBarContains(window->handle, point)) return HTMENU;
  if (inner.Contains(x, y)) {
    int bar = ScrollBarHitTest(window, x, y);
    if (bar != HTNOWHERE) return bar;
  }
  // Only a thick frame can be sized. Corners are tested before edges, since a corner point
  // satisfies both edge tests. A corner is just the square where two frame strips meet.
  if ((window->style & WS_THICKFRAME) != 0 && !inner.Contains(x, y)) {
    bool left = x < inner.left, right = x >= inner.right, top = y < inner.top, bottom = y >= inner.bottom;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    // The point is outside the inner rectangle and the other three sides are ruled out, so it is
    // the bottom edge.
    return HTBOTTOM;
  }
  // What remains is a thin frame, or an inner point that no menu or scroll bar claimed.
  return HTBORDER;
}

}  // namespace

// The frame: a black border, the caption bar in the active or inactive colour.
void DrawFrame(Window* window) {
  if (window == WM().desktop() || !IsShown(window)) return;
  if (window->minimized) {
    // An icon's frame is its title.
    if (!window->icon_title.empty()) PaintDesktop(gfx::Region(window->icon_title));
    return;
  }
  Frame frame = FrameOf(window->style, window->ex_style);
  if (frame.side == 0 && frame.caption == 0) return;
  HDC dc = GetWindowDC(window->handle);
  gdi::DeviceContext* context = gdi::FindDC(dc);
  if (context == nullptr) return;
  // The window DC counts from the window's own corner, while the client rectangle is in screen
  // coordinates and has to be shifted. A window at 100 with its client at 104 gives a client left
  // of 4.
  gfx::Rect whole{0, 0, window->rect.width(), window->rect.height()};
  gfx::Pixel border = gdi::ToPixel(GetSysColor(COLOR_WINDOWFRAME));
  bool active = window->caption_active;
  gfx::Pixel face = gdi::ToPixel(GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
  // Everything outside the client area: frame colour, then the caption.
  gfx::Region outside = gfx::Region(whole).Subtract(window->client.Offset(-window->rect.left, -window->rect.top));
  for (const gfx::Rect& part : outside.rects()) gdi::FillDC(*context, part, face);
  // Runs once at most: a frame of any thickness gets a single dark line outside, and a window with
  // a caption but no side frame gets none.
  for (int i = 0; i < std::min(frame.side, 1); ++i) {
    gdi::FillDC(*context, {0, 0, whole.right, 1}, border);
    gdi::FillDC(*context, {0, whole.bottom - 1, whole.right, whole.bottom}, border);
    gdi::FillDC(*context, {0, 0, 1, whole.bottom}, border);
    gdi::FillDC(*context, {whole.right - 1, 0, whole.right, whole.bottom}, border);
  }
  if (frame.caption > 0) {
    gfx::Rect caption{frame.side, frame.side, whole.right - frame.side, frame.side + frame.caption};
    gdi::FillDC(*context, caption, gdi::ToPixel(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)));
    // The caption's last row is a dividing line, which is why the boxes and the text below stop
    // one pixel short of it.
    gdi::FillDC(*context, {caption.left, caption.bottom - 1, caption.right, caption.bottom}, border);
    if ((window->style & WS_SYSMENU) != 0) {
      // The system-menu box: a grey button with a bar, at the caption's left.
      int size = std::min(GetSystemMetrics(SM_CXSIZE), caption.height() - 1);
      gfx::Rect box{caption.left, caption.top, caption.left + size, caption.bottom - 1};
      gdi::FillDC(*context, box, gdi::ToPixel(GetSysColor(COLOR_BTNFACE)));
      gdi::FillDC(*context, {box.right, box.top, box.right + 1, box.bottom}, border);
      // The bar is three rows high, two white and the last dark. A box with top 4 and height 18
      // gives 12, so rows 12 and 13 are white and row 14 is dark.
      int bar = box.top + box.height() / 2 - 1;
      gdi::FillDC(*context, {box.left + 3, bar, box.right - 3, bar + 3}, gdi::ToPixel(RGB(255, 255, 255)));
      gdi::FillDC(*context, {box.left + 3, bar + 2, box.right - 3, bar + 3}, border);
      // Skips the box and its one-pixel divider, so the title is centred in the space that is
      // left.
      caption.left = box.right + 1;
    }
    DrawCaptionBoxes(dc, window, HTNOWHERE);
    // The right end shrinks too, which keeps a long title from running over the caption boxes.
    caption.right = CaptionBoxesLeft(window, caption.right);
    RECT text = ToRECT(caption.Offset(0, 0));
    text.bottom = static_cast<std::int16_t>(text.bottom - 1);
    HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(dc, window->title.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old_font);
  }
  ReleaseDC(window->handle, dc);
}

}  // namespace orv::user

using namespace orv::user;
namespace gfx = orv::gfx;

// The fallback for messages a window procedure passes on. Handlers that send messages or call the
// window's procedure may run application code, which can change or destroy the window.
LRESULT WINAPI DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (create != nullptr && create->lpszName != nullptr) window->title = create->lpszName;
      return 1;
    }
    case WM_NCCALCSIZE: {
      auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
      if (params == nullptr || window->minimized) return 0;  // an icon has no frame
      Frame frame = FrameOf(window->style, window->ex_style);
      // The rectangle arrives as the window's and leaves as the client area. Frame and caption
      // come off first, then the menu bar, then the scroll bars.
      RECT& rect = params->rgrc[0];
      rect.left = static_cast<std::int16_t>(rect.left + frame.side);
      rect.right = static_cast<std::int16_t>(rect.right - frame.side);
      rect.top = static_cast<std::int16_t>(rect.top + frame.side + frame.caption);
      rect.top = static_cast<std::int16_t>(rect.top + MenuBarHeight(hwnd));
      rect.bottom = static_cast<std::int16_t>(rect.bottom - frame.side);
      // The client gives up one pixel less than the metric: with a bar width of 17, a right edge
      // of 200 becomes 184.
      if ((window->style & WS_VSCROLL) != 0) rect.right = static_cast<std::int16_t>(rect.right - GetSystemMetrics(SM_CXVSCROLL) + 1);
      if ((window->style & WS_HSCROLL) != 0) rect.bottom = static_cast<std::int16_t>(rect.bottom - GetSystemMetrics(SM_CYHSCROLL) + 1);
      return 0;
    }
    case WM_NCHITTEST: {
      POINT point = MAKEPOINT(lParam);
      return HitTest(window, point.x, point.y);
    }
    case WM_NCPAINT:
      DrawFrame(window);
      PaintMenuBar(hwnd);
      DrawWindowScrollBars(window);
      return 0;
    case WM_NCACTIVATE:
      // Stored before drawing, because DrawFrame picks the caption and border colours from it.
      window->caption_active = wParam != 0;
      DrawFrame(window);
      PaintMenuBar(hwnd);
      DrawWindowScrollBars(window);
      return 1;
    case WM_NCLBUTTONDOWN:
      if (wParam == HTVSCROLL || wParam == HTHSCROLL) {
        TrackWindowScrollBar(hwnd, static_cast<int>(wParam), MAKEPOINT(lParam));
        return 0;
      }
      return NonClientButtonDown(hwnd, wParam, lParam);
    case WM_ERASEBKGND: {
      HBRUSH brush = window->window_class->background;
      // A brush of COLOR_xxx + 1 stands for that system colour.
      RECT rect;
      GetClientRect(hwnd, &rect);
      HDC dc = HDC(static_cast<int>(wParam));
      // Zero tells the caller that the background was not erased.
      if (!brush) return 0;
      FillRect(dc, &rect, brush);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // The pair validates the update region even though nothing is drawn; without it WM_PAINT
      // would keep coming.
      BeginPaint(hwnd, &paint);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_PAINTICON: {
      // A minimised window shows its class icon, else the default one.
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      HICON icon = window->window_class->icon;
      if (!icon) icon = LoadIcon(nullptr, MAKEINTRESOURCE(kApplicationIcon));
      DrawIcon(dc, 0, 0, icon);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_ICONERASEBKGND: {
      // What lies under an icon is the desktop.
      RECT rect;
      GetClientRect(hwnd, &rect);
      // Made for this one fill, so it has to be deleted again.
      HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BACKGROUND));
      FillRect(HDC(static_cast<int>(wParam)), &rect, brush);
      DeleteObject(brush);
      return 1;
    }
    case WM_SETCURSOR: {
      // The parent may decide first; in the client area the class cursor, else the arrow.
      if ((window->style & WS_CHILD) != 0 && window->parent != nullptr &&
          SendMessage(window->parent->handle, WM_SETCURSOR, wParam, lParam) != 0) {
        return 1;
      }
      // Read as signed, because some hit codes are negative: 0xFFFE is -2.
      int hit = static_cast<std::int16_t>(LOWORD(static_cast<DWORD_PTR>(lParam)));
      if (hit == HTCLIENT && window->window_class->cursor) {
        SetCursor(window->window_class->cursor);
      } else {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
      }
      return 0;
    }
    case WM_MOUSEACTIVATE:
      // A child lets its parent decide first, and a nonzero answer from there is final.
      if ((window->style & WS_CHILD) != 0 && window->parent != nullptr) {
        LRESULT answer = SendMessage(window->parent->handle, WM_MOUSEACTIVATE, wParam, lParam);
        if (answer != 0) return answer;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      // The high word is nonzero for a minimised window, which is activated without being given
      // the focus.
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(static_cast<DWORD_PTR>(lParam)) == 0) SetFocus(hwnd);
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SETTEXT:
      window->title = lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "";
      // The title is part of the frame, so a shown window needs its frame painted again.
      if (IsShown(window)) InvalidateFrame(window);
      return 1;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPSTR>(lParam);
      if (buffer == nullptr || wParam == 0) return 0;
      // The count includes the terminator, and the result is the length actually copied: "Notepad"
      // with a count of 5 gives "Note" and returns 4.
      lstrcpyn(buffer, window->title.c_str(), wParam);
      return lstrlen(buffer);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(window->title.size());
    case WM_WINDOWPOSCHANGED: {
      auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (position == nullptr) return 0;
      // WM_MOVE reports the client corner relative to the parent's client area, not to the screen.
      gfx::Rect parent_client = window->parent->client;
      if ((position->flags & SWP_NOMOVE) == 0) {
        CallProc(window, WM_MOVE, 0,
                 MAKELPARAM(static_cast<WORD>(window->client.left - parent_client.left),
                            static_cast<WORD>(window->client.top - parent_client.top)));
      }
      // The WM_MOVE handler may have destroyed the window, in which case no WM_SIZE follows.
      if ((position->flags & SWP_NOSIZE) == 0 && !window->dead) {
        // Minimised is tested first, so a window with both flags set reports SIZE_MINIMIZED.
        WPARAM kind = window->minimized ? SIZE_MINIMIZED : window->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
        CallProc(window, WM_SIZE, kind,
                 MAKELPARAM(static_cast<WORD>(window->client.width()), static_cast<WORD>(window->client.height())));
      }
      return 0;
    }
    case WM_SYSCOMMAND:
      return SystemCommand(hwnd, wParam, lParam);
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      return SystemKey(hwnd, message, wParam, lParam);
    case WM_QUERYENDSESSION:
    // Agrees to the request; a window that wants to refuse has to answer 0 itself.
    case WM_QUERYOPEN:
      return 1;
    case WM_CTLCOLOR: {
      HDC dc = HDC(static_cast<int>(wParam));
      // The colours go into the DC and the brush is the result, so the control's text and its
      // background match.
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      // Scroll bar shafts take the scroll bar colour (the CTLCOLOR_SCROLLBAR code).
      if (HIWORD(static_cast<DWORD_PTR>(lParam)) == 5) return COLOR_SCROLLBAR + 1;
      return static_cast<LRESULT>(GetStockObject(WHITE_BRUSH).value());
    }
    default:
      return 0;
  }
}
