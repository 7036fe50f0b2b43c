#include "platform/store/FontStore.h"

#include <fcntl.h>
#include <ft2build.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/MediaLibraries.h"
#include "platform/render/Canvas.h"

namespace platform {

std::string findFontFile() {
  static const char* const kCandidates[] = {
      "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
      "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
      "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
  };
  for (const char* candidate : kCandidates) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) {
      return candidate;
    }
  }
  return {};
}

namespace {

// ---- UTF-8 ----------------------------------------------------------------

constexpr int kCutByTheEnd = 0;
constexpr int kNotACharacter = -1;

bool inRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// The byte count of the character starting at `text`, kCutByTheEnd when the
// `available` bytes end inside it, kNotACharacter when its first bytes are not
// well-formed UTF-8 (stray continuation, overlong form, surrogate, beyond
// U+10FFFF).
int characterLength(const unsigned char* text, int available) {
  const unsigned char lead = text[0];
  int length = 0;
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
  if (lead < 0x80) {
    return 1;
  } else if (inRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (inRange(lead, 0xE0, 0xEF)) {
    length = 3;
    secondLow = lead == 0xE0 ? 0xA0 : 0x80;
    secondHigh = lead == 0xED ? 0x9F : 0xBF;
  } else if (inRange(lead, 0xF0, 0xF4)) {
    length = 4;
    secondLow = lead == 0xF0 ? 0x90 : 0x80;
    secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return kNotACharacter;
  }
  for (int i = 1; i < length; ++i) {
    if (i >= available) {
      return kCutByTheEnd;
    }
    const bool fits = i == 1 ? inRange(text[i], secondLow, secondHigh) : inRange(text[i], 0x80, 0xBF);
    if (!fits) {
      return kNotACharacter;
    }
  }
  return length;
}

// Calls `onCharacter(start, length)` for each whole character of the first
// `byteLength` bytes. Bytes that cannot start a character are passed over one
// at a time; a character cut by the end stops the walk. Answers the bytes
// walked.
template <typename OnCharacter>
int walkCharacters(const char* text, int byteLength, OnCharacter onCharacter) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  int position = 0;
  while (position < byteLength) {
    const int length = characterLength(bytes + position, byteLength - position);
    if (length == kCutByTheEnd) {
      break;
    }
    if (length == kNotACharacter) {
      ++position;
      continue;
    }
    onCharacter(text + position, length);
    position += length;
  }
  return position;
}

// The code point of a well-formed character of `length` bytes.
char32_t codePointOf(const char* start, int length) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(start);
  if (length == 1) {
    return bytes[0];
  }
  char32_t point = bytes[0] & (0x7FU >> length);
  for (int i = 1; i < length; ++i) {
    point = (point << 6U) | (bytes[i] & 0x3FU);
  }
  return point;
}

// The well-formed characters of the first `byteLength` bytes; invalid bytes
// are dropped so that the font library never draws a replacement box.
std::string wellFormedText(const char* text, int byteLength) {
  std::string kept;
  walkCharacters(text, byteLength, [&kept](const char* start, int length) {
    kept.append(start, static_cast<std::size_t>(length));
  });
  return kept;
}

// The well-formed characters of a C string; none for nullptr.
std::string wellFormedText(const char* text) {
  return text == nullptr ? std::string() : wellFormedText(text, static_cast<int>(std::strlen(text)));
}

// The game's text is a C string: its zero ends it even when the caller's
// count runs further.
int lengthWithin(const char* text, int byteLength) {
  if (text == nullptr || byteLength <= 0) {
    return 0;
  }
  const void* zero = std::memchr(text, '\0', static_cast<std::size_t>(byteLength));
  return zero == nullptr ? byteLength : static_cast<int>(static_cast<const char*>(zero) - text);
}

// ---- The string cache -------------------------------------------------------

constexpr std::size_t kCachedStrings = 512;

struct RenderedText {
  int width = -1;  // -1 until measured
  bool rendered = false;
  int w = 0;
  int h = 0;
  std::vector<std::uint8_t> coverage;
};

// The most recently used strings of every font; the least recently used one
// goes when a new one does not fit.
class TextCache {
 public:
  RenderedText& entry(int font, const std::string& text) {
    Key key{font, text};
    const auto found = index_.find(key);
    if (found != index_.end()) {
      order_.splice(order_.begin(), order_, found->second);
      return found->second->second;
    }
    if (order_.size() >= kCachedStrings) {
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    order_.emplace_front(key, RenderedText{});
    index_.emplace(std::move(key), order_.begin());
    return order_.front().second;
  }

  void dropFont(int font) {
    for (auto it = order_.begin(); it != order_.end();) {
      if (it->first.first == font) {
        index_.erase(it->first);
        it = order_.erase(it);
      } else {
        ++it;
      }
    }
  }

  void clear() {
    index_.clear();
    order_.clear();
  }

  int size() const { return static_cast<int>(order_.size()); }

 private:
  using Key = std::pair<int, std::string>;
  using Order = std::list<std::pair<Key, RenderedText>>;
  Order order_;  // most recently used first
  std::map<Key, Order::iterator> index_;
};

// ---- Rendering --------------------------------------------------------------

constexpr std::uint32_t kWhite = 0xFFFFFF;

std::uint32_t rgbOf(std::uint32_t colour) { return colour == 0xFFFFFFFFU ? kWhite : colour & kWhite; }

// The font file mapped into memory, read only, for as long as the store is
// open. The font library and FreeType open each of their faces from it:
// reading the file through system calls, as the library does from a path,
// makes a face cost about twice as much, and FreeType would map the file
// again for each face.
class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  bool map(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && status.st_size > 0) {
      void* start =
          mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
      if (start != MAP_FAILED) {
        start_ = start;
        size_ = static_cast<std::size_t>(status.st_size);
      }
    }
    ::close(descriptor);
    return start_ != nullptr;
  }
  void unmap() {
    if (start_ != nullptr) munmap(start_, size_);
    start_ = nullptr;
    size_ = 0;
  }
  ~MappedFile() { unmap(); }
  SDL_RWops* reader() const { return SDL_RWFromConstMem(start_, static_cast<int>(size_)); }
  const FT_Byte* bytes() const { return static_cast<const FT_Byte*>(start_); }
  FT_Long size() const { return static_cast<FT_Long>(size_); }

 private:
  void* start_ = nullptr;
  std::size_t size_ = 0;
};

// The face at the largest point size whose row fits in `rowHeight` pixels, so
// that rows stacked `rowHeight` apart never overlap; `points` is that size.
// `opened`, when not nullptr, is the face already open at `rowHeight` points.
TTF_Font* openFontForRow(const MappedFile& fontFile, int rowHeight, int& points, TTF_Font* opened) {
  TTF_Font* font = opened != nullptr ? opened : fontLibrary().TTF_OpenFontRW(fontFile.reader(), 1, rowHeight);
  if (font == nullptr) {
    return nullptr;
  }
  for (points = rowHeight; fontLibrary().TTF_FontHeight(font) > rowHeight && points > 1;) {
    --points;
    fontLibrary().TTF_SetFontSize(font, points);
  }
  return font;
}

// The library's whole-line rendering as 8-bit coverage, at most `rowHeight`
// rows.
void rasteriseLine(TTF_Font* font, const std::string& text, int rowHeight, RenderedText& out) {
  SDL_Surface* rendered =
      fontLibrary().TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (rendered == nullptr) {
    return;
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (argb == nullptr) {
    return;
  }
  out.w = argb->w;
  out.h = std::min(argb->h, rowHeight);
  out.coverage.resize(static_cast<std::size_t>(out.w) * static_cast<std::size_t>(out.h));
  for (int row = 0; row < out.h; ++row) {
    const auto* source = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(argb->pixels) + row * argb->pitch);
    std::uint8_t* target = out.coverage.data() + static_cast<std::size_t>(row) * out.w;
    for (int column = 0; column < out.w; ++column) {
      target[column] = static_cast<std::uint8_t>(source[column] >> 24U);
    }
  }
  SDL_FreeSurface(argb);
}

// ---- Lines composed from glyphs ----------------------------------------------
//
// The font library shapes and rasterises a whole line at each call, and keeps
// only 256 glyphs a font in slots chosen by the glyph's number, so Japanese
// text keeps pushing out the glyphs of the line before: a new message line
// cost 0.2-2 ms, several of them in the frame of a level-up. Each glyph is
// now rasterised once, by FreeType at the library's own size and settings,
// and lines are composed from the stored glyphs, laid out and joined as the
// library lays out and joins them, so the coverage is the same to the byte.

// Whether the library lays out a line of `face` glyph after glyph, so that
// lines can be composed from glyphs: it shapes with HarfBuzz, and the face
// moves no glyph (no kerning or positioning table) and replaces none in
// horizontal text except around combining marks (whose lines go to the
// library whole). The Japanese gothic faces are such faces; another face
// found in their place might not be, and then every line is the library's.
bool laidOutGlyphAfterGlyph(FT_Face face) {
  int major = 0;
  int minor = 0;
  int patch = 0;
  fontLibrary().TTF_GetHarfBuzzVersion(&major, &minor, &patch);
  if (major == 0 && minor == 0 && patch == 0) {
    return false;  // without HarfBuzz the library rounds and kerns on its own
  }
  FT_ULong length = 0;
  if (FT_HAS_KERNING(face) || rasteriser().FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, nullptr, &length) == 0) {
    return false;
  }
  if (rasteriser().FT_Load_Sfnt_Table(face, TTAG_GSUB, 0, nullptr, &length) != 0) {
    return true;  // no substitutions at all
  }
  std::vector<FT_Byte> table(length);
  if (rasteriser().FT_Load_Sfnt_Table(face, TTAG_GSUB, 0, table.data(), &length) != 0) {
    return false;
  }
  const auto word = [&table](std::size_t at) {
    return at + 2 <= table.size() ? static_cast<std::size_t>(table[at] << 8U | table[at + 1]) : std::size_t{0};
  };
  // The feature list: a count, then four-letter tags with offsets. Only glyph
  // composition and the vertical forms are allowed.
  const std::size_t features = word(6);
  const std::size_t count = word(features);
  if (features == 0 || features + 2 + count * 6 > table.size()) {
    return false;
  }
  static constexpr std::string_view kAllowed[] = {"ccmp", "vert", "vrt2", "vkna", "vrtr"};
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view tag(reinterpret_cast<const char*>(table.data() + features + 2 + i * 6), 4);
    if (std::find(std::begin(kAllowed), std::end(kAllowed), tag) == std::end(kAllowed)) {
      return false;
    }
  }
  return true;
}

// A box relative to the pen on the baseline, rows counted down from `top`.
struct GlyphBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
};

// One glyph as the library places it: the box that sizes the line, the
// rendered bitmap's own box with its 8-bit coverage, and the advance.
struct Glyph {
  GlyphBox box;
  GlyphBox ink;
  int advance = 0;
  std::vector<std::uint8_t> coverage;  // ink.width x ink.rows
};

// Characters that shaping may join with their neighbours, replace, or give no
// glyph of their own: combining marks (the face composes kana with voicing
// marks, letters with tone marks), tone letters, invisible format characters
// and controls. A line holding one is left to the library.
bool shapedWithNeighbours(char32_t c) {
  struct Range {
    char32_t first;
    char32_t last;
  };
  static constexpr Range kRanges[] = {
      {0x0000, 0x001F}, {0x007F, 0x009F}, {0x00AD, 0x00AD}, {0x02E5, 0x02E9}, {0x0300, 0x036F},
      {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x206F},
      {0x20D0, 0x20FF}, {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF},
      {0xFFF0, 0xFFFF}, {0xE0000, 0xE0FFF},
  };
  return std::any_of(std::begin(kRanges), std::end(kRanges),
                     [c](const Range& range) { return c >= range.first && c <= range.last; });
}

constexpr int floorPixels(FT_Pos x) { return static_cast<int>((x & -64) / 64); }
constexpr int ceilPixels(FT_Pos x) { return floorPixels(x + 63); }

GlyphBox boxOfBitmap(FT_GlyphSlot slot) {
  return {slot->bitmap_left, slot->bitmap_top, static_cast<int>(slot->bitmap.width),
          static_cast<int>(slot->bitmap.rows)};
}

// The glyph of `c` from `outlines`, set to the library's size, loaded and
// rendered with the library's settings (hinted, 256 greys). False when the
// face has none, or it is not an outline drawn in greys: such a line is left
// to the library.
bool rasteriseGlyph(FT_Face outlines, char32_t c, Glyph& made) {
  if (shapedWithNeighbours(c)) {
    return false;
  }
  const FT_UInt index = rasteriser().FT_Get_Char_Index(outlines, c);
  if (index == 0 || rasteriser().FT_Load_Glyph(outlines, index, FT_LOAD_DEFAULT | FT_LOAD_COLOR) != 0) {
    return false;
  }
  const FT_GlyphSlot slot = outlines->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
    return false;
  }
  // The library's box: the slot's bitmap box as loaded, which is empty for
  // an outline not yet rendered, and then the outline's metrics rounded out.
  made.box = boxOfBitmap(slot);
  const FT_Glyph_Metrics& metrics = slot->metrics;
  if (made.box.left == 0 && made.box.top == 0 && made.box.width == 0 && made.box.rows == 0) {
    made.box.left = floorPixels(metrics.horiBearingX);
    made.box.top = floorPixels(metrics.horiBearingY);
    made.box.width = ceilPixels(metrics.horiBearingX + metrics.width) - made.box.left;
    made.box.rows = ceilPixels(metrics.height);
  }
  made.advance = ceilPixels(metrics.horiAdvance);
  if (rasteriser().FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 ||
      slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || slot->bitmap.num_grays != 256) {
    return false;
  }
  made.ink = boxOfBitmap(slot);
  if (made.ink.width == 0) made.ink.rows = 0;  // the library draws no rows of a bitmap without columns
  const FT_Bitmap& bitmap = slot->bitmap;
  made.coverage.resize(static_cast<std::size_t>(made.ink.width) * static_cast<std::size_t>(made.ink.rows));
  for (int row = 0; row < made.ink.rows; ++row) {
    std::memcpy(made.coverage.data() + static_cast<std::size_t>(row) * made.ink.width,
                bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch,
                static_cast<std::size_t>(made.ink.width));
  }
  return true;
}

// The face at one row height: the library's font, FreeType's outlines at the
// same size, and the glyphs drawn so far. It lives as long as the store, not
// as a font handle: windows come and go with their modes, and opening the face
// again and drawing every glyph again would fall in a frame of play.
struct Face {
  int rowHeight = 0;
  TTF_Font* ttf = nullptr;     // opened when a font is made, or at its first use if made before the store opened
  FT_Face outlines = nullptr;  // nullptr when FreeType could not open it: lines go to the library
  std::unordered_map<char32_t, Glyph> glyphs;
  int glyphRenders = 0;

  // The glyph of `c`, rasterised at its first use; nullptr when it has to be
  // left to the library.
  const Glyph* glyph(char32_t c) {
    const auto found = glyphs.find(c);
    if (found != glyphs.end()) {
      return &found->second;
    }
    Glyph made;
    if (outlines == nullptr || !rasteriseGlyph(outlines, c, made)) {
      return nullptr;
    }
    ++glyphRenders;
    return &glyphs.emplace(c, std::move(made)).first->second;
  }
};

// The glyphs of `text` in order, or an empty list when one of them has to be
// left to the library.
std::vector<const Glyph*> glyphsOf(Face& face, const std::string& text) {
  std::vector<const Glyph*> glyphs;
  bool whole = true;
  walkCharacters(text.data(), static_cast<int>(text.size()), [&](const char* start, int length) {
    const Glyph* glyph = whole ? face.glyph(codePointOf(start, length)) : nullptr;
    whole = whole && glyph != nullptr;
    if (whole) glyphs.push_back(glyph);
  });
  if (!whole) glyphs.clear();
  return glyphs;
}

// The box of a line: each glyph's bitmap at its pen position, widened to the
// pen's end, and at least the font's height from its top.
struct LineBox {
  int minX = 0;
  int maxX = 0;
  int minY = 0;
  int maxY = 0;
};

LineBox boxOf(const std::vector<const Glyph*>& glyphs, int ascent, int height) {
  LineBox box{0, 0, 0, height};
  int pen = 0;
  for (const Glyph* glyph : glyphs) {
    const GlyphBox& own = glyph->box;
    box.minX = std::min(box.minX, pen + own.left);
    box.maxX = std::max(box.maxX, pen + own.left + own.width);
    box.minY = std::min(box.minY, ascent - own.top);
    box.maxY = std::max(box.maxY, ascent - own.top + own.rows);
    pen += glyph->advance;
  }
  box.maxX = std::max(box.maxX, pen);
  return box;
}

// The line composed from its glyphs, overlapping coverage joined as the
// library joins it (a bitwise or), at most `rowHeight` rows.
void composeLine(const std::vector<const Glyph*>& glyphs, TTF_Font* ttf, int rowHeight, RenderedText& out) {
  const int ascent = fontLibrary().TTF_FontAscent(ttf);
  const LineBox box = boxOf(glyphs, ascent, fontLibrary().TTF_FontHeight(ttf));
  if (box.maxX == box.minX) {
    return;  // the library draws nothing of a line without width
  }
  out.w = box.maxX - box.minX;
  out.h = std::min(box.maxY - box.minY, rowHeight);
  out.coverage.assign(static_cast<std::size_t>(out.w) * static_cast<std::size_t>(out.h), 0);
  int pen = -box.minX;
  for (const Glyph* glyph : glyphs) {
    const GlyphBox& ink = glyph->ink;
    const int x0 = pen + ink.left;
    const int y0 = ascent - ink.top - box.minY;
    const int firstColumn = std::max(0, -x0);
    const int endColumn = std::min(ink.width, out.w - x0);
    for (int row = std::max(0, -y0); row < ink.rows && y0 + row < out.h; ++row) {
      const std::uint8_t* source = glyph->coverage.data() + static_cast<std::size_t>(row) * ink.width;
      std::uint8_t* target = out.coverage.data() + static_cast<std::size_t>(y0 + row) * out.w + x0;
      for (int column = firstColumn; column < endColumn; ++column) {
        target[column] |= source[column];
      }
    }
    pen += glyph->advance;
  }
}

// The anti-aliased text as 8-bit coverage, at most `rowHeight` rows.
void rasterise(Face& face, const std::string& text, RenderedText& out) {
  out.rendered = true;
  const std::vector<const Glyph*> glyphs = glyphsOf(face, text);
  if (glyphs.empty()) {
    rasteriseLine(face.ttf, text, face.rowHeight, out);
  } else {
    composeLine(glyphs, face.ttf, face.rowHeight, out);
  }
}

// The width the library gives the line.
int widthOf(Face& face, const std::string& text) {
  const std::vector<const Glyph*> glyphs = glyphsOf(face, text);
  if (glyphs.empty()) {
    int width = -1;
    return fontLibrary().TTF_SizeUTF8(face.ttf, text.c_str(), &width, nullptr) == 0 ? width : -1;
  }
  const LineBox box =
      boxOf(glyphs, fontLibrary().TTF_FontAscent(face.ttf), fontLibrary().TTF_FontHeight(face.ttf));
  return box.maxX - box.minX;
}

enum class State { NotOpenedYet, Open, Closed };

// The size the font is first opened at, to see that it can be: the rate
// display's, which every frame shows.
constexpr int kProbePoints = 12;

}  // namespace

struct FontStore::Impl {
  State state = State::NotOpenedYet;
  MappedFile mapped;  // the font file
  // The face that showed the font can be opened, kept for the first face of
  // its size: a face costs milliseconds, and the start's first frame needs it.
  TTF_Font* probe = nullptr;
  FT_Library freetype = nullptr;  // the glyphs' own, apart from the library's
  enum class Composable { Unknown, Yes, No } composable = Composable::Unknown;
  std::map<int, int> rowHeights;  // of each handle
  std::map<int, Face> faces;      // by row height
  int nextHandle = 1;
  TextCache cache;
  int renders = 0;

  // The face of `handle` ready to draw with, or nullptr.
  Face* usableFace(int handle) {
    if (state != State::Open) {
      return nullptr;
    }
    const auto found = rowHeights.find(handle);
    if (found == rowHeights.end()) {
      return nullptr;
    }
    Face& face = faces[found->second];
    if (face.ttf == nullptr) {
      face.rowHeight = found->second;
      int points = 0;
      TTF_Font* opened = nullptr;
      if (face.rowHeight == kProbePoints) std::swap(opened, probe);
      face.ttf = openFontForRow(mapped, face.rowHeight, points, opened);
      face.outlines = face.ttf != nullptr ? openOutlines(points) : nullptr;
    }
    return face.ttf != nullptr ? &face : nullptr;
  }

  RenderedText& measured(int handle, Face& face, const std::string& text) {
    RenderedText& entry = cache.entry(handle, text);
    if (entry.width < 0) {
      entry.width = widthOf(face, text);
    }
    return entry;
  }

  RenderedText& rendered(int handle, Face& face, const std::string& text) {
    RenderedText& entry = cache.entry(handle, text);
    if (!entry.rendered) {
      rasterise(face, text, entry);
      ++renders;
    }
    return entry;
  }

  // The coverage of a line as drawn, or as the library renders it whole,
  // outside the string cache.
  LineCoverage coverageOf(const char* utf8, int handle, bool byTheLibrary) {
    Face* face = usableFace(handle);
    if (face == nullptr) {
      return {};
    }
    const std::string text = wellFormedText(utf8);
    RenderedText line;
    if (byTheLibrary) {
      rasteriseLine(face->ttf, text, face->rowHeight, line);
    } else {
      rasterise(*face, text, line);
    }
    return LineCoverage{line.w, line.h, std::move(line.coverage)};
  }

  // FreeType's face at the library's size for `points` (whose resolution,
  // left at zero, is FreeType's default as in the library), or nullptr when
  // lines of this face cannot be composed from glyphs.
  FT_Face openOutlines(int points) {
    FT_Face outlines = nullptr;
    if (freetype == nullptr ||
        rasteriser().FT_New_Memory_Face(freetype, mapped.bytes(), mapped.size(), 0, &outlines) != 0) {
      return nullptr;
    }
    if (composable == Composable::Unknown) {
      composable =
          FT_IS_SCALABLE(outlines) && laidOutGlyphAfterGlyph(outlines) ? Composable::Yes : Composable::No;
    }
    if (composable == Composable::No || rasteriser().FT_Set_Char_Size(outlines, 0, points * 64, 0, 0) != 0) {
      rasteriser().FT_Done_Face(outlines);
      return nullptr;
    }
    return outlines;
  }

  void closeFonts() {
    if (probe != nullptr) {
      fontLibrary().TTF_CloseFont(probe);
      probe = nullptr;
    }
    for (auto& [rowHeight, face] : faces) {
      if (face.ttf != nullptr) {
        fontLibrary().TTF_CloseFont(face.ttf);
      }
      if (face.outlines != nullptr) {
        rasteriser().FT_Done_Face(face.outlines);
      }
    }
    if (freetype != nullptr) {
      rasteriser().FT_Done_FreeType(freetype);
      freetype = nullptr;
    }
    faces.clear();
    rowHeights.clear();
    cache.clear();
    mapped.unmap();
  }
};

FontStore::FontStore() : impl_(new Impl) {}

FontStore::~FontStore() {
  close();
  delete impl_;
}

bool FontStore::open(const std::string& fontFile, std::string& error) {
  if (impl_->state == State::Open) {
    return true;
  }
  if (mediaLibraries(&error) == nullptr) {
    return false;
  }
  if (fontLibrary().TTF_Init() != 0) {
    error = std::string("the font library cannot start: ") + TTF_GetError();
    return false;
  }
  if (rasteriser().FT_Init_FreeType(&impl_->freetype) != 0) {
    impl_->freetype = nullptr;  // every line is then drawn by the library
  }
  impl_->probe = !fontFile.empty() && impl_->mapped.map(fontFile)
                     ? fontLibrary().TTF_OpenFontRW(impl_->mapped.reader(), 1, kProbePoints)
                     : nullptr;
  if (impl_->probe == nullptr) {
    impl_->closeFonts();
    fontLibrary().TTF_Quit();
    error = "font not found" + (fontFile.empty() ? std::string() : " (" + fontFile + ")") +
            ": install the Debian package fonts-ipafont-gothic "
            "(sudo apt-get install fonts-ipafont-gothic)";
    return false;
  }
  impl_->state = State::Open;
  return true;
}

void FontStore::close() {
  impl_->closeFonts();
  if (impl_->state == State::Open) {
    fontLibrary().TTF_Quit();
  }
  impl_->state = State::Closed;
}

void FontStore::reset() {
  close();
  delete impl_;
  impl_ = new Impl;
}

bool FontStore::isOpen() const { return impl_->state == State::Open; }

int FontStore::create(int size) {
  if (impl_->state == State::Closed || size < 1) {
    return -1;
  }
  const int handle = impl_->nextHandle++;
  impl_->rowHeights[handle] = size;
  // Opened now rather than at its first line, which is drawn in play.
  impl_->usableFace(handle);
  return handle;
}

int FontStore::remove(int handle) {
  if (impl_->rowHeights.erase(handle) == 0) {
    return -1;
  }
  impl_->cache.dropFont(handle);
  return 0;
}

int FontStore::draw(Canvas& canvas, int x, int y, const char* utf8, std::uint32_t colour, int handle) {
  Face* face = impl_->usableFace(handle);
  if (face == nullptr) {
    return -1;
  }
  const std::string text = wellFormedText(utf8);
  if (text.empty()) {
    return 0;
  }
  const RenderedText& rendered = impl_->rendered(handle, *face, text);
  if (!rendered.coverage.empty()) {
    canvas.drawCoverage(rendered.coverage.data(), rendered.w, rendered.h, rendered.w, x, y, rgbOf(colour));
  }
  return 0;
}

int FontStore::width(const char* utf8, int byteLength, int handle) {
  Face* face = impl_->usableFace(handle);
  if (face == nullptr) {
    return -1;
  }
  const std::string text = wellFormedText(utf8, lengthWithin(utf8, byteLength));
  if (text.empty()) {
    return 0;
  }
  return impl_->measured(handle, *face, text).width;
}

FontStore::CacheCounts FontStore::cacheCounts() const {
  int glyphRenders = 0;
  for (const auto& [rowHeight, face] : impl_->faces) {
    glyphRenders += face.glyphRenders;
  }
  return CacheCounts{impl_->cache.size(), impl_->renders, glyphRenders};
}

FontStore::LineCoverage FontStore::lineCoverage(const char* utf8, int handle) {
  return impl_->coverageOf(utf8, handle, false);
}

FontStore::LineCoverage FontStore::libraryLineCoverage(const char* utf8, int handle) {
  return impl_->coverageOf(utf8, handle, true);
}

bool FontStore::composesLine(const char* utf8, int handle) {
  Face* face = impl_->usableFace(handle);
  return face != nullptr && !glyphsOf(*face, wellFormedText(utf8)).empty();
}

int wholeCharacterPrefix(const char* text, int byteLength) {
  if (text == nullptr || byteLength <= 0) {
    return 0;
  }
  return walkCharacters(text, byteLength, [](const char*, int) {});
}

}  // namespace platform
