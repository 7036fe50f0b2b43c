// The small drawing kit every generated picture is made with: a picture of
// 0x00RRGGBB pixels where pure black is see-through, shaded shapes lit from
// the upper left, silhouette outlines, additive glows and lettering.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

// The darkest colour a visible pixel of a keyed picture may have: pure black
// is the colour key, so outlines and deep shadows stop here.
inline constexpr Rgb kInk{16, 16, 16};

Rgb mix(Rgb a, Rgb b, double t);
Rgb scaled(Rgb c, double k);
std::uint32_t packed(Rgb c);

struct Point {
  double x = 0;
  double y = 0;
};

class Picture {
 public:
  Picture() = default;
  Picture(int width, int height, Rgb fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  Rgb get(int x, int y) const;
  bool isKey(int x, int y) const { return pixels_[index(x, y)] == 0; }
  // A visible pixel: never pure black, which would turn see-through.
  void put(int x, int y, Rgb c);
  // Any colour, black included (opaque and additive pictures).
  void putRaw(int x, int y, Rgb c);
  // Adds light, for bright-on-black pictures.
  void add(int x, int y, Rgb c);
  // Blends a visible colour over what is there by `t` (0..1).
  void blend(int x, int y, Rgb c, double t);

  // Copies every visible pixel of `src` with its top-left at (x, y).
  void paste(const Picture& src, int x, int y, bool mirror = false);
  // The same picture turned by `angle` radians about (cx, cy) (nearest pixel).
  Picture rotated(double angle, double cx, double cy) const;

  const std::vector<std::uint32_t>& pixels() const { return pixels_; }

 private:
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x); }
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// A fixed-seed generator so every run draws the same bytes.
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : state_(seed * 2654435761U + 1U) {}
  std::uint32_t next();
  double uniform();  // [0, 1)
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

 private:
  std::uint32_t state_;
};

// Smooth value noise in [0, 1] and a few octaves of it.
double noise(double x, double y, int seed);
double fractal(double x, double y, int seed, int octaves = 4);

// ---- Shaded shapes, lit from the upper left, darkening toward their rims ----
void ball(Picture& p, double cx, double cy, double rx, double ry, Rgb c);
// A tapered capsule from (x1, y1) to (x2, y2), shaded like a cylinder.
void limb(Picture& p, double x1, double y1, double x2, double y2, double r1, double r2, Rgb c);
// A polygon shaded from light at its top to dark at its bottom, with a rim.
void polygon(Picture& p, const std::vector<Point>& points, Rgb c);
// Flat shapes.
void flatPolygon(Picture& p, const std::vector<Point>& points, Rgb c);
void line(Picture& p, double x1, double y1, double x2, double y2, double width, Rgb c);
void disc(Picture& p, double cx, double cy, double r, Rgb c);
void box(Picture& p, int x1, int y1, int x2, int y2, Rgb c);
// A dark line around every visible area, drawn on the see-through pixels
// touching it, within the rectangle (whole picture by default).
void outline(Picture& p, Rgb c = kInk);

// ---- Light on black (additive pictures) ----
void glow(Picture& p, double cx, double cy, double radius, Rgb c, double power = 2.0);
void glowLine(Picture& p, double x1, double y1, double x2, double y2, double radius, Rgb c);
void glowRing(Picture& p, double cx, double cy, double radius, double width, Rgb c);

// ---- Lettering through the Japanese gothic face ----
struct Mask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};
// Opens the font once; false (with a message) when no font can be used.
bool openLettering(std::string& error);
void closeLettering();
Mask letters(const std::string& utf8, int size);
// Paints the mask with a top-to-bottom colour ramp and a `edge`-wide outline.
void stamp(Picture& p, const Mask& m, int x, int y, Rgb top, Rgb bottom, Rgb edge, int edgeWidth);
// Centred on (cx, cy).
void stampCentred(Picture& p, const Mask& m, int cx, int cy, Rgb top, Rgb bottom, Rgb edge, int edgeWidth);

bool writePicture(const std::string& path, const Picture& p);

}  // namespace assetgen
