// Event scripts: Shift-JIS text files divided into numbered blocks, parsed
// once per catalog entry and shared through the handle registry by every
// reader that holds the entry.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/HandleRegistry.h"
#include "frame/ResourceCatalog.h"

// One line of a script. The text is kept as UTF-8, but typing speeds and
// positions were written against the Shift-JIS bytes of the file, so the line
// also remembers how many Shift-JIS bytes each of its characters took.
class TextLine {
 public:
  TextLine() = default;
  // Decodes raw Shift-JIS bytes. A double-byte character cut off by the end of
  // the bytes is dropped; so is a byte that is no Shift-JIS character.
  static TextLine fromShiftJis(const char* bytes, int length);

  const std::string& text() const { return text_; }
  // Length in Shift-JIS bytes: 2 per full-width character, 1 otherwise.
  int byteLength() const { return static_cast<int>(utf8Prefix_.size()) - 1; }
  // The whole characters within the first `bytes` Shift-JIS bytes, as UTF-8.
  std::string prefix(int bytes) const;

 private:
  std::string text_;
  // utf8Prefix_[n]: UTF-8 bytes of the characters that end within the first
  // n Shift-JIS bytes.
  std::vector<int> utf8Prefix_{0};
};

// A parsed script: blocks of lines. Holds no platform handle.
class TextBlockList final : public HandleBlock {
 public:
  // Parses a whole script: lines end at CR LF or a lone LF, "BLOCK:n" starts
  // block n, lines before the first header are dropped.
  static std::unique_ptr<TextBlockList> fromBytes(std::string_view bytes);

  void releaseHandles() override {}
  std::vector<std::vector<TextLine>> blocks;
};

class TextReader {
 public:
  // Headers numbering a block beyond this are ordinary text lines, so that a
  // stray "BLOCK:2000000000" cannot make the list huge.
  static constexpr int kMaxBlock = 999;

  TextReader() = default;
  virtual ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Holds the entry's parsed text, parsing the file if nobody holds it yet.
  // Throws std::runtime_error("Exception : TextReader::load"), after naming the
  // file on standard error, when the file cannot be opened.
  void load(const ResourceEntry& entry);
  // Drops the hold; the parsed text stays in the registry until the next sweep.
  void unload();

  int getBlockCount() const;
  // 0 for a block that does not exist.
  int getLineCount(int block) const;
  // The line's text, or "ERROR" when nothing is held or an index is out of range.
  std::string getLine(int block, int line) const;
  const TextLine& getTextLine(int block, int line) const;

  bool loaded = false;
  const ResourceEntry* entry = nullptr;
  // Inside the entry's registry slot; not owned, valid while loaded.
  const TextBlockList* blocks = nullptr;

 private:
  HandleHold hold_;
};
