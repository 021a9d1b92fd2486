// The actor test kit: a module that records every panel event and may act on it (end the actor,
// hide it), and a headless session fixture that makes actors for it.
//
//   TEST_F(ActorTest, ...) {
//     CActor* actor = NewActor();                   // CREATEACTOR for module_
//     actor->ADD(6, ACTOR_TYPE_CONTROLLER, 256);
//     CreateAndShow();                              // Create(NULL), SHOW, pump
//     Click(Centre(actor->GETELEMENT(6)));         // screen point of an element
//     EXPECT_EQ(module_.Events(), (Events{{6, ACTOR_EVENT_NEXT, 49}}));
//   }
//
// The fixture ends the actor it made at the end of the test, unless the test or the module
// ended it (EndActor, or the module's DESTROY in a report through DestroyOn).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "orvactor/actor/actor.h"
#include "orvactor/element/element.h"
#include "platform/testing/headless_session.h"

namespace orv::testkit {

// One panel event as the module received it.
struct ActorCall {
  CObject* sender = nullptr;
  WORD id = 0;
  WORD code = 0;
  DWORD_PTR value = 0;
};

// (id, code, value) of an event.
struct Event {
  WORD id;
  WORD code;
  DWORD value;
  bool operator==(const Event&) const = default;
};
using Events = std::vector<Event>;

inline std::ostream& operator<<(std::ostream& out, const Event& event) {
  return out << "{" << event.id << ", " << event.code << ", " << event.value << "}";
}

// A media module as its actors see it.
class FakeActorModule : public CActorModule {
public:
  DWORD CallbackActor(CObject* sender, WORD id, WORD code, DWORD_PTR value) override;
  DWORD CallbackDev(CObject*, WORD, WORD, DWORD_PTR) override { return 0; }

  Events EventList() const;
  // The events and forgets them.
  Events TakeEvents();

  std::vector<ActorCall> calls;
  // Runs after the call is recorded.
  std::function<void(const ActorCall&)> on_event;
};

// The left button pressed or released at a screen point, posted as input (not pumped).
void PostLeftButton(bool down, CPoint point);
// Milliseconds from the virtual clock's now to the next 55 ms system tick; 0 on a tick.
DWORD ToNextTick();

class ActorTest : public orv::testing::HeadlessSessionTest {
protected:
  void TearDown() override;

  // A new actor for module_, kept as actor_ (one per test).
  CActor* NewActor();
  // Create (no parent), SHOW and pump; false when Create failed.
  bool CreateAndShow();
  // The actor is gone: the fixture leaves it alone.
  void ForgetActor() { actor_ = nullptr; }
  // DESTROY now.
  void EndActor();
  // The module ends the actor by DESTROY when it receives this code (once).
  void DestroyOn(WORD code);

  // Screen points of an element: its centre, or (x, y) relative to its top-left corner.
  CPoint Centre(const CActorElement* element) const;
  CPoint At(const CActorElement* element, int x, int y) const;
  void Click(CPoint point) { HeadlessSessionTest::Click(point.x, point.y); }
  void MoveMouse(CPoint point) { HeadlessSessionTest::MoveMouse(point.x, point.y); }
  void ButtonDown(CPoint point);
  void ButtonUp(CPoint point);
  using HeadlessSessionTest::Click;
  using HeadlessSessionTest::MoveMouse;

  // Moves the virtual clock to the next 55 ms system tick, so that timers count from there.
  void AlignToTick();
  // The ids of the highlighted elements, in list order.
  std::vector<WORD> Highlighted() const;
  Events TakeEvents() { return module_.TakeEvents(); }

  FakeActorModule module_;
  CActor* actor_ = nullptr;
  HWND actor_hwnd_;
};

// The same on an 800 x 600 screen.
class ActorTest800 : public ActorTest {
protected:
  ActorTest800() {
    screen_width_ = 800;
    screen_height_ = 600;
  }
};

}  // namespace orv::testkit
