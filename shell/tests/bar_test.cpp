// The bar inside a running shell: its two modes and their stored state, the keys and the remote
// control, full-screen video hiding bar and cursor, program buttons, and the session's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "common/mediamdl/mediamdl.h"
#include "config/orvcfg.h"
#include "devmgr/dev_callbacks.h"
#include "platform/classlib/wnd.h"
#include "shell/progbutt/progbutt.h"
#include "shell/tests/shell_fixture.h"

namespace orv::shelltest {
namespace {

class BarTest : public ShellTest {
protected:
  void WriteLaunchBar(BYTE flag, std::initializer_list<short> rect) {
    CONFIGWRITEITEM("\\users\\default\\orv\\shell\\launchbar", CONFIG_BYTE, &flag, sizeof flag);
    if (rect.size() == 4) {
      short bytes[4];
      std::copy(rect.begin(), rect.end(), bytes);
      CONFIGWRITEITEM("\\users\\default\\orv\\shell\\launchrect", CONFIG_BINARY, bytes, sizeof bytes);
    }
  }
  std::vector<short> ReadLaunchRect() {
    short bytes[4] = {};
    if (CONFIGREADITEM("\\users\\default\\orv\\shell\\launchrect", CONFIG_BINARY, bytes, sizeof bytes) != CONFIG_OK) {
      return {};
    }
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
  }
  CRemoteKeyView* View() { return dynamic_cast<CRemoteKeyView*>(CWnd::FromHandlePermanent(ShellWindow())); }
  // The module the journal made under this name.
  CMediaMdl* Module(const std::string& name) {
    for (CMediaMdl* module : journal().modules) {
      for (const std::string& line : journal().lines) {
        if (line.rfind(name + " made " + std::to_string(module->m_nIndex) + " ", 0) == 0) return module;
      }
    }
    return nullptr;
  }
  int Count(const std::string& line) {
    return static_cast<int>(std::count(journal().lines.begin(), journal().lines.end(), line));
  }
  // Whether the button shows the red frame at its left edge.
  bool Framed(HWND button) {
    RECT rect = WindowRect(button);
    return PixelAt(rect.left, (rect.top + rect.bottom) / 2) == gfx::Rgb(255, 0, 0);
  }
  // How many top-level windows there are of this class, or with this title.
  int TopLevelCount(const char* class_name, const char* title) {
    int count = 0;
    for (HWND hwnd = GetWindow(GetDesktopWindow(), GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
      char text[64] = "";
      if (class_name != nullptr) {
        GetClassName(hwnd, text, sizeof text);
        count += std::strcmp(text, class_name) == 0;
      } else {
        GetWindowText(hwnd, text, sizeof text);
        count += std::strcmp(text, title) == 0;
      }
    }
    return count;
  }
  void Remote(WORD code) {
    View()->OnRemoteKey(nullptr, code, 0, 0);
    PumpUntilIdle();
  }
};

TEST_F(BarTest, TheRowIsCentredAndTheLaunchBarButtonSwitchesModes) {
  AddModule("tv");
  AddModule("radio");
  ASSERT_GE(StartShell().value(), 32);
  std::vector<HWND> row = ButtonWindows();
  ASSERT_EQ(row.size(), 4u);
  // Four faces of 85 fit a 640-wide screen (340 <= 600): the row starts at 150.
  EXPECT_EQ(WindowRect(row[0]).left, 150);
  EXPECT_EQ(WindowRect(row[3]).left, 150 + 3 * 85);
  ClickWindow(row[3]);
  // Launch bar: (4 + 0) x 36 + 10 wide, 36 high, the buttons 32 x 32 from x 7.
  RECT bar = WindowRect(ShellWindow());
  EXPECT_EQ(bar.right - bar.left, 4 * 36 + 10);
  EXPECT_EQ(bar.bottom - bar.top, 36);
  row = ButtonWindows();
  ASSERT_EQ(row.size(), 4u);
  EXPECT_EQ(WindowRect(row[0]).left, bar.left + 7);
  EXPECT_EQ(WindowRect(row[1]).left, bar.left + 7 + 36);
  EXPECT_EQ(WindowRect(row[0]).right - WindowRect(row[0]).left, 32);
  EXPECT_EQ(Count("TV SETLAUNCHBAR 1"), 1);
  EndShell();
  EXPECT_EQ(ReadByte("\\users\\default\\orv\\shell\\launchbar"), 1);
  EXPECT_EQ(ReadLaunchRect().size(), 4u);
}

TEST_F(BarTest, TheLaunchBarIsDraggedWithItsButtons) {
  WriteLaunchBar(1, {100, 100, 0, 0});
  AddModule("tv");
  ASSERT_GE(StartShell().value(), 32);
  RECT bar = WindowRect(ShellWindow());
  ASSERT_EQ(bar.left, 100);
  // The bar's own strip, left of its first button.
  Drag(bar.left + 3, bar.top + 18, bar.left + 103, bar.top + 68);
  PumpUntilIdle();
  bar = WindowRect(ShellWindow());
  EXPECT_EQ(bar.left, 200);
  EXPECT_EQ(bar.top, 150);
  std::vector<HWND> buttons = ButtonWindows();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(WindowRect(buttons[0]).left, 207);
  EXPECT_EQ(WindowRect(buttons[0]).top, 152);
  EndShell();
  EXPECT_EQ(ReadLaunchRect(), (std::vector<short>{200, 150, 200 + 3 * 36 + 10, 186}));
}

TEST_F(BarTest, ASecondShellBringsTheFirstToTheTopAndEnds) {
  ASSERT_GE(StartShell().value(), 32);
  HWND first = ShellWindow();
  ASSERT_GE(WinExec("ORVSHELL", SW_SHOWNORMAL).value(), 32);
  PumpUntilIdle();
  EXPECT_EQ(TopLevelCount(nullptr, "Orvanta-Manager Shell"), 1);
  EXPECT_EQ(ShellWindow(), first);
}

TEST_F(BarTest, AStoredLaunchBarIsMovedOntoTheScreen) {
  struct Case {
    std::initializer_list<short> stored;
    bool tv_out;
    int left, top;
  } cases[] = {
      {{-20, 10, 90, 46}, false, 0, 10},
      {{600, 460, 710, 496}, false, 640 - 110, 480 - 36},
      {{30, 100, 140, 136}, true, 70, 35},
      {{620, 100, 730, 136}, true, 640 - 110 - 70, 480 - 36 - 35},
      {{200, 200, 310, 236}, true, 200, 200},
  };
  for (const Case& c : cases) {
    WriteLaunchBar(1, c.stored);
    WORD tv_out = c.tv_out ? 1 : 0;
    CONFIGWRITEITEM("\\hardware\\devices\\common\\tvout", CONFIG_WORD, &tv_out, sizeof tv_out);
    CONFIGWRITEITEM("\\hardware\\devices\\common\\tvscan", CONFIG_WORD, &tv_out, sizeof tv_out);
    ASSERT_GE(StartShell().value(), 32);
    RECT bar = WindowRect(ShellWindow());
    EXPECT_EQ(bar.left, c.left) << *c.stored.begin();
    EXPECT_EQ(bar.top, c.top) << *c.stored.begin();
    EXPECT_EQ(bar.right - bar.left, 2 * 36 + 10);
    EndShell();
  }
}

TEST_F(BarTest, ALaunchBarWithoutItsRectangleStartsFullScreenAndStoresNone) {
  WriteLaunchBar(1, {});
  ASSERT_GE(StartShell().value(), 32);
  RECT screen = WindowRect(ShellWindow());
  EXPECT_EQ(screen.right - screen.left, 640);
  EndShell();
  EXPECT_EQ(ReadByte("\\users\\default\\orv\\shell\\launchbar"), 0);
  EXPECT_TRUE(ReadLaunchRect().empty());
}

TEST_F(BarTest, KeysMoveTheFocusAndSwitchTheFocusedModule) {
  AddModule("tv");
  ASSERT_GE(StartShell().value(), 32);
  std::vector<HWND> row = ButtonWindows();
  EXPECT_TRUE(Framed(row[0]));
  PressKey(VK_RIGHT);
  PumpUntilIdle();
  EXPECT_FALSE(Framed(row[0]));
  EXPECT_TRUE(Framed(row[1]));
  PressKey(VK_RETURN);
  PumpUntilIdle();
  EXPECT_EQ(Module("TV")->STATE(), OV_STATE_SHOWN);
  // Left wraps round from the Off button to the launch-bar button.
  PressKey(VK_LEFT);
  PressKey(VK_LEFT);
  PumpUntilIdle();
  EXPECT_TRUE(Framed(row[2]));
}

TEST_F(BarTest, RemoteCodesBecomeKeysOrModuleKeys) {
  AddModule("tv");
  ASSERT_GE(StartShell().value(), 32);
  std::vector<HWND> row = ButtonWindows();
  Remote(4);  // right, down and up
  EXPECT_TRUE(Framed(row[1]));
  Remote(0x1100);  // Return held: key-down only, nothing switched yet
  EXPECT_EQ(Count("TV On"), 0);
  Remote(0x100);  // released: the key-up switches it on
  EXPECT_EQ(Count("TV On"), 1);
  journal().Clear();
  Remote(48);  // page up goes to the module, no message
  EXPECT_EQ(journal().lines, (std::vector<std::string>{"TV KEYPRESSED 33"}));
  // The Off button focused and no module current: a module key goes nowhere.
  EndShell();
  journal().Clear();
  ASSERT_GE(StartShell().value(), 32);
  Remote(80);
  EXPECT_EQ(Count("TV KEYPRESSED 46"), 0);
  // Escape held for the power-off time on the focused Off button does nothing to it.
  Remote(0x1060);
  Advance(2100);
  Remote(0x60);
  EXPECT_TRUE(ShellRunning());
}

TEST_F(BarTest, FullScreenVideoHidesBarAndCursorAfterTheDelayAndAMoveShowsThem) {
  AddModule("tv");
  WriteWord("\\users\\default\\orv\\shell\\buttonhide", 10);  // a second
  ASSERT_GE(StartShell().value(), 32);
  std::vector<HWND> row = ButtonWindows();
  ClickWindow(row[1]);
  CMediaMdl* tv = Module("TV");
  // The panel goes: the hide timer may run.
  tv->NotifyShell(tv, OV_ACTORHIDE, tv->m_nIndex, 0);
  tv->NotifyShell(tv, OV_FULLSCREEN, 17, 0);
  PumpUntilIdle();
  RECT button = WindowRect(row[1]);
  MoveMouse(button.left + 10, button.top + 10);
  MoveMouse(button.left + 14, button.top + 10);
  EXPECT_EQ(ButtonWindows().size(), 3u);
  // The hide delay runs out with the cursor over a button.
  Advance(1000 + 100);
  EXPECT_TRUE(ButtonWindows().empty());
  EXPECT_LT(ShowCursor(FALSE), -1);
  ShowCursor(TRUE);
  MoveMouse(button.left + 16, button.top + 10);  // 2 pixels: nothing
  EXPECT_TRUE(ButtonWindows().empty());
  MoveMouse(button.left + 19, button.top + 10);  // 3 pixels: the bar and the cursor return
  EXPECT_EQ(ButtonWindows().size(), 3u);
  EXPECT_GE(ShowCursor(FALSE), -1);
  ShowCursor(TRUE);
}

TEST_F(BarTest, AProgramButtonStartsItsProgramAndNothingElse) {
  WORD programs = 2;
  CONFIGWRITEITEM("\\users\\default\\orv\\shell\\numberprogs", CONFIG_WORD, &programs, sizeof programs);
  const char* good = "C:\\ORV\\TESTPROG.EXE";
  const char* bad = "C:\\ORV\\TESTPROG.EXE;C:\\ORV\\ORVADD.EXE";
  CONFIGWRITEITEM("\\users\\default\\orv\\shell\\program1", CONFIG_STRING, good, static_cast<WORD>(std::strlen(good)));
  CONFIGWRITEITEM("\\users\\default\\orv\\shell\\program2", CONFIG_STRING, bad, static_cast<WORD>(std::strlen(bad)));
  WriteLaunchBar(1, {100, 100, 0, 0});
  ASSERT_GE(StartShell().value(), 32);
  std::vector<HWND> bar = ButtonWindows();
  ASSERT_EQ(bar.size(), 4u);  // Off, two programs, launch bar
  ClickWindow(bar[1]);
  EXPECT_TRUE(FindWindow("TestProgram", nullptr));
  EXPECT_TRUE(ShellRunning());
  const std::string before = home_.ReadFile("WINDOWS\\ORVCFG.INI");
  Advance(1000);
  ClickWindow(bar[2]);
  EXPECT_EQ(home_.ReadFile("WINDOWS\\ORVCFG.INI"), before);
  EXPECT_EQ(TopLevelCount("TestProgram", nullptr), 1);
  PostMessage(FindWindow("TestProgram", nullptr), WM_CLOSE, 0, 0);
  PumpUntilIdle();
}

TEST_F(BarTest, DoNotLeaveUndoesAClickOnOffButNotReturn) {
  WriteWord("\\users\\default\\orv\\shell\\donotleave", 1);
  AddModule("tv");
  ASSERT_GE(StartShell().value(), 32);
  std::vector<HWND> row = ButtonWindows();
  ClickWindow(row[0]);
  EXPECT_TRUE(ShellRunning());
  PressKey(VK_RETURN);
  PumpUntilIdle();
  EXPECT_FALSE(ShellRunning());
}

TEST_F(BarTest, HoldingAModuleButtonForThePowerOffTimeSwitchesItOff) {
  AddModule("tv");
  ASSERT_GE(StartShell().value(), 32);
  std::vector<HWND> row = ButtonWindows();
  ClickWindow(row[1]);
  ASSERT_EQ(Module("TV")->STATE(), OV_STATE_SHOWN);
  Advance(1000);
  ClickWindow(row[1], 2100);  // held for the power-off time, 20 tenths
  EXPECT_EQ(Module("TV")->STATE(), OV_STATE_OFF);
  EXPECT_EQ(Count("TV On"), 1);  // the release did not switch it on again
}

TEST_F(BarTest, AProgramButtonFindsTheFileOfItsIcon) {
  home_.WriteFile("ORV\\PICTURE.ico", "");
  home_.WriteFile("WINDOWS\\WIN.INI", "[extensions]\r\ntxt=TESTPROG.EXE ^.txt\r\n");
  home_.WriteFile("ORV\\README.TXT", "");
  struct Case {
    const char* command;
    const char* file;
  } cases[] = {
      {"C:\\ORV\\PICTURE.ico", "C:\\ORV\\PICTURE.ico"},
      {"C:\\ORV\\README.TXT", "TESTPROG.EXE"},
      {"C:\\GAMES\\SOLITAIR", "C:\\GAMES\\SOLITAIR.EXE"},
      {"TESTPROG.EXE", "C:\\ORV\\TESTPROG.EXE"},
      {"NOWHERE.EXE", ""},
      {"C:\\ORV\\", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramIconFile(c.command), c.file) << c.command;
}

TEST_F(BarTest, TheSessionsEndSwitchesOffAndSavesTheState) {
  AddModule("tv");
  ASSERT_GE(StartShell().value(), 32);
  ClickWindow(ButtonWindows()[1]);
  journal().Clear();
  // What the session asks every task's windows before it ends.
  EXPECT_TRUE(SendMessage(ShellWindow(), WM_QUERYENDSESSION, 0, 0));
  EXPECT_EQ(Count("TV Off"), 1);
  EXPECT_NE(home_.ReadFile("ORV\\ORVCFG.DAT").find("launchbar"), std::string::npos);
}

}  // namespace
// What a module says of itself moves the focus frame to its button and keeps the button's state
// in step with the module's: a button follows a module that went off, never switching it on.
TEST_F(BarTest, AModuleSwitchingItselfOffOrAskingForTheFocusMovesItsButton) {
  AddModule("tv");
  AddModule("radio");
  ASSERT_GE(StartShell().value(), 32);
  std::vector<HWND> row = ButtonWindows();
  ASSERT_EQ(row.size(), 4u);  // Off, TV, radio, launch bar
  CMediaMdl* tv = Module("TV");
  CMediaMdl* radio = Module("RADIO");
  ClickWindow(row[1]);
  ClickWindow(row[2]);
  ASSERT_EQ(tv->STATE(), OV_STATE_ON);
  ASSERT_EQ(radio->STATE(), OV_STATE_SHOWN);

  // The TV's panel asks for the focus: it is shown, and its button framed.
  tv->NotifyShell(tv, OV_SETFOCUS, tv->m_nIndex, 0);
  PumpUntilIdle();
  EXPECT_EQ(tv->STATE(), OV_STATE_SHOWN);
  EXPECT_TRUE(Framed(row[1]));
  EXPECT_FALSE(Framed(row[2]));

  // The radio switches itself off (its own panel, not the shell): its button follows.
  radio->Off();
  PumpUntilIdle();
  EXPECT_EQ(radio->STATE(), OV_STATE_OFF);
  EXPECT_TRUE(Framed(row[2]));
  Advance(1000);
  ClickWindow(row[2]);  // the button is off, so a click switches the radio on again
  EXPECT_EQ(Count("RADIO On"), 2);
  EXPECT_EQ(radio->STATE(), OV_STATE_SHOWN);

  // A full switch-off switches the TV's button, and so the TV, off; a second one leaves it off.
  for (int repeat = 0; repeat < 2; ++repeat) {
    SCOPED_TRACE(repeat);
    tv->NotifyShell(tv, OV_FULLSWITCHOFF, tv->m_nIndex, 0);
    PumpUntilIdle();
    EXPECT_EQ(tv->STATE(), OV_STATE_OFF);
    EXPECT_TRUE(Framed(row[1]));
    EXPECT_EQ(Count("TV On"), 1);
  }
}

}  // namespace