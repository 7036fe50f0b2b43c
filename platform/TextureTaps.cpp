/*
 * Turns a texture view into a clipped window on an image's texel array, and finds the source texel
 * taps for each destination pixel of a stretched draw. resolveTexture checks the image and the
 * size of its chosen array, then fills Texels, which fillBoxTaps's callers then read. Taps come
 * from stepping a quotient and remainder rather than dividing once per pixel.
 */
#include "platform/TextureTaps.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform::render {

bool resolveTexture(const TextureView& view, bool transparent, Texels& t) {
  const Image* image = view.image;
  if (image == nullptr || image->width <= 0 || image->height <= 0) return false;
  const std::vector<u32>& texels = transparent ? image->keyed : image->opaque;
  if (texels.size() != static_cast<std::size_t>(image->width) * image->height) return false;
  // A view reaching past its picture is cut to the picture.
  const i64 x0 = std::max<i64>(view.x, 0);
  const i64 y0 = std::max<i64>(view.y, 0);
  const i64 x1 = std::min<i64>(static_cast<i64>(view.x) + view.w, image->width);
  const i64 y1 = std::min<i64>(static_cast<i64>(view.y) + view.h, image->height);
  if (x1 <= x0 || y1 <= y0) return false;
  t.pitch = image->width;
  // Each row of the window still steps by the full image width.
  t.base = texels.data() + y0 * t.pitch + x0;
  t.w = static_cast<int>(x1 - x0);
  t.h = static_cast<int>(y1 - y0);
  t.originX = static_cast<int>(x0);
  t.originY = static_cast<int>(y0);
  t.imageW = image->width;
  t.imageH = image->height;
  return true;
}

namespace {

// The taps of destination pixels first, first + 1, ... of n, stepping the
// quotient instead of dividing for each.
void fillTaps(i64 first, int count, i64 n, int size, bool filter, int* i0, int* i1, u32* f) {
  const TapRatio ratio(n, filter);
  // (2k + 1) is twice the centre of box pixel k, so each next pixel adds 2 * size * scale.
  const i64 num = (2 * first + 1) * size * ratio.scale;
  const i64 step = 2 * size * ratio.scale;
  i64 q = num / ratio.den, r = num % ratio.den;
  const i64 stepQ = step / ratio.den, stepR = step % ratio.den;
  for (int k = 0; k < count; ++k) {
    const Tap tap = tapAt(q, size, filter);
    i0[k] = tap.i0;
    i1[k] = tap.i1;
    f[k] = tap.f;
    q += stepQ;
    r += stepR;
    if (r >= ratio.den) {
      r -= ratio.den;
      ++q;
    }
  }
}

}  // namespace

void fillBoxTaps(i64 start, i64 n, int from, int to, int size, bool mirror, bool filter, int* i0, int* i1, u32* f) {
  const int count = to - from;
  // Mirrored pixel p reads as pixel n - 1 - (p - start). For example, with n 10, start 0, from 2
  // and to 5, taps are filled for 5, 6 and 7, then reversed so pixel 2 gets the taps of 7.
  fillTaps(mirror ? n - (to - start) : from - start, count, n, size, filter, i0, i1, f);
  if (mirror) {
    std::reverse(i0, i0 + count);
    std::reverse(i1, i1 + count);
    std::reverse(f, f + count);
  }
}

}  // namespace platform::render
