/*
 * One section is kept in memory as lines, and each change to the disk rewrites the whole file
 * around it. Loading reads the file in full and picks out the section; adding or deleting a line
 * changes the held lines and hands them to WriteSection, which builds a temporary file and lets
 * FinishRewrite finish the exchange. The held lines replace the section's entire content, so a
 * section has to be loaded before it is changed and written back.
 */
#include "tools/orvuninst/ini_section.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/dos_stream.h"
#include "platform/kernel/file.h"
#include "tools/orvuninst/ascii_text.h"
#include "tools/orvuninst/text_file.h"

using namespace orv::uninst;

bool IsSectionHeader(const std::string& line, const std::string& section) {
  // The size test comes first because it keeps the index of the closing bracket in range. Text
  // after the bracket is ignored: "[Files] x" matches Files, "[Files2]" does not.
  return line.size() >= section.size() + 2 && line[0] == '[' &&
         EqualsNoCase(std::string_view(line).substr(1, section.size()), section) && line[section.size() + 1] == ']';
}

CIniSection::CIniSection(LPCSTR fileName) {
  OFSTRUCT found{};
  // The full path that the search found is stored, not the name given. If nothing is found the
  // path stays empty and a Load without a file fails.
  if (fileName != nullptr && OpenFile(fileName, &found, OF_EXIST) != HFILE_ERROR) path_ = found.szPathName;
}

bool CIniSection::Load(LPCSTR section, LPCSTR file) {
  if (file != nullptr) path_ = file;
  lines_.clear();
  DOSFILE* in = path_.empty() ? nullptr : dos_fopen(path_.c_str(), "rb");
  if (in == nullptr) {
    if (section != nullptr) section_ = section;
    return false;
  }
  std::string text;
  char block[4096];
  for (std::size_t got; (got = dos_fread(block, 1, sizeof block, in)) > 0;) text.append(block, got);
  dos_fclose(in);
  LoadText(section, text);
  return true;
}

void CIniSection::LoadText(LPCSTR section, std::string_view text) {
  if (section != nullptr) section_ = section;
  lines_.clear();
  bool inside = false;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t feed = text.find('\n', start);
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
    const std::string line(text.substr(start, end - start));
    start = end;
    if (inside) {
      // The line feed is still part of the line here, so even a blank line has a first character.
      // The next bracket ends the search for good: of two sections with the same name the first
      // counts.
      if (line[0] == '[') break;
      lines_.push_back(WithoutEnding(line) + "\n");
    } else {
      inside = IsSectionHeader(line, section_);
    }
  }
}

bool CIniSection::SetSectionAndFile(LPCSTR section, LPCSTR file) {
  if (section != nullptr) section_ = section;
  if (file == nullptr) return true;
  return Load(nullptr, file);
}

LPCSTR CIniSection::LineAt(int index) const {
  if (index < 0 || index >= CountLines()) return nullptr;
  return lines_[static_cast<std::size_t>(index)].c_str();
}

BOOL CIniSection::GetKey(int index, LPSTR buffer, int size) const {
  LPCSTR line = LineAt(index);
  if (line == nullptr || buffer == nullptr || size <= 0) return FALSE;
  const std::string text = line;
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) return FALSE;
  // One byte is reserved for the terminator, which copy does not write: with size 4, "Name=x"
  // gives "Nam".
  const std::size_t length = std::min(equals, static_cast<std::size_t>(size - 1));
  text.copy(buffer, length);
  buffer[length] = '\0';
  return TRUE;
}

LPCSTR CIniSection::GetValueField(int index, int field) const {
  LPCSTR line = LineAt(index);
  if (line == nullptr || field < 0) return nullptr;
  LPCSTR at = std::strchr(line, '=');
  if (at == nullptr) return nullptr;
  ++at;
  bool in_double = false;
  bool in_single = false;
  // The step past a separator happens after it is counted, so the pointer lands on the field's
  // first character. It points into the stored line and runs to the line's end: in "k=a,b", field
  // 0 reads "a,b" and field 1 "b".
  for (int current = 0; current < field; ++at) {
    if (*at == '\0') return nullptr;
    if (*at == '"' && !in_single) in_double = !in_double;
    if (*at == '\'' && !in_double) in_single = !in_single;
    if (!in_double && !in_single && (*at == ',' || *at == ':' || *at == '=')) ++current;
  }
  return at;
}

int CIniSection::AddEntry(LPCSTR key, LPCSTR value) {
  if (key == nullptr || value == nullptr) return -2;
  lines_.push_back(std::string(key) + "=" + value + "\n");
  return WriteSection(section_.c_str(), &lines_, path_.c_str());
}

int CIniSection::DeleteLine(int index, BOOL writeBack) {
  if (index < 0 || index >= CountLines()) return -2;
  lines_.erase(lines_.begin() + index);
  // Without the write the deletion stays in memory, so several lines can go before one rewrite.
  return writeBack ? WriteSection(section_.c_str(), &lines_, path_.c_str()) : 0;
}

int CIniSection::DeleteSection() { return WriteSection(section_.c_str(), nullptr, path_.c_str()); }

int CIniSection::WriteSection(LPCSTR section, const std::vector<std::string>* lines, LPCSTR file) {
  if (section == nullptr || *section == '\0' || file == nullptr || *file == '\0') return -3;
  const std::string temp_path = TempFileBeside(file);
  DOSFILE* temp = dos_fopen(temp_path.c_str(), "wb");
  if (temp == nullptr) return -2;
  DOSFILE* in = dos_fopen(file, "rb");
  std::string line;
  std::string ending;
  bool more = in != nullptr && ReadLine(in, line);
  // The first line decides the ending, because the held lines carry a bare line feed whatever the
  // file uses.
  if (more) ending = EndingOfFile(line);
  // The lines before the section, byte for byte.
  while (more && !IsSectionHeader(line, section)) {
    dos_fputs(line.c_str(), temp);
    if (line.back() != '\n') dos_fputs(ending.c_str(), temp);  // the last line had no ending
    more = ReadLine(in, line);
  }
  if (ending.empty()) ending = "\r\n";
  // If the header was not found, the loop above has copied the whole file and the section is added
  // at its end.
  if (lines != nullptr) {
    dos_fputs(("[" + std::string(section) + "]" + ending).c_str(), temp);
    for (const std::string& own : *lines) dos_fputs((WithoutEnding(own) + ending).c_str(), temp);
  }
  // The old section goes up to the next header; the rest of the file follows as it was.
  if (more) {
    while ((more = ReadLine(in, line)) && !(line[0] == '[' && line.find(']') != std::string::npos)) {
    }
    while (more) {
      dos_fputs(line.c_str(), temp);
      more = ReadLine(in, line);
    }
  }
  return FinishRewrite(in, temp, temp_path, file);
}
