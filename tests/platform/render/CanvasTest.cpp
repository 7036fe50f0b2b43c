// The software renderer: blend arithmetic, sampling, mapping of every picture
// draw, the 3-D view and the shapes, against exact expected pixels.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "support/Constants.h"

namespace {

using platform::BlendMode;
using platform::Canvas;
using platform::Image;

using platform::TextureView;

// Checks the software Canvas and the Image preparation it reads, comparing each result with exact
// pixels, counts or bounds worked out by hand. Helpers build prepared pictures from 0xAARRGGBB
// rows, count or bound the painted pixels of the fixed kW by kH frame, and assemble 3-D vertices
// whose y is measured upward, so that at depth 0 screen y is 480 minus it. Each test uses a fresh
// Canvas and sets blend, filtering and brightness before drawing, because every later draw reads
// that state. Canvas::pixel returns colour without alpha, so expected values are 0xRRGGBB. Adding
// a dim grey marks any pixel painted twice, and the final test requires the plain and vector
// kernels to render one long scene identically.
constexpr int kW = Canvas::kWidth;
constexpr int kH = Canvas::kHeight;

// Colours carry alpha 0xFF. Opaque black is the value picture preparation keys away. Compare
// against pixel() with the alpha byte masked off, as in 0xFF0000u for kRed.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;

// A prepared picture from rows of 0xAARRGGBB pixels.
std::shared_ptr<Image> picture(int w, int h, const std::vector<std::uint32_t>& pixels) {
  auto image = std::make_shared<Image>();
  image->width = w;
  image->height = h;
  image->pixels.assign(pixels.begin(), pixels.end());
  // prepare() fills the keyed and opaque arrays that every draw samples. An Image whose prepare()
  // never ran draws nothing, as NothingDrawsWithoutAPicture requires.
  image->prepare();
  return image;
}

std::shared_ptr<Image> solid(int w, int h, std::uint32_t argb) {
  // The count is widened to size_t before multiplying, so large sizes do not overflow int.
  return picture(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, argb));
}

// The view covers the full picture from origin (0, 0). It holds a raw pointer, so the Image must
// outlive every draw that uses it.
TextureView whole(const Image& image) { return {&image, 0, 0, image.width, image.height}; }

int countIf(const Canvas& canvas, const std::function<bool(std::uint32_t)>& match) {
  // Visits every pixel in row order. Tests pair it with Add blending of 0x0A0A0A, so a pixel
  // painted twice reads as 0x141414 and is caught by a "neither 0 nor 0x0A0A0A" match.
  int n = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) n += match(canvas.pixel(x, y)) ? 1 : 0;
  }
  return n;
}

int countColour(const Canvas& canvas, std::uint32_t rgb) {
  // pixel() has no alpha byte, so the argument must be a 0xRRGGBB value. Passing kRed itself would
  // never match.
  return countIf(canvas, [rgb](std::uint32_t p) { return p == rgb; });
}

int countNot(const Canvas& canvas, std::uint32_t rgb) {
  return countIf(canvas, [rgb](std::uint32_t p) { return p != rgb; });
}

// The smallest box holding every pixel that is not `background`.
struct Box {
  // Starts inverted (x0 = kW, x1 = -1), so an empty frame leaves x1 < x0. The first pixel
  // differing from the background then sets all four bounds at once.
  int x0 = kW, y0 = kH, x1 = -1, y1 = -1;  // inclusive
};
Box boundsOf(const Canvas& canvas, std::uint32_t background) {
  Box b;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (canvas.pixel(x, y) == background) continue;
      b.x0 = std::min(b.x0, x);
      b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x);
      b.y1 = std::max(b.y1, y);
    }
  }
  return b;
}

bool sameFrame(const Canvas& a, const Canvas& b) {
  // Compares the raw buffers element by element. This is the strictest equality the tests use to
  // prove that two different draw paths produce the same frame.
  for (int i = 0; i < kW * kH; ++i) {
    if (a.pixels()[i] != b.pixels()[i]) return false;
  }
  return true;
}

PolygonVertex vertex(double x, double y, double z, double u, double v, std::uint32_t rgb = 0xFFFFFF) {
  // Position and texture coordinates are stored as float, and the colour is split from 0xRRGGBB
  // into three bytes. Alpha is always 255, and the default white leaves the texture colour as it
  // is.
  PolygonVertex p{};
  p.x = static_cast<float>(x);
  p.y = static_cast<float>(y);
  p.z = static_cast<float>(z);
  p.r = static_cast<std::uint8_t>(rgb >> 16);
  p.g = static_cast<std::uint8_t>(rgb >> 8);
  p.b = static_cast<std::uint8_t>(rgb);
  p.a = 255;
  p.u = static_cast<float>(u);
  p.v = static_cast<float>(v);
  return p;
}

// Two triangles (a, b, c) and (a, c, d) of a quad with corners in order.
void pushQuad(std::vector<PolygonVertex>& out, const PolygonVertex& a, const PolygonVertex& b,
              const PolygonVertex& c, const PolygonVertex& d) {
  // Both triangles share the diagonal a-c. The shared-edge tests rely on this split to check that
  // pixels on the diagonal are painted by exactly one triangle.
  out.insert(out.end(), {a, b, c, a, c, d});
}

// ---- Pictures: preparing the colour key ------------------------------------------

struct PrepareCase {
  // pixel is the texel before preparation. keyed and opaque are the values expected in the two
  // prepared arrays for that texel.
  std::uint32_t pixel, keyed, opaque;
};

TEST(ImagePrepare, KeysPureBlackAndPremultipliesByAlpha) {
  // Worked case: 0x80FF8000 premultiplies red to 255*128/255 = 128 (0x80) and green to 128*128/255
  // = 64.25, rounded to 64 (0x40). Half-covered black becomes zero in the keyed array but keeps
  // its alpha in the opaque one.
  const PrepareCase cases[] = {
      {0xFF000000u, 0x00000000u, 0xFF000000u},  // opaque black: the key
      {0xFFC86432u, 0xFFC86432u, 0xFFC86432u},  // opaque colour unchanged
      {0xFF000001u, 0xFF000001u, 0xFF000001u},  // near-black is not the key
      {0x80FF8000u, 0x80804000u, 0x80804000u},  // 255*128/255, 128*128/255 rounded
      {0x80000000u, 0x00000000u, 0x80000000u},  // half-covered black: keyed away
      {0x00FFFFFFu, 0x00000000u, 0x00000000u},  // fully transparent
  };
  for (const auto& c : cases) {
    const auto image = picture(1, 1, {c.pixel});
    EXPECT_EQ(image->keyed[0], c.keyed) << std::hex << c.pixel;
    EXPECT_EQ(image->opaque[0], c.opaque) << std::hex << c.pixel;
    // Preparation leaves the source pixels untouched.
    EXPECT_EQ(image->pixels[0], c.pixel);
  }
}

TEST(ImageFile, WritesAndDecodesOpaquePng) {
  // Rows of 5 and 7 pixels leave padding at the end of each decoded row.
  const int sizes[][2] = {{32, 8}, {5, 3}, {7, 2}};
  for (const auto [w, h] : sizes) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    // The sizes include rows of 5 and 7 pixels, so the PNG path is exercised with row widths that
    // are not multiples of four.
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < frame.size(); ++i) {
      // Each texel gets its own colour and alpha 0xAB. The decoded image must still report alpha
      // 0xFF, as the comparison below requires.
      frame[i] = static_cast<std::uint32_t>(i * 0x010203u) | 0xAB000000u;
    }
    frame[1] = 0xFF000000u;  // black: keyed away
    const auto path = (std::filesystem::temp_directory_path() / "canvas_test_roundtrip.png").string();
    ASSERT_TRUE(platform::writePng(path, frame.data(), w, h));
    const auto image = platform::decodeImageFile(path);
    // Decoded only for drawing: the same texels, without the decoded pixels.
    const auto drawn = platform::decodeImageFile(path, false);
    // The file is removed before any ASSERT can return early, so a failing case leaves no file
    // behind in the temp directory.
    std::filesystem::remove(path);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, w);
    ASSERT_EQ(image->height, h);
    ASSERT_EQ(image->pixels.size(), frame.size());
    for (std::size_t i = 0; i < frame.size(); ++i) {
      // Decoding forces alpha to 0xFF and keeps the colour bits, so frame[1] comes back as opaque
      // black.
      ASSERT_EQ(image->pixels[i], 0xFF000000u | (frame[i] & 0x00FFFFFFu)) << i;  // alpha ignored
    }
    EXPECT_EQ(image->keyed.size(), frame.size());
    // The black texel written at index 1 must be keyed to zero in the decoded picture.
    EXPECT_EQ(image->keyed[1], 0u);
    EXPECT_EQ(image->opaque.size(), frame.size());
    // Every decoded texel is fully opaque, so the decoder must mark the opaque array as solid.
    EXPECT_TRUE(image->opaqueIsSolid);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->width, w);
    EXPECT_EQ(drawn->height, h);
    // With false the decoder keeps no pixels. The prepared arrays and the solid flag must still
    // equal those of the full decode, so drawing cannot tell the two apart.
    EXPECT_TRUE(drawn->pixels.empty());
    EXPECT_EQ(drawn->keyed, image->keyed);
    EXPECT_EQ(drawn->opaque, image->opaque);
    EXPECT_EQ(drawn->opaqueIsSolid, image->opaqueIsSolid);
  }
}

TEST(ImageFile, MissingOrBrokenFileDecodesToNull) {
  // A missing file yields an empty pointer rather than an exception.
  EXPECT_FALSE(platform::decodeImageFile("/nonexistent/picture.png"));
  const auto path = (std::filesystem::temp_directory_path() / "canvas_test_broken.png").string();
  {
    // Writes plain text under a .png name, so the decoder must reject the file by its content and
    // not by its extension.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);
  }
  EXPECT_FALSE(platform::decodeImageFile(path));
  std::filesystem::remove(path);
  // A null frame makes writePng report failure instead of writing anything.
  EXPECT_FALSE(platform::writePng(path, nullptr, 4, 4));
}

// ---- Blend modes and strength ----------------------------------------------------------

// The screen 0x406080 (64, 96, 128) under the colour 0xC8A064 (200, 160, 100).
constexpr std::uint32_t kDest = 0x406080u;
constexpr std::uint32_t kSource = 0xC8A064u;

// Worked values for the table below. Alpha 128 on red: (64*127 + 200*128)/255 = 33728/255 = 132.3,
// giving 0x84. Add 255 on red: 64 + 200 = 264, saturating at 0xFF. Subtract 128 on blue: 128 -
// 100*128/255 = 77.8, giving 0x4E.
struct BlendCase {
  BlendMode mode;
  int strength;
  std::uint32_t expected;
};

// Exact results of the header's formulas, each channel rounded to nearest:
// alpha 128: (d * 127 + s * 128) / 255; add/sub 128: d +- s * 128 / 255.
const BlendCase kBlendCases[] = {
    {BlendMode::None, 0, 0xC8A064u},
    {BlendMode::None, 128, 0xC8A064u},
    {BlendMode::None, 255, 0xC8A064u},
    {BlendMode::None, 300, 0xC8A064u},
    {BlendMode::None, -5, 0xC8A064u},
    {BlendMode::Alpha, 0, 0x406080u},
    {BlendMode::Alpha, 128, 0x848072u},
    {BlendMode::Alpha, 255, 0xC8A064u},
    {BlendMode::Alpha, 300, 0xC8A064u},
    {BlendMode::Alpha, -5, 0x406080u},
    {BlendMode::Add, 0, 0x406080u},
    {BlendMode::Add, 128, 0xA4B0B2u},
    {BlendMode::Add, 255, 0xFFFFE4u},
    {BlendMode::Add, 300, 0xFFFFE4u},
    {BlendMode::Add, -5, 0x406080u},
    {BlendMode::Subtract, 0, 0x406080u},
    {BlendMode::Subtract, 128, 0x00104Eu},
    {BlendMode::Subtract, 255, 0x00001Cu},
    {BlendMode::Subtract, 300, 0x00001Cu},
    {BlendMode::Subtract, -5, 0x406080u},
    {static_cast<BlendMode>(7), 128, 0xC8A064u},
    {static_cast<BlendMode>(-1), 128, 0xC8A064u},  // unknown modes read as none
};

// Each case fills a 2x2 rect at (10, 10). Right and bottom edges are exclusive, so (12, 12) must
// keep the background.
TEST(Blend, ShapesFollowTheTable) {
  for (const auto& c : kBlendCases) {
    Canvas canvas;
    canvas.clear(kDest);
    // Strength is clamped into 0..255, so 300 behaves like 255 and -5 like 0. A mode outside the
    // enum behaves like None.
    canvas.setBlend(c.mode, c.strength);
    canvas.rect(10, 10, 12, 12, kSource, true);
    EXPECT_EQ(canvas.pixel(10, 10), c.expected)
        << "mode " << static_cast<int>(c.mode) << " strength " << c.strength;
    EXPECT_EQ(canvas.pixel(12, 12), kDest);
  }
}

TEST(Blend, PicturesFollowTheSameTable) {
  // The picture is one opaque colour, so filtering, sampling position and turning cannot change
  // the colour each draw feeds to the blend.
  const auto image = solid(2, 2, 0xFF000000u | kSource);
  for (const auto& c : kBlendCases) {
    for (const bool filtered : {false, true}) {
      Canvas canvas;
      canvas.clear(kDest);
      canvas.setBilinear(filtered);
      canvas.setBlend(c.mode, c.strength);
      canvas.drawImage(whole(*image), 10, 10, true);
      canvas.drawStretched(whole(*image), 20, 20, 28, 28, true);
      canvas.drawRotated(whole(*image), 40, 40, 1, 1, 3.0, 0.5, true, false);
      const int xs[4] = {50, 60, 60, 50}, ys[4] = {50, 50, 60, 60};
      canvas.drawQuad(whole(*image), xs, ys, true);
      // u and v at 0.5 sample the picture's middle. Flipping y makes the corners land on the given
      // screen points at depth 0.
      const auto v = [](double x, double y) { return vertex(x, 480 - y, 0, 0.5, 0.5); };
      const PolygonVertex tri[3] = {v(70, 70), v(80, 70), v(70, 80)};
      // The triangle's corners sit at screen (70, 70), (80, 70) and (70, 80), so the probe at (72,
      // 72) lies inside it.
      canvas.drawTriangles3D(whole(*image), tri, 1, true);
      const std::string where = "mode " + std::to_string(static_cast<int>(c.mode)) + " strength " +
                                std::to_string(c.strength) + (filtered ? " bilinear" : "");
      EXPECT_EQ(canvas.pixel(11, 11), c.expected) << "image, " << where;
      EXPECT_EQ(canvas.pixel(24, 24), c.expected) << "stretched, " << where;
      // drawRotated places picture point (1, 1) on (40, 40), so that pixel is covered at any
      // angle.
      EXPECT_EQ(canvas.pixel(40, 40), c.expected) << "rotated, " << where;
      EXPECT_EQ(canvas.pixel(55, 55), c.expected) << "quad, " << where;
      EXPECT_EQ(canvas.pixel(72, 72), c.expected) << "3-D, " << where;
    }
  }
}

TEST(Blend, SaturationStaysInEachChannel) {
  // Overflow or underflow in one channel never spills into its neighbour.
  struct Case {
    std::uint32_t dest, colour;
    BlendMode mode;
    std::uint32_t expected;
  };
  // Worked case: Add of 0x000100 to 0x00FF00 gives green 256, which must clamp to 0xFF without
  // carrying into red. Subtracting 0x000001 from 0x010000 must clamp blue at 0 without borrowing
  // from red.
  const Case cases[] = {
      {0x406080u, 0x929F9Bu, BlendMode::Add, 0xD2FFFFu},
      {0x00FF00u, 0x000100u, BlendMode::Add, 0x00FF00u},
      {0xFFFFFFu, 0x010101u, BlendMode::Add, 0xFFFFFFu},
      {0x00FFFFu, 0x000001u, BlendMode::Add, 0x00FFFFu},
      {0x7F7F7Fu, 0x808080u, BlendMode::Add, 0xFFFFFFu},
      {0x400080u, 0x100081u, BlendMode::Subtract, 0x300000u},
      {0x010000u, 0x000001u, BlendMode::Subtract, 0x010000u},
      {0x000100u, 0x000001u, BlendMode::Subtract, 0x000100u},
      {0x000000u, 0xFFFFFFu, BlendMode::Subtract, 0x000000u},
      {0x808080u, 0x7F7F7Fu, BlendMode::Subtract, 0x010101u},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.clear(c.dest);
    canvas.setBlend(c.mode, 255);
    canvas.rect(0, 0, 1, 1, c.colour, true);  // one pixel: the scalar path
    // The rect spans x 8..23, sixteen pixels, and (12, 0) inside it is checked.
    canvas.rect(8, 0, 24, 1, c.colour, true);  // sixteen: the vector path where there is one
    const auto image = solid(1, 1, 0xFF000000u | c.colour);
    // A one-texel picture checks that the picture blend path saturates per channel the same way
    // the shape path does.
    canvas.drawImage(whole(*image), 2, 0, true);
    EXPECT_EQ(canvas.pixel(0, 0), c.expected) << std::hex << c.dest << " " << c.colour;
    EXPECT_EQ(canvas.pixel(12, 0), c.expected) << std::hex << c.dest << " " << c.colour;
    EXPECT_EQ(canvas.pixel(2, 0), c.expected) << std::hex << c.dest << " " << c.colour;
  }
}

TEST(Blend, StrengthIsClampedAndReadBack) {
  Canvas canvas;
  // The getters return the stored, clamped value: 300 reads back as 255.
  canvas.setBlend(BlendMode::Add, 300);
  EXPECT_EQ(canvas.blendMode(), BlendMode::Add);
  EXPECT_EQ(canvas.blendStrength(), 255);
  canvas.setBlend(BlendMode::Alpha, -5);
  EXPECT_EQ(canvas.blendStrength(), 0);
  // An out-of-range mode is stored as None, not kept as given.
  canvas.setBlend(static_cast<BlendMode>(9), 100);
  EXPECT_EQ(canvas.blendMode(), BlendMode::None);
}

struct CoverageCase {
  BlendMode mode;
  int strength;
  std::uint32_t coverage;
  std::uint32_t expected;
};

TEST(Blend, CoverageScalesTheSource) {
  // Half coverage (128) of kSource over kDest; coverage and strength multiply.
  const CoverageCase cases[] = {
      {BlendMode::None, 255, 255, 0xC8A064u},     {BlendMode::None, 255, 128, 0x848072u},
      {BlendMode::None, 17, 128, 0x848072u},      {BlendMode::None, 255, 0, 0x406080u},
      {BlendMode::Alpha, 128, 128, 0x627079u},    {BlendMode::Alpha, 255, 128, 0x848072u},
      {BlendMode::Add, 128, 128, 0x728899u},      {BlendMode::Add, 255, 128, 0xA4B0B2u},
      {BlendMode::Subtract, 128, 128, 0x0E3867u}, {BlendMode::Subtract, 255, 128, 0x00104Eu},
  };
  // Coverage and strength multiply. For Alpha 128 at coverage 128 the weight is about 128*128/255
  // = 64.3, so red becomes 64 + (200 - 64)*64.3/255 = 98.3, giving 0x62. With None, coverage alone
  // acts like alpha 128 and gives 0x848072.
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.clear(kDest);
    canvas.setBlend(c.mode, c.strength);
    const std::uint8_t cov[1] = {static_cast<std::uint8_t>(c.coverage)};
    // Arguments are bitmap, width, height, pitch in bytes, then the screen position and colour.
    // Here the bitmap is a single byte.
    canvas.drawCoverage(cov, 1, 1, 1, 5, 5, kSource);
    EXPECT_EQ(canvas.pixel(5, 5), c.expected)
        << "text, mode " << static_cast<int>(c.mode) << " coverage " << c.coverage;

    // A picture's alpha is coverage the same way.
    Canvas pictureCanvas;
    pictureCanvas.clear(kDest);
    pictureCanvas.setBlend(c.mode, c.strength);
    // The coverage value goes into the alpha byte. The draw is not transparent, so the key is not
    // involved and only alpha scales the source.
    const auto image = picture(1, 1, {(c.coverage << 24) | kSource});
    pictureCanvas.drawImage(whole(*image), 5, 5, false);
    EXPECT_EQ(pictureCanvas.pixel(5, 5), c.expected)
        << "picture, mode " << static_cast<int>(c.mode) << " coverage " << c.coverage;
  }
}

// ---- Brightness ----------------------------------------------------------------------------

TEST(Brightness, MultipliesPicturesOnly) {
  struct Case {
    int r, g, b;
    std::uint32_t expected;
  };
  // 200 * 128 / 255 = 100.4; clamping makes (300, -5, 255) read as (255, 0, 255).
  const Case cases[] = {{255, 255, 255, 0xC8A064u}, {128, 255, 0, 0x64A000u}, {300, -5, 255, 0xC80064u}};
  const auto image = solid(4, 4, 0xFF000000u | kSource);
  for (const auto& c : cases) {
    Canvas canvas;
    // Channels outside 0..255 are clamped, so (300, -5, 255) acts as (255, 0, 255).
    canvas.setBrightness(c.r, c.g, c.b);
    canvas.drawImage(whole(*image), 0, 0, true);
    canvas.drawStretched(whole(*image), 10, 0, 20, 10, true);
    canvas.rect(30, 0, 32, 2, kSource, true);
    const std::uint8_t cov[1] = {255};
    canvas.drawCoverage(cov, 1, 1, 1, 40, 0, kSource);
    canvas.line(50, 0, 55, 0, kSource, 1);
    canvas.circle(60, 5, 2, kSource, true);
    // Only the two picture draws are multiplied. With (128, 255, 0), red 200*128/255 = 100.4
    // rounds to 0x64 and blue drops to 0, giving 0x64A000.
    EXPECT_EQ(canvas.pixel(1, 1), c.expected);
    EXPECT_EQ(canvas.pixel(15, 5), c.expected);
    EXPECT_EQ(canvas.pixel(30, 0), kSource) << "shapes are never brightened";
    EXPECT_EQ(canvas.pixel(40, 0), kSource) << "text is never brightened";
    EXPECT_EQ(canvas.pixel(52, 0), kSource);
    EXPECT_EQ(canvas.pixel(60, 5), kSource);
  }
}

TEST(Brightness, VertexColourThenBrightnessMultiply3D) {
  const auto image = solid(2, 2, 0xFF000000u | kSource);
  Canvas canvas;
  canvas.setBrightness(255, 255, 128);
  // Vertex colour (255, 128, 255) and brightness (255, 255, 128): green and
  // blue are halved once each: 160 -> 80, 100 -> 50.
  const auto v = [](double x, double y) { return vertex(x, 480 - y, 0, 0.5, 0.5, 0xFF80FF); };
  const PolygonVertex tri[3] = {v(10, 10), v(60, 10), v(10, 60)};
  // The triangle covers screen pixels with x, y >= 10 and x + y < 70, which includes the probe at
  // (20, 20).
  canvas.drawTriangles3D(whole(*image), tri, 1, true);
  EXPECT_EQ(canvas.pixel(20, 20), 0xC85032u);
  // The vertex alpha is ignored.
  Canvas zeroAlpha;
  zeroAlpha.setBrightness(255, 255, 128);
  PolygonVertex clear[3] = {v(10, 10), v(60, 10), v(10, 60)};
  // Zeroing every corner's alpha must leave the frame identical to the one drawn with alpha 255.
  for (auto& p : clear) p.a = 0;
  zeroAlpha.drawTriangles3D(whole(*image), clear, 1, true);
  EXPECT_TRUE(sameFrame(canvas, zeroAlpha));
}

// ---- Colour key, picture alpha, opaque draws ------------------------------------------------

TEST(ColourKey, TransparentDrawsSkipBlackOpaqueDrawsPaintIt) {
  // [black, red, half-covered red]
  const auto image = picture(3, 1, {kBlack, kRed, 0x80FF0000u});
  struct Case {
    bool transparent;
    std::uint32_t first, third;
  };
  // Half-covered red over white: 128 + 255 * 127 / 255 = 255 red, 127 others.
  const Case cases[] = {{true, 0xFFFFFFu, 0xFF7F7Fu}, {false, 0x000000u, 0xFF7F7Fu}};
  // Half-covered red over white: red 128 + 255*127/255 = 255, the other channels 0 + 127 = 0x7F,
  // the same whether or not the draw is transparent.
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.clear(0xFFFFFF);
    // transparent decides only what happens to keyed black: a transparent draw skips it and leaves
    // white, an opaque draw paints it black.
    canvas.drawImage(whole(*image), 100, 100, c.transparent);
    EXPECT_EQ(canvas.pixel(100, 100), c.first);
    EXPECT_EQ(canvas.pixel(101, 100), 0xFF0000u);
    EXPECT_EQ(canvas.pixel(102, 100), c.third);
  }
}

// ---- drawImage -----------------------------------------------------------------------------------

TEST(DrawImage, ClipsAtEveryEdgeAndNeverFilters) {
  std::vector<std::uint32_t> px(16 * 16);
  // Red stays 0x80 and blue stays 1 while green carries the index, so each texel is distinct and
  // none is pure black. That is also why countNot(canvas, 0) counts every drawn texel.
  for (int i = 0; i < 256; ++i) px[i] = 0xFF800001u | (static_cast<std::uint32_t>(i) << 8);  // never the key
  const auto image = picture(16, 16, px);
  struct Case {
    int x, y;
  };
  // The offsets put the picture half off each edge, just outside the left and right edges (-16 and
  // 640), and at int extremes where x plus the width would overflow int.
  const Case cases[] = {{-8, -8}, {632, 472}, {-15, 470}, {630, -15}, {-16, 0}, {640, 0},
                        {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, 10}, {10, INT_MAX}};
  for (const auto& c : cases) {
    Canvas canvas;
    // Filtering is on, yet drawImage must still copy texels exactly.
    canvas.setBilinear(true);
    canvas.drawImage(whole(*image), c.x, c.y, true);
    int expected = 0;
    for (int ty = 0; ty < 16; ++ty) {
      for (int tx = 0; tx < 16; ++tx) {
        // Widened to long long, so INT_MAX plus the texel offset does not overflow while deciding
        // which texels fall on screen.
        const long long sx = static_cast<long long>(c.x) + tx, sy = static_cast<long long>(c.y) + ty;
        if (sx < 0 || sy < 0 || sx >= kW || sy >= kH) continue;
        ++expected;
        ASSERT_EQ(canvas.pixel(static_cast<int>(sx), static_cast<int>(sy)), px[ty * 16 + tx] & 0xFFFFFFu);
      }
    }
    EXPECT_EQ(countNot(canvas, 0), expected) << c.x << ", " << c.y;
  }
}

TEST(DrawImage, CellOfASheetOnly) {
  // Two 2x2 cells side by side: red and green.
  const auto sheet = picture(4, 2, {kRed, kRed, kGreen, kGreen, kRed, kRed, kGreen, kGreen});
  Canvas canvas;
  // The view starts at texel (2, 0) and is 2x2, selecting the green cell only. No red from the
  // neighbouring cell may appear.
  canvas.drawImage({sheet.get(), 2, 0, 2, 2}, 10, 10, true);
  EXPECT_EQ(countColour(canvas, 0x00FF00u), 4);
  EXPECT_EQ(countNot(canvas, 0), 4);
}

// ---- drawStretched --------------------------------------------------------------------------------

TEST(DrawStretched, BoxMirrorsAndExclusiveEdges) {
  // [red green; blue white] into boxes of 4 x 4 pixels at (10, 10).
  const auto image = picture(2, 2, {kRed, kGreen, kBlue, kWhite});
  struct Case {
    int x1, y1, x2, y2;
    std::uint32_t tl, tr, bl, br;  // the four 2x2 quarters of the box
  };
  const Case cases[] = {
      {10, 10, 14, 14, 0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu},
      {14, 10, 10, 14, 0x00FF00u, 0xFF0000u, 0xFFFFFFu, 0x0000FFu},  // left-right
      {10, 14, 14, 10, 0x0000FFu, 0xFFFFFFu, 0xFF0000u, 0x00FF00u},  // top-bottom
      {14, 14, 10, 10, 0xFFFFFFu, 0x0000FFu, 0x00FF00u, 0xFF0000u},  // both
  };
  for (const auto& c : cases) {
    Canvas canvas;
    // Giving x1 > x2 mirrors left to right, and y1 > y2 mirrors top to bottom. Each box still
    // covers pixels 10..13 on both axes.
    canvas.drawStretched(whole(*image), c.x1, c.y1, c.x2, c.y2, true);
    for (int dy = 0; dy < 4; ++dy) {
      for (int dx = 0; dx < 4; ++dx) {
        const std::uint32_t want = dy < 2 ? (dx < 2 ? c.tl : c.tr) : (dx < 2 ? c.bl : c.br);
        EXPECT_EQ(canvas.pixel(10 + dx, 10 + dy), want) << c.x1 << "," << c.y1 << " " << dx << "," << dy;
      }
    }
    EXPECT_EQ(countNot(canvas, 0), 16) << "right and bottom edges are exclusive";
  }
}

TEST(DrawStretched, ZeroSizeDrawsNothingAndHugeBoxesClip) {
  const auto image = solid(4, 4, kRed);
  struct Case {
    int x1, y1, x2, y2, painted;
  };
  // A box with equal x or equal y is empty. (11, 11, 10, 10) is the mirrored form of the one-pixel
  // box at (10, 10). (INT_MAX, 0, INT_MIN, 1) is a mirrored box spanning every column of row 0,
  // hence kW pixels.
  const Case cases[] = {
      {10, 10, 10, 20, 0},           {10, 10, 20, 10, 0},          {10, 10, 11, 11, 1},
      {11, 11, 10, 10, 1},           {-5, -5, 5, 5, 25},           {635, 475, 650, 490, 25},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, kW * kH},               {INT_MAX, 0, INT_MIN, 1, kW},
      {-100, -100, -1, -1, 0},       {640, 480, 700, 700, 0},
  };
  for (const auto& c : cases) {
    for (const bool filtered : {false, true}) {
      Canvas canvas;
      canvas.setBilinear(filtered);
      canvas.drawStretched(whole(*image), c.x1, c.y1, c.x2, c.y2, true);
      EXPECT_EQ(countColour(canvas, 0xFF0000u), c.painted) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
  }
}

TEST(DrawStretched, NaturalSizeEqualsDrawImageEvenFiltered) {
  std::vector<std::uint32_t> px(5 * 3);
  for (int i = 0; i < 15; ++i) px[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x112233);
  const auto image = picture(5, 3, px);
  Canvas plain, stretched;
  stretched.setBilinear(true);
  plain.drawImage(whole(*image), 7, 9, true);
  // The box (7, 9) to (12, 12) is exactly 5x3, the picture's natural size, so even bilinear
  // sampling must land on texel centres.
  stretched.drawStretched(whole(*image), 7, 9, 12, 12, true);
  EXPECT_TRUE(sameFrame(plain, stretched));
}

TEST(DrawStretched, IntegerScalesRepeatTexelsExactly) {
  // 3 texels to 9 pixels, 3 to 7 pixels (pixel i shows texel (2i+1)*3/14).
  const auto image = picture(3, 1, {kRed, kGreen, kBlue});
  Canvas canvas;
  // Row 0 scales by exactly 3. Row 1 scales by 7/3: pixel 2 shows texel 15/14 = 1 (green) and
  // pixel 5 shows 33/14 = 2 (blue).
  canvas.drawStretched(whole(*image), 0, 0, 9, 1, true);
  canvas.drawStretched(whole(*image), 0, 1, 7, 2, true);
  const std::uint32_t r = 0xFF0000u, g = 0x00FF00u, b = 0x0000FFu;
  const std::uint32_t row0[9] = {r, r, r, g, g, g, b, b, b};
  const std::uint32_t row1[7] = {r, r, g, g, g, b, b};
  for (int x = 0; x < 9; ++x) EXPECT_EQ(canvas.pixel(x, 0), row0[x]) << x;
  for (int x = 0; x < 7; ++x) EXPECT_EQ(canvas.pixel(x, 1), row1[x]) << x;
}

TEST(Filtering, KeyedEdgesHaveNoDarkFringe) {
  // A red 2x2 core in a black (keyed) frame, blown up 16 times over white: a
  // filtered edge mixes red with white only, so red stays at 255 and green
  // equals blue; filtering black in would pull red down.
  std::vector<std::uint32_t> px(4 * 4, kBlack);
  // Indices 5, 6, 9 and 10 are the middle 2x2 of the 4x4 picture, so the keyed frame surrounds the
  // red core on every side.
  px[5] = px[6] = px[9] = px[10] = kRed;
  const auto image = picture(4, 4, px);
  Canvas canvas;
  canvas.clear(0xFFFFFF);
  canvas.setBilinear(true);
  canvas.drawStretched(whole(*image), 100, 100, 164, 164, true);
  canvas.drawRotated(whole(*image), 300, 300, 2, 2, 16, 0.4, true, false);
  const int xs[4] = {400, 460, 470, 390}, ys[4] = {50, 60, 120, 110};
  canvas.drawQuad(whole(*image), xs, ys, true);
  int mixed = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const std::uint32_t p = canvas.pixel(x, y);
      const std::uint32_t r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Both white and the red core have red 255. A keyed black texel leaking into the filter
      // would pull red below 255 somewhere on screen.
      ASSERT_EQ(r, 255u) << x << "," << y;
      ASSERT_EQ(g, b) << x << "," << y;
      // Counts pixels where filtering actually mixed red and white. Fewer than 200 would mean the
      // edges were drawn nearest.
      mixed += (g > 0 && g < 255) ? 1 : 0;
    }
  }
  EXPECT_GT(mixed, 200) << "the edges are filtered";
}

TEST(Filtering, NearestWhenOffBilinearWhenOn) {
  const auto image = picture(2, 1, {kBlack | 0x000000u, kWhite});
  struct Case {
    bool bilinear;
    bool expectMixed;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    Canvas canvas;
    canvas.setBilinear(c.bilinear);
    // The draw is not transparent, so the black texel is painted, not keyed, and the two texels
    // sit side by side in one stretched row.
    canvas.drawStretched(whole(*image), 0, 0, 64, 1, false);
    int mixed = 0;
    for (int x = 0; x < 64; ++x) {
      // Green is 0 for black and 255 for white. Any value in between can only come from
      // interpolation.
      const std::uint32_t g = (canvas.pixel(x, 0) >> 8) & 0xFF;
      mixed += (g > 0 && g < 255) ? 1 : 0;
    }
    EXPECT_EQ(mixed > 0, c.expectMixed);
  }
}

// A sheet of two cells, red on the left and green on the right: every draw of
// the red cell, scaled, turned, filtered or in 3-D, must show no green.
TEST(Filtering, CellsNeverBleedIntoNeighbours) {
  const auto sheet = picture(8, 4, [] {
    std::vector<std::uint32_t> px(8 * 4);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) px[y * 8 + x] = x < 4 ? kRed : kGreen;
    }
    return px;
  }());
  // Both views share one sheet. Sampling outside the view's 4x4 rectangle is what would bleed
  // colour from the other cell.
  const TextureView red{sheet.get(), 0, 0, 4, 4};
  const TextureView green{sheet.get(), 4, 0, 4, 4};
  for (const bool filtered : {false, true}) {
    Canvas canvas;
    canvas.setBilinear(filtered);
    // This 200x150 box and the mirrored 190x150 box on the next line together cover 58500 pixels,
    // so the red count well exceeds 50000.
    canvas.drawStretched(red, 0, 0, 200, 150, false);
    canvas.drawStretched(red, 400, 0, 210, 150, false);
    canvas.drawRotated(red, 320, 300, 2, 2, 30.0, 0.7, false, false);
    canvas.drawRotated(red, 500, 300, 2, 2, 30.0, -0.7, false, true);
    const int xs[4] = {20, 200, 180, 10}, ys[4] = {200, 220, 470, 460};
    canvas.drawQuad(red, xs, ys, false);
    // u over the whole sheet: 0..0.5 is the red cell, and u up to 1 reaches
    // into green, which the clamp to the cell must refuse.
    std::vector<PolygonVertex> tris;
    const auto v = [](double x, double y, double u, double vv) { return vertex(x, 480 - y, 0, u, vv); };
    pushQuad(tris, v(420, 160, 0, 0), v(630, 160, 1, 0), v(630, 260, 1, 1), v(420, 260, 0, 1));
    canvas.drawTriangles3D(red, tris.data(), 2, false);
    // Any nonzero green channel means a green texel from the neighbouring cell was sampled.
    EXPECT_EQ(countIf(canvas, [](std::uint32_t p) { return (p & 0x00FF00u) != 0; }), 0)
        << (filtered ? "bilinear" : "nearest");
    EXPECT_GT(countColour(canvas, 0xFF0000u), 50000);

    Canvas other;
    other.setBilinear(filtered);
    other.drawStretched(green, 0, 0, 300, 300, false);
    // The same check the other way round: drawing the green cell must never pick up red.
    EXPECT_EQ(countIf(other, [](std::uint32_t p) { return (p & 0xFF0000u) != 0; }), 0);
  }
}

// ---- drawRotated ---------------------------------------------------------------------------------

std::shared_ptr<Image> numbered(int w, int h) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  // Each texel gets its own colour. The offset 0x10 keeps texel 0 from being pure black, which
  // would be keyed away.
  for (int i = 0; i < w * h; ++i) px[i] = 0xFF000000u | (0x10 + static_cast<std::uint32_t>(i) * 0x0B1D2F);
  return picture(w, h, px);
}

TEST(DrawRotated, NoTurnAtScaleOneEqualsDrawImage) {
  const auto image = numbered(7, 5);
  for (const bool filtered : {false, true}) {
    for (const bool mirror : {false, true}) {
      Canvas rotated, plain;
      rotated.setBilinear(filtered);
      // Picture point (3, 2) is placed on (100, 50), so at scale 1 with no turn the top-left texel
      // lands at (97, 48).
      rotated.drawRotated(whole(*image), 100, 50, 3, 2, 1.0, 0.0, true, mirror);
      if (!mirror) {
        plain.drawImage(whole(*image), 97, 48, true);
      } else {
        // The mirrored picture is the picture with its columns reversed.
        for (int x = 0; x < 7; ++x) plain.drawImage({image.get(), 6 - x, 0, 1, 5}, 97 + x, 48, true);
      }
      EXPECT_TRUE(sameFrame(rotated, plain)) << "filtered " << filtered << " mirror " << mirror;
    }
  }
}

TEST(DrawRotated, QuarterTurnIsClockwiseAboutThePicturePoint) {
  // Picture point (0, 0) onto (100, 100), turned by +pi/2: the picture's x
  // axis points down the screen and its y axis left, so texel (i, j) lands on
  // pixel (99 - j, 100 + i); mirrored, texel (w - 1 - i, j) does.
  const int w = 3, h = 2;
  const auto image = numbered(w, h);
  for (const bool mirror : {false, true}) {
    Canvas canvas;
    canvas.drawRotated(whole(*image), 100, 100, 0, 0, 1.0, std::numbers::pi / 2, true, mirror);
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        // For w = 3, texel (2, 1) lands on pixel (98, 102). When mirrored, that pixel shows texel
        // (0, 1) instead.
        const int texel = mirror ? (w - 1 - i) + j * w : i + j * w;
        EXPECT_EQ(canvas.pixel(99 - j, 100 + i), image->pixels[texel] & 0xFFFFFFu)
            << i << "," << j << " mirror " << mirror;
      }
    }
    EXPECT_EQ(countNot(canvas, 0), w * h);
  }
}

TEST(DrawRotated, ScaleAndCentre) {
  // Scale 2 about the picture's centre (1.5, 1): a 3x2 picture covers 6x4
  // pixels centred on (50, 50), each texel a 2x2 block.
  const auto image = numbered(3, 2);
  Canvas canvas;
  // Centre (1.5, 1) at scale 2 spans 3 pixels left and 2 up from (50, 50), so the picture covers x
  // 47..52 and y 48..51.
  canvas.drawRotated(whole(*image), 50, 50, 1.5, 1, 2.0, 0.0, true, false);
  EXPECT_EQ(countNot(canvas, 0), 24);
  for (int y = 0; y < 4; ++y) {
    // Each pixel shows texel (x/2, y/2), so every texel fills a 2x2 block.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(canvas.pixel(47 + x, 48 + y), image->pixels[(y / 2) * 3 + x / 2] & 0xFFFFFFu);
  }
}

TEST(DrawRotated, AreaIsKeptWhenTurned) {
  const auto image = solid(40, 20, kRed);
  // 100 radians exercises angles far outside one turn.
  for (double angle : {0.3, 1.0, 2.5, -0.7, 100.0}) {
    Canvas canvas;
    canvas.drawRotated(whole(*image), 320, 240, 20, 10, 2.0, angle, true, false);
    // A 40x20 picture at scale 2 covers 80*40 = 3200 pixels. The tolerance of 60 allows for pixels
    // along the slanted edges.
    EXPECT_NEAR(countColour(canvas, 0xFF0000u), 3200, 60) << angle;
  }
}

TEST(DrawRotated, HugeOrBrokenValuesAreHarmless) {
  const auto image = solid(8, 8, kRed);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double x, y, cx, cy, scale, angle;
  };
  // Cases include positions and centres far off screen, scales of 1e9, 1e-12, infinity and a
  // negative value, an angle of 1e30, and a NaN position.
  const Case cases[] = {{1e12, 1e12, 0, 0, 1, 0},   {320, 240, 4, 4, 1e9, 0.3}, {320, 240, 4, 4, 1e-12, 0},
                        {320, 240, 4, 4, 1, 1e30},  {nan, 240, 4, 4, 1, 0},     {320, 240, 4, 4, inf, 0},
                        {320, 240, 1e15, -1e15, 3, 1}, {-1e300, 1e300, 0, 0, 1e300, 1}, {320, 240, 4, 4, -2, 0.5}};
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.setBilinear(true);
    // There are no expectations here: each call must only return without crashing or hanging.
    canvas.drawRotated(whole(*image), c.x, c.y, c.cx, c.cy, c.scale, c.angle, true, true);
  }
  // A huge scale about a point inside the picture covers the whole screen.
  Canvas canvas;
  // Scale 1e6 about the picture's own centre stretches one texel over far more than the screen.
  canvas.drawRotated(whole(*image), 320, 240, 4, 4, 1e6, 0.3, true, false);
  EXPECT_EQ(countColour(canvas, 0xFF0000u), kW * kH);
}

// ---- drawQuad ---------------------------------------------------------------------------------------

TEST(DrawQuad, AxisAlignedQuadEqualsDrawImage) {
  const auto image = numbered(6, 4);
  for (const bool filtered : {false, true}) {
    Canvas quad, plain;
    quad.setBilinear(filtered);
    // Corners run top-left, top-right, bottom-right, bottom-left. The right and bottom coordinates
    // are exclusive, so this is the picture's natural 6x4 box at (10, 20).
    const int xs[4] = {10, 16, 16, 10}, ys[4] = {20, 20, 24, 24};
    quad.drawQuad(whole(*image), xs, ys, true);
    plain.drawImage(whole(*image), 10, 20, true);
    EXPECT_TRUE(sameFrame(quad, plain)) << filtered;
  }
}

TEST(DrawQuad, CornerOrderMirrors) {
  const auto image = numbered(6, 4);
  Canvas quad;
  const int xs[4] = {16, 10, 10, 16}, ys[4] = {20, 20, 24, 24};  // TL on the right
  quad.drawQuad(whole(*image), xs, ys, true);
  for (int y = 0; y < 4; ++y) {
    // Pixel column x shows texel column 5 - x because the top-left corner was given on the right.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(quad.pixel(10 + x, 20 + y), image->pixels[y * 6 + (5 - x)] & 0xFFFFFFu);
  }
}

TEST(DrawQuad, DiagonalIsPaintedOnceAndDegenerateQuadsNothing) {
  const auto image = solid(4, 4, 0xFF0A0A0Au);
  struct Case {
    int xs[4], ys[4];
    bool paints;
  };
  // The third quad has every corner far off screen. The last two collapse to a point and to a
  // line, which enclose no area.
  const Case cases[] = {
      {{100, 300, 280, 90}, {50, 80, 400, 300}, true},
      {{0, 639, 639, 0}, {0, 0, 479, 479}, true},
      {{-5000, 5000, 4000, -6000}, {-3000, -2000, 7000, 9000}, true},
      {{10, 10, 10, 10}, {10, 10, 10, 10}, false},
      {{10, 20, 30, 40}, {10, 20, 30, 40}, false},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.setBlend(BlendMode::Add, 255);
    canvas.drawQuad(whole(*image), c.xs, c.ys, true);
    // Add blending makes a pixel covered by both of the quad's triangles read 0x141414, which this
    // count rejects.
    EXPECT_EQ(countIf(canvas, [](std::uint32_t p) { return p != 0 && p != 0x0A0A0Au; }), 0);
    EXPECT_EQ(countColour(canvas, 0x0A0A0Au) > 0, c.paints);
  }
}

// ---- drawTriangles3D -------------------------------------------------------------------------------

TEST(Triangles3D, ProjectionPlacesPixels) {
  // A square in the plane Z, X from 120 to 220 and Y from 100 to 200 (up):
  // at Z = 0 it is where it is (y flipped), at Z = D half as large about
  // the screen centre.
  const auto image = solid(2, 2, kRed);
  struct Case {
    double z;
    int x0, y0, x1, y1;  // inclusive pixel box
  };
  // At Z = 0: x 120..219 and y 480 - 200 = 280 to 379. At Z = D the scale D/(Z + D) is 1/2 about
  // (320, 240): x 320 + (120 - 320)/2 = 220 up to 270 exclusive, and y 240 - (200 - 240)/2 = 260
  // up to 310 exclusive.
  const Case cases[] = {{0, 120, 280, 219, 379}, {kD, 220, 260, 269, 309}};
  for (const auto& c : cases) {
    Canvas canvas;
    std::vector<PolygonVertex> tris;
    pushQuad(tris, vertex(120, 200, c.z, 0, 0), vertex(220, 200, c.z, 1, 0), vertex(220, 100, c.z, 1, 1),
             vertex(120, 100, c.z, 0, 1));
    canvas.drawTriangles3D(whole(*image), tris.data(), 2, true);
    const Box b = boundsOf(canvas, 0);
    EXPECT_EQ(b.x0, c.x0);
    EXPECT_EQ(b.y0, c.y0);
    EXPECT_EQ(b.x1, c.x1);
    EXPECT_EQ(b.y1, c.y1);
    // The painted pixels must fill the whole box with no holes.
    EXPECT_EQ(countColour(canvas, 0xFF0000u), (c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1));
  }
}

TEST(Triangles3D, TextureIsPerspectiveCorrect) {
  // A floor at Y = 0 from Z = 0 (v = 1, screen row 480) back to Z = 2D
  // (v = 0, row 320). Texture: red top half, green bottom half. v = 0.5 is
  // at Z = D, row 360; affine mapping would put it at row 400.
  const auto image = picture(1, 2, {kRed, kGreen});
  Canvas canvas;
  std::vector<PolygonVertex> tris;
  // With Y = 0, screen y = 240 + 240 D/(Z + D): Z = 2D gives row 320 and Z = 0 gives row 480.
  pushQuad(tris, vertex(100, 0, 2 * kD, 0, 0), vertex(540, 0, 2 * kD, 1, 0), vertex(540, 0, 0, 1, 1),
           vertex(100, 0, 0, 0, 1));
  // The draw is not transparent, so neither texel is skipped and only the mapping decides red or
  // green.
  canvas.drawTriangles3D(whole(*image), tris.data(), 2, false);
  EXPECT_EQ(canvas.pixel(320, 358), 0xFF0000u);
  EXPECT_EQ(canvas.pixel(320, 361), 0x00FF00u);
  EXPECT_EQ(canvas.pixel(320, 321), 0xFF0000u);
  // Row 358 lies just before the v = 0.5 row at 360 and row 361 just after it. Row 321 is inside
  // the back edge and row 318 is above the floor.
  EXPECT_EQ(canvas.pixel(320, 318), 0u);
}

TEST(Triangles3D, VertexColoursArePerspectiveCorrect) {
  // The same floor in white, black at the back and white at the front. Row
  // y shows depth Z = D (240 / (y + 0.5 - 240) - 1), where the colour is
  // 255 (1 - Z / 2D): 128.6 on row 360, where screen-linear colour would give
  // 64.
  const auto image = solid(1, 1, kWhite);
  Canvas canvas;
  std::vector<PolygonVertex> tris;
  pushQuad(tris, vertex(100, 0, 2 * kD, 0, 0, 0), vertex(540, 0, 2 * kD, 1, 0, 0),
           vertex(540, 0, 0, 1, 1, 0xFFFFFF), vertex(100, 0, 0, 0, 1, 0xFFFFFF));
  canvas.drawTriangles3D(whole(*image), tris.data(), 2, false);
  for (int y = 320; y < kH; ++y) {
    // Inverts the projection at the pixel centre y + 0.5. Row 360 gives Z = D (240/120.5 - 1) =
    // 0.99D, so colour 255 (1 - 0.496) = 128.6.
    const double z = kD * (240.0 / (y + 0.5 - 240.0) - 1.0);
    const double expected = 255.0 * (1.0 - z / (2 * kD));
    for (const int x : {250, 320, 390}) {
      const std::uint32_t p = canvas.pixel(x, y);
      EXPECT_NEAR(static_cast<double>(p & 0xFF), expected, 1.0) << x << "," << y;
      // The vertex colours are grey and the texture is white, so red must equal blue.
      EXPECT_EQ(p >> 16, p & 0xFF);
    }
  }
}

TEST(Triangles3D, NearPlaneCutsInsteadOfMirroring) {
  // A floor below the eye running from behind it (Z = -2D) to Z = 500: the
  // part behind the eye would project mirrored above the horizon; clipped
  // at Z = -0.9 D, only rows below the horizon are painted, down to the
  // bottom of the screen.
  const auto image = solid(2, 2, kRed);
  Canvas canvas;
  std::vector<PolygonVertex> tris;
  // At Y = 100, screen y = 240 + 140 D/(Z + D), which is below 240 for every Z in front of the
  // eye. Only a mirrored projection could paint above the horizon.
  pushQuad(tris, vertex(200, 100, 500, 0, 0), vertex(440, 100, 500, 1, 0), vertex(440, 100, -2 * kD, 1, 1),
           vertex(200, 100, -2 * kD, 0, 1));
  canvas.drawTriangles3D(whole(*image), tris.data(), 2, true);
  const Box b = boundsOf(canvas, 0);
  EXPECT_GT(b.y0, 240);
  // At the near plane Z = -0.9D the factor D/(Z + D) is 10, putting the cut edge at y = 1640, far
  // below the screen, so the floor reaches the last row.
  EXPECT_EQ(b.y1, kH - 1);
  // A triangle wholly behind the near plane draws nothing.
  Canvas behind;
  const PolygonVertex tri[3] = {vertex(0, 0, -400, 0, 0), vertex(600, 0, -400, 1, 0), vertex(0, 400, -380, 0, 1)};
  behind.drawTriangles3D(whole(*image), tri, 1, true);
  EXPECT_EQ(countNot(behind, 0), 0);
}

TEST(Triangles3D, FarPlaneCuts) {
  // A floor at Y = 0 from Z = 0 to Z = 3000 is cut at Z = 1000, which
  // projects to y = 240 + 240 D / (1000 + D) = 310.47: row 310 (centre
  // 310.5) is the first painted.
  const auto image = solid(2, 2, kRed);
  Canvas canvas;
  std::vector<PolygonVertex> tris;
  pushQuad(tris, vertex(100, 0, 3000, 0, 0), vertex(540, 0, 3000, 1, 0), vertex(540, 0, 0, 1, 1),
           vertex(100, 0, 0, 0, 1));
  canvas.drawTriangles3D(whole(*image), tris.data(), 2, true);
  // Row 310 is the first row whose centre 310.5 lies past the cut edge at 310.47.
  EXPECT_EQ(boundsOf(canvas, 0).y0, 310);
  Canvas beyond;
  // Every corner is beyond Z = 1000, so the whole triangle is cut away.
  const PolygonVertex tri[3] = {vertex(0, 0, 1001, 0, 0), vertex(600, 0, 1001, 1, 0), vertex(0, 400, 5000, 0, 1)};
  beyond.drawTriangles3D(whole(*image), tri, 1, true);
  EXPECT_EQ(countNot(beyond, 0), 0);
}

TEST(Triangles3D, TopLeftRuleSharesEdgesExactly) {
  // Squares split along a diagonal, corners on pixel corners or anywhere in
  // between, drawn additively: every pixel inside exactly once.
  const auto image = solid(1, 1, 0xFF0A0A0Au);
  struct Case {
    double x0, y0, x1, y1;
    int pixels;
  };
  // Third case: pixel centres 10.5..19.5 lie in [10.25, 19.9) and 11.5..19.5 in [10.75, 20.1),
  // giving 10 by 9 = 90. In the second case, centres on the left and top edges are included and
  // those on the right and bottom are not, still 100.
  const Case cases[] = {{10, 10, 20, 20, 100}, {10.5, 10.5, 20.5, 20.5, 100}, {10.25, 10.75, 19.9, 20.1, 90},
                        {-50, -50, 700, 600, kW * kH}};
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.setBlend(BlendMode::Add, 255);
    std::vector<PolygonVertex> tris;
    const auto v = [](double x, double y) { return vertex(x, 480 - y, 0, 0, 0); };
    pushQuad(tris, v(c.x0, c.y0), v(c.x1, c.y0), v(c.x1, c.y1), v(c.x0, c.y1));
    canvas.drawTriangles3D(whole(*image), tris.data(), 2, true);
    // Every pixel whose centre is inside the square must be painted exactly once, however the
    // shared diagonal falls.
    EXPECT_EQ(countColour(canvas, 0x0A0A0Au), c.pixels) << c.x0;
    EXPECT_EQ(countIf(canvas, [](std::uint32_t p) { return p != 0 && p != 0x0A0A0Au; }), 0);
  }
}

// A 48 x 48 grid of quads drawn additively: no pixel twice, no pixel missed.
TEST(Triangles3D, GridHasNoGapsOrSeams) {
  const auto image = solid(1, 1, 0xFF0A0A0Au);
  constexpr int kN = 48;
  // Flat on the screen, interior corners jittered: the union is exactly the
  // outer rectangle, x 32..608 and rows 0..479 (Y from 0 to 480 at Z = 0).
  {
    std::vector<PolygonVertex> tris;
    auto corner = [&](int i, int j) {
      double x = 32 + i * 12.0, y = j * 10.0;
      // Only interior corners are jittered, so the outer boundary stays exactly x 32..608 and y
      // 0..480.
      if (i > 0 && i < kN && j > 0 && j < kN) {
        // Jitter of at most 4.3 and 3.7 stays under half the cells' 12 and 10 spacing, so
        // neighbouring corners never cross and no quad folds over.
        x += std::sin(i * 12.9898 + j * 78.233) * 4.3;
        y += std::cos(i * 39.346 + j * 11.135) * 3.7;
      }
      return vertex(x, y, 0, 0, 0);
    };
    for (int j = 0; j < kN; ++j) {
      for (int i = 0; i < kN; ++i) pushQuad(tris, corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1));
    }
    Canvas canvas;
    canvas.setBlend(BlendMode::Add, 255);
    canvas.drawTriangles3D(whole(*image), tris.data(), static_cast<int>(tris.size() / 3), true);
    // (608 - 32) * 480 = 276480 pixels, each painted once: gaps would lower the count and overlaps
    // would change the colour.
    EXPECT_EQ(countColour(canvas, 0x0A0A0Au), (608 - 32) * 480);
    EXPECT_EQ(countNot(canvas, 0), (608 - 32) * 480);
  }
  // A perspective floor seen from above at an angle, crossing the near plane:
  // each row's painted pixels form one run, all painted once.
  {
    const double pitch = kDungeonPitch, c = std::cos(pitch), s = std::sin(pitch);
    auto corner = [&](int i, int j) {
      // World floor point, camera at (0, 300, -200) looking down by -pitch.
      const double wx = (i - kN / 2) * 64.0, wy = -300.0, wz = j * 64.0 - 200.0;
      const double cy = wy * c - wz * s, cz = wy * s + wz * c;
      // Subtracting kD makes the canvas divisor z + D equal cz, so after rotation cz is the depth
      // measured from the eye.
      return vertex(320 + wx, 240 + cy, cz - kD, 0, 0);
    };
    std::vector<PolygonVertex> tris;
    for (int j = 0; j < kN; ++j) {
      for (int i = 0; i < kN; ++i) pushQuad(tris, corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1));
    }
    Canvas canvas;
    canvas.setBlend(BlendMode::Add, 255);
    canvas.drawTriangles3D(whole(*image), tris.data(), static_cast<int>(tris.size() / 3), true);
    EXPECT_EQ(countIf(canvas, [](std::uint32_t p) { return p != 0 && p != 0x0A0A0Au; }), 0) << "seams";
    int rowsPainted = 0;
    for (int y = 0; y < kH; ++y) {
      int runs = 0;
      for (int x = 0; x < kW; ++x) {
        // A run starts at each painted pixel whose left neighbour is unpainted. A second run on a
        // row would be a gap.
        if (canvas.pixel(x, y) != 0 && (x == 0 || canvas.pixel(x - 1, y) == 0)) ++runs;
      }
      EXPECT_LE(runs, 1) << "gap on row " << y;
      rowsPainted += runs;
    }
    // The floor must reach a substantial part of the screen for the gap check to mean anything.
    EXPECT_GT(rowsPainted, 200);
  }
}

TEST(Triangles3D, SliversAlongTheScreenEdgesPaint) {
  // A sliver half a pixel wide along each edge of the screen, at several
  // depths, covers the centres of the edge column or row: triangles that
  // lie off the screen are dropped early, these must not be.
  const auto image = solid(2, 2, kRed);
  struct Case {
    const char* edge;
    double sx[3], sy[3];  // screen position of the corners
    int column, row;      // the one column or row painted (-1: any)
  };
  const Case cases[] = {
      {"left", {0.25, 0.75, 0.5}, {100, 100, 300}, 0, -1},
      {"right", {639.25, 639.75, 639.5}, {100, 100, 300}, 639, -1},
      {"top", {100, 100, 300}, {0.25, 0.75, 0.5}, -1, 0},
      {"bottom", {100, 100, 300}, {479.25, 479.75, 479.5}, -1, 479},
  };
  for (const auto& c : cases) {
    for (const double z : {-0.8 * kD, 0.0, 2 * kD}) {
      // Screen x is 320 + (x - 320) * D / (z + D), screen y 240 - (y - 240) * D / (z + D).
      const double toWorld = (z + kD) / kD;
      PolygonVertex tri[3];
      for (int i = 0; i < 3; ++i) {
        tri[i] = vertex(320 + (c.sx[i] - 320) * toWorld, 240 - (c.sy[i] - 240) * toWorld, z, 0, 0);
      }
      Canvas canvas;
      canvas.drawTriangles3D(whole(*image), tri, 1, true);
      const Box b = boundsOf(canvas, 0);
      // Each sliver covers at least one pixel centre of the edge column or row, so a triangle
      // dropped as off-screen would leave the count at zero.
      EXPECT_GT(countColour(canvas, 0xFF0000u), 0) << c.edge << " at z " << z;
      if (c.column >= 0) {
        EXPECT_EQ(b.x0, c.column) << c.edge << " at z " << z;
        EXPECT_EQ(b.x1, c.column) << c.edge << " at z " << z;
      } else {
        EXPECT_EQ(b.y0, c.row) << c.edge << " at z " << z;
        EXPECT_EQ(b.y1, c.row) << c.edge << " at z " << z;
      }
    }
  }
}

TEST(Triangles3D, BrokenVerticesAreHarmless) {
  const auto image = solid(2, 2, kRed);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float big = 3e38f;
  // Every three vertices form one triangle. Each mixes ordinary values with infinities, NaN,
  // near-float-max coordinates or huge texture coordinates.
  std::vector<PolygonVertex> tris = {
      vertex(0, 0, 0, 0, 0), vertex(big, 0, 0, 1, 0), vertex(0, big, 0, 0, 1),
      vertex(nan, 0, 0, 0, 0), vertex(100, 0, 0, 1, 0), vertex(0, 100, 0, 0, 1),
      vertex(0, 0, inf, 0, 0), vertex(100, 0, 0, 1, 0), vertex(0, 100, -inf, 0, 1),
      vertex(-big, -big, 10, 0, 0), vertex(big, -big, 10, 1e30, 0), vertex(0, big, 999, 0, -1e30),
      vertex(10, 10, -374, 0, 0), vertex(500, 10, -374, 1, 0), vertex(10, 400, -374, nan, 1),
  };
  for (const bool filtered : {false, true}) {
    Canvas canvas;
    canvas.setBilinear(filtered);
    // There are no expectations: the draws, including a null vertex pointer with count 5 and a
    // count of 0, must only return.
    canvas.drawTriangles3D(whole(*image), tris.data(), static_cast<int>(tris.size() / 3), true);
    canvas.drawTriangles3D(whole(*image), nullptr, 5, true);
    canvas.drawTriangles3D(whole(*image), tris.data(), 0, true);
  }
}

// ---- Shapes ------------------------------------------------------------------------------------------

TEST(Shapes, RectanglesExcludeRightAndBottom) {
  struct Case {
    int x1, y1, x2, y2;
    bool filled;
    int pixels;
  };
  // Outline worked cases: a 4x4 box keeps 16 - 4 = 12 border pixels. (-10, -10, 5, 5) shows only
  // its right column and bottom row on screen, 5 + 5 - 1 = 9. (630, 470, 700, 700) shows only its
  // top row and left column, 10 + 10 - 1 = 19.
  const Case cases[] = {
      {548, 278, 552, 282, true, 16},  {548, 278, 552, 282, false, 12}, {552, 282, 548, 278, true, 16},
      {10, 10, 11, 30, false, 20},     {10, 10, 12, 12, false, 4},      {10, 10, 10, 30, true, 0},
      {10, 10, 30, 10, false, 0},      {-10, -10, 5, 5, true, 25},      {-10, -10, 5, 5, false, 9},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, true, kW * kH},             {INT_MIN, INT_MIN, INT_MAX, INT_MAX, false, 0},
      {-1, -1, kW + 1, kH + 1, false, 0}, {0, 0, kW, kH, false, 2 * kW + 2 * kH - 4},
      {630, 470, 700, 700, false, 19},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.setBlend(BlendMode::Add, 255);  // additive shows a pixel painted twice
    canvas.rect(c.x1, c.y1, c.x2, c.y2, 0x0A0A0A, c.filled);
    EXPECT_EQ(countColour(canvas, 0x0A0A0Au), c.pixels) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_EQ(countNot(canvas, 0), c.pixels);
  }
  Canvas canvas;
  canvas.rect(548, 278, 552, 282, 0x123456, true);
  const Box b = boundsOf(canvas, 0);
  EXPECT_EQ(b.x0, 548);
  EXPECT_EQ(b.y0, 278);
  // The filled box covers x 548..551 and y 278..281: the given right and bottom coordinates are
  // not painted.
  EXPECT_EQ(b.x1, 551);
  EXPECT_EQ(b.y1, 281);
}

struct Pixel {
  int x, y;
};

TEST(Shapes, OnePixelLinesLeaveOutTheLastPoint) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<Pixel> pixels;
  };
  // Slope cases pick the minor coordinate by the formula beside them. For (0, 0) to (1, 4), steps
  // k = 0..3 give (2k + 4)/8 = 0, 0, 1, 1.
  const std::vector<Case> cases = {
      {10, 10, 15, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}}},
      {15, 10, 10, 10, {{15, 10}, {14, 10}, {13, 10}, {12, 10}, {11, 10}}},
      {10, 10, 10, 10, {}},
      {10, 10, 11, 10, {{10, 10}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},  // minor = floor((2k + 4) / 8)
      {0, 0, 4, -1, {{0, 0}, {1, 0}, {2, 0}, {3, -1}}},  // floor((4 - 2k) / 8)
      {0, 2, 4, 0, {{0, 2}, {1, 2}, {2, 1}, {3, 1}}},  // halves round up
      {-3, 5, 2, 5, {{0, 5}, {1, 5}}},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.setBlend(BlendMode::Add, 255);
    canvas.line(c.x1, c.y1, c.x2, c.y2, 0x0A0A0A, 1);
    int expected = 0;
    for (const auto& p : c.pixels) {
      // Points off screen, such as (3, -1) on the line toward (4, -1), are listed but not expected
      // to be painted.
      if (p.x < 0 || p.y < 0) continue;
      ++expected;
      EXPECT_EQ(canvas.pixel(p.x, p.y), 0x0A0A0Au) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2
                                                   << " at " << p.x << "," << p.y;
    }
    EXPECT_EQ(countNot(canvas, 0), expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST(Shapes, LinesWalkOnlyTheScreen) {
  struct Case {
    int x1, y1, x2, y2, thickness, pixels;
  };
  // Endpoints at a billion or at the int limits must be clipped before walking. The INT_MIN to
  // INT_MAX diagonal gives one pixel per row, kH in all.
  const Case cases[] = {
      {-1000000000, 240, 1000000000, 240, 1, kW},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1, kH},  // the diagonal y = x, rounded
      {320, INT_MIN, 320, INT_MAX, 1, kH},
      {INT_MIN, 0, INT_MIN, 0, 1, 0},
      {-1000000000, 240, 1000000000, 240, 3, 3 * kW},
      {0, 0, 0, 0, 5, 0},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.setBlend(BlendMode::Add, 255);
    canvas.line(c.x1, c.y1, c.x2, c.y2, 0x0A0A0A, c.thickness);
    EXPECT_EQ(countColour(canvas, 0x0A0A0Au), c.pixels) << c.x1 << "," << c.y1;
    EXPECT_EQ(countNot(canvas, 0), c.pixels);
  }
  // Thickness that reaches past int still only fills the screen.
  Canvas canvas;
  canvas.line(0, 240, 639, 240, 0xFFFFFF, INT_MAX);
  // The line runs to x = 639, and that end point is not painted, so the last column stays empty.
  EXPECT_EQ(countColour(canvas, 0xFFFFFFu), kW * kH - kH) << "the last column is the end point";
}

TEST(Shapes, ThickLinesAreBandsAroundPixelCentres) {
  struct Case {
    int x1, y1, x2, y2, thickness;
    Box box;
    int pixels;
  };
  // A thickness of 3 around row centre 100.5 covers centres 99.5..101.5, rows 99..101, over 40
  // columns: 120 pixels.
  const Case cases[] = {
      {10, 100, 50, 100, 3, {10, 99, 49, 101}, 120},  // centres 10.5..50.5, rows 99.5..101.5
      {100, 10, 100, 20, 4, {98, 10, 101, 19}, 40},
      {10, 100, 50, 100, 0, {10, 100, 49, 100}, 40},  // below 1 reads as 1
  };
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.setBlend(BlendMode::Add, 255);
    canvas.line(c.x1, c.y1, c.x2, c.y2, 0x0A0A0A, c.thickness);
    const Box b = boundsOf(canvas, 0);
    EXPECT_EQ(b.x0, c.box.x0);
    EXPECT_EQ(b.y0, c.box.y0);
    EXPECT_EQ(b.x1, c.box.x1);
    EXPECT_EQ(b.y1, c.box.y1);
    EXPECT_EQ(countColour(canvas, 0x0A0A0Au), c.pixels);
  }
  Canvas diagonal;
  diagonal.setBlend(BlendMode::Add, 255);
  diagonal.line(20, 30, 400, 300, 0x0A0A0A, 7);
  EXPECT_EQ(countIf(diagonal, [](std::uint32_t p) { return p != 0 && p != 0x0A0A0Au; }), 0);
  // A 7-pixel band along a line of length hypot(380, 270) = 466.2 covers about 3263 pixels. The
  // tolerance allows for the band's ends and edges.
  EXPECT_NEAR(countColour(diagonal, 0x0A0A0Au), 7 * std::hypot(380.0, 270.0), 40);
}

TEST(Shapes, TrianglesFilledAndOutlined) {
  struct Case {
    int x1, y1, x2, y2, x3, y3;
    bool filled;
    int pixels;
  };
  // Worked count: column x = 10..19 covers rows 10..29 - x, so 10 + 9 + ... + 1 = 55. The
  // outline's three 10-pixel lines omit their end points, so each corner is painted once: 30.
  const Case cases[] = {
      // Corners are pixel centres: filled covers x >= 10, y >= 10, x + y < 30
      // (the slanted edge is a right edge, left out).
      {10, 10, 20, 10, 10, 20, true, 55},
      {10, 20, 20, 10, 10, 10, true, 55},  // any corner order
      {10, 10, 20, 10, 10, 20, false, 30},  // three lines, each corner once
      {10, 10, 20, 20, 30, 30, true, 0},    // collinear
      {INT_MIN, INT_MIN, INT_MAX, INT_MIN, 0, INT_MAX, true, kW * kH},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.setBlend(BlendMode::Add, 255);
    canvas.triangle(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, 0x0A0A0A, c.filled);
    EXPECT_EQ(countColour(canvas, 0x0A0A0Au), c.pixels) << c.x1 << "," << c.y1 << " filled " << c.filled;
    EXPECT_EQ(countNot(canvas, 0), c.pixels);
  }
  Canvas canvas;
  canvas.triangle(10, 10, 20, 10, 10, 20, 0xFFFFFF, true);
  for (int y = 10; y < 20; ++y) {
    // Pixels on the slanted edge x + y = 30 are left out, matching the rule that right edges are
    // not painted.
    for (int x = 10; x < 20; ++x) EXPECT_EQ(canvas.pixel(x, y) != 0, x + y < 30) << x << "," << y;
  }
}

TEST(Shapes, CirclesCoverPixelsWithinTheRadius) {
  // Pixel (x, y) is in the disc when (x - cx)^2 + (y - cy)^2 <= r^2; the
  // outline is the disc's pixels with a 4-neighbour outside it.
  struct Case {
    int radius;
    bool filled;
    int pixels;
  };
  // Radius 1 filled is the centre plus its four neighbours, 5. As an outline the centre has all
  // four neighbours inside, so only those 4 remain. A negative radius draws nothing.
  const Case cases[] = {{-1, true, 0}, {0, true, 1},  {1, true, 5},  {2, true, 13}, {3, true, 29},
                        {10, true, 317}, {0, false, 1}, {1, false, 4}, {2, false, 8}};
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.setBlend(BlendMode::Add, 255);
    canvas.circle(100, 100, c.radius, 0x0A0A0A, c.filled);
    EXPECT_EQ(countColour(canvas, 0x0A0A0Au), c.pixels) << c.radius << " filled " << c.filled;
    EXPECT_EQ(countNot(canvas, 0), c.pixels);
  }
  for (const int r : {5, 17, 40}) {
    Canvas filled, ring;
    filled.circle(200, 200, r, 0xFFFFFF, true);
    ring.setBlend(BlendMode::Add, 255);
    ring.circle(200, 200, r, 0x0A0A0A, false);
    EXPECT_EQ(countIf(ring, [](std::uint32_t p) { return p != 0 && p != 0x0A0A0Au; }), 0);
    for (int y = 200 - r - 1; y <= 200 + r + 1; ++y) {
      for (int x = 200 - r - 1; x <= 200 + r + 1; ++x) {
        // Differences are squared in long long, so the reference test cannot overflow either.
        const long long dx = x - 200, dy = y - 200;
        const bool in = dx * dx + dy * dy <= static_cast<long long>(r) * r;
        ASSERT_EQ(filled.pixel(x, y) != 0, in) << r << ": " << x << "," << y;
        auto inside = [&](int px, int py) {
          const long long ex = px - 200, ey = py - 200;
          return ex * ex + ey * ey <= static_cast<long long>(r) * r;
        };
        // The outline pixel rule from the comment above: in the disc, with at least one
        // 4-neighbour outside it.
        const bool edge = in && (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1));
        ASSERT_EQ(ring.pixel(x, y) != 0, edge) << r << ": " << x << "," << y;
      }
    }
  }
  Canvas huge;
  // With a radius of INT_MAX, r squared must not overflow, so the filled disc covers the whole
  // screen.
  huge.circle(320, 240, INT_MAX, 0xFFFFFF, true);
  EXPECT_EQ(countColour(huge, 0xFFFFFFu), kW * kH);
  Canvas hugeRing;
  hugeRing.circle(320, 240, INT_MAX, 0xFFFFFF, false);
  // The ring of that huge circle lies entirely off screen, so nothing is painted.
  EXPECT_EQ(countNot(hugeRing, 0), 0);
  Canvas far;
  far.circle(INT_MIN, INT_MAX, 100, 0xFFFFFF, true);
  far.circle(-50, 240, 60, 0xFFFFFF, false);
  // The first circle is far off screen. The second, centred left of the screen, still shows the
  // part of its ring with x >= 0.
  EXPECT_GT(countNot(far, 0), 0);
}

// ---- Text coverage --------------------------------------------------------------------------------

TEST(Coverage, TintsClipsAndHonoursPitch) {
  // A 4x2 bitmap with a pitch of 6 bytes (the last 2 of each row unused).
  const std::uint8_t cov[12] = {255, 128, 0, 64, 99, 99, 0, 255, 255, 0, 99, 99};
  struct Case {
    int x, y;
  };
  // Positions put the bitmap fully on screen, partly off the top left or bottom right, and at int
  // extremes.
  for (const Case c : {Case{10, 10}, Case{-2, -1}, Case{638, 479}, Case{INT_MIN, INT_MAX}}) {
    Canvas canvas;
    canvas.drawCoverage(cov, 4, 2, 6, c.x, c.y, 0xFF8040);
    int expected = 0;
    for (int row = 0; row < 2; ++row) {
      for (int col = 0; col < 4; ++col) {
        const long long sx = static_cast<long long>(c.x) + col, sy = static_cast<long long>(c.y) + row;
        if (sx < 0 || sy < 0 || sx >= kW || sy >= kH) continue;
        const std::uint32_t k = cov[row * 6 + col];
        // Each channel is colour times coverage over 255, rounded: coverage 128 on green 0x80
        // gives (16384 + 127)/255 = 64.
        const std::uint32_t want = (((0xFF * k + 127) / 255) << 16) | (((0x80 * k + 127) / 255) << 8) | ((0x40 * k + 127) / 255);
        EXPECT_EQ(canvas.pixel(static_cast<int>(sx), static_cast<int>(sy)), want) << row << "," << col;
        // Zero coverage leaves the pixel black. The two 99 bytes in each row lie beyond the width
        // and must never be read as pixels.
        expected += k != 0 ? 1 : 0;
      }
    }
    EXPECT_EQ(countNot(canvas, 0), expected);
  }
  Canvas canvas;
  canvas.drawCoverage(nullptr, 4, 2, 6, 0, 0, 0xFFFFFF);
  // A null bitmap or a negative width draws nothing.
  canvas.drawCoverage(cov, -4, 2, 6, 0, 0, 0xFFFFFF);
  EXPECT_EQ(countNot(canvas, 0), 0);
}

TEST(Canvas, ClearKeepsColourBitsOnly) {
  Canvas canvas;
  // The alpha byte is dropped and only the colour bits are stored.
  canvas.clear(0xFF123456u);
  EXPECT_EQ(canvas.pixel(0, 0), 0x123456u);
  EXPECT_EQ(canvas.pixel(kW - 1, kH - 1), 0x123456u);
  // Called with no argument, clear fills the frame with zero.
  canvas.clear();
  EXPECT_EQ(countNot(canvas, 0), 0);
}

TEST(Canvas, NothingDrawsWithoutAPicture) {
  Canvas canvas;
  Image unprepared;
  unprepared.width = 2;
  unprepared.height = 2;
  unprepared.pixels.assign(4, kRed);  // prepare() never ran
  const Image empty;
  const auto image = solid(4, 4, kRed);
  const int xs[4] = {0, 10, 10, 0}, ys[4] = {0, 0, 10, 10};
  const PolygonVertex tri[3] = {vertex(0, 480, 0, 0, 0), vertex(100, 480, 0, 1, 0), vertex(0, 380, 0, 0, 1)};
  // The views are: a default view with no picture, an unprepared picture, an empty picture, a view
  // starting just past the picture's right edge, a zero-width view, and a view lying entirely
  // before the origin.
  for (const TextureView view : {TextureView{}, whole(unprepared), whole(empty), TextureView{image.get(), 4, 0, 4, 4},
                                 TextureView{image.get(), 1, 1, 0, 3}, TextureView{image.get(), -8, -8, 8, 8}}) {
    canvas.drawImage(view, 0, 0, true);
    canvas.drawStretched(view, 0, 0, 50, 50, true);
    canvas.drawRotated(view, 20, 20, 0, 0, 3, 0.2, true, false);
    canvas.drawQuad(view, xs, ys, true);
    canvas.drawTriangles3D(view, tri, 1, true);
  }
  EXPECT_EQ(countNot(canvas, 0), 0);
  // A view reaching past the picture is cut to it.
  canvas.drawImage({image.get(), 2, 2, 10, 10}, 0, 0, true);
  // The view (2, 2) to (11, 11) on a 4x4 picture is cut to texels 2..3 on each axis, giving 4 red
  // pixels.
  EXPECT_EQ(countColour(canvas, 0xFF0000u), 4);
}

// ---- Vector and scalar kernels agree ---------------------------------------------

// Every kind of picture draw under every mode, filter and tint, with odd
// sizes so that spans end in partial groups of eight.
void drawEverything(Canvas& canvas) {
  std::vector<std::uint32_t> noise(37 * 23);
  std::uint32_t seed = 7;
  for (auto& p : noise) {
    // A linear congruential generator with a fixed seed makes the scene identical for every canvas
    // it is drawn on.
    seed = seed * 1664525u + 1013904223u;
    // By the top four bits: values 0..2 give alpha 0, 3..5 a random partial alpha, and the rest
    // full coverage.
    const std::uint32_t a = (seed >> 28) < 3 ? 0 : ((seed >> 28) < 6 ? (seed >> 20) & 0xFF : 255);
    p = (a << 24) | ((seed >> 4) & 0xFFFFFF);
    if ((seed >> 27) == 5) p = 0xFF000000u;  // some keyed black
  }
  const auto image = picture(37, 23, noise);
  std::vector<std::uint32_t> solidTexels = noise;
  for (auto& p : solidTexels) p |= 0xFF000000u;
  // The same colours fully opaque, so draws of this picture never need to blend with the screen.
  const auto solid = picture(37, 23, solidTexels);  // every texel covers: nothing to blend
  // A one-texel-wide and a one-texel-tall picture exercise sampling with no neighbour on one axis.
  const auto thin = picture(1, 23, std::vector<std::uint32_t>(noise.begin(), noise.begin() + 23));
  const auto flat = picture(37, 1, std::vector<std::uint32_t>(noise.begin(), noise.begin() + 37));
  std::vector<std::uint32_t> wideTexels(1100 * 3);
  for (std::size_t i = 0; i < wideTexels.size(); ++i) wideTexels[i] = noise[i % noise.size()];
  const auto wide = picture(1100, 3, wideTexels);  // wider than the vector kernel's mixed row
  // A 17x11 cell inside the 37x23 noise picture, so sampling must stay clamped within it.
  const TextureView cell{image.get(), 5, 3, 17, 11};
  canvas.drawStretched(whole(*image), 0, 0, kW, kH, false);  // a busy background
  int step = 0;
  for (const BlendMode mode : {BlendMode::None, BlendMode::Alpha, BlendMode::Add, BlendMode::Subtract}) {
    for (const int strength : {255, 77}) {
      for (const bool filtered : {false, true}) {
        for (const bool tinted : {false, true}) {
          canvas.setBlend(mode, strength);
          canvas.setBilinear(filtered);
          canvas.setBrightness(tinted ? 200 : 255, tinted ? 90 : 255, 255);
          // Offsets move each of the 32 state combinations to a different place on the frame.
          const int ox = (step * 67) % 560, oy = (step * 41) % 400;
          ++step;
          for (const bool transparent : {true, false}) {
            canvas.drawImage(cell, ox + 3, oy + 2, transparent);
            canvas.drawStretched(whole(*image), ox, oy, ox + 77, oy + 51, transparent);
            // The corners are given reversed on both axes, a mirrored shrink.
            canvas.drawStretched(cell, ox + 70, oy + 60, ox + 10, oy + 5, transparent);
            canvas.drawStretched(whole(*thin), ox + 5, oy + 5, ox + 30, oy + 70, transparent);
            canvas.drawStretched(whole(*flat), ox + 5, oy + 5, ox + 70, oy + 9, transparent);
            // The 1100-texel picture is mirrored into 87 columns, heavily shrunk.
            canvas.drawStretched(whole(*wide), ox + 90, oy, ox + 3, oy + 19, transparent);
            canvas.drawStretched(cell, ox + 20, oy + 30, ox + 23, oy + 60, transparent);
            // Shrunk by 1.5, 2.2 and 2.8: sixteen pixels read within or
            // beyond a window of thirty-two texels.
            for (const int w : {25, 17, 13}) {
              canvas.drawStretched(whole(*image), ox + 12 + w, oy + 40, ox + 12, oy + 40 + w, transparent);
            }
            // The mirror flag alternates with the step's parity, and the angle changes every step.
            canvas.drawRotated(whole(*image), ox + 40, oy + 40, 18.5, 11.5, 1.7, 0.3 * step, transparent, step % 2);
            canvas.drawRotated(whole(*thin), ox + 40, oy + 40, 0.5, 11.5, 2.3, -0.2 * step, transparent, false);
            const int xs[4] = {ox + 2, ox + 70, ox + 75, ox + 9}, ys[4] = {oy + 8, oy + 1, oy + 66, oy + 59};
            canvas.drawQuad(cell, xs, ys, transparent);
            std::vector<PolygonVertex> tris;
            const auto v = [&](double x, double y, double z, double u, double vv, std::uint32_t c) {
              return vertex(ox + x, 480 - (oy + y), z, u, vv, c);
            };
            // The quad crosses depths from 300 to -200 with four different vertex colours, testing
            // perspective colour and texture together.
            pushQuad(tris, v(-30, 90, 300, 0, 0, 0x102030), v(90, 90, 300, 1, 0, 0xFFFFFF),
                     v(90, 10, -200, 1, 1, 0x80FF40), v(-30, 10, -200, 0, 1, 0x406080));
            // Texture coordinates outside 0..1 exercise clamping to the cell.
            pushQuad(tris, v(0, 0, 0, -0.2, -0.3, 0xC0C0C0), v(47, 3, 0, 1.3, 0, 0xC0C0C0),
                     v(50, 45, 10, 1.1, 1.2, 0xC0C0C0), v(2, 40, 5, 0, 1, 0xC0C0C0));
            canvas.drawTriangles3D(cell, tris.data(), 4, transparent);
            canvas.drawTriangles3D(whole(*thin), tris.data(), 2, transparent);
            // Starting at vertex 6 draws the second quad.
            canvas.drawTriangles3D(whole(*flat), tris.data() + 6, 2, transparent);
            // Level floors, depth and fog changing only from row to row
            // (one division a row), the second turned a little so that depth
            // creeps along each row by less or more than float resolves.
            std::vector<PolygonVertex> floors;
            // Creep 0 gives exactly level floors. 0.0004 tilts depth along each row by less than
            // float resolves, and 3.0 by clearly more.
            for (const double creep : {0.0, 0.0004, 3.0}) {
              pushQuad(floors, v(5 - creep, 85, 250, 0, 0, 0x304050), v(80, 85, 250 + creep, 2, 0, 0x304050),
                       v(85, 20, -150, 2, 3, 0xE0D0C0), v(0, 20, -150 - creep, 0, 3, 0xE0D0C0));
            }
            canvas.drawTriangles3D(cell, floors.data(), 6, transparent);
            // Drawn last, so that nothing hides where its spans end.
            canvas.drawTriangles3D({solid.get(), 5, 3, 17, 11}, floors.data() + 6, 2, transparent);
          }
          std::vector<std::uint8_t> cov(53 * 9);
          // Every fifth value, by the (i*37) % 5 test, has zero coverage, and the rest vary, so
          // spans hold both skipped and blended bytes.
          for (std::size_t i = 0; i < cov.size(); ++i) cov[i] = static_cast<std::uint8_t>((i * 37) % 5 == 0 ? 0 : i * 13);
          canvas.drawCoverage(cov.data(), 53, 9, 53, ox + 1, oy + 70, 0xFFC080);
          canvas.rect(ox + 10, oy + 10, ox + 49, oy + 30, 0x80C0FF, true);
          canvas.circle(ox + 60, oy + 30, 13, 0x4080FF, true);
        }
      }
    }
  }
  // Spans of every length up to two groups and a bit, ending on the frame's
  // right edge (a vector kernel's last group reaches into the next row) and
  // on its very last pixel (the group reaches past the frame).
  for (const BlendMode mode : {BlendMode::None, BlendMode::Alpha, BlendMode::Add, BlendMode::Subtract}) {
    // None always uses full strength, and the other modes 150.
    canvas.setBlend(mode, mode == BlendMode::None ? 255 : 150);
    canvas.setBrightness(255, 180, 255);
    // Spans of 1 to 18 pixels cover every partial group up to two groups of eight and a bit.
    for (int w = 1; w <= 18; ++w) {
      const bool transparent = w % 2 == 0;
      canvas.setBilinear(w % 3 != 0);
      // This box ends exactly on the bottom-right pixel of the frame.
      canvas.drawStretched(whole(*image), kW - w, kH - w, kW, kH, transparent);
      // Reversed x ends the mirrored box on the right edge, one row block per width.
      canvas.drawStretched(cell, kW, 20 * w, kW - w, 20 * w + 13, transparent);
      canvas.drawImage(cell, kW - w, 20 * w + 5, transparent);
      canvas.drawRotated(whole(*image), kW - w * 0.5, 240, 18.5, 11.5, 1.3, 0.1 * w, transparent, false);
      // The triangle reaches one pixel past the right and bottom edges, so clipping must trim its
      // spans at the frame's last pixel.
      const std::vector<PolygonVertex> corner = {vertex(kW - w, 480 - (kH - w), 0, 0, 0),
                                                 vertex(kW + 1, 480 - (kH - w), 0, 1, 0),
                                                 vertex(kW + 1, 480 - (kH + 1), 0, 1, 1)};
      canvas.drawTriangles3D(cell, corner.data(), 1, transparent);
      std::vector<std::uint8_t> cov(static_cast<std::size_t>(w) * 2, static_cast<std::uint8_t>(40 + 11 * w));
      canvas.drawCoverage(cov.data(), w, 2, w, kW - w, kH - 2 - w, 0x80FFC0);
      // The rect ends on the right edge, where a kernel's last group would reach into the next
      // row.
      canvas.rect(kW - w, 100 + 9 * w, kW, 104 + 9 * w, 0x406080, true);
    }
  }
}

TEST(Kernels, VectorAndScalarPathsDrawTheSameFrame) {
  Canvas scalarCanvas;
  // The plain kernels are the reference every vector set must match.
  scalarCanvas.limitKernels(Canvas::Kernels::Plain);
  drawEverything(scalarCanvas);
  // More than half the frame painted ensures the comparison covers real work, not a mostly empty
  // frame.
  EXPECT_GT(countNot(scalarCanvas, 0), kW * kH / 2);
  for (const Canvas::Kernels set : {Canvas::Kernels::Avx2, Canvas::Kernels::Avx512}) {
    Canvas vectorCanvas;
    vectorCanvas.limitKernels(set);
    // limitKernels cannot enable a set the processor does not support, so kernels() is read back
    // and an unavailable set is skipped.
    if (vectorCanvas.kernels() != set) continue;  // the processor lacks them
    SCOPED_TRACE(set == Canvas::Kernels::Avx2 ? "AVX2" : "AVX-512");
    drawEverything(vectorCanvas);
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (vectorCanvas.pixel(x, y) == scalarCanvas.pixel(x, y)) continue;
        // Only the first differing pixel is recorded for the message, while all differences are
        // counted.
        if (differing++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    }
    EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY << ": vector " << std::hex
                            << (firstX >= 0 ? vectorCanvas.pixel(firstX, firstY) : 0) << ", scalar "
                            << (firstX >= 0 ? scalarCanvas.pixel(firstX, firstY) : 0);
  }
}

}  // namespace
