// The element classes of the actor's factory and the timers that tick them. Each entry makes one
// class by its type number (actor_events.h); a type number found in no table (nor in the core
// table of actor/factory.cpp) adds nothing.
//
// To come here: 1 framed display, 2 text panel, 5 slider, 9 five-part button, 22 round button,
// 23 picture and 24 sound level element, 29 selector, 33 fader, with the timers 3 (the first
// five-part button) and 5 (every round button). The lists (25 and 28 tune list, 26 phone pad,
// 27 phone list, 30 list box, with timer 2) come later; until then they add nothing.
#include "orvactor/actor/factory.h"

namespace orv::actor {

std::span<const ElementType> ElementClassTypes() { return {}; }

std::span<const ElementTimer> ElementClassTimers() { return {}; }

}  // namespace orv::actor
