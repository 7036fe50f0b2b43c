// A picture's opaque texels let go and made again from the keyed ones must
// come back exactly, and be kept whenever they could not; the picture knows
// whether they all cover, before and after.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Image.h"
#include "support/TempFolder.h"

namespace {

using platform::Image;

TEST(ImageOpaqueTexels, DeferredOnlyWhenTheKeyedOnesGiveThemBackExactly) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> pixels;  // straight 0xAARRGGBB
    bool deferred;
    bool solid;  // every texel at full alpha
  };
  const Case cases[] = {
      {"opaque picture on a black ground", {0xFF000000, 0xFF102030, 0xFF000000, 0xFFFFFFFF}, true, true},
      {"see-through ground, coloured or not", {0x00000000, 0x00FF0000, 0x80402010, 0xFF000001}, true, false},
      {"no key colour at all", {0xFF102030, 0x7F0A0B0C, 0x01FFFFFF, 0xFFFFFFFF}, true, false},
      {"dark colour premultiplied to black stays apart from the key", {0x01000001, 0xFF000000, 0xFF203040}, true, false},
      {"black at two alphas", {0xFF000000, 0x80000000, 0xFF102030}, false, false},
      {"black opaque beside clear texels", {0x00000000, 0xFF000000, 0xFF102030}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image image;
    image.width = static_cast<int>(c.pixels.size());
    image.height = 1;
    image.pixels.assign(c.pixels.begin(), c.pixels.end());
    image.prepare();
    EXPECT_EQ(image.opaqueIsSolid, c.solid);
    const platform::PixelBuffer keyed = image.keyed;
    const platform::PixelBuffer opaque = image.opaque;

    image.deferOpaque();
    EXPECT_EQ(image.opaque.empty(), c.deferred);
    EXPECT_EQ(image.keyed, keyed);
    image.deferOpaque();  // a second time changes nothing
    EXPECT_EQ(image.keyed, keyed);

    image.restoreOpaque();
    EXPECT_EQ(image.opaque, opaque);
    image.restoreOpaque();
    EXPECT_EQ(image.opaque, opaque);
    EXPECT_EQ(image.opaqueIsSolid, c.solid);
  }
}

// Decoding only to draw builds the keyed texels straight from opaque files;
// it must leave the picture as a full decoding with the opaque texels then
// deferred does, down to the texels given back.
TEST(ImageOpaqueTexels, DecodedOnlyToDrawAsDecodedWholeThenDeferred) {
  const testsupport::TempFolder folder;
  struct Case {
    const char* what;
    int width;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, two rows
  };
  const Case cases[] = {
      {"black texels keyed out", 2, {0x000000, 0x102030, 0x405060, 0x000000}},
      {"no black texel", 2, {0x000001, 0x102030, 0x405060, 0xFFFFFF}},
      // Rows of 5 x 3 bytes are padded in the decoder's surface.
      {"rows with padding",
       5,
       {0x010203, 0, 0xFF0000, 0x00FF00, 0x0000FF, 0, 0x112233, 0x445566, 0x778899, 0}},
  };
  std::vector<std::string> paths;
  for (const Case& c : cases) {
    paths.push_back(std::string(c.what) + ".png");
    ASSERT_TRUE(platform::writePng(paths.back(), c.pixels.data(), c.width, 2));
  }
  paths.push_back((testsupport::gameFolder() / "Gfx/Unit/Char/master.png").string());
  paths.push_back("missing.png");
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const std::shared_ptr<Image> whole = platform::decodeImageFile(path, false);
    const std::shared_ptr<Image> drawn = platform::decodeImageForDrawing(path);
    ASSERT_EQ(drawn == nullptr, whole == nullptr);
    if (!whole) continue;
    whole->deferOpaque();
    EXPECT_EQ(drawn->width, whole->width);
    EXPECT_EQ(drawn->height, whole->height);
    EXPECT_TRUE(drawn->pixels.empty());
    EXPECT_EQ(drawn->keyed, whole->keyed);
    EXPECT_EQ(drawn->opaque, whole->opaque);
    EXPECT_EQ(drawn->opaqueIsSolid, whole->opaqueIsSolid);
    whole->restoreOpaque();
    drawn->restoreOpaque();
    EXPECT_EQ(drawn->opaque, whole->opaque);
  }
}

}  // namespace
