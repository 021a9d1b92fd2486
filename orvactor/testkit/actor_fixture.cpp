/*
 * Records the events an actor reports to its module and drives that actor through a test.
 * Callbacks append to the call list, then run the test's handler, which may end the actor in the
 * middle of a report. The actor pointer and its window handle together decide whether teardown
 * still has something to destroy.
 */
#include "orvactor/testkit/actor_fixture.h"

#include "platform/kernel/session.h"
#include "platform/present/presenter.h"
#include "platform/user/display.h"

namespace orv::testkit {

DWORD FakeActorModule::CallbackActor(CObject* sender, WORD id, WORD code, DWORD_PTR value) {
  calls.push_back({sender, id, code, value});
  if (on_event) on_event(calls.back());
  return 0;
}

Events FakeActorModule::EventList() const {
  Events events;
  for (const ActorCall& call : calls) {
    events.push_back({call.id, call.code, static_cast<DWORD>(call.value)});
  }
  return events;
}

Events FakeActorModule::TakeEvents() {
  Events events = EventList();
  calls.clear();
  return events;
}

void ActorTest::TearDown() {
  // Dropped first, because events sent while the actor ends must not run a handler whose captured
  // test locals are gone.
  module_.on_event = nullptr;
  EndActor();
  HeadlessSessionTest::TearDown();
}

CActor* ActorTest::NewActor() {
  actor_ = CREATEACTOR(&module_);
  // A handle kept from an earlier actor would make EndActor take this one, still without a window,
  // for already ended.
  actor_hwnd_ = HWND();
  return actor_;
}

bool ActorTest::CreateAndShow() {
  if (!actor_->Create(HWND())) return false;
  actor_hwnd_ = actor_->m_hWnd;
  actor_->SHOW();
  PumpUntilIdle();
  return true;
}

void ActorTest::EndActor() {
  if (actor_ == nullptr) return;
  // A window the module already ended took the actor with it.
  if (actor_hwnd_ && !::IsWindow(actor_hwnd_)) {
    actor_ = nullptr;
    return;
  }
  CActor* actor = actor_;
  actor_ = nullptr;
  actor->DESTROY();
}

void ActorTest::DestroyOn(WORD code) {
  module_.on_event = [this, code](const ActorCall& call) {
    if (call.code != code || actor_ == nullptr) return;
    CActor* actor = actor_;
    // Cleared before DESTROY so that EndActor at teardown does not end the actor twice.
    actor_ = nullptr;
    module_.on_event = nullptr;
    actor->DESTROY();
  };
}

CPoint ActorTest::At(const CActorElement* element, int x, int y) const {
  CRect screen = actor_->GetScreenRect();
  // Element bounds are relative to the window: window left 180, element left 100 and x 5 give 285.
  return CPoint(screen.left + element->m_rcBounds.left + x,
                screen.top + element->m_rcBounds.top + y);
}

CPoint ActorTest::Centre(const CActorElement* element) const {
  return At(element, element->Width() / 2, element->Height() / 2);
}

void PostLeftButton(bool down, CPoint point) {
  present::InputEvent event;
  event.kind = down ? present::InputEvent::Kind::ButtonDown : present::InputEvent::Kind::ButtonUp;
  event.x = point.x;
  event.y = point.y;
  event.button = present::InputEvent::kLeft;
  user::PostInput(event);
}

DWORD ToNextTick() {
  constexpr DWORD kTick = 55;
  DWORD now = Session::Get().clock().Now();
  // At 120 the remainder is 10, so 45 remain; at 110 the wait is 0.
  return now % kTick != 0 ? kTick - now % kTick : 0;
}

void ActorTest::ButtonDown(CPoint point) {
  MoveMouse(point);
  PostLeftButton(true, point);
  PumpUntilIdle();
}

void ActorTest::ButtonUp(CPoint point) {
  MoveMouse(point);
  PostLeftButton(false, point);
  PumpUntilIdle();
}

void ActorTest::AlignToTick() {
  if (DWORD wait = ToNextTick()) Advance(wait);
}

std::vector<WORD> ActorTest::Highlighted() const {
  std::vector<WORD> ids;
  for (POSITION pos = actor_->m_elements.GetHeadPosition(); pos != nullptr;) {
    // GetNext also advances pos, so the loop has no step.
    auto* element = static_cast<CActorElement*>(actor_->m_elements.GetNext(pos));
    if (element->m_bHighlight) ids.push_back(element->m_nId);
  }
  return ids;
}

}  // namespace orv::testkit
