// The media module as its actors see it. The actor library is built before the module framework,
// so it knows the module only through this abstract base: the module base class CMediaMdl
// derives from CActorModule (which derives from the device manager's CDevModule, so a module has
// one CObject base). An actor calls CallbackActor through a CLink on the virtual operation, so
// the most derived override answers.
#pragma once

#include "devmgr/dev_callbacks.h"

class ORV_API CActorModule : public CDevModule {
public:
  // One panel event: the sender (an element, or the actor for codes 3 and 5), the element id (or
  // 0, or the actor's escape id), the event code (actor_events.h) and the value, whose datum is
  // in the low word. The answer is ignored.
  virtual DWORD CallbackActor(CObject* sender, WORD id, WORD code, DWORD_PTR value) = 0;

protected:
  CActorModule() = default;
};
