// The state behind the DOS file calls of one file system: open handles with their share modes,
// directory searches in progress, the last DOS error.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/file.h"

namespace orv::dos {

struct HostFile {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
  UINT access = OF_READ;         // OF_READ, OF_WRITE or OF_READWRITE
  UINT share = OF_SHARE_COMPAT;  // one of the OF_SHARE_ values
};

class FileTable {
public:
  static FileTable& Of(FileSystem& files) { return *files.table_; }
  static FileTable& Current() { return Of(dos::Current()); }

  FileTable() = default;
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // The lowest free DOS handle from 5 up, as DOS hands them out; HFILE_ERROR when the table is
  // full, and then the descriptor is closed.
  HFILE Add(const HostFile& file);
  HostFile* Find(HFILE handle);
  bool Close(HFILE handle);

  // Whether an open of this file with 'access' and 'share' collides with a handle already open.
  bool Conflicts(dev_t device, ino_t inode, UINT access, UINT share) const;
  bool IsOpen(dev_t device, ino_t inode) const;

  // Keeps the entries a search has yet to report; 0 when there are none.
  std::uint32_t StartSearch(std::vector<find_t> entries);
  // The next entry of a search; the search is gone once it has reported its last one.
  std::optional<find_t> NextFound(std::uint32_t search);

  UINT Fail(UINT error) {
    last_error_ = error;
    return error;
  }
  UINT last_error() const { return last_error_; }

private:
  struct Search {
    std::vector<find_t> entries;
    std::size_t next = 0;
    std::uint64_t last_use = 0;
  };
  std::map<HFILE, HostFile> handles_;
  std::map<std::uint32_t, Search> searches_;
  std::uint32_t next_search_ = 1;
  std::uint64_t uses_ = 0;
  UINT last_error_ = 0;
};

// A DOS path given to a file call, resolved against the session's file system. On failure the
// DOS error (invalid drive, path not found) is recorded and returned in 'error'.
std::optional<ResolvedPath> ResolveForCall(LPCSTR path, UINT& error);
// The DOS error for a host errno.
UINT DosErrorOf(int host_errno);

}  // namespace orv::dos
