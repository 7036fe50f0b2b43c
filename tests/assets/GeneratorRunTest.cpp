// The generator run by hand: the same bytes every time, so rebuilding never
// changes the game's files behind anyone's back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Maps each regular file's path, relative to root and written with forward slashes, to its whole
// contents. The ordered map makes two trees compare the same whatever order the directory walk
// yields.
std::map<std::string, std::string> filesUnder(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[fs::relative(entry.path(), root).generic_string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return files;
}

int runGenerator(const fs::path& folder, const std::string& extra = "") {
  // The generator, output folder and script-source paths are quoted; `extra` is appended unquoted
  // after them, and all output is discarded.
  const std::string command = std::string("\"") + ASSET_GENERATOR_PATH + "\" \"" + folder.string() + "\" \"" +
                              ASSET_SCRIPT_SOURCES + "\"" + extra + " > /dev/null 2>&1";
  // Returns the status from std::system, and callers treat 0 as success.
  return std::system(command.c_str());
}

TEST(AssetGenerator, TwoRunsWriteIdenticalBytes) {
  testsupport::TempFolder temp;
  ASSERT_EQ(runGenerator(temp.path() / "a"), 0);
  ASSERT_EQ(runGenerator(temp.path() / "b"), 0);
  const auto a = filesUnder(temp.path() / "a");
  const auto b = filesUnder(temp.path() / "b");
  // The expected number of files for a complete generator run.
  EXPECT_EQ(a.size(), 168U);
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) {
    const auto other = b.find(name);
    ASSERT_NE(other, b.end()) << name;
    EXPECT_TRUE(bytes == other->second) << name << " differs between runs";
  }
}

TEST(AssetGenerator, FailsNamingTheMissingScriptSource) {
  testsupport::TempFolder temp;
  fs::create_directories(temp.path() / "sources");
  // The sources folder was just created empty, so every script is missing; stderr goes to err.txt,
  // which is read next.
  const std::string command = std::string("\"") + ASSET_GENERATOR_PATH + "\" out sources 2> err.txt > /dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
  std::ifstream in("err.txt");
  const std::string message{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(message.find("op0.txt"), std::string::npos) << message;
}

}  // namespace
