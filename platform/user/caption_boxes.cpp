// The caption's minimise and maximise boxes.
#include "platform/user/caption_boxes.h"

#include <algorithm>

#include "platform/present/vkeys.h"
#include "platform/user/control_support.h"
#include "platform/user/controls.h"
#include "platform/user/menu.h"

namespace orv::user {

namespace {

// Places and draws the minimise and maximise boxes of a caption and runs the press on one of them.
// LocalBox works out the geometry in window coordinates and CaptionBox adds the window's origin,
// so drawing and hit testing agree. TrackCaptionBox creates a hidden window, fills in its
// CaptionPress state, draws the box pushed and takes the capture. Mouse moves then redraw the box,
// and a button release or a cancel ends in Finish, which destroys the hidden window before it
// sends the system command.
constexpr char kCaptionBoxClass[] = "OrvCaptionBoxTracker";

// The boxes in window coordinates: the caption's band, from the right end inwards.
std::optional<gfx::Rect> LocalBox(const Window* window, int hit) {
  // No box for a minimised window, so drawing, hit testing and tracking all do nothing for it.
  if (window->minimized) return std::nullopt;
  Frame frame = FrameOf(window->style, window->ex_style);
  if (frame.caption <= 0) return std::nullopt;
  bool has_min = (window->style & WS_MINIMIZEBOX) != 0;
  bool has_max = (window->style & WS_MAXIMIZEBOX) != 0;
  // A hit code that is neither box falls through to `true` and gets no rectangle, so HTNOWHERE may
  // be passed.
  if (hit == HTMINBUTTON ? !has_min : hit == HTMAXBUTTON ? !has_max : true) return std::nullopt;
  // The box is caption - 1 high, and this cap keeps it from being wider than that.
  int size = std::min(GetSystemMetrics(SM_CXSIZE), frame.caption - 1);
  int right = window->rect.width() - frame.side;
  // The extra pixel is the dividing line's column. With width 200, side 4 and size 18 the maximise
  // box spans 178 to 196 and the minimise box 159 to 177, leaving column 177 for the line DrawBox
  // puts at left - 1.
  if (hit == HTMINBUTTON && has_max) right -= size + 1;
  return gfx::Rect{right - size, frame.side, right, frame.side + frame.caption - 1};
}

// A triangle pointing up or down, centred in the box.
void Triangle(HDC dc, const gfx::Rect& box, int centre_y, bool up) {
  HBRUSH black = HBRUSH(COLOR_BTNTEXT + 1);
  // Row 0 is the tip and each further row is two pixels wider: a box 18 wide gives half = 4 and
  // rows of 1, 3, 5 and 7 pixels.
  int half = std::max(2, box.width() / 4);
  for (int row = 0; row < half; ++row) {
    int y = up ? centre_y - half / 2 + row : centre_y + half / 2 - row;
    RECT line;
    SetRect(&line, box.left + box.width() / 2 - row, y, box.left + box.width() / 2 + row + 1,
            y + 1);
    FillRect(dc, &line, black);
  }
}

void DrawBox(HDC dc, const Window* window, int hit, bool pressed) {
  std::optional<gfx::Rect> box = LocalBox(window, hit);
  if (!box) return;
  RECT rect = ToRECT(*box);
  if (pressed) {
    DrawPushedFace(dc, rect);
  } else {
    DrawRaisedFace(dc, rect);
  }
  // A black line parts the box from the caption on its left.
  FillWithSysColor(dc, rect.left - 1, rect.top, rect.left, rect.bottom, COLOR_WINDOWFRAME);
  // The triangles move one pixel right and down with the pushed face.
  gfx::Rect face = box->Offset(pressed ? 1 : 0, pressed ? 1 : 0);
  int middle = face.top + face.height() / 2;
  if (hit == HTMINBUTTON) {
    Triangle(dc, face, middle, false);
  } else if (window->maximized) {
    // On a maximised window the box restores, shown by two triangles a quarter of the height above
    // and below the middle.
    Triangle(dc, face, middle - face.height() / 4, true);
    Triangle(dc, face, middle + face.height() / 4, false);
  } else {
    Triangle(dc, face, middle, true);
  }
}

// The press on a box: a hidden window with the capture, drawing the box pushed while the mouse
// is over it.
struct CaptionPress {
  CaptionPress(HWND self, const CREATESTRUCT&) : hwnd(self) {}
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Draw(bool pressed);
  bool Over(POINT client_point) const;
  void Finish(bool act);

  HWND hwnd;
  HWND target;
  int hit = HTNOWHERE;
  // What was drawn last, so that a mouse move redraws only when the pointer crosses the box's
  // edge.
  bool shown_pressed = false;
  bool finished = false;
};

void CaptionPress::Draw(bool pressed) {
  // Looked up again at each call, since the target may be destroyed while the button is down.
  Window* window = FindWindowObject(target);
  if (window == nullptr) return;
  shown_pressed = pressed;
  HDC dc = GetWindowDC(target);
  DrawBox(dc, window, hit, pressed);
  ReleaseDC(target, dc);
}

bool CaptionPress::Over(POINT client_point) const {
  Window* window = FindWindowObject(target);
  if (window == nullptr) return false;
  POINT point = client_point;
  // The point is relative to the hidden tracker window, while CaptionBox answers in screen
  // coordinates.
  ClientToScreen(hwnd, &point);
  std::optional<gfx::Rect> box = CaptionBox(window, hit);
  return box && box->Contains(point.x, point.y);
}

void CaptionPress::Finish(bool act) {
  if (finished) return;
  // Set before the steps below, so that a call arriving through one of them returns at once.
  finished = true;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (IsWindow(target)) Draw(false);
  // The target and the command are kept in locals because DestroyWindow ends the window this
  // object belongs to; no member is read after it.
  HWND window = target;
  WPARAM command = hit == HTMINBUTTON ? SC_MINIMIZE : IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE;
  DestroyWindow(hwnd);
  if (act && IsWindow(window)) SendMessage(window, WM_SYSCOMMAND, command, 0);
}

LRESULT CaptionPress::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE: {
      bool over = Over(MAKEPOINT(lParam));
      if (over != shown_pressed) Draw(over);
      return 0;
    }
    case WM_LBUTTONUP:
      Finish(Over(MAKEPOINT(lParam)));
      return 0;
    case WM_CANCELMODE:
      Finish(false);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK CaptionPressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchToState<CaptionPress>(hwnd, message, wParam, lParam);
}

}  // namespace

std::optional<gfx::Rect> CaptionBox(const Window* window, int hit) {
  std::optional<gfx::Rect> box = LocalBox(window, hit);
  if (box) *box = box->Offset(window->rect.left, window->rect.top);
  return box;
}

int CaptionBoxHit(const Window* window, int x, int y) {
  for (int hit : {HTMINBUTTON, HTMAXBUTTON}) {
    std::optional<gfx::Rect> box = CaptionBox(window, hit);
    if (box && box->Contains(x, y)) return hit;
  }
  return HTNOWHERE;
}

void DrawCaptionBoxes(HDC dc, const Window* window, int pressed) {
  for (int hit : {HTMINBUTTON, HTMAXBUTTON}) DrawBox(dc, window, hit, hit == pressed);
}

int CaptionBoxesLeft(const Window* window, int caption_right) {
  int left = caption_right;
  for (int hit : {HTMINBUTTON, HTMAXBUTTON}) {
    // One pixel further left than the box, for the dividing line. Without boxes the result stays
    // caption_right.
    if (std::optional<gfx::Rect> box = LocalBox(window, hit)) left = std::min(left, box->left - 1);
  }
  return left;
}

void TrackCaptionBox(HWND hwnd, int hit) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || !CaptionBox(window, hit)) return;
  HWND tracker = CreateWindowEx(0, kCaptionBoxClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                nullptr, nullptr);
  CaptionPress* state = ControlState<CaptionPress>(tracker);
  if (state == nullptr) return;
  state->target = hwnd;
  state->hit = hit;
  // Drawing first also sets shown_pressed, so a first move over the box draws nothing again.
  state->Draw(true);
  SetCapture(tracker);
  // The button may have been released before the capture was taken.
  if (GetAsyncKeyState(VK_LBUTTON) >= 0) {
    POINT cursor;
    GetCursorPos(&cursor);
    // Over expects tracker coordinates and turns them back into screen ones.
    ScreenToClient(tracker, &cursor);
    state->Finish(state->Over(cursor));
  }
}

void RegisterCaptionBoxClass() {
  RegisterSystemClass(kCaptionBoxClass, 0, CaptionPressProc, sizeof(CaptionPress*),
                      LoadCursor(nullptr, IDC_ARROW), nullptr);
}

}  // namespace orv::user
