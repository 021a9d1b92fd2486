// One line of the demo installation's settings ("usrnode" lines of ORVCFG.INI): a configuration
// path, a value and a type, separated by commas.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orv::qxfon_dm {

struct ConfigLine {
  std::string path;  // always with its leading backslash
  std::string value;
  bool has_value = false;  // a line without a comma names a path only
  bool number = false;     // the type names a BYTE, WORD or DWORD
};

// Reads a key of an ORVCFG.INI section: its text, or empty when missing.
using IniReader = std::function<std::string(const std::string& section, const std::string& key)>;

// The line with its value resolved: "(language)KEY" is the localised text of KEY (the section
// named by Language of [Locale], "English" without one); with a type containing "INI_",
// "[SECTION].KEY" is that key of that section and "[SECTION].KEY\REST" the same followed by
// "\REST". Any text is accepted; fields keep what they hold.
ConfigLine ParseConfigLine(std::string_view text, const IniReader& read);

}  // namespace orv::qxfon_dm
