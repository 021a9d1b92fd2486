// The remote control on the keyboard: each remote key on Super plus a letter or digit, and the
// media keys (an infrared receiver set up as a keyboard with ir-keytable sends those). A held
// key is one press and one release, whatever the keyboard's auto-repeat does.
//
//   Super+P power      Super+O OK       Super+I up     Super+K down
//   Super+J left       Super+L right    Super+2 / XF86AudioRaiseVolume  volume up
//   Super+1 / XF86AudioLowerVolume  volume down         Super+M / XF86AudioMute  mute
//   Super+4 programme up              Super+3 programme down
#pragma once

#include <optional>

#include "platform/ports/remote_port.h"

namespace orv::present {

// The remote key of an X keysym (level 0) with Super held or not; nothing for other keys.
ORV_API std::optional<ports::RemoteKey> RemoteKeyFromKeysym(unsigned long keysym, bool super);

// Turns key presses and releases into the remote port's bytes.
class ORV_API RemoteKeyboard {
public:
  // A key went down (auto-repeats included): true when it is a remote key, which is then sent
  // once.
  bool Press(unsigned keycode, unsigned long keysym, bool super);
  // A key went up: true when it was the remote key held, which is then released.
  bool Release(unsigned keycode);
  bool Holds(unsigned keycode) const { return held_ == keycode; }
  // The window lost the keyboard: a remote key held is released.
  void ReleaseAll();

private:
  std::optional<unsigned> held_;
};

}  // namespace orv::present
