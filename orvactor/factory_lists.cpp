// The list elements of the actor's factory (tune list 25 and 28, phone pad 26, phone list 27,
// list box 30) and the timer that ticks the tune list's indicator (2: the first tune list).
#include "orvactor/actor/factory.h"
#include "orvactor/element/list_box.h"
#include "orvactor/element/phone_list.h"
#include "orvactor/element/phone_pad.h"
#include "orvactor/element/tune_list.h"

namespace orv::actor {
namespace {

CActorElement* MakeTuneList(WORD id, WORD style) {
  return MakeElement<CActorTuneList, WORD, DWORD>(id, style);
}

// clang-format off
const ElementType kTypes[] = {
  {ACTOR_TYPE_TUNELIST, MakeTuneList},
  {ACTOR_TYPE_TRACKLIST, MakeTuneList},
  {ACTOR_TYPE_PHONEPAD, [](WORD id, WORD) { return MakeElement<CActorPhonePad, WORD>(id); }},
  {ACTOR_TYPE_PHONELIST, [](WORD id, WORD style) { return MakeElement<CActorPhoneList, WORD, DWORD>(id, style); }},
  {ACTOR_TYPE_LISTBOX, [](WORD id, WORD style) { return MakeElement<CActorListBox, WORD, DWORD>(id, style); }},
};

const ElementTimer kTimers[] = {
  {ACTOR_TIMER_TUNE_INDICATOR, RUNTIME_CLASS(CActorTuneList), FALSE,
   [](CActorElement* pElement) { static_cast<CActorTuneList*>(pElement)->ToggleIndicator(); }},
};
// clang-format on

}  // namespace

std::span<const ElementType> ListClassTypes() { return kTypes; }

std::span<const ElementTimer> ListClassTimers() { return kTimers; }

}  // namespace orv::actor
