// Where the 640 x 480 frame goes on a screen of another size, and how it is
// sampled there. A renderer that scales on the graphics card stretches the
// picture as large as it fits, filtered; a renderer that scales on the
// processor copies it at the largest whole factor that fits with nearest
// sampling, which costs little more than presenting in a window. Either way
// the picture keeps its 4:3 shape and stays centred, with black bars around.
#pragma once

namespace platform {

enum class RendererKind { Accelerated, Software };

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
