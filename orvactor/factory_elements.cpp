// The element classes of the actor's factory and the timers that tick them. Each entry makes one
// class by its type number (actor_events.h); a type number found in no table (nor in the core
// table of actor/factory.cpp) adds nothing.
//
// The lists (25 and 28 tune list, 26 phone pad, 27 phone list, 30 list box, with timer 2) come
// later; until then they add nothing.
#include "orvactor/actor/factory.h"
#include "orvactor/element/fader.h"
#include "orvactor/element/framed_display.h"
#include "orvactor/element/level_picture.h"
#include "orvactor/element/level_sound.h"
#include "orvactor/element/round_button.h"
#include "orvactor/element/selector.h"
#include "orvactor/element/slider.h"
#include "orvactor/element/text_panel.h"
#include "orvactor/element/transport_button.h"

namespace orv::actor {
namespace {

// Timers 3 and 5: the button's other flash picture.
template <class Button>
void ToggleFlash(CActorElement* pElement) {
  Button* button = static_cast<Button*>(pElement);
  button->m_bFlashPhase = !button->m_bFlashPhase;
  button->Repaint();
}

// clang-format off
const ElementType kTypes[] = {
  {ACTOR_TYPE_FRAME, [](WORD id, WORD style) { return MakeElement<CActorMFFrame, WORD, WORD>(id, style); }},
  {ACTOR_TYPE_PANEL, [](WORD id, WORD style) { return MakeElement<CActorPanel, WORD, DWORD>(id, style); }},
  {ACTOR_TYPE_SLIDER, [](WORD id, WORD) { return MakeElement<CActorSlider, WORD>(id); }},
  {ACTOR_TYPE_MULTIBUTTON, [](WORD id, WORD) { return MakeElement<CActorMultiButton, WORD>(id); }},
  {ACTOR_TYPE_SINGLEBUTTON,
   [](WORD id, WORD style) { return MakeElement<CActorSingleButton, WORD, DWORD>(id, style); }},
  {ACTOR_TYPE_SATPICTURE,
   [](WORD id, WORD style) { return MakeElement<CActorSatPicture, WORD, WORD>(id, style); }},
  {ACTOR_TYPE_SATSOUND, [](WORD id, WORD style) { return MakeElement<CActorSatSound, WORD, WORD>(id, style); }},
  {ACTOR_TYPE_SELECTOR, [](WORD id, WORD style) { return MakeElement<CActorSelector, WORD, WORD>(id, style); }},
  {ACTOR_TYPE_FADER, [](WORD id, WORD) { return MakeElement<CActorFader, WORD>(id); }},
};

const ElementTimer kTimers[] = {
  {ACTOR_TIMER_MULTI_FLASH, RUNTIME_CLASS(CActorMultiButton), FALSE, ToggleFlash<CActorMultiButton>},
  {ACTOR_TIMER_ROUND_FLASH, RUNTIME_CLASS(CActorSingleButton), TRUE, ToggleFlash<CActorSingleButton>},
};
// clang-format on

}  // namespace

std::span<const ElementType> ElementClassTypes() { return kTypes; }

std::span<const ElementTimer> ElementClassTimers() { return kTimers; }

}  // namespace orv::actor
