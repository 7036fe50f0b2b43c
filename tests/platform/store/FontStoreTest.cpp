#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Canvas.h"
#include "platform/store/FontStore.h"
#include "support/Golden.h"

namespace {

using platform::Canvas;
using platform::FontStore;

const char* const kSample = "くるみ ATK : 12 ゲームオーバー";
constexpr int kRowSizes[] = {12, 16, 20, 24};

struct InkBox {
  int left = Canvas::kWidth, top = Canvas::kHeight, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

// The box around every pixel that is not black.
InkBox inkOf(const Canvas& canvas) {
  InkBox box;
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      if (canvas.pixel(x, y) != 0) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    }
  }
  return box;
}

// Canvases are large; keep them off the stack.
std::unique_ptr<Canvas> blankCanvas() {
  auto canvas = std::make_unique<Canvas>();
  canvas->clear(0);
  return canvas;
}

bool samePixels(const Canvas& a, const Canvas& b) {
  return std::equal(a.pixels(), a.pixels() + Canvas::kWidth * Canvas::kHeight, b.pixels());
}

class FontStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(fonts_.open(platform::findFontFile(), error)) << error;
  }

  FontStore fonts_;
};

TEST(FindFontFile, NamesAnInstalledGothicFace) {
  const std::string file = platform::findFontFile();
  ASSERT_FALSE(file.empty()) << "install the Debian package fonts-ipafont-gothic";
  EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
}

TEST(FontStoreOpen, AMissingFontFileTellsWhatToInstall) {
  for (const char* file : {"/nonexistent/font.ttf", ""}) {
    FontStore fonts;
    std::string error;
    EXPECT_FALSE(fonts.open(file, error)) << file;
    EXPECT_NE(error.find("fonts-ipafont-gothic"), std::string::npos) << error;
    EXPECT_FALSE(fonts.isOpen());
  }
}

TEST(FontStoreOpen, AFontCreatedBeforeOpeningWorksOnceOpen) {
  FontStore fonts;
  const int handle = fonts.create(16);
  ASSERT_GT(handle, 0);
  auto canvas = blankCanvas();
  EXPECT_EQ(fonts.draw(*canvas, 0, 0, "ATK", 0xFFFFFF, handle), -1);
  EXPECT_EQ(fonts.width("ATK", 3, handle), -1);

  std::string error;
  ASSERT_TRUE(fonts.open(platform::findFontFile(), error)) << error;
  EXPECT_EQ(fonts.draw(*canvas, 0, 0, "ATK", 0xFFFFFF, handle), 0);
  EXPECT_FALSE(inkOf(*canvas).empty());
  EXPECT_GT(fonts.width("ATK", 3, handle), 0);
}

TEST_F(FontStoreTest, AClosedStoreRefusesEverything) {
  const int handle = fonts_.create(16);
  ASSERT_GT(handle, 0);
  fonts_.close();
  auto canvas = blankCanvas();
  EXPECT_FALSE(fonts_.isOpen());
  EXPECT_EQ(fonts_.create(16), -1);
  EXPECT_EQ(fonts_.draw(*canvas, 0, 0, "ATK", 0xFFFFFF, handle), -1);
  EXPECT_EQ(fonts_.width("ATK", 3, handle), -1);
  EXPECT_EQ(fonts_.remove(handle), -1);
  EXPECT_TRUE(inkOf(*canvas).empty());
}

TEST_F(FontStoreTest, UnknownHandlesDrawNothingAndAnswerMinusOne) {
  const int removed = fonts_.create(16);
  ASSERT_EQ(fonts_.remove(removed), 0);
  auto canvas = blankCanvas();
  for (int handle : {0, -1, removed, 999}) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(fonts_.draw(*canvas, 0, 0, "ATK", 0xFFFFFF, handle), -1);
    EXPECT_EQ(fonts_.width("ATK", 3, handle), -1);
    EXPECT_EQ(fonts_.remove(handle), -1);
  }
  EXPECT_TRUE(inkOf(*canvas).empty());
  EXPECT_EQ(fonts_.create(0), -1);
}

// Rows of text are stacked `size` pixels apart, so the ink of a row must stay
// inside it, and the face should fill most of it.
TEST_F(FontStoreTest, TextStaysInsideItsRowFromTheTopLeftCorner) {
  const std::string text = std::string(kSample) + " gjpqy Éj";
  int previousWidth = 0;
  for (int size : kRowSizes) {
    SCOPED_TRACE(size);
    const int handle = fonts_.create(size);
    auto canvas = blankCanvas();
    const int x = 10;
    const int y = 100;
    ASSERT_EQ(fonts_.draw(*canvas, x, y, text.c_str(), 0xFFFFFF, handle), 0);
    const int width = fonts_.width(text.c_str(), static_cast<int>(text.size()), handle);
    const InkBox ink = inkOf(*canvas);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.top, y);
    EXPECT_LT(ink.bottom, y + size);
    EXPECT_GE(ink.bottom - ink.top + 1, size * 3 / 4);
    EXPECT_GE(ink.left, x);
    EXPECT_LT(ink.right, x + width);
    EXPECT_GT(width, previousWidth);
    previousWidth = width;
  }
}

TEST_F(FontStoreTest, TextIsPaintedInItsColourWithWhiteForMinusOne) {
  const int handle = fonts_.create(24);
  struct Case {
    std::uint32_t colour;
    std::uint32_t painted;
  };
  for (const Case c : {Case{0x3366CC, 0x3366CC}, Case{0xFFFFFFFF, 0xFFFFFF}}) {
    SCOPED_TRACE(c.colour);
    auto canvas = blankCanvas();
    ASSERT_EQ(fonts_.draw(*canvas, 0, 0, "■", c.colour, handle), 0);
    // The square's inside is fully covered; its anti-aliased rim is darker.
    std::uint32_t brightest = 0;
    int brighterThanTheColour = 0;
    for (int i = 0; i < Canvas::kWidth * Canvas::kHeight; ++i) {
      const std::uint32_t p = canvas->pixels()[i];
      for (int shift : {0, 8, 16}) {
        brighterThanTheColour += (p >> shift & 0xFF) > (c.painted >> shift & 0xFF) ? 1 : 0;
      }
      brightest = std::max(brightest, p);
    }
    EXPECT_EQ(brighterThanTheColour, 0);
    EXPECT_EQ(brightest, c.painted);
  }
}

TEST_F(FontStoreTest, EmptyTextDrawsNothingAndMeasuresZero) {
  const int handle = fonts_.create(16);
  auto canvas = blankCanvas();
  EXPECT_EQ(fonts_.draw(*canvas, 0, 0, "", 0xFFFFFF, handle), 0);
  EXPECT_EQ(fonts_.draw(*canvas, 0, 0, nullptr, 0xFFFFFF, handle), 0);
  EXPECT_TRUE(inkOf(*canvas).empty());
  EXPECT_EQ(fonts_.width("", 0, handle), 0);
  EXPECT_EQ(fonts_.width("ATK", 0, handle), 0);
  EXPECT_EQ(fonts_.width("ATK", -3, handle), 0);
  EXPECT_EQ(fonts_.width(nullptr, 5, handle), 0);
}

TEST_F(FontStoreTest, WidthMeasuresOnlyTheFirstBytesUpToTheTextsEnd) {
  const int handle = fonts_.create(16);
  const char* text = "ATK : 12";
  EXPECT_EQ(fonts_.width(text, 3, handle), fonts_.width("ATK", 3, handle));
  EXPECT_LT(fonts_.width(text, 3, handle), fonts_.width(text, 8, handle));
  EXPECT_EQ(fonts_.width(text, 100, handle), fonts_.width(text, 8, handle));
}

// Lines read from files are cut at 255 bytes, which can split a character;
// such text, and text with stray bytes, must draw and measure as its whole,
// well-formed characters.
TEST_F(FontStoreTest, CutAndMalformedTextDrawsAsItsWellFormedCharacters) {
  std::string longLine = "a";
  for (int i = 0; i < 85; ++i) longLine += "く";
  std::string longLineWhole = "a";
  for (int i = 0; i < 84; ++i) longLineWhole += "く";

  struct Case {
    const char* name;
    std::string text;
    std::string wellFormed;
  };
  const Case cases[] = {
      {"255-byte cut through a character", longLine.substr(0, 255), longLineWhole},
      {"cut after one of three bytes", "ゲーム\xE3", "ゲーム"},
      {"cut after two of three bytes", "ゲーム\xE3\x81", "ゲーム"},
      {"cut after three of four bytes", "ATK\xF0\x9F\x98", "ATK"},
      {"invalid byte", "AT\xFFK", "ATK"},
      {"stray continuation byte", std::string("\x80") + "ATK", "ATK"},
      {"overlong slash", "A\xC0\xAFTK", "ATK"},
      {"surrogate half", "A\xED\xA0\x80TK", "ATK"},
      {"lead byte followed by text", "A\xE3TK", "ATK"},
      {"nothing well-formed", "\xFF\xFE", ""},
  };
  const int handle = fonts_.create(16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto drawn = blankCanvas();
    auto expected = blankCanvas();
    EXPECT_EQ(fonts_.draw(*drawn, 4, 4, c.text.c_str(), 0xFFFFFF, handle), 0);
    fonts_.draw(*expected, 4, 4, c.wellFormed.c_str(), 0xFFFFFF, handle);
    EXPECT_TRUE(samePixels(*drawn, *expected));
    EXPECT_EQ(fonts_.width(c.text.c_str(), static_cast<int>(c.text.size()), handle),
              fonts_.width(c.wellFormed.c_str(), static_cast<int>(c.wellFormed.size()), handle));
  }
  EXPECT_EQ(fonts_.width(longLine.c_str(), 255, handle),
            fonts_.width(longLineWhole.c_str(), static_cast<int>(longLineWhole.size()), handle));
}

TEST(WholeCharacterPrefix, EndsOnTheLastWholeCharacter) {
  struct Case {
    const char* text;
    int byteLength;
    int expected;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"ATK", 2, 2},
      {"ATK", -1, 0},
      {"く", 1, 0},
      {"く", 2, 0},
      {"く", 3, 3},
      {"aくa", 3, 1},
      {"aくa", 5, 5},
      {"\xF0\x9F\x98\x80", 3, 0},
      {"\xF0\x9F\x98\x80", 4, 4},
      // Bytes that start no character are whole on their own: drawing skips
      // them, and cutting there loses nothing.
      {"A\xFFz", 2, 2},
      {"A\x80", 2, 2},
      {"A\xE3z", 3, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::wholeCharacterPrefix(c.text, c.byteLength), c.expected)
        << '"' << c.text << "\" cut at " << c.byteLength;
  }
  EXPECT_EQ(platform::wholeCharacterPrefix(nullptr, 4), 0);
}

TEST_F(FontStoreTest, AStringDrawnAgainIsNotRasterisedAgain) {
  const int handle = fonts_.create(16);
  auto canvas = blankCanvas();
  const int rendersBefore = fonts_.cacheCounts().renders;
  for (int frame = 0; frame < 50; ++frame) {
    fonts_.draw(*canvas, 0, 0, kSample, 0xFFFFFF, handle);
    fonts_.width(kSample, static_cast<int>(std::strlen(kSample)), handle);
  }
  EXPECT_EQ(fonts_.cacheCounts().renders, rendersBefore + 1);
}

TEST_F(FontStoreTest, TheCacheIsBoundedAndForgetsARemovedFont) {
  const int kept = fonts_.create(12);
  const int removed = fonts_.create(16);
  auto canvas = blankCanvas();
  for (int i = 0; i < 2000; ++i) {
    const std::string text = "HP " + std::to_string(i);
    fonts_.draw(*canvas, 0, 0, text.c_str(), 0xFFFFFF, removed);
  }
  const int full = fonts_.cacheCounts().cachedStrings;
  EXPECT_GE(full, 256);
  EXPECT_LE(full, 512);

  fonts_.draw(*canvas, 0, 0, "MP", 0xFFFFFF, kept);
  EXPECT_EQ(fonts_.remove(removed), 0);
  EXPECT_EQ(fonts_.cacheCounts().cachedStrings, 1);
}

// Windows make and free their fonts with their modes; a font made again at a
// row height drawn before must not rasterise its glyphs again, nor a new
// line of glyphs it has.
TEST_F(FontStoreTest, GlyphsOutliveTheirFontsHandles) {
  auto canvas = blankCanvas();
  const int first = fonts_.create(20);
  fonts_.draw(*canvas, 0, 0, "ATK : 12", 0xFFFFFF, first);
  const int rendered = fonts_.cacheCounts().glyphRenders;
  EXPECT_GT(rendered, 0);
  ASSERT_EQ(fonts_.remove(first), 0);

  const int again = fonts_.create(20);
  fonts_.draw(*canvas, 0, 0, "ATK : 12", 0xFFFFFF, again);
  fonts_.draw(*canvas, 0, 0, "12 : KTA", 0xFFFFFF, again);
  EXPECT_EQ(fonts_.cacheCounts().glyphRenders, rendered);
  fonts_.draw(*canvas, 0, 0, "ATK : 12", 0xFFFFFF, fonts_.create(24));
  EXPECT_GT(fonts_.cacheCounts().glyphRenders, rendered);
}

// A face that kerns and joins letters (here DejaVu Sans, when installed) is
// laid out by the font library pair by pair, so its lines must never be
// composed from glyphs.
TEST(FontStoreOtherFace, AKernedFacesLinesAreTheLibrarys) {
  const char* const file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::is_regular_file(file)) GTEST_SKIP() << file << " is not installed";
  FontStore fonts;
  std::string error;
  ASSERT_TRUE(fonts.open(file, error)) << error;
  const int handle = fonts.create(20);
  for (const char* text : {"AV Wa To", "LT"}) {
    EXPECT_FALSE(fonts.composesLine(text, handle)) << text;
    EXPECT_EQ(fonts.lineCoverage(text, handle), fonts.libraryLineCoverage(text, handle)) << text;
  }
  EXPECT_EQ(fonts.cacheCounts().glyphRenders, 0);
}

using FontStoreGolden = FontStoreTest;

TEST_F(FontStoreGolden, JapaneseTextInEverySizeMatchesTheGoldenImage) {
  auto canvas = std::make_unique<Canvas>();
  canvas->clear(0x101828);
  int y = 8;
  for (int size : kRowSizes) {
    const int handle = fonts_.create(size);
    for (std::uint32_t colour : {0xFFFFFFu, 0xFFC040u}) {
      ASSERT_EQ(fonts_.draw(*canvas, 8, y, kSample, colour, handle), 0);
      y += size + 4;
    }
  }
  EXPECT_TRUE(testsupport::matchesGolden(*canvas, "text_sizes"));
}

// UTF-8 of one code point.
std::string utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Lines are composed from glyphs stored at their first use; whatever the
// characters and their order, the coverage must be the font library's own
// rendering of the whole line, or text on screen would move by a pixel.
TEST_F(FontStoreTest, ComposedLinesMatchTheLibrarysRenderingToTheByte) {
  std::vector<char32_t> characters;
  const auto addRange = [&characters](char32_t first, char32_t last, char32_t step = 1) {
    for (char32_t c = first; c <= last; c += step) characters.push_back(c);
  };
  addRange(0x20, 0x7E);      // ASCII
  addRange(0xA1, 0xFF);      // Latin-1
  addRange(0x3000, 0x303F);  // Japanese punctuation
  addRange(0x3041, 0x3096);  // hiragana
  addRange(0x30A1, 0x30FF);  // katakana
  addRange(0xFF01, 0xFF9F);  // full-width and half-width forms
  addRange(0x2190, 0x25FF, 7);
  addRange(0x4E00, 0x9FFF, 37);  // a spread of kanji
  std::uint32_t seed = 20261215;
  const auto next = [&seed] {
    seed = seed * 1664525U + 1013904223U;
    return seed >> 8U;
  };
  // Each line with whether it is composed from glyphs: a line of characters
  // that the face has and that shaping leaves alone is; one holding a
  // combining mark, a format or control character, or a character the face
  // lacks goes to the library whole.
  struct Line {
    std::string text;
    bool composed;
  };
  std::vector<Line> lines = {
      {"けもりりに67ポイントのダメージを与えた", true},
      {"HP:+96/ATK:+3/DEF:+3/SPD:+0", true},
      {"  ", true},
      {"j", true},
      {"fj//WW__", true},
      {"か\u3099き\u309Aく", false},        // voicing marks the face joins with the kana
      {"e\u0301\u0300", false},             // combining accents
      {"A\u00ADB", false},                  // a soft hyphen, which shaping may hide
      {"ゲーム\U0001F600オーバー", false},  // a character the face lacks
      {"tab\there", false},
  };
  const int handle = fonts_.create(20);
  std::vector<char32_t> composable;
  for (char32_t c : characters) {
    const std::string text = utf8Of(c);
    const bool composed = fonts_.composesLine(text.c_str(), handle);
    if (composed) composable.push_back(c);
    lines.push_back({text, composed});
  }
  // Many of the kanji sampled are not in the face; the random lines are made
  // of characters it has, so that they are composed.
  EXPECT_GT(composable.size(), 800U);
  for (int i = 0; i < 120; ++i) {
    std::string text;
    const int length = 1 + static_cast<int>(next() % 24);
    for (int k = 0; k < length; ++k) text += utf8Of(composable[next() % composable.size()]);
    lines.push_back({text, true});
  }
  for (int size : {12, 16, 20, 24, 32}) {
    const int sized = fonts_.create(size);
    int mismatches = 0;
    for (const Line& line : lines) {
      const char* text = line.text.c_str();
      EXPECT_EQ(fonts_.composesLine(text, sized), line.composed) << "size " << size << ": \"" << line.text << '"';
      const FontStore::LineCoverage composed = fonts_.lineCoverage(text, sized);
      const FontStore::LineCoverage library = fonts_.libraryLineCoverage(text, sized);
      if (composed != library && ++mismatches <= 5) {
        ADD_FAILURE() << "size " << size << ": \"" << line.text << "\" composed " << composed.w << "x"
                      << composed.h << ", the library's " << library.w << "x" << library.h;
      }
      EXPECT_EQ(fonts_.width(text, static_cast<int>(line.text.size()), sized), library.w)
          << "size " << size << ": \"" << line.text << '"';
    }
    EXPECT_EQ(mismatches, 0) << "size " << size;
  }
}

}  // namespace
