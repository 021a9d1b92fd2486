// An element for the actor's own tests: a plain rectangle that records every call it gets in a
// log shared by the elements of a test ("3 down 10,20", "3 keydown 39", "3 tick 4", "3 draw"),
// consumes the keys it is told to, and can act inside a call (report an event, as an element
// does, and so let the module end the actor).
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "orvactor/element/element.h"

namespace orv::testkit {

using CallLog = std::vector<std::string>;

class RecordingElement : public CActorElement {
public:
  RecordingElement(WORD id, int width, int height, CallLog* log, DWORD kind = 100) : log_(log) {
    m_nId = id;
    m_dwKind = kind;
    m_rcBounds.SetRect(0, 0, width, height);
  }

  void Draw(CDC*) override {
    ++draws;
    Log("draw");
  }
  void MOUSEDOWN(UINT, CPoint point) override { Log("down", point); }
  void MOUSEUP(UINT, CPoint point) override { Log("up", point); }
  void MOUSEMOVE(UINT nFlags, CPoint point) override {
    Log(nFlags != 0 ? "drag" : "move", point);
  }
  BOOL KEYDOWN(UINT nChar, UINT, UINT) override {
    // Answered from before the call is logged: what runs on it may end the element.
    const BOOL consumes = consumed.count(nChar) != 0;
    Log("keydown " + std::to_string(nChar));
    return consumes;
  }
  void KEYUP(UINT nChar, UINT, UINT) override { Log("keyup " + std::to_string(nChar)); }
  void OnTimer(UINT nIDEvent) override { Log("tick " + std::to_string(nIDEvent)); }

  std::set<UINT> consumed;  // keys whose KEYDOWN answers TRUE
  // Runs after a call is logged, with the call's first word ("down", "keyup" ...).
  std::function<void(RecordingElement& element, const std::string& call)> on_call;
  int draws = 0;

private:
  void Log(const std::string& what, CPoint point) {
    Log(what + " " + std::to_string(point.x) + "," + std::to_string(point.y));
  }
  void Log(const std::string& what) {
    if (what != "draw") log_->push_back(std::to_string(m_nId) + " " + what);
    if (on_call) on_call(*this, what.substr(0, what.find(' ')));
  }

  CallLog* log_;
};

}  // namespace orv::testkit
