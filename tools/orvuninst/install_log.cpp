/*
 * A package is removed by undoing, line by line, what its log section records. RemovePackage loads
 * the section, has the entries compared with the disk, asks the user if something differs, then
 * undoes the entries, deletes the section and starts the Program Manager conversation. The context
 * travels through these steps with the log path, the backup folder, the progress counts and the
 * collected Program Manager keys. Files can be shared between packages: their reference counts in
 * the log decide whether a removal touches the disk or merely lowers the number.
 */
#include "tools/orvuninst/install_log.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/dos_stream.h"
#include "platform/kernel/file.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/trace.h"
#include "platform/user/user.h"
#include "tools/orvuninst/ascii_text.h"
#include "tools/orvuninst/log_entry.h"
#include "tools/orvuninst/text_file.h"

namespace orv::uninst {

namespace {

constexpr int kCountSize = 50;  // a count is read as at most 49 characters
constexpr std::size_t kCopyBlock = 4096;
constexpr std::size_t kMaxPath = 255;
constexpr int kExists = 0;
constexpr int kWritable = 2;
constexpr int kReadWrite = 6;

void Trace(const std::string& text) { OutputDebugString(("ORVUNINST: " + text + "\r\n").c_str()); }

bool Exists(const std::string& path, int mode) { return _access(path.c_str(), mode) == 0; }

// The reference count of a file; nothing when [Files] has no number of 0 or more for it.
std::optional<int> ReadCount(const CRemovalContext& context, const std::string& file) {
  char text[kCountSize] = "";
  GetPrivateProfileString(kFilesSection, file.c_str(), "", text, sizeof text, context.strLogPath.c_str());
  // The first character is tested because atoi answers 0 for text that is no number, which would
  // pass for a real count. A missing key reads as an empty text and is refused here too.
  if (text[0] < '0' || text[0] > '9') return std::nullopt;
  return std::atoi(text);
}

void WriteCount(const CRemovalContext& context, const std::string& file, int count) {
  const std::string text = std::to_string(count);
  // A null value deletes the key, so a count that drops to 0 leaves no line behind and later reads
  // as no count.
  WritePrivateProfileString(kFilesSection, file.c_str(), count > 0 ? text.c_str() : nullptr,
                            context.strLogPath.c_str());
}

void DeleteBackupKey(const CRemovalContext& context, const std::string& name) {
  WritePrivateProfileString(kBackupSection, name.c_str(), nullptr, context.strLogPath.c_str());
}

// Puts the backup's bytes in place of `file`: the backup is opened first and copied beside the
// file, and the copy replaces the file only when complete. False (and everything as it was) when
// the backup cannot be read or the copy cannot be written.
bool RestoreBackup(const std::string& backup, const std::string& file) {
  DOSFILE* in = dos_fopen(backup.c_str(), "rb");
  if (in == nullptr) {
    Trace("backup " + backup + " cannot be opened; " + file + " is left as it is");
    return false;
  }
  const auto target = orv::dos::Current().Resolve(file);
  bool copied = false;
  if (target) {
    orv::dos::AtomicFile out(target->host);
    char block[kCopyBlock];
    bool written = out.ok();
    for (std::size_t got; written && (got = dos_fread(block, 1, sizeof block, in)) > 0;) {
      written = out.Write(block, got);
    }
    // A read that returns 0 can mean the end or an error, so the error flag is checked before
    // Commit. Commit stands last in the chain and is not reached after a failed read or write.
    copied = written && !dos_ferror(in) && out.Commit();
  }
  dos_fclose(in);
  if (!copied) Trace(file + " cannot be restored from " + backup + "; both are left as they are");
  return copied;
}

bool IsWinIniRun(LPCSTR iniFile, LPCSTR section, LPCSTR key) {
  // The file name is searched for, not compared, so that a full path to WIN.INI matches as well.
  return ContainsNoCase(iniFile, "WIN.INI") && EqualsNoCase(section, "windows") && EqualsNoCase(key, "run");
}

std::string KeyOf(const CIniSection& section, int index) {
  const std::string line = section.LineAt(index);
  // A line without "=" comes back whole, line feed included. Callers therefore also check that
  // GetValueField is not null before they treat the line as an entry.
  return line.substr(0, line.find('='));
}

// Field 0 runs to the end of the line, so this is the complete value, commas included. The line
// must have an "=".
std::string ValueOf(const CIniSection& section, int index) { return WithoutEnding(section.GetValueField(index, 0)); }

// A line of a text file that an entry stands for: it holds the key and "=" and the value, where
// each is given. An entry with neither stands for no line.
bool Qualifies(const std::string& line, LPCSTR key, LPCSTR value) {
  const bool has_key = key != nullptr && *key != '\0';
  const bool has_value = value != nullptr && *value != '\0';
  if (!has_key && !has_value) return false;
  // Key and value may stand anywhere in the line, in exact case: key "PATH" and value "C:\APP"
  // match "SET PATH=C:\DOS;C:\APP".
  if (has_key && (line.find(key) == std::string::npos || line.find('=') == std::string::npos)) return false;
  return !has_value || line.find(value) != std::string::npos;
}

bool CheckEntry(const CRemovalContext& context, const LogEntry& entry) {
  const auto& f = entry.fields;
  const std::size_t count = f.size();
  switch (entry.kind) {
    case kNewFile: {
      const auto references = ReadCount(context, f[0]);
      // With a count of 2 or more the removal leaves the file alone, so its state on disk does not
      // matter. With 1 it will be deleted and must be writable. No count at all is a difference.
      return references && (*references != 1 || Exists(f[0], kWritable));
    }
    case kReplaceFile: {
      if (count != 2) return false;
      const auto references = ReadCount(context, f[0]);
      // An empty optional also compares unequal to 1, so unlike a new file, a replaced file
      // without a count passes; RemoveEntry then skips it.
      return references != 1 || (Exists(f[0], kWritable) && Exists(context.BackupPath(f[1]), kExists));
    }
    case kDeleteFile:
      // The installation deleted the file, so it is normally missing; one that is there again
      // must be writable for the restore.
      return count == 2 && (!Exists(f[0], kExists) || Exists(f[0], kWritable)) &&
             Exists(context.BackupPath(f[1]), kExists);
    case kNewIni:
      return count == 4 && Exists(f[0], kReadWrite);
    case kReplaceIni:
      // Field 3 is the value the installation wrote and has to be there still; field 4 is the
      // earlier one that RemoveEntry puts back.
      return count == 5 && Exists(f[0], kReadWrite) &&
             FindValue(f[0].c_str(), f[1].c_str(), f[2].c_str(), f[3].c_str()) == 0;
    case kDeleteIni:
      return count == 5 && Exists(f[0], kReadWrite);
    default:
      return true;
  }
}

// Restores a file from its backup and forgets the backup; false when nothing changed.
bool Restore(const CRemovalContext& context, const std::string& file, const std::string& name) {
  const std::string backup = context.BackupPath(name);
  if (!RestoreBackup(backup, file)) return false;
  // The backup and its key go only after the file has been replaced, so a failed restore can still
  // be repeated from them.
  dos_remove(backup.c_str());
  DeleteBackupKey(context, name);
  return true;
}

void RemoveEntry(CRemovalContext& context, const LogEntry& entry) {
  const auto& f = entry.fields;
  // A field that the entry lacks reads as an empty text, so short entries do not index past the
  // end.
  auto field = [&](std::size_t i) { return i < f.size() ? f[i].c_str() : ""; };
  switch (entry.kind) {
    case kNewFile: {
      const auto references = ReadCount(context, f[0]);
      if (!references || *references <= 0) return;
      WriteCount(context, f[0], *references - 1);
      // The value read before the decrement is tested: 3 becomes 2 and the file stays, 1 becomes 0
      // and the file goes with its key.
      if (*references == 1) dos_remove(f[0].c_str());
      return;
    }
    case kReplaceFile: {
      const auto references = ReadCount(context, f[0]);
      if (!references || *references <= 0 || f.size() < 2) return;
      // The last reference is given up only after the restore has worked; otherwise the count
      // stays at 1. Higher counts drop without touching the file.
      if (*references == 1 && !Restore(context, f[0], f[1])) return;
      WriteCount(context, f[0], *references - 1);
      return;
    }
    case kDeleteFile:
      if (f.size() >= 2) Restore(context, f[0], f[1]);
      return;
    case kNewIni:
      // An empty section name marks a file that is edited by whole lines instead of by section and
      // key.
      if (*field(1) != '\0') {
        RemoveKey(field(0), field(1), field(2), field(3));
      } else {
        EditLines(field(0), field(2), field(3), kEditRemove);
      }
      return;
    case kReplaceIni:
      if (*field(1) != '\0') {
        // Removal comes first so that its search cannot hit the line AddKey appends.
        RemoveKey(field(0), field(1), field(2), field(3));
        AddKey(field(0), field(1), field(2), field(4));
      } else {
        EditLines(field(0), field(2), field(3), kEditRemove);
        // Lines that already hold the old value are dropped before it is appended, so it ends up
        // in the file once.
        EditLines(field(0), field(2), field(4), kEditRemoveAndAppend);
      }
      return;
    case kDeleteIni:
      if (*field(1) != '\0') {
        AddKey(field(0), field(1), field(2), field(4));
      } else {
        EditLines(field(0), field(2), field(4), kEditRemoveAndAppend);
      }
      return;
    case kProgmanItem:
    case kProgmanGroup:
      // Keys are gathered here, separated by commas, so that RemovePackage can pass them to one
      // conversation at the end.
      if (!context.strProgmanKeys.empty()) context.strProgmanKeys += ",";
      context.strProgmanKeys += entry.key;
      return;
    default:
      return;
  }
}

}  // namespace

CRemovalContext::CRemovalContext() {
  char windows[256] = "";
  GetWindowsDirectory(windows, sizeof windows);
  const std::string folder = std::string(windows) + "\\vexa\\";
  strLogPath = folder + "vexa.log";
  strBackupDir = folder + "Backup";
}

std::string CRemovalContext::BackupPath(const std::string& name) const { return strBackupDir + "\\" + name + strBackupExt; }

void CRemovalContext::Step(int count) {
  nDone += count;
  if (hProgress) {
    InvalidateRect(hProgress, nullptr, FALSE);
    // UpdateWindow paints at once. The removal loops do not return to the message loop, so an
    // invalidated progress window alone would stand still.
    UpdateWindow(hProgress);
  }
}

int CheckEntries(CRemovalContext& context) {
  int result = 0;
  for (int i = 0; i < context.package.CountLines(); ++i) {
    const auto entry = ClassifyEntry(context.package.LineAt(i));
    if (entry && !CheckEntry(context, *entry)) {
      Trace("entry differs from the disk: " + WithoutEnding(context.package.LineAt(i)));
      // The loop goes on after a difference, so that each one is traced before the user is asked.
      result = 1;
    }
    if (!entry || (entry->kind != kProgmanItem && entry->kind != kProgmanGroup)) context.Step();
  }
  return result;
}

int RemoveEntries(CRemovalContext& context) {
  for (int i = 0; i < context.package.CountLines(); ++i) {
    // The loop runs over the lines held in memory, so the changes RemoveEntry makes to the log
    // file do not shift the indexes.
    if (const auto entry = ClassifyEntry(context.package.LineAt(i))) RemoveEntry(context, *entry);
    context.Step();
  }
  return 0;
}

int RemovePackage(LPCSTR package, ProgmanOwner& owner, CRemovalContext& context) {
  if (package == nullptr || !context.package.Load(package, context.strLogPath.c_str())) return -2;
  // Each line counts once for the check and once for the removal. Program Manager entries skip the
  // first step, and starting the conversation adds one: 10 lines with one such entry give 9 + 10 +
  // 1 = 20.
  context.nTotal = 2 * context.package.CountLines();
  context.nDone = 0;
  context.strProgmanKeys.clear();
  // The question comes before the first change, since the check merely reads; on Cancel the
  // package and its files are as they were.
  if (CheckEntries(context) != 0 &&
      MessageBox(owner.hwnd, context.strDifferences.c_str(), kDeinstallCaption, MB_ICONQUESTION | MB_OKCANCEL) ==
          IDCANCEL) {
    return -4;
  }
  RemoveEntries(context);
  // The section is deleted after its entries have been worked through, so a run cut short earlier
  // leaves it in the log.
  context.package.DeleteSection();
  if (!context.strProgmanKeys.empty()) {
    CProgmanConversation::Start(owner, context.strProgmanKeys.c_str());
    context.Step();
  }
  return 0;
}

int FindValue(LPCSTR iniFile, LPCSTR section, LPCSTR key, LPCSTR value) {
  if (iniFile == nullptr || key == nullptr || value == nullptr) return -3;
  if (section != nullptr && *section != '\0') {
    CIniSection lines(iniFile);
    if (!lines.Load(section)) return -2;
    const bool run = IsWinIniRun(iniFile, section, key);
    for (int i = 0; i < lines.CountLines(); ++i) {
      if (!EqualsNoCase(KeyOf(lines, i), key) || lines.GetValueField(i, 0) == nullptr) continue;
      // For the run key of WIN.INI the key's presence is enough and the value is not compared.
      // Elsewhere the value may be any part of the line's value, in any case.
      if (run || ContainsNoCase(ValueOf(lines, i), value)) return 0;
    }
    return -2;
  }
  DOSFILE* in = dos_fopen(iniFile, "r");
  if (in == nullptr) return -2;
  std::string line;
  // In a file searched without a section, -1 means that no line matched, while -2 means that it
  // could not be opened.
  int result = -1;
  while (result != 0 && ReadLine(in, line)) {
    if (Qualifies(WithoutEnding(line), key, value)) result = 0;
  }
  dos_fclose(in);
  return result;
}

int RemoveKey(LPCSTR iniFile, LPCSTR section, LPCSTR key, LPCSTR value) {
  if (iniFile == nullptr || section == nullptr || key == nullptr || value == nullptr) return -3;
  CIniSection lines(iniFile);
  if (!lines.Load(section)) return -2;
  const std::string wanted = AsciiUpper(value);
  for (int i = 0; i < lines.CountLines(); ++i) {
    if (!EqualsNoCase(KeyOf(lines, i), key) || lines.GetValueField(i, 0) == nullptr) continue;
    std::string current = AsciiUpper(ValueOf(lines, i));
    if (IsWinIniRun(iniFile, section, key)) {
      const std::size_t at = current.find(wanted);
      if (at != std::string::npos) {
        const std::size_t end = at + wanted.size();
        // The run line can list several programs, so just the one name is cut out, with the
        // character after it if there is one. Removing "B.EXE" from "A.EXE B.EXE C.EXE" erases 6
        // characters from position 6 and leaves "A.EXE C.EXE". The result is written in capitals,
        // as it was compared.
        current.erase(at, end < current.size() ? wanted.size() + 1 : std::string::npos);
        WriteProfileString("windows", "run", current.c_str());
      }
      return 0;
    }
    // A key can occur on several lines, as device= does in SYSTEM.INI, so the value has to match
    // too. The first match is deleted and the search ends.
    if (current.find(wanted) != std::string::npos) return lines.DeleteLine(i, TRUE);
  }
  return -2;
}

int AddKey(LPCSTR iniFile, LPCSTR section, LPCSTR key, LPCSTR value) {
  if (iniFile == nullptr || section == nullptr || key == nullptr || value == nullptr) return -3;
  CIniSection lines(iniFile);
  // The constructor stores a path only for a file it finds; otherwise the name is used as given.
  // Loading has to succeed before AddEntry, which writes the held lines back as the whole section.
  // A section the file lacks loads empty and is then created.
  if (!lines.Load(section, lines.path().empty() ? iniFile : nullptr)) return -2;
  return lines.AddEntry(key, value);
}

int EditLines(LPCSTR file, LPCSTR key, LPCSTR value, int mode) {
  if (file == nullptr) return -3;
  const std::string temp_path = TempFileBeside(file);
  if (temp_path.size() > kMaxPath) return -3;
  // The source is opened before the temporary file, so a missing source leaves no temporary file
  // behind.
  DOSFILE* in = dos_fopen(file, "rb");
  if (in == nullptr) return -2;
  DOSFILE* temp = dos_fopen(temp_path.c_str(), "wb");
  if (temp == nullptr) {
    dos_fclose(in);
    return -2;
  }
  std::string line;
  std::string ending;
  bool last_ended = true;
  while (ReadLine(in, line)) {
    if (ending.empty()) ending = EndingOfFile(line);
    if (Qualifies(WithoutEnding(line), key, value)) continue;
    dos_fputs(line.c_str(), temp);
    // Only copied lines count here. If the last of them has no ending, one is written before the
    // appended line, which would otherwise run on from it.
    last_ended = line.back() == '\n';
  }
  if (mode == kEditRemoveAndAppend) {
    if (ending.empty()) ending = "\r\n";
    if (!last_ended) dos_fputs(ending.c_str(), temp);
    const bool has_key = key != nullptr && *key != '\0';
    // Without a key the value forms the whole line; with key "PATH" and value "C:\DOS" the line is
    // "PATH=C:\DOS".
    const std::string added = (has_key ? std::string(key) + "=" : std::string()) + (value ? value : "") + ending;
    dos_fputs(added.c_str(), temp);
  }
  return FinishRewrite(in, temp, temp_path, file);
}

}  // namespace orv::uninst
