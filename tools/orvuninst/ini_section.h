// CIniSection: one section of one INI-format file held as its lines, every line between the
// header and the next header (entries, comments and blank lines), each with its line feed. The
// whole section is held, whatever its size. An entry is a line with "="; its key is the text
// before the first "=" as it stands, its value the text after it.
//
// Writing goes through "vexa####.###" beside the file, which replaces the file only once it is
// complete: every other line of the file is copied byte for byte, and the section's lines take
// the file's own line ending.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/wintypes.h"

class CIniSection {
public:
  CIniSection() = default;
  // The file as the platform's file search (OpenFile with OF_EXIST) finds it; else no path.
  explicit CIniSection(LPCSTR fileName);

  // Reads the section from `file` (null: the stored path); false, with no lines, when the file
  // cannot be opened. A file without the section loads as an empty section.
  bool Load(LPCSTR section, LPCSTR file = nullptr);
  // The same from a file's text already read.
  void LoadText(LPCSTR section, std::string_view text);
  // Stores the names and, when a file is given, loads the section from it.
  bool SetSectionAndFile(LPCSTR section, LPCSTR file = nullptr);

  int CountLines() const { return static_cast<int>(lines_.size()); }
  // The stored line, with its line feed; null past the end.
  LPCSTR LineAt(int index) const;
  // The line up to its first "=" (cut to size - 1); FALSE when it has no "=" or there is no
  // line `index`.
  BOOL GetKey(int index, LPSTR buffer, int size) const;
  // Field 0 starts right after the first "=", each further one after the next ",", ":" or "="
  // outside quotes; null when the line has no "=" or fewer fields.
  LPCSTR GetValueField(int index, int field) const;

  // Appends key=value after the last line and writes the section back: WriteSection's answer,
  // or -2 when key or value is missing.
  int AddEntry(LPCSTR key, LPCSTR value);
  // -2 when there is no line `index`; else 0 or, when writing back, WriteSection's answer.
  int DeleteLine(int index, BOOL writeBack);

  // Rewrites `file` with `lines` as the section `section` (null lines: without the section).
  // 0 on success, -3 when the section or file name is missing, -2 when the temporary file cannot
  // be made or the file cannot be replaced (it then stays as it was).
  int WriteSection(LPCSTR section, const std::vector<std::string>* lines, LPCSTR file);
  int DeleteSection();

  const std::string& path() const { return path_; }
  const std::string& section() const { return section_; }

private:
  std::string path_;
  std::string section_;
  std::vector<std::string> lines_;
};

// Whether a line is the header of `section`: "[", the name in any case, "]".
bool IsSectionHeader(const std::string& line, const std::string& section);
