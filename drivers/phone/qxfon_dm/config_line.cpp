/*
 * Cuts a settings line at its first two commas into path, value and type, trims each, and resolves
 * the value through the caller's reader. No form is rejected: a value that fits none of the
 * reference forms is kept as literal text. The type decides whether a bracketed reference is
 * followed, but the language mark is tested first and works with any type.
 */
#include "drivers/phone/qxfon_dm/config_line.h"

namespace orv::qxfon_dm {
namespace {

constexpr std::string_view kLanguageMark = "(language)";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The next comma-separated field; the rest stays in `text`.
std::string_view TakeField(std::string_view& text) {
  // Without a comma the whole text is the field and the rest becomes empty, so a further call
  // yields an empty field.
  const auto comma = text.find(',');
  const std::string_view field = text.substr(0, comma);
  text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
  return Trim(field);
}

bool IsNumberType(std::string_view type) {
  // "DWORD" contains "WORD"; both are listed for what the lines say.
  return type.find("BYTE") != std::string_view::npos ||
         type.find("DWORD") != std::string_view::npos ||
         type.find("WORD") != std::string_view::npos;
}

std::string LanguageSection(const IniReader& read) {
  std::string language = read("Locale", "Language");
  return language.empty() ? std::string("English") : language;
}

// "[SECTION].KEY" or "[SECTION].KEY\REST": false for any other form.
bool ReadIniReference(std::string_view value, const IniReader& read, std::string* out) {
  if (value.empty() || value.front() != '[') return false;
  // With "[Paths].Home\msg" the mark is found at 6: the section is "Paths", the key "Home" and the
  // rest "\msg", which keeps its backslash and is appended to the text read.
  const auto close = value.find("].");
  if (close == std::string_view::npos) return false;
  const std::string section(value.substr(1, close - 1));
  std::string_view key = value.substr(close + 2);
  std::string_view rest;
  if (const auto slash = key.find('\\'); slash != std::string_view::npos) {
    rest = key.substr(slash);
    key = key.substr(0, slash);
  }
  *out = read(section, std::string(key));
  out->append(rest);
  return true;
}

}  // namespace

ConfigLine ParseConfigLine(std::string_view text, const IniReader& read) {
  ConfigLine line;
  // Tested before TakeField shortens the text, since afterwards a missing value and an empty one
  // would look alike.
  line.has_value = text.find(',') != std::string_view::npos;
  const std::string_view path = TakeField(text);
  // An empty path becomes a single backslash.
  line.path = path.empty() || path.front() != '\\' ? "\\" + std::string(path) : std::string(path);
  if (!line.has_value) return line;
  const std::string_view value = TakeField(text);
  const std::string_view type = Trim(text);
  line.number = IsNumberType(type);
  if (value.substr(0, kLanguageMark.size()) == kLanguageMark) {
    line.value = read(LanguageSection(read), std::string(Trim(value.substr(kLanguageMark.size()))));
  } else if (type.find("INI_") == std::string_view::npos ||
             !ReadIniReference(value, read, &line.value)) {
    // Reached by plain values and by an "INI_" type whose value is not of the bracketed form.
    line.value = std::string(value);
  }
  return line;
}

}  // namespace orv::qxfon_dm
