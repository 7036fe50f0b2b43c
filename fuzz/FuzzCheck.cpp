/*
 * Writes a broken guarantee's place and condition to a kept copy of standard error, then aborts;
 * keepErrorOutput must run first, or the message goes to the target's own standard error.
 */
#include "fuzz/FuzzCheck.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

namespace {
int errorOutput = STDERR_FILENO;
}

void keepErrorOutput() {
  const int copy = dup(STDERR_FILENO);
  if (copy >= 0) errorOutput = copy;
}

void fail(const char* condition, const char* file, int line) {
  char message[1024];
  const int length =
      std::snprintf(message, sizeof message, "%s:%d: guarantee broken: %s\n", file, line, condition);
  if (length > 0) {
    // snprintf returns the untruncated length, so cap it at what the buffer holds before its
    // terminator.
    const auto size = std::min(static_cast<std::size_t>(length), sizeof message - 1);
    [[maybe_unused]] const ssize_t written = write(errorOutput, message, size);
  }
  std::abort();
}

}  // namespace fuzzsupport
