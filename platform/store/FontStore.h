// Fonts by handle over the Japanese gothic face, with a cache of rendered
// strings so that text drawn every frame is rasterised once.
#pragma once

#include <cstdint>
#include <string>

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

  // What the string cache holds and how many strings were rasterised so far;
  // lets tests see that a string drawn again is not rasterised again.
  struct CacheCounts {
    int cachedStrings = 0;
    int renders = 0;
  };
  CacheCounts cacheCounts() const;

 private:
  struct Impl;
  Impl* impl_;
};

// The length of the longest prefix of the first `byteLength` bytes of `text`
// that ends on a whole UTF-8 character.
int wholeCharacterPrefix(const char* text, int byteLength);

}  // namespace platform
