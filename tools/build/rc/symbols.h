// Named numbers a script may use: the window, dialog and control style constants and the
// dialog-box command ids built in, plus those a script defines or reads from a C header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "tools/build/rc/diagnostic.h"

namespace orv::rc {

class Symbols {
public:
  Symbols();

  std::optional<std::int64_t> Find(const std::string& name) const;
  // Fails when the name is already defined with another value.
  void Define(const std::string& name, std::int64_t value, const Location& at);
  // Takes every `#define NAME number` line of a C header; other lines are left alone.
  void ReadHeader(const std::filesystem::path& header, const Location& at);

private:
  std::map<std::string, std::int64_t> values_;
};

}  // namespace orv::rc
