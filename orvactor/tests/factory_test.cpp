#include <gtest/gtest.h>

#include "orvactor/element/controller.h"
#include "orvactor/element/glue.h"
#include "orvactor/testkit/actor_fixture.h"
#include "platform/kernel/module.h"

namespace {

using orv::testkit::ActorTest;

// Every type number the factory does not know adds nothing; the controller and the glue are
// made with their kinds, faces and sizes.
TEST_F(ActorTest, FactoryMakesTheCoreTypesAndIgnoresUnknownNumbers) {
  CActor* actor = NewActor();
  ASSERT_NE(actor, nullptr);
  for (WORD type : {0, 3, 4, 7, 8, 10, 21, 31, 34, 100}) actor->ADD(1, type, 0);
  EXPECT_EQ(actor->m_elements.GetCount(), 0);

  actor->ADD(6, ACTOR_TYPE_CONTROLLER, 257);
  actor->ADD(11, ACTOR_TYPE_GLUE, 7);
  actor->ADD(7, ACTOR_TYPE_CONTROLLER, 256);
  ASSERT_EQ(actor->m_elements.GetCount(), 3);

  auto* small = dynamic_cast<CActorController*>(actor->GETELEMENT(6));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->m_dwKind, ACTOR_KIND_CONTROLLER);
  EXPECT_EQ(small->m_wStyle, 257);
  EXPECT_EQ(small->m_rcBounds, CRect(0, 0, 54, 54));
  auto* large = dynamic_cast<CActorController*>(actor->GETELEMENT(7));
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large->m_rcBounds, CRect(0, 0, 63, 54));
  auto* glue = dynamic_cast<CActorGlue*>(actor->GETELEMENT(11));
  ASSERT_NE(glue, nullptr);
  EXPECT_EQ(glue->m_dwKind, ACTOR_KIND_GLUE);
  EXPECT_EQ(glue->m_wStyle, 7);
  EXPECT_EQ(glue->m_rcBounds, CRect(0, 0, 8, 14));
  EXPECT_TRUE(glue->m_dibHighlight.IsValid());
  EXPECT_EQ(actor->GETELEMENT(99), nullptr);
  // The actor is as tall as its tallest element.
  EXPECT_EQ(actor->m_rect.Height(), 54);
}

// Modules bind CREATEACTOR by name or as ordinal 69.
TEST_F(ActorTest, CreateActorIsExportedByNameAndOrdinal) {
  HMODULE library = GetModuleHandle("ORVACTOR");
  ASSERT_TRUE(library);
  FARPROC byName = GetProcAddress(library, "CreateActor");
  EXPECT_EQ(byName, reinterpret_cast<FARPROC>(&CREATEACTOR));
  EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCE(ORD_CREATEACTOR)), byName);
  auto create = reinterpret_cast<CActor* (*)(CActorModule*)>(byName);
  CActor* actor = create(&module_);
  ASSERT_NE(actor, nullptr);
  EXPECT_TRUE(actor->IsKindOf(RUNTIME_CLASS(CActor)));
  actor->DESTROY();
}

}  // namespace
