#include "platform/store/FileStore.h"

#include <sys/stat.h>

namespace platform {

namespace {

constexpr int kLineCapacity = 255;  // bytes of a line; the 256th holds the zero

// Bytes from the current position to the end of the file; -1 when the file
// cannot tell.
long bytesLeft(std::FILE* file) {
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) {
    return -1;
  }
  const long end = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  return end < here ? -1 : end - here;
}

}  // namespace

FileStore::~FileStore() { closeAll(); }

int FileStore::open(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return 0;
  }
  // A folder opens for reading too, yet holds no bytes to read: it is no
  // file, not an empty or short one.
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
    std::fclose(file);
    return 0;
  }
  const int handle = nextHandle_++;
  files_[handle] = file;
  return handle;
}

int FileStore::readBlock(void* buffer, int size, int handle) {
  const auto found = files_.find(handle);
  if (found == files_.end()) {
    return -1;
  }
  std::FILE* file = found->second;
  // Checked before reading so that a short file leaves both the buffer and
  // the position untouched.
  if (size <= 0 || buffer == nullptr || bytesLeft(file) < size) {
    return 0;
  }
  const long start = std::ftell(file);
  if (std::fread(buffer, 1, static_cast<std::size_t>(size), file) != static_cast<std::size_t>(size)) {
    std::clearerr(file);
    std::fseek(file, start, SEEK_SET);
    return 0;
  }
  return size;
}

int FileStore::readLine(char* buffer256, int handle) {
  const auto found = files_.find(handle);
  if (found == files_.end() || buffer256 == nullptr) {
    return -1;
  }
  std::FILE* file = found->second;
  int length = 0;
  bool readAnything = false;
  for (int byte = std::getc(file); byte != EOF; byte = std::getc(file)) {
    readAnything = true;
    if (byte == '\r') {
      const int following = std::getc(file);
      if (following == '\n') {
        break;
      }
      if (following != EOF) {
        std::ungetc(following, file);
      }
    }
    // Past the capacity the rest of the line is read and dropped.
    if (length < kLineCapacity) {
      buffer256[length++] = static_cast<char>(byte);
    }
  }
  if (!readAnything) {
    return -1;
  }
  buffer256[length] = '\0';
  return length;
}

int FileStore::close(int handle) {
  const auto found = files_.find(handle);
  if (found == files_.end()) {
    return -1;
  }
  std::fclose(found->second);
  files_.erase(found);
  return 0;
}

void FileStore::closeAll() {
  for (auto& [handle, file] : files_) {
    std::fclose(file);
  }
  files_.clear();
  nextHandle_ = 1;
}

}  // namespace platform
