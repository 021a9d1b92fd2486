// The virtual operations of CActor and CActorElement keep their slot order: other libraries call
// them through the virtual table.
#include <gtest/gtest.h>

#include <vector>

#include "orvactor/actor/actor.h"
#include "orvactor/element/controller.h"
#include "orvactor/element/glue.h"
#include "orvactor/testkit/slot_order.h"

namespace {

using orv::testkit::ExpectConsecutive;
using orv::testkit::Slot;

TEST(SlotOrderTest, TheActorsOperationsFollowTheWindowsInTheirOrder) {
  using AddElement = void (CActor::*)(CActorElement*);
  using AddType = void (CActor::*)(WORD, WORD, WORD);
  using Create = BOOL (CActor::*)(HWND);
  std::vector<std::ptrdiff_t> slots = {
      Slot(static_cast<AddElement>(&CActor::ADD)), Slot(static_cast<AddType>(&CActor::ADD)),
      Slot(static_cast<Create>(&CActor::Create)),  Slot(&CActor::SHOW),
      Slot(&CActor::BRINGONTOP),                   Slot(&CActor::HIDE),
      Slot(&CActor::DESTROY),                      Slot(&CActor::GETELEMENT),
      Slot(&CActor::GETELEMENTRECT),               Slot(&CActor::SETELEMENTFOCUS),
      Slot(&CActor::SetSolidBkgnd),                Slot(&CActor::GetPalette),
      Slot(&CActor::IsSolidBkgnd),                 Slot(&CActor::PlaceOnDesktop),
      Slot(&CActor::PaintElements)};
  ExpectConsecutive(slots);
  // The window's own operations come first; the overrides take their slots.
  EXPECT_GT(slots.front(), Slot(&CWnd::PreTranslateMessage));
  EXPECT_EQ(Slot(&CActor::DestroyWindow), Slot(&CWnd::DestroyWindow));
}

TEST(SlotOrderTest, TheElementsOperationsFollowTheObjectsInTheirOrder) {
  std::vector<std::ptrdiff_t> slots = {
      Slot(&CObject::Dump),           Slot(&CActorElement::SetActor),
      Slot(&CActorElement::Draw),     Slot(&CActorElement::MOUSEDOWN),
      Slot(&CActorElement::MOUSEUP),  Slot(&CActorElement::MOUSEMOVE),
      Slot(&CActorElement::KEYDOWN),  Slot(&CActorElement::KEYUP),
      Slot(&CActorElement::FLASH),    Slot(&CActorElement::OnTimer),
      Slot(&CActorElement::Accept),   Slot(&CActorElement::SmoothRect)};
  ExpectConsecutive(slots);
  // The controller and the glue add none of their own.
  EXPECT_EQ(Slot(&CActorController::KEYUP), Slot(&CActorElement::KEYUP));
  EXPECT_EQ(Slot(&CActorGlue::Draw), Slot(&CActorElement::Draw));
}

}  // namespace
