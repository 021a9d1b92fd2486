// QXVTEXT.DRV as the device manager uses it: the real manager loads it by the device key vtext
// and opens it for the test kit's fake module; the driver reaches the simulated decoder through
// VEXATTI.DLL and VXK.DLL on a board tuned to one of the world's channels.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/device/vt_device.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "devmgr/testkit/fake_module.h"
#include "drivers/vtext/qxvtext/render/tt_painter.h"
#include "drivers/vtext/tests/vexatti_fixture.h"
#include "platform/kernel/module.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/user/user.h"

namespace orv::testkit {

// The driver's two faces in the home's C:\WINDOWS\SYSTEM.
inline void InstallTeletextFonts(const orv::testing::TempHome& home) {
  for (const char* file : {"vexacur.ttf", "vexaline.ttf"}) {
    std::filesystem::copy_file(std::filesystem::path(TELETEXT_FONT_DIR) / file, home.OnC("WINDOWS\\SYSTEM") / file,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

class QxvtextTest : public DevMgrTest {
protected:
  // One teletext event as the module receives it.
  struct Event {
    WORD type;
    WORD page;
    DWORD_PTR subpage;
    bool operator==(const Event&) const = default;
  };

  void SetUp() override {
    DevMgrTest::SetUp();
    InstallDeliverable(home_, "VEXATTI.DLL");
    home_.InstallModule("VXK.DLL");
    home_.InstallModule("QXVTEXT.DRV");
    InstallTeletextFonts(home_);
    home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[TV]\r\nPresent=1\r\nTuner=1\r\nTeletextDecoder=1\r\n");
    home_.WriteFile("ORV\\DEMO\\WORLD.INI", WorldTemplate("WORLD.INI"));
    orv::outside::InstallTvBoard();
    orv::teletext::TheTeletextChip().Install();
    orv::outside::TheVxk().Reset();
    WriteWord("\\hardware\\devices\\common\\talk", 1);
    WriteDword("\\hardware\\devices\\vtext\\id", 0x8513);
    WriteDeviceKey("vtext", "vtext", "QXVTEXT.DRV");
  }

  void TearDown() override {
    DeleteManager();
    if (parent_) DestroyWindow(parent_);
    if (overlay_ != 0) mciSendCommand(overlay_, MCI_CLOSE, 0, 0);
    DevMgrTest::TearDown();
  }

  void WriteDword(const std::string& path, DWORD value) {
    ASSERT_EQ(CONFIGWRITEITEM(path.c_str(), CONFIG_DWORD, &value, sizeof value), CONFIG_OK) << path;
  }

  // Tunes the board to world channel `number` (1-6) and lets a second of fields arrive.
  void Tune(int number) {
    TuneOverlayBoard(overlay_, number);
    if (::testing::Test::HasFatalFailure()) return;
    Advance(1000);
  }
  DWORD Frequency(int number) {
    return orv::outside::TheOverlayBoard().channels()[static_cast<std::size_t>(number - 1)].frequency;
  }

  // The teletext device of a new manager, opened for the module.
  CDevvt& OpenVt() {
    CreateManager();
    CDevvt& vt = Filed<CDevvt>("vtext");
    EXPECT_EQ(vt.Open(&module_), QX_OK);
    return vt;
  }

  // The caller's window and the page window placed in it.
  HWND PlaceWindow(CDevvt& vt, bool show = true) {
    if (!parent_) {
      parent_ = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    }
    CRect rect(0, 0, 480, 384);
    EXPECT_EQ(vt.SetVideoRect(&rect, parent_, nullptr), QX_OK);
    if (!show) vt.SetVideoRect(nullptr, parent_, nullptr);
    PumpUntilIdle();
    return PageWindow();
  }
  HWND PageWindow() const {
    if (!parent_) return nullptr;
    for (HWND child = GetWindow(parent_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char name[16] = {};
      GetClassName(child, name, sizeof name);
      if (std::string(name) == "TT_Window") return child;
    }
    return nullptr;
  }

  // The teletext events since the last call.
  std::vector<Event> TakeEvents() {
    std::vector<Event> events;
    for (const DeviceCallback& call : module_.calls) events.push_back({call.code, call.wParam, call.lParam});
    module_.calls.clear();
    return events;
  }
  static bool Has(const std::vector<Event>& events, Event wanted) {
    return std::find(events.begin(), events.end(), wanted) != events.end();
  }

  // What the page window was asked to draw since the last call.
  std::vector<qxvtext::TtPaintRecord> TakePaints() {
    auto take = reinterpret_cast<TTPAINTLOGPROC>(GetProcAddress(GetModuleHandle("QXVTEXT.DRV"), "TT_PAINTLOG"));
    std::vector<qxvtext::TtPaintRecord> records(8192);
    if (take == nullptr) return {};
    records.resize(static_cast<std::size_t>(take(records.data(), static_cast<int>(records.size()))));
    return records;
  }

  // The page requests the chip interface sent since the streams were cleared: (page, quantity).
  static std::vector<std::pair<WORD, BYTE>> Requests() {
    std::vector<std::pair<WORD, BYTE>> requests;
    for (const std::vector<BYTE>& stream : orv::outside::TheVxk().Written()) {
      if (stream.size() >= 10 && stream[0] == 0x7B && stream[1] == 0x0C) {
        requests.emplace_back(static_cast<WORD>(((stream[2] << 8) | stream[3]) & 0x0FFF), stream[7]);
      }
    }
    return requests;
  }

  FakeModule module_;
  HWND parent_;
  MCIDEVICEID overlay_ = 0;
};

}  // namespace orv::testkit
