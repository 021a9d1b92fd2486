// Win16 virtual-key codes. Letters and digits are their upper-case ASCII codes ('A' is 0x41,
// '0' is 0x30) and have no names of their own.
#pragma once

#include "platform/kernel/wintypes.h"

// Names the virtual-key numbers used for keyboard input, so that key mapping and its callers agree
// on one set of values. They are plain WORD constants, inline so that many sources can include the
// header and still share one definition. The values are fixed by Windows and must not be
// renumbered.
inline constexpr WORD VK_LBUTTON = 0x01;
inline constexpr WORD VK_RBUTTON = 0x02;
inline constexpr WORD VK_CANCEL = 0x03;
inline constexpr WORD VK_MBUTTON = 0x04;
inline constexpr WORD VK_BACK = 0x08;
inline constexpr WORD VK_TAB = 0x09;
// The middle keypad key (5) when Num Lock is off.
inline constexpr WORD VK_CLEAR = 0x0C;
// The keypad's Enter gives this code too; only the extended flag of its scan code tells the two
// apart.
inline constexpr WORD VK_RETURN = 0x0D;
// Shift, Control and Alt have one code each here, for the left and the right key alike.
inline constexpr WORD VK_SHIFT = 0x10;
inline constexpr WORD VK_CONTROL = 0x11;
// The Alt key.
inline constexpr WORD VK_MENU = 0x12;
inline constexpr WORD VK_PAUSE = 0x13;
inline constexpr WORD VK_CAPITAL = 0x14;
inline constexpr WORD VK_ESCAPE = 0x1B;
inline constexpr WORD VK_SPACE = 0x20;
// Page Up; VK_NEXT is Page Down.
inline constexpr WORD VK_PRIOR = 0x21;
inline constexpr WORD VK_NEXT = 0x22;
inline constexpr WORD VK_END = 0x23;
inline constexpr WORD VK_HOME = 0x24;
inline constexpr WORD VK_LEFT = 0x25;
inline constexpr WORD VK_UP = 0x26;
inline constexpr WORD VK_RIGHT = 0x27;
inline constexpr WORD VK_DOWN = 0x28;
inline constexpr WORD VK_SELECT = 0x29;
inline constexpr WORD VK_PRINT = 0x2A;
inline constexpr WORD VK_EXECUTE = 0x2B;
// The Print Screen key, which is not VK_PRINT.
inline constexpr WORD VK_SNAPSHOT = 0x2C;
inline constexpr WORD VK_INSERT = 0x2D;
inline constexpr WORD VK_DELETE = 0x2E;
inline constexpr WORD VK_HELP = 0x2F;
// The keypad digits run in order, so digit n is 0x60 + n: 7 is 0x67. They are separate from the
// digits of the main block.
inline constexpr WORD VK_NUMPAD0 = 0x60;
inline constexpr WORD VK_NUMPAD1 = 0x61;
inline constexpr WORD VK_NUMPAD2 = 0x62;
inline constexpr WORD VK_NUMPAD3 = 0x63;
inline constexpr WORD VK_NUMPAD4 = 0x64;
inline constexpr WORD VK_NUMPAD5 = 0x65;
inline constexpr WORD VK_NUMPAD6 = 0x66;
inline constexpr WORD VK_NUMPAD7 = 0x67;
inline constexpr WORD VK_NUMPAD8 = 0x68;
inline constexpr WORD VK_NUMPAD9 = 0x69;
inline constexpr WORD VK_MULTIPLY = 0x6A;
inline constexpr WORD VK_ADD = 0x6B;
inline constexpr WORD VK_SEPARATOR = 0x6C;
inline constexpr WORD VK_SUBTRACT = 0x6D;
inline constexpr WORD VK_DECIMAL = 0x6E;
inline constexpr WORD VK_DIVIDE = 0x6F;
// The function keys run in order too: F12 is 0x70 + 11 = 0x7B.
inline constexpr WORD VK_F1 = 0x70;
inline constexpr WORD VK_F2 = 0x71;
inline constexpr WORD VK_F3 = 0x72;
inline constexpr WORD VK_F4 = 0x73;
inline constexpr WORD VK_F5 = 0x74;
inline constexpr WORD VK_F6 = 0x75;
inline constexpr WORD VK_F7 = 0x76;
inline constexpr WORD VK_F8 = 0x77;
inline constexpr WORD VK_F9 = 0x78;
inline constexpr WORD VK_F10 = 0x79;
inline constexpr WORD VK_F11 = 0x7A;
inline constexpr WORD VK_F12 = 0x7B;
inline constexpr WORD VK_F13 = 0x7C;
inline constexpr WORD VK_F14 = 0x7D;
inline constexpr WORD VK_F15 = 0x7E;
inline constexpr WORD VK_F16 = 0x7F;
inline constexpr WORD VK_NUMLOCK = 0x90;
inline constexpr WORD VK_SCROLL = 0x91;

// The punctuation keys, by their place on a US keyboard.
inline constexpr WORD VK_OEM_1 = 0xBA;       // ; :
inline constexpr WORD VK_OEM_PLUS = 0xBB;    // = +
inline constexpr WORD VK_OEM_COMMA = 0xBC;   // , <
inline constexpr WORD VK_OEM_MINUS = 0xBD;   // - _
inline constexpr WORD VK_OEM_PERIOD = 0xBE;  // . >
inline constexpr WORD VK_OEM_2 = 0xBF;       // / ?
inline constexpr WORD VK_OEM_3 = 0xC0;       // ` ~
// The numbers jump here from 0xC0 to 0xDB, so the punctuation keys cannot be handled as one range.
inline constexpr WORD VK_OEM_4 = 0xDB;       // [ {
inline constexpr WORD VK_OEM_5 = 0xDC;       // \ |
inline constexpr WORD VK_OEM_6 = 0xDD;       // ] }
inline constexpr WORD VK_OEM_7 = 0xDE;       // ' "
