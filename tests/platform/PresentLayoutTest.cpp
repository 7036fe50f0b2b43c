// Which kind of renderer SDL's choice counts as, and where the frame lands on
// screens of many sizes for both kinds.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/PresentLayout.h"

namespace {

using platform::choosePresentLayout;
using platform::PresentRect;
using platform::RendererDescription;
using platform::RendererKind;
using platform::rendererKindOf;

struct LayoutCase {
  int w, h;
  RendererKind kind;
  PresentRect picture;
  bool filtered;
  int scale;
  bool covers;
};

constexpr RendererKind kGpu = RendererKind::Accelerated;
constexpr RendererKind kCpu = RendererKind::Software;

TEST(PresentLayout, SoftwareRasterisersTakeTheSoftwarePath) {
  struct KindCase {
    RendererDescription renderer;
    RendererKind kind;
  };
  const KindCase cases[] = {
      // SDL's own software renderer, by name or by flag.
      {{"software", true, ""}, kCpu},
      {{"software", false, ""}, kCpu},
      {{"custom", true, ""}, kCpu},
      // OpenGL on a software rasteriser, as the drivers name themselves.
      {{"opengl", false, "llvmpipe (LLVM 15.0.6, 256 bits)"}, kCpu},
      {{"opengles2", false, "llvmpipe (LLVM 12.0.0, 128 bits)"}, kCpu},
      {{"opengl", false, "softpipe"}, kCpu},
      {{"opengl", false, "Software Rasterizer"}, kCpu},
      {{"opengl", false, "Mesa X11 swrast"}, kCpu},
      {{"opengles2", false, "Google SwiftShader"}, kCpu},
      {{"opengl", false, "GDI Generic"}, kCpu},
      // Graphics processors keep the accelerated path.
      {{"opengl", false, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"}, kGpu},
      {{"opengl", false, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)"}, kGpu},
      {{"opengl", false, "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2"}, kGpu},
      {{"opengles2", false, "Mali-G52"}, kGpu},
      {{"opengl", false, "virgl (Intel(R) Iris(R) Xe Graphics)"}, kGpu},
      // Renderers that do not use OpenGL, or whose string was not read.
      {{"direct3d11", false, ""}, kGpu},
      {{"metal", false, ""}, kGpu},
      {{"opengl", false, ""}, kGpu},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.renderer.driver << " / " << c.renderer.glRenderer);
    EXPECT_EQ(rendererKindOf(c.renderer), c.kind);
  }
}

TEST(PresentLayout, PlacesTheFrameOnEveryScreen) {
  const LayoutCase cases[] = {
      // The window itself: copied as it is.
      {640, 480, kGpu, {0, 0, 640, 480}, true, 1, true},
      {640, 480, kCpu, {0, 0, 640, 480}, false, 1, true},
      // 4:3 screens: stretched to fill on the card; on the processor the
      // largest whole factor, centred, bars all round.
      {800, 600, kGpu, {0, 0, 800, 600}, true, 0, true},
      {800, 600, kCpu, {80, 60, 640, 480}, false, 1, false},
      {1024, 768, kGpu, {0, 0, 1024, 768}, true, 0, true},
      {1024, 768, kCpu, {192, 144, 640, 480}, false, 1, false},
      {1280, 960, kGpu, {0, 0, 1280, 960}, true, 2, true},
      {1280, 960, kCpu, {0, 0, 1280, 960}, false, 2, true},
      // Wide screens: bars at the sides (and above and below on the processor).
      {1280, 720, kGpu, {160, 0, 960, 720}, true, 0, false},
      {1280, 720, kCpu, {320, 120, 640, 480}, false, 1, false},
      {1920, 1080, kGpu, {240, 0, 1440, 1080}, true, 0, false},
      {1920, 1080, kCpu, {320, 60, 1280, 960}, false, 2, false},
      {2560, 1440, kCpu, {320, 0, 1920, 1440}, false, 3, false},
      // 5:4: bars above and below.
      {1280, 1024, kGpu, {0, 32, 1280, 960}, true, 2, false},
      {1280, 1024, kCpu, {0, 32, 1280, 960}, false, 2, false},
      // An odd margin puts the extra pixel after the picture.
      {1281, 961, kCpu, {0, 0, 1280, 960}, false, 2, false},
      // Smaller than the frame: shrunk to fit, whole, never cut.
      {320, 240, kGpu, {0, 0, 320, 240}, true, 0, true},
      {320, 240, kCpu, {0, 0, 320, 240}, false, 0, true},
      {600, 480, kCpu, {0, 15, 600, 450}, false, 0, false},
      {640, 400, kCpu, {53, 0, 533, 400}, false, 0, false},
      // A target with no area shows nothing.
      {0, 0, kCpu, {0, 0, 0, 0}, false, 0, true},
      {1024, 0, kGpu, {0, 0, 0, 0}, false, 0, false},
      {-5, 768, kCpu, {0, 0, 0, 0}, false, 0, false},
  };
  for (const LayoutCase& c : cases) {
    const auto layout = choosePresentLayout(c.w, c.h, c.kind);
    const char* kind = c.kind == kGpu ? "accelerated" : "software";
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << kind);
    EXPECT_EQ(layout.picture.x, c.picture.x);
    EXPECT_EQ(layout.picture.y, c.picture.y);
    EXPECT_EQ(layout.picture.w, c.picture.w);
    EXPECT_EQ(layout.picture.h, c.picture.h);
    EXPECT_EQ(layout.filtered, c.filtered);
    EXPECT_EQ(layout.scale, c.scale);
    EXPECT_EQ(layout.coversTarget(c.w, c.h), c.covers);
  }
}

TEST(PresentLayout, PictureStaysInsideTheTargetAndKeepsItsShape) {
  for (RendererKind kind : {kGpu, kCpu}) {
    for (int w = 100; w <= 2100; w += 97) {
      for (int h = 90; h <= 1600; h += 61) {
        const auto layout = choosePresentLayout(w, h, kind);
        const PresentRect& p = layout.picture;
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        ASSERT_GE(p.x, 0);
        ASSERT_GE(p.y, 0);
        ASSERT_LE(p.x + p.w, w);
        ASSERT_LE(p.y + p.h, h);
        // Centred: the two margins differ by at most one pixel.
        ASSERT_LE(w - p.w - 2 * p.x, 1);
        ASSERT_LE(h - p.h - 2 * p.y, 1);
        // 4:3 to within the rounding of one side.
        ASSERT_LE(std::abs(p.w * 3 - p.h * 4), 4);
      }
    }
  }
}

}  // namespace
