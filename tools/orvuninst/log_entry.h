// The entries of a package's section in the install log: what each line undoes, told by the
// keyword of its value and the parts of its key.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv::uninst {

// Keyword numbers plus entry types.
enum : WORD {
  kKeywordNew = 0x100,
  kKeywordReplace = 0x200,
  kKeywordDelete = 0x400,
  kKeywordGroup = 0x004,
  kTypeFile = 0x001,
  kTypeIni = 0x002,
  kTypeProgmanItem = 0x800,   // group and item
  kTypeProgmanGroup = 0x1000,  // a key that gives a single field
  kNewFile = 0x101,
  kNewIni = 0x102,
  kReplaceFile = 0x201,
  kReplaceIni = 0x202,
  kDeleteFile = 0x401,
  kDeleteIni = 0x402,
  kProgmanItem = 0x804,
  kProgmanGroup = 0x1004,
};

struct LogEntry {
  WORD kind = 0;
  std::string key;  // the line's key as it stands (Program Manager entries use it whole)
  // File entries: the file, the backup name. INI entries: the INI file, the section (empty: a
  // text file edited by lines), the key, the value written, the value before.
  std::vector<std::string> fields;
};

// The entry a line of a package's section stands for; nothing for lines without "=", the
// package's attributes (Version, date, time), values without a keyword and invalid keys.
std::optional<LogEntry> ClassifyEntry(const std::string& line);

}  // namespace orv::uninst
