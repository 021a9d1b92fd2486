// The TV drivers as the device manager uses them: a test home with QXTV.DRV, QXSWITCH.DLL and
// QXTV_DM.DLL installed, the channel table in the Windows directory, the board and the talk
// switch in the configuration store, and the TV device of a manager over the device key tv.
#pragma once

#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/device/tv_device.h"
#include "devmgr/tests/tuner_fixture.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace orv::testkit {

inline constexpr char kTvDriverFile[] = "QXTV.DRV";
inline constexpr char kTvChannels[] = "\\users\\default\\orv\\tv\\channels";
inline constexpr char kTvBoardPath[] = "\\hardware\\devices\\tv\\id";
inline constexpr char kTalkPath[] = "\\hardware\\devices\\common\\talk";
inline constexpr char kSwitchPath[] = "\\hardware\\devices\\common\\switch";

// Two small bands over the world's channels: 175.25 to 224.25 MHz in 7 MHz steps, and
// 503.25 and 511.25 MHz.
inline constexpr char kTestChannelTable[] =
    "[Default]\r\nChannelEntries=2\r\nChannel1=E E 5 12 175250 7000\r\nChannel2=E E 25 26 503250 8000\r\n";

class TvDriverTest : public DevMgrTest {
protected:
  void SetUp() override {
    DevMgrTest::SetUp();
    for (const char* module : {kTvDriverFile, "QXSWITCH.DLL", "QXTV_DM.DLL"}) home_.InstallModule(module);
    home_.WriteFile("WINDOWS\\VexaTV.DAT", kTestChannelTable);
    // Traces on; failures for the user go to the device log (a box only with talk 1).
    WriteWord(kTalkPath, 2);
  }

  // The test's windows go before the brushes they paint with.
  void TearDown() override {
    DeleteManager();
    for (HWND shell : shells_) DestroyWindow(shell);
    for (HBRUSH brush : brushes_) DeleteObject(brush);
    DevMgrTest::TearDown();
  }

  // A brush for a test window class; it lives as long as the test.
  HBRUSH ClassBrush(COLORREF colour) { return brushes_.emplace_back(CreateSolidBrush(colour)); }

  void WriteDword(const std::string& path, DWORD value) {
    ASSERT_EQ(CONFIGWRITEITEM(path.c_str(), CONFIG_DWORD, &value, sizeof value), CONFIG_OK) << path;
  }
  void SetBoard(DWORD id) { WriteDword(kTvBoardPath, id); }

  // The TV device of a new manager over the real driver.
  CDevTv& MakeTv() {
    WriteDeviceKey("tv", "tv", kTvDriverFile);
    CreateManager();
    return Filed<CDevTv>("tv");
  }

  // The driver's TV window, wherever it is: top-level, or a child of the stand-in shell or of
  // one of its children.
  HWND TvWindow() {
    if (const HWND top = FindWindow("vexa_TV_WndClass", nullptr)) return top;
    return FindChild(FindWindow(nullptr, "Orvanta-Manager Shell"));
  }
  static HWND FindChild(HWND parent) {
    if (!parent) return nullptr;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char name[40] = {};
      GetClassName(child, name, sizeof name);
      if (std::string(name) == "vexa_TV_WndClass") return child;
      if (const HWND inner = FindChild(child)) return inner;
    }
    return nullptr;
  }

  // A stand-in for the shell's main window: the whole screen in one plain colour, under the
  // title the driver looks for.
  HWND MakeShell(COLORREF colour = RGB(0, 96, 0)) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = ClassBrush(colour);
    wc.lpszClassName = "TvTestShell";
    RegisterClass(&wc);
    const HWND shell = CreateWindow("TvTestShell", "Orvanta-Manager Shell", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                    0, 0, screen_width_, screen_height_, nullptr, nullptr, nullptr, nullptr);
    PumpUntilIdle();
    shells_.push_back(shell);
    return shell;
  }

private:
  std::vector<HWND> shells_;
  std::vector<HBRUSH> brushes_;
};

}  // namespace orv::testkit
