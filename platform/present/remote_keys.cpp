/*
 * Translates X keysyms into remote keys and turns keyboard events into presses and releases at the
 * remote port. RemoteKeyboard remembers the key code, not the keysym, so a release is recognised
 * even when Super went up first.
 */
#include "platform/present/remote_keys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

namespace orv::present {

using ports::RemoteKey;

std::optional<RemoteKey> RemoteKeyFromKeysym(unsigned long keysym, bool super) {
  switch (keysym) {
    case XF86XK_AudioRaiseVolume: return RemoteKey::kVolumeUp;
    case XF86XK_AudioLowerVolume: return RemoteKey::kVolumeDown;
    case XF86XK_AudioMute: return RemoteKey::kMute;
    default: break;
  }
  // The media keys are settled above and work with or without Super; everything below needs it.
  if (!super) return std::nullopt;
  switch (keysym) {
    case XK_p: return RemoteKey::kPower;
    case XK_o: return RemoteKey::kOk;
    case XK_i: return RemoteKey::kUp;
    case XK_k: return RemoteKey::kDown;
    case XK_j: return RemoteKey::kLeft;
    case XK_l: return RemoteKey::kRight;
    case XK_2: return RemoteKey::kVolumeUp;
    case XK_1: return RemoteKey::kVolumeDown;
    case XK_4: return RemoteKey::kProgrammeUp;
    case XK_3: return RemoteKey::kProgrammeDown;
    case XK_m: return RemoteKey::kMute;
    default: return std::nullopt;
  }
}

bool RemoteKeyboard::Press(unsigned keycode, unsigned long keysym, bool super) {
  // Tested before the keysym is translated, so repeats are still swallowed once Super has been let
  // go.
  if (held_ == keycode) return true;  // the keyboard's repeat
  const std::optional<RemoteKey> key = RemoteKeyFromKeysym(keysym, super);
  // Any other key leaves held_ untouched, so typing does not disturb a remote key being held.
  if (!key) return false;
  held_ = keycode;
  PressRemoteKey(*key);
  return true;
}

bool RemoteKeyboard::Release(unsigned keycode) {
  if (held_ != keycode) return false;
  held_.reset();
  ReleaseRemoteKey();
  return true;
}

void RemoteKeyboard::ReleaseAll() {
  if (!held_) return;
  held_.reset();
  ReleaseRemoteKey();
}

}  // namespace orv::present
