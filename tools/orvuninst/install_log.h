// The install log "<Windows dir>\vexa\vexa.log" and the removal of one package from it: a check
// pass that compares the package's entries with the disk, a removal pass that undoes them, and
// the INI and text-file edits they need. Files used by several packages carry reference counts
// in [Files]; backups lie in "Backup" beside the log as "<name>.bak".
#pragma once

#include <string>

#include "tools/orvuninst/ini_section.h"
#include "tools/orvuninst/progman_conversation.h"

namespace orv::uninst {

inline constexpr char kPackagesSection[] = "Packages";
inline constexpr char kPackageNamesSection[] = "Packages names";
inline constexpr char kFilesSection[] = "Files";
inline constexpr char kBackupSection[] = "Backup";
inline constexpr char kDeinstallCaption[] = "vexaSOFTWARE-Deinstallation";
inline constexpr char kDifferencesDefault[] =
    "There are differences found between the log file description and system file status. Are "
    "you sure to deinstall this packet?";

// The state of one package's removal.
struct CRemovalContext {
  // The log of this installation's Windows directory and its backups.
  CRemovalContext();

  std::string strLogPath;
  std::string strBackupDir;
  std::string strBackupExt = ".bak";
  std::string strDifferences = kDifferencesDefault;  // the question after a failed check
  CIniSection package;                               // the package's section of the log
  std::string strProgmanKeys;                        // Program Manager entry keys, joined by ","
  HWND hProgress = nullptr;                          // repainted as the counts move, when there
  int nDone = 0;
  int nTotal = 0;

  // The backup file of a backup name.
  std::string BackupPath(const std::string& name) const;
  void Step(int count = 1);
};

// 0 when removed, -4 when the user declined after the check found differences, -2 when the log
// cannot be read (nothing is changed).
int RemovePackage(LPCSTR package, ProgmanOwner& owner, CRemovalContext& context);
// 0 when every entry matches the disk, 1 otherwise.
int CheckEntries(CRemovalContext& context);
int RemoveEntries(CRemovalContext& context);

enum { kEditRemove = 0, kEditRemoveAndAppend = 1 };

// 0 on success, -2 when the file or section cannot be read or the entry is not found (FindValue
// without a section: -1), -3 when an argument is missing.
int FindValue(LPCSTR iniFile, LPCSTR section, LPCSTR key, LPCSTR value);
int RemoveKey(LPCSTR iniFile, LPCSTR section, LPCSTR key, LPCSTR value);
int AddKey(LPCSTR iniFile, LPCSTR section, LPCSTR key, LPCSTR value);
int EditLines(LPCSTR file, LPCSTR key, LPCSTR value, int mode);

}  // namespace orv::uninst
