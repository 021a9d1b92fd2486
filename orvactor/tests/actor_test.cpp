// The actor's construction from the settings, its layout on the desktop, and its life with and
// without a window.
#include <gtest/gtest.h>

#include "config/orvcfg.h"
#include "orvactor/actor/actor_settings.h"
#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/testkit/recording_element.h"

namespace {

using orv::testkit::ActorTest;
using orv::testkit::ActorTest800;
using orv::testkit::CallLog;
using orv::testkit::RecordingElement;

void WriteWord(const char* path, WORD value) {
  ASSERT_EQ(CONFIGWRITEITEM(path, CONFIG_WORD, &value, sizeof value), CONFIG_OK);
}

void WriteDword(const char* path, DWORD value) {
  ASSERT_EQ(CONFIGWRITEITEM(path, CONFIG_DWORD, &value, sizeof value), CONFIG_OK);
}

TEST_F(ActorTest, ColoursComeFromTheStoreOnlyAsDoubleWords) {
  {
    CActor* actor = NewActor();
    EXPECT_EQ(actor->m_crSel, 0x02C0C0C0u);
    EXPECT_EQ(actor->m_crSelHi, 0x02FFFFFFu);
    EXPECT_EQ(actor->m_crEditText, 0x02E0E0E0u);
    EXPECT_EQ(actor->m_crEditBk, 0x02000080u);
    EXPECT_EQ(actor->m_nHideTime, 20000);
    EXPECT_FALSE(actor->m_bNoAutoHide);
    EndActor();
  }
  WriteDword(orv::actor::kSelColorKey, 0x00112233);
  WriteDword(orv::actor::kEditBkColorKey, 0x02445566);
  // Another type leaves the default.
  WriteWord(orv::actor::kSelColorHiKey, 7);
  CActor* actor = NewActor();
  EXPECT_EQ(actor->m_crSel, 0x00112233u);
  EXPECT_EQ(actor->m_crEditBk, 0x02445566u);
  EXPECT_EQ(actor->m_crSelHi, 0x02FFFFFFu);
}

// Tenths of a second to milliseconds; too large a setting gives the longest time instead of a
// wrapped short one, and 0 (a timer at every tick) counts as missing.
TEST_F(ActorTest, HideTimeIsReadInTenthsAndKeptInSixteenBits) {
  struct Case {
    WORD stored;
    WORD expected;
  };
  for (Case c : {Case{40, 4000}, Case{1, 100}, Case{655, 65500}, Case{656, 65535},
                 Case{0xFFFF, 65535}, Case{0, 20000}}) {
    WriteWord(orv::actor::kActorHideKey, c.stored);
    EXPECT_EQ(NewActor()->m_nHideTime, c.expected) << c.stored;
    EndActor();
  }
  ASSERT_EQ(CONFIGWRITEITEM(orv::actor::kActorHideKey, CONFIG_DELETE, nullptr, 0), CONFIG_OK);
  WriteDword(orv::actor::kActorHideKey, 40);
  EXPECT_EQ(NewActor()->m_nHideTime, 20000) << "a double word is of another type";
}

// Heights of the elements in a row: each is centred on the tallest, left to right without gaps.
void AddRow(CActor* actor, CallLog* log, std::initializer_list<std::pair<int, int>> sizes) {
  WORD id = 1;
  for (auto [w, h] : sizes) actor->ADD(new RecordingElement(id++, w, h, log));
}

TEST_F(ActorTest, LayoutOnASmallScreenCentresAboveTheBar) {
  CallLog log;
  CActor* actor = NewActor();
  AddRow(actor, &log, {{100, 51}, {60, 200}, {120, 100}});
  EXPECT_EQ(actor->m_rect.Height(), 200);
  actor->PlaceOnDesktop();
  // 640 x 480: between the top and line 480 * 0.94 - 86 = 365.
  EXPECT_EQ(actor->m_rect, CRect(180, 82, 460, 282));
  EXPECT_EQ(actor->GETELEMENT(1)->m_rcBounds, CRect(0, 74, 100, 125));
  EXPECT_EQ(actor->GETELEMENT(2)->m_rcBounds, CRect(100, 0, 160, 200));
  EXPECT_EQ(actor->GETELEMENT(3)->m_rcBounds, CRect(160, 50, 280, 150));
  // Laid out again, nothing moves on.
  actor->PlaceOnDesktop();
  EXPECT_EQ(actor->m_rect, CRect(180, 82, 460, 282));
}

TEST_F(ActorTest800, LayoutOnALargerScreenCentresOnTheScreen) {
  CallLog log;
  CActor* actor = NewActor();
  AddRow(actor, &log, {{100, 51}, {60, 200}});
  ASSERT_TRUE(CreateAndShow());
  EXPECT_EQ(actor->m_rect, CRect(320, 200, 480, 400));
  EXPECT_EQ(actor->GetScreenRect(), actor->m_rect);
}

// The escape id is the last controller's; a panel without one reports 0.
TEST_F(ActorTest, EscapeGoesOutWithTheControllersId) {
  CActor* actor = NewActor();
  actor->ADD(11, ACTOR_TYPE_GLUE, 0);
  actor->ADD(3, ACTOR_TYPE_CONTROLLER, 256);
  actor->ADD(12, ACTOR_TYPE_GLUE, 0);
  actor->ADD(6, ACTOR_TYPE_CONTROLLER, 257);
  EXPECT_EQ(actor->m_nEscapeId, 0);
  ASSERT_TRUE(CreateAndShow());
  EXPECT_EQ(actor->m_nEscapeId, 6);
  actor->SETELEMENTFOCUS(11);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(TakeEvents(), (orv::testkit::Events{{6, ACTOR_EVENT_ESCAPE, 0}, {6, ACTOR_EVENT_ESCAPE, 0}}));
}

TEST_F(ActorTest, WithoutAControllerEscapeCarriesIdZero) {
  CActor* actor = NewActor();
  actor->ADD(11, ACTOR_TYPE_GLUE, 0);
  ASSERT_TRUE(CreateAndShow());
  actor->SETELEMENTFOCUS(11);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(TakeEvents(), (orv::testkit::Events{{0, ACTOR_EVENT_ESCAPE, 0}, {0, ACTOR_EVENT_ESCAPE, 0}}));
}

// The window is made hidden, at the laid-out place, as a popup; its class saves what it covers.
TEST_F(ActorTest, CreateMakesTheHiddenPopupWithItsPalette) {
  CallLog log;
  CActor* actor = NewActor();
  AddRow(actor, &log, {{100, 50}});
  ASSERT_TRUE(actor->Create(HWND()));
  actor_hwnd_ = actor->m_hWnd;
  EXPECT_FALSE(::IsWindowVisible(actor->m_hWnd));
  CRect rect;
  actor->GetWindowRect(&rect);
  EXPECT_EQ(rect, actor->m_rect);
  EXPECT_TRUE(actor->GetStyle() & WS_POPUP);
  EXPECT_EQ(::GetClassWord(actor->m_hWnd, GCW_STYLE) & (CS_OWNDC | CS_SAVEBITS),
            CS_OWNDC | CS_SAVEBITS);
  ASSERT_NE(actor->GetPalette(), nullptr);
  EXPECT_EQ(actor->GetPalette()->GetEntryCount(), 256);
  char title[16] = "";
  actor->GetWindowText(title, sizeof title);
  EXPECT_STREQ(title, "Actor");
}

// A moved window answers its new place.
TEST_F(ActorTest, ScreenRectFollowsTheWindow) {
  CallLog log;
  CActor* actor = NewActor();
  AddRow(actor, &log, {{100, 50}});
  EXPECT_EQ(actor->GetScreenRect(), CRect(0, 0, 0, 50)) << "no window yet: m_rect";
  ASSERT_TRUE(CreateAndShow());
  actor->MoveWindow(10, 20, 100, 50);
  EXPECT_EQ(actor->GetScreenRect(), CRect(10, 20, 110, 70));
  actor->MoveWindow(30, 40, 100, 50);
  EXPECT_EQ(actor->GetScreenRect(), CRect(30, 40, 130, 90));
}

// An actor without a window shows, hides and paints nothing, leaves the focus alone, and its
// DESTROY still ends the elements and the actor (ASan checks nothing leaks or dangles).
TEST_F(ActorTest, AnActorWithoutAWindowTouchesNoWindow) {
  HWND other = ::CreateWindow("BUTTON", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 20, HWND(),
                              HMENU(), HINSTANCE(), nullptr);
  ::SetFocus(other);
  CActor* actor = NewActor();
  actor->ADD(6, ACTOR_TYPE_CONTROLLER, 256);
  actor->SHOW();
  actor->BRINGONTOP();
  actor->SetSolidBkgnd(TRUE);
  actor->HIDE();
  actor->LOCK(6);
  actor->UNLOCK();
  actor->SHRINK(5);
  PumpUntilIdle();
  EXPECT_EQ(::GetFocus(), other);
  EXPECT_TRUE(actor->IsSolidBkgnd());
  ForgetActor();
  actor->DESTROY();
  ::DestroyWindow(other);
}

// A window that cannot be made leaves the actor to its owner, who ends it by DESTROY.
class UncreatableActor : public CActor {
public:
  using CActor::CActor;

protected:
  BOOL PreCreateWindow(CREATESTRUCT&) override { return FALSE; }
};

TEST_F(ActorTest, AFailedCreateKeepsTheActor) {
  auto* actor = new UncreatableActor(&module_);
  actor->ADD(6, ACTOR_TYPE_CONTROLLER, 256);
  EXPECT_FALSE(actor->Create(HWND()));
  EXPECT_EQ(actor->m_hWnd, HWND());
  EXPECT_NE(actor->GETELEMENT(6), nullptr);
  actor->SHOW();
  actor->HIDE();
  actor->DESTROY();
}

// WM_CTLCOLOR gives edit controls the edit colours.
TEST_F(ActorTest, EditControlsGetTheEditColours) {
  CActor* actor = NewActor();
  actor->ADD(6, ACTOR_TYPE_CONTROLLER, 256);
  ASSERT_TRUE(CreateAndShow());
  HWND edit = ::CreateWindow("EDIT", "", WS_CHILD, 0, 0, 50, 20, actor->m_hWnd, HMENU(1),
                             HINSTANCE(), nullptr);
  HDC dc = ::GetDC(edit);
  LRESULT brush = ::SendMessage(actor->m_hWnd, WM_CTLCOLOR, dc.value(),
                                MAKELPARAM(edit.value(), CTLCOLOR_EDIT));
  EXPECT_EQ(HBRUSH(static_cast<WORD>(brush)), actor->m_hbrEdit);
  EXPECT_EQ(::GetTextColor(dc), 0x02E0E0E0u);
  EXPECT_EQ(::GetBkColor(dc), 0x02000080u);
  EXPECT_EQ(::GetBkMode(dc), OPAQUE);
  ::ReleaseDC(edit, dc);
}

}  // namespace
