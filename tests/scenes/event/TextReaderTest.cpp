// Event scripts as the game reads them: Shift-JIS bytes with CR LF (or LF)
// line ends, parsed into numbered blocks and shared through the handle registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/HandleRegistry.h"
#include "frame/ResourceCatalog.h"
#include "scenes/event/TextReader.h"
#include "support/Constants.h"
#include "support/TempFolder.h"

namespace {

// Shift-JIS bytes of a few characters.
const std::string kNo = "\x82\xcc";     // の
const std::string kMichi = "\x93\xb9";  // 道
const std::string kHalfA = "\xb1";      // ｱ (half-width, one byte)

// Every test here writes and reads this one script, so they all share one file path and one
// registry slot from the resource catalog.
const ResourceEntry& scriptEntry() { return resource(AssetId::Dungeon1EntranceText); }

// Writes the bytes in binary mode, so CR and LF land exactly as given. Parent folders are made
// first because the temp folder starts without them, and the stream truncates any earlier script.
void writeScript(const std::string& bytes) {
  const std::filesystem::path path = scriptEntry().path;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

using Blocks = std::vector<std::vector<std::string>>;

// Rebuilds all the reader holds as blocks of lines, using its own counts, so one comparison checks
// the block count, empty blocks between headers and every line. For example, headers 0 and 2 read
// back as three blocks, with block 1 empty.
Blocks readBack(const TextReader& reader) {
  Blocks blocks(static_cast<std::size_t>(reader.getBlockCount()));
  for (int b = 0; b < reader.getBlockCount(); ++b) {
    for (int l = 0; l < reader.getLineCount(b); ++l) blocks[static_cast<std::size_t>(b)].push_back(reader.getLine(b, l));
  }
  return blocks;
}

// The temp folder lives as long as each test.
class TextReaderFile : public ::testing::Test {
 protected:
  // A parse left in the slot by an earlier test would be taken instead of
  // the file written here.
  void SetUp() override { HandleRegistry::instance().releaseUnused(); }
  // Releasing unused parses on the way out also keeps this test's parse from reaching the next
  // one.
  void TearDown() override { HandleRegistry::instance().releaseUnused(); }

  testsupport::TempFolder folder;
};

TEST_F(TextReaderFile, ParsesBlocks) {
  // With 254 letters, the next two-byte character would take bytes 255 and 256. The 255-byte cut
  // falls inside it, so only the letters stay.
  const std::string cut254(254, 'a');
  const struct {
    const char* name;
    std::string bytes;
    Blocks blocks;
  } cases[] = {
      {"headers 0, 2, 0; the line before them dropped",
       "before\r\nBLOCK:0\r\none\r\nBLOCK:2\r\ntwo\r\nBLOCK:0\r\nthree\r\n",
       {{"one", "three"}, {}, {"two"}}},
      {"a bare LF also ends a line", "BLOCK:0\r\nA\nB\r\nC\r\n", {{"A", "B", "C"}}},
      {"a file of bare LFs", "BLOCK:0\nA\nB\n", {{"A", "B"}}},
      {"a CR without LF stays inside the line", "BLOCK:0\r\nA\rB\r\nC\r\r\n", {{"A\rB", "C\r"}}},
      {"no CR LF after the last line", "BLOCK:0\r\nlast", {{"last"}}},
      {"empty lines are lines", "BLOCK:0\r\n\r\nA\r\n\r\n", {{"", "A", ""}}},
      {"the current block's header is text; words after a number are ignored",
       "BLOCK:0\r\nBLOCK:0\r\nBLOCK: 1 and more\r\nX\r\n",
       {{"BLOCK:0"}, {"X"}}},
      {"only lines before any header", "a\r\nb\r\n", {}},
      {"negative and huge block numbers are text",
       "BLOCK:0\r\nBLOCK:-3\r\nBLOCK:2000000000\r\nBLOCK:99999999999999999999\r\nBLOCK:1000\r\nBLOCK:x\r\n",
       {{"BLOCK:-3", "BLOCK:2000000000", "BLOCK:99999999999999999999", "BLOCK:1000", "BLOCK:x"}}},
      {"the largest block number", "BLOCK:999\r\nz\r\n", [] {
         // Block 999 is the highest number taken as a header, so this script yields 1000 blocks: 0
         // to 998 empty and 999 holding "z".
         Blocks b(1000);
         b[999] = {"z"};
         return b;
       }()},
      {"Shift-JIS, half-width katakana included",
       "BLOCK:0\r\n" + kMori + kNo + "a" + kMichi + kHalfA + "\r\n",
       {{"森のa道ｱ"}}},
      {"a line over 255 bytes cut inside a character keeps the whole ones",
       "BLOCK:0\r\n" + cut254 + kMori + kNo + "\r\nnext\r\n",
       {{cut254, "next"}}},
  };
  // Each case overwrites the same file. The parse must be released after unload, or the next load
  // would take the old parse from the slot instead of reading the new bytes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeScript(c.bytes);
    TextReader reader;
    reader.load(scriptEntry());
    EXPECT_EQ(readBack(reader), c.blocks);
    reader.unload();
    HandleRegistry::instance().releaseUnused();
  }
}

// A script saved with LF line ends reads line for line as its CR LF twin.
TEST_F(TextReaderFile, LfScriptsReadAsTheirCrLfTwins) {
  // Erases the CR of each CR LF pair and resumes the search at the erased spot, which now holds
  // the LF. For example, "a\r\nb" becomes "a\nb", while a lone CR stays.
  const auto lfTwin = [](std::string text) {
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
      text.erase(at, 1);
    }
    return text;
  };
  // 300 letters, so the 255-byte cut falls well inside a one-byte-per-character line.
  const std::string long300(300, 'b');
  const struct {
    const char* name;
    std::string crlf;
    Blocks blocks;
  } cases[] = {
      {"blocks and lines", "BLOCK:0\r\none\r\ntwo\r\nBLOCK:1\r\n@P 30\r\nthree\r\n",
       {{"one", "two"}, {"@P 30", "three"}}},
      {"empty lines", "BLOCK:0\r\n\r\nA\r\n\r\n", {{"", "A", ""}}},
      {"no line end after the last line", "BLOCK:0\r\nlast", {{"last"}}},
      {"Shift-JIS text", "BLOCK:0\r\n" + kMori + kNo + kMichi + kHalfA + "\r\n", {{"森の道ｱ"}}},
      {"a line over 255 bytes is cut",
       "BLOCK:0\r\n" + long300 + "\r\nnext\r\n",
       {{std::string(255, 'b'), "next"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case runs on both forms against the same blocks. The trace says which form failed, by
    // whether any CR is left.
    for (const std::string& bytes : {c.crlf, lfTwin(c.crlf)}) {
      SCOPED_TRACE(bytes.find('\r') == std::string::npos ? "LF" : "CR LF");
      writeScript(bytes);
      TextReader reader;
      reader.load(scriptEntry());
      EXPECT_EQ(readBack(reader), c.blocks);
      reader.unload();
      HandleRegistry::instance().releaseUnused();
    }
  }
}

// The file is read in chunks and then in halves; every byte of the last
// partial chunk must arrive, whatever the size.
TEST_F(TextReaderFile, ReadsEveryByteWhateverTheFileSize) {
  // The sizes sit on and just beside multiples of 4096 and 2048, so the last partial chunk is
  // empty, one byte, or one byte short of full.
  for (const std::size_t size : {10u, 4095u, 4096u, 4097u, 6143u, 8192u, 12291u}) {
    SCOPED_TRACE("size " + std::to_string(size));
    std::string bytes = "BLOCK:0\r\n";
    Blocks blocks(1);
    // Lines of 200 letters, the letter changing, then a last line without a
    // line end that fills the file to its size.
    for (char letter = 'a'; bytes.size() + 202 + 1 <= size; letter = letter == 'z' ? 'a' : letter + 1) {
      blocks[0].emplace_back(200, letter);
      bytes += blocks[0].back() + "\r\n";
    }
    // The last line takes every remaining byte and has no line end, so the final partial chunk
    // holds real text.
    blocks[0].emplace_back(size - bytes.size(), '#');
    bytes += blocks[0].back();
    ASSERT_EQ(bytes.size(), size);
    writeScript(bytes);
    TextReader reader;
    reader.load(scriptEntry());
    EXPECT_EQ(readBack(reader), blocks);
    reader.unload();
    HandleRegistry::instance().releaseUnused();
  }
}

// Block 1 falls between headers 0 and 2 and exists but has no lines, so (1, 0) reads "ERROR" just
// like blocks past the end and negative indices.
TEST_F(TextReaderFile, OutOfRangeReadsError) {
  writeScript("BLOCK:0\r\nA\r\nBLOCK:2\r\nB\r\n");
  TextReader reader;
  EXPECT_EQ(reader.getLine(0, 0), "ERROR");  // nothing held yet
  EXPECT_EQ(reader.getLineCount(0), 0);
  reader.load(scriptEntry());
  const struct {
    int block, line;
    const char* text;
  } cases[] = {{0, 0, "A"},      {2, 0, "B"},       {0, 1, "ERROR"}, {0, -1, "ERROR"},
               {-1, 0, "ERROR"}, {1, 0, "ERROR"},   {3, 0, "ERROR"}, {1000000, 0, "ERROR"}};
  // Every out-of-range read returns the text "ERROR" rather than failing, and the line counts
  // below return 0.
  for (const auto& c : cases) EXPECT_EQ(reader.getLine(c.block, c.line), c.text) << c.block << ", " << c.line;
  EXPECT_EQ(reader.getLineCount(-1), 0);
  EXPECT_EQ(reader.getLineCount(7), 0);
}

// The line is 'a' (1 byte), 森 (2), ｱ (1) and の (2): 6 bytes in all.
TEST_F(TextReaderFile, ShiftJisWidthsMapToWholeCharacters) {
  writeScript("BLOCK:0\r\na" + kMori + kHalfA + kNo + "\r\n");
  TextReader reader;
  reader.load(scriptEntry());
  const TextLine& line = reader.getTextLine(0, 0);
  EXPECT_EQ(line.byteLength(), 6);
  // prefix(n) keeps only whole characters within n bytes. For example, prefix(2) stops inside 森
  // and gives "a", while prefix(3) gives "a森".
  const char* prefixes[] = {"", "a", "a", "a森", "a森ｱ", "a森ｱ", "a森ｱの", "a森ｱの"};
  for (int n = 0; n < 8; ++n) EXPECT_EQ(line.prefix(n), prefixes[n]) << n << " bytes";
}

// Loads of one entry share one parse through the registry. Here b gets a's "first" even though the
// file was rewritten, and the slot's count tracks the holders.
TEST_F(TextReaderFile, ParsedOnceWhileHeldAndAgainAfterTheSweep) {
  writeScript("BLOCK:0\r\nfirst\r\n");
  TextReader a;
  a.load(scriptEntry());
  writeScript("BLOCK:0\r\nsecond\r\n");
  TextReader b;
  b.load(scriptEntry());
  EXPECT_EQ(b.getLine(0, 0), "first");
  EXPECT_EQ(HandleRegistry::instance().slot(scriptEntry().slot).refCount, 2);
  a.unload();
  a.unload();  // a second unload changes nothing
  b.unload();
  EXPECT_EQ(HandleRegistry::instance().slot(scriptEntry().slot).refCount, 0);
  // A count of zero does not free the parse; only releaseUnused does, so the rewritten file is
  // read only after the sweep.
  a.load(scriptEntry());  // before the sweep: still the first parse
  EXPECT_EQ(a.getLine(0, 0), "first");
  a.unload();
  HandleRegistry::instance().releaseUnused();
  a.load(scriptEntry());
  EXPECT_EQ(a.getLine(0, 0), "second");
}

// A missing file throws and names its path on stderr. The reader stays unloaded, and the slot
// keeps neither a count nor a parse.
TEST_F(TextReaderFile, MissingFileThrowsNamingIt) {
  TextReader reader;
  testing::internal::CaptureStderr();
  EXPECT_THROW(reader.load(scriptEntry()), std::runtime_error);
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find(scriptEntry().path), std::string::npos) << message;
  EXPECT_FALSE(reader.loaded);
  EXPECT_EQ(HandleRegistry::instance().slot(scriptEntry().slot).refCount, 0);
  EXPECT_FALSE(HandleRegistry::instance().slot(scriptEntry().slot).block);
}

}  // namespace
