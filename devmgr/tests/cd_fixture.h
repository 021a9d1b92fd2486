// What the CD device tests share: the five CD drivers and the two mixers served by the fake
// driver with their function tables, the volume information a generic CD driver gives for a
// disc, scans the fake driver runs from a script, and the module codes a module received.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "devmgr/device/audio_cd_device.h"
#include "devmgr/device/cd_device.h"
#include "devmgr/device/data_cd_device.h"
#include "devmgr/device/photo_cd_device.h"
#include "devmgr/device/video_cd_device.h"
#include "devmgr/testkit/devmgr_fixture.h"

namespace orv::testkit {

using Bytes = std::vector<BYTE>;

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

inline Bytes ToBytes(const void* data, std::size_t size) {
  Bytes bytes(size);
  std::copy_n(static_cast<const BYTE*>(data), size, bytes.begin());
  return bytes;
}

// An audio CD track (54 bytes).
inline Bytes AudioTrack(BYTE track, const char* name) {
  QXAUDIOTRACK record{};
  record.track.nSize = sizeof(QXTRACK);
  record.track.nExtraSize = sizeof(QXAUDIOTRACK) - sizeof(QXTRACK);
  record.track.oTrackName = sizeof(QXTRACK);
  record.track.bTrack = track;
  record.track.bMinutes = 3;
  std::strncpy(record.szTrackName, name, sizeof record.szTrackName - 1);
  return ToBytes(&record, sizeof record);
}

// A video or photo CD track (410 bytes).
inline Bytes VideoTrack(BYTE track, const char* file) {
  QXVIDEOTRACK record{};
  record.track.nSize = sizeof(QXTRACK);
  record.track.nExtraSize = sizeof(QXVIDEOTRACK) - sizeof(QXTRACK);
  record.track.oTrackName = sizeof(QXTRACK);
  record.track.bTrack = track;
  std::strncpy(record.szFileName, file, sizeof record.szFileName - 1);
  record.nVideoType = VEXA_ORV_VIDEOTYPE_VIDEOCD;
  return ToBytes(&record, sizeof record);
}

// An enumerated file (308 bytes).
inline Bytes EnumRecord(const char* name, const char* path) {
  QXENUM record{};
  record.nSize = sizeof(QXENUM);
  std::strncpy(record.szName, name, sizeof record.szName - 1);
  std::strncpy(record.szPath, path, sizeof record.szPath - 1);
  std::strncpy(record.szType, "unknown", sizeof record.szType - 1);
  return ToBytes(&record, sizeof record);
}

// What the fake driver's functions 9 and 10 deliver.
struct RecordScan {
  WORD size = 0;                      // function 9's answer to a null record
  std::vector<Bytes> records;         // one per call, cut to `size`
  WORD first_answer = QX_OK;          // function 9 with a record, when not QX_OK: nothing delivered
  WORD end_answer = QX_ERROR_FAILED;  // function 10 once the records are used up
};

// Sees the first record as the device manager hands it over, before it is filled.
using BeforeFirst = std::function<void(const BYTE* record)>;

// Installs the scan as the device's functions 9 and 10. With `path`, function 9 is the
// directory form (device record, path, record).
inline void ScriptRecordScan(FakeDriverControl& driver, const std::string& name, RecordScan scan,
                             bool path = false, BeforeFirst beforeFirst = nullptr) {
  auto state = std::make_shared<RecordScan>(std::move(scan));
  auto next = std::make_shared<std::size_t>(0);
  auto deliver = [state, next](void* buffer, WORD end) -> WORD {
    if (*next >= state->records.size()) return end;
    const Bytes& record = state->records[(*next)++];
    std::copy_n(record.begin(), std::min<std::size_t>(record.size(), state->size),
                static_cast<BYTE*>(buffer));
    return QX_OK;
  };
  const std::size_t recordArg = path ? 2 : 1;
  driver.SetHandler(name, QX_FN_SCANFIRST,
                    [state, next, deliver, recordArg, beforeFirst](const FakeCall& call) {
    void* buffer = call.Arg<void*>(recordArg);
    if (buffer == nullptr) return state->size;
    *next = 0;
    if (beforeFirst) beforeFirst(static_cast<const BYTE*>(buffer));
    if (state->first_answer != QX_OK) return state->first_answer;
    return deliver(buffer, QX_ERROR_FAILED);
  });
  driver.SetHandler(name, QX_FN_SCANNEXT, [state, deliver](const FakeCall& call) {
    return deliver(call.Arg<void*>(1), state->end_answer);
  });
}

// (code, lParam) of a callback.
struct Code {
  WORD code;
  DWORD_PTR lParam;
  bool operator==(const Code&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Code& code) {
  return out << "{" << code.code << ", 0x" << std::hex << code.lParam << std::dec << "}";
}

inline std::vector<Code> Codes(const FakeModule& module) {
  std::vector<Code> codes;
  for (const DeviceCallback& call : module.calls) codes.push_back({call.code, call.lParam});
  return codes;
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

  CDevCD& Cd() { return As<CDevCD>("cd"); }
  CDevAudioCD& Audio() { return As<CDevAudioCD>("cd_audio"); }
  CDevVideoCD& Video() { return As<CDevVideoCD>("cd_video"); }
  CDevPhotoCD& Photo() { return As<CDevPhotoCD>("cd_photo"); }
  CDevDataCD& Data() { return As<CDevDataCD>("cd_data"); }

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

  static bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
  }

private:
  void Script(const char* name, WORD deviceClass, WORD deviceSize, std::vector<WORD> functions) {
    Driver().SetDescriptor(name, FakeDescriptor().WithClass(deviceClass).WithDeviceSize(deviceSize));
    Driver().SetFunctions(name, std::move(functions));
  }

  template <class Device>
  Device& As(const char* name) {
    CDevice* device = manager() != nullptr ? manager()->GETDEVINFO(name) : nullptr;
    if (device == nullptr) throw std::runtime_error(std::string("no device ") + name);
    return *static_cast<Device*>(device);
  }
};

}  // namespace orv::testkit
