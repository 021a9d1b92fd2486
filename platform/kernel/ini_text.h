// The text of an INI file: parsed into lines, queried and edited so that every line an edit does
// not touch keeps its bytes. No file access; the profile calls read and write the files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv::ini {

// Sections and keys compare without case (Windows-1252). Where a section or a key appears twice,
// the first one counts: lookups and changes see only the first section of a name and the first
// key of a name in it. Deletions remove every copy, so that nothing of the name shows afterwards.
class ORV_API IniText {
public:
  IniText() = default;
  // Accepts CR LF and LF line ends; lines keep the end they had.
  explicit IniText(std::string_view text);

  // Without the blanks around it and without one pair of matching quotes ("x" or 'x').
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;
  // Key names in file order, each name once, as the file spells it first.
  std::vector<std::string> Keys(std::string_view section) const;

  // Changes the key's line to "key=value", or adds it after the last key of the section, or adds
  // the section at the end. A value stops at its first line break.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes every line of that key in the (first) section.
  void DeleteKey(std::string_view section, std::string_view key);
  // Removes every section of that name, from its header to the next header.
  void DeleteSection(std::string_view section);

  std::string Text() const;

private:
  struct Line {
    std::string text;
    std::string end;  // "\r\n", "\n", or "" for a last line without one
  };
  struct Span {
    std::size_t header;
    std::size_t end;  // one past the section's last line
  };

  std::optional<Span> FindSection(std::string_view section, std::size_t from = 0) const;
  std::optional<std::size_t> FindKey(const Span& span, std::string_view key) const;
  void Insert(std::size_t at, std::string text);

  std::vector<Line> lines_;
};

// The profile calls' answers on a text, with their Win16 rules for null arguments and buffers.
// GetString returns what GetPrivateProfileString returns; a null key lists the key names.
ORV_API int GetString(const IniText& ini, LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out,
                      int size);
ORV_API UINT GetInt(const IniText& ini, LPCSTR section, LPCSTR key, int def);
// A null key deletes the section, a null value the key. False (and no change) for a null section.
ORV_API bool Write(IniText& ini, LPCSTR section, LPCSTR key, LPCSTR value);

// The number at the start of a profile value: its leading decimal digits, in 16 bits.
ORV_API UINT ParseUnsigned(std::string_view value);

}  // namespace orv::ini
