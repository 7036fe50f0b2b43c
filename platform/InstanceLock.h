// Refuses a second running copy of the game in the same working folder: an
// advisory lock on a file there, held until release or process exit.
#pragma once

#include <cerrno>
#include <string>

namespace platform {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock() { release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // False when another holder (another process, or another lock in this one)
  // has it, or the file cannot be made; `failure` then tells which.
  bool acquire(const std::string& path);
  void release();
  bool held() const { return fd_ >= 0; }
  // The errno of the last failed acquire: EWOULDBLOCK when another holder has
  // the lock, anything else when the file could not be opened or locked.
  int failure() const { return failure_; }
  bool heldElsewhere() const { return failure_ == EWOULDBLOCK; }

 private:
  int fd_ = -1;
  int failure_ = 0;
};

}  // namespace platform
