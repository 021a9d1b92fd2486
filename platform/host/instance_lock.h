// One session per installation: a lock file in the home that the running session holds.
#pragma once

#include <filesystem>

namespace orv::host {

class InstanceLock {
public:
  explicit InstanceLock(const std::filesystem::path& home);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  bool held() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};

}  // namespace orv::host
