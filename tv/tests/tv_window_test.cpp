// The TV window, with the shell's small launch bar: its default placement, the picture held at
// 4:3 and 16:9, the station combo box, the repeating volume button, Escape hiding it, and the
// system menu's close switching TV off from inside the window's own message.
#include <gtest/gtest.h>

#include <cstdlib>

#include "config/orvcfg.h"
#include "devmgr/dev_obj/station.h"
#include "devmgr/dev_obj/station_lst.h"
#include "platform/present/presenter.h"
#include "platform/user/display.h"
#include "platform/user/listbox.h"
#include "tv/tests/tv_shell_fixture.h"
#include "tv/tvwin/tvwinact.h"
#include "tv/tvwin/tvwnd.h"

namespace orv::tvtest {
namespace {

// Each test begins with the stations already found, the small launch bar chosen and TV on in its
// window, so a test can use Panel() and Window() at once.
class TvWindowTest : public TvShellTest {
protected:
  // The order matters: the search needs the first switch-on, and the bar button is clicked while
  // TV is off, so the following SwitchOn() builds the TV window through CTv::On() and not by
  // changing a panel that is already up.
  void SetUp() override {
    TvShellTest::SetUp();
    SwitchOnFirstTime();
    ASSERT_NE(Tv(), nullptr);
    SwitchOff();
    // The launch-bar button is the bar's last.
    Advance(1000);
    ClickWindow(Buttons().back());
    Advance(1000);
    SwitchOn();
    ASSERT_EQ(Tv()->m_bLaunchBar, 1);
    ASSERT_NE(Panel(), nullptr) << WindowTree();
  }

  // The cast yields null when some other panel is current, which is what the assertion at the end
  // of SetUp() relies on.
  CTvSimpleWindowActor* Panel() const { return dynamic_cast<CTvSimpleWindowActor*>(Tv()->m_pActMdl); }
  HWND Window() const { return FindWindow(nullptr, "Orvanta TV"); }
  // GetVideoRect() answers in the window's client coordinates. The client origin is added because
  // PictureOver() and NoPictureOver() test points of the screen.
  CRect VideoOnScreen() const {
    CRect video;
    Panel()->m_pWinActor->GetVideoRect(&video);
    POINT corner{0, 0};
    ClientToScreen(Window(), &corner);
    video.OffsetRect(corner.x, corner.y);
    return video;
  }
  CRect WindowRect() const {
    CRect rect;
    GetWindowRect(Window(), &rect);
    return rect;
  }
  // A failed read gives -1, which no byte can equal, so a missing item is told apart from a stored
  // 0.
  int ReadByteItem(const char* key) const {
    BYTE value = 0;
    return CONFIGREADITEM(key, CONFIG_BYTE, &value, sizeof value) == CONFIG_OK ? value : -1;
  }
  // Posts one half of a click and pumps until idle, so a test can let time pass between press and
  // release.
  void ButtonAction(int x, int y, present::InputEvent::Kind kind) {
    present::InputEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = present::InputEvent::kLeft;
    user::PostInput(event);
    PumpUntilIdle();
  }
};

// The expected rectangle follows from a 640 by 480 screen: 480 * 7 / 10 = 336 high, 336 * 13 / 10
// = 436 wide after truncation, then (640 - 436) / 2 = 102 from the left and (480 - 336) / 2 = 72
// from the top.
TEST_F(TvWindowTest, TheWindowOpensCentredWithThePictureAndTheStationsInItsComboBox) {
  const HWND window = Window();
  ASSERT_TRUE(window);
  EXPECT_TRUE(IsWindowVisible(window));
  // 7/10 of the screen's height, 13:10, centred.
  EXPECT_EQ(WindowRect(), CRect(102, 72, 102 + 436, 72 + 336));
  EXPECT_TRUE(PictureOver(VideoOnScreen())) << WindowTree();
  Screenshot("tv_window.png");

  CComboBox& combo = Panel()->m_pWinActor->m_combo;
  CStationLst& stations = *Tv()->m_pStationLst;
  EXPECT_EQ(combo.GetCount(), stations.GetSize());
  EXPECT_EQ(combo.GetCurSel(), stations.GETINDEX(stations.GETCURRITEM()));

  // A choice in the combo box tunes that station.
  const int last = stations.GetSize() - 1;
  combo.SetCurSel(last);
  // SetCurSel() does not notify the parent window, so the test sends the notification a user's
  // choice would cause.
  SendMessage(window, WM_COMMAND, TV_ID_COMBO, MAKELPARAM(combo.GetSafeHwnd().value(), CBN_SELENDOK));
  PumpUntilIdle();
  EXPECT_EQ(stations.GETCURRITEM(), stations.GETKEY(last));
  EXPECT_EQ(Tuned(), stations.GetStationAt(last)->GETFREQUENCY());
}

TEST_F(TvWindowTest, TheSystemMenuHoldsThePictureAt4By3Or16By9) {
  const HWND window = Window();
  SendMessage(window, WM_SYSCOMMAND, TV_IDM_4BY3, 0);
  PumpUntilIdle();
  EXPECT_EQ(ReadByteItem("\\hardware\\devices\\tv\\4by3"), 1);
  EXPECT_EQ(ReadByteItem("\\hardware\\devices\\tv\\16by9"), 0);
  CRect video = VideoOnScreen();
  // The ratio is checked by cross-multiplying, which avoids division. A pixel of width counts 3
  // and a pixel of height 4, so 8 allows the height to be two pixels off.
  EXPECT_LE(std::abs(video.Width() * 3 - video.Height() * 4), 8) << video.Width() << "x" << video.Height();

  SendMessage(window, WM_SYSCOMMAND, TV_IDM_16BY9, 0);
  PumpUntilIdle();
  EXPECT_EQ(ReadByteItem("\\hardware\\devices\\tv\\4by3"), 0);
  EXPECT_EQ(ReadByteItem("\\hardware\\devices\\tv\\16by9"), 1);
  video = VideoOnScreen();
  // Here a pixel of width counts 9 and one of height 16, so 18 allows two pixels of width.
  EXPECT_LE(std::abs(video.Width() * 9 - video.Height() * 16), 18) << video.Width() << "x" << video.Height();
  EXPECT_TRUE(PictureOver(video));
  // The placement is kept for the next time.
  EXPECT_EQ(ReadWordItem("\\hardware\\devices\\tv\\winsettings\\w"), WindowRect().Width());
}

TEST_F(TvWindowTest, HoldingPlusRepeatsTheVolumeStepUpToTheTop) {
  CTv* tv = Tv();
  tv->StoreVolume(0x1000);
  const HWND plus = GetDlgItem(Window(), 2);
  ASSERT_TRUE(plus);
  CRect rect;
  GetWindowRect(plus, &rect);
  const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
  MoveMouse(x, y);
  ButtonAction(x, y, present::InputEvent::Kind::ButtonDown);
  Advance(450);
  EXPECT_EQ(tv->GetVolume(), 0x1000);  // no repeat before 500 ms
  Advance(300);
  const WORD repeated = tv->GetVolume();
  // Two steps of 4095 must have come by 750 ms, taking 4096 to at least 12286.
  EXPECT_GE(repeated, 0x1000 + 2 * 4095);
  // Fifteen steps from 4096 reach 65521, so the sixteenth has to stop at 65535 and not wrap round
  // to a low volume.
  Advance(2000);
  ButtonAction(x, y, present::InputEvent::Kind::ButtonUp);
  EXPECT_EQ(tv->GetVolume(), 0xFFFF);
}

TEST_F(TvWindowTest, EscapeHidesTheWindowAndTheSystemMenuCloseSwitchesTvOff) {
  // The handle is kept for the whole test: Escape and SHOW() must hide and show this same window,
  // and the close must destroy it.
  const HWND window = Window();
  SendMessage(window, WM_KEYDOWN, VK_ESCAPE, 0);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(Tv()->m_bShown, 0);
  EXPECT_EQ(Tv()->m_bOn, 1);
  EXPECT_TRUE(NoPictureOver(CRect(0, 0, 640, 440)));

  // Hiding leaves the module on, so SHOW() alone brings the window back without another switch-on.
  ASSERT_EQ(Tv()->SHOW(), 0);
  PumpUntilIdle();
  EXPECT_TRUE(IsWindowVisible(window));
  // Close from the window's own system command: TV goes off and the window with it.
  SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  PumpUntilIdle();
  EXPECT_EQ(Tv()->m_bOn, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(VideoOn());
}

}  // namespace
}  // namespace orv::tvtest
