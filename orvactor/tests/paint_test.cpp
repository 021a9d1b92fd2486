// How the panel looks over what lies under it: see-through where no face is drawn (also after
// what was under it changed while it was hidden), the solid grey when asked for, and the
// palette answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "orvactor/element/controller.h"
#include "orvactor/testkit/actor_fixture.h"

namespace {

using orv::testkit::ActorTest;

// A top-level window of the whole screen in one colour, for as long as it lives.
class Backdrop {
public:
  explicit Backdrop(COLORREF colour) {
    static int count = 0;
    std::snprintf(name_, sizeof name_, "Backdrop%d", ++count);
    brush_ = ::CreateSolidBrush(colour);
    WNDCLASS wc{};
    wc.lpfnWndProc = ::DefWindowProc;
    wc.lpszClassName = name_;
    wc.hbrBackground = brush_;
    ::RegisterClass(&wc);
    hwnd_ = ::CreateWindow(name_, "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, HWND(), HMENU(),
                           HINSTANCE(), nullptr);
  }
  ~Backdrop() {
    ::DestroyWindow(hwnd_);
    ::UnregisterClass(name_, HINSTANCE());
    ::DeleteObject(brush_);
  }
  Backdrop(const Backdrop&) = delete;
  Backdrop& operator=(const Backdrop&) = delete;

  HWND hwnd() const { return hwnd_; }

private:
  char name_[32];
  HBRUSH brush_;
  HWND hwnd_;
};

class PaintTest : public ActorTest {
protected:
  void SetUp() override {
    ActorTest::SetUp();
    backdrop_ = std::make_unique<Backdrop>(RGB(200, 30, 40));
    PumpUntilIdle();
    CActor* actor = NewActor();
    actor->ADD(6, ACTOR_TYPE_CONTROLLER, 256);
    ASSERT_TRUE(CreateAndShow());
    corner_ = At(actor->GETELEMENT(6), 1, 1);
  }
  void TearDown() override {
    EndActor();
    backdrop_.reset();
    ActorTest::TearDown();
  }

  orv::gfx::Pixel Corner() { return PixelAt(corner_.x, corner_.y); }

  std::unique_ptr<Backdrop> backdrop_;
  CPoint corner_;
};

TEST_F(PaintTest, TheCornersOfARoundFaceShowWhatIsUnder) {
  EXPECT_EQ(Corner(), orv::gfx::Rgb(200, 30, 40));
  // Hidden, the picture under it changes; shown again, the new picture shows through.
  actor_->HIDE();
  PumpUntilIdle();
  EXPECT_EQ(Corner(), orv::gfx::Rgb(200, 30, 40));
  auto other = std::make_unique<Backdrop>(RGB(10, 120, 250));
  PumpUntilIdle();
  actor_->SHOW();
  PumpUntilIdle();
  EXPECT_EQ(Corner(), orv::gfx::Rgb(10, 120, 250));
  actor_->HIDE();
  other.reset();
  PumpUntilIdle();
}

TEST_F(PaintTest, ASolidPanelIsGreyBehindItsElements) {
  actor_->SetSolidBkgnd(TRUE);
  PumpUntilIdle();
  EXPECT_TRUE(actor_->IsSolidBkgnd());
  EXPECT_EQ(Corner(), orv::gfx::Rgb(192, 192, 192));
  // Solid stays solid through hiding and showing.
  actor_->HIDE();
  actor_->SHOW();
  PumpUntilIdle();
  EXPECT_EQ(Corner(), orv::gfx::Rgb(192, 192, 192));
  actor_->SetSolidBkgnd(FALSE);
  PumpUntilIdle();
  EXPECT_FALSE(actor_->IsSolidBkgnd());
}

TEST_F(PaintTest, PaletteMessagesAreAnswered) {
  EXPECT_EQ(::SendMessage(actor_->m_hWnd, WM_QUERYNEWPALETTE, 0, 0), TRUE);
  ::SendMessage(actor_->m_hWnd, WM_PALETTECHANGED, backdrop_->hwnd().value(), 0);
  ::SendMessage(actor_->m_hWnd, WM_PALETTEISCHANGING, actor_->m_hWnd.value(), 0);
  PumpUntilIdle();
  EXPECT_TRUE(::IsWindow(actor_->m_hWnd));
}

// SHRINK rolls the window up in steps; a step of 0 does nothing.
TEST_F(PaintTest, ShrinkRollsTheWindowUp) {
  CRect before;
  actor_->GetWindowRect(&before);
  actor_->SHRINK(0);
  CRect rect;
  actor_->GetWindowRect(&rect);
  EXPECT_EQ(rect, before);
  actor_->SHRINK(20);
  actor_->GetWindowRect(&rect);
  EXPECT_EQ(rect, CRect(before.left, before.top, before.right, before.top));
  EXPECT_FALSE(actor_->m_bMouseDown);
}

}  // namespace
