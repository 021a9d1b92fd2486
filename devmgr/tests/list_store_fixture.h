// The session a list test runs in (a fresh home, the configuration store linked and started with
// it), raw access to the store's items, and station records built as the drivers build them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/dev_obj/record_memory.h"
#include "devmgr/qxrecords.h"
#include "platform/testing/session_fixture.h"

namespace orv::testing {

using Bytes = std::vector<BYTE>;
using Names = std::vector<std::string>;

class ListStoreTest : public SessionTest {
protected:
  static WORD WriteBlock(const std::string& path, const Bytes& bytes) {
    return CONFIGWRITEITEM(path.c_str(), CONFIG_BINARY, bytes.data(), static_cast<WORD>(bytes.size()));
  }
  static WORD WriteText(const std::string& path, const std::string& text) {
    return CONFIGWRITEITEM(path.c_str(), CONFIG_STRING, text.c_str(), static_cast<WORD>(text.size()));
  }
  static WORD WriteWord(const std::string& path, WORD value) {
    return CONFIGWRITEITEM(path.c_str(), CONFIG_WORD, &value, sizeof value);
  }
  // Low word the value size, high word the type; 0xFFFFFFFF when there is nothing.
  static DWORD Query(const std::string& path) {
    DWORD answer = 0;
    return CONFIGREADITEM(path.c_str(), CONFIG_QUERY, &answer, sizeof answer) == CONFIG_OK ? answer
                                                                                          : 0xFFFFFFFF;
  }
  // A binary item as stored; empty when it is missing or not binary.
  static Bytes ReadBlock(const std::string& path) {
    DWORD query = Query(path);
    if (query == 0xFFFFFFFF || HIWORD(query) != CONFIG_BINARY) return {};
    Bytes bytes(LOWORD(query));
    if (CONFIGREADITEM(path.c_str(), CONFIG_BINARY, bytes.data(), LOWORD(query)) != CONFIG_OK) return {};
    return bytes;
  }
  static std::string ReadText(const std::string& path) {
    DWORD query = Query(path);
    if (query == 0xFFFFFFFF || HIWORD(query) != CONFIG_STRING) return "<missing>";
    std::vector<char> text(LOWORD(query));
    if (CONFIGREADITEM(path.c_str(), CONFIG_STRING, text.data(), LOWORD(query)) != CONFIG_OK) return "<missing>";
    return std::string(text.data());
  }
  // The word, or -1.
  static long ReadWord(const std::string& path) {
    WORD value = 0;
    return Query(path) == (DWORD{CONFIG_WORD} << 16 | 2) &&
                   CONFIGREADITEM(path.c_str(), CONFIG_WORD, &value, sizeof value) == CONFIG_OK
               ? long{value}
               : -1;
  }
  // The children of a node, sorted; empty when there is no node.
  static Names List(const std::string& path) {
    std::vector<char> buffer(0xFFFF, '\0');
    if (CONFIGREADITEM(path.c_str(), CONFIG_LIST, buffer.data(), 0xFFFF) != CONFIG_OK) return {};
    Names names;
    for (const char* name = buffer.data(); *name != '\0'; name += names.back().size() + 1) {
      names.emplace_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static void Delete(const std::string& path) { CONFIGWRITEITEM(path.c_str(), CONFIG_DELETE, nullptr, 0); }

  static std::string Entry(const std::string& key, int entry, const char* item) {
    return key + "\\" + std::to_string(entry) + "\\" + item;
  }
};

// A TV station record (52 bytes, name at 20) from AllocRecord.
inline QXSTATION* NewTvStation(DWORD frequency, const char* name, WORD flags = QX_STATION_NAME,
                               DWORD input = QX_INPUT_TUNER) {
  auto* tv = AllocRecordAs<QXTVSTATION>();
  tv->station = {14, 38, flags, offsetof(QXTVSTATION, sStationName), frequency, QX_TUNING_CENTRE};
  tv->dwInputType = input;
  std::strncpy(tv->sStationName, name, sizeof tv->sStationName - 1);
  return &tv->station;
}

// A radio station record (46 bytes, name at 14) from AllocRecord.
inline QXSTATION* NewRadioStation(DWORD frequency, const char* name, WORD flags = QX_STATION_NAME) {
  auto* radio = AllocRecordAs<QXRADIOSTATION>();
  radio->station = {14, 32, flags, offsetof(QXRADIOSTATION, sStationName), frequency, QX_TUNING_CENTRE};
  std::strncpy(radio->sStationName, name, sizeof radio->sStationName - 1);
  return &radio->station;
}

// The record's nSize + nExtraSize bytes.
inline Bytes RecordBytes(const QXSTATION* station) {
  Bytes bytes(std::size_t{station->nSize} + station->nExtraSize);
  std::memcpy(bytes.data(), station, bytes.size());
  return bytes;
}

// The record's bytes; the record is freed.
inline Bytes TakeBytes(QXSTATION* station) {
  Bytes bytes = RecordBytes(station);
  FreeRecord(station);
  return bytes;
}

}  // namespace orv::testing
