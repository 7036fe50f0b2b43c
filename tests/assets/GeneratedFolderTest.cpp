// The working folder the build lays out: every catalog file present and
// usable the way the game uses it.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame/ResourceCatalog.h"
#include "platform/render/Image.h"
#include "platform/store/SoundFormat.h"
#include "platform/store/SoundStore.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Joins the test's game folder with the catalog entry's relative path for one slot; every file
// check below reaches its file through this.
fs::path assetPath(int slot) { return testsupport::gameFolder() / resource(slot).path; }

std::uint32_t rgbAt(const platform::Image& image, int x, int y) {
  // Reads pixel (x, y) from the row-major pixel array and drops the top byte, which the opacity
  // test below treats as alpha. For example, on a 200-wide image, (3, 2) is index 2 * 200 + 3 =
  // 403. Nothing is bounds-checked, so callers keep x and y inside the image.
  return image.pixels[static_cast<std::size_t>(y * image.width + x)] & 0xFFFFFFU;
}

TEST(GeneratedFolder, HoldsEveryCatalogFileAndTheSaveFolder) {
  // Checked first, so that looping up to kEntries really visits every entry the catalog holds.
  ASSERT_EQ(ResourceCatalog::instance().size(), ResourceCatalog::kEntries);
  for (int slot = 0; slot < ResourceCatalog::kEntries; ++slot) {
    const fs::path path = assetPath(slot);
    EXPECT_TRUE(fs::is_regular_file(path)) << slot << ": " << path;
    // A file that exists but has zero length still fails here.
    EXPECT_GT(fs::file_size(path), 0U) << path;
  }
  EXPECT_TRUE(fs::is_directory(testsupport::gameFolder() / "save"));
}

// Sizes the game relies on: a divided sheet smaller than its grid fails to
// load and ends the game; full-screen pictures cover the 640 x 480 screen.
struct Size {
  // The expected width and height are those of the whole picture file, not of one cell of its
  // grid.
  AssetId id;
  int width;
  int height;
};

const std::vector<Size>& sizes() {
  // An immediately invoked lambda builds the table once, on the first call; the static local hands
  // back the same vector on every later call.
  static const std::vector<Size> table = [] {
    std::vector<Size> t = {
        {AssetId::WindowSkin, 32, 32},        {AssetId::ExplosionEffect, 256, 2816}, {AssetId::BubbleEffect, 64, 704},
        {AssetId::FloorTiles, 64, 128},       {AssetId::SleepSigns, 32, 48},         {AssetId::HeroineSheet, 200, 2200},
        {AssetId::HpFrame, 256, 64},          {AssetId::NyoraSheet1, 128, 320},      {AssetId::NyoraSheet2, 128, 320},
        {AssetId::SylphSheet1, 128, 64},      {AssetId::SylphSheet2, 128, 64},       {AssetId::QudoraSheet, 300, 512},
        {AssetId::KnightSheet, 256, 1280},    {AssetId::ZwihanderSheet, 256, 1024},  {AssetId::TomuraiSheet, 256, 1024},
    };
    // Adds one entry per slot from first through last, both included, so it relies on those ids
    // sitting in consecutive catalog slots. For example, WispSheet1 to WispSheet4 adds four
    // entries of 128 x 704.
    const auto run = [&](AssetId first, AssetId last, int width, int height) {
      for (int s = slotOf(first); s <= slotOf(last); ++s) t.push_back({static_cast<AssetId>(s), width, height});
    };
    run(AssetId::BeastSheet1, AssetId::ScorpionSheet4, 128, 640);
    run(AssetId::WispSheet1, AssetId::WispSheet4, 128, 704);
    run(AssetId::ESwordSheet, AssetId::MelchizedekSheet, 128, 512);
    run(AssetId::DhampirSheet, AssetId::AliceSheet, 128, 512);
    run(AssetId::EShieldSheet, AssetId::SanctuaryShieldSheet, 64, 192);
    // These pictures fill the whole screen, so each must match its 640 x 480 size.
    for (AssetId id : {AssetId::TitlePicture, AssetId::GameOverPicture, AssetId::ForestBackground,
                       AssetId::DarkForestBackground, AssetId::IceBackground, AssetId::CaveBackground,
                       AssetId::VillageBackground, AssetId::FinBackground}) {
      t.push_back({id, 640, 480});
    }
    return t;
  }();
  return table;
}

class GeneratedPictures : public ::testing::Test {
 protected:
  // A null result records a non-fatal failure and is still returned. Callers skip that asset, and
  // the remaining assets are still checked.
  static std::shared_ptr<platform::Image> load(int slot) {
    auto image = platform::decodeImageFile(assetPath(slot).string());
    EXPECT_NE(image, nullptr) << resource(slot).path;
    return image;
  }
  static std::shared_ptr<platform::Image> load(AssetId id) { return load(slotOf(id)); }
};

TEST_F(GeneratedPictures, EveryPictureDecodesOpaqueSoOnlyBlackIsSeeThrough) {
  // Pictures take every slot before the first sound, so this bound visits all pictures and stops
  // where the sounds begin.
  for (int slot = 0; slot < slotOf(AssetId::CursorSound); ++slot) {
    const auto image = load(slot);
    if (image == nullptr) continue;
    EXPECT_GT(image->width, 0);
    for (std::uint32_t p : image->pixels) {
      // The top byte is alpha, and anything other than 255 counts as partial transparency. Each
      // file is reported once, and then its scan stops.
      if ((p >> 24) != 255U) {
        ADD_FAILURE() << resource(slot).path << " has partly transparent pixels";
        break;
      }
    }
  }
}

TEST_F(GeneratedPictures, SheetsHaveTheirGridSizeAndEveryCellIsDrawnAndDiffersFromTheNext) {
  for (const Size& size : sizes()) {
    const std::string& path = resource(size.id).path;
    const auto image = load(size.id);
    if (image == nullptr) continue;
    // ASSERT returns from the whole test, so a wrong size stops all later sheets from being
    // checked. It also keeps the cell reads below inside the image.
    ASSERT_EQ(image->width, size.width) << path;
    ASSERT_EQ(image->height, size.height) << path;
    // The grid the generator draws to and the game cuts by.
    const SheetGrid& grid = resource(size.id).grid;
    // Entries without a grid are single pictures, and only their size is checked.
    if (!grid.isSheet()) continue;
    // The grid must tile the picture exactly; otherwise the cell cutting below would read past the
    // image or leave parts of it uncut.
    ASSERT_EQ(image->width, grid.cols * grid.cellWidth) << path;
    ASSERT_EQ(image->height, grid.rows * grid.cellHeight) << path;
    const int cols = grid.cols, cw = grid.cellWidth, ch = grid.cellHeight;
    // Copies one cell's RGB values, with cells numbered row by row. For example, with cols 2 and
    // 128 x 64 cells, index 3 starts at pixel (128, 64).
    const auto cell = [&](int index) {
      std::vector<std::uint32_t> out;
      const int cx = (index % cols) * cw, cy = (index / cols) * ch;
      for (int y = 0; y < ch; ++y) {
        for (int x = 0; x < cw; ++x) out.push_back(rgbAt(*image, cx + x, cy + y));
      }
      return out;
    };
    const int cells = cols * grid.rows;
    for (int i = 0; i < cells; ++i) {
      const auto here = cell(i);
      bool drawn = false;
      // A cell counts as drawn when any of its pixels is not black, since black is the see-through
      // colour.
      for (std::uint32_t p : here) drawn = drawn || p != 0;
      EXPECT_TRUE(drawn) << path << " cell " << i << " is empty";
      // Animation steps down a column: each row must differ from the next.
      if (i + cols < cells) {
        EXPECT_NE(here, cell(i + cols)) << path << " cells " << i << " and " << i + cols;
      }
    }
    // The two views of a unit differ too.
    if (cols == 2 && grid.rows > 1) {
      // Compares the first two cells of the top row.
      EXPECT_NE(cell(0), cell(1)) << path;
    }
  }
}

TEST(GeneratedSizes, EverySheetOfTheCatalogHasAnExpectedSize) {
  for (int slot = 0; slot < ResourceCatalog::kEntries; ++slot) {
    // Checks the other direction: every catalog entry with a grid must appear in sizes(), so a new
    // sheet cannot escape the size test.
    if (!resource(slot).grid.isSheet()) continue;
    bool listed = false;
    // True when any row of the size table names this slot.
    for (const Size& size : sizes()) listed = listed || slotOf(size.id) == slot;
    EXPECT_TRUE(listed) << resource(slot).path << " has a grid but no expected size";
  }
}

TEST_F(GeneratedPictures, PicturesDrawnWithoutTheKeyOrStretchedOverWindowsHaveNoBlack) {
  // Pure black would show as holes in the window fill and floor, and as
  // black blots where these pictures are drawn opaque.
  for (AssetId id : {AssetId::TitlePicture, AssetId::WindowBackground, AssetId::ForestBackground,
                     AssetId::DarkForestBackground, AssetId::IceBackground, AssetId::CaveBackground,
                     AssetId::VillageBackground, AssetId::FinBackground, AssetId::FloorTiles, AssetId::Gauge,
                     AssetId::DepressionEffect}) {
    const std::string& path = resource(id).path;
    const auto image = load(id);
    if (image == nullptr) continue;
    int black = 0;
    for (int y = 0; y < image->height; ++y) {
      // Counts pixels whose RGB is exactly zero; alpha plays no part in this count.
      for (int x = 0; x < image->width; ++x) black += rgbAt(*image, x, y) == 0 ? 1 : 0;
    }
    EXPECT_EQ(black, 0) << path;
  }
}

TEST_F(GeneratedPictures, SeeThroughAreasLieWhereWhatIsBelowMustShow) {
  struct Area {
    AssetId id;
    int x1, y1, x2, y2;  // inclusive
    const char* why;
  };
  // Each rectangle is given in the picture file's own pixels, with both corners included, and must
  // be entirely black.
  const std::vector<Area> areas = {
      {AssetId::HudFrame, 113, 81, 214, 93, "the TP bar is drawn before the HUD frame"},
      {AssetId::GameOverPicture, 0, 360, 639, 479, "the message window lies over the bottom of the game-over screen"},
      {AssetId::ChatFaceFrame, 12, 12, 107, 107, "the face shows through its frame"},
  };
  for (const Area& a : areas) {
    const auto image = load(a.id);
    if (image == nullptr) continue;
    for (int y = a.y1; y <= a.y2; ++y) {
      for (int x = a.x1; x <= a.x2; ++x) {
        if (rgbAt(*image, x, y) != 0) {
          ADD_FAILURE() << resource(a.id).path << " (" << x << ", " << y << ") not black: " << a.why;
          // Setting y to the last row and then breaking ends both loops, so each rectangle is
          // reported once, at its first non-black pixel.
          y = a.y2;
          break;
        }
      }
    }
  }
  // The minimap shows inside its ring (disc of radius 63 round the centre)
  // and the ring stays within radius 80.
  const auto ring = load(AssetId::MinimapCircle);
  ASSERT_NE(ring, nullptr);
  // For even sizes the centre falls between pixels; for example, a width of 160 gives cx = 80.0.
  const double cx = ring->width / 2.0, cy = ring->height / 2.0;
  for (int y = 0; y < ring->height; ++y) {
    for (int x = 0; x < ring->width; ++x) {
      // The distance is measured from each pixel's middle, hence the 0.5. For example, pixel (79,
      // 79) on a 160 x 160 image lies about 0.71 from the centre.
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // Pixels nearer than 64 or farther than 80 must be black; only the band between them may
      // hold the ring.
      if (d < 64 || d > 80) {
        EXPECT_EQ(rgbAt(*ring, x, y), 0U) << "ring pixel (" << x << ", " << y << ")";
      }
    }
  }
}

TEST_F(GeneratedPictures, TheShadowIsAGreyDiscForSubtracting) {
  const auto image = load(AssetId::UnitShadow);
  ASSERT_NE(image, nullptr);
  // Only the centre pixel is sampled.
  const std::uint32_t centre = rgbAt(*image, image->width / 2, image->height / 2);
  const int v = static_cast<int>(centre & 255U);
  // Grey means all three channels are equal: v * 0x010101 repeats v in each byte, so v = 80 gives
  // 0x505050.
  EXPECT_EQ(centre, static_cast<std::uint32_t>(v * 0x010101));
  EXPECT_GE(v, 64);
  EXPECT_LE(v, 110);
  // The top-left corner lies outside the disc and must be black.
  EXPECT_EQ(rgbAt(*image, 0, 0), 0U);
}

// ---- Sounds and music ----

TEST(GeneratedSounds, EveryEffectAndTrackDecodesThroughThePlatform) {
  std::string error;
  // The decoder is opened before the store and closed after the store's scope ends, so the store
  // is destroyed while the decoder is still open.
  ASSERT_TRUE(platform::openSoundDecoder(false, error)) << error;
  {
    platform::SoundStore store;
    // Effects and music tracks together fill the slots from the first sound up to the first
    // script.
    for (int slot = slotOf(AssetId::CursorSound); slot < slotOf(AssetId::OpeningText); ++slot) {
      EXPECT_GT(store.load(assetPath(slot).string(), 1), 0) << resource(slot).path;
    }
  }
  platform::closeSoundDecoder();
}

// Reads an unsigned little-endian field of `size` bytes starting at `at`. For example, the bytes
// 0x44 0xAC 0x00 0x00 give 0xAC44 = 44100. Callers keep at + size within the string.
std::uint32_t wavField(const std::string& bytes, std::size_t at, std::size_t size) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < size; ++i) {
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return v;
}

// In the sound output's own format, so that loading one converts nothing: a
// conversion costs the frame that first plays a long effect milliseconds.
TEST(GeneratedSounds, EffectsAreShortPcmWavesInTheOutputFormatAndEachDiffers) {
  std::vector<std::string> seen;
  // Effects fill the slots from the first sound up to the first music track.
  for (int slot = slotOf(AssetId::CursorSound); slot < slotOf(AssetId::FalmaMusic); ++slot) {
    const std::string& path = resource(slot).path;
    const std::string bytes = testsupport::fileContents(assetPath(slot));
    // 44 bytes is a header with "fmt " at 12 and "data" at 36. The fixed offsets read below assume
    // exactly this layout, so any extra chunk fails the "data" check.
    ASSERT_GE(bytes.size(), 44U) << path;
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 4), "WAVE");
    ASSERT_EQ(bytes.substr(12, 4), "fmt ") << path;
    // The format tag at offset 20 is 1 for integer PCM.
    EXPECT_EQ(wavField(bytes, 20, 2), 1U) << path << " is not PCM";
    EXPECT_EQ(wavField(bytes, 22, 2), static_cast<std::uint32_t>(platform::kSoundOutput.channels)) << path;
    EXPECT_EQ(wavField(bytes, 24, 4), static_cast<std::uint32_t>(platform::kSoundOutput.rate)) << path;
    // Bits per sample sit at offset 34; 16-bit samples are also what frameBytes below assumes.
    EXPECT_EQ(wavField(bytes, 34, 2), 16U) << path;
    ASSERT_EQ(bytes.substr(36, 4), "data") << path;
    const double frameBytes = 2.0 * platform::kSoundOutput.channels;
    // The data chunk's size at offset 40 is divided by the bytes per frame and then by the rate.
    // For example, 88200 bytes of stereo at 22050 Hz give 88200 / 4 / 22050 = 1 second.
    const double seconds = wavField(bytes, 40, 4) / frameBytes / platform::kSoundOutput.rate;
    EXPECT_GT(seconds, 0.0) << path;
    EXPECT_LT(seconds, 2.0) << path << " is not short";
    // Each file's whole bytes are compared with every earlier effect, so no two slots may share
    // identical content.
    for (const std::string& other : seen) EXPECT_NE(bytes, other) << resource(slot).path;
    seen.push_back(bytes);
  }
}

// Reads the sample rate from the Vorbis identification header and the
// stream's length from the last page's granule position.
double oggSeconds(const std::string& bytes) {
  // Returns -1 for a file too short or not starting with a page; the callers' range checks then
  // fail on it.
  if (bytes.size() < 64 || bytes.compare(0, 4, "OggS") != 0) return -1;
  // A page header is 27 bytes followed by a segment table, whose length is byte 26; the first
  // packet begins right after that table.
  const std::size_t header = 27 + static_cast<unsigned char>(bytes[26]);
  // The first packet holds one type byte and then the word "vorbis".
  if (bytes.compare(header + 1, 6, "vorbis") != 0) return -1;
  std::uint32_t rate = 0;
  // The sample rate sits 12 bytes into the identification packet and is copied as raw host-order
  // bytes.
  std::memcpy(&rate, bytes.data() + header + 12, 4);
  // The last "OggS" in the file is taken as the final page, whose granule position lies at offset
  // 6.
  const std::size_t last = bytes.rfind("OggS");
  std::int64_t granule = 0;
  std::memcpy(&granule, bytes.data() + last + 6, 8);
  // The granule counts samples, so dividing by the rate gives seconds. For example, 1323000 at
  // 44100 Hz is 30 seconds.
  return rate > 0 ? static_cast<double>(granule) / rate : -1;
}

TEST(GeneratedSounds, MusicTracksAreDistinctLoopsOfHalfAMinuteToAMinuteAndAHalf) {
  std::vector<std::string> seen;
  for (int slot = slotOf(AssetId::FalmaMusic); slot < slotOf(AssetId::OpeningText); ++slot) {
    const std::string bytes = testsupport::fileContents(assetPath(slot));
    // A -1 from a bad header fails the 30-second lower bound.
    const double seconds = oggSeconds(bytes);
    EXPECT_GE(seconds, 30.0) << resource(slot).path;
    EXPECT_LE(seconds, 90.0) << resource(slot).path;
    for (const std::string& other : seen) EXPECT_NE(bytes, other);
    seen.push_back(bytes);
  }
}

// ---- Event scripts ----

std::string fromShiftJis(const std::string& bytes, bool& ok) {
  // CP932 is the Windows form of Shift-JIS.
  iconv_t cd = iconv_open("UTF-8", "CP932");
  std::string in = bytes;
  // One input byte never yields more than three UTF-8 bytes, so this buffer holds any result; the
  // 16 is extra slack.
  std::string out(in.size() * 3 + 16, '\0');
  char* src = in.data();
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  // A single call converts everything; -1 reports an invalid or incomplete input sequence.
  ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  // Cuts the buffer down to the bytes actually written.
  out.resize(out.size() - dstLeft);
  return out;
}

TEST(GeneratedScripts, EveryScriptIsShiftJisWithCrLfStartingBlockZeroAndEndingOnText) {
  // Scripts fill every slot from OpeningText to the end of the catalog.
  for (int slot = slotOf(AssetId::OpeningText); slot < ResourceCatalog::kEntries; ++slot) {
    const std::string name = resource(slot).path;
    const std::string bytes = testsupport::fileContents(assetPath(slot));
    bool ok = false;
    const std::string text = fromShiftJis(bytes, ok);
    EXPECT_TRUE(ok) << name << " is not valid Shift-JIS";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Every LF must follow a CR, and every CR must be followed by an LF.
      if (bytes[i] == '\n') {
        EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << name << ": a line ends without CR LF";
      }
      if (bytes[i] == '\r') {
        EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << name << ": a lone CR";
      }
    }
    std::vector<std::string> lines;
    std::stringstream in(bytes);
    // getline splits on LF and keeps the CR, which is removed next. A final CR LF yields no empty
    // last line.
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      EXPECT_LE(line.size(), 255U) << name;
      lines.push_back(line);
    }
    // At least two lines are required, so that the first and last lines are different lines.
    ASSERT_GE(lines.size(), 2U) << name;
    EXPECT_EQ(lines.front(), "BLOCK:0") << name;
    // A scene ends on an empty text line, after the wait for its last words.
    EXPECT_TRUE(lines.back().empty() || lines.back().front() != '@') << name << " ends on a command";
  }
}

}  // namespace
