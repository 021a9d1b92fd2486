/*
 * Turns one line of a package's log section into a LogEntry. ClassifyEntry splits the line at its
 * first "=", looks up the first word of the value as a keyword and lets TypeOfKey judge the key by
 * its "#" parts; keyword and type are then added to give the kind. A line that fails one of these
 * steps gives no entry.
 */
#include "tools/orvuninst/log_entry.h"

#include "tools/orvuninst/ascii_text.h"
#include "tools/orvuninst/field_list.h"
#include "tools/orvuninst/text_file.h"

namespace orv::uninst {

namespace {

const CKeywordTable& Keywords() {
  static const LONG values[] = {kKeywordNew, kKeywordReplace, kKeywordDelete, kKeywordGroup};
  static const CKeywordTable table("new,replace,delete,group", values);
  return table;
}

// The entry type its key's parts give; 0 for an invalid key.
WORD TypeOfKey(const std::string& key) {
  const CFieldList parts("#", key.c_str(), CFieldList::kNoEscapes);
  switch (parts.Count()) {
    case 1:
      return kTypeFile;
    case 2: {
      // Commas count here too: "Main#Tool" has 2 fields and is an item, while "A,B#Tool" has 3 and
      // is refused.
      const CFieldList fields(",#", key.c_str(), CFieldList::kNoEscapes);
      if (fields.Count() == 2) return kTypeProgmanItem;
      return fields.Count() == 1 ? WORD{kTypeProgmanGroup} : WORD{0};
    }
    case 4:
      return kTypeIni;
    default:
      return 0;
  }
}

}  // namespace

std::optional<LogEntry> ClassifyEntry(const std::string& raw) {
  const std::string line = WithoutEnding(raw);
  const std::size_t equals = line.find('=');
  if (equals == std::string::npos) return std::nullopt;
  LogEntry entry;
  entry.key = line.substr(0, equals);
  const std::string value = line.substr(equals + 1);
  for (const char* attribute : {"Version", "date", "time"}) {
    if (EqualsNoCase(entry.key, attribute)) return std::nullopt;
  }
  const CFieldList words(",", value.c_str(), CFieldList::kNoEscapes);
  const LONG keyword = Keywords().Lookup(words.FieldAt(0, ""));
  if (keyword < 0) return std::nullopt;
  const WORD type = TypeOfKey(entry.key);
  if (type == 0) return std::nullopt;
  // For example new (0x100) with a four-part key (0x002) gives kNewIni, 0x102.
  entry.kind = static_cast<WORD>(keyword + type);
  const std::size_t comma = value.find(',');
  // Drops the keyword but keeps what follows it: key C:\ORV\PLAYER.DLL with "replace,PLAYER"
  // becomes the fields C:\ORV\PLAYER.DLL and PLAYER.
  const std::string all = comma == std::string::npos ? entry.key : entry.key + value.substr(comma);
  const CFieldList fields(",#", all.c_str(), CFieldList::kNoEscapes);
  for (int i = 0; i < fields.Count(); ++i) entry.fields.emplace_back(fields.FieldAt(i));
  return entry;
}

}  // namespace orv::uninst
