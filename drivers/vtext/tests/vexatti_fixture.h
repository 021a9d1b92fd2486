// VEXATTI.DLL through the loader, over VXK.DLL and the TV board's teletext chip: the home has the
// world's channels, the board with its decoder, and the board tuned to a channel.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/vtext/vexatti/vexatti.h"
#include "outside/overlay/overlay_board.h"
#include "outside/teletext/decoder_chip.h"
#include "outside/vxk/vxk_control.h"
#include "platform/kernel/module.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/testing/headless_session.h"

namespace orv::testkit {

// Puts the deliverable `file` into the home's C:\ORV, even where tests have a stand-in of that
// name (the TV driver's tests have one of VEXATTI.DLL).
inline void InstallDeliverable(const orv::testing::TempHome& home, const std::string& file) {
  const std::filesystem::path target = home.OnC("ORV") / file;
  std::filesystem::remove(target);
  std::filesystem::create_symlink(orv::testing::BuiltProgramDirectory() / file, target);
}

inline std::string WorldTemplate(const char* name) {
  std::ifstream in(std::string(ORV_SOURCE_DIR) + "/outside/world/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Tunes the simulated board to the world's channel `number` (from 1), opening its "Overlay"
// device into `overlay` on first use.
inline void TuneOverlayBoard(MCIDEVICEID& overlay, int number) {
  const std::vector<orv::world::TvChannel> channels = orv::outside::TheOverlayBoard().channels();
  ASSERT_LE(static_cast<std::size_t>(number), channels.size());
  if (overlay == 0) {
    MCI_OVLY_OPEN_PARMS open{};
    open.lpstrDeviceType = "Overlay";
    ASSERT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open)), 0u);
    overlay = open.wDeviceID;
  }
  const DWORD frequency = channels[static_cast<std::size_t>(number - 1)].frequency;
  MCI_OVLY_TUNER_PARMS tuner{};
  tuner.dwMHz = frequency / 1000000;
  tuner.dwKHz = frequency % 1000000 / 1000;
  tuner.dwHz = frequency % 1000;
  ASSERT_EQ(mciSendCommand(overlay, MCI_OVLY_TUNER, 0xE0002, reinterpret_cast<DWORD_PTR>(&tuner)), 0u);
}

class VexattiTest : public orv::testing::HeadlessSessionTest {
public:
  struct Notification {
    WPARAM type;
    WORD page;
    WORD code;
    bool operator==(const Notification&) const = default;
  };

protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    InstallDeliverable(home_, "VEXATTI.DLL");
    home_.InstallModule("VXK.DLL");
    Furnish(true);
    library_ = LoadLibrary("VEXATTI.DLL");
    ASSERT_GE(library_.value(), 32);
    init = Bind<TTINOARGPROC>("TTI_Init");
    close = Bind<TTINOARGPROC>("TTI_Close");
    reset = Bind<TTINOARGPROC>("TTI_Reset");
    getVps = Bind<TTIGETVPSPROC>("TTI_GetVPS");
    readPage = Bind<TTIREADPAGEPROC>("TTI_ReadPage");
    getPageInfo = Bind<TTIGETPAGEINFOPROC>("TTI_GetPageInfo");
    requestPage = Bind<TTIREQUESTPAGEPROC>("TTI_RequestPage");
    addWatch = Bind<TTIADDWATCHPROC>("TTI_AddTeletextWatch");
    delWatch = Bind<TTIADDWATCHPROC>("TTI_DelTeletextWatch");
    readRolling = Bind<TTIREADROLLINGINFOPROC>("TTI_ReadRollingInfo");
    timerCallback = Bind<TTITIMERPROC>("TimerCallback");
  }

  void TearDown() override {
    if (close != nullptr)
      while (close() == TTI_OK) {
      }
    if (overlay_ != 0) mciSendCommand(overlay_, MCI_CLOSE, 0, 0);
    if (library_.value() >= 32) FreeLibrary(library_);
    orv::mm::RefuseTimers(false, false);
    HeadlessSessionTest::TearDown();
  }

  template <class Proc>
  Proc Bind(const char* name) {
    auto proc = reinterpret_cast<Proc>(GetProcAddress(library_, name));
    EXPECT_NE(proc, nullptr) << name;
    return proc;
  }

  // The world and a board with or without the decoder; chip and VXK start afresh.
  void Furnish(bool decoder) {
    std::string hardware = "[TV]\r\nPresent=1\r\nTuner=1\r\nTeletextDecoder=" + std::string(decoder ? "1" : "0") + "\r\n";
    home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", hardware);
    home_.WriteFile("ORV\\DEMO\\WORLD.INI", WorldTemplate("WORLD.INI"));
    orv::outside::InstallTvBoard();
    Chip().Install();
    orv::outside::TheVxk().Reset();
  }

  static orv::teletext::TeletextChip& Chip() { return orv::teletext::TheTeletextChip(); }
  static orv::outside::VxkControl& Vxk() { return orv::outside::TheVxk(); }

  // Tunes the board to world channel `number` (1-6) and lets a second of fields arrive.
  void Tune(int number) {
    TuneOverlayBoard(overlay_, number);
    if (::testing::Test::HasFatalFailure()) return;
    Advance(1000);
  }

  // A plain window that receives notifications.
  HWND MakeWindow() {
    return CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }

  // Takes the window's queued notifications.
  std::vector<Notification> Take(HWND window) {
    std::vector<Notification> taken;
    MSG msg;
    while (PeekMessage(&msg, window, TTIM_NOTIFY, TTIM_NOTIFY, PM_REMOVE | PM_NOYIELD))
      taken.push_back({msg.wParam, LOWORD(static_cast<DWORD_PTR>(msg.lParam)), HIWORD(static_cast<DWORD>(msg.lParam))});
    return taken;
  }
  // Moves the clock without pumping, so that notifications stay queued.
  static void Elapse(DWORD milliseconds) { orv::Session::Get().clock().Advance(milliseconds); }

  HINSTANCE library_;
  MCIDEVICEID overlay_ = 0;
  TTINOARGPROC init = nullptr;
  TTINOARGPROC close = nullptr;
  TTINOARGPROC reset = nullptr;
  TTIGETVPSPROC getVps = nullptr;
  TTIREADPAGEPROC readPage = nullptr;
  TTIGETPAGEINFOPROC getPageInfo = nullptr;
  TTIREQUESTPAGEPROC requestPage = nullptr;
  TTIADDWATCHPROC addWatch = nullptr;
  TTIADDWATCHPROC delWatch = nullptr;
  TTIREADROLLINGINFOPROC readRolling = nullptr;
  TTITIMERPROC timerCallback = nullptr;
};

}  // namespace orv::testkit
