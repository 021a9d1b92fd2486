// Directories and drives: the installation's directories, the C runtime's directory calls,
// removing and renaming files.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/kernel/ansi.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/file.h"
#include "platform/kernel/file_table.h"
#include "platform/kernel/session.h"

namespace orv::dos {

namespace {

constexpr UINT kCurrentDirectory = 16;  // DOS: "attempt to remove the current directory"
constexpr UINT kNotSameDevice = 17;
constexpr mode_t kNewFolderMode = 0755;

// Records the error in the current file table and returns -1, so that a call can fail in a single
// return statement.
int Failed(UINT error) {
  FileTable::Current().Fail(error);
  return -1;
}

bool WriteProtected(const ResolvedPath& path) { return Current().IsWriteProtected(path.dos[0]); }

// Win16 copies the whole text or, when it does not fit, nothing and tells the size it needs.
UINT CopyDirectory(const std::string& directory, LPSTR buffer, UINT size) {
  // The size must exceed the length to leave room for the NUL. "C:\WINDOWS" has 10 characters:
  // with size 11 it is copied and 10 returned; with size 10 the buffer stays untouched and 11 is
  // returned.
  if (buffer == nullptr || directory.size() >= size) return static_cast<UINT>(directory.size() + 1);
  std::memcpy(buffer, directory.c_str(), directory.size() + 1);
  return static_cast<UINT>(directory.size());
}

// A path that must exist; its host status in 'info'.
std::optional<ResolvedPath> Existing(LPCSTR path, struct stat& info) {
  UINT error = 0;
  auto resolved = ResolveForCall(path, error);
  if (!resolved) return std::nullopt;
  if (!resolved->exists || ::stat(resolved->host.c_str(), &info) != 0) {
    // Tells a missing name from a missing folder, which have different DOS errors. This reuses
    // 'info', so after a failure it may describe the parent folder and must not be read.
    const bool folder_exists = ::stat(resolved->host.parent_path().c_str(), &info) == 0;
    FileTable::Current().Fail(folder_exists ? DOSERR_FILE_NOT_FOUND : DOSERR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  return resolved;
}

// A resolved root is just drive letter, colon and backslash, as in "C:\".
bool IsRoot(const ResolvedPath& path) { return path.dos.size() == 3; }

// stat follows symbolic links, so a link to a folder counts as a folder.
bool FolderExists(const std::filesystem::path& host) {
  struct stat info;
  return ::stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The last component as the caller spelled it: a renamed file takes the new name's case.
std::string LastComponent(std::string_view path) {
  // Trailing separators are skipped first: "C:\DOCS\New.TXT\" gives "New.TXT". The colon also ends
  // the search, so "C:New.TXT" gives the same, and a bare "C:\" gives an empty text.
  std::size_t end = path.find_last_not_of("\\/");
  if (end == std::string_view::npos) return {};
  std::size_t start = path.find_last_of("\\/:", end);
  start = start == std::string_view::npos ? 0 : start + 1;
  return std::string(path.substr(start, end + 1 - start));
}

}  // namespace

}  // namespace orv::dos

using namespace orv::dos;

UINT WINAPI GetWindowsDirectory(LPSTR buffer, UINT size) {
  return CopyDirectory(orv::Session::Get().WindowsDirectory(), buffer, size);
}

UINT WINAPI GetSystemDirectory(LPSTR buffer, UINT size) {
  return CopyDirectory(orv::Session::Get().SystemDirectory(), buffer, size);
}

// CD-ROM drives answer DRIVE_REMOTE, as they did under the CD-ROM extensions.
UINT WINAPI GetDriveType(int drive) {
  // Drives count from 0 here (0 is A, 2 is C), unlike _chdrive and _getdrive, which count from 1.
  // The range check keeps the sum below within the letters.
  if (drive < 0 || drive >= 26) return 0;
  switch (Current().KindOf(static_cast<char>('A' + drive))) {
    case DriveKind::Removable:
      return 2;
    case DriveKind::Fixed:
      return 3;
    case DriveKind::Remote:
    case DriveKind::CdRom:
      return 4;
    case DriveKind::None:
      break;
  }
  return 0;
}

// Only bit 2 of the mode, the write request, is tested; for other modes it is enough that the path
// exists. The owner's write bit stands in for the DOS read-only attribute.
int _access(LPCSTR path, int mode) {
  struct stat info;
  auto resolved = Existing(path, info);
  if (!resolved) return -1;
  // Folders take new files whatever their attributes.
  if ((mode & 2) != 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0) {
    return Failed(DOSERR_ACCESS_DENIED);
  }
  return 0;
}

int _mkdir(LPCSTR path) {
  UINT error = 0;
  auto resolved = ResolveForCall(path, error);
  if (!resolved) return -1;
  // An existing file and an existing folder are refused alike. The parent is checked before mkdir
  // so that a missing one gives "path not found"; just one level is ever created.
  if (resolved->exists) return Failed(DOSERR_ACCESS_DENIED);
  if (!FolderExists(resolved->host.parent_path())) return Failed(DOSERR_PATH_NOT_FOUND);
  if (WriteProtected(*resolved)) return Failed(DOSERR_WRITE_PROTECT);
  if (::mkdir(resolved->host.c_str(), kNewFolderMode) != 0) return Failed(DosErrorOf(errno));
  return 0;
}

int _rmdir(LPCSTR path) {
  struct stat info;
  auto resolved = Existing(path, info);
  if (!resolved) {
    // Existing has already recorded "file not found" for a missing last component; for a directory
    // call this is overwritten with "path not found".
    if (FileTable::Current().last_error() == DOSERR_FILE_NOT_FOUND) Failed(DOSERR_PATH_NOT_FOUND);
    return -1;
  }
  if (!S_ISDIR(info.st_mode)) return Failed(DOSERR_PATH_NOT_FOUND);
  if (IsRoot(*resolved)) return Failed(DOSERR_ACCESS_DENIED);
  if (WriteProtected(*resolved)) return Failed(DOSERR_WRITE_PROTECT);
  // Each drive has a current directory of its own, so the one asked for is that of the path's
  // drive, which need not be the current drive.
  if (Current().CurrentDirectory(resolved->dos[0]) == resolved->dos) {
    return Failed(kCurrentDirectory);
  }
  // A folder that still holds entries is refused with "access denied", as DOS does.
  if (::rmdir(resolved->host.c_str()) != 0) return Failed(DOSERR_ACCESS_DENIED);
  return 0;
}

int _chdir(LPCSTR path) {
  UINT error = 0;
  // Resolving serves as a check here and its result is dropped; SetCurrentDirectory gets the
  // caller's own text.
  if (!ResolveForCall(path, error)) return -1;
  if (!Current().SetCurrentDirectory(path)) return Failed(DOSERR_PATH_NOT_FOUND);
  return 0;
}

int _chdrive(int drive) {
  // Drive 1 is A, so 3 selects 'C'. The range is tested first, so SetCurrentDrive sees letters
  // from A to Z and nothing else.
  if (drive < 1 || drive > 26 || !Current().SetCurrentDrive(static_cast<char>('A' + drive - 1))) {
    return Failed(DOSERR_INVALID_DRIVE);
  }
  return 0;
}

int _getdrive() { return Current().CurrentDrive() - 'A' + 1; }

LPSTR _getcwd(LPSTR buffer, int size) {
  const std::string directory = Current().CurrentDirectory();
  // Unlike CopyDirectory, a buffer that is too small gets no hint of the size needed, just null,
  // and nothing is written. The sign is tested before the cast, which would turn a negative size
  // into a huge one.
  if (buffer == nullptr || size <= 0 || directory.size() >= static_cast<std::size_t>(size)) {
    return nullptr;
  }
  std::memcpy(buffer, directory.c_str(), directory.size() + 1);
  return buffer;
}

int dos_remove(LPCSTR path) {
  struct stat info;
  auto resolved = Existing(path, info);
  if (!resolved) return -1;
  // The host's unlink goes by the folder's permissions, not the file's, so the read-only bit has
  // to be tested here or such a file would be deleted.
  if (!S_ISREG(info.st_mode) || (info.st_mode & S_IWUSR) == 0) {
    return Failed(DOSERR_ACCESS_DENIED);
  }
  if (WriteProtected(*resolved)) return Failed(DOSERR_WRITE_PROTECT);
  // The host would also unlink a file that is still open. Device and inode identify it, whatever
  // path it was opened under.
  if (FileTable::Current().IsOpen(info.st_dev, info.st_ino)) {
    return Failed(DOSERR_SHARING_VIOLATION);
  }
  if (::unlink(resolved->host.c_str()) != 0) return Failed(DosErrorOf(errno));
  return 0;
}

int dos_rename(LPCSTR from, LPCSTR to) {
  struct stat info;
  auto source = Existing(from, info);
  if (!source) return -1;
  UINT error = 0;
  auto target = ResolveForCall(to, error);
  if (!target) return -1;
  // With both paths on one drive, a single write-protect test on the target covers the source too.
  if (source->dos[0] != target->dos[0]) return Failed(kNotSameDevice);
  if (WriteProtected(*target)) return Failed(DOSERR_WRITE_PROTECT);
  if (IsRoot(*source) || IsRoot(*target)) return Failed(DOSERR_ACCESS_DENIED);
  if (FileTable::Current().IsOpen(info.st_dev, info.st_ino)) {
    return Failed(DOSERR_SHARING_VIOLATION);
  }
  std::filesystem::path destination = target->host;
  if (target->exists) {
    // Only the same entry under another case may be "renamed over".
    const std::string name = LastComponent(to);
    // "readme.txt" to "ReadMe.txt" resolves to one host entry on both sides and is allowed. "."
    // and ".." may resolve to the source as well, but they spell no new name.
    const bool same_entry =
        target->host == source->host && name != "." && name != ".." && !name.empty();
    if (!same_entry) return Failed(DOSERR_ACCESS_DENIED);
    // The new name is built from the caller's spelling, because target->host equals the source
    // path here and renaming to it would change nothing.
    destination = target->host.parent_path() / orv::ansi::ToUtf8(name);
  }
  if (!FolderExists(destination.parent_path())) return Failed(DOSERR_PATH_NOT_FOUND);
  if (::rename(source->host.c_str(), destination.c_str()) != 0) return Failed(DosErrorOf(errno));
  return 0;
}

// Puts one file in the place of another on the same drive. Unlike dos_rename, it accepts an
// existing target, provided that DOS could have deleted it.
int dos_replace(LPCSTR from, LPCSTR to) {
  using orv::dos::AtomicFile;
  struct stat info;
  auto source = Existing(from, info);
  if (!source) return -1;
  // Just the file type is checked for the source; a read-only source may still be moved over the
  // target.
  if (!S_ISREG(info.st_mode)) return Failed(DOSERR_ACCESS_DENIED);
  if (FileTable::Current().IsOpen(info.st_dev, info.st_ino)) return Failed(DOSERR_SHARING_VIOLATION);
  UINT error = 0;
  auto target = ResolveForCall(to, error);
  if (!target) return -1;
  if (source->dos[0] != target->dos[0]) return Failed(kNotSameDevice);
  if (WriteProtected(*target)) return Failed(DOSERR_WRITE_PROTECT);
  std::filesystem::path destination = target->host;
  if (target->exists) {
    // The target gets a status of its own, since its type, write bit and identity are judged
    // separately from the source's.
    struct stat old;
    if (::stat(target->host.c_str(), &old) != 0) return Failed(DosErrorOf(errno));
    // A folder, a read-only file or one still open is not replaced, as DOS would not delete it.
    if (!S_ISREG(old.st_mode) || (old.st_mode & S_IWUSR) == 0) return Failed(DOSERR_ACCESS_DENIED);
    if (FileTable::Current().IsOpen(old.st_dev, old.st_ino)) return Failed(DOSERR_SHARING_VIOLATION);
  } else {
    // A new file takes the name as the caller spelled it, converted to the host's UTF-8; an
    // existing target keeps the host name it already has.
    destination = target->host.parent_path() / orv::ansi::ToUtf8(LastComponent(to));
  }
  if (!FolderExists(destination.parent_path())) return Failed(DOSERR_PATH_NOT_FOUND);
  // Replace returns false only when its rename fails, and it does so at once, so errno still holds
  // the reason. The rename swaps the entry in one step: the target name leads to the old contents
  // or the new, never to a partial file.
  if (!AtomicFile::Replace(source->host, destination)) return Failed(DosErrorOf(errno));
  return 0;
}
