// The keyboard as Win16 sees it: X keysyms to virtual keys, X key codes to PC scan codes.
#pragma once

#include "platform/kernel/wintypes.h"

namespace orv::present {

// The virtual key (VK_...) of an X keysym; 0 for a key that Win16 has no code for.
ORV_API WORD VirtualKeyFromKeysym(unsigned long keysym);

struct ScanCode {
  WORD code = 0;          // set 1 make code; 0 when unknown
  bool extended = false;  // sent with the E0 prefix (right Ctrl and Alt, the cursor block, ...)
};

// The scan code of an X key code as the evdev keyboard driver numbers keys (Linux key + 8).
ORV_API ScanCode ScanCodeFromKeycode(unsigned keycode);

}  // namespace orv::present
