// Read-only files by handle, read by block or by CR LF line.
#pragma once

#include <cstdio>
#include <map>
#include <string>

namespace platform {

class FileStore {
 public:
  FileStore() = default;
  ~FileStore();
  FileStore(const FileStore&) = delete;
  FileStore& operator=(const FileStore&) = delete;

  // A handle > 0, or 0 when the file cannot be opened or is a folder.
  int open(const std::string& path);
  // Exactly `size` bytes or none: the bytes placed (size or 0), -1 for a bad handle.
  int readBlock(void* buffer, int size, int handle);
  // See ReadFileLine.
  int readLine(char* buffer256, int handle);
  int close(int handle);
  // Closes every file; handles are counted from 1 again.
  void closeAll();

 private:
  std::map<int, std::FILE*> files_;
  int nextHandle_ = 1;
};

}  // namespace platform
