// Fonts by handle over the Japanese gothic face, with a cache of rendered
// strings so that text drawn every frame is rasterised once, and of glyphs so
// that a new string is composed from glyphs rasterised before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class Canvas;

// The font file: the proportional IPA Gothic face from the Debian package
// fonts-ipafont-gothic. Empty when none is installed.
std::string findFontFile();

class FontStore {
 public:
  FontStore();
  ~FontStore();
  FontStore(const FontStore&) = delete;
  FontStore& operator=(const FontStore&) = delete;

  // Opens the font library on `fontFile`; false (with a message) when it
  // cannot. Fonts created before this are made once it has run.
  bool open(const std::string& fontFile, std::string& error);
  // Frees every font and cached string; later calls answer -1.
  void close();
  // Closes and leaves the store as a new one: no fonts, handles counted from
  // 1 again, and fonts made from now on wait for the next `open`.
  void reset();
  bool isOpen() const;

  // `size` is the pixel height of a row. A handle > 0, or -1.
  int create(int size);
  int remove(int handle);
  int draw(Canvas& canvas, int x, int y, const char* utf8, std::uint32_t colour, int handle);
  int width(const char* utf8, int byteLength, int handle);

  // What the string cache holds, and how many strings and glyphs were
  // rasterised so far; lets tests see that a string drawn again is not
  // rasterised again, and that lines are composed from glyphs drawn once.
  struct CacheCounts {
    int cachedStrings = 0;
    int renders = 0;
    int glyphRenders = 0;
  };
  CacheCounts cacheCounts() const;

  // A line's coverage as `draw` puts it down (`w` x `h`, row by row), and as
  // the font library renders the whole line at once, which composing lines
  // from stored glyphs must match to the byte. Empty for an unusable handle.
  struct LineCoverage {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> coverage;
    bool operator==(const LineCoverage&) const = default;
  };
  LineCoverage lineCoverage(const char* utf8, int handle);
  LineCoverage libraryLineCoverage(const char* utf8, int handle);
  // Whether `draw` composes the line from stored glyphs rather than leaving it
  // to the font library whole.
  bool composesLine(const char* utf8, int handle);

 private:
  struct Impl;
  Impl* impl_;
};

// The length of the longest prefix of the first `byteLength` bytes of `text`
// that ends on a whole UTF-8 character.
int wholeCharacterPrefix(const char* text, int byteLength);

}  // namespace platform
