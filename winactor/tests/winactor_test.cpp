// The popup video window and its bitmap buttons: sizes, the video area, maximising on a TV-out
// screen and through the caption's boxes, the buttons' corners, faces, presses and repeats on
// the virtual clock, the list's limits, and windows that end inside a button's notification.
#include "winactor/winactor.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/mediamdl/testkit/module_fixture.h"
#include "platform/kernel/session.h"

namespace {

using orv::testkit::ModuleTest;

// One notification the window received, with the virtual time it arrived.
struct Press {
  WORD id;
  WORD message;
  WORD flag;
  DWORD time;
};

// Writes what the buttons report into a vector and a flag that belong to the test and not to the
// window, so they can still be read after the window has deleted itself.
class RecordingWinActor : public CWinActor {
public:
  RecordingWinActor(std::vector<Press>* presses, bool* deleted)
      : presses_(presses), deleted_(deleted) {}
  ~RecordingWinActor() override {
    if (deleted_ != nullptr) *deleted_ = true;
  }

  // lParam is split into the mouse message (low word) and the flag (high word). The entry is
  // stored before DestroyWindow, which may delete this object; nothing of it is touched
  // afterwards.
  void OnButton(WORD id, LONG lParam) override {
    presses_->push_back({id, LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)),
                         orv::Session::Get().clock().Now()});
    // A Stop button that closes the window on its release.
    if (id == close_on && LOWORD(static_cast<DWORD>(lParam)) == BMPBUTTON_RELEASED) DestroyWindow();
  }

  // The id whose release closes the window. A repeat tick carries the same message and closes it
  // as well. No test adds a button with the id 0, so the default closes nothing.
  WORD close_on = 0;

private:
  std::vector<Press>* presses_;
  bool* deleted_;
};

class UncreatableWinActor : public RecordingWinActor {
public:
  using RecordingWinActor::RecordingWinActor;

protected:
  BOOL PreCreateWindow(CREATESTRUCT&) override { return FALSE; }
};

class WinActorTest : public ModuleTest {
protected:
  void SetUp() override {
    ModuleTest::SetUp();
    home_.InstallModule("BTNFACES.DLL");
    faces_ = LoadLibrary("BTNFACES.DLL");
    // A value below 32 is an error code of LoadLibrary, not a library.
    ASSERT_GE(faces_.value(), 32);
  }
  void TearDown() override {
    // The null test comes first because hwnd_ is set only in Make; IsWindow covers a window that
    // has already been closed. The library is freed after the window, since the buttons load their
    // faces from it.
    if (window_ != nullptr && ::IsWindow(hwnd_)) window_->DestroyWindow();
    FreeLibrary(faces_);
    ModuleTest::TearDown();
  }

  // A window whose client area is width x height, shown.
  RecordingWinActor* Make(int width, int height, BOOL onTop = FALSE, WORD bar = 26,
                          WORD minWidth = 320) {
    // Create takes the outer size, so the wanted client area is first enlarged by the frame and
    // the caption. The handle is kept beside the pointer so that a test can ask IsWindow after the
    // object is gone.
    RECT rect{0, 0, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height)};
    ::AdjustWindowRectEx(&rect, 0x00CF0000, FALSE, 0);
    window_ = new RecordingWinActor(&presses_, &deleted_);
    EXPECT_TRUE(window_->Create("Video", 20, 20, rect.right - rect.left, rect.bottom - rect.top,
                                nullptr, onTop, bar, minWidth));
    hwnd_ = window_->GetHwnd();
    window_->ShowWindow(SW_SHOWNORMAL);
    PumpUntilIdle();
    return window_;
  }

  WORD Add(WORD type, WORD id, WORD corner, int x, int y, int cx = 24, int cy = 24, WORD delay1 = 0,
           WORD delay2 = 0) {
    // The rectangle only carries four numbers: its right and bottom fields hold the width and
    // height, so (4, -26, 24, 24) is a 24 x 24 button at the offset 4, -26.
    CRect pos(x, y, cx, cy);
    return window_->AddCButton("", &pos, window_, type, id, corner, faces_, delay1, delay2);
  }

  // Null for an id not in the list. Place and ScreenCentre use the result unchecked, so their
  // button must exist.
  CBMPButton* Button(WORD id) {
    int slot = window_->m_buttons.FindButton(id);
    return slot >= 0 ? window_->m_buttons.m_pButtons[slot] : nullptr;
  }
  // The button's place in its window's client area.
  CPoint Place(WORD id) {
    CRect rect;
    Button(id)->GetWindowRect(&rect);
    POINT corner{rect.left, rect.top};
    ::ScreenToClient(hwnd_, &corner);
    return CPoint(corner);
  }
  CPoint ScreenCentre(WORD id) {
    CRect rect;
    Button(id)->GetWindowRect(&rect);
    return CPoint(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
  }
  // The first point of the caption row with this hit code, from the right.
  CPoint CaptionPoint(int hit) {
    // Asks the window itself, pixel by pixel along the middle of the caption, so no box position
    // is assumed. The result is the box's rightmost pixel, or (-1, -1) when no pixel answers with
    // the code.
    CRect rect;
    window_->GetWindowRect(&rect);
    const int y = rect.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2;
    for (int x = rect.right - 1; x > rect.left; --x) {
      if (::SendMessage(hwnd_, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == hit) return CPoint(x, y);
    }
    return CPoint(-1, -1);
  }

  HINSTANCE faces_;
  RecordingWinActor* window_ = nullptr;
  HWND hwnd_;
  std::vector<Press> presses_;
  bool deleted_ = false;
};

TEST_F(WinActorTest, TheMinimumSizeAndTheVideoAreaFollowTheBar) {
  Make(400, 300);
  MINMAXINFO info{};
  ::SendMessage(hwnd_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 320);
  EXPECT_EQ(info.ptMinTrackSize.y, 269);
  CRect video;
  EXPECT_EQ(window_->GetVideoRect(&video), 26);
  // With a 26 pixel bar in a 400 x 300 client area the margins are 7 at the sides and below and 6
  // above, so the bottom is 300 - 26 - 7 = 267. With the bar on top the area starts at 6 + 26 = 32
  // and ends at 300 - 7 = 293.
  EXPECT_EQ(video, CRect(7, 6, 393, 267));
  window_->m_bButtonsOnTop = 1;
  window_->GetVideoRect(&video);
  EXPECT_EQ(video, CRect(7, 32, 393, 293));
  // Interactive sizing stops at the minimum.
  CRect rect;
  window_->GetWindowRect(&rect);
  Drag(rect.right - 1, rect.bottom - 1, rect.left + 10, rect.top + 10);
  window_->GetWindowRect(&rect);
  EXPECT_EQ(rect.Width(), 320);
  EXPECT_EQ(rect.Height(), 269);
}

TEST_F(WinActorTest, OnATvOutScreenTheMaximisedWindowKeepsAwayFromTheEdges) {
  WriteWord("\\hardware\\devices\\common\\tvout", 1);
  WriteWord("\\hardware\\devices\\common\\tvscan", 1);
  Make(400, 300);
  window_->ShowWindow(SW_SHOWMAXIMIZED);
  CRect rect;
  window_->GetWindowRect(&rect);
  EXPECT_EQ(rect, CRect(35, 35, 640 - 35, 480 - 35));
  EXPECT_TRUE(::IsZoomed(hwnd_));
  // Restored first, so that the system command has to place the window again and must reach the
  // same rectangle as ShowWindow did.
  window_->ShowWindow(SW_RESTORE);
  ::SendMessage(hwnd_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  window_->GetWindowRect(&rect);
  EXPECT_EQ(rect, CRect(35, 35, 640 - 35, 480 - 35));
}

TEST_F(WinActorTest, WithTvScanOffTheMaximisedWindowCoversTheScreen) {
  WriteWord("\\hardware\\devices\\common\\tvout", 1);
  WriteWord("\\hardware\\devices\\common\\tvscan", 0);
  Make(400, 300);
  window_->ShowWindow(SW_SHOWMAXIMIZED);
  // Here the maximised window's frame lies outside the screen: the expected outer rectangle is the
  // screen enlarged by the frame, and the client area is the whole screen.
  RECT full{0, 0, 640, 480};
  ::AdjustWindowRectEx(&full, 0x00CF0000, FALSE, 0);
  CRect rect;
  window_->GetWindowRect(&rect);
  EXPECT_EQ(rect, CRect(full));
  CRect client;
  window_->GetClientRect(&client);
  EXPECT_EQ(client, CRect(0, 0, 640, 480));
}

TEST_F(WinActorTest, TheCaptionsBoxesMaximiseRestoreAndMinimise) {
  Make(400, 300);
  CRect normal;
  window_->GetWindowRect(&normal);
  const CPoint maximise = CaptionPoint(HTMAXBUTTON);
  const CPoint minimise = CaptionPoint(HTMINBUTTON);
  ASSERT_GE(maximise.x, 0);
  ASSERT_GE(minimise.x, 0);
  EXPECT_LT(minimise.x, maximise.x);
  Click(maximise.x, maximise.y);
  EXPECT_TRUE(::IsZoomed(hwnd_));
  // The box keeps its hit code while maximised but lies elsewhere, so it is looked up again. The
  // minimise point found earlier can be used later because the window returns to exactly its old
  // rectangle.
  const CPoint restore = CaptionPoint(HTMAXBUTTON);
  Click(restore.x, restore.y);
  EXPECT_FALSE(::IsZoomed(hwnd_));
  CRect rect;
  window_->GetWindowRect(&rect);
  EXPECT_EQ(rect, normal);
  // A press that leaves the box before the release does nothing.
  Drag(minimise.x, minimise.y, minimise.x, minimise.y + 60);
  EXPECT_FALSE(::IsIconic(hwnd_));
  Click(minimise.x, minimise.y);
  EXPECT_TRUE(::IsIconic(hwnd_));
}

TEST_F(WinActorTest, ButtonsSitAtTheirCornersAndFollowTheWindowsSize) {
  Make(400, 300);
  // place is for the 400 x 300 client area, resized for 500 x 350. An offset of -26 from the
  // bottom gives 300 - 26 = 274, then 350 - 26 = 324; -30 from the right gives 370, then 470.
  struct Case {
    WORD corner;
    int x;
    int y;
    CPoint place;
    CPoint resized;
  };
  const Case cases[] = {
      {BMPBUTTON_TOPLEFT, 4, 2, {4, 2}, {4, 2}},
      {BMPBUTTON_BOTTOMLEFT, 4, -26, {4, 274}, {4, 324}},
      {BMPBUTTON_TOPRIGHT, -30, 2, {370, 2}, {470, 2}},
      {BMPBUTTON_BOTTOMRIGHT, -30, -26, {370, 274}, {470, 324}},
  };
  WORD id = 100;
  for (const Case& c : cases) {
    ASSERT_EQ(Add(BMPBUTTON_DOWN, id++, c.corner, c.x, c.y), 1);
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Place(static_cast<WORD>(100 + i)), cases[i].place) << i;
  CRect rect;
  window_->GetWindowRect(&rect);
  window_->MoveWindow(rect.left, rect.top, rect.Width() + 100, rect.Height() + 50);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Place(static_cast<WORD>(100 + i)), cases[i].resized) << i;
  // The new offsets are still measured from the button's own corner, bottom left: 350 - 30 = 320.
  EXPECT_EQ(window_->SetButtonPos(101, 10, -30, 24, 24), 0);
  EXPECT_EQ(Place(101), CPoint(10, 320));
}

TEST_F(WinActorTest, PressAndHoldRepeatsOnTheClockUntilTheRelease) {
  Make(400, 300);
  ASSERT_EQ(Add(BMPBUTTON_PLUS, 7, BMPBUTTON_BOTTOMLEFT, 4, -26, 24, 24, 500, 100), 1);
  ASSERT_EQ(Add(BMPBUTTON_MINUS, 8, BMPBUTTON_BOTTOMLEFT, 34, -26, 24, 24, 0, 100), 1);
  AlignToTick();
  const DWORD start = orv::Session::Get().clock().Now();
  ButtonDown(ScreenCentre(7));
  Advance(1000);
  ButtonUp(ScreenCentre(7));
  ASSERT_GE(presses_.size(), 3u);
  EXPECT_EQ(presses_.front().message, BMPBUTTON_PRESSED);
  EXPECT_EQ(presses_.front().flag, 1);
  EXPECT_EQ(presses_.back().message, BMPBUTTON_RELEASED);
  EXPECT_EQ(presses_.back().flag, 1);
  // The first tick after about 500 ms, then one about every 100 ms (whole 55 ms ticks).
  std::vector<DWORD> ticks;
  for (std::size_t i = 1; i + 1 < presses_.size(); ++i) {
    EXPECT_EQ(presses_[i].message, BMPBUTTON_RELEASED);
    EXPECT_EQ(presses_[i].flag, 1);
    ticks.push_back(presses_[i].time - start);
  }
  // The 500 ms become ten ticks of 55 ms and the 100 ms become two, so the repeats come at about
  // 550, 660, 770, 880 and 990 ms; the next would fall after the release at 1000.
  ASSERT_EQ(ticks.size(), 5u);
  EXPECT_GE(ticks[0], 500u);
  EXPECT_LT(ticks[0], 560u);
  for (std::size_t i = 1; i < ticks.size(); ++i) {
    EXPECT_GE(ticks[i] - ticks[i - 1], 100u);
    EXPECT_LT(ticks[i] - ticks[i - 1], 115u);
  }
  // Released away from the button, and a button without a first delay never repeats.
  presses_.clear();
  ButtonDown(ScreenCentre(8));
  Advance(1000);
  // 100 pixels above the centre is outside the 24 pixel button; the release is still reported,
  // with the flag 0.
  ButtonUp(CPoint(ScreenCentre(8).x, ScreenCentre(8).y - 100));
  ASSERT_EQ(presses_.size(), 2u);
  EXPECT_EQ(presses_[1].message, BMPBUTTON_RELEASED);
  EXPECT_EQ(presses_[1].flag, 0);
}

TEST_F(WinActorTest, TheFacesShowThePressAndTheState) {
  Make(400, 300);
  ASSERT_EQ(Add(BMPBUTTON_MUTE, 3, BMPBUTTON_TOPLEFT, 10, 10, 44, 24), 1);
  PumpUntilIdle();
  CRect rect;
  Button(3)->GetWindowRect(&rect);
  // The key's inner edge: lit while up, shaded while pressed.
  const auto lit = PixelAt(rect.left + 1, rect.top + 1);
  ButtonDown(ScreenCentre(3));
  const auto pressed = PixelAt(rect.left + 1, rect.top + 1);
  EXPECT_NE(lit, pressed);
  ButtonUp(ScreenCentre(3));
  EXPECT_EQ(PixelAt(rect.left + 1, rect.top + 1), lit);

  // The buffer has room for 44 x 24 pixels of four bytes. At a lower colour depth its rest stays
  // zero, so equal faces still compare equal.
  auto face = [this](const CBitmap& bitmap) {
    std::vector<BYTE> bits(44 * 24 * 4);
    GetBitmapBits(HBITMAP(bitmap.m_hObject), static_cast<LONG>(bits.size()), bits.data());
    return bits;
  };
  auto named = [&](const char* name) {
    CBitmap bitmap;
    bitmap.Attach(::LoadBitmap(faces_, name));
    return face(bitmap);
  };
  // Only the lowest bit counts: 3 gives state 1, and 2 further down gives state 0.
  EXPECT_EQ(window_->SetButtonState(3, 3), 0);
  EXPECT_EQ(window_->GetButtonState(3), 1);
  EXPECT_EQ(face(Button(3)->m_bitmap), named("BMUTE1_U"));
  EXPECT_EQ(face(Button(3)->m_bitmapSel), named("BMUTE1_D"));
  window_->SetButtonState(3, 2);
  EXPECT_EQ(window_->GetButtonState(3), 0);
  EXPECT_EQ(face(Button(3)->m_bitmap), named("BMUTE0_U"));
  window_->ToggleButtonState(3);
  EXPECT_EQ(window_->GetButtonState(3), 1);
}

TEST_F(WinActorTest, TheListTakesTwentyButtonsAndCompactsOnRemoval) {
  Make(400, 300);
  for (WORD id = 1; id <= 20; ++id) {
    ASSERT_EQ(Add(BMPBUTTON_UP, id, BMPBUTTON_TOPLEFT, id * 2, 0, 2, 2), 1) << id;
  }
  EXPECT_EQ(Add(BMPBUTTON_UP, 21, BMPBUTTON_TOPLEFT, 0, 0), 0);
  EXPECT_EQ(window_->m_buttons.m_nCount, 20);
  EXPECT_EQ(window_->m_buttons.FindButton(21), -1);
  // Ids 2 to 20 move down one slot and the last used slot, 19, is cleared. The id 1 is then
  // unknown, so removing it again gives 2.
  EXPECT_EQ(window_->RemoveButton(1), 0);
  EXPECT_EQ(window_->m_buttons.m_nCount, 19);
  EXPECT_EQ(window_->m_buttons.FindButton(2), 0);
  EXPECT_EQ(window_->m_buttons.FindButton(3), 1);
  EXPECT_EQ(window_->m_buttons.m_pButtons[19], nullptr);
  EXPECT_EQ(window_->RemoveButton(1), 2);
  EXPECT_EQ(window_->GetButtonState(99), -1);
  EXPECT_EQ(window_->SetButtonState(99, 1), -1);
  EXPECT_EQ(window_->SetButtonText(99, "x"), -1);
  EXPECT_EQ(window_->ToggleButtonState(99), -1);
  EXPECT_EQ(window_->SetButtonPos(99, 0, 0, 1, 1), -1);
  char text[8];
  EXPECT_EQ(window_->m_buttons.GetButtonText(99, text, sizeof text), 0);
  EXPECT_EQ(window_->SetButtonText(2, "AB"), 0);
  EXPECT_EQ(window_->m_buttons.GetButtonText(2, text, sizeof text), 2);
  EXPECT_STREQ(text, "AB");
}

TEST_F(WinActorTest, AButtonWhoseFacesAreMissingIsNotKept) {
  Make(400, 300);
  CRect pos(0, 0, 24, 24);
  // Without a library handle the faces cannot be loaded, and the creation's result 0 comes back
  // unchanged.
  EXPECT_EQ(window_->AddCButton("", &pos, window_, BMPBUTTON_UP, 5, 1, HINSTANCE(), 0, 0), 0);
  EXPECT_EQ(window_->m_buttons.m_nCount, 0);
  EXPECT_TRUE(orv::testkit::HasLine(
      trace_.lines(),
      "\tCButtonList: ::AddCButton(): Could not create button 5 on list position 0."));
}

TEST_F(WinActorTest, AStopButtonMayCloseItsWindow) {
  Make(400, 300);
  ASSERT_EQ(Add(BMPBUTTON_STOP, 13, BMPBUTTON_BOTTOMLEFT, 4, -26, 24, 24, 500, 100), 1);
  window_->close_on = 13;
  Click(ScreenCentre(13).x, ScreenCentre(13).y);
  EXPECT_FALSE(::IsWindow(hwnd_));
  EXPECT_TRUE(deleted_);
  // Keeps TearDown away from the deleted object.
  window_ = nullptr;
  EXPECT_TRUE(!::GetFocus() || ::IsWindow(::GetFocus()));
  // The first repeat was due after 500 ms. Had the timer outlived the button, this second would
  // add entries to the press and the release.
  Advance(1000);
  ASSERT_EQ(presses_.size(), 2u);
}

TEST_F(WinActorTest, AWindowThatCannotBeMadeEndsItself) {
  bool deleted = false;
  auto* window = new UncreatableWinActor(&presses_, &deleted);
  // The failed Create has deleted the object, so window must not be used after this line.
  EXPECT_FALSE(window->Create("Video", 0, 0, 400, 300, nullptr, FALSE, 26, 320));
  EXPECT_TRUE(deleted);
}

TEST_F(WinActorTest, Screenshot) {
  Make(400, 300);
  WORD id = 1;
  int x = 4;
  for (WORD type : {BMPBUTTON_FAST_REWIND, BMPBUTTON_REWIND, BMPBUTTON_PLAY, BMPBUTTON_STOP,
                    BMPBUTTON_FORWARD, BMPBUTTON_FAST_FORWARD}) {
    // The play button is 44 wide and the others 24, with 2 between them, so the row's buttons
    // start at x = 4, 30, 56, 102, 128 and 154.
    const int width = type == BMPBUTTON_PLAY ? 44 : 24;
    Add(type, id++, BMPBUTTON_BOTTOMLEFT, x, -25, width, 24);
    x += width + 2;
  }
  Add(BMPBUTTON_MINUS, id++, BMPBUTTON_BOTTOMRIGHT, -136, -25);
  Add(BMPBUTTON_MUTE, id++, BMPBUTTON_BOTTOMRIGHT, -110, -25, 44, 24);
  Add(BMPBUTTON_PLUS, id++, BMPBUTTON_BOTTOMRIGHT, -64, -25);
  Add(BMPBUTTON_DOWN, id++, BMPBUTTON_BOTTOMRIGHT, -38, -25);
  Add(BMPBUTTON_UP, id++, BMPBUTTON_BOTTOMRIGHT, -12 - 14, -25, 0, 0);
  window_->RemoveButton(static_cast<WORD>(id - 1));
  Add(BMPBUTTON_FIELD, id++, BMPBUTTON_BOTTOMLEFT, 190, -24, 60, 22);
  window_->SetButtonText(static_cast<WORD>(id - 1), "P 100");
  // Id 3 is the play button, third in the row; state 1 gives it the pause faces.
  window_->SetButtonState(3, 1);
  window_->Invalidate(TRUE);
  PumpUntilIdle();
  ASSERT_TRUE(Screenshot(std::string(ORV_PROGRAM_DIR) + "/../winactor_window.png"));
}

}  // namespace
