/*
 * Turns a picture view into a clipped texel window (base pointer, pitch, size, origin) and fills
 * per-pixel tap arrays by stepping quotients rather than dividing.
 */
#include "platform/render/TextureTaps.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform::render {

bool resolveTexture(const TextureView& view, bool transparent, Texels& t) {
  const Image* image = view.image;
  if (image == nullptr || image->width <= 0 || image->height <= 0) return false;
  const PixelBuffer& texels = transparent ? image->keyed : image->opaque;
  // A buffer not holding exactly width × height texels is refused, so indexing by pitch stays
  // inside it.
  if (texels.size() != static_cast<std::size_t>(image->width) * image->height) return false;
  // A view reaching past its picture is cut to the picture.
  const i64 x0 = std::max<i64>(view.x, 0);
  const i64 y0 = std::max<i64>(view.y, 0);
  // Sums in i64 so view.x + view.w cannot overflow int; e.g. x = -3, w = 10 on a picture 5 wide
  // gives x0 = 0, x1 = 5, w = 5.
  const i64 x1 = std::min<i64>(static_cast<i64>(view.x) + view.w, image->width);
  const i64 y1 = std::min<i64>(static_cast<i64>(view.y) + view.h, image->height);
  if (x1 <= x0 || y1 <= y0) return false;
  t.pitch = image->width;
  t.base = texels.data() + y0 * t.pitch + x0;
  t.w = static_cast<int>(x1 - x0);
  t.h = static_cast<int>(y1 - y0);
  t.originX = static_cast<int>(x0);
  t.originY = static_cast<int>(y0);
  t.imageW = image->width;
  t.imageH = image->height;
  t.solid = !transparent && image->opaqueIsSolid;
  return true;
}

void fillTapsScalar(TapSteps steps, int count, int size, bool filter, int* i0, int* i1, u32* f) {
  // `steps` is a copy, so the caller's position is not advanced.
  for (int k = 0; k < count; ++k, steps.next()) {
    const Tap tap = tapAt(steps.q, size, filter);
    i0[k] = tap.i0;
    i1[k] = tap.i1;
    f[k] = tap.f;
  }
}

}  // namespace platform::render
