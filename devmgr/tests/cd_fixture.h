// What the CD device tests share: the five CD drivers and the two mixers served by the fake
// driver with their function tables, and the volume information a generic CD driver gives for a
// disc.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "devmgr/device/audio_cd_device.h"
#include "devmgr/device/cd_device.h"
#include "devmgr/device/data_cd_device.h"
#include "devmgr/device/photo_cd_device.h"
#include "devmgr/device/video_cd_device.h"
#include "devmgr/testkit/devmgr_fixture.h"

namespace orv::testkit {

// The device keys; each driver serves the name of its key ("enumfile" is filed as "cd_data").
inline constexpr const char* kCdKeys[] = {"sound", "video", "cd_audio", "cd_video",
                                          "cd_photo", "enumfile", "cd"};

// A disc as the generic CD driver describes it.
struct Disc {
  WORD type = QX_CD_AUDIO;
  WORD tracks = 0;
  const char* title = "";
  const char* artist = "";
  QXTHMS total{};
  char drive = 'E';
  DWORD disc_id = 0;
};

// The driver's record: texts at their fields, space-padded to 48 characters and terminated.
inline QXVOLINFO VolInfoRecord(const Disc& disc) {
  QXVOLINFO record{};
  record.nSize = offsetof(QXVOLINFO, szTitle);
  record.nExtraSize = sizeof(QXVOLINFO) - offsetof(QXVOLINFO, szTitle);
  record.wDiscType = disc.type;
  record.nTracks = disc.tracks;
  record.oTitle = offsetof(QXVOLINFO, szTitle);
  record.oArtist = offsetof(QXVOLINFO, szArtist);
  record.totalTime = disc.total;
  record.wDriveLetter = static_cast<BYTE>(disc.drive);
  record.dwDiscId = disc.disc_id;
  const auto pad = [](char (&field)[49], const char* text) {
    std::memset(field, ' ', sizeof field - 1);
    std::memcpy(field, text, std::min(std::strlen(text), sizeof field - 1));
    field[sizeof field - 1] = '\0';
  };
  pad(record.szTitle, disc.title);
  pad(record.szArtist, disc.artist);
  return record;
}

class CdDeviceTest : public DevMgrTest {
protected:
  void SetUp() override {
    DevMgrTest::SetUp();
    const std::vector<WORD> mixer = {QX_FN_OPEN,         QX_FN_CLOSE,          QX_FN_ESCAPE,
                                     QX_FN_SELECTDEVICE, QX_FN_UNSELECTDEVICE, QX_FN_ACTIVATEDEVICE,
                                     QX_FN_DEACTIVATEDEVICE, QX_FN_RECORD};
    Script("sound", QXDEV_AUDIOMIXER, 12, mixer);
    Script("video", QXDEV_VIDEOMIXER, 12, mixer);
    Script("cd", QXDEV_CD_GENERIC, 12, {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_VOLINFO});
    Script("cd_audio", QXDEV_CD_AUDIO, 12,
           {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_PLAY, QX_FN_SCANFIRST, QX_FN_SCANNEXT});
    Script("cd_video", QXDEV_CD_VIDEO, sizeof(QXVCDDEVICE),
           {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_PLAY, QX_FN_SCANFIRST, QX_FN_SCANNEXT,
            QX_FN_SETVIDEORECT, QX_FN_QUERYVIDEOPARMS, QX_FN_RECORD, QX_FN_MAKETRACK});
    Script("cd_photo", QXDEV_CD_PHOTO, 20,
           {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_SHOW, QX_FN_SCANFIRST, QX_FN_SCANNEXT,
            QX_FN_SETVIDEORECT, QX_FN_RECORD, QX_FN_MAKETRACK, QX_FN_QUERYVIDEOPARMS});
    FakeDescriptor enumerator = FakeDescriptor().WithClass(QXDEV_ENUMERATOR).WithDeviceSize(20);
    enumerator.scan_takes_path = true;
    Driver().SetDescriptor("enumfile", enumerator);
    Driver().SetFunctions("enumfile",
                          {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_SCANFIRST, QX_FN_SCANNEXT});
  }

  // Writes the keys and makes the manager over them.
  CDevMgr& Build(std::initializer_list<const char*> keys) {
    for (const char* key : keys) WriteDeviceKey(key);
    return CreateManager();
  }
  CDevMgr& BuildAll() {
    for (const char* key : kCdKeys) WriteDeviceKey(key);
    return CreateManager();
  }

  CDevCD& Cd() { return Filed<CDevCD>("cd"); }
  CDevAudioCD& Audio() { return Filed<CDevAudioCD>("cd_audio"); }
  CDevVideoCD& Video() { return Filed<CDevVideoCD>("cd_video"); }
  CDevPhotoCD& Photo() { return Filed<CDevPhotoCD>("cd_photo"); }
  CDevDataCD& Data() { return Filed<CDevDataCD>("cd_data"); }

  // The generic CD driver's function 11 describes the disc: the record's size for a null
  // record (`size`, the whole record by default), else the disc, cut to that size.
  void InsertDisc(const Disc& disc, WORD size = sizeof(QXVOLINFO)) {
    const QXVOLINFO record = VolInfoRecord(disc);
    Driver().SetHandler("cd", QX_FN_VOLINFO, [record, size](const FakeCall& call) -> WORD {
      auto* buffer = call.Arg<QXVOLINFO*>(1);
      if (buffer == nullptr) return size;
      std::memcpy(buffer, &record, std::min<std::size_t>(size, sizeof record));
      return QX_OK;
    });
  }

  // The manager with every key, the disc read by opening CDevCD for the module, and the device
  // of the disc's kind opened through it.
  CDevCD& OpenDisc(const Disc& disc, FakeModule& module) {
    InsertDisc(disc);
    BuildAll();
    EXPECT_EQ(Cd().Open(&module), QX_OK);
    EXPECT_EQ(Cd().OPENCD(&module), QX_OK);
    return Cd();
  }

private:
  void Script(const char* name, WORD deviceClass, WORD deviceSize, std::vector<WORD> functions) {
    Driver().SetDescriptor(name, FakeDescriptor().WithClass(deviceClass).WithDeviceSize(deviceSize));
    Driver().SetFunctions(name, std::move(functions));
  }
};

}  // namespace orv::testkit
