// A picture's opaque texels let go and made again from the keyed ones must
// come back exactly, and be kept whenever they could not; the picture knows
// whether they all cover, before and after.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/Image.h"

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
    image.pixels = c.pixels;
    image.prepare();
    EXPECT_EQ(image.opaqueIsSolid, c.solid);
    const std::vector<std::uint32_t> keyed = image.keyed;
    const std::vector<std::uint32_t> opaque = image.opaque;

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

}  // namespace
