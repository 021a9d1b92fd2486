// The virtual operations of CActor and CActorElement keep their slot order: other libraries call
// them through the virtual table. (Itanium C++ ABI: a pointer to a virtual member holds one plus
// the slot's byte offset.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "orvactor/actor/actor.h"
#include "orvactor/element/controller.h"
#include "orvactor/element/glue.h"

namespace {

template <class Member>
std::ptrdiff_t Slot(Member member) {
  static_assert(sizeof(Member) == 2 * sizeof(std::uintptr_t));
  std::uintptr_t words[2];
  std::memcpy(words, &member, sizeof words);
  EXPECT_EQ(words[0] & 1, 1u) << "not a virtual operation";
  return static_cast<std::ptrdiff_t>((words[0] - 1) / sizeof(void*));
}

// Each slot follows the one before.
void ExpectConsecutive(const std::vector<std::ptrdiff_t>& slots) {
  for (std::size_t i = 1; i < slots.size(); ++i) EXPECT_EQ(slots[i], slots[i - 1] + 1) << i;
}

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
