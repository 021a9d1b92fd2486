// Arbitrary pages and attribute words drawn into memory DCs of odd sizes, and the same pages as
// text: the text is always 1008 bytes, and nothing is drawn outside the DC's area.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "drivers/vtext/qxvtext/render/tt_painter.h"
#include "drivers/vtext/qxvtext/text/page_to_text.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/session.h"
#include "platform/present/presenter.h"
#include "platform/testing/session_fixture.h"
#include "platform/user/display.h"
#include "platform/user/user.h"

namespace {

// Draws arbitrary teletext pages and aborts when a pixel outside the allowed area changes or the
// text form has the wrong length. LLVMFuzzerInitialize sets up a session with a headless display,
// one window and one painter, which all inputs then share. Each input is split into attributes,
// mode, size, header and page; the page is converted to text first and then drawn into a bitmap
// whose border of kMargin pixels carries the guard colour.
constexpr COLORREF kGuard = RGB(1, 2, 3);
constexpr int kMargin = 4;

orv::testing::TempHome* g_home = nullptr;
qxvtext::TtPainter* g_painter = nullptr;
HWND g_window;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_home = new orv::testing::TempHome();  // outlives the run
  // The fonts have to be in place before InstallFonts looks for them, and the session has to run
  // before the display and the window.
  for (const char* file : {"vexacur.ttf", "vexaline.ttf"}) {
    std::filesystem::copy_file(std::filesystem::path(TELETEXT_FONT_DIR) / file, g_home->OnC("WINDOWS\\SYSTEM") / file,
                               std::filesystem::copy_options::overwrite_existing);
  }
  orv::SessionOptions options;
  options.home = g_home->path();
  options.clock = orv::SessionClock::Mode::Virtual;
  orv::Session::Start(options);
  orv::Session::Get().scheduler().Join("FUZZ");
  orv::user::StartDisplay(640, 480, orv::present::CreateHeadlessPresenter());
  WNDCLASS window_class{};
  window_class.lpfnWndProc = &DefWindowProc;
  window_class.lpszClassName = "TeletextFuzzPage";
  RegisterClass(&window_class);
  g_window = CreateWindow("TeletextFuzzPage", "", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
  g_painter = new qxvtext::TtPainter();
  if (!g_painter->InstallFonts(nullptr, g_window)) std::abort();
  return 0;
}

// Bytes: attribute word (2), mode (1), width and height (1 each), 8 header bytes, then the page.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // 2 + 1 + 1 + 1 + 8 bytes come before the page, which may itself be empty and is then all
  // spaces.
  if (size < 13) return 0;
  const WORD attributes = static_cast<WORD>(data[0] | (data[1] << 8));
  static const WORD kModes[] = {0, qxvtext::kDrawRowZero, qxvtext::kDrawPrint | qxvtext::kDrawNoOffsets,
                                qxvtext::kDrawNoOffsets};
  const WORD mode = kModes[data[2] % 4];
  // Widths run from 1 to 766 in steps of 3, heights from 1 to 511 in steps of 2.
  const int width = 1 + data[3] * 3;
  const int height = 1 + data[4] * 2;
  char header[8];
  std::memcpy(header, data + 5, 8);
  BYTE page[960];
  std::memset(page, ' ', sizeof page);
  std::memcpy(page, data + 13, std::min<std::size_t>(size - 13, sizeof page));

  char text[qxvtext::kPageTextBuffer];
  // Filled with a visible character so that a missing end mark shows. The check below wants the
  // first zero exactly at kPageTextBytes.
  std::memset(text, 'X', sizeof text);
  qxvtext::TT_PageToText(page, (attributes & 1) != 0, text);
  if (text[qxvtext::kPageTextBytes] != '\0' || std::memchr(text, '\0', qxvtext::kPageTextBytes) != nullptr) std::abort();

  MoveWindow(g_window, 0, 0, width, height, FALSE);
  const HDC screen = GetDC(g_window);
  const HDC dc = CreateCompatibleDC(screen);
  // The border lies on all four sides: an area 10 wide gives a bitmap 18 wide.
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width + 2 * kMargin, height + 2 * kMargin);
  ReleaseDC(g_window, screen);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{};
  SetRect(&all, 0, 0, width + 2 * kMargin, height + 2 * kMargin);
  const HBRUSH guard = CreateSolidBrush(kGuard);
  FillRect(dc, &all, guard);
  DeleteObject(guard);
  // The DC's area: the middle of the bitmap.
  SetViewportOrg(dc, kMargin, kMargin);
  // Clip regions are in device units and do not follow the viewport origin, so the margin is added
  // here. SelectClipRgn takes a copy, which is why the region can be deleted at once.
  const HRGN area = CreateRectRgn(kMargin, kMargin, kMargin + width, kMargin + height);
  SelectClipRgn(dc, area);
  DeleteObject(area);
  g_painter->DisplayPage(g_window, dc, page, header, attributes, qxvtext::kDrawCentre, 0x08C0DCC0);
  g_painter->DisplayPage(g_window, dc, page, header, attributes, mode, 0x08C0DCC0);
  g_painter->Highlight(g_window, dc, RECT{0, 0, 3, 2}, true);
  // Origin and clipping are undone before the check: GetPixel fails outside the clip region, and
  // that would look like a changed border.
  SetViewportOrg(dc, 0, 0);
  SelectClipRgn(dc, nullptr);
  for (int y = 0; y < height + 2 * kMargin; ++y) {
    for (int x = 0; x < width + 2 * kMargin; ++x) {
      const bool inside = x >= kMargin && x < kMargin + width && y >= kMargin && y < kMargin + height;
      if (!inside && GetPixel(dc, x, y) != kGuard) std::abort();
    }
  }
  // A bitmap cannot be deleted while it is selected, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  // The painter lives on through all inputs, so its log would otherwise keep growing.
  g_painter->log.clear();
  return 0;
}
