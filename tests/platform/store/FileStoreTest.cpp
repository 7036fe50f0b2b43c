/*
 * Tests platform::FileStore against files that a fixture writes into a temporary folder. Opening
 * gives a positive handle, or zero for a missing path or a directory; reads and closes on closed,
 * zero, negative or never-issued handles answer -1. readBlock and readLine share one read position
 * per handle: readBlock reads all of the asked size or nothing, and readLine ends lines only at CR
 * LF and cuts them at 255 bytes. TearDown closes every handle before the fixture's members, the
 * temporary folder among them, are destroyed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/store/FileStore.h"
#include "support/TempFolder.h"

namespace {

class FileStoreTest : public ::testing::Test {
 protected:
  void TearDown() override { store_.closeAll(); }

  std::string writeFile(const std::string& name, const std::string& bytes) {
    const std::string path = (folder_.path() / name).string();
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before anything opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Every call rewrites data.bin, so each table case reads only its own content.
  int openWith(const std::string& bytes) { return store_.open(writeFile("data.bin", bytes)); }

  std::vector<std::string> readAllLines(int handle) {
    std::vector<std::string> lines;
    // 256 bytes hold the longest line readLine returns, 255 bytes, plus its terminator.
    char buffer[256];
    for (int length = store_.readLine(buffer, handle); length >= 0;
         length = store_.readLine(buffer, handle)) {
      // The returned length must match the terminated string placed in the buffer.
      EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(buffer));
      lines.emplace_back(buffer, static_cast<std::size_t>(length));
    }
    return lines;
  }

  testsupport::TempFolder folder_;
  platform::FileStore store_;
};

TEST_F(FileStoreTest, OpenGivesDistinctHandlesOrZeroForAMissingFile) {
  const int first = store_.open(writeFile("a.txt", "a"));
  const int second = store_.open(writeFile("b.txt", "b"));
  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(store_.open((folder_.path() / "missing.txt").string()), 0);
  // A folder opens as a stream too, but it is no file, not an empty one.
  std::filesystem::create_directory(folder_.path() / "folder.txt");
  EXPECT_EQ(store_.open((folder_.path() / "folder.txt").string()), 0);
}

TEST_F(FileStoreTest, ReadBlockReadsExactlyTheSizeAskedInOrder) {
  const int handle = openWith("0123456789");
  char buffer[4] = {};
  ASSERT_EQ(store_.readBlock(buffer, 4, handle), 4);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  ASSERT_EQ(store_.readBlock(buffer, 4, handle), 4);
  EXPECT_EQ(std::string(buffer, 4), "4567");
}

// After 6 of 10 bytes, 4 remain: asking for 8 returns 0 and leaves the buffer as it was, then
// asking for 4 gets "6789", and at the end of the file a read returns 0, not -1.
TEST_F(FileStoreTest, ShortReadPlacesNothingAndKeepsThePosition) {
  const int handle = openWith("0123456789");
  char skip[6];
  ASSERT_EQ(store_.readBlock(skip, 6, handle), 6);

  char buffer[8] = {'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z'};
  EXPECT_EQ(store_.readBlock(buffer, 8, handle), 0);
  EXPECT_EQ(std::string(buffer, 8), "zzzzzzzz");

  ASSERT_EQ(store_.readBlock(buffer, 4, handle), 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(store_.readBlock(buffer, 1, handle), 0);
}

TEST_F(FileStoreTest, ReadLineEndsLinesOnlyAtCarriageReturnLineFeed) {
  const std::string longLine(300, 'x');
  const std::string cut(255, 'x');
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  };
  // For example, 300 'x' then CR LF gives the first 255 bytes, and the remaining 45 are skipped up
  // to that CR LF, so the next line starts at "next".
  const Case cases[] = {
      {"two lines", "alpha\r\nbeta\r\n", {"alpha", "beta"}},
      {"last line without an ending", "alpha\r\nbeta", {"alpha", "beta"}},
      {"bare LF and CR stay in the line", "a\nb\rc\r\nd", {"a\nb\rc", "d"}},
      {"CR before the ending", "a\r\r\nb", {"a\r", "b"}},
      {"CR at the very end", "a\r", {"a\r"}},
      {"empty lines count", "\r\n\r\nz\r\n", {"", "", "z"}},
      {"empty file", "", {}},
      {"line of exactly 255 bytes", cut + "\r\nnext", {cut, "next"}},
      {"longer line cut at 255", longLine + "\r\nnext\r\n", {cut, "next"}},
      {"bare LF past the cut is skipped too", longLine + "\nmore\r\nnext", {cut, "next"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int handle = openWith(c.content);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(readAllLines(handle), c.lines);
    char buffer[256];
    EXPECT_EQ(store_.readLine(buffer, handle), -1) << "a read past the end answers -1 again";
    // Each case closes its handle, so handles do not pile up across the table.
    store_.close(handle);
  }
}

TEST_F(FileStoreTest, BlocksAndLinesShareOnePosition) {
  const int handle = openWith("HEADfirst\r\nsecond");
  char header[4];
  // The 4-byte block consumes "HEAD", so line reading starts at 'f'.
  ASSERT_EQ(store_.readBlock(header, 4, handle), 4);
  EXPECT_EQ(readAllLines(handle), (std::vector<std::string>{"first", "second"}));
}

TEST_F(FileStoreTest, ClosedAndUnknownHandlesAreRejected) {
  const int closed = openWith("data");
  const int kept = store_.open(writeFile("kept.bin", "kept"));
  // A handle closes once with 0; closing it again answers -1.
  EXPECT_EQ(store_.close(closed), 0);
  EXPECT_EQ(store_.close(closed), -1);

  char buffer[256];
  // Includes 0 and -1, which open never returns for a file, and 12345, which was never issued.
  for (int handle : {closed, 0, -1, 12345}) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(store_.readBlock(buffer, 1, handle), -1);
    EXPECT_EQ(store_.readLine(buffer, handle), -1);
    EXPECT_EQ(store_.close(handle), -1);
  }
  // Closing one handle leaves another open handle readable.
  EXPECT_EQ(store_.readBlock(buffer, 4, kept), 4);

  // closeAll ends every open handle at once, after which kept is as unknown as a closed one.
  store_.closeAll();
  EXPECT_EQ(store_.readBlock(buffer, 1, kept), -1);
  EXPECT_EQ(store_.close(kept), -1);
}

}  // namespace
