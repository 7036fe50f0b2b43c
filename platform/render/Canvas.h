// The software renderer: a 640 x 480 frame buffer of 0x00RRGGBB pixels and the
// drawing state (blend mode, brightness, filtering) that every operation obeys.
//
// Blend modes, with s the source colour, d the screen, c the coverage of the
// source pixel (colour key, picture alpha, edge filtering) and k = strength/255:
//   None:     d = s where c is full, mixed by c at soft edges
//   Alpha:    d = d + (s - d) * c * k
//   Add:      d = min(255, d + s * c * k)
//   Subtract: d = max(0, d - s * c * k)
// Brightness multiplies pictures (2-D and 3-D alike), never shapes or text.
//
// All colour arithmetic is exact integer arithmetic: every product of two
// 0-255 values is divided by 255 rounding to nearest, so results are the
// same on every machine (the vector kernels used where the processor has
// AVX2 or AVX-512 give bit-identical frames). Pictures are sampled premultiplied (see
// Image), so filtering mixes colour and coverage together.
//
// Coordinates: pixel (x, y) covers [x, x + 1) x [y, y + 1) and its centre is
// at (x + 0.5, y + 0.5). Filled polygons and triangles paint the pixels whose
// centres lie inside, with the top-left rule on edges, so shapes sharing an
// edge never leave gaps nor paint a pixel twice.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Platform.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/Image.h"

namespace platform {

class Canvas {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  Canvas();

  std::uint32_t* pixels() { return pixels_.data(); }
  const std::uint32_t* pixels() const { return pixels_.data(); }
  std::uint32_t pixel(int x, int y) const { return pixels_[y * kWidth + x]; }

  void clear(std::uint32_t colour = 0);
  // Back to a new canvas: black, no blending at full strength, full
  // brightness, no filtering.
  void reset();

  // A value outside the enumeration reads as none; strength is clamped to 0-255.
  void setBlend(BlendMode mode, int strength);
  BlendMode blendMode() const { return blend_; }
  int blendStrength() const { return strength_; }
  // Each channel clamped to 0-255.
  void setBrightness(int r, int g, int b);
  int brightnessR() const { return brightR_; }
  int brightnessG() const { return brightG_; }
  int brightnessB() const { return brightB_; }
  void setBilinear(bool on) { bilinear_ = on; }
  // The span kernels: plain C++, which defines every result, or vector
  // kernels of AVX2 or AVX-512 where the processor has them, giving
  // identical frames. A new canvas takes the widest the processor runs.
  enum class Kernels { Plain, Avx2, Avx512 };
  Kernels kernels() const { return kernels_; }
  // Never wider than `widest` from now on, nor than the processor allows
  // (tests compare the sets).
  void limitKernels(Kernels widest);
  bool bilinear() const { return bilinear_; }

  // ---- Pictures ----
  // Natural size, top-left at (x, y); never filtered.
  void drawImage(const TextureView& tex, int x, int y, bool transparent);
  // Into the box (x1, y1)-(x2, y2), right and bottom exclusive; x2 < x1 mirrors
  // left-right and y2 < y1 top-bottom within the same box.
  void drawStretched(const TextureView& tex, int x1, int y1, int x2, int y2, bool transparent);
  // Picture corners top-left, top-right, bottom-right, bottom-left onto the
  // four points (pixel corners), as the affine triangles (TL, TR, BR) and
  // (TL, BR, BL).
  void drawQuad(const TextureView& tex, const int xs[4], const int ys[4], bool transparent);
  // The picture point (cx, cy) onto (x, y), scaled, turned by `angle` radians
  // (clockwise on the screen), mirrored left-right when `mirror`: the
  // picture's columns reversed first, then placed by (cx, cy). Points are
  // corner-based, so angle 0 and scale 1 copy the picture exactly.
  void drawRotated(const TextureView& tex, double x, double y, double cx, double cy, double scale,
                   double angle, bool transparent, bool mirror);
  // The pixels [x0, x1) x [y0, y1) of the frame outside which drawRotated with
  // the same arguments paints nothing; empty when it paints nothing at all.
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
  };
  static Box rotatedBox(const TextureView& tex, double x, double y, double cx, double cy, double scale,
                        double angle, bool transparent);
  // Triangles in the 3-D view: a vertex (X, Y, Z) shows at
  // (320 + (X - 320) * D / (Z + D), 240 - (Y - 240) * D / (Z + D)),
  // D = 240 * sqrt(3); clipped to depths -0.9 * D .. 1000 before projecting;
  // (u, v) over the whole image, perspective-correct (exact per pixel);
  // vertex colours interpolated the same way, multiplying the picture and
  // the brightness. PolygonVertex::a is ignored.
  void drawTriangles3D(const TextureView& tex, const PolygonVertex* vertices, int triangleCount,
                       bool transparent);

  // ---- Shapes (colour 0x00RRGGBB; never brightened) ----
  // The box between the corners, right and bottom exclusive (either corner
  // may come first); the outline is the box's one-pixel border.
  void rect(int x1, int y1, int x2, int y2, std::uint32_t colour, bool filled);
  // Thickness 1 (or less): one pixel per step along the longer axis, from
  // (x1, y1) up to but not including (x2, y2), so lines joined end to start
  // paint the joint once. Thicker: the band `thickness` wide around the
  // segment between the centres of the two end pixels.
  void line(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness);
  // Corners at the centres of the three pixels. Filled: pixels whose centres
  // are inside (top-left rule); outline: the three one-pixel lines.
  void triangle(int x1, int y1, int x2, int y2, int x3, int y3, std::uint32_t colour, bool filled);
  // Filled: every pixel (x, y) with (x - cx)^2 + (y - cy)^2 <= radius^2, a
  // disc 2 * radius + 1 pixels across centred on pixel (cx, cy); outline: the
  // disc's pixels with a 4-neighbour outside it. A negative radius draws
  // nothing.
  void circle(int cx, int cy, int radius, std::uint32_t colour, bool filled);

  // ---- Text ----
  // An 8-bit coverage bitmap (one byte a pixel, `pitch` bytes a row) painted
  // in `colour` with its top-left at (x, y), through the blend mode.
  void drawCoverage(const std::uint8_t* coverage, int w, int h, int pitch, int x, int y,
                    std::uint32_t colour);

 private:
  // Pixels past the frame's last one, so that a vector kernel can read and
  // write back a whole group at the end of any span.
  static constexpr int kGroupSlack = 16;
  PixelBuffer pixels_;
  BlendMode blend_ = BlendMode::None;
  int strength_ = 255;
  int brightR_ = 255, brightG_ = 255, brightB_ = 255;
  bool bilinear_ = false;
  Kernels kernels_ = Kernels::Plain;
};

}  // namespace platform
