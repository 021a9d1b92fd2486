// A panel with one element of each kind, and a stand-in for the shell's window that covers the
// screen with a full-screen child showing a busy picture (as the TV picture lies under the
// panels): what the reviewed screenshots and the benchmark draw.
#pragma once

#include <cstdint>
#include <vector>

#include "orvactor/actor/actor.h"
#include "orvactor/element/framed_display.h"
#include "orvactor/element/level.h"
#include "orvactor/element/selector.h"
#include "orvactor/element/text_panel.h"
#include "orvactor/element/transport_button.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace orv::showcase {

// Wide enough for the whole row of elements.
inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 600;

// The ids, left to right.
enum : WORD {
  kController = 6, kFrame = 1, kPanel = 2, kTransport = 9, kRound = 7, kPicture = 4, kSound = 3,
  kSlider = 5, kFader = 12, kSelector = 8, kGlue = 11
};

inline CActor* BuildPanel(CActorModule* module) {
  CActor* actor = CREATEACTOR(module);
  actor->ADD(kController, ACTOR_TYPE_CONTROLLER, 257);
  actor->ADD(kFrame, ACTOR_TYPE_FRAME, 2054);
  actor->ADD(kPanel, ACTOR_TYPE_PANEL, 0);
  actor->ADD(kTransport, ACTOR_TYPE_MULTIBUTTON, 0);
  actor->ADD(kRound, ACTOR_TYPE_SINGLEBUTTON, 21);
  actor->ADD(kPicture, ACTOR_TYPE_SATPICTURE, 0);
  actor->ADD(kSound, ACTOR_TYPE_SATSOUND, 0);
  actor->ADD(kSlider, ACTOR_TYPE_SLIDER, 0);
  actor->ADD(kFader, ACTOR_TYPE_FADER, 0);
  actor->ADD(kSelector, ACTOR_TYPE_SELECTOR, 208);
  actor->ADD(kGlue, ACTOR_TYPE_GLUE, 0);
  static_cast<CActorMFFrame*>(actor->GETELEMENT(kFrame))->SETCONTENTS("12\tNews\nWeather at eight");
  static_cast<CActorPanel*>(actor->GETELEMENT(kPanel))->SETTEXT("Channel 12");
  const WORD levels[][2] = {{kPicture, 0x8000}, {kSound, 0xC000}, {kSlider, 0x4000}, {kFader, 0xA000}};
  for (const auto& level : levels) {
    auto* sat = static_cast<CActorSat*>(actor->GETELEMENT(level[0]));
    sat->SetRange(0, 0xFFFF);
    sat->SETLEVEL(level[1]);
  }
  return actor;
}

// The busy picture's pixel: diagonal colour bands crossed by rings, a little different in each
// variant.
inline COLORREF PicturePixel(int x, int y, int variant) {
  const int cx = x - 640 - variant * 97, cy = y - 300 + variant * 53;
  const int ring = ((cx * cx + cy * cy) / (700 + variant * 300)) & 1;
  const int band = ((x + y * (variant + 1)) / 24) % 6;
  static const BYTE kBands[6][3] = {{200, 40, 40}, {230, 180, 30}, {40, 160, 60},
                                    {30, 90, 200}, {150, 50, 170}, {240, 240, 230}};
  const BYTE* c = kBands[band];
  const int shade = ring ? 60 : 0;
  return RGB(c[0] > shade ? c[0] - shade : 0, c[1] > shade ? c[1] - shade : 0, c[2] > shade ? c[2] - shade : 0);
}

// The shell's window titled as the actor looks for it, covering the screen in one colour, with
// a full-screen child that shows the busy picture while it is visible.
class ShellStandIn {
public:
  static constexpr COLORREF kColour = RGB(0, 0, 0);

  ShellStandIn() {
    WNDCLASS shell{};
    shell.lpfnWndProc = ShellProc;
    shell.hbrBackground = brush_;
    shell.lpszClassName = "OrvShellStandIn";
    RegisterClass(&shell);
    WNDCLASS picture{};
    picture.lpfnWndProc = PictureProc;
    picture.lpszClassName = "OrvPictureStandIn";
    RegisterClass(&picture);
    shell_ = CreateWindow("OrvShellStandIn", "Orvanta-Manager Shell", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                          0, 0, kScreenWidth, kScreenHeight, HWND(), HMENU(), HINSTANCE(), nullptr);
    picture_ = CreateWindow("OrvPictureStandIn", "", WS_CHILD, 0, 0, kScreenWidth, kScreenHeight, shell_, HMENU(),
                            HINSTANCE(), nullptr);
    UpdateWindow(shell_);
  }
  ~ShellStandIn() {
    if (IsWindow(shell_)) DestroyWindow(shell_);
    UnregisterClass("OrvShellStandIn", HINSTANCE());
    UnregisterClass("OrvPictureStandIn", HINSTANCE());
    DeleteObject(brush_);
  }

  void ShowPicture(int variant) {
    s_variant = variant;
    ShowWindow(picture_, SW_SHOW);
    InvalidateRect(picture_, nullptr, TRUE);
    UpdateWindow(picture_);
  }
  HWND shell() const { return shell_; }

  static inline int s_variant = 0;

private:
  static LRESULT CALLBACK ShellProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  static LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    const int stride = kScreenWidth * 3;
    std::vector<BYTE> bits(static_cast<std::size_t>(stride) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
      BYTE* row = bits.data() + static_cast<std::size_t>(kScreenHeight - 1 - y) * stride;
      for (int x = 0; x < kScreenWidth; ++x) {
        const COLORREF colour = PicturePixel(x, y, s_variant);
        row[x * 3] = GetBValue(colour);
        row[x * 3 + 1] = GetGValue(colour);
        row[x * 3 + 2] = GetRValue(colour);
      }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kScreenWidth;
    info.bmiHeader.biHeight = kScreenHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    SetDIBitsToDevice(dc, 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0, kScreenHeight, bits.data(), &info,
                      DIB_RGB_COLORS);
    EndPaint(hwnd, &paint);
    return 0;
  }

  HBRUSH brush_ = CreateSolidBrush(kColour);
  HWND shell_;
  HWND picture_;
};

}  // namespace orv::showcase
