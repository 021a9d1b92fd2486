// The caret: one for the whole session, owned by one window and drawn by inverting that window's
// pixels on the shared screen. A hide count decides whether it shows; while it shows, a timer of
// its owner on the session clock turns it on and off.
#include <optional>

#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/user/window_manager.h"

namespace orv::user {

namespace {

// Timers are kept per window and id; the caret's id is one that programs do not use for theirs.
constexpr UINT kBlinkTimer = 0xCA7E;
constexpr UINT kDefaultBlinkTime = 530;
const HBITMAP kGrayCaret = HBITMAP(1);

struct Caret {
  HWND owner;
  HBITMAP shape;  // none: solid; kGrayCaret: grey; else the bitmap that is inverted
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  int hidden = 1;  // a new caret is hidden until its first ShowCaret
  bool drawn = false;
};

struct CaretState {
  std::optional<Caret> caret;
  UINT blink_time = kDefaultBlinkTime;
  bool loaded = false;
};

CaretState g_state;  // the session's; cleared when the session ends

CaretState& State() {
  if (!g_state.loaded) {
    g_state.loaded = true;
    g_state.blink_time = GetProfileInt("windows", "CursorBlinkRate", kDefaultBlinkTime);
    if (g_state.blink_time == 0) g_state.blink_time = kDefaultBlinkTime;
    Session::Get().OnEnd([] { g_state = CaretState{}; });
  }
  return g_state;
}

void Invert(const Caret& caret) {
  HDC dc = GetDC(caret.owner);
  if (!dc) return;
  if (caret.shape && caret.shape != kGrayCaret) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, caret.shape);
    BitBlt(dc, caret.x, caret.y, caret.width, caret.height, memory, 0, 0, SRCINVERT);
    SelectObject(memory, old);
    DeleteDC(memory);
  } else if (caret.shape == kGrayCaret) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(GRAY_BRUSH));
    PatBlt(dc, caret.x, caret.y, caret.width, caret.height, PATINVERT);
    SelectObject(dc, old);
  } else {
    PatBlt(dc, caret.x, caret.y, caret.width, caret.height, DSTINVERT);
  }
  ReleaseDC(caret.owner, dc);
}

// The caret of `hwnd`, or the caret whatever its owner when hwnd is none (Win16 lets a task
// name no window).
Caret* CaretOf(HWND hwnd) {
  std::optional<Caret>& caret = State().caret;
  if (!caret) return nullptr;
  if (!IsWindow(caret->owner)) {
    caret.reset();  // its window went without destroying it
    return nullptr;
  }
  if (hwnd && hwnd != caret->owner) return nullptr;
  return &*caret;
}

void Toggle(Caret& caret) {
  Invert(caret);
  caret.drawn = !caret.drawn;
}

void RestartBlink(const Caret& caret) {
  SetTimer(caret.owner, kBlinkTimer, State().blink_time, [](HWND hwnd, UINT, UINT, DWORD) {
    Caret* blinking = CaretOf(hwnd);
    if (blinking != nullptr && blinking->hidden == 0) Toggle(*blinking);
  });
}

}  // namespace

// BeginPaint hides the caret of the window it paints and EndPaint shows it again, so that what
// the window paints over the caret is not inverted later.
void HideCaretForPaint(HWND hwnd) {
  if (CaretOf(hwnd) != nullptr) HideCaret(hwnd);
}

void ShowCaretAfterPaint(HWND hwnd) {
  if (CaretOf(hwnd) != nullptr) ShowCaret(hwnd);
}

}  // namespace orv::user

using namespace orv::user;

void WINAPI CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
  if (!IsWindow(hwnd)) return;
  DestroyCaret();
  Caret caret;
  caret.owner = hwnd;
  caret.shape = bitmap;
  if (bitmap && bitmap != kGrayCaret) {
    BITMAP info{};
    if (GetObject(bitmap, sizeof info, &info) == 0) return;
    width = info.bmWidth;
    height = info.bmHeight;
  }
  caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  caret.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  State().caret = caret;
  RestartBlink(caret);
}

void WINAPI DestroyCaret() {
  std::optional<Caret>& caret = State().caret;
  if (!caret) return;
  if (IsWindow(caret->owner)) {
    if (caret->drawn) Invert(*caret);
    KillTimer(caret->owner, kBlinkTimer);
  }
  caret.reset();
}

void WINAPI HideCaret(HWND hwnd) {
  Caret* caret = CaretOf(hwnd);
  if (caret == nullptr) return;
  ++caret->hidden;
  if (caret->drawn) Toggle(*caret);
}

void WINAPI ShowCaret(HWND hwnd) {
  Caret* caret = CaretOf(hwnd);
  if (caret == nullptr || caret->hidden == 0) return;
  if (--caret->hidden > 0) return;
  if (!caret->drawn) Toggle(*caret);
  RestartBlink(*caret);
}

void WINAPI SetCaretPos(int x, int y) {
  Caret* caret = CaretOf(nullptr);
  if (caret == nullptr) return;
  if (caret->x == x && caret->y == y) return;
  if (caret->drawn) Toggle(*caret);
  caret->x = x;
  caret->y = y;
  // A moved caret shows at once and starts a full blink there.
  if (caret->hidden == 0) {
    Toggle(*caret);
    RestartBlink(*caret);
  }
}

void WINAPI GetCaretPos(LPPOINT point) {
  if (point == nullptr) return;
  Caret* caret = CaretOf(nullptr);
  *point = caret != nullptr
               ? POINT{static_cast<std::int16_t>(caret->x), static_cast<std::int16_t>(caret->y)}
               : POINT{};
}

void WINAPI SetCaretBlinkTime(UINT milliseconds) {
  if (milliseconds == 0) return;
  State().blink_time = milliseconds;
  if (Caret* caret = CaretOf(nullptr)) RestartBlink(*caret);
}

UINT WINAPI GetCaretBlinkTime() { return State().blink_time; }
