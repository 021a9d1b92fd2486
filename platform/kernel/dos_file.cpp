// OpenFile and the _l calls: DOS handles over host descriptors, with DOS share modes between
// the handles of the session.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/file.h"
#include "platform/kernel/file_table.h"
#include "platform/kernel/host_io.h"
#include "platform/kernel/session.h"

namespace orv::dos {

namespace {

constexpr UINT kAccessMask = 0x0003;
constexpr UINT kShareMask = 0x0070;
constexpr UINT kInvalidAccessCode = 12;  // DOS: "invalid access code"
constexpr UINT kInvalidFunction = 1;
constexpr mode_t kNewFileMode = 0644;
constexpr mode_t kReadOnlyFileMode = 0444;

// Keeps the share bits of an open mode. The field has room for values above OF_SHARE_DENY_NONE;
// those are no DOS share mode and count as compatibility mode, so 0x70 gives OF_SHARE_COMPAT.
UINT ShareOf(UINT mode) {
  UINT share = mode & kShareMask;
  return share > OF_SHARE_DENY_NONE ? UINT{OF_SHARE_COMPAT} : share;
}

// The default branch stands for OF_READ. The fourth value of the two access bits does not get
// here, since OpenResolved refuses it first.
int HostFlags(UINT access) {
  switch (access) {
    case OF_WRITE:
      return O_WRONLY;
    case OF_READWRITE:
      return O_RDWR;
    default:
      return O_RDONLY;
  }
}

// Records the error for DosLastError and gives the value every failing handle call returns, so
// that a caller can fail in one statement.
HFILE Failed(UINT error) {
  FileTable::Current().Fail(error);
  return HFILE_ERROR;
}

// The error for a path that does not exist: the file or a folder on its way.
UINT MissingError(const ResolvedPath& path) {
  // Looks at the parent only: when it is a folder, just the last component is missing; when it is
  // absent or is itself a file, the path is wrong.
  struct stat info;
  return ::stat(path.host.parent_path().c_str(), &info) == 0 && S_ISDIR(info.st_mode)
             ? DOSERR_FILE_NOT_FOUND
             : DOSERR_PATH_NOT_FOUND;
}

// The defaults describe opening an existing file for reading in compatibility mode. create_mode
// matters only when the open really makes a new file.
struct OpenRequest {
  UINT access = OF_READ;
  UINT share = OF_SHARE_COMPAT;
  bool create = false;
  mode_t create_mode = kNewFileMode;
};

// Opens (or creates and truncates) the file behind a resolved path and gives it a DOS handle.
HFILE OpenResolved(const ResolvedPath& path, const OpenRequest& request) {
  FileTable& table = FileTable::Current();
  // The access field is two bits wide, so 3 can arrive here although it names no access.
  if (request.access > OF_READWRITE) return Failed(kInvalidAccessCode);
  // A created file is open for reading and writing, as the DOS create call opens it.
  const UINT access = request.create ? UINT{OF_READWRITE} : request.access;
  // Creation has already been raised to OF_READWRITE, so this one test covers both writing and
  // creating. The first character of the DOS path is its drive letter.
  if (access != OF_READ && Current().IsWriteProtected(path.dos[0])) return Failed(DOSERR_WRITE_PROTECT);
  // The read-only attribute is the owner's write bit; checked here, so that it holds for a
  // privileged host user too.
  struct stat before;
  // When stat fails the file is most likely not there yet; the open below then creates it or
  // reports what is missing.
  if (access != OF_READ && ::stat(path.host.c_str(), &before) == 0 &&
      (before.st_mode & S_IWUSR) == 0) {
    return Failed(DOSERR_ACCESS_DENIED);
  }
  // O_TRUNC is left out on purpose: the open must not touch the contents before the share check
  // has passed. Truncation follows below, once no other handle objects.
  int flags = HostFlags(access) | O_CLOEXEC;
  if (request.create) flags |= O_CREAT;
  int fd = ::open(path.host.c_str(), flags, request.create_mode);
  if (fd < 0) {
    if (errno == ENOENT) return Failed(MissingError(path));
    return Failed(errno == EISDIR ? UINT{DOSERR_ACCESS_DENIED} : DosErrorOf(errno));
  }
  struct stat info;
  // A folder can be opened read-only on the host, so the open succeeding does not prove this is a
  // file. The descriptor is examined, not the path, so that the identity used below belongs to
  // what was opened.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Failed(DOSERR_ACCESS_DENIED);
  }
  // Sharing is judged by device and inode, so two spellings or links that lead to one host file
  // still conflict.
  if (table.Conflicts(info.st_dev, info.st_ino, access, request.share)) {
    ::close(fd);
    return Failed(DOSERR_SHARING_VIOLATION);
  }
  if (request.create && ::ftruncate(fd, 0) != 0) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    return Failed(DosErrorOf(error));
  }
  return table.Add(HostFile{fd, info.st_dev, info.st_ino, access, request.share});
}

// A colon counts too: "C:X.TXT" names a drive and is not searched for along the folders.
bool IsBareName(std::string_view name) {
  return name.find_first_of("\\/:") == std::string_view::npos;
}

// Requiring a regular file keeps a folder of the same name from ending the search early.
bool IsRegularFile(const ResolvedPath& path) {
  struct stat info;
  return path.exists && ::stat(path.host.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Where OpenFile looks for a bare name, in order. The session keeps no environment, so the
// PATH directories of DOS are not searched.
std::vector<std::string> SearchFolders() {
  Session& session = Session::Get();
  return {Current().CurrentDirectory(), session.WindowsDirectory(), session.SystemDirectory(),
          session.ProgramDirectory()};
}

// The folder must not be empty, since back() is taken; Search skips empty ones. A root already
// ends in a backslash: "C:\" and "A.TXT" give "C:\A.TXT", while "C:\ORV" gets one added.
std::string InFolder(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.back() != '\\') path += '\\';
  path += name;
  return path;
}

// The first folder holding the file wins. Finding nothing is not an error here: OpenFile then
// resolves the name in the ordinary way and reports from there.
std::optional<ResolvedPath> Search(std::string_view name) {
  for (const std::string& folder : SearchFolders()) {
    if (folder.empty()) continue;
    auto candidate = Current().Resolve(InFolder(folder, name));
    if (candidate && IsRegularFile(*candidate)) return candidate;
  }
  return std::nullopt;
}

// On null the error is already recorded, so callers just return their own failure value.
HostFile* HandleOrFail(HFILE file) {
  HostFile* open = FileTable::Current().Find(file);
  if (open == nullptr) FileTable::Current().Fail(DOSERR_INVALID_HANDLE);
  return open;
}

long ReadHandle(HFILE file, void* buffer, long bytes) {
  HostFile* open = HandleOrFail(file);
  if (open == nullptr) return HFILE_ERROR;
  // A null buffer is accepted only for 0 bytes. The handle's own access is checked before the host
  // is asked, which gives one DOS error for all these cases.
  if (bytes < 0 || (buffer == nullptr && bytes > 0) || open->access == OF_WRITE) {
    return Failed(DOSERR_ACCESS_DENIED);
  }
  ssize_t got = ReadAll(open->fd, buffer, static_cast<std::size_t>(bytes));
  if (got < 0) return Failed(DosErrorOf(errno));
  return static_cast<long>(got);
}

// A write of 0 bytes cuts the file at the current position, as the DOS write call does. A full
// disk gives a short count, the DOS way, with the error kept for DosLastError.
long WriteHandle(HFILE file, const void* buffer, long bytes) {
  HostFile* open = HandleOrFail(file);
  if (open == nullptr) return HFILE_ERROR;
  if (bytes < 0 || (buffer == nullptr && bytes > 0) || open->access == OF_READ) {
    return Failed(DOSERR_ACCESS_DENIED);
  }
  if (bytes == 0) {
    // With the position at 100, a file of 300 bytes keeps its first 100. A position beyond the end
    // makes the file longer instead, since ftruncate extends as well as cuts.
    off_t position = ::lseek(open->fd, 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(open->fd, position) != 0) return Failed(DosErrorOf(errno));
    return 0;
  }
  std::size_t written = 0;
  switch (WriteAll(open->fd, buffer, static_cast<std::size_t>(bytes), written)) {
    case WriteResult::Complete:
      break;
    case WriteResult::DiskFull:
      FileTable::Current().Fail(DOSERR_DISK_FULL);
      break;
    case WriteResult::HostError:
      // Once some bytes are in the file their count must reach the caller, so the call fails
      // outright only when nothing was written; otherwise the error is just recorded.
      if (written == 0) return Failed(DosErrorOf(errno));
      FileTable::Current().Fail(DosErrorOf(errno));
      break;
  }
  return static_cast<long>(written);
}

// A path too long for the field is cut so that the terminating NUL always fits.
void FillPathName(OFSTRUCT& of, const std::string& dos) {
  const std::size_t length = std::min(dos.size(), sizeof(of.szPathName) - 1);
  std::memcpy(of.szPathName, dos.data(), length);
  of.szPathName[length] = '\0';
}

}  // namespace

}  // namespace orv::dos

using namespace orv::dos;

// Takes the name from the buffer or the argument, resolves it, fills the buffer, and then parses,
// deletes or opens. The style bits are tested in that order, so OF_PARSE wins over OF_DELETE, and
// OF_DELETE over OF_CREATE.
HFILE WINAPI OpenFile(LPCSTR fileName, LPOFSTRUCT reOpenBuff, UINT style) {
  // Stands in for a missing buffer, so the code below can fill 'of' without testing for null. With
  // OF_REOPEN it supplies an empty name, which ends as file not found.
  OFSTRUCT scratch{};
  OFSTRUCT& of = reOpenBuff != nullptr ? *reOpenBuff : scratch;
  FileTable& table = FileTable::Current();

  std::string name;
  if ((style & OF_REOPEN) != 0) {
    // The name is copied out before FillPathName overwrites the field, and strnlen keeps the read
    // inside it when the caller's buffer has no terminator.
    name.assign(of.szPathName, strnlen(of.szPathName, sizeof(of.szPathName)));
  } else if (fileName != nullptr) {
    name = fileName;
  }
  of.cBytes = sizeof(OFSTRUCT);
  of.fFixedDisk = 0;

  // Keeps the two places a caller may look, nErrCode and DosLastError, in step.
  auto fail = [&](UINT error) {
    of.nErrCode = table.Fail(error);
    return HFILE_ERROR;
  };
  if (name.empty()) return fail(DOSERR_FILE_NOT_FOUND);

  const bool create = (style & OF_CREATE) != 0;
  // A bare name is looked for along the search folders unless it is being created or only
  // parsed; those take the current directory.
  std::optional<ResolvedPath> path;
  if (IsBareName(name) && !create && (style & OF_PARSE) == 0) path = Search(name);
  if (!path) {
    UINT error = 0;
    path = ResolveForCall(name.c_str(), error);
    if (!path) return fail(error);
  }
  FillPathName(of, path->dos);
  of.fFixedDisk = Current().KindOf(path->dos[0]) == DriveKind::Fixed ? 1 : 0;
  of.nErrCode = 0;

  // This 0 means success and is not an open handle; nothing was opened that needs closing.
  if ((style & OF_PARSE) != 0) return 0;

  if ((style & OF_DELETE) != 0) {
    struct stat info;
    if (!path->exists || ::stat(path->host.c_str(), &info) != 0) return fail(MissingError(*path));
    if (!S_ISREG(info.st_mode)) return fail(DOSERR_ACCESS_DENIED);
    if (Current().IsWriteProtected(path->dos[0])) return fail(DOSERR_WRITE_PROTECT);
    // The host would happily unlink a file that is in use, so the session's own handles have to be
    // checked before the removal.
    if (table.IsOpen(info.st_dev, info.st_ino)) return fail(DOSERR_SHARING_VIOLATION);
    if (::unlink(path->host.c_str()) != 0) return fail(DosErrorOf(errno));
    return 1;
  }

  OpenRequest request;
  request.access = style & kAccessMask;
  request.share = ShareOf(style);
  request.create = create;
  HFILE file = OpenResolved(*path, request);
  if (file == HFILE_ERROR) {
    // OpenResolved returns only HFILE_ERROR; the reason is in the table and must be copied before
    // another call replaces it.
    of.nErrCode = table.last_error();
    return HFILE_ERROR;
  }
  // The open itself is the existence test. The value returned afterwards is a closed handle, good
  // only for comparing with HFILE_ERROR.
  if ((style & OF_EXIST) != 0) table.Close(file);
  return file;
}

HFILE WINAPI _lopen(LPCSTR path, int readWrite) {
  UINT error = 0;
  auto resolved = ResolveForCall(path, error);
  if (!resolved) return HFILE_ERROR;
  OpenRequest request;
  // Only the access and share bits are used; other bits in readWrite have no effect.
  request.access = static_cast<UINT>(readWrite) & kAccessMask;
  request.share = ShareOf(static_cast<UINT>(readWrite));
  return OpenResolved(*resolved, request);
}

HFILE WINAPI _lcreat(LPCSTR path, int attribute) {
  UINT error = 0;
  auto resolved = ResolveForCall(path, error);
  if (!resolved) return HFILE_ERROR;
  OpenRequest request;
  request.create = true;
  // The mode governs later opens: a new read-only file can still be written through the handle
  // that created it.
  request.create_mode = (attribute & _A_RDONLY) != 0 ? kReadOnlyFileMode : kNewFileMode;
  return OpenResolved(*resolved, request);
}

// A failure comes out as HFILE_ERROR converted to UINT, the largest value, so callers must compare
// with that and not test for a negative number.
UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT bytes) {
  return static_cast<UINT>(ReadHandle(file, buffer, bytes));
}

UINT WINAPI _lwrite(HFILE file, LPCVOID buffer, UINT bytes) {
  return static_cast<UINT>(WriteHandle(file, buffer, bytes));
}

long WINAPI _hread(HFILE file, LPVOID buffer, long bytes) {
  return ReadHandle(file, buffer, bytes);
}

long WINAPI _hwrite(HFILE file, LPCVOID buffer, long bytes) {
  return WriteHandle(file, buffer, bytes);
}

LONG WINAPI _llseek(HFILE file, LONG offset, int origin) {
  HostFile* open = HandleOrFail(file);
  if (open == nullptr) return HFILE_ERROR;
  int whence = 0;
  switch (origin) {
    case 0:
      whence = SEEK_SET;
      break;
    case 1:
      whence = SEEK_CUR;
      break;
    case 2:
      whence = SEEK_END;
      break;
    default:
      return Failed(kInvalidFunction);
  }
  off_t position = ::lseek(open->fd, offset, whence);
  // A position must fit the signed 32-bit result, so anything above 2147483647 is an error, as is
  // a seek to before the start.
  if (position < 0 || position > INT32_MAX) return Failed(kInvalidFunction);
  return static_cast<LONG>(position);
}

HFILE WINAPI _lclose(HFILE file) {
  if (!FileTable::Current().Close(file)) return Failed(DOSERR_INVALID_HANDLE);
  return 0;
}

UINT DosLastError() { return FileTable::Current().last_error(); }

// Returns the DOS error code itself, with 0 for success, unlike the handle calls. Either output
// pointer may be null when that half is not wanted.
unsigned _dos_getftime(HFILE file, WORD* date, WORD* time) {
  HostFile* open = HandleOrFail(file);
  if (open == nullptr) return DOSERR_INVALID_HANDLE;
  struct stat info;
  if (::fstat(open->fd, &info) != 0) return FileTable::Current().Fail(DosErrorOf(errno));
  DosTimestamp stamp = ToDosTimestamp(info.st_mtime);
  if (date != nullptr) *date = stamp.date;
  if (time != nullptr) *time = stamp.time;
  return 0;
}

unsigned _dos_setftime(HFILE file, WORD date, WORD time) {
  HostFile* open = HandleOrFail(file);
  if (open == nullptr) return DOSERR_INVALID_HANDLE;
  struct timespec times[2];
  times[0].tv_sec = 0;
  // Leaves the access time as it is; only the modification time is set.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = FromDosTimestamp({date, time});
  times[1].tv_nsec = 0;
  if (::futimens(open->fd, times) != 0) return FileTable::Current().Fail(DosErrorOf(errno));
  return 0;
}
