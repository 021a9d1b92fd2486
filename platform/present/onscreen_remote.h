// A small on-screen remote control beside the session's window: a button per remote key, held
// down with the mouse as long as the key is.
#pragma once

#include <optional>

#include "platform/ports/remote_port.h"

// Xlib's types, without its macros.
struct _XDisplay;
union _XEvent;

namespace orv::present {

class OnScreenRemote {
public:
  // Opens its window on `display` next to the session window's place.
  OnScreenRemote(_XDisplay* display, int x, int y);
  ~OnScreenRemote();
  OnScreenRemote(const OnScreenRemote&) = delete;
  OnScreenRemote& operator=(const OnScreenRemote&) = delete;

  // Handles an event when it is its window's: true then.
  bool Handle(_XEvent& event);

private:
  void Paint();
  std::optional<ports::RemoteKey> KeyAt(int x, int y) const;

  _XDisplay* display_;
  unsigned long window_ = 0;
  void* gc_ = nullptr;
  std::optional<ports::RemoteKey> held_;
};

}  // namespace orv::present
