// Any bytes as an install log: every section it names read by the section reader, each line's
// key and value fields, the field splitter in every mode and the entry classifier.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/orvuninst/field_list.h"
#include "tools/orvuninst/ini_section.h"
#include "tools/orvuninst/log_entry.h"

// Treats arbitrary bytes as a log held in memory and drives the parsing code with them. Section
// names are gathered first, starting with "Packages" and adding the text of each bracket that
// opens a line; each name is then loaded, and its lines go to the key, field, splitter and
// classifier calls. Results are discarded except for one rule: a classified entry has at least one
// field and a nonzero kind, or the run traps.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string names = "Packages";
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '[' && (at == 0 || text[at - 1] == '\n')) {
      const std::size_t close = text.find(']', at);
      if (close != std::string_view::npos) names += "\n" + std::string(text.substr(at + 1, close - at - 1));
    }
  }
  CIniSection section;
  // The bound includes names.size(), so an empty last name, as from "[]", is tried too.
  for (std::size_t start = 0; start <= names.size();) {
    const std::size_t end = std::min(names.find('\n', start), names.size());
    section.LoadText(names.substr(start, end - start).c_str(), text);
    start = end + 1;
    for (int i = 0; i < section.CountLines(); ++i) {
      char key[64];
      section.GetKey(i, key, sizeof key);
      for (int field = 0; field < 8; ++field) section.GetValueField(i, field);
      const std::string line = section.LineAt(i);
      for (UINT flags = 0; flags < 4; ++flags) {
        for (const char* separators : {",", ", ", "#", ",#", ""}) {
          const CFieldList fields(separators, line.c_str(), flags);
          // The index runs up to Count() itself to reach the default answer.
          for (int f = 0; f <= fields.Count(); ++f) fields.FieldAt(f, "");
        }
      }
      if (const auto entry = orv::uninst::ClassifyEntry(line)) {
        if (entry->fields.empty() || entry->kind == 0) __builtin_trap();
      }
    }
  }
  return 0;
}
