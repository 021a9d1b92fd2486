// SOMNOLA.SCR running on virtual time over the simulated boards: the power stages as the port bus
// and INT 10h saw them, the monitors' states, the lines on the screen and the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "outside/graphics/board.h"
#include "outside/graphics/display_power.h"
#include "platform/gdi/dc.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/task.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::outside::DisplayPower;
using orv::outside::MonitorState;
using orv::outside::TheDisplayPower;
using Trace = std::vector<std::string>;

int g_system_commands = 0;

class SaverRunTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("SOMNOLA.SCR");
  }

  // The boards as HARDWARE.INI describes them, and the saver's settings.
  void Boards(int monitors, bool vesa, bool escape = true) {
    home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[Graphics]\r\nVesa=" + std::to_string(vesa ? 1 : 0) +
                                                   "\r\nMonitors=" + std::to_string(monitors) + "\r\n");
    orv::outside::InstallGraphicsBoard();
    orv::outside::TheGraphicsBoard().setup().display_driver = escape;
  }
  void Settings(const std::string& keys) {
    home_.WriteFile("WINDOWS\\CONTROL.INI", "[ScreenSaver.Somnola]\r\n" + keys);
  }
  void Start() {
    ASSERT_GE(WinExec("SOMNOLA.SCR /s", SW_SHOWNORMAL).value(), 32);
    PumpUntilIdle();
    saver_ = FindWindow("WindowsScreenSaverClass", nullptr);
    ASSERT_TRUE(saver_);
  }
  // The trace since the last call, without the reads of the lines' drawing.
  Trace Take() {
    Trace trace = TheDisplayPower().Trace();
    TheDisplayPower().ClearTrace();
    return trace;
  }
  // The saver's timer ticks on: its second is the window timer's, 19 system ticks of 55 ms.
  void Ticks(int ticks) { Advance(static_cast<DWORD>(ticks) * 1045); }
  bool WhiteIn(int top, int bottom, int left = 0, int right = 640) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if ((PixelAt(x, y) & 0xFFFFFF) == 0xFFFFFF) return true;
    return false;
  }
  // The top row of white pixels in [left, right), or -1.
  int FirstWhiteRow(int left = 0, int right = 640) {
    for (int y = 0; y < screen_height_; ++y)
      for (int x = left; x < right; ++x)
        if ((PixelAt(x, y) & 0xFFFFFF) == 0xFFFFFF) return y;
    return -1;
  }

  HWND saver_;
};

// The S3 sequence of the first stage on a fresh board, and of the second.
const Trace kS3FirstStage = {
    "in 3D4 00",                                   // the CRTC index, saved
    "out 3D4 38", "in 3D5 00", "out 3D4 39", "in 3D5 00",  // the lock registers, saved
    "out 3D4 38", "out 3D5 48", "out 3D4 39", "out 3D5 A5",  // unlocked
    "out 3D4 35", "in 3D5 30", "out 3D4 35", "out 3D5 00",   // timing unlocked
    "out 3D4 11", "in 3D5 80", "out 3D4 11", "out 3D5 00",   // CR0 to CR7 open
    "out 3D4 07", "in 3D5 1F", "out 3D4 07", "out 3D5 9F",   // no vertical sync ...
    "out 3D4 11", "in 3D5 00", "out 3D4 11", "out 3D5 80",
    "out 3D4 5E", "in 3D5 00", "out 3D4 5E", "out 3D5 10",   // ... with CR5E
    "out 3D4 38", "out 3D5 B7", "out 3D4 39", "out 3D5 5A"};
const Trace kS3SecondStage = {
    "out 3D4 38", "out 3D5 48", "out 3D4 39", "out 3D5 A5",
    "out 3D4 35", "in 3D5 00", "out 3D4 35", "out 3D5 00",
    "out 3D4 5D", "in 3D5 00", "out 3D4 5D", "out 3D5 10",   // no horizontal sync
    "out 3D4 38", "out 3D5 B7", "out 3D4 39", "out 3D5 5A"};
// Writing back CR5D, then CR07 and CR5E.
const Trace kS3Horizontal = {
    "out 3D4 38", "out 3D5 48", "out 3D4 39", "out 3D5 A5",
    "out 3D4 35", "in 3D5 00", "out 3D4 35", "out 3D5 00",
    "out 3D4 5D", "out 3D5 00",
    "out 3D4 38", "out 3D5 B7", "out 3D4 39", "out 3D5 5A"};
const Trace kS3Vertical = {
    "out 3D4 38", "out 3D5 48", "out 3D4 39", "out 3D5 A5",
    "out 3D4 35", "in 3D5 00", "out 3D4 35", "out 3D5 00",
    "out 3D4 11", "in 3D5 80", "out 3D4 11", "out 3D5 00",
    "out 3D4 07", "out 3D5 1F",
    "out 3D4 11", "in 3D5 00", "out 3D4 11", "out 3D5 80",
    "out 3D4 5E", "out 3D5 00",
    "out 3D4 38", "out 3D5 B7", "out 3D4 39", "out 3D5 5A"};

Trace Join(std::initializer_list<Trace> parts) {
  Trace all;
  for (const Trace& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(SaverRunTest, FastSaveWithTheS3SequenceOnOneMonitor) {
  Boards(1, false);
  Settings("FastSave=1\r\nVESAMonitors=1\r\nResumeAfterPOWERDOWN=1\r\n");
  Start();
  EXPECT_EQ(Take(), (Trace{"int10 4F10 bl=0 bh=0"}));
  Ticks(9);
  EXPECT_EQ(Take(), Trace{});
  EXPECT_EQ(TheDisplayPower().state(1), MonitorState::On);
  Ticks(1);
  EXPECT_EQ(Take(), kS3FirstStage);
  EXPECT_EQ(TheDisplayPower().state(1), MonitorState::Suspend);
  Ticks(20);
  EXPECT_EQ(Take(), kS3SecondStage);
  EXPECT_EQ(TheDisplayPower().state(1), MonitorState::Off);
  Ticks(10);
  // The restore: both write-backs, the lock registers and the index as they were.
  EXPECT_EQ(Take(), Join({kS3Horizontal, kS3Vertical,
                          Trace{"out 3D4 38", "out 3D5 00", "out 3D4 39", "out 3D5 00", "out 3D4 00"}}));
  EXPECT_EQ(TheDisplayPower().state(1), MonitorState::On);
  // The screen stays black and nothing more happens, however long the saver runs.
  Ticks(100);
  EXPECT_EQ(Take(), Trace{});
  PressKey(VK_SPACE);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(saver_));
  EXPECT_EQ(Take(), Trace{});
  EXPECT_EQ(TheDisplayPower().state(1), MonitorState::On);
}

TEST_F(SaverRunTest, TheEndUndoesEachStageOnceAndLeavesTheLocksClosed) {
  Boards(1, false);
  Settings("FastSave=1\r\nVESAMonitors=1\r\n");
  Start();
  Ticks(30);
  Take();
  EXPECT_EQ(TheDisplayPower().state(1), MonitorState::Off);
  // No restore without the resume bit.
  Ticks(15);
  EXPECT_EQ(Take(), Trace{});
  PressKey(VK_SPACE);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(saver_));
  EXPECT_EQ(Take(), Join({kS3Horizontal, kS3Vertical, Trace{"out 3D4 00"}}));
  EXPECT_EQ(TheDisplayPower().state(1), MonitorState::On);
  EXPECT_EQ(TheDisplayPower().crtc(1, 0x38), 0xB7);
  EXPECT_EQ(TheDisplayPower().crtc(1, 0x39), 0x5A);
  EXPECT_EQ(TheDisplayPower().crtc(1, 0x07), 0x1F);
}

TEST_F(SaverRunTest, VesaStatesOnOneMonitorWithAndWithoutTheResumeBit) {
  for (int resume : {0, 1}) {
    SCOPED_TRACE(resume);
    Boards(1, true);
    Settings("FastSave=1\r\nVESAMonitors=1\r\nResumeAfterPOWERDOWN=" + std::to_string(resume) + "\r\n");
    Start();
    EXPECT_EQ(Take(), (Trace{"int10 4F10 bl=0 bh=0"}));
    Ticks(10);
    EXPECT_EQ(Take(), (Trace{"int10 4F10 bl=1 bh=2"}));
    EXPECT_EQ(TheDisplayPower().state(1), MonitorState::Suspend);
    Ticks(20);
    EXPECT_EQ(Take(), (Trace{"int10 4F10 bl=1 bh=4"}));
    EXPECT_EQ(TheDisplayPower().state(1), MonitorState::Off);
    Ticks(10);
    EXPECT_EQ(Take(), resume != 0 ? Trace{"int10 4F10 bl=1 bh=0"} : Trace{});
    EXPECT_EQ(TheDisplayPower().state(1), resume != 0 ? MonitorState::On : MonitorState::Off);
    MoveMouse(300, 200);
    MoveMouse(320, 220);
    PumpUntilIdle();
    EXPECT_FALSE(IsWindow(saver_));
    EXPECT_EQ(Take(), resume != 0 ? Trace{} : (Trace{"int10 4F10 bl=1 bh=0", "int10 4F10 bl=1 bh=0"}));
    EXPECT_EQ(TheDisplayPower().state(1), MonitorState::On);
  }
}

TEST_F(SaverRunTest, TwoMonitorsEachWithItsOwnSupportAndResumeBit) {
  struct Case {
    bool vesa;
    int monitors_bits;
    int resume;
    MonitorState at30[2];
    MonitorState at40[2];
  };
  const Case cases[] = {
      {true, 3, 2, {MonitorState::Off, MonitorState::Off}, {MonitorState::Off, MonitorState::On}},
      {false, 3, 1, {MonitorState::Off, MonitorState::Off}, {MonitorState::On, MonitorState::Off}},
      {false, 2, 3, {MonitorState::On, MonitorState::Off}, {MonitorState::On, MonitorState::On}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.vesa) + " " + std::to_string(c.monitors_bits) + " " + std::to_string(c.resume));
    Boards(2, c.vesa);
    Settings("FastSave=1\r\nVESAMonitors=" + std::to_string(c.monitors_bits) +
             "\r\nResumeAfterPOWERDOWN=" + std::to_string(c.resume) + "\r\n");
    Start();
    Ticks(30);
    EXPECT_EQ(TheDisplayPower().state(1), c.at30[0]);
    EXPECT_EQ(TheDisplayPower().state(2), c.at30[1]);
    Ticks(10);
    EXPECT_EQ(TheDisplayPower().state(1), c.at40[0]);
    EXPECT_EQ(TheDisplayPower().state(2), c.at40[1]);
    const Trace trace = Take();
    // Register access reached the boards through the driver's routing, never the select ports.
    for (const std::string& line : trace) EXPECT_EQ(line.find("out 46E8"), std::string::npos) << line;
    PressKey(VK_ESCAPE);
    PumpUntilIdle();
    EXPECT_FALSE(IsWindow(saver_));
    EXPECT_EQ(TheDisplayPower().state(1), MonitorState::On);
    EXPECT_EQ(TheDisplayPower().state(2), MonitorState::On);
  }
}

TEST_F(SaverRunTest, AMonitorThatIsOffShowsBlackOverItsHalf) {
  Boards(2, true);
  Settings("FastSave=1\r\nVESAMonitors=2\r\n");
  Start();
  Ticks(31);
  ASSERT_EQ(TheDisplayPower().state(2), MonitorState::Off);
  // Both status lines are drawn; the one on the monitor that is off does not show.
  const orv::gfx::Surface shown = Screen();
  const auto white_in = [](const orv::gfx::Surface& surface, int left, int right) {
    for (int y = 0; y < surface.height(); ++y)
      for (int x = left; x < right; ++x)
        if ((surface.at(x, y) & 0xFFFFFF) == 0xFFFFFF) return true;
    return false;
  };
  const int half = shown.width() / 2;
  EXPECT_TRUE(WhiteIn(0, screen_height_, half, shown.width()));
  EXPECT_TRUE(white_in(shown, 0, half));
  EXPECT_FALSE(white_in(shown, half, shown.width()));
  PressKey(VK_SPACE);
  PumpUntilIdle();
  EXPECT_EQ(TheDisplayPower().state(2), MonitorState::On);
}

TEST_F(SaverRunTest, WithoutTheEscapeOneMonitorIsServedOverTheBus) {
  Boards(2, false, /*escape=*/false);
  Settings("FastSave=1\r\nVESAMonitors=3\r\n");
  Start();
  Ticks(30);
  // Only the first board is reached: without the escape the saver knows one monitor.
  EXPECT_EQ(TheDisplayPower().state(1), MonitorState::Off);
  EXPECT_EQ(TheDisplayPower().state(2), MonitorState::On);
  for (const std::string& line : Take()) EXPECT_EQ(line.find("route"), std::string::npos) << line;
  PressKey(VK_ESCAPE);
  PumpUntilIdle();
  EXPECT_EQ(TheDisplayPower().state(1), MonitorState::On);
}

TEST_F(SaverRunTest, AMonitorWithoutPowerSavingIsOnlyTold) {
  Boards(1, false);
  Settings("FastSave=1\r\nVESAMonitors=0\r\n");
  Start();
  Ticks(5);
  EXPECT_TRUE(WhiteIn(0, screen_height_));
  // One line only: the status, no countdown.
  const int top = FirstWhiteRow();
  EXPECT_FALSE(WhiteIn(top + 30, screen_height_));
  Ticks(40);
  PressKey(VK_SPACE);
  PumpUntilIdle();
  EXPECT_EQ(Take(), (Trace{"int10 4F10 bl=0 bh=0"}));
  EXPECT_EQ(TheDisplayPower().state(1), MonitorState::On);
}

TEST_F(SaverRunTest, TheLinesMoveDownSixteenSecondsAndUpSixteen) {
  Boards(1, true);
  Settings("VESAMonitors=1\r\n");
  Start();
  std::vector<int> rows;
  for (int second = 1; second <= 34; ++second) {
    Ticks(1);
    rows.push_back(FirstWhiteRow());
  }
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const int tick = static_cast<int>(i) + 1;
    EXPECT_EQ(rows[i] - rows[i - 1], tick % 32 < 16 ? 5 : -5) << "tick " << tick;
  }
}

TEST_F(SaverRunTest, TheCountdownStartsAtNineAndEndsWithTheFirstStage) {
  Boards(1, true);
  Settings("FastSave=1\r\nVESAMonitors=1\r\n");
  Start();
  Ticks(1);
  // Status line and countdown line.
  const int top = FirstWhiteRow();
  EXPECT_TRUE(WhiteIn(top + 35, top + 60));
  if (const char* shots = std::getenv("SAVER_SHOTS")) Screenshot(std::string(shots) + "/saver-countdown.png");
  Ticks(8);
  EXPECT_TRUE(WhiteIn(FirstWhiteRow() + 35, screen_height_));
  // The first stage: the countdown is gone at the next draw of the status line.
  Ticks(2);
  EXPECT_FALSE(WhiteIn(FirstWhiteRow() + 35, screen_height_));
}

// The store lives in a folder with a dot in its name: only the file's extension changes.
TEST_F(SaverRunTest, FullScreenVideoKeepsTheSaverAway) {
  std::filesystem::create_directories(home_.OnC("MEDIA.1"));
  std::filesystem::copy_file(orv::testing::BuiltProgramDirectory() / "ORVCFG.DLL", home_.OnC("MEDIA.1\\ORVCFG.DLL"));
  WritePrivateProfileString("Misc", "CfgPath", "C:\\MEDIA.1\\ORVCFG.DAT", "orvcfg.ini");
  HINSTANCE store = LoadLibrary("C:\\MEDIA.1\\ORVCFG.DLL");
  ASSERT_GE(store.value(), 32);
  using Write = WORD(WINAPI*)(LPCSTR, WORD, LPCVOID, WORD);
  auto write = reinterpret_cast<Write>(GetProcAddress(store, "ConfigWriteItem"));
  ASSERT_NE(write, nullptr);
  const WORD on = 1;
  ASSERT_EQ(write("\\software\\status\\fullscreen", 2, &on, sizeof on), 0);
  Boards(1, true);
  Settings("FastSave=1\r\nVESAMonitors=1\r\n");
  // Something on the screen that must stay visible.
  HDC dc = GetDC(nullptr);
  RECT all{0, 0, 640, 480};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(nullptr, dc);
  Start();
  Ticks(45);
  EXPECT_EQ((PixelAt(320, 240) & 0xFFFFFF), 0xFFFFFFu);
  PressKey(VK_SPACE);
  PumpUntilIdle();
  EXPECT_EQ(Take(), (Trace{"int10 4F10 bl=0 bh=0"}));
  FreeLibrary(store);
}

TEST_F(SaverRunTest, OnWindows95ThePowerTimesComeFromTheRegistry) {
  home_.WriteFile("WINDOWS\\WIN.INI", "[orvanta]\r\nVersion=3.95\r\n");
  home_.WriteFile("WINDOWS\\REGISTRY.REG",
                  "REGEDIT4\r\n\r\n"
                  "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\control\\IDConfigDB]\r\n\"CurrentConfig\"=\"0001\"\r\n\r\n"
                  "[HKEY_LOCAL_MACHINE\\Enum\\Monitor\\Default_Monitor\\0001]\r\n\"Driver\"=\"MONITOR\\\\0000\"\r\n\r\n"
                  "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\MONITOR\\0000]\r\n\"DPMS\"=\"1\"\r\n\r\n"
                  "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n\"ScreenSavePowerOffActive\"=\"1\"\r\n"
                  "\"ScreenSavePowerOffTimeout\"=\"1800\"\r\n\"ScreenSaveLowPowerActive\"=\"0\"\r\n"
                  "\"ScreenSaveLowPowerTimeout\"=\"600\"\r\n\r\n");
  Boards(1, true);
  Settings("StandByTime=4\r\nSuspendTime=50\r\nVESAMonitors=0\r\n");
  Start();
  EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Somnola", "SuspendTime", 0, "control.ini"), 30u);
  EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Somnola", "StandByTime", 0, "control.ini"), 4u);
  // The monitor's DPMS entry counts for this run only: the first stage comes after 4 minutes.
  EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Somnola", "VESAMonitors", 9, "control.ini"), 0u);
  Take();
  Ticks(240);
  EXPECT_EQ(Take(), (Trace{"int10 4F10 bl=1 bh=2"}));
  PressKey(VK_SPACE);
  PumpUntilIdle();
}

// The desktop's colour under a fade: what the monitor shows at x, y.
TEST_F(SaverRunTest, WithoutVesaModeA256ColourScreenIsDimmedToHalfAndBack) {
  struct Case {
    int bits;
    bool dimmed;
  };
  for (const Case c : {Case{8, true}, Case{16, false}}) {
    SCOPED_TRACE(c.bits);
    home_.InstallModule("SCREEN.DRV");
    home_.WriteFile("WINDOWS\\SYSTEM.INI", "[boot]\r\ndisplay.drv=SCREEN.DRV\r\n");
    ASSERT_TRUE(orv::gdi::SetScreenBitsPerPixel(c.bits));
    Boards(1, true);
    Settings("VesaMode=0\r\nVESAMonitors=1\r\n");
    HDC dc = GetDC(nullptr);
    RECT all{0, 0, 640, 480};
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    FillRect(dc, &all, grey);
    DeleteObject(grey);
    // Some colours of the system palette beside it, for the picture.
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(255, 255, 255)};
    for (int i = 0; i < 5; ++i) {
      RECT box{static_cast<std::int16_t>(40 + i * 110), 40, static_cast<std::int16_t>(130 + i * 110), 160};
      HBRUSH brush = CreateSolidBrush(colours[i]);
      FillRect(dc, &box, brush);
      DeleteObject(brush);
    }
    TextOut(dc, 40, 200, "The desktop under the saver", 27);
    ReleaseDC(nullptr, dc);
    const orv::gfx::Pixel before = PixelAt(320, 240) & 0xFFFFFF;
    Start();
    const Trace out = Take();
    if (c.dimmed) {
      ASSERT_EQ(out.size(), 102u);  // the VESA query, one read and 100 steps
      EXPECT_EQ(out[1], "GetPalette 0 256");
      EXPECT_EQ(out[101], "SetPalette 0 256");
      // Half brightness: the saver leaves the picture there, dimmed.
      EXPECT_EQ(Screen().at(320, 240) & 0xFFFFFF, orv::gfx::Rgb(64, 64, 64));
      EXPECT_EQ(PixelAt(320, 240) & 0xFFFFFF, before);  // the picture itself is untouched
      if (const char* shots = std::getenv("SAVER_SHOTS")) Screenshot(std::string(shots) + "/saver-dimmed.png");
    } else {
      EXPECT_EQ(out, (Trace{"int10 4F10 bl=0 bh=0"}));
      EXPECT_EQ(Screen().at(320, 240) & 0xFFFFFF, before);
    }
    Ticks(20);
    EXPECT_EQ(Take(), Trace{});  // no timer runs
    PressKey(VK_SPACE);
    PumpUntilIdle();
    EXPECT_FALSE(IsWindow(saver_));
    EXPECT_EQ(Take().size(), c.dimmed ? 101u : 0u);
    // Shown as drawn again.
    EXPECT_EQ(Screen().at(320, 240) & 0xFFFFFF, PixelAt(320, 240) & 0xFFFFFF);
  }
}

LRESULT WINAPI PlainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSCOMMAND) ++g_system_commands;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(SaverRunTest, IdleActivationStartsTheConfiguredSaver) {
  Boards(1, true);
  Settings("FastSave=1\r\nVESAMonitors=1\r\n");
  home_.WriteFile("WINDOWS\\SYSTEM.INI", "[boot]\r\nSCRNSAVE.EXE=C:\\ORV\\SOMNOLA.SCR\r\n");
  SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
  SystemParametersInfo(SPI_SETSCREENSAVETIMEOUT, 60, nullptr, 0);
  WNDCLASS wc{};
  wc.lpfnWndProc = PlainWindowProc;
  wc.lpszClassName = "IdleTestWindow";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND app = CreateWindow("IdleTestWindow", "app", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                          nullptr, HINSTANCE(), nullptr);
  ASSERT_TRUE(app);
  SetActiveWindow(app);
  PumpUntilIdle();
  g_system_commands = 0;
  // Input on the way keeps the saver away.
  Advance(40000);
  MoveMouse(10, 10);
  Advance(40000);
  EXPECT_FALSE(FindWindow("WindowsScreenSaverClass", nullptr));
  Advance(20000);
  EXPECT_EQ(g_system_commands, 1);
  saver_ = FindWindow("WindowsScreenSaverClass", nullptr);
  ASSERT_TRUE(saver_);
  Take();
  Ticks(10);
  EXPECT_EQ(Take(), (Trace{"int10 4F10 bl=1 bh=2"}));
  PressKey(VK_SPACE);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(saver_));
  EXPECT_EQ(TheDisplayPower().state(1), MonitorState::On);
  DestroyWindow(app);
}

}  // namespace
