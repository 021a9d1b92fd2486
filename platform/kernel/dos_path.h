// DOS paths over the installation's folders: drive letters, backslashes, components found
// case-insensitively, no way above a drive's root.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/kernel/wintypes.h"

namespace orv::dos {

enum class DriveKind : BYTE { None = 0, Removable = 2, Fixed = 3, Remote = 4, CdRom = 5 };

struct ResolvedPath {
  std::string dos;             // canonical full DOS path: "C:\ORV\ORVCFG.DLL", existing components in their case on disk
  std::filesystem::path host;  // the host file or folder it stands for
  bool exists = false;         // the whole path exists on the host
};

class FileTable;  // the open files and directory searches of a file system (file_table.h)

// The drive map and current directories of one session. Drive letters are upper case A to Z.
class ORV_API FileSystem {
public:
  // C: is HOME/drive_c; it is created when missing.
  explicit FileSystem(const std::filesystem::path& home);

  void MapDrive(char letter, const std::filesystem::path& folder, DriveKind kind);
  void UnmapDrive(char letter);
  DriveKind KindOf(char letter) const;
  // A drive without a medium (a CD-ROM drive with its door open or without a disc): the file
  // calls fail on it with DOS error 21. A drive is ready when mapped.
  void SetDriveReady(char letter, bool ready);
  bool DriveReady(char letter) const;

  // A write-protected drive refuses every creation, change and removal of its files and
  // folders with the DOS error of a write-protected disk; reading goes on.
  void SetWriteProtected(char letter, bool on);
  bool IsWriteProtected(char letter) const;
  std::optional<std::filesystem::path> DriveRoot(char letter) const;

  // Absolute ("C:\X"), drive-relative ("C:X"), rooted ("\X") or relative ("X", "..\X") paths;
  // '/' counts as '\'. Nothing: an unmapped drive, an empty path or a component DOS cannot hold.
  std::optional<ResolvedPath> Resolve(std::string_view path) const;
  // The DOS form of a host path inside a mapped drive.
  std::optional<std::string> ToDos(const std::filesystem::path& host) const;

  char CurrentDrive() const { return current_drive_; }
  bool SetCurrentDrive(char letter);
  // Current directory of a drive, "C:\ORV" (root: "C:\").
  std::string CurrentDirectory(char letter = 0) const;
  bool SetCurrentDirectory(std::string_view path);

  const std::filesystem::path& Home() const { return home_; }

private:
  friend class FileTable;
  struct TableDeleter {
    void operator()(FileTable* table) const;
  };
  struct Drive {
    std::filesystem::path root;
    DriveKind kind = DriveKind::None;
    bool write_protected = false;
    std::string current = "\\";  // current directory inside the drive, from its root
    bool ready = true;
  };
  std::filesystem::path home_;
  std::array<Drive, 26> drives_{};
  char current_drive_ = 'C';
  std::unique_ptr<FileTable, TableDeleter> table_;  // closes every open file when it dies
};

// The session's file system.
ORV_API FileSystem& Current();

// Write a file's new contents beside it and put it in place only when complete, so a failed or
// interrupted write leaves the old file. Used for every file the system rewrites.
class ORV_API AtomicFile {
public:
  explicit AtomicFile(std::filesystem::path target);
  ~AtomicFile();  // discards the new contents unless committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool ok() const;
  bool Write(const void* data, std::size_t size);
  // Flushes to disk and renames over the target; false leaves the old file as it was.
  bool Commit();
  // Puts an already written file in place of 'target' (which may exist) with one rename, and
  // makes the rename durable; false leaves both files as they were.
  static bool Replace(const std::filesystem::path& from, const std::filesystem::path& target);

private:
  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool failed_ = false;
};

namespace testing {
// A simulated disk for tests, counted over AtomicFile::Write, _lwrite and _hwrite from the call
// on; -1 turns it off. After 'bytes' bytes further writes fail as on a full disk (DOS error 39).
ORV_API void FailWritesAfter(std::int64_t bytes);
// After 'bytes' bytes the process kills itself with SIGKILL: for crash tests in a forked child.
ORV_API void KillAfterWrites(std::int64_t bytes);
// The free space _dos_getdiskfree reports for a drive ('C'), instead of its host folder's;
// -1 goes back to the host's figure.
ORV_API void SetDiskFree(char drive, std::int64_t bytes);
}  // namespace testing

}  // namespace orv::dos
