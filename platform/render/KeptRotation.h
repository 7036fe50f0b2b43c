// A picture drawn turned the same way frame after frame (the minimap's ring
// while the camera holds still), kept as the pixels that draw paints: once
// the same draw comes twice in a row, later repeats paint only the kept
// pixels instead of sampling the whole turned picture again. The result is
// the same bytes as the full draw.
//
// Only drawing without blending (BlendMode::None) is kept: there a pixel's
// result is s + d * (255 - c) / 255 for the sampled colour s and coverage c,
// which two draws onto black and white reveal exactly. Other modes draw in
// full every time.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Platform.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"

namespace platform {

class KeptRotation {
 public:
  // Everything a turned draw's pixels depend on.
  struct Draw {
    const Image* image = nullptr;
    int viewX = 0, viewY = 0, viewW = 0, viewH = 0;
    double x = 0, y = 0, cx = 0, cy = 0, scale = 1, angle = 0;
    bool transparent = false;
    bool mirror = false;
    BlendMode blend = BlendMode::None;
    int strength = 255;
    int brightR = 255, brightG = 255, brightB = 255;
    bool bilinear = false;
    bool operator==(const Draw&) const = default;
  };

  // Draws `view` onto `canvas` as Canvas::drawRotated would with the state
  // `draw` names (which must be the canvas's own).
  void draw(Canvas& canvas, const TextureView& view, const Draw& draw);
  // Forgets the kept pixels (the picture is going away).
  void clear();
  // Whether the next repeat of the last draw paints from kept pixels.
  bool keeps() const { return kept_.has_value(); }

 private:
  void keep(Canvas& canvas, const TextureView& view, const Draw& draw);

  std::optional<Draw> last_;
  std::optional<Draw> kept_;
  // The canvas did not blend as expected: never kept again.
  bool refused_ = false;
  // The painted pixels: their index in the frame, and their colour
  // premultiplied with the coverage in the top byte.
  std::vector<std::uint32_t> at_;
  std::vector<std::uint32_t> texel_;
  // Room kept between keeps: the canvas's pixels in the draw's box, and the
  // draw's over black.
  std::vector<std::uint32_t> saved_;
  std::vector<std::uint32_t> overBlack_;
};

}  // namespace platform
