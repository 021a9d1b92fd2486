#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/host_io.h"

namespace orv::dos {

namespace {

constexpr mode_t kNewFileMode = 0644;

bool SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
  std::filesystem::path folder = target_.parent_path();
  if (folder.empty()) folder = ".";
  std::string pattern = (folder / ("." + target_.filename().string() + ".tmpXXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) {
    failed_ = true;
    return;
  }
  temp_ = name.data();
  struct stat old;
  const mode_t mode = ::stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : kNewFileMode;
  if (::fchmod(fd_, mode) != 0) failed_ = true;
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool AtomicFile::ok() const { return fd_ >= 0 && !failed_; }

bool AtomicFile::Write(const void* data, std::size_t size) {
  if (!ok()) return false;
  std::size_t written = 0;
  if (WriteAll(fd_, data, size, written) != WriteResult::Complete) failed_ = true;
  return !failed_;
}

bool AtomicFile::Commit() {
  if (!ok()) return false;
  const bool synced = ::fsync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!synced || !closed || ::rename(temp_.c_str(), target_.c_str()) != 0) {
    failed_ = true;
    return false;
  }
  temp_.clear();
  // The rename is durable only once the folder is on disk too; the new contents are in place
  // either way, so a failure here is not reported.
  std::filesystem::path folder = target_.parent_path();
  SyncFolder(folder.empty() ? "." : folder);
  return true;
}

}  // namespace orv::dos
