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

constexpr char kTempInfix[] = ".tmp";
constexpr std::size_t kTempSuffixLength = 6;  // the XXXXXX that mkostemp fills

// ".<target name>.tmp" followed by exactly the six letters or digits mkostemp puts there.
bool IsTempOf(const std::string& name, const std::string& target_name) {
  const std::string prefix = "." + target_name + kTempInfix;
  if (name.size() != prefix.size() + kTempSuffixLength || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

// A write that was killed before its rename left its temporary file behind; the next write of
// the same target clears them, so crashes cannot fill the disk.
void RemoveStaleTemps(const std::filesystem::path& folder, const std::string& target_name) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return;
  for (const std::filesystem::directory_entry& entry : entries) {
    if (!IsTempOf(entry.path().filename().string(), target_name)) continue;
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    std::filesystem::remove(entry.path(), error);
  }
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
  std::filesystem::path folder = target_.parent_path();
  if (folder.empty()) folder = ".";
  RemoveStaleTemps(folder, target_.filename().string());
  std::string pattern =
      (folder / ("." + target_.filename().string() + kTempInfix + "XXXXXX")).string();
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
  if (!synced || !closed || !Replace(temp_, target_)) {
    failed_ = true;
    return false;
  }
  temp_.clear();
  return true;
}

bool AtomicFile::Replace(const std::filesystem::path& from, const std::filesystem::path& target) {
  if (::rename(from.c_str(), target.c_str()) != 0) return false;
  // The rename is durable only once the folder is on disk too; the new contents are in place
  // either way, so a failure here is not reported.
  std::filesystem::path folder = target.parent_path();
  SyncFolder(folder.empty() ? "." : folder);
  return true;
}

}  // namespace orv::dos
