// Driver records as the drivers fill them, for tests: TV and radio stations, CD tracks and
// enumerated files, each as a block from AllocRecord or as the bytes a scan delivers, and the
// names a station list holds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "devmgr/dev_obj/record_memory.h"
#include "devmgr/dev_obj/station_lst.h"
#include "devmgr/qxrecords.h"

namespace orv::testkit {

using Bytes = std::vector<BYTE>;

inline Bytes ToBytes(const void* data, std::size_t size) {
  Bytes bytes(size);
  std::copy_n(static_cast<const BYTE*>(data), size, bytes.begin());
  return bytes;
}

// ---- stations

// A TV station record (52 bytes, name at 20) from AllocRecord.
inline QXSTATION* NewTvStation(DWORD frequency, const char* name, WORD flags = QX_STATION_NAME,
                               DWORD input = QX_INPUT_TUNER) {
  auto* tv = AllocRecordAs<QXTVSTATION>();
  tv->station = {sizeof(QXSTATION), sizeof(QXTVSTATION) - sizeof(QXSTATION), flags,
                 offsetof(QXTVSTATION, sStationName), frequency, QX_TUNING_CENTRE};
  tv->dwInputType = input;
  std::strncpy(tv->sStationName, name, sizeof tv->sStationName - 1);
  return &tv->station;
}

// A radio station record (46 bytes, name at 14) from AllocRecord; the frequency in units of
// 10 kHz.
inline QXSTATION* NewRadioStation(DWORD frequency, const char* name, WORD flags = QX_STATION_NAME) {
  auto* radio = AllocRecordAs<QXRADIOSTATION>();
  radio->station = {sizeof(QXSTATION), sizeof(QXRADIOSTATION) - sizeof(QXSTATION), flags,
                    offsetof(QXRADIOSTATION, sStationName), frequency, QX_TUNING_CENTRE};
  std::strncpy(radio->sStationName, name, sizeof radio->sStationName - 1);
  return &radio->station;
}

// The record's nSize + nExtraSize bytes.
inline Bytes RecordBytes(const QXSTATION* station) {
  return ToBytes(station, std::size_t{station->nSize} + station->nExtraSize);
}

// The record's bytes; the record is freed.
inline Bytes TakeBytes(QXSTATION* station) {
  Bytes bytes = RecordBytes(station);
  FreeRecord(station);
  return bytes;
}

// A TV station as the tuner driver's scan delivers it: a video input comes from the S-VHS
// socket, everything else from the tuner.
inline Bytes TvStationRecord(WORD flags, DWORD frequency, const char* name) {
  return TakeBytes(NewTvStation(frequency, name, flags,
                                flags == QX_STATION_SOURCE ? QX_INPUT_SVHS : QX_INPUT_TUNER));
}

inline Bytes RadioStationRecord(WORD flags, DWORD frequency, const char* name) {
  return TakeBytes(NewRadioStation(frequency, name, flags));
}

// The names of the list, in order.
inline std::vector<std::string> StationNames(const CStationLst& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetSize(); ++i) names.emplace_back(list.GetStationAt(i)->GETNAME());
  return names;
}

// ---- CD tracks and files

// The head of a track record of `size` bytes whose name follows the head.
inline QXTRACK TrackHead(BYTE track, std::size_t size) {
  QXTRACK head{};
  head.nSize = sizeof(QXTRACK);
  head.nExtraSize = static_cast<WORD>(size - sizeof(QXTRACK));
  head.oTrackName = sizeof(QXTRACK);
  head.bTrack = track;
  return head;
}

// An audio CD track (54 bytes).
inline Bytes AudioTrack(BYTE track, const char* name) {
  QXAUDIOTRACK record{};
  record.track = TrackHead(track, sizeof record);
  record.track.bMinutes = 3;
  std::strncpy(record.szTrackName, name, sizeof record.szTrackName - 1);
  return ToBytes(&record, sizeof record);
}

// A video or photo CD track (410 bytes).
inline Bytes VideoTrack(BYTE track, const char* file) {
  QXVIDEOTRACK record{};
  record.track = TrackHead(track, sizeof record);
  std::strncpy(record.szFileName, file, sizeof record.szFileName - 1);
  record.nVideoType = VEXA_ORV_VIDEOTYPE_VIDEOCD;
  return ToBytes(&record, sizeof record);
}

// An enumerated file (308 bytes): a data CD's file, or a message of the answering machine
// (type "wave").
inline Bytes EnumRecord(const char* name, const char* path, const char* type = "unknown") {
  QXENUM record{};
  record.nSize = sizeof(QXENUM);
  std::strncpy(record.szName, name, sizeof record.szName - 1);
  std::strncpy(record.szPath, path, sizeof record.szPath - 1);
  std::strncpy(record.szType, type, sizeof record.szType - 1);
  return ToBytes(&record, sizeof record);
}

}  // namespace orv::testkit
