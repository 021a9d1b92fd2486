/*
 * Tries once, without waiting, for an exclusive flock; the descriptor kept open is the lock.
 */
#include "platform/host/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orv::host {

InstanceLock::InstanceLock(const std::filesystem::path& home) {
  // O_CLOEXEC keeps an exec'd program from holding the lock past this object's life.
  int fd = ::open((home / ".orvanta.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

}  // namespace orv::host
