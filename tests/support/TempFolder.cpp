/*
 * Gives each test a fresh working folder and small file helpers around it. The constructor
 * remembers the current folder, names a new one from the process id and a counter, deletes any
 * folder already of that name, creates it and enters it. The destructor returns to the old folder
 * and deletes the new one, so relative paths land in it only while a TempFolder lives.
 */
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/render/Image.h"

namespace testsupport {

TempFolder::TempFolder(const std::filesystem::path& base) : previous_(std::filesystem::current_path()) {
  // Counts folders within one process; the process id in the name keeps separate test processes
  // apart.
  static std::atomic<int> counter{0};
  const std::string name = "game-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  path_ = base / name;
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
  std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
  // Errors are ignored so the destructor never throws.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path gameFolder() { return GAME_DIR_PATH; }

void writePicture(const std::filesystem::path& path, int width, int height,
                  const std::function<std::uint32_t(int x, int y)>& colour) {
  std::filesystem::create_directories(path.parent_path());
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = colour(x, y);
  }
  ASSERT_TRUE(platform::writePng(path.string(), pixels.data(), width, height)) << path;
}

std::string fileContents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void copyGameAssets(const std::filesystem::path& to, std::initializer_list<const char*> folders) {
  for (const char* folder : folders) {
    std::filesystem::copy(gameFolder() / folder, to / folder, std::filesystem::copy_options::recursive);
  }
}

}  // namespace testsupport
