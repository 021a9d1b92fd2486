// The SCROLLBAR control and the scroll bars of WS_HSCROLL / WS_VSCROLL windows: their geometry
// and look, tracking the mouse on them with auto-repeat, and the range and position calls.
#include <algorithm>
#include <optional>
#include <string>

#include "platform/present/vkeys.h"
#include "platform/user/control_support.h"
#include "platform/user/controls.h"
#include "platform/user/controls_styles.h"
#include "platform/user/scroll_bar.h"

namespace orv::user {

namespace {

constexpr UINT kRepeatTimer = 1;
constexpr UINT kFirstRepeat = 250;  // ms a held arrow or page waits before it repeats
constexpr UINT kRepeat = 50;
constexpr char kTrackerClass[] = "OrvScrollTracker";

enum class Part { None, LineUp, PageUp, Thumb, PageDown, LineDown };
enum class Direction { Up, Down, Left, Right };

// The calls that set these values clamp min and max to 16 bits and pos into the range. max may
// still lie below min, which Layout treats like an empty range.
struct BarValues {
  int min = 0;
  int max = 0;
  int pos = 0;
  UINT disabled = ESB_ENABLE_BOTH;
};

int Clamp16(int value) { return std::clamp(value, -32768, 32767); }
// The upper bound is raised to min because std::clamp needs its bounds in order: with a range of
// 10 to 5 the result is 10.
int ClampPos(const BarValues& values, int pos) {
  return std::clamp(pos, values.min, std::max(values.min, values.max));
}

// A bar laid out along its length. Arrows and thumb are boxes with black edges; the thumb's edge
// may lie on an arrow's.
struct Geometry {
  gfx::Rect rect;
  bool vertical = true;
  int length = 0;
  int arrow = 0;
  int thumb = 0;  // its size along the bar; 0 when none is shown
  int thumb_start = 0;
  int travel = 0;  // how far the thumb moves from the lowest position to the highest

  // Along and Across turn a point into offsets from the bar's start and side, so the point must be
  // in the same coordinates as rect. The rest of the code then needs no separate case for each
  // direction.
  int Along(POINT p) const { return vertical ? p.y - rect.top : p.x - rect.left; }
  int Across(POINT p) const { return vertical ? p.x - rect.left : p.y - rect.top; }
  int Thickness() const { return vertical ? rect.width() : rect.height(); }
  // A box from `from` to `to` along the bar and over its full thickness, less `inset` on both long
  // sides.
  RECT Span(int from, int to, int inset = 0) const {
    RECT r;
    if (vertical) {
      SetRect(&r, rect.left + inset, rect.top + from, rect.right - inset, rect.top + to);
    } else {
      SetRect(&r, rect.left + from, rect.top + inset, rect.left + to, rect.bottom - inset);
    }
    return r;
  }
};

bool AllDisabled(const BarValues& values) {
  return (values.disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH;
}

// Works out arrows and thumb for drawing and hit testing alike, so that the two agree. `pos` is
// separate from values.pos because a dragged thumb is shown where the mouse holds it.
Geometry Layout(const gfx::Rect& rect, bool vertical, const BarValues& values, int pos) {
  Geometry g;
  g.rect = rect;
  g.vertical = vertical;
  g.length = vertical ? rect.height() : rect.width();
  // A bar too short for two full arrows shares its length between them: one 20 long gets arrows of
  // at most 10.
  g.arrow =
      std::max(0, std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), g.length / 2));
  int thumb = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
  // The 2 extra pixels let the thumb's black edge lie on the edge of either arrow. With length 100
  // and arrows of 16, the thumb has 70 to move in, from 15 up to 85.
  int span = g.length - 2 * g.arrow + 2;
  // Without a real range, without room, or with both arrows disabled, thumb and travel stay 0, and
  // PartAt finds nothing between the arrows.
  if (values.max > values.min && span >= thumb && !AllDisabled(values)) {
    g.thumb = thumb;
    g.travel = span - thumb;
    long range = values.max - values.min;
    long offset = ClampPos(values, pos) - values.min;
    // Half the range is added to round to the nearest pixel. With arrows and thumb of 16 on a bar
    // of 100, travel is 54; position 50 of 0 to 100 gives (2700 + 50) / 100 = 27, so the thumb
    // starts at 15 + 27 = 42.
    g.thumb_start = g.arrow - 1 + static_cast<int>((offset * g.travel + range / 2) / range);
  }
  return g;
}

// The position a thumb dragged to `thumb_start` stands for.
int PosAt(const Geometry& g, const BarValues& values, int thumb_start) {
  // Also keeps the division below from dividing by zero when there is no thumb or it fills its
  // whole span.
  if (g.travel <= 0) return values.min;
  // The reverse of Layout's formula, clamped so that a mouse beyond the ends gives min or max.
  // With travel 54 and a range of 0 to 100, a thumb start of 42 is offset 27, and (2700 + 27) / 54
  // gives position 50 again.
  long offset = std::clamp(thumb_start - (g.arrow - 1), 0, g.travel);
  long range = values.max - values.min;
  return values.min + static_cast<int>((offset * range + g.travel / 2) / g.travel);
}

// The point must be in the coordinates of g.rect: screen coordinates for the geometry that
// GeometryOf returns.
Part PartAt(const Geometry& g, const BarValues& values, POINT p) {
  int along = g.Along(p);
  int across = g.Across(p);
  if (along < 0 || along >= g.length || across < 0 || across >= g.Thickness()) return Part::None;
  // The arrows are tested before the thumb, so a pixel where their edges overlap belongs to the
  // arrow. A disabled arrow answers None, and no press starts there.
  if (along < g.arrow) return (values.disabled & ESB_DISABLE_LTUP) != 0 ? Part::None : Part::LineUp;
  if (along >= g.length - g.arrow)
    return (values.disabled & ESB_DISABLE_RTDN) != 0 ? Part::None : Part::LineDown;
  if (g.thumb == 0) return Part::None;
  if (along < g.thumb_start) return Part::PageUp;
  if (along < g.thumb_start + g.thumb) return Part::Thumb;
  return Part::PageDown;
}

// Only arrows and pages have a code that repeats. BeginTrack and RepeatTrack leave before this
// call when the thumb is held, so the default is not reached from them.
WPARAM CodeOf(Part part) {
  switch (part) {
    case Part::LineUp:
      return SB_LINEUP;
    case Part::LineDown:
      return SB_LINEDOWN;
    case Part::PageUp:
      return SB_PAGEUP;
    case Part::PageDown:
      return SB_PAGEDOWN;
    default:
      return SB_ENDSCROLL;
  }
}

// A black triangle (grey when disabled) pointing its way, in the middle of an arrow's face.
void DrawGlyph(HDC dc, const RECT& face, Direction direction, int shift, bool disabled) {
  int width = face.right - face.left;
  int height = face.bottom - face.top;
  // Forced odd so that the triangle has a single pixel at its tip. A face of 14 by 14 gives base 7
  // and 4 rows, which are 1, 3, 5 and 7 pixels wide.
  int base = (std::min(width, height) / 2) | 1;
  int rows = (base + 1) / 2;
  int cx = face.left + width / 2 + shift;
  int cy = face.top + height / 2 + shift;
  int color = disabled ? COLOR_BTNSHADOW : COLOR_BTNTEXT;
  // Row i is 2 * i + 1 pixels wide, so i = 0 is the tip. Up and Left start with the tip at the low
  // coordinate; Down and Right count the coordinate backwards to put it at the far end.
  for (int i = 0; i < rows; ++i) {
    switch (direction) {
      case Direction::Up: {
        int y = cy - rows / 2 + i;
        FillWithSysColor(dc, cx - i, y, cx + i + 1, y + 1, color);
        break;
      }
      case Direction::Down: {
        int y = cy - rows / 2 + (rows - 1 - i);
        FillWithSysColor(dc, cx - i, y, cx + i + 1, y + 1, color);
        break;
      }
      case Direction::Left: {
        int x = cx - rows / 2 + i;
        FillWithSysColor(dc, x, cy - i, x + 1, cy + i + 1, color);
        break;
      }
      case Direction::Right: {
        int x = cx - rows / 2 + (rows - 1 - i);
        FillWithSysColor(dc, x, cy - i, x + 1, cy + i + 1, color);
        break;
      }
    }
  }
}

void DrawArrow(HDC dc, const RECT& box, Direction direction, bool pressed, bool disabled) {
  RECT face = box;
  // Leaves one pixel of the black that DrawBar has filled in as the arrow's outline. On a very
  // small bar no face remains and nothing more is drawn.
  InflateRect(&face, -1, -1);
  if (face.right <= face.left || face.bottom <= face.top) return;
  if (pressed) {
    DrawPushedFace(dc, face);
  } else {
    DrawRaisedFace(dc, face);
  }
  // The glyph moves one pixel right and down with a pressed face.
  DrawGlyph(dc, face, direction, pressed ? 1 : 0, disabled);
}

// The whole bar: black outline, the two arrows, the shaft in `shaft` and the thumb. `pressed` is
// the part held down under the mouse (pages show inverted).
void DrawBar(HDC dc, const Geometry& g, const BarValues& values, bool disabled, Part pressed,
             HBRUSH shaft) {
  // The whole bar is first filled black, and the parts are then painted inside it. What they leave
  // uncovered is the outline.
  FillWithSysColor(dc, g.rect.left, g.rect.top, g.rect.right, g.rect.bottom, COLOR_WINDOWFRAME);
  bool up_disabled = disabled || (values.disabled & ESB_DISABLE_LTUP) != 0;
  bool down_disabled = disabled || (values.disabled & ESB_DISABLE_RTDN) != 0;
  DrawArrow(dc, g.Span(0, g.arrow), g.vertical ? Direction::Up : Direction::Left,
            pressed == Part::LineUp, up_disabled);
  DrawArrow(dc, g.Span(g.length - g.arrow, g.length),
            g.vertical ? Direction::Down : Direction::Right, pressed == Part::LineDown,
            down_disabled);
  RECT middle = g.Span(g.arrow, g.length - g.arrow, 1);
  if (middle.right > middle.left && middle.bottom > middle.top) FillRect(dc, &middle, shaft);
  // A disabled bar shows neither thumb nor inverted page, even when the layout has a thumb.
  if (g.thumb == 0 || disabled) return;
  if (pressed == Part::PageUp) {
    RECT page = g.Span(g.arrow, g.thumb_start, 1);
    InvertRect(dc, &page);
  } else if (pressed == Part::PageDown) {
    RECT page = g.Span(g.thumb_start + g.thumb, g.length - g.arrow, 1);
    InvertRect(dc, &page);
  }
  // Drawn after the shaft and the page, as a black box with a raised face inside, so that its edge
  // covers the arrow's where they meet.
  RECT box = g.Span(g.thumb_start, g.thumb_start + g.thumb);
  FillWithSysColor(dc, box.left, box.top, box.right, box.bottom, COLOR_WINDOWFRAME);
  InflateRect(&box, -1, -1);
  DrawRaisedFace(dc, box);
}

// A press on a bar followed with the mouse captured.
struct Track {
  HWND capture;  // the window that has the mouse: the control, or a tracker for a window's bar
  HWND owner;    // the control, or the window whose bar it is
  int bar = SB_CTL;
  Part part = Part::None;
  bool over = true;  // the mouse is on the pressed arrow or page: only then it repeats
  bool repeating = false;
  int grab = 0;  // where along the thumb the mouse took it
  // The position at the press, to which the thumb returns when the mouse strays too far across the
  // bar.
  int start_pos = 0;
  int pos = 0;    // where the dragged thumb stands
  // Kept so that RepeatTrack can test again what lies under a mouse that has not moved.
  POINT mouse{};  // screen
};

class ScrollBarControl;
LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TrackerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The values of a window's own scroll bars live in its property list, under names no program
// can make, as the 16-bit values they are.
std::string PropertyName(int bar, char field) {
  return std::string("\x01SB") + (bar == SB_VERT ? 'V' : 'H') + field;
}

DWORD StyleBit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// The property 'n' (min) decides whether values were stored at all, because StoreWindowValues
// writes the four together. Without it the style gives the default range, and a window without the
// bar has 0 to 0.
BarValues WindowValues(const Window* window, int bar) {
  BarValues values;
  auto field = [&](char name) -> std::optional<int> {
    auto found = window->properties.find(PropertyName(bar, name));
    if (found == window->properties.end()) return std::nullopt;
    // Sign-extends the stored word: -5 is kept as 0xFFFB and comes back as -5.
    return static_cast<std::int16_t>(found->second.value());
  };
  if (auto min = field('n')) {
    values.min = *min;
    values.max = field('x').value_or(*min);
    values.pos = field('p').value_or(*min);
    values.disabled = static_cast<UINT>(field('d').value_or(0));
  } else if ((window->style & StyleBit(bar)) != 0) {
    values.max = 100;  // a window's scroll bar starts with the range 0 to 100
  }
  return values;
}

void StoreWindowValues(Window* window, int bar, const BarValues& values) {
  auto store = [&](char name, int value) {
    window->properties[PropertyName(bar, name)] = HANDLE(static_cast<WORD>(value));
  };
  store('n', values.min);
  store('x', values.max);
  store('p', values.pos);
  store('d', static_cast<int>(values.disabled));
}

// The window's scroll bar in screen coordinates: it lies just outside the client area, its
// edges on the window's border.
std::optional<gfx::Rect> WindowBarRect(const Window* window, int bar) {
  if ((window->style & StyleBit(bar)) == 0) return std::nullopt;
  const gfx::Rect& c = window->client;
  // The bar overlaps the border by one pixel at each end. For a client area of (10,10)-(210,110)
  // and a bar width of 17 this is (210,9)-(227,111).
  if (bar == SB_VERT)
    return gfx::Rect{c.right, c.top - 1, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom + 1};
  return gfx::Rect{c.left - 1, c.bottom, c.right + 1, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

class ScrollBarControl {
public:
  ScrollBarControl(HWND hwnd, const CREATESTRUCT& create)
      : hwnd_(hwnd), style_(static_cast<DWORD>(create.style)) {}

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  bool vertical() const { return (style_ & SBS_VERT) != 0; }
  void Draw(HDC dc);
  void Redraw();

  BarValues values;
  // Set only while a press is followed. Its presence tells the mouse and timer messages whether
  // they concern the bar.
  std::optional<Track> track;

private:
  bool SizeBox() const { return (style_ & SBS_SIZEBOX) != 0; }
  void Align(const CREATESTRUCT& create);
  void ButtonDown(POINT point);
  void EndTrack();

  HWND hwnd_;
  DWORD style_;
};

// A hidden window that holds the mouse while a window's own scroll bar is tracked, so that the
// window's procedure never sees the mouse messages of the press.
class Tracker {
public:
  Tracker(HWND hwnd, const CREATESTRUCT& create)
      : track(*static_cast<const Track*>(create.lpCreateParams)) {
    track.capture = hwnd;
  }
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  Track track;
};

ScrollBarControl* FindControl(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  // The class procedure is compared before the state is fetched, so that the state of some other
  // kind of window is not read as a ScrollBarControl.
  if (window == nullptr || window->window_class == nullptr ||
      window->window_class->proc != ScrollBarProc)
    return nullptr;
  return ControlState<ScrollBarControl>(hwnd);
}

// The press now followed on this bar, or null. The pointer leads into the control's or tracker's
// own state, so it must not be kept across a call that may end the press.
const Track* ActiveTrack(HWND owner, int bar) {
  if (bar == SB_CTL) {
    ScrollBarControl* control = FindControl(owner);
    return control != nullptr && control->track ? &*control->track : nullptr;
  }
  // A window's bar has no state of its own to hold the press. Its tracker is found as the window
  // with the mouse capture, and owner and bar must then match.
  Window* capture = WM().capture;
  if (capture == nullptr || capture->dead || capture->window_class == nullptr ||
      capture->window_class->proc != TrackerProc) {
    return nullptr;
  }
  Tracker* tracker = ControlState<Tracker>(capture->handle);
  if (tracker == nullptr || tracker->track.owner != owner || tracker->track.bar != bar)
    return nullptr;
  return &tracker->track;
}

bool IsVertical(HWND owner, int bar) {
  if (bar != SB_CTL) return bar == SB_VERT;
  ScrollBarControl* control = FindControl(owner);
  return control != nullptr && control->vertical();
}

BarValues ValuesOf(HWND owner, int bar) {
  if (bar == SB_CTL) {
    ScrollBarControl* control = FindControl(owner);
    return control != nullptr ? control->values : BarValues{};
  }
  Window* window = FindWindowObject(owner);
  return window != nullptr ? WindowValues(window, bar) : BarValues{};
}

std::optional<gfx::Rect> ScreenRectOf(HWND owner, int bar) {
  Window* window = FindWindowObject(owner);
  if (window == nullptr) return std::nullopt;
  if (bar == SB_CTL) return window->client;
  return WindowBarRect(window, bar);
}

// Screen coordinates. Pass the track to see a dragged thumb where it is shown; pass null to place
// it by the stored position.
std::optional<Geometry> GeometryOf(HWND owner, int bar, const BarValues& values,
                                   const Track* track) {
  std::optional<gfx::Rect> rect = ScreenRectOf(owner, bar);
  if (!rect) return std::nullopt;
  int pos = track != nullptr && track->part == Part::Thumb ? track->pos : values.pos;
  return Layout(*rect, IsVertical(owner, bar), values, pos);
}

void DrawWindowBar(Window* window, int bar, HDC dc) {
  std::optional<gfx::Rect> rect = WindowBarRect(window, bar);
  if (!rect) return;
  BarValues values = WindowValues(window, bar);
  const Track* track = ActiveTrack(window->handle, bar);
  int pos = track != nullptr && track->part == Part::Thumb ? track->pos : values.pos;
  // The window DC starts at the window's top left corner, so the screen rectangle is moved by
  // that. A window at (100,50) with a bar at x 300 draws it at x 200.
  Geometry g =
      Layout(rect->Offset(-window->rect.left, -window->rect.top), bar == SB_VERT, values, pos);
  // Once the mouse has left the pressed part, the bar is drawn as if nothing were held, although
  // the press goes on.
  Part pressed = track != nullptr && track->over ? track->part : Part::None;
  DrawBar(dc, g, values, (window->style & WS_DISABLED) != 0, pressed, HBRUSH(COLOR_SCROLLBAR + 1));
}

void RedrawBar(HWND owner, int bar) {
  if (bar == SB_CTL) {
    if (ScrollBarControl* control = FindControl(owner)) control->Redraw();
    return;
  }
  Window* window = FindWindowObject(owner);
  if (window == nullptr || !IsShown(window)) return;
  HDC dc = GetWindowDC(owner);
  DrawWindowBar(window, bar, dc);
  ReleaseDC(owner, dc);
}

// A control reports to its parent and puts its own handle in the high word of lParam; a window's
// bar reports to the window itself with 0 there. The low word carries the position, cut to 16
// bits. The receiver may end the press or destroy windows, so callers must not rely on their state
// afterwards.
void Notify(const Track& track, WPARAM code, int pos = 0) {
  UINT message = IsVertical(track.owner, track.bar) ? WM_VSCROLL : WM_HSCROLL;
  HWND target = track.bar == SB_CTL ? GetParent(track.owner) : track.owner;
  if (!target) return;
  WORD control = track.bar == SB_CTL ? track.owner.value() : 0;
  SendMessage(target, message, code, MAKELPARAM(static_cast<WORD>(pos), control));
}

// The press itself: which part was hit. False when nothing there reacts.
bool StartTrack(Track& track, POINT screen) {
  BarValues values = ValuesOf(track.owner, track.bar);
  std::optional<Geometry> g = GeometryOf(track.owner, track.bar, values, nullptr);
  if (!g) return false;
  track.part = PartAt(*g, values, screen);
  if (track.part == Part::None) return false;
  track.mouse = screen;
  if (track.part == Part::Thumb) {
    // Remembered so that the thumb does not jump under the mouse: a press at 50 on a thumb
    // starting at 42 gives 8, and MoveTrack takes 8 off each later mouse offset.
    track.grab = g->Along(screen) - g->thumb_start;
    track.start_pos = track.pos = values.pos;
  }
  return true;
}

// Shows the press and sends its first code; an arrow or a page then repeats on a timer.
void BeginTrack(const Track& track) {
  RedrawBar(track.owner, track.bar);
  if (track.part == Part::Thumb) return;
  // The timer starts before the code is sent, because the receiver may end the press or destroy
  // the window, and `track` must not be used after that.
  SetTimer(track.capture, kRepeatTimer, kFirstRepeat, nullptr);
  Notify(track, CodeOf(track.part));
}

void MoveTrack(Track& track, POINT screen) {
  track.mouse = screen;
  BarValues values = ValuesOf(track.owner, track.bar);
  // No track is passed, so the thumb stands at the stored position. That does not matter to a
  // drag, for which PosAt uses only the arrow size and the travel.
  std::optional<Geometry> g = GeometryOf(track.owner, track.bar, values, nullptr);
  if (!g) return;
  if (track.part == Part::Thumb) {
    // Far away across the bar the thumb goes back to where it was taken from.
    int across = g->Across(screen);
    int thickness = g->Thickness();
    // With a thickness of 17 the drag holds for offsets from -34 to 50, which is two thicknesses
    // to either side of the bar.
    bool away = across < -2 * thickness || across >= 3 * thickness;
    int pos = away ? track.start_pos : PosAt(*g, values, g->Along(screen) - track.grab);
    // Several pixels can stand for one position. The owner hears of a drag only when the position
    // changes.
    if (pos == track.pos) return;
    track.pos = pos;
    RedrawBar(track.owner, track.bar);
    Notify(track, SB_THUMBTRACK, pos);
    return;
  }
  // For an arrow or a page only the look changes here; the timer sends the codes.
  bool over = PartAt(*g, values, screen) == track.part;
  if (over == track.over) return;
  track.over = over;
  RedrawBar(track.owner, track.bar);
}

// A tick of the repeat timer: the part still under the mouse repeats (a page stops when the
// thumb has come to the mouse).
void RepeatTrack(Track& track) {
  if (track.part == Part::Thumb) return;
  // The first tick comes after the longer wait. Setting the same timer again shortens the interval
  // for the ticks that follow.
  if (!track.repeating) {
    track.repeating = true;
    SetTimer(track.capture, kRepeatTimer, kRepeat, nullptr);
  }
  // Values and geometry are read afresh at each tick, as the owner usually moves the thumb in
  // answer to the code before. When the thumb reaches the mouse, PartAt returns Thumb instead of
  // the page and the repeating stops.
  BarValues values = ValuesOf(track.owner, track.bar);
  std::optional<Geometry> g = GeometryOf(track.owner, track.bar, values, nullptr);
  if (!g) return;
  bool over = PartAt(*g, values, track.mouse) == track.part;
  if (over != track.over) {
    track.over = over;
    RedrawBar(track.owner, track.bar);
  }
  if (over) Notify(track, CodeOf(track.part));
}

// After the mouse has been given back: the bar shows its real position again and the owner
// hears how the press ended.
void FinishTrack(const Track& track) {
  RedrawBar(track.owner, track.bar);
  // The drag has not changed the stored position. Unless the owner answers with SetScrollPos, the
  // thumb stays where it was before the press.
  if (track.part == Part::Thumb) Notify(track, SB_THUMBPOSITION, track.pos);
  Notify(track, SB_ENDSCROLL);
}

// GetAsyncKeyState sets the top bit, which makes the result negative, while the key is down.
bool LeftButtonUp() { return GetAsyncKeyState(VK_LBUTTON) >= 0; }

// Tracking is done in screen coordinates, so that controls and window bars share the same code.
POINT ToScreen(HWND hwnd, LPARAM lParam) {
  POINT point = MAKEPOINT(lParam);
  ClientToScreen(hwnd, &point);
  return point;
}

void ScrollBarControl::Align(const CREATESTRUCT& create) {
  int cx = GetSystemMetrics(SM_CXVSCROLL);
  int cy = GetSystemMetrics(SM_CYHSCROLL);
  int x = create.x, y = create.y, width = create.cx, height = create.cy;
  bool top_left = (style_ & SBS_TOPALIGN) != 0;
  bool bottom_right = (style_ & SBS_BOTTOMALIGN) != 0;
  // Without an alignment style the control keeps the size it was created with. The left and right
  // alignment styles have the same bits as the top and bottom ones, so these two tests serve both
  // directions.
  if (!top_left && !bottom_right) return;
  // Only the thickness changes, while a size box gets both sides. A horizontal bar created at y 50
  // with height 100 and aligned to the bottom moves to y 50 + 100 - 17 = 133 if the metric is 17.
  if (SizeBox() || !vertical()) {
    if (bottom_right) y += height - cy;
    height = cy;
  }
  if (SizeBox() || vertical()) {
    if (bottom_right) x += width - cx;
    width = cx;
  }
  MoveWindow(hwnd_, x, y, width, height, FALSE);
}

void ScrollBarControl::Draw(HDC dc) {
  RECT client;
  GetClientRect(hwnd_, &client);
  HBRUSH shaft = AskCtlColor(hwnd_, dc, kCtlColorScrollBar);
  if (SizeBox()) {
    DrawRaisedFace(dc, client);
    return;
  }
  int pos = track && track->part == Part::Thumb ? track->pos : values.pos;
  // Laid out in client coordinates to suit the DC, unlike the screen geometry used for tracking.
  Geometry g = Layout(ToRect(client), vertical(), values, pos);
  Part pressed = track && track->over ? track->part : Part::None;
  DrawBar(dc, g, values, !IsWindowEnabled(hwnd_), pressed, shaft);
}

void ScrollBarControl::Redraw() {
  if (!IsWindowVisible(hwnd_)) return;
  HDC dc = GetDC(hwnd_);
  Draw(dc);
  ReleaseDC(hwnd_, dc);
}

void ScrollBarControl::ButtonDown(POINT point) {
  if ((GetWindowLong(hwnd_, GWL_STYLE) & WS_TABSTOP) != 0 && GetFocus() != hwnd_) SetFocus(hwnd_);
  // A size box has no parts to press, and a second press must not replace one that is still
  // followed.
  if (SizeBox() || track) return;
  Track pressed;
  pressed.capture = pressed.owner = hwnd_;
  pressed.bar = SB_CTL;
  if (!StartTrack(pressed, point)) return;
  // Stored before BeginTrack, because drawing reads the pressed part from `track`.
  track = pressed;
  SetCapture(hwnd_);
  HWND self = hwnd_;
  BeginTrack(*track);
  // The release may already have happened (both came in one go).
  ScrollBarControl* still = FindControl(self);
  if (still != nullptr && still->track && LeftButtonUp()) still->EndTrack();
}

// The press is copied and cleared first, so that the bar is redrawn from its stored position and a
// nested WM_CANCELMODE finds nothing to end. FinishTrack comes last because the owner may destroy
// the control in it.
void ScrollBarControl::EndTrack() {
  Track ended = *track;
  track.reset();
  KillTimer(hwnd_, kRepeatTimer);
  if (GetCapture() == hwnd_) ReleaseCapture();
  FinishTrack(ended);
}

LRESULT ScrollBarControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam)) Align(*create);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd_, &paint);
      Draw(dc);
      EndPaint(hwnd_, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_ENABLE:
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick clicks arrives as a double click and
    // has to count as a press too.
    case WM_LBUTTONDBLCLK:
      ButtonDown(ToScreen(hwnd_, lParam));
      return 0;
    case WM_MOUSEMOVE:
      if (track) MoveTrack(*track, ToScreen(hwnd_, lParam));
      return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      if (track) EndTrack();
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer && track) {
        // Another window has taken the mouse, so its release may never arrive here; the timer ends
        // the press instead.
        if (GetCapture() != hwnd_) {
          EndTrack();
        } else {
          RepeatTrack(*track);
        }
      }
      return 0;
    // A key sends its code at each WM_KEYDOWN, including the keyboard's repeats, and SB_ENDSCROLL
    // when it is released. Keys without a scroll meaning send nothing.
    case WM_KEYDOWN:
    case WM_KEYUP: {
      WPARAM code;
      switch (wParam) {
        case VK_UP:
        case VK_LEFT:
          code = SB_LINEUP;
          break;
        case VK_DOWN:
        case VK_RIGHT:
          code = SB_LINEDOWN;
          break;
        case VK_PRIOR:
          code = SB_PAGEUP;
          break;
        case VK_NEXT:
          code = SB_PAGEDOWN;
          break;
        case VK_HOME:
          code = SB_TOP;
          break;
        case VK_END:
          code = SB_BOTTOM;
          break;
        default:
          return 0;
      }
      // Serves only to address Notify, which needs the owner and the bar; the bar is SB_CTL by
      // default.
      Track keys;
      keys.owner = hwnd_;
      Notify(keys, message == WM_KEYDOWN ? code : WPARAM{SB_ENDSCROLL});
      return 0;
    }
    default:
      return DefWindowProc(hwnd_, message, wParam, lParam);
  }
}

LRESULT Tracker::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND self = track.capture;
  switch (message) {
    case WM_MOUSEMOVE:
      // The owner may be destroyed during a drag. The tracker then goes without sending anything.
      if (!IsWindow(track.owner)) {
        DestroyWindow(self);
      } else {
        MoveTrack(track, ToScreen(self, lParam));
      }
      return 0;
    case WM_TIMER:
      if (wParam != kRepeatTimer) return 0;
      // A tick with the capture lost or the owner gone falls through and ends the press as a
      // release does.
      if (GetCapture() == self && IsWindow(track.owner)) {
        RepeatTrack(track);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONUP:
    case WM_CANCELMODE: {
      // A copy, since `track` is destroyed with the window while FinishTrack still needs it. The
      // tracker goes first, so that ActiveTrack no longer finds the press when the bar is redrawn.
      Track ended = track;
      KillTimer(self, kRepeatTimer);
      if (GetCapture() == self) ReleaseCapture();
      DestroyWindow(self);  // this object goes with it
      if (IsWindow(ended.owner)) FinishTrack(ended);
      return 0;
    }
    default:
      return DefWindowProc(self, message, wParam, lParam);
  }
}

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchToState<ScrollBarControl>(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK TrackerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchToState<Tracker>(hwnd, message, wParam, lParam);
}

// Shows or hides a window's scroll bar by its style; the client area changes with it. False when
// it was already so.
bool ShowWindowBar(HWND hwnd, int bar, bool show) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr) return false;
  DWORD bit = StyleBit(bar);
  if (((window->style & bit) != 0) == show) return false;
  // WindowValues assumes 0 to 100 only while the style is set. Storing the range makes it last
  // when the bar is hidden later.
  if (show && window->properties.count(PropertyName(bar, 'n')) == 0) {
    BarValues values;
    values.max = 100;
    StoreWindowValues(window, bar, values);
  }
  int width = window->client.width();
  int height = window->client.height();
  if (show) {
    window->style |= bit;
  } else {
    window->style &= ~bit;
  }
  // Position, size and order stay as they are; SWP_FRAMECHANGED has the client area worked out
  // again for the new style.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // Looked up again because messages sent by SetWindowPos may have destroyed the window. The old
  // client size was kept by value for the same reason.
  window = FindWindowObject(hwnd);
  if (window != nullptr && (window->client.width() != width || window->client.height() != height)) {
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(window->client.width()),
                           static_cast<WORD>(window->client.height())));
  }
  return true;
}

bool IsWindowBar(int bar) { return bar == SB_HORZ || bar == SB_VERT; }

}  // namespace

void DrawWindowScrollBars(Window* window) {
  if (window == nullptr || !IsShown(window) || (window->style & (WS_HSCROLL | WS_VSCROLL)) == 0)
    return;
  HDC dc = GetWindowDC(window->handle);
  DrawWindowBar(window, SB_VERT, dc);
  DrawWindowBar(window, SB_HORZ, dc);
  // The corner belongs to neither bar. Its fill stays one pixel inside the bars' outer edges.
  if ((window->style & (WS_HSCROLL | WS_VSCROLL)) == (WS_HSCROLL | WS_VSCROLL)) {
    // The square between the two bars.
    gfx::Rect c = window->client.Offset(-window->rect.left, -window->rect.top);
    FillWithSysColor(dc, c.right + 1, c.bottom + 1, c.right + GetSystemMetrics(SM_CXVSCROLL) - 1,
                     c.bottom + GetSystemMetrics(SM_CYHSCROLL) - 1, COLOR_BTNFACE);
  }
  ReleaseDC(window->handle, dc);
}

// The point is in screen coordinates, like the rectangles from WindowBarRect. The two bars share
// the pixel at the client area's bottom right corner, and the vertical one, tested first, gets it.
int ScrollBarHitTest(Window* window, int x, int y) {
  if (window == nullptr) return HTNOWHERE;
  for (int bar : {SB_VERT, SB_HORZ}) {
    std::optional<gfx::Rect> rect = WindowBarRect(window, bar);
    if (rect && rect->Contains(x, y)) return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
  }
  return HTNOWHERE;
}

// Returns once the first code has been handled; the press then goes on through the messages that
// the tracker receives.
void TrackWindowScrollBar(HWND hwnd, int hit, POINT screen_point) {
  Track pressed;
  pressed.owner = hwnd;
  pressed.bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
  if (!StartTrack(pressed, screen_point)) return;
  HWND tracker =
      CreateWindowEx(0, kTrackerClass, "", WS_POPUP, 0, 0, 0, 0, hwnd, nullptr, nullptr, &pressed);
  if (!tracker) return;
  SetCapture(tracker);
  Tracker* state = ControlState<Tracker>(tracker);
  if (state == nullptr) return;
  BeginTrack(state->track);
  // The button may have been released before the capture was set, and WM_CANCELMODE then ends the
  // press. The tracker may also be gone already, if the owner's handler ended the press.
  if (IsWindow(tracker) && LeftButtonUp()) SendMessage(tracker, WM_CANCELMODE, 0, 0);
}

void RegisterScrollBarClass() {
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  RegisterSystemClass("SCROLLBAR", CS_DBLCLKS, ScrollBarProc, sizeof(ScrollBarControl*), arrow,
                      nullptr);
  RegisterSystemClass(kTrackerClass, 0, TrackerProc, sizeof(Tracker*), arrow, nullptr);
}

}  // namespace orv::user

using namespace orv::user;

// The position is clamped again to the new range: position 80 becomes 50 when the range shrinks to
// 0 to 50.
void WINAPI SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  if (bar == SB_CTL) {
    ScrollBarControl* control = FindControl(hwnd);
    if (control == nullptr) return;
    control->values.min = Clamp16(minPos);
    control->values.max = Clamp16(maxPos);
    control->values.pos = ClampPos(control->values, control->values.pos);
    if (redraw) control->Redraw();
    return;
  }
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || !IsWindowBar(bar)) return;
  BarValues values = WindowValues(window, bar);
  values.min = Clamp16(minPos);
  values.max = Clamp16(maxPos);
  values.pos = ClampPos(values, values.pos);
  StoreWindowValues(window, bar, values);
  // An empty range takes a window's scroll bar away; a real one brings it back.
  if (ShowWindowBar(hwnd, bar, values.max != values.min)) return;
  if (redraw) RedrawBar(hwnd, bar);
}

void WINAPI GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  // A bar code other than these three reports the range 0 to 0.
  BarValues values = bar == SB_CTL || IsWindowBar(bar) ? ValuesOf(hwnd, bar) : BarValues{};
  if (minPos != nullptr) *minPos = values.min;
  if (maxPos != nullptr) *maxPos = values.max;
}

// Returns the position from before the call, or 0 if the window or the bar is not found. While the
// thumb is dragged, the new position is stored but the bar goes on showing the dragged one.
int WINAPI SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (bar == SB_CTL) {
    ScrollBarControl* control = FindControl(hwnd);
    if (control == nullptr) return 0;
    int old = control->values.pos;
    control->values.pos = ClampPos(control->values, pos);
    if (redraw && control->values.pos != old) control->Redraw();
    return old;
  }
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || !IsWindowBar(bar)) return 0;
  BarValues values = WindowValues(window, bar);
  int old = values.pos;
  values.pos = ClampPos(values, pos);
  StoreWindowValues(window, bar, values);
  if (redraw && values.pos != old) RedrawBar(hwnd, bar);
  return old;
}

int WINAPI GetScrollPos(HWND hwnd, int bar) {
  if (bar != SB_CTL && !IsWindowBar(bar)) return 0;
  return ValuesOf(hwnd, bar).pos;
}

// For SB_CTL the control itself is shown or hidden; for a window's bars the style bit changes and
// the client area with it.
void WINAPI ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (bar == SB_CTL) {
    if (FindControl(hwnd) != nullptr) ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return;
  }
  if (bar == SB_HORZ || bar == SB_BOTH) ShowWindowBar(hwnd, SB_HORZ, show != 0);
  if (bar == SB_VERT || bar == SB_BOTH) ShowWindowBar(hwnd, SB_VERT, show != 0);
}

BOOL WINAPI EnableScrollBar(HWND hwnd, int bar, UINT flags) {
  // Drops other bits, so that the comparison with the stored flags is exact.
  flags &= ESB_DISABLE_BOTH;
  if (bar == SB_CTL) {
    ScrollBarControl* control = FindControl(hwnd);
    if (control == nullptr || control->values.disabled == flags) return FALSE;
    control->values.disabled = flags;
    control->Redraw();
    return TRUE;
  }
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || (!IsWindowBar(bar) && bar != SB_BOTH)) return FALSE;
  BOOL changed = FALSE;
  // With SB_BOTH each bar is compared and redrawn by itself, and the result is TRUE if at least
  // one has changed.
  for (int one : {SB_HORZ, SB_VERT}) {
    if (bar != SB_BOTH && bar != one) continue;
    BarValues values = WindowValues(window, one);
    if (values.disabled == flags) continue;
    values.disabled = flags;
    StoreWindowValues(window, one, values);
    RedrawBar(hwnd, one);
    changed = TRUE;
  }
  return changed;
}
