// How CActor::ADD (id, type, style) finds the element classes, and how the actor's timers 2, 3
// and 5 find the elements they tick. Each family of elements lists its entries in its own table;
// the actor looks through the core table (controller, glue; factory.cpp), the element classes'
// table (factory_elements.cpp) and the lists' table (factory_lists.cpp).
#pragma once

#include <new>
#include <span>

#include "platform/classlib/afx.h"

class CActorElement;

namespace orv::actor {

// Makes the element (nullptr when it cannot be allocated).
using ElementMaker = CActorElement* (*)(WORD id, WORD style);

// One type number of the factory.
struct ElementType {
  WORD type;
  ElementMaker make;
};

// One of the actor's element timers: on each tick, the first element in list order of the class
// (every one with bEvery) gets tick.
struct ElementTimer {
  UINT timer;
  const CRuntimeClass* elementClass;
  BOOL bEvery;
  void (*tick)(CActorElement* pElement);
};

// controller (6) and glue (32).
std::span<const ElementType> CoreElementTypes();
// The element classes of factory_elements.cpp.
std::span<const ElementType> ElementClassTypes();
std::span<const ElementTimer> ElementClassTimers();
// The list elements of factory_lists.cpp.
std::span<const ElementType> ListClassTypes();
std::span<const ElementTimer> ListClassTimers();

// The maker for the type; nullptr when no table has it.
ElementMaker FindElementType(WORD type);

// `new` that answers nullptr when memory is short.
template <class Element, class... Args>
CActorElement* MakeElement(Args... args) {
  try {
    return new Element(args...);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace orv::actor
