/*
 * Splits INI text into lines with their original ends, finds and edits sections and keys among
 * them, and answers the profile calls from the result. Nothing but the lines is stored: each
 * lookup parses them again, going from FindSection to a span of line indexes and from there to the
 * keys. A span holds good only until lines are inserted or erased. GetString, GetInt and Write sit
 * on top and turn null arguments into key lists, defaults or deletions.
 */
#include "platform/kernel/ini_text.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/ansi.h"

namespace orv::ini {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

enum class Kind { Other, Section, Key };

// The views point into the line given to Parse, so they must not be used after that line changes.
struct Parsed {
  Kind kind = Kind::Other;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key lines: the text after '=', trimmed, quotes kept
};

// Anything after the ']' is ignored, and a value may itself hold '=' or ';': the line a = b=c ;d
// gives the name a and the value b=c ;d. Lines without '=' or with nothing before it count as
// Other.
Parsed Parse(std::string_view line) {
  std::string_view text = Trim(line);
  if (text.empty() || text.front() == ';') return {};
  if (text.front() == '[') {
    text.remove_prefix(1);
    // A header without its ']' still opens a section: the name runs to the end of the line.
    return {Kind::Section, Trim(text.substr(0, text.find(']'))), {}};
  }
  std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return {};
  std::string_view name = Trim(text.substr(0, equals));
  if (name.empty()) return {};
  return {Kind::Key, name, Trim(text.substr(equals + 1))};
}

// Takes off one pair at most, so quotes nested inside stay; a lone quote character is too short to
// be a pair and is kept.
std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

std::string_view FirstLine(std::string_view value) {
  return value.substr(0, value.find_first_of("\r\n"));
}

// Copies text into out, cut to size - 1 characters and terminated; text may lie inside out.
int CopyCut(std::string_view text, LPSTR out, int size) {
  if (size <= 0) return 0;
  std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
  // The bytes move before the NUL is set, since that NUL could land on text not yet copied.
  std::memmove(out, text.data(), count);
  out[count] = '\0';
  return static_cast<int>(count);
}

// The key list: each name terminated, then one more NUL. A list that does not fit is cut and
// ends with two NULs; the answer is then size - 2.
int CopyList(const std::vector<std::string>& names, LPSTR out, int size) {
  if (size <= 0) return 0;
  std::size_t room = static_cast<std::size_t>(size);
  std::size_t used = 0;
  for (const std::string& name : names) {
    // The 2 covers this name's NUL and the list's closing one. With ab and cd in a buffer of 6, ab
    // takes 3 bytes and cd would need 3 + 2 + 2 = 7, so limit is 4: only the c is added and the
    // answer is 4.
    if (used + name.size() + 2 > room) {
      if (room < 2) {
        out[0] = '\0';
        return 0;
      }
      std::size_t limit = room - 2;
      if (used < limit) std::memcpy(out + used, name.data(), std::min(name.size(), limit - used));
      out[limit] = '\0';
      out[limit + 1] = '\0';
      return static_cast<int>(limit);
    }
    std::memcpy(out + used, name.data(), name.size());
    used += name.size();
    out[used++] = '\0';
  }
  out[used] = '\0';
  // An empty list still ends with two NULs where there is room, so it reads as an empty list.
  if (used == 0 && room >= 2) out[1] = '\0';
  return static_cast<int>(used);
}

}  // namespace

// Text that ends with a line break gets no empty line after it, and a CR without an LF stays part
// of the line's text.
IniText::IniText(std::string_view text) {
  while (!text.empty()) {
    std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos) {
      lines_.push_back({std::string(text), ""});
      break;
    }
    std::size_t length = newline;
    if (length > 0 && text[length - 1] == '\r') --length;
    lines_.push_back({std::string(text.substr(0, length)),
                      std::string(text.substr(length, newline + 1 - length))});
    text.remove_prefix(newline + 1);
  }
}

std::optional<IniText::Span> IniText::FindSection(std::string_view section,
                                                  std::size_t from) const {
  section = Trim(section);
  for (std::size_t i = from; i < lines_.size(); ++i) {
    Parsed header = Parse(lines_[i].text);
    if (header.kind != Kind::Section || !ansi::EqualNoCase(header.name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && Parse(lines_[end].text).kind != Kind::Section) ++end;
    return Span{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> IniText::FindKey(const Span& span, std::string_view key) const {
  key = Trim(key);
  for (std::size_t i = span.header + 1; i < span.end; ++i) {
    Parsed line = Parse(lines_[i].text);
    if (line.kind == Kind::Key && ansi::EqualNoCase(line.name, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniText::Value(std::string_view section, std::string_view key) const {
  std::optional<Span> span = FindSection(section);
  if (!span) return std::nullopt;
  std::optional<std::size_t> line = FindKey(*span, key);
  if (!line) return std::nullopt;
  return std::string(Unquoted(Parse(lines_[*line].text).value));
}

bool IniText::HasSection(std::string_view section) const {
  return FindSection(section).has_value();
}

std::vector<std::string> IniText::Keys(std::string_view section) const {
  std::vector<std::string> names;
  std::optional<Span> span = FindSection(section);
  if (!span) return names;
  for (std::size_t i = span->header + 1; i < span->end; ++i) {
    Parsed line = Parse(lines_[i].text);
    if (line.kind != Kind::Key) continue;
    bool seen = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
      return ansi::EqualNoCase(name, line.name);
    });
    if (!seen) names.emplace_back(line.name);
  }
  return names;
}

void IniText::Insert(std::size_t at, std::string text) {
  // The line before may be a last line without an end; it needs one now.
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = kLineEnd;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                Line{std::move(text), std::string(kLineEnd)});
}

void IniText::Set(std::string_view section, std::string_view key, std::string_view value) {
  key = Trim(key);
  value = FirstLine(value);
  std::optional<Span> span = FindSection(section);
  if (!span) {
    // A blank line goes before the new section unless the text is empty or already ends with one:
    // x=1 alone becomes x=1, an empty line, [s] and k=v.
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) Insert(lines_.size(), "");
    Insert(lines_.size(), "[" + std::string(Trim(section)) + "]");
    Insert(lines_.size(), std::string(key) + "=" + std::string(value));
    return;
  }
  if (std::optional<std::size_t> found = FindKey(*span, key)) {
    // The comparison below uses the value with its quotes, so writing x over "x" does rewrite the
    // line. The key keeps the file's spelling.
    Parsed line = Parse(lines_[*found].text);
    // An unchanged value leaves the line as the file has it, spaces and all.
    if (line.value != value)
      lines_[*found].text = std::string(line.name) + "=" + std::string(value);
    return;
  }
  // With no key in the section the new line goes right under the header; otherwise blank lines and
  // comments after the last key stay below it.
  std::size_t after = span->header;
  for (std::size_t i = span->header + 1; i < span->end; ++i) {
    if (Parse(lines_[i].text).kind == Kind::Key) after = i;
  }
  Insert(after + 1, std::string(key) + "=" + std::string(value));
}

void IniText::DeleteKey(std::string_view section, std::string_view key) {
  std::optional<Span> span = FindSection(section);
  if (!span) return;
  while (std::optional<std::size_t> found = FindKey(*span, key)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*found));
    // Each erase moves the next header up by one; without this, after a second erase the search
    // would reach the first key of the following section.
    --span->end;
  }
}

void IniText::DeleteSection(std::string_view section) {
  std::size_t from = 0;
  while (std::optional<Span> span = FindSection(section, from)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(span->header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(span->end));
    // The lines after the erased section now start at its old header index, and those before it
    // have already been searched.
    from = span->header;
  }
}

std::string IniText::Text() const {
  std::string text;
  for (const Line& line : lines_) text += line.text + line.end;
  return text;
}

UINT ParseUnsigned(std::string_view value) {
  value = Trim(value);
  UINT number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    number = static_cast<UINT>(number * 10 + (c - '0'));
  }
  return number;
}

int GetString(const IniText& ini, LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, int size) {
  if (out == nullptr || size <= 0) return 0;
  if (section != nullptr) {
    if (key == nullptr) {
      // An existing section without keys answers an empty list; only a missing one falls through
      // to the default.
      if (ini.HasSection(section)) return CopyList(ini.Keys(section), out, size);
    } else if (std::optional<std::string> value = ini.Value(section, key)) {
      return CopyCut(*value, out, size);
    }
  }
  std::string_view fallback = def != nullptr ? def : "";
  while (!fallback.empty() && IsBlank(fallback.back())) fallback.remove_suffix(1);
  return CopyCut(fallback, out, size);
}

UINT GetInt(const IniText& ini, LPCSTR section, LPCSTR key, int def) {
  if (section == nullptr || key == nullptr) return static_cast<UINT>(def);
  std::optional<std::string> value = ini.Value(section, key);
  // A key that is present but does not start with a digit gives 0, not def.
  return value ? ParseUnsigned(*value) : static_cast<UINT>(def);
}

bool Write(IniText& ini, LPCSTR section, LPCSTR key, LPCSTR value) {
  if (section == nullptr) return false;
  // The key is tested first, so a null key deletes the whole section even when a value is given.
  // Deleting what is not there still returns true.
  if (key == nullptr) {
    ini.DeleteSection(section);
  } else if (value == nullptr) {
    ini.DeleteKey(section, key);
  } else {
    ini.Set(section, key, value);
  }
  return true;
}

}  // namespace orv::ini
