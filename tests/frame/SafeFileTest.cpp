// Whole-file replacement: the target holds the old bytes or the new ones,
// and a failure leaves no temporary file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/SafeFile.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class SafeFile : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;
};

TEST_F(SafeFile, CreatesOrReplacesTheWholeFile) {
  const struct {
    const char* name;
    std::string before;  // empty: no file yet
    std::string written;
  } cases[] = {
      {"new file", "", std::string("a\0b\r\n", 5)},
      {"longer file shrinks", "old contents, longer than the new ones", "new"},
      {"emptied", "old", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove("data.bin");
    if (!c.before.empty()) std::ofstream("data.bin", std::ios::binary) << c.before;
    std::string error;
    EXPECT_TRUE(platform::replaceFileContents("data.bin", c.written.data(), c.written.size(), error))
        << error;
    EXPECT_EQ(readFile("data.bin"), c.written);
    EXPECT_EQ(namesIn("."), std::set<std::string>{"data.bin"});
  }
}

TEST_F(SafeFile, FailureSaysWhyAndLeavesEverythingAsItWas) {
  fs::create_directories("target/inside");
  std::ofstream("target/inside/keep.txt") << "keep";
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"missing folder", "no-such-folder/data.bin"},
      {"a folder in the way", "target"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(platform::replaceFileContents(c.path, "new", 3, error));
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_EQ(namesIn("."), std::set<std::string>{"target"}) << "no temporary file left behind";
    EXPECT_EQ(readFile("target/inside/keep.txt"), "keep");
  }
}

}  // namespace
