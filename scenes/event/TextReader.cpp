#include "scenes/event/TextReader.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/Platform.h"

namespace {

// A lead byte of a double-byte Shift-JIS character; 0xA1-0xDF are the
// single-byte half-width katakana.
bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

class ShiftJisDecoder {
 public:
  ShiftJisDecoder() : cd_(iconv_open("UTF-8", "CP932")) {}
  ~ShiftJisDecoder() {
    if (ok()) iconv_close(cd_);
  }
  ShiftJisDecoder(const ShiftJisDecoder&) = delete;
  ShiftJisDecoder& operator=(const ShiftJisDecoder&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // One character's bytes as UTF-8; empty when they are no character.
  std::string decode(const char* bytes, int length) {
    if (!ok()) return {};
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char in[2];
    std::memcpy(in, bytes, static_cast<std::size_t>(length));
    char out[8];
    char* src = in;
    std::size_t srcLeft = static_cast<std::size_t>(length);
    char* dst = out;
    std::size_t dstLeft = sizeof out;
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return {};
    return std::string(out, sizeof out - dstLeft);
  }

 private:
  iconv_t cd_;
};

ShiftJisDecoder& decoder() {
  static ShiftJisDecoder d;
  return d;
}

// The block number of a header line ("BLOCK:" and a decimal number, blanks
// allowed before it, anything after it ignored); false for any other line and
// for numbers outside 0 to kMaxBlock.
bool headerBlock(const char* line, int& block) {
  static constexpr char kHeader[] = "BLOCK:";
  if (std::strncmp(line, kHeader, sizeof kHeader - 1) != 0) return false;
  const char* number = line + sizeof kHeader - 1;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(number, &end, 10);
  if (end == number || errno == ERANGE || n < 0 || n > TextReader::kMaxBlock) return false;
  block = static_cast<int>(n);
  return true;
}

// Splits a script into lines. A line ends at CR LF, as the scripts are
// written, or at a lone LF, as an editor on this system may save them; a CR
// not followed by LF stays in the line. Like the platform's line reader, a
// line is cut at 255 bytes and the rest of it skipped.
class ScriptLines {
 public:
  explicit ScriptLines(std::string_view bytes) : bytes_(bytes) {}

  // The next line's length (its bytes zero-ended in `buffer256`), or -1 at
  // the end of the bytes.
  int next(char* buffer256) {
    if (at_ >= bytes_.size()) return -1;
    const std::size_t end = std::min(bytes_.find('\n', at_), bytes_.size());
    std::string_view line = bytes_.substr(at_, end - at_);
    at_ = end + 1;
    if (end < bytes_.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t length = std::min<std::size_t>(line.size(), 255);
    std::memcpy(buffer256, line.data(), length);
    buffer256[length] = '\0';
    return static_cast<int>(length);
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// The whole file; false when it cannot be opened.
bool readWholeFile(const std::string& path, std::string& bytes) {
  const int file = OpenFileForReading(path.c_str());
  if (file == 0) return false;
  // A block read gives all the bytes asked for or none and then leaves the
  // position as it was: whole chunks while they last, then halves, so that
  // the rest takes a dozen reads instead of one per byte.
  char chunk[4096];
  for (int size = sizeof chunk; size > 0; size /= 2) {
    while (ReadFileBlock(chunk, size, file) > 0) bytes.append(chunk, static_cast<std::size_t>(size));
  }
  CloseReadFile(file);
  return true;
}

const TextLine& errorLine() {
  static const TextLine line = TextLine::fromShiftJis("ERROR", 5);
  return line;
}

std::unique_ptr<TextBlockList> parse(const ResourceEntry& entry) {
  std::string bytes;
  if (!readWholeFile(entry.path, bytes)) {
    ReportToPlayer("The event script \"" + entry.path +
                   "\" is missing or unreadable; the game folder is incomplete. "
                   "Rebuild it with scripts/run.");
    throw std::runtime_error("Exception : TextReader::load");
  }
  if (!decoder().ok()) {
    ReportToPlayer("Cannot read \"" + entry.path + "\": this system cannot convert Shift-JIS (CP932) text.");
    throw std::runtime_error("Exception : TextReader::load");
  }
  return TextBlockList::fromBytes(bytes);
}

}  // namespace

// ---- TextBlockList ------------------------------------------------------------

std::unique_ptr<TextBlockList> TextBlockList::fromBytes(std::string_view bytes) {
  auto list = std::make_unique<TextBlockList>();
  int current = -1;
  char buffer[256];
  ScriptLines lines(bytes);
  for (int length = lines.next(buffer); length >= 0; length = lines.next(buffer)) {
    // A zero byte ends the text as it would for any C string.
    length = static_cast<int>(strnlen(buffer, static_cast<std::size_t>(length)));
    buffer[length] = '\0';
    int n = current;
    if (headerBlock(buffer, n) && n != current) {
      current = n;
      if (static_cast<int>(list->blocks.size()) <= n) list->blocks.resize(static_cast<std::size_t>(n) + 1);
    } else if (current >= 0) {
      list->blocks[static_cast<std::size_t>(current)].push_back(TextLine::fromShiftJis(buffer, length));
    }
  }
  return list;
}

// ---- TextLine -----------------------------------------------------------------

TextLine TextLine::fromShiftJis(const char* bytes, int length) {
  TextLine line;
  line.utf8Prefix_.reserve(static_cast<std::size_t>(length) + 1);
  int i = 0;
  while (i < length) {
    const int width = isLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    if (i + width > length) break;  // the line was cut inside this character
    line.text_ += decoder().decode(bytes + i, width);
    const int utf8 = static_cast<int>(line.text_.size());
    // A prefix ending inside the character leaves it out.
    if (width == 2) line.utf8Prefix_.push_back(line.utf8Prefix_.back());
    line.utf8Prefix_.push_back(utf8);
    i += width;
  }
  return line;
}

std::string TextLine::prefix(int bytes) const {
  if (bytes <= 0) return {};
  if (bytes >= byteLength()) return text_;
  return text_.substr(0, static_cast<std::size_t>(utf8Prefix_[static_cast<std::size_t>(bytes)]));
}

// ---- TextReader ---------------------------------------------------------------

TextReader::~TextReader() { unload(); }

void TextReader::load(const ResourceEntry& e) {
  unload();
  // A file that cannot be parsed throws from `parse`, with nothing held.
  const TextBlockList* taken = hold_.acquire<TextBlockList>(e, [&] { return parse(e); });
  if (!taken) throw std::runtime_error("Exception : TextReader::load");
  blocks = taken;
  loaded = true;
  entry = &e;
}

void TextReader::unload() {
  hold_.release();
  loaded = false;
  blocks = nullptr;
}

int TextReader::getBlockCount() const { return loaded ? static_cast<int>(blocks->blocks.size()) : 0; }

int TextReader::getLineCount(int block) const {
  if (block < 0 || block >= getBlockCount()) return 0;
  return static_cast<int>(blocks->blocks[static_cast<std::size_t>(block)].size());
}

std::string TextReader::getLine(int block, int line) const { return getTextLine(block, line).text(); }

const TextLine& TextReader::getTextLine(int block, int line) const {
  if (line < 0 || line >= getLineCount(block)) return errorLine();
  return blocks->blocks[static_cast<std::size_t>(block)][static_cast<std::size_t>(line)];
}
