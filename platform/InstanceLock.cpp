#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

bool InstanceLock::acquire(const std::string& path) {
  release();
  failure_ = 0;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    failure_ = errno;
    return false;
  }
  // flock locks belong to the open file, so a second open in this same
  // process is refused as well; the kernel drops the lock if we crash.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    failure_ = errno;
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void InstanceLock::release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
