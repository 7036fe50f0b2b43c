// Whole-file replacement: the target holds the old bytes or the new ones,
// and a failure leaves no temporary file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "platform/store/SafeFile.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file byte for byte in binary mode, so NULs and CRLF pairs come back unchanged.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lists only the direct entries of the folder; the tests compare these names to prove no temporary
// file was left.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class SafeFile : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;
};

// The three cases cover creating a file, shrinking one, and emptying one. The first case is built
// with an explicit length of 5 so the embedded NUL and the CRLF are written too.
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
    // fs::remove does not throw on a missing file, so each case starts with no file before
    // optionally writing its old contents.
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

// A temporary name is the target, then ".tmp-", then digits, a dash, and more digits, all at the
// very end. For example, "a.tmp-b.tmp-1-2" yields "a.tmp-b". A missing or non-digit number, a
// third group, any suffix, or an empty target all yield "".
TEST_F(SafeFile, TemporaryNamesAreKnownByTheirExactForm) {
  const struct {
    const char* name;
    const char* target;  // empty: not a temporary file's name
  } cases[] = {
      {"Config.ini.tmp-1234-0", "Config.ini"},
      {"save07.KMsave.tmp-99-12", "save07.KMsave"},
      {"a.tmp-b.tmp-1-2", "a.tmp-b"},
      {"Config.ini.tmp-1234", ""},
      {"Config.ini.tmp-1234-", ""},
      {"Config.ini.tmp--0", ""},
      {"Config.ini.tmp-12a4-0", ""},
      {"Config.ini.tmp-1234-0.bak", ""},
      {"Config.ini.tmp-1-2-3", ""},
      {"Config.ini.temp-1234-0", ""},
      {".tmp-1-2", ""},
      {"Config.ini", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::temporaryTarget(c.name), c.target) << c.name;
  }
}

// Only regular files whose names have the exact temporary form, and whose target the predicate
// accepts, are removed, and their names are returned. Near misses, other targets, and a folder
// with a temporary-looking name all stay. A missing folder yields an empty list.
TEST_F(SafeFile, StaleTemporaryFilesOfOurTargetsAreRemovedAndNothingElse) {
  const std::set<std::string> ours = {"data.bin.tmp-4242-0", "data.bin.tmp-1-17"};
  const std::set<std::string> foreign = {
      "data.bin",         "data.bin.tmp-4242",     "data.bin.tmp-x-0",  "other.bin.tmp-4242-0",
      "data.bin.tmp-1-2~", "notes.txt"};
  for (const auto& name : ours) std::ofstream(name) << "half written";
  for (const auto& name : foreign) std::ofstream(name) << "keep";
  fs::create_directory("data.bin.tmp-5-5");  // a folder of that name was never a write
  const auto removed =
      platform::removeStaleTemporaryFiles(".", [](std::string_view target) { return target == "data.bin"; });
  EXPECT_EQ(std::set<std::string>(removed.begin(), removed.end()), ours);
  std::set<std::string> left = foreign;
  left.insert("data.bin.tmp-5-5");
  EXPECT_EQ(namesIn("."), left);
  for (const auto& name : foreign) EXPECT_EQ(readFile(name), "keep") << name;

  EXPECT_TRUE(platform::removeStaleTemporaryFiles("no-such-folder", [](std::string_view) { return true; }).empty());
}

}  // namespace
