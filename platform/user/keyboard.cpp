// The keyboard's tables and state: the key state array, and virtual keys, scan codes and
// characters of the US keyboard the session has.
#include <algorithm>
#include <iterator>

#include "platform/present/vkeys.h"
#include "platform/user/window_manager.h"

namespace orv::user {

char CharacterOf(WORD vk, bool shift, bool caps);

namespace {

struct KeyScan {
  WORD vk;
  WORD scan;  // set 1 make code
};

// Where one scan code has two keys (the cursor block and the keypad), the first one here is the
// key the scan code maps back to.
constexpr KeyScan kScanCodes[] = {
    {VK_ESCAPE, 0x01},     {'1', 0x02},           {'2', 0x03},          {'3', 0x04},
    {'4', 0x05},           {'5', 0x06},           {'6', 0x07},          {'7', 0x08},
    {'8', 0x09},           {'9', 0x0A},           {'0', 0x0B},          {VK_OEM_MINUS, 0x0C},
    {VK_OEM_PLUS, 0x0D},   {VK_BACK, 0x0E},       {VK_TAB, 0x0F},       {'Q', 0x10},
    {'W', 0x11},           {'E', 0x12},           {'R', 0x13},          {'T', 0x14},
    {'Y', 0x15},           {'U', 0x16},           {'I', 0x17},          {'O', 0x18},
    {'P', 0x19},           {VK_OEM_4, 0x1A},      {VK_OEM_6, 0x1B},     {VK_RETURN, 0x1C},
    {VK_CONTROL, 0x1D},    {'A', 0x1E},           {'S', 0x1F},          {'D', 0x20},
    {'F', 0x21},           {'G', 0x22},           {'H', 0x23},          {'J', 0x24},
    {'K', 0x25},           {'L', 0x26},           {VK_OEM_1, 0x27},     {VK_OEM_7, 0x28},
    {VK_OEM_3, 0x29},      {VK_SHIFT, 0x2A},      {VK_OEM_5, 0x2B},     {'Z', 0x2C},
    {'X', 0x2D},           {'C', 0x2E},           {'V', 0x2F},          {'B', 0x30},
    {'N', 0x31},           {'M', 0x32},           {VK_OEM_COMMA, 0x33}, {VK_OEM_PERIOD, 0x34},
    {VK_OEM_2, 0x35},      {VK_MULTIPLY, 0x37},   {VK_MENU, 0x38},      {VK_SPACE, 0x39},
    {VK_CAPITAL, 0x3A},    {VK_F1, 0x3B},         {VK_F2, 0x3C},        {VK_F3, 0x3D},
    {VK_F4, 0x3E},         {VK_F5, 0x3F},         {VK_F6, 0x40},        {VK_F7, 0x41},
    {VK_F8, 0x42},         {VK_F9, 0x43},         {VK_F10, 0x44},       {VK_NUMLOCK, 0x45},
    {VK_SCROLL, 0x46},     {VK_HOME, 0x47},       {VK_UP, 0x48},        {VK_PRIOR, 0x49},
    {VK_SUBTRACT, 0x4A},   {VK_LEFT, 0x4B},       {VK_CLEAR, 0x4C},     {VK_RIGHT, 0x4D},
    {VK_ADD, 0x4E},        {VK_END, 0x4F},        {VK_DOWN, 0x50},      {VK_NEXT, 0x51},
    {VK_INSERT, 0x52},     {VK_DELETE, 0x53},     {VK_F11, 0x57},       {VK_F12, 0x58},
    {VK_NUMPAD7, 0x47},    {VK_NUMPAD8, 0x48},    {VK_NUMPAD9, 0x49},   {VK_NUMPAD4, 0x4B},
    {VK_NUMPAD5, 0x4C},    {VK_NUMPAD6, 0x4D},    {VK_NUMPAD1, 0x4F},   {VK_NUMPAD2, 0x50},
    {VK_NUMPAD3, 0x51},    {VK_NUMPAD0, 0x52},    {VK_DECIMAL, 0x53},   {VK_DIVIDE, 0x35},
    {VK_PAUSE, 0x45},
};

constexpr WORD kShiftBit = 0x100;
constexpr WORD kControlBit = 0x200;

bool IsKeypad(WORD vk) { return vk >= VK_NUMPAD0 && vk <= VK_DIVIDE; }

}  // namespace

}  // namespace orv::user

using namespace orv::user;

void WINAPI GetKeyboardState(BYTE* state) {
  if (state == nullptr) return;
  std::copy(std::begin(WM().key_state), std::end(WM().key_state), state);
}

void WINAPI SetKeyboardState(const BYTE* state) {
  if (state == nullptr) return;
  std::copy(state, state + 256, std::begin(WM().key_state));
}

UINT WINAPI MapVirtualKey(UINT code, UINT type) {
  switch (type) {
    case 0:  // virtual key to scan code
      for (const KeyScan& key : kScanCodes) {
        if (key.vk == code) return key.scan;
      }
      return 0;
    case 1:  // scan code to virtual key
      for (const KeyScan& key : kScanCodes) {
        if (key.scan == code) return key.vk;
      }
      return 0;
    case 2: {  // virtual key to its unshifted character; letters in upper case
      if (code >= 'A' && code <= 'Z') return code;
      return static_cast<BYTE>(CharacterOf(static_cast<WORD>(code), false, false));
    }
    default:
      return 0;
  }
}

UINT WINAPI VkKeyScan(UINT character) {
  BYTE wanted = static_cast<BYTE>(character);
  if (wanted == 0) return 0xFFFF;
  // The main keyboard's keys before the keypad's, unshifted before shifted.
  for (bool shift : {false, true}) {
    for (WORD vk = 1; vk < 0x100; ++vk) {
      if (IsKeypad(vk)) continue;
      if (static_cast<BYTE>(CharacterOf(vk, shift, false)) == wanted)
        return static_cast<UINT>(vk | (shift ? kShiftBit : 0));
    }
  }
  for (WORD vk = VK_NUMPAD0; vk <= VK_DIVIDE; ++vk) {
    if (static_cast<BYTE>(CharacterOf(vk, false, false)) == wanted) return vk;
  }
  // The control characters are Ctrl and a letter.
  if (wanted >= 1 && wanted <= 26) return static_cast<UINT>(kControlBit | ('A' + wanted - 1));
  return 0xFFFF;
}
