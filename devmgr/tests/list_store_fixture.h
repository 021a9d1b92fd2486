// The session a list test runs in (a fresh home, the configuration store linked and started with
// it) and raw access to the store's items. Station records are the test kit's (fake_records.h).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/testkit/fake_records.h"
#include "platform/testing/session_fixture.h"

namespace orv::testing {

using orv::testkit::Bytes;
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

}  // namespace orv::testing
