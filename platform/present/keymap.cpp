#include "platform/present/keymap.h"

#include <X11/keysym.h>

#include "platform/present/vkeys.h"

namespace orv::present {
namespace {

struct KeysymKey {
  unsigned long keysym;
  WORD virtual_key;
};

// Keys outside the runs of letters, digits and function keys. The punctuation keys answer to
// both of their characters, so a layout that puts the shifted one first still finds its key.
// clang-format off
constexpr KeysymKey kKeys[] = {
    {XK_Return, VK_RETURN}, {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE},
    {XK_BackSpace, VK_BACK}, {XK_Tab, VK_TAB}, {XK_ISO_Left_Tab, VK_TAB}, {XK_KP_Tab, VK_TAB},
    {XK_space, VK_SPACE}, {XK_KP_Space, VK_SPACE},
    {XK_Left, VK_LEFT}, {XK_Up, VK_UP}, {XK_Right, VK_RIGHT}, {XK_Down, VK_DOWN},
    {XK_Prior, VK_PRIOR}, {XK_Next, VK_NEXT}, {XK_End, VK_END}, {XK_Home, VK_HOME},
    {XK_Insert, VK_INSERT}, {XK_Delete, VK_DELETE}, {XK_Clear, VK_CLEAR},
    // The keypad with Num Lock off.
    {XK_KP_Left, VK_LEFT}, {XK_KP_Up, VK_UP}, {XK_KP_Right, VK_RIGHT}, {XK_KP_Down, VK_DOWN},
    {XK_KP_Prior, VK_PRIOR}, {XK_KP_Next, VK_NEXT}, {XK_KP_End, VK_END}, {XK_KP_Home, VK_HOME},
    {XK_KP_Insert, VK_INSERT}, {XK_KP_Delete, VK_DELETE}, {XK_KP_Begin, VK_CLEAR},
    {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD}, {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Divide, VK_DIVIDE},
    {XK_Shift_L, VK_SHIFT}, {XK_Shift_R, VK_SHIFT}, {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU}, {XK_Alt_R, VK_MENU}, {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU}, {XK_ISO_Level3_Shift, VK_MENU},
    {XK_Caps_Lock, VK_CAPITAL}, {XK_Num_Lock, VK_NUMLOCK}, {XK_Scroll_Lock, VK_SCROLL},
    {XK_Pause, VK_PAUSE}, {XK_Break, VK_PAUSE}, {XK_Print, VK_SNAPSHOT}, {XK_Sys_Req, VK_SNAPSHOT},
    {XK_Select, VK_SELECT}, {XK_Execute, VK_EXECUTE}, {XK_Help, VK_HELP}, {XK_Cancel, VK_CANCEL},
    {XK_semicolon, VK_OEM_1}, {XK_colon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS}, {XK_plus, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA}, {XK_less, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS}, {XK_underscore, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD}, {XK_greater, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2}, {XK_question, VK_OEM_2},
    {XK_grave, VK_OEM_3}, {XK_asciitilde, VK_OEM_3}, {XK_dead_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4}, {XK_braceleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5}, {XK_bar, VK_OEM_5},
    {XK_bracketright, VK_OEM_6}, {XK_braceright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7}, {XK_quotedbl, VK_OEM_7},
};
// clang-format on

}  // namespace

WORD VirtualKeyFromKeysym(unsigned long keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<WORD>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<WORD>('A' + (keysym - XK_A));
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<WORD>('0' + (keysym - XK_0));
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    return static_cast<WORD>(VK_NUMPAD0 + (keysym - XK_KP_0));
  if (keysym >= XK_F1 && keysym <= XK_F16) return static_cast<WORD>(VK_F1 + (keysym - XK_F1));
  for (const KeysymKey& key : kKeys)
    if (key.keysym == keysym) return key.virtual_key;
  return 0;
}

ScanCode ScanCodeFromKeycode(unsigned keycode) {
  // Linux numbers the keys of the PC keyboard's main block by their set 1 make codes.
  constexpr unsigned kEvdevOffset = 8;
  if (keycode <= kEvdevOffset) return {};
  const unsigned key = keycode - kEvdevOffset;
  if (key <= 88 && key != 84) return {static_cast<WORD>(key), false};
  switch (key) {
    case 96:
      return {0x1C, true};  // keypad Enter
    case 97:
      return {0x1D, true};  // right Ctrl
    case 98:
      return {0x35, true};  // keypad /
    case 99:
      return {0x37, true};  // Print Screen
    case 100:
      return {0x38, true};  // right Alt
    case 102:
      return {0x47, true};  // Home
    case 103:
      return {0x48, true};  // Up
    case 104:
      return {0x49, true};  // Page Up
    case 105:
      return {0x4B, true};  // Left
    case 106:
      return {0x4D, true};  // Right
    case 107:
      return {0x4F, true};  // End
    case 108:
      return {0x50, true};  // Down
    case 109:
      return {0x51, true};  // Page Down
    case 110:
      return {0x52, true};  // Insert
    case 111:
      return {0x53, true};  // Delete
    case 119:
      return {0x45, false};  // Pause
    default:
      return {};
  }
}

}  // namespace orv::present
