/*
 * Keeps a numbered list of recordings in the configuration store and finds unused file names for
 * new ones. The members for type, station, time and file are the buffer between caller and store:
 * ReadEntry fills them and WriteEntry saves them, so they must be set before AddEntry or
 * UpdateEntry. MakeFileName also writes the file member. An entry counts as present when its
 * "file" item can be read, and ReadConfig makes the entry it finds the current one for
 * UpdateEntry.
 */
#include "common/reccfg/reccfg.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/devcfg/stored_items.h"
#include "platform/classlib/winapp.h"
#include "platform/kernel/file.h"

namespace {

using orv::devcfg::Stored;

constexpr const char kRecording[] = "\\users\\default\\orv\\recording";
// The items DeleteEntry removes, which must match those WriteEntry stores. With "file" last, a
// deletion that stops halfway can still be found and repeated.
constexpr const char* kEntryItems[] = {"rectype", "station", "rectime", "file"};
constexpr int kCwdSize = 256;
constexpr DWORD kNumbers = 0x10000;  // every six-digit name a 16-bit number gives

std::string Item(const char* name) { return std::string(kRecording) + "\\" + name; }

std::string EntryItem(unsigned n, const char* name) {
  return std::string(kRecording) + "\\" + std::to_string(n) + "\\" + name;
}

bool ReadString(const std::string& path, CString& text) {
  return orv::devcfg::ReadText(path, text) == Stored::kOk;
}

bool Exists(const char* file) { return _access(file, 0) == 0; }

// An entry name as a number: 0 for a name that is not one.
WORD EntryNumber(const char* name) {
  unsigned long value = 0;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return 0;
    value = value * 10 + static_cast<unsigned long>(*c - '0');
    // Checked at each digit, so a long name cannot overflow: "65536" ends here with 0.
    if (value > 0xFFFF) return 0;
  }
  return static_cast<WORD>(value);
}

// The children of the recording node; a listing that fails is an empty one.
std::vector<WORD> Entries() {
  std::vector<char> names;
  std::vector<WORD> entries;
  if (!orv::devcfg::ListChildren(kRecording, names)) return entries;
  // The names lie one after another, each ended by a zero byte, with an empty name closing the
  // list. A name that is no number still adds a 0.
  for (const char* name = names.data(); *name != '\0'; name += std::strlen(name) + 1) {
    entries.push_back(EntryNumber(name));
  }
  return entries;
}

}  // namespace

CRecCfg::CRecCfg() {
  m_nNextEntry = CountEntries();
  GetPath();
}

CRecCfg::~CRecCfg() = default;

WORD CRecCfg::SetPath(LPCSTR dir) {
  return orv::devcfg::WriteText(Item("path"), dir != nullptr ? dir : "") == CONFIG_OK ? 0 : 1;
}

// Returns null when no path was stored, although m_strPath is then filled from the current
// directory and saved.
LPCSTR CRecCfg::GetPath() {
  m_strPath.Empty();
  bool read = ReadString(Item("path"), m_strPath) && !m_strPath.IsEmpty();
  if (!read) {
    char cwd[kCwdSize + 1] = {};
    if (_getcwd(cwd, kCwdSize) == nullptr) cwd[0] = '\0';
    std::size_t length = std::strlen(cwd);
    // Stored without the backslash, which is added back below: "C:\" is saved as "C:" and used as
    // "C:\".
    if (length > 0 && cwd[length - 1] == '\\') cwd[length - 1] = '\0';
    m_strPath = cwd;
    SetPath(m_strPath);
  }
  if (m_strPath.IsEmpty() || m_strPath[m_strPath.GetLength() - 1] != '\\') m_strPath += "\\";
  return read ? static_cast<LPCSTR>(m_strPath) : nullptr;
}

LPCSTR CRecCfg::MakeFileName(LPCSTR ext) {
  TRACE("RecCfg: Recording path is: %s\n", static_cast<LPCSTR>(m_strPath));
  const std::string extension = ext != nullptr ? ext : "";
  WORD number = 0;
  if (orv::devcfg::ReadWord(Item("filenumber"), number) != Stored::kOk) number = 0;
  std::string name;
  bool found = false;
  // One full cycle of the 16-bit numbers at most.
  for (DWORD tried = 0; tried < kNumbers; ++tried) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06u", static_cast<unsigned>(number));
    name = std::string(static_cast<LPCSTR>(m_strPath)) + "ov" + digits + "." + extension;
    // Wraps from 65535 to 0. With 7 stored and that name free, the result ends in OV000007 and 8
    // is stored for the next call.
    number = static_cast<WORD>(number + 1);
    if (!Exists(name.c_str())) {
      found = true;
      break;
    }
  }
  if (!found) {
    m_strFile.Empty();
    return m_strFile;
  }
  orv::devcfg::WriteWord(Item("filenumber"), number);
  // Only the extension appended here goes: the directory may hold dots of its own.
  name.resize(name.size() - extension.size() - 1);
  m_strFile = name.c_str();
  m_strFile.MakeUpper();
  return m_strFile;
}

void CRecCfg::AddEntry() {
  WriteEntry(m_nNextEntry);
  // Recounted rather than increased by one, as numbers may have gaps: with 1 and 3 present, 2 is
  // written and 4 comes next.
  CountEntries();
}

WORD CRecCfg::UpdateEntry() {
  WriteEntry(m_nCurEntry);
  return 0;
}

WORD CRecCfg::ReadConfig(LPCSTR file) {
  TRACE("RecCfg: ReadConfig(%s)\n", file != nullptr ? file : "");
  if (file == nullptr) return 2;
  for (WORD n : Entries()) {
    if (n == 0) continue;
    CString stored;
    // The comparison is exact, including case, so the caller must pass the name just as it was
    // stored.
    if (!ReadString(EntryItem(n, "file"), stored) || std::strcmp(stored, file) != 0) continue;
    m_nCurEntry = n;
    return ReadEntry(n);
  }
  return 2;
}

WORD CRecCfg::DeleteEntry(WORD n) {
  CString file;
  if (!ReadString(EntryItem(n, "file"), file)) return 1;
  for (const char* item : kEntryItems) {
    CONFIGWRITEITEM(EntryItem(n, item).c_str(), CONFIG_DELETE, nullptr, 0);
  }
  return 0;
}

WORD CRecCfg::DeleteAll() {
  // Entries() returns a finished copy, so deleting does not disturb the loop.
  for (WORD n : Entries()) DeleteEntry(n);
  return 0;
}

WORD CRecCfg::RemoveMissing() {
  for (WORD n : Entries()) {
    CString file;
    if (!ReadString(EntryItem(n, "file"), file)) continue;
    OFSTRUCT found{};
    if (OpenFile(file, &found, OF_EXIST) == HFILE_ERROR) DeleteEntry(n);
  }
  return 0;
}

// Finds the first free number, not the number of entries: 1, 2 and 4 give 3. If all up to 65535
// are taken, n wraps to 0 and ends the loop.
WORD CRecCfg::CountEntries() {
  WORD n = 1;
  CString file;
  while (n != 0 && ReadString(EntryItem(n, "file"), file)) n = static_cast<WORD>(n + 1);
  m_nNextEntry = n;
  return n;
}

// Stops at the first unreadable item with 1; members read before it keep their new values.
WORD CRecCfg::ReadEntry(WORD n) {
  m_nCurEntry = n;
  if (!ReadString(EntryItem(n, "rectype"), m_strRecType)) return 1;
  if (!ReadString(EntryItem(n, "station"), m_strStation)) return 1;
  if (orv::devcfg::ReadWord(EntryItem(n, "rectime"), m_wRecTime) != Stored::kOk) return 1;
  if (!ReadString(EntryItem(n, "file"), m_strFile)) return 1;
  return 0;
}

WORD CRecCfg::WriteEntry(WORD n) {
  orv::devcfg::WriteText(EntryItem(n, "rectype"), m_strRecType);
  orv::devcfg::WriteText(EntryItem(n, "station"), m_strStation);
  orv::devcfg::WriteWord(EntryItem(n, "rectime"), m_wRecTime);
  // Written last, because this item makes the entry count as present.
  orv::devcfg::WriteText(EntryItem(n, "file"), m_strFile);
  return 0;
}
