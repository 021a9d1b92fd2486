// The configuration store loaded by name, as programs of the system bind it, with helpers to
// read and write typed values in tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "platform/kernel/module.h"

class ConfigLibrary {
public:
  ConfigLibrary() {
    instance_ = LoadLibrary("ORVCFG.DLL");
    EXPECT_GE(instance_.value(), 32) << "ORVCFG.DLL did not load";
    write_ = reinterpret_cast<CONFIGWRITEITEMPROC>(GetProcAddress(instance_, MAKEINTRESOURCE(ORD_CONFIGWRITEITEM)));
    read_ = reinterpret_cast<CONFIGREADITEMPROC>(GetProcAddress(instance_, "ConfigReadItem"));
    flush_ = reinterpret_cast<CONFIGFLUSHPROC>(GetProcAddress(instance_, "CONFIGFLUSH"));
  }
  ~ConfigLibrary() { Unload(); }
  ConfigLibrary(const ConfigLibrary&) = delete;
  ConfigLibrary& operator=(const ConfigLibrary&) = delete;

  // Frees the library; the last free writes the data file.
  void Unload() {
    if (instance_.value() >= 32) FreeLibrary(instance_);
    instance_ = HINSTANCE();
  }
  bool Bound() const { return write_ != nullptr && read_ != nullptr && flush_ != nullptr; }

  WORD Write(const char* path, WORD type, const void* data, WORD size) { return write_(path, type, data, size); }
  WORD Read(const char* path, WORD type, void* buffer, WORD size) { return read_(path, type, buffer, size); }
  WORD Flush() { return flush_(); }

  WORD WriteWord(const char* path, WORD value) { return Write(path, CONFIG_WORD, &value, 2); }
  WORD WriteText(const char* path, const std::string& text) {
    return Write(path, CONFIG_STRING, text.c_str(), static_cast<WORD>(text.size()));
  }
  // The word at `path`, or -1.
  long ReadWord(const char* path) {
    WORD value = 0;
    return Read(path, CONFIG_WORD, &value, 2) == CONFIG_OK ? long{value} : -1;
  }
  std::string ReadText(const char* path) {
    char text[256] = "";
    return Read(path, CONFIG_STRING, text, sizeof text) == CONFIG_OK ? std::string(text) : "<missing>";
  }
  DWORD Query(const char* path) {
    DWORD answer = 0xDEADBEEF;
    return Read(path, CONFIG_QUERY, &answer, 4) == CONFIG_OK ? answer : 0xFFFFFFFF;
  }
  // The children of a node, sorted; a single "<error n>" when the listing fails.
  std::vector<std::string> List(const char* path, WORD size = 4096) {
    std::vector<char> buffer(size == 0 ? 1 : size, '\x7F');
    WORD result = Read(path, CONFIG_LIST, buffer.data(), size);
    if (result != CONFIG_OK) return {"<error " + std::to_string(result) + ">"};
    std::vector<std::string> names;
    for (const char* name = buffer.data(); *name != '\0'; name += names.back().size() + 1) names.emplace_back(name);
    std::sort(names.begin(), names.end());
    return names;
  }

private:
  HINSTANCE instance_;
  CONFIGWRITEITEMPROC write_ = nullptr;
  CONFIGREADITEMPROC read_ = nullptr;
  CONFIGFLUSHPROC flush_ = nullptr;
};
