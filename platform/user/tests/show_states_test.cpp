// Minimising to icons, maximising and restoring, placements, owned popups, and what activation
// tells the windows that gain and lose it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/testing/headless_session.h"
#include "platform/user/tests/recording_window.h"

namespace {

using orv::gfx::Pixel;
using orv::testing::HeadlessSessionTest;

// The tests share `windows_`, whose windows log what they receive. A test clears the log just
// before the call it examines, so that what creation and earlier activation sent does not count.
class ShowStatesTest : public HeadlessSessionTest {
protected:
  RECT RectOf(HWND hwnd) {
    RECT rect;
    GetWindowRect(hwnd, &rect);
    return rect;
  }
  // The wParam of each time the window got `message`.
  std::vector<WPARAM> Said(HWND hwnd, UINT message) const {
    std::vector<WPARAM> out;
    for (const Recorded& r : windows_.log) {
      if (r.hwnd == hwnd && r.message == message) out.push_back(r.wParam);
    }
    return out;
  }
  // Whether `first` came to the window before `second`.
  bool Before(HWND hwnd, UINT first, UINT second) const {
    // Only the first arrival of each message is compared. A `first` that never came gives false,
    // while a missing `second` leaves `b` at the end and so counts as later.
    auto messages = windows_.MessagesOf(hwnd);
    auto a = std::find(messages.begin(), messages.end(), first);
    auto b = std::find(messages.begin(), messages.end(), second);
    return a != messages.end() && a < b;
  }
  // Whether nothing but the desktop shows in `rect` of the screen.
  bool AllDesktop(const RECT& rect) {
    // The system colour goes through ToPixel so that it has the form PixelAt returns. The right
    // and bottom edges of `rect` are left out, as usual for a RECT.
    Pixel desktop = orv::gdi::ToPixel(GetSysColor(COLOR_BACKGROUND));
    for (int y = rect.top; y < rect.bottom; ++y) {
      for (int x = rect.left; x < rect.right; ++x) {
        if (PixelAt(x, y) != desktop) return false;
      }
    }
    return true;
  }
  RecordingWindows windows_;
};

TEST_F(ShowStatesTest, AMinimisedWindowIsAnIconAndItsOwnedPanelsComeBackWithIt) {
  // `other` is there to receive the activation once `main` becomes an icon.
  HWND other = windows_.Create("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 10, 200, 100);
  HWND main = windows_.Create("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200);
  HWND shown = windows_.Create("shown", WS_POPUP | WS_VISIBLE, 60, 60, 50, 50, main);
  HWND hidden = windows_.Create("hidden", WS_POPUP, 120, 60, 50, 50, main);
  PumpUntilIdle();
  ASSERT_EQ(GetActiveWindow(), shown);
  // The popup created last holds the activation, so it is moved to `main` first: the minimising
  // then takes it from the window itself. The log is cleared after this, leaving out the messages
  // of the move.
  SetActiveWindow(main);
  windows_.log.clear();

  ShowWindow(main, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(main));
  RECT icon = RectOf(main);
  int spacing = GetSystemMetrics(SM_CXICONSPACING);
  // The icon is centred in the first cell of its row: a spacing of 72 would put it at (72 - 32) /
  // 2 = 20.
  EXPECT_EQ(icon.left, (spacing - 32) / 2);
  EXPECT_EQ(icon.right - icon.left, 32);
  EXPECT_EQ(icon.bottom - icon.top, 32);
  // 480 is the height of the screen, so the two vertical checks place the icon within the bottom
  // row of cells without fixing its exact line.
  EXPECT_GE(icon.top, 480 - GetSystemMetrics(SM_CYICONSPACING));
  EXPECT_LE(icon.bottom, 480);
  EXPECT_EQ(Said(main, WM_SIZE), std::vector<WPARAM>{SIZE_MINIMIZED});
  EXPECT_FALSE(IsWindowVisible(shown));
  EXPECT_EQ(windows_.Count(shown, WM_SHOWWINDOW), 1);
  EXPECT_EQ(GetActiveWindow(), other);  // minimising hands the activation on
  // The icon is painted by the system: the default one, as the class has none.
  PumpUntilIdle();
  EXPECT_GE(windows_.Count(main, WM_PAINTICON), 1);
  // An iconic window is asked to paint through WM_PAINTICON in place of WM_PAINT, so a count of
  // zero matters here as much as the one above.
  EXPECT_EQ(windows_.Count(main, WM_PAINT), 0);
  EXPECT_EQ(PixelAt(icon.left + 10, icon.top + 5), orv::gfx::Rgb(0, 0, 128));
  // The sums are int, and brace initialisation does not narrow them to 16 bits without a cast.
  POINT at_icon{static_cast<std::int16_t>(icon.left + 5), static_cast<std::int16_t>(icon.top + 5)};
  EXPECT_EQ(WindowFromPoint(at_icon), main);

  WINDOWPLACEMENT placement{};
  ASSERT_TRUE(GetWindowPlacement(main, &placement));
  EXPECT_EQ(placement.showCmd, SW_SHOWMINIMIZED);
  // The place from before the minimising: 40 + 300 = 340 and 40 + 200 = 240. It has to survive
  // while the window's own rectangle is that of the icon.
  RECT normal{40, 40, 340, 240};
  EXPECT_TRUE(EqualRect(&placement.rcNormalPosition, &normal));
  EXPECT_EQ(placement.ptMinPosition.x, icon.left);

  windows_.log.clear();
  EXPECT_TRUE(OpenIcon(main));
  EXPECT_FALSE(IsIconic(main));
  RECT back = RectOf(main);
  EXPECT_TRUE(EqualRect(&back, &normal));
  EXPECT_EQ(Said(main, WM_SIZE), std::vector<WPARAM>{SIZE_RESTORED});
  EXPECT_TRUE(IsWindowVisible(shown));
  EXPECT_FALSE(IsWindowVisible(hidden));  // it was hidden before: it stays so
  // The activation returns to the reopened window, not to its popup, although that is shown again
  // too.
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_FALSE(OpenIcon(main));  // not an icon
}

TEST_F(ShowStatesTest, IconsLineUpAndShowTheirClassIcon) {
  // This window needs a class with an icon, so it is not made through `windows_`. Its messages go
  // straight to DefWindowProc and are not logged; the test looks only at positions and pixels.
  WNDCLASS window_class{};
  window_class.lpfnWndProc = DefWindowProc;
  window_class.hIcon = LoadIcon(nullptr, MAKEINTRESOURCE(32513));  // IDI_HAND
  window_class.lpszClassName = "WithIcon";
  RegisterClass(&window_class);
  HWND plain = windows_.Create("plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  HWND drawn = CreateWindow("WithIcon", "drawn", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                            nullptr, nullptr, nullptr, nullptr);
  CloseWindow(plain);
  CloseWindow(drawn);
  EXPECT_TRUE(IsIconic(plain) && IsIconic(drawn));
  PumpUntilIdle();
  RECT first = RectOf(plain);
  RECT second = RectOf(drawn);
  // Icons fill the row from left to right: the second one minimised lies exactly one cell further
  // on.
  EXPECT_EQ(second.left - first.left, GetSystemMetrics(SM_CXICONSPACING));
  EXPECT_EQ(second.top, first.top);
  // One differing pixel is enough, and both loops stop at it.
  bool differs = false;
  for (int y = 0; y < 32 && !differs; ++y) {
    for (int x = 0; x < 32 && !differs; ++x)
      differs = PixelAt(first.left + x, first.top + y) != PixelAt(second.left + x, second.top + y);
  }
  EXPECT_TRUE(differs);
  // The title goes in the line below the icon, and with it.
  RECT title{static_cast<std::int16_t>(first.left - 20), static_cast<std::int16_t>(first.bottom),
             static_cast<std::int16_t>(first.right + 20),
             static_cast<std::int16_t>(first.bottom + 20)};
  EXPECT_FALSE(AllDesktop(title));
  DestroyWindow(plain);
  EXPECT_TRUE(AllDesktop(title));
  EXPECT_TRUE(AllDesktop(first));
  // A freed cell is taken again.
  HWND third = windows_.Create("third", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  // `drawn` still holds the second cell, so matching the left edge of `first` shows that the gap
  // is filled before the row grows.
  ShowWindow(third, SW_SHOWMINNOACTIVE);
  EXPECT_EQ(RectOf(third).left, first.left);
}

TEST_F(ShowStatesTest, AMaximisedIconRestoresMaximisedAndPlacementsAreKept) {
  HWND hwnd = windows_.Create("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 200, 150);
  ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(hwnd));
  ShowWindow(hwnd, SW_MINIMIZE);
  WINDOWPLACEMENT placement{};
  GetWindowPlacement(hwnd, &placement);
  // While the window is an icon, this flag is what records that it was maximised before.
  EXPECT_EQ(placement.flags & WPF_RESTORETOMAXIMIZED, WPF_RESTORETOMAXIMIZED);
  // Two restores are needed to get back: the first turns the icon into the maximised window, the
  // second gives the normal rectangle, 30 + 200 = 230 by 30 + 150 = 180.
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(hwnd));
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_GE(RectOf(hwnd).right - RectOf(hwnd).left, 640);
  ShowWindow(hwnd, SW_RESTORE);
  RECT normal{30, 30, 230, 180};
  RECT now = RectOf(hwnd);
  EXPECT_TRUE(EqualRect(&now, &normal));

  // A placement given: the icon where it says, the normal place after.
  placement.length = sizeof placement;
  // The structure filled in above is used again. Overwriting the flags drops
  // WPF_RESTORETOMAXIMIZED and makes ptMinPosition count, so the icon goes to (100, 400) and not
  // to a cell of the row.
  placement.flags = WPF_SETMINPOSITION;
  placement.showCmd = SW_SHOWMINIMIZED;
  placement.ptMinPosition = {100, 400};
  placement.rcNormalPosition = {10, 20, 110, 120};
  EXPECT_TRUE(SetWindowPlacement(hwnd, &placement));
  EXPECT_TRUE(IsIconic(hwnd));
  EXPECT_EQ(RectOf(hwnd).left, 100);
  EXPECT_EQ(RectOf(hwnd).top, 400);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  now = RectOf(hwnd);
  EXPECT_TRUE(EqualRect(&now, &placement.rcNormalPosition));
}

TEST_F(ShowStatesTest, DestroyingTheActiveWindowDeactivatesItFirst) {
  HWND stays = windows_.Create("stays", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND goes = windows_.Create("goes", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  ASSERT_EQ(GetActiveWindow(), goes);
  windows_.log.clear();
  DestroyWindow(goes);
  EXPECT_EQ(Said(goes, WM_NCACTIVATE), std::vector<WPARAM>{FALSE});
  EXPECT_EQ(Said(goes, WM_ACTIVATE), std::vector<WPARAM>{WA_INACTIVE});
  // The window must hear of its deactivation while it still exists, hence before WM_DESTROY.
  EXPECT_TRUE(Before(goes, WM_ACTIVATE, WM_DESTROY));
  EXPECT_EQ(GetActiveWindow(), stays);
  // The window that gains the activation is offered the palette before it is told that it is
  // active.
  EXPECT_TRUE(Before(stays, WM_QUERYNEWPALETTE, WM_ACTIVATE));
  // Both belong to one task: no WM_ACTIVATEAPP crosses.
  EXPECT_EQ(windows_.Count(goes, WM_ACTIVATEAPP) + windows_.Count(stays, WM_ACTIVATEAPP), 0);

  // The last one going is deactivated as well, and its task hears that it lost the activation.
  windows_.log.clear();
  DestroyWindow(stays);
  EXPECT_EQ(Said(stays, WM_NCACTIVATE), std::vector<WPARAM>{FALSE});
  EXPECT_EQ(Said(stays, WM_ACTIVATE), std::vector<WPARAM>{WA_INACTIVE});
  EXPECT_EQ(Said(stays, WM_ACTIVATEAPP), std::vector<WPARAM>{FALSE});
  // With no window left to take over, the active window is null.
  EXPECT_EQ(GetActiveWindow(), HWND());
}

TEST_F(ShowStatesTest, OwnedPopupsHideAndShowWithShowOwnedPopupsAndRememberTheLastActive) {
  HWND owner = windows_.Create("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
  HWND first = windows_.Create("first", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owner);
  HWND second = windows_.Create("second", WS_POPUP | WS_VISIBLE, 100, 10, 50, 50, owner);
  // `second` was created later, so `first` has to be activated once more to become the remembered
  // popup. Activating the owner afterwards must not wipe out that memory.
  SetActiveWindow(first);
  SetActiveWindow(owner);
  EXPECT_EQ(GetLastActivePopup(owner), first);
  windows_.log.clear();
  ShowOwnedPopups(owner, FALSE);
  EXPECT_FALSE(IsWindowVisible(first) || IsWindowVisible(second));
  EXPECT_EQ(GetLastActivePopup(owner), owner);  // a hidden one does not count
  ShowOwnedPopups(owner, TRUE);
  EXPECT_TRUE(IsWindowVisible(first) && IsWindowVisible(second));
  // Said() gives the wParam, but the reason for showing or hiding is in the lParam, so the log is
  // read directly.
  std::vector<LPARAM> reasons;
  for (const Recorded& r : windows_.log) {
    if (r.hwnd == first && r.message == WM_SHOWWINDOW) reasons.push_back(r.lParam);
  }
  EXPECT_EQ(reasons, (std::vector<LPARAM>{1, 3}));  // SW_PARENTCLOSING, SW_PARENTOPENING
  // A destroyed popup is forgotten. The owner then answers with itself, even though `second` is
  // still visible.
  DestroyWindow(first);
  EXPECT_EQ(GetLastActivePopup(owner), owner);

  // Flashing turns the caption over and back.
  EXPECT_EQ(GetActiveWindow(), owner);
  windows_.log.clear();
  // The result is the caption's state before the call. It starts active: the first flash returns
  // TRUE and sends FALSE, the second returns FALSE and sends TRUE. The last call, with FALSE, does
  // not invert but sends the true state, TRUE, once more.
  EXPECT_TRUE(FlashWindow(owner, TRUE));
  EXPECT_FALSE(FlashWindow(owner, TRUE));
  EXPECT_TRUE(FlashWindow(owner, FALSE));
  EXPECT_EQ(Said(owner, WM_NCACTIVATE), (std::vector<WPARAM>{FALSE, TRUE, TRUE}));
}

}  // namespace
