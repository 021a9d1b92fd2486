// QXGCD's test fixture: the device manager's CD device over the real QXGCD.DRV, the CD-ROM
// extensions and the drive over disc images written into C:\ORV\DEMO\DISCS.
#pragma once

#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/device/cd_device.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "devmgr/testkit/fake_module.h"
#include "outside/cddrive/cd_standin.h"
#include "outside/cddrive/disc_builder.h"

namespace orv::gcdtest {

using orv::cddrive::IsoFile;
using orv::cddrive::IsoOptions;
using orv::cddrive::TrackData;
using orv::cddrive::TrackMode;

class GcdTest : public orv::testkit::DevMgrTest {
protected:
  void SetUp() override {
    DevMgrTest::SetUp();
    home_.InstallModule("QXGCD.DRV");
    home_.InstallModule("QXLOG.DLL");
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nORVPath=C:\\ORV\r\n");
    WriteWord("\\hardware\\devices\\common\\talk", 1);
    WriteId(0x6001);
    std::filesystem::create_directories(Discs());
  }

  void WriteId(DWORD id) { CONFIGWRITEITEM("\\hardware\\devices\\cd\\id", CONFIG_DWORD, &id, sizeof id); }
  std::filesystem::path Discs() const { return home_.OnC("ORV\\DEMO\\DISCS"); }

  // ---- discs
  // N audio tracks of `seconds` each; the tracks' first blocks go to `starts`.
  std::string AudioDisc(const std::string& name, int tracks, int seconds = 2, std::vector<DWORD>* starts = nullptr) {
    std::vector<TrackData> data;
    for (int track = 0; track < tracks; ++track) {
      data.push_back({TrackMode::Audio, orv::cddrive::Tune(seconds, track), false, 0});
    }
    orv::cddrive::WriteCueImage(Discs(), name, data, starts);
    return name + ".CUE";
  }
  // A data track (Mode 1, or Mode 2 Form 1 for XA and CD-i) and `audio` audio tracks after it.
  std::string DataDisc(const std::string& name, const IsoOptions& options, int audio = 0,
                       std::vector<IsoFile> files = {{"README.TXT", {'h', 'i', '\r', '\n'}}}) {
    const bool mode2 = options.xa || options.cdi;
    std::vector<TrackData> data{{mode2 ? TrackMode::Mode2Raw : TrackMode::Mode1Raw,
                                 orv::cddrive::BuildIso(files, options), false, 0}};
    for (int track = 0; track < audio; ++track) data.push_back({TrackMode::Audio, orv::cddrive::Tune(2, track), false, 0});
    orv::cddrive::WriteCueImage(Discs(), name, data);
    return name + ".CUE";
  }

  // HARDWARE.INI [CD] and WORLD.INI [CD], then the drive.
  void InstallDrive(const std::vector<std::string>& discs, const std::string& inserted,
                    const std::string& version = "2.23", bool extensions = true) {
    home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[CD]\r\nDrive=E\r\nVersion=" + version +
                                                    "\r\nExtensions=" + (extensions ? "1" : "0") + "\r\n");
    std::string list;
    for (const std::string& disc : discs) list += (list.empty() ? "" : ",") + disc;
    home_.WriteFile("ORV\\DEMO\\WORLD.INI", "[CD]\r\nDiscs=" + list + "\r\nInserted=" + inserted + "\r\n");
    orv::outside::InstallCdDrive();
  }
  std::shared_ptr<orv::cddrive::ImageDrive> Drive() { return orv::outside::CdDrive(); }

  // The CD device, opened for the module.
  CDevCD& Opened() {
    WriteDeviceKey("cd", "cd", "QXGCD.DRV");
    CreateManager();
    CDevCD& cd = Filed<CDevCD>("cd");
    EXPECT_EQ(cd.Open(&module_), QX_OK);
    // The door timer runs from here: half a period on, each Advance(2000) holds one tick.
    Advance(1000);
    return cd;
  }

  std::string Log() const {
    const auto path = home_.OnC("ORV\\orvshell.log");
    return std::filesystem::exists(path) ? home_.ReadFile("ORV\\orvshell.log") : "";
  }

  orv::testkit::FakeModule module_;
};

// A title as the driver pads it: blanks to 48 characters.
inline std::string Padded(const std::string& text, std::size_t width = 48) {
  std::string padded = text.substr(0, width);
  padded.resize(width, ' ');
  return padded;
}

}  // namespace orv::gcdtest
