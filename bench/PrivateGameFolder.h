// A private copy of the game's working folder for one benchmark run, made the
// working folder while it lives and removed afterwards. The game takes a lock
// in its working folder and writes its settings and saves there, so two
// benchmark programs started from one build must not share the build's own.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

class PrivateGameFolder {
 public:
  // Copies `from` into a new folder under the system's temporary folder and
  // moves there; when it cannot, error() says what went wrong and the
  // working folder stays as it was.
  explicit PrivateGameFolder(const std::filesystem::path& from) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(from, ec)) {
      error_ = "the game folder " + from.string() + " is missing (build the game_folder target)";
      return;
    }
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
      error_ = "no temporary folder to copy the game folder into: " + ec.message();
      return;
    }
    std::string name = (base / "game-bench-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
      error_ = "cannot make a folder in " + base.string() + ": " + std::strerror(errno);
      return;
    }
    path_ = name;
    fs::copy(from, path_, fs::copy_options::recursive, ec);
    if (!ec) fs::current_path(path_, ec);
    if (ec) {
      error_ = "cannot copy the game folder " + from.string() + " to " + path_.string() + ": " + ec.message();
      fs::remove_all(path_, ec);
      path_.clear();
    }
  }
  ~PrivateGameFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PrivateGameFolder(const PrivateGameFolder&) = delete;
  PrivateGameFolder& operator=(const PrivateGameFolder&) = delete;

  bool ready() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::string error_;
};
