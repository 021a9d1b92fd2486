// The settings-line reader on arbitrary text: every path keeps its leading backslash, a line
// without a comma has no value, and what the lookups answer is all a value can hold beyond the
// line's own text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "drivers/phone/qxfon_dm/config_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto read = [](const std::string& section, const std::string& key) {
    return section.size() + key.size() > 40 ? std::string() : "<" + section + "|" + key + ">";
  };
  const orv::qxfon_dm::ConfigLine line = orv::qxfon_dm::ParseConfigLine(text, read);
  if (line.path.empty() || line.path.front() != '\\') std::abort();
  if (line.has_value != (text.find(',') != std::string::npos)) std::abort();
  if (!line.has_value && (!line.value.empty() || line.number)) std::abort();
  if (line.value.size() > text.size() + 64) std::abort();
  return 0;
}
