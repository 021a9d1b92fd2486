// QXRADIO loaded by name through CDevRadio over the simulated sound card with radio: the
// controller on its port, the card's auxiliary devices with the FM tuner and its RDS decoder,
// and the world's FM stations, on virtual time.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <fstream>
#include <optional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/dev_obj/record_memory.h"
#include "devmgr/dev_obj/station_lst.h"
#include "devmgr/device/radio_device.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "outside/aci/aci_chip.h"
#include "outside/aci/fm_tuner.h"
#include "outside/tunerboard/tuner_board.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/ports/ports.h"

namespace qxradio_test {

inline std::string WorldTemplate() {
  std::ifstream in(std::string(ORV_SOURCE_DIR) + "/outside/world/WORLD.INI", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the module heard from the radio device: (code, text).
struct Heard {
  WORD code;
  std::string text;
  DWORD at;
};


struct CardSetup {
  std::string port = "0x344";
  int version = 6;
  char revision = 'C';
  bool talk = true;
  DWORD id = 0x8005;
  std::optional<BYTE> countryCode;
  std::string world = WorldTemplate();
  // HARDWARE.INI [DspCard]'s lines: the DSP card's tuner board when not empty.
  std::string dspCard;
  std::function<void()> beforeManager{};
};

class RadioTest : public orv::testkit::DevMgrTest {
protected:
  void SetUp() override {
    orv::mm::SetAudioSettings({orv::mm::AudioOutput::Off, 8000});
    DevMgrTest::SetUp();
    home_.InstallModule("QXRADIO.DRV");
  }
  void TearDown() override {
    DevMgrTest::TearDown();
    orv::mm::SetAudioSettings({});
  }

  void WriteDword(const char* path, DWORD value) { CONFIGWRITEITEM(path, CONFIG_DWORD, &value, sizeof value); }

  // The card and world, the configuration, then the manager with the radio device open.
  void Start(const CardSetup& setup = {}) {
    std::string hardware = "[SoundCard]\r\n";
    if (!setup.port.empty()) hardware += "Port=" + setup.port + "\r\n";
    hardware += std::string("Revision=") + setup.revision + "\r\nVersion=" + std::to_string(setup.version) + "\r\n";
    if (!setup.dspCard.empty()) hardware += "[DspCard]\r\n" + setup.dspCard;
    home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", hardware);
    home_.WriteFile("ORV\\DEMO\\WORLD.INI", setup.world);
    orv::outside::InstallSoundCard();
    orv::outside::InstallTunerBoard();
    if (setup.beforeManager) setup.beforeManager();
    WriteWord("\\hardware\\devices\\common\\talk", setup.talk ? 1 : 0);
    WriteDword("\\hardware\\devices\\radio\\id", setup.id);
    if (setup.countryCode) {
      const BYTE code = *setup.countryCode;
      CONFIGWRITEITEM("\\hardware\\devices\\radio\\countrycode", CONFIG_BYTE, &code, 1);
    }
    WriteDeviceKey("radio", "radio", "QXRADIO.DRV");
    CreateManager();
  }
  void Open() {
    radio_ = &Filed<CDevRadio>("radio");
    module_.on_callback = [this](const orv::testkit::DeviceCallback& call) -> DWORD {
      if ((call.code == QX_EVN_RADIO_PROGINFO || call.code == QX_EVN_RADIO_RDSTEXT) && call.lParam != 0) {
        heard_.push_back({call.code, reinterpret_cast<const char*>(call.lParam), GetTickCount()});
      }
      return 0;
    };
    ASSERT_EQ(radio_->Open(&module_), QX_OK);
  }

  std::shared_ptr<orv::outside::FmTuner> Tuner() { return orv::outside::TheFmTuner(); }

  WORD Tune(WORD frequency) {
    auto* record = AllocRecordAs<QXRADIOSTATION>();
    record->station = QXSTATION{sizeof(QXSTATION), 32, QX_STATION_NAME, 14, frequency, 0};
    CStation station(&record->station, sizeof(QXRADIOSTATION));
    return radio_->TUNE(&station);
  }

  QXDESC* Desc() { return radio_->GetDescriptor(); }
  QXDEVICE* Device() { return radio_->GetDeviceRecord(); }

  // The driver's own trace lines (their text after "Analog Radio: " or "BOLT: ").
  bool Traced(const std::string& line) { return orv::testkit::HasLine(trace_.lines(), line); }

  orv::testkit::FakeModule module_;
  std::vector<Heard> heard_;
  CDevRadio* radio_ = nullptr;
};

}  // namespace qxradio_test
