#include "platform/store/SafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

std::string describe(const std::string& what, const std::string& path, int errorNumber) {
  return what + " " + path + ": " + std::strerror(errorNumber);
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A name in the target's own folder, so that the rename never crosses file
// systems; O_EXCL below keeps two writers from sharing one.
std::string temporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

bool writeAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// The rename is only durable once the folder entry itself reaches the disk;
// some file systems cannot sync a folder, which costs durability, not data.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool allDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool replaceFileContents(const std::string& path, const void* data, std::size_t size, std::string& error) {
  if (path.empty()) {
    error = "no file name given";
    return false;
  }
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temporary = temporaryNameFor(path);
    // 0666 so that the umask decides the permissions, as for any new file.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = describe("cannot create", temporary, errno);
    return false;
  }

  auto fail = [&](const std::string& what, int errorNumber) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    error = describe(what, temporary, errorNumber);
    return false;
  };
  if (size > 0 && (data == nullptr || !writeAll(fd, data, size))) {
    return fail("cannot write", data == nullptr ? EINVAL : errno);
  }
  if (::fsync(fd) != 0) return fail("cannot flush", errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail("cannot close", errno);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int errorNumber = errno;
    ::unlink(temporary.c_str());
    error = describe("cannot replace", path, errorNumber);
    return false;
  }
  syncFolder(folderOf(path));
  return true;
}

std::string temporaryTarget(std::string_view name) {
  constexpr std::string_view kMark = ".tmp-";
  const std::size_t mark = name.rfind(kMark);
  if (mark == std::string_view::npos || mark == 0) return {};
  const std::string_view numbers = name.substr(mark + kMark.size());
  const std::size_t dash = numbers.find('-');
  if (dash == std::string_view::npos || !allDigits(numbers.substr(0, dash)) ||
      !allDigits(numbers.substr(dash + 1))) {
    return {};
  }
  return std::string(name.substr(0, mark));
}

std::vector<std::string> removeStaleTemporaryFiles(const std::string& folder,
                                                   const std::function<bool(std::string_view target)>& isOurs) {
  namespace fs = std::filesystem;
  std::vector<std::string> removed;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return removed;  // no folder: nothing was ever written there
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    const std::string target = temporaryTarget(name);
    if (target.empty() || !isOurs(target)) continue;
    std::error_code kindError;
    // A folder or link of that name was never made by a write.
    if (entry.symlink_status(kindError).type() != fs::file_type::regular) continue;
    std::error_code removeError;
    if (fs::remove(entry.path(), removeError)) removed.push_back(name);
  }
  return removed;
}

}  // namespace platform
