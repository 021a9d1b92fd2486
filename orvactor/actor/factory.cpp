/*
 * Maps a type number to the function that makes the element, by a linear search through three
 * tables in a fixed order.
 */
#include "orvactor/actor/factory.h"

#include "orvactor/element/controller.h"
#include "orvactor/element/glue.h"

namespace orv::actor {

namespace {

const ElementType kCoreTypes[] = {
    {ACTOR_TYPE_CONTROLLER, &MakeElement<CActorController, WORD, WORD>},
    {ACTOR_TYPE_GLUE, &MakeElement<CActorGlue, WORD, WORD>},
};

}  // namespace

std::span<const ElementType> CoreElementTypes() { return kCoreTypes; }

ElementMaker FindElementType(WORD type) {
  for (std::span<const ElementType> table : {CoreElementTypes(), ElementClassTypes(), ListClassTypes()}) {
    for (const ElementType& entry : table) {
      // The first match wins, so a number listed twice resolves to the earlier table, core first.
      if (entry.type == type) return entry.make;
    }
  }
  return nullptr;
}

}  // namespace orv::actor
