/*
 * Keeps the open handles, running searches and last DOS error of a file system, and checks DOS
 * paths before they reach the host. A handle owns its descriptor from Add onwards: Close, the
 * destructor or an Add that finds the table full closes it. Add and ResolveForCall record their
 * failures through Fail, while Find, Close and DosErrorOf leave the last error as it was.
 */
#include "platform/kernel/file_table.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace orv::dos {

namespace {

constexpr HFILE kFirstHandle = 5;  // 0 to 4 are the standard DOS devices
constexpr HFILE kLastHandle = 254;
// DOS kept a search's state in the caller's record and never knew when a program stopped
// searching; programs that give up early leave searches here, and past this many the one
// unused for longest is dropped.
constexpr std::size_t kMaxSearches = 256;

// These four compare whole values, so callers must pass access and share stripped of other
// OpenFile flags; OF_READ with a share bit still set would count as neither reading nor writing.
bool Reads(UINT access) { return access == OF_READ || access == OF_READWRITE; }
bool Writes(UINT access) { return access == OF_WRITE || access == OF_READWRITE; }
bool DeniesRead(UINT share) { return share == OF_SHARE_EXCLUSIVE || share == OF_SHARE_DENY_READ; }
bool DeniesWrite(UINT share) { return share == OF_SHARE_EXCLUSIVE || share == OF_SHARE_DENY_WRITE; }

}  // namespace

void FileSystem::TableDeleter::operator()(FileTable* table) const { delete table; }

FileTable::~FileTable() {
  for (auto& [handle, file] : handles_) ::close(file.fd);
}

HFILE FileTable::Add(const HostFile& file) {
  HFILE handle = kFirstHandle;
  // The map runs in ascending order, so the first mismatch is the lowest gap: with 5, 6 and 8
  // open, the new handle is 7.
  for (const auto& entry : handles_) {
    if (entry.first != handle) break;
    ++handle;
  }
  if (handle > kLastHandle) {
    ::close(file.fd);
    Fail(DOSERR_TOO_MANY_OPEN_FILES);
    return HFILE_ERROR;
  }
  handles_[handle] = file;
  return handle;
}

// The pointer refers into the map and stays good until this handle is closed; opening or closing
// others does not move it.
HostFile* FileTable::Find(HFILE handle) {
  auto found = handles_.find(handle);
  return found == handles_.end() ? nullptr : &found->second;
}

bool FileTable::Close(HFILE handle) {
  auto found = handles_.find(handle);
  if (found == handles_.end()) return false;
  ::close(found->second.fd);
  handles_.erase(found);
  return true;
}

// Compatibility mode denies nothing, as on the later Windows versions that kept these flags;
// the other modes deny what they name, in both directions.
bool FileTable::Conflicts(dev_t device, ino_t inode, UINT access, UINT share) const {
  // For example, a file open for reading with OF_SHARE_DENY_WRITE refuses a later open for
  // writing, and a later reader asking for OF_SHARE_DENY_READ is refused because the first handle
  // reads.
  for (const auto& [handle, open] : handles_) {
    if (open.device != device || open.inode != inode) continue;
    if ((Reads(access) && DeniesRead(open.share)) || (Writes(access) && DeniesWrite(open.share)) ||
        (Reads(open.access) && DeniesRead(share)) || (Writes(open.access) && DeniesWrite(share))) {
      return true;
    }
  }
  return false;
}

bool FileTable::IsOpen(dev_t device, ino_t inode) const {
  for (const auto& [handle, open] : handles_) {
    if (open.device == device && open.inode == inode) return true;
  }
  return false;
}

std::uint32_t FileTable::StartSearch(std::vector<find_t> entries) {
  // Number 0 stands for no search, and _dos_findnext answers it with "no more files".
  if (entries.empty()) return 0;
  if (searches_.size() >= kMaxSearches) {
    searches_.erase(std::min_element(searches_.begin(), searches_.end(), [](auto& a, auto& b) {
      return a.second.last_use < b.second.last_use;
    }));
  }
  std::uint32_t id = next_search_++;
  // After the counter wraps round, 0 is skipped because it means no search.
  if (next_search_ == 0) next_search_ = 1;
  searches_[id] = Search{std::move(entries), 0, ++uses_};
  return id;
}

std::optional<find_t> FileTable::NextFound(std::uint32_t search) {
  auto found = searches_.find(search);
  if (found == searches_.end()) return std::nullopt;
  Search& state = found->second;
  state.last_use = ++uses_;
  // The index is in range because empty searches are never stored and finished ones are erased.
  // The entry is copied out first, since the erase below destroys the vector it came from.
  find_t entry = state.entries[state.next++];
  if (state.next == state.entries.size()) searches_.erase(found);
  return entry;
}

std::optional<ResolvedPath> ResolveForCall(LPCSTR path, UINT& error) {
  FileTable& table = FileTable::Current();
  error = 0;
  if (path == nullptr || *path == '\0') {
    error = table.Fail(DOSERR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  FileSystem& files = dos::Current();
  // The checks run from drive letter to readiness to path, so a bad drive gives error 15 and an
  // empty one 21, not the general 3.
  if (path[0] != '\0' && path[1] == ':') {
    const char letter = path[0];
    const bool is_letter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    if (!is_letter || files.KindOf(letter) == DriveKind::None) {
      error = table.Fail(DOSERR_INVALID_DRIVE);
      return std::nullopt;
    }
  }
  // Clearing bit 0x20 turns 'c' (0x63) into 'C' (0x43); with a colon present, only letters get
  // this far.
  const char drive = path[1] == ':' ? static_cast<char>(path[0] & ~0x20) : files.CurrentDrive();
  if (!files.DriveReady(drive)) {
    error = table.Fail(DOSERR_NOT_READY);
    return std::nullopt;
  }
  // A result does not mean that the file exists; callers test its exists field, as _dos_findfirst
  // does.
  auto resolved = files.Resolve(path);
  if (!resolved) error = table.Fail(DOSERR_PATH_NOT_FOUND);
  return resolved;
}

UINT DosErrorOf(int host_errno) {
  switch (host_errno) {
    case ENOENT:
      return DOSERR_FILE_NOT_FOUND;
    case ENOTDIR:
      return DOSERR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return DOSERR_TOO_MANY_OPEN_FILES;
    case EBADF:
      return DOSERR_INVALID_HANDLE;
    case ENOSPC:
    case EDQUOT:
      return DOSERR_DISK_FULL;
    case EEXIST:
      return DOSERR_FILE_EXISTS;
    // Any errno not listed above is reported as access denied.
    default:
      return DOSERR_ACCESS_DENIED;
  }
}

}  // namespace orv::dos
