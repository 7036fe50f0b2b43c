// Where the 640 x 480 frame goes on a screen of another size, and how it is
// sampled there. A renderer that scales on the graphics card stretches the
// picture as large as it fits, filtered; a renderer that scales on the
// processor copies it at the largest whole factor that fits with nearest
// sampling, which costs little more than presenting in a window. Either way
// the picture keeps its 4:3 shape and stays centred, with black bars around.
#pragma once

#include <string_view>

namespace platform {

enum class RendererKind { Accelerated, Software };

// What SDL made to draw into the window, as far as choosing the path goes.
struct RendererDescription {
  // SDL's name for the renderer: "opengl", "opengles2", "software", ...
  std::string_view driver;
  // SDL reports the renderer as drawing on the processor.
  bool softwareFlag = false;
  // The OpenGL renderer string (GL_RENDERER) of an OpenGL renderer, empty
  // for others.
  std::string_view glRenderer;
};

// Software when the pictures are drawn on the processor: SDL's own software
// renderer, or an OpenGL one that a software rasteriser serves (Mesa's
// llvmpipe, softpipe and swrast, and their like on other systems). Such an
// OpenGL renderer only adds the cost of a texture upload and a filtered
// stretch on the processor, so the host replaces it with SDL's software
// renderer.
RendererKind rendererKindOf(const RendererDescription& renderer);

struct PresentRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const PresentRect&) const = default;
};

struct PresentLayout {
  // The frame's place on the target, in the target's pixels; empty when the
  // target has no area.
  PresentRect picture;
  // Bilinear scaling; nearest sampling otherwise.
  bool filtered = false;
  // The whole-number scale factor, or 0 when the picture is scaled by a
  // fraction (or not shown).
  int scale = 0;

  // Whether the picture covers the whole target, leaving no bars to clear.
  bool coversTarget(int targetWidth, int targetHeight) const;
  bool operator==(const PresentLayout&) const = default;
};

PresentLayout choosePresentLayout(int targetWidth, int targetHeight, RendererKind kind);

}  // namespace platform
