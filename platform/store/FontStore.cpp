#include "platform/store/FontStore.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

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

// The well-formed characters of the first `byteLength` bytes; invalid bytes
// are dropped so that the font library never draws a replacement box.
std::string wellFormedText(const char* text, int byteLength) {
  std::string kept;
  walkCharacters(text, byteLength, [&kept](const char* start, int length) {
    kept.append(start, static_cast<std::size_t>(length));
  });
  return kept;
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

// The face at the largest point size whose row fits in `rowHeight` pixels, so
// that rows stacked `rowHeight` apart never overlap.
TTF_Font* openFontForRow(const std::string& fontFile, int rowHeight) {
  TTF_Font* font = TTF_OpenFont(fontFile.c_str(), rowHeight);
  if (font == nullptr) {
    return nullptr;
  }
  for (int points = rowHeight; TTF_FontHeight(font) > rowHeight && points > 1;) {
    --points;
    TTF_SetFontSize(font, points);
  }
  return font;
}

// The anti-aliased text as 8-bit coverage, at most `rowHeight` rows.
void rasterise(TTF_Font* font, const std::string& text, int rowHeight, RenderedText& out) {
  out.rendered = true;
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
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

enum class State { NotOpenedYet, Open, Closed };

struct Font {
  int rowHeight = 0;
  TTF_Font* ttf = nullptr;  // made on first use once the library is open
};

}  // namespace

struct FontStore::Impl {
  State state = State::NotOpenedYet;
  std::string fontFile;
  std::map<int, Font> fonts;
  int nextHandle = 1;
  TextCache cache;
  int renders = 0;

  // The font ready to draw with, or nullptr.
  Font* usableFont(int handle) {
    if (state != State::Open) {
      return nullptr;
    }
    const auto found = fonts.find(handle);
    if (found == fonts.end()) {
      return nullptr;
    }
    Font& font = found->second;
    if (font.ttf == nullptr) {
      font.ttf = openFontForRow(fontFile, font.rowHeight);
    }
    return font.ttf != nullptr ? &font : nullptr;
  }

  RenderedText& measured(int handle, const Font& font, const std::string& text) {
    RenderedText& entry = cache.entry(handle, text);
    if (entry.width < 0 && TTF_SizeUTF8(font.ttf, text.c_str(), &entry.width, nullptr) != 0) {
      entry.width = -1;
    }
    return entry;
  }

  RenderedText& rendered(int handle, const Font& font, const std::string& text) {
    RenderedText& entry = cache.entry(handle, text);
    if (!entry.rendered) {
      rasterise(font.ttf, text, font.rowHeight, entry);
      ++renders;
    }
    return entry;
  }

  void closeFonts() {
    for (auto& [handle, font] : fonts) {
      if (font.ttf != nullptr) {
        TTF_CloseFont(font.ttf);
      }
    }
    fonts.clear();
    cache.clear();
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
  if (TTF_Init() != 0) {
    error = std::string("the font library cannot start: ") + TTF_GetError();
    return false;
  }
  TTF_Font* probe = fontFile.empty() ? nullptr : TTF_OpenFont(fontFile.c_str(), 12);
  if (probe == nullptr) {
    TTF_Quit();
    error = "font not found" + (fontFile.empty() ? std::string() : " (" + fontFile + ")") +
            ": install the Debian package fonts-ipafont-gothic "
            "(sudo apt-get install fonts-ipafont-gothic)";
    return false;
  }
  TTF_CloseFont(probe);
  impl_->fontFile = fontFile;
  impl_->state = State::Open;
  return true;
}

void FontStore::close() {
  impl_->closeFonts();
  if (impl_->state == State::Open) {
    TTF_Quit();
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
  impl_->fonts[handle] = Font{size, nullptr};
  return handle;
}

int FontStore::remove(int handle) {
  const auto found = impl_->fonts.find(handle);
  if (found == impl_->fonts.end()) {
    return -1;
  }
  if (found->second.ttf != nullptr) {
    TTF_CloseFont(found->second.ttf);
  }
  impl_->fonts.erase(found);
  impl_->cache.dropFont(handle);
  return 0;
}

int FontStore::draw(Canvas& canvas, int x, int y, const char* utf8, std::uint32_t colour, int handle) {
  Font* font = impl_->usableFont(handle);
  if (font == nullptr) {
    return -1;
  }
  const int length = utf8 == nullptr ? 0 : static_cast<int>(std::strlen(utf8));
  const std::string text = wellFormedText(utf8, length);
  if (text.empty()) {
    return 0;
  }
  const RenderedText& rendered = impl_->rendered(handle, *font, text);
  if (!rendered.coverage.empty()) {
    canvas.drawCoverage(rendered.coverage.data(), rendered.w, rendered.h, rendered.w, x, y, rgbOf(colour));
  }
  return 0;
}

int FontStore::width(const char* utf8, int byteLength, int handle) {
  Font* font = impl_->usableFont(handle);
  if (font == nullptr) {
    return -1;
  }
  const std::string text = wellFormedText(utf8, lengthWithin(utf8, byteLength));
  if (text.empty()) {
    return 0;
  }
  return impl_->measured(handle, *font, text).width;
}

FontStore::CacheCounts FontStore::cacheCounts() const {
  return CacheCounts{impl_->cache.size(), impl_->renders};
}

int wholeCharacterPrefix(const char* text, int byteLength) {
  if (text == nullptr || byteLength <= 0) {
    return 0;
  }
  return walkCharacters(text, byteLength, [](const char*, int) {});
}

}  // namespace platform
