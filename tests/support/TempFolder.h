// A fresh folder under the system's temporary folder, made the working folder
// for the fixture's lifetime (the game reads and writes relative to it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

namespace testsupport {

class TempFolder {
 public:
  TempFolder() : TempFolder(std::filesystem::temp_directory_path()) {}
  // Under `base` instead, e.g. a memory file system for many small writes.
  explicit TempFolder(const std::filesystem::path& base);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// The game's built working folder (assets and all), for tests that copy from it.
std::filesystem::path gameFolder();

// Copies the named asset folders ("Gfx", "Se", …) of the game's working
// folder into `to`.
void copyGameAssets(const std::filesystem::path& to, std::initializer_list<const char*> folders);

// Writes a picture of `width` x `height` pixels, each `colour(x, y)`, as a
// PNG at `path`, making its folders; fails the test when it cannot.
void writePicture(const std::filesystem::path& path, int width, int height,
                  const std::function<std::uint32_t(int x, int y)>& colour);

// A file's bytes; empty when it cannot be read.
std::string fileContents(const std::filesystem::path& path);

}  // namespace testsupport
