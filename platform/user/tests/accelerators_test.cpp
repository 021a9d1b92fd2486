/*
 * Checks how keys become commands, codes and characters: accelerator tables, the MapVirtualKey and
 * VkKeyScan mappings, and the keyboard state behind them. The fixture loads a module with a menu
 * and an accelerator table for each test, and a recording window logs the messages that a
 * translation sends. Modifier keys are set in the keyboard state before a message is translated,
 * because the message does not carry Shift or Ctrl.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/module.h"
#include "platform/present/vkeys.h"
#include "platform/testing/headless_session.h"
#include "platform/user/menu.h"
#include "platform/user/tests/recording_window.h"

namespace {

using orv::testing::HeadlessSessionTest;

constexpr WORD kMainMenu = 100;
constexpr WORD kAccelerators = 200;
// The context bit of a key message's lParam, set while Alt is held.
constexpr LPARAM kAltBit = 1L << 29;

class AcceleratorsTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("MENUTEST.DLL");
    module_ = LoadLibrary("MENUTEST.DLL");
    // LoadLibrary reports failure as a value below 32. A failed assertion here keeps the test body
    // from running.
    ASSERT_GE(module_.value(), 32);
  }
  void TearDown() override {
    FreeLibrary(module_);
    HeadlessSessionTest::TearDown();
  }
  // Shift, Ctrl and Alt as the keyboard state has them.
  static void HoldModifiers(bool shift, bool control, bool alt) {
    // The whole state is read first, so that keys other than these three keep theirs. 0x80 is the
    // bit for a key that is down.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = control ? 0x80 : 0;
    keys[VK_MENU] = alt ? 0x80 : 0;
    SetKeyboardState(keys);
  }
  HINSTANCE module_;
  RecordingWindows windows_;
};

TEST_F(AcceleratorsTest, EntriesTurnTheirKeysIntoCommands) {
  HMENU menu = LoadMenu(module_, MAKEINTRESOURCE(kMainMenu));
  HWND hwnd = windows_.Create("main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, 0, menu.value());
  ASSERT_TRUE(hwnd);
  HACCEL table = LoadAccelerators(module_, MAKEINTRESOURCE(kAccelerators));
  ASSERT_TRUE(table);
  EXPECT_FALSE(LoadAccelerators(module_, MAKEINTRESOURCE(999)));

  // The return value and the command are separate columns because a key can be taken without
  // sending anything: Ctrl+N expects 1 and -1. Ctrl+O arrives as character 0x0F, since O is the
  // fifteenth letter.
  struct Case {
    const char* what;
    UINT message;
    WPARAM key;
    bool shift, control, alt;
    int translated;
    int command;  // -1: none sent
  } cases[] = {
      {"Ctrl+O typed", WM_CHAR, 0x0F, false, true, false, 1, 101},
      {"h", WM_CHAR, 'h', false, false, false, 1, 900},
      {"H: characters keep their case", WM_CHAR, 'H', true, false, false, 0, -1},
      {"Alt+h", WM_SYSCHAR, 'h', false, false, true, 0, -1},
      {"F1", WM_KEYDOWN, VK_F1, false, false, false, 1, 900},
      {"Shift+F1", WM_KEYDOWN, VK_F1, true, false, false, 0, -1},
      {"F1 released", WM_KEYUP, VK_F1, false, false, false, 0, -1},
      {"Ctrl+Shift+X", WM_KEYDOWN, 'X', true, true, false, 1, 102},
      {"Ctrl+X", WM_KEYDOWN, 'X', false, true, false, 0, -1},
      {"Alt+Del", WM_SYSKEYDOWN, VK_DELETE, false, false, true, 1, 300},
      {"Del", WM_KEYDOWN, VK_DELETE, false, false, false, 0, -1},
      {"Ctrl+N: a disabled item takes the key and sends nothing", WM_KEYDOWN, 'N', false, true, false, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HoldModifiers(c.shift, c.control, c.alt);
    windows_.log.clear();
    // The low word of lParam is the repeat count, here 1.
    MSG msg{hwnd, c.message, c.key, 1 | (c.alt ? kAltBit : 0), 0, {}};
    EXPECT_EQ(TranslateAccelerator(hwnd, table, &msg), c.translated);
    int command = -1;
    for (const Recorded& r : windows_.log) {
      if (r.message != WM_COMMAND) continue;
      command = static_cast<int>(r.wParam);
      EXPECT_EQ(HIWORD(static_cast<DWORD>(r.lParam)), 1) << "from an accelerator";
    }
    EXPECT_EQ(command, c.command);
  }
  // With the modifiers up, F1 would match the table again, so the zeros below come from the null
  // table and the null message.
  HoldModifiers(false, false, false);
  MSG none{hwnd, WM_KEYDOWN, VK_F1, 1, 0, {}};
  EXPECT_EQ(TranslateAccelerator(hwnd, HACCEL(), &none), 0);
  EXPECT_EQ(TranslateAccelerator(hwnd, table, nullptr), 0);
  DestroyWindow(hwnd);
}

TEST_F(AcceleratorsTest, KeyboardTablesOfTheUsKeyboard) {
  struct Case {
    UINT vk;
    UINT scan;
    UINT character;  // MapVirtualKey type 2
  } keys[] = {
      {'A', 0x1E, 'A'},          {'1', 0x02, '1'},          {VK_RETURN, 0x1C, '\r'},
      {VK_SPACE, 0x39, ' '},     {VK_OEM_MINUS, 0x0C, '-'}, {VK_OEM_2, 0x35, '/'},
      {VK_F1, 0x3B, 0},          {VK_HOME, 0x47, 0},        {VK_ESCAPE, 0x01, 0x1B},
      {VK_SHIFT, 0x2A, 0},
  };
  // Type 0 goes from virtual key to scan code, type 1 back again, and type 2 to the unshifted
  // character, or 0 where the key has none.
  for (const Case& c : keys) {
    EXPECT_EQ(MapVirtualKey(c.vk, 0), c.scan) << c.vk;
    EXPECT_EQ(MapVirtualKey(c.scan, 1), c.vk) << c.vk;
    EXPECT_EQ(MapVirtualKey(c.vk, 2), c.character) << c.vk;
  }
  // Not in the table above, because scan code 0x47 maps back to VK_HOME and the round trip would
  // fail.
  EXPECT_EQ(MapVirtualKey(VK_NUMPAD7, 0), 0x47u) << "the keypad shares the cursor block's codes";
  EXPECT_EQ(MapVirtualKey(0x7F, 1), 0u);
  EXPECT_EQ(MapVirtualKey('A', 3), 0u);

  // The low byte of the answer is the virtual key and the high byte the modifiers, 1 for Shift and
  // 2 for Ctrl: '&' is Shift+7, hence 0x100 | '7'. 0xFFFF means that no key gives the character.
  struct Scan {
    UINT character;
    UINT answer;
  } scans[] = {
      {'a', 'A'},           {'A', 0x100 | 'A'},   {'7', '7'},           {'&', 0x100 | '7'},
      {'*', 0x100 | '8'},   {'\r', VK_RETURN},    {'\b', VK_BACK},      {0x03, 0x200 | 'C'},
      {'?', 0x100 | 0xBF},  {' ', VK_SPACE},      {0xE9, 0xFFFF},       {0, 0xFFFF},
  };
  for (const Scan& s : scans) EXPECT_EQ(VkKeyScan(s.character), s.answer) << s.character;
}

TEST_F(AcceleratorsTest, TheKeyboardStateIsWhatGetKeyStateReads) {
  BYTE keys[256] = {};
  keys[VK_SHIFT] = 0x80;
  keys[VK_CAPITAL] = 0x01;
  // Both bits at once: 0x80 for down, which makes GetKeyState negative, and 0x01 for toggled,
  // which is its lowest bit.
  keys['Q'] = 0x81;
  SetKeyboardState(keys);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
  EXPECT_LT(GetKeyState('Q'), 0);
  EXPECT_EQ(GetKeyState('Q') & 1, 1);
  BYTE back[256];
  GetKeyboardState(back);
  // Strings built from both ends of the arrays compare all 256 bytes, zeros included.
  EXPECT_EQ(std::string(back, back + 256), std::string(keys, keys + 256));
  // The next key read from the input moves the state on.
  HWND hwnd = windows_.Create("keys", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  SetFocus(hwnd);
  KeyDown('Z');
  PumpUntilIdle();
  GetKeyboardState(back);
  EXPECT_EQ(back['Z'] & 0x80, 0x80);
  KeyUp('Z');
  PumpUntilIdle();
  std::fill(std::begin(keys), std::end(keys), BYTE{0});
  SetKeyboardState(keys);
}

}  // namespace
