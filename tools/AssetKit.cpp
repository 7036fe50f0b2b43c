/*
 * Supplies the drawing kit the asset generator paints with: byte-clamped colour helpers, a
 * row-major Picture of packed 0xRRGGBB pixels, a xorshift generator and seeded value noise, shaded
 * shapes lit from one fixed direction, flat fills, additive glows, and text lettering. Shaded
 * shapes (ball, limb, polygon) all give their outermost pixel a darkened rim. Lettering keeps one
 * shared font store and canvas in gLettering. openLettering must succeed before letters returns
 * anything but an empty mask, and closeLettering drops that state. Text is turned into a trimmed
 * coverage Mask, which stamp then paints with an optional edge and a vertical colour gradient.
 */
#include "tools/AssetKit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/store/FontStore.h"

namespace assetgen {

namespace {

// Rounds to the nearest integer, then clamps to a byte: 255.6 gives 255 and -3.2 gives 0.
int clampByte(double v) { return static_cast<int>(std::clamp(std::lround(v), 0L, 255L)); }

// The light falls from the upper left and a little toward the viewer.
constexpr double kLx = -0.5;
constexpr double kLy = -0.6;
constexpr double kLz = 0.62;

// Brightness runs from 0.42 on faces turned away to about 1.17 on faces aimed at the light. A flat
// face with normal (0,0,1) has lambert 0.62, so k is 0.885 and a channel of 200 becomes 177. The
// highlight there is almost nothing, since 0.62^24 is about 1e-5.
Rgb lit(Rgb c, double nx, double ny, double nz) {
  const double lambert = std::max(0.0, nx * kLx + ny * kLy + nz * kLz);
  const double k = 0.42 + 0.75 * lambert;
  // A small highlight where the surface faces the light squarely.
  const double highlight = std::pow(std::max(0.0, lambert), 24.0) * 70.0;
  return {clampByte(c.r * k + highlight), clampByte(c.g * k + highlight), clampByte(c.b * k + highlight)};
}

// t is the clamped projection of the point onto the segment, returned through the reference so
// limb can taper its radius. A zero-length segment gives t = 0 and the distance to (x1, y1).
double distanceToSegment(double px, double py, double x1, double y1, double x2, double y2, double& t) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double len2 = dx * dx + dy * dy;
  t = len2 > 0 ? std::clamp(((px - x1) * dx + (py - y1) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

// Even-odd crossing test: an edge counts only when it straddles y, so horizontal edges never reach
// the division. An empty list gives false.
bool insidePolygon(const std::vector<Point>& pts, double x, double y) {
  bool in = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    if ((pts[i].y > y) != (pts[j].y > y) &&
        x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x) {
      in = !in;
    }
  }
  return in;
}

// j trails i, so the closing edge from the last point back to the first is included. An empty list
// gives 1e9.
double distanceToPolygonEdge(const std::vector<Point>& pts, double x, double y) {
  double best = 1e9;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    double t = 0;
    best = std::min(best, distanceToSegment(x, y, pts[j].x, pts[j].y, pts[i].x, pts[i].y, t));
  }
  return best;
}

}  // namespace

// t is not clamped, so values outside 0..1 extrapolate and are then clamped per channel. For
// example, black toward (200,100,50) at 0.25 gives (50,25,13).
Rgb mix(Rgb a, Rgb b, double t) {
  return {clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t), clampByte(a.b + (b.b - a.b) * t)};
}

Rgb scaled(Rgb c, double k) { return {clampByte(c.r * k), clampByte(c.g * k), clampByte(c.b * k)}; }

// Each channel is clamped before packing, so the top byte is always zero.
std::uint32_t packed(Rgb c) {
  return (static_cast<std::uint32_t>(std::clamp(c.r, 0, 255)) << 16) |
         (static_cast<std::uint32_t>(std::clamp(c.g, 0, 255)) << 8) | static_cast<std::uint32_t>(std::clamp(c.b, 0, 255));
}

// Every one of the width*height pixels starts as the packed fill colour.
Picture::Picture(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), packed(fill)) {}

Rgb Picture::get(int x, int y) const {
  const std::uint32_t v = pixels_[index(x, y)];
  return {static_cast<int>((v >> 16) & 255U), static_cast<int>((v >> 8) & 255U), static_cast<int>(v & 255U)};
}

// Writes outside the picture are dropped. A colour that packs to 0 is stored as kInk, so put never
// stores the value 0, while putRaw can.
void Picture::put(int x, int y, Rgb c) {
  if (!inside(x, y)) return;
  std::uint32_t v = packed(c);
  if (v == 0) v = packed(kInk);
  pixels_[index(x, y)] = v;
}

void Picture::putRaw(int x, int y, Rgb c) {
  if (inside(x, y)) pixels_[index(x, y)] = packed(c);
}

// Saturating per-channel add. It goes through putRaw, so a zero sum stays 0 rather than turning
// into kInk.
void Picture::add(int x, int y, Rgb c) {
  if (!inside(x, y)) return;
  const Rgb o = get(x, y);
  putRaw(x, y, {std::min(255, o.r + c.r), std::min(255, o.g + c.g), std::min(255, o.b + c.b)});
}

// t is clamped to 0..1, and the result goes through put, so blending toward black cannot store 0.
void Picture::blend(int x, int y, Rgb c, double t) {
  if (!inside(x, y)) return;
  put(x, y, mix(get(x, y), c, std::clamp(t, 0.0, 1.0)));
}

// Copies packed values directly and skips source pixels that isKey reports. With mirror, source
// columns are read right to left. Pixels landing outside this picture are clipped.
void Picture::paste(const Picture& src, int x, int y, bool mirror) {
  for (int sy = 0; sy < src.height(); ++sy) {
    for (int sx = 0; sx < src.width(); ++sx) {
      const int from = mirror ? src.width() - 1 - sx : sx;
      if (src.isKey(from, sy)) continue;
      if (inside(x + sx, y + sy)) pixels_[index(x + sx, y + sy)] = src.pixels_[src.index(from, sy)];
    }
  }
}

// Inverse mapping: each destination pixel centre is rotated back around (cx, cy) and takes the
// nearest source pixel. Where the source point falls outside the picture, the pixel keeps the fill
// that Picture(width, height) gives.
Picture Picture::rotated(double angle, double cx, double cy) const {
  Picture out(width_, height_);
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const double dx = x + 0.5 - cx;
      const double dy = y + 0.5 - cy;
      const int sx = static_cast<int>(std::floor(cx + c * dx + s * dy));
      const int sy = static_cast<int>(std::floor(cy - s * dx + c * dy));
      if (inside(sx, sy)) out.pixels_[index(x, y)] = pixels_[index(sx, sy)];
    }
  }
  return out;
}

// Xorshift with shifts 13, 17 and 5. A state of zero stays zero on every call.
std::uint32_t Rng::next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

// Keeps the top 24 bits and divides by 2^24, so the result lies in [0, 1).
double Rng::uniform() { return (next() >> 8) / 16777216.0; }

namespace {
// Hashes a lattice point and seed with wrapping unsigned arithmetic. Dividing by 2^24 - 1 puts the
// result in [0, 1], ends included.
double lattice(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393U + static_cast<std::uint32_t>(y) * 668265263U +
                    static_cast<std::uint32_t>(seed) * 2246822519U;
  h = (h ^ (h >> 13)) * 1274126177U;
  h ^= h >> 16;
  return (h & 0xFFFFFFU) / 16777215.0;
}
}  // namespace

// Value noise: it interpolates the four surrounding lattice values with smoothstep weights
// 3f²-2f³. At whole coordinates it returns the lattice value exactly. At x = 2.5, sx is 0.5, so
// the result is the midpoint of the two neighbours.
double noise(double x, double y, int seed) {
  const int ix = static_cast<int>(std::floor(x));
  const int iy = static_cast<int>(std::floor(y));
  const double fx = x - ix;
  const double fy = y - iy;
  const double sx = fx * fx * (3 - 2 * fx);
  const double sy = fy * fy * (3 - 2 * fy);
  const double a = lattice(ix, iy, seed) + (lattice(ix + 1, iy, seed) - lattice(ix, iy, seed)) * sx;
  const double b = lattice(ix, iy + 1, seed) + (lattice(ix + 1, iy + 1, seed) - lattice(ix, iy + 1, seed)) * sx;
  return a + (b - a) * sy;
}

// Each octave doubles the frequency, halves the amplitude and shifts the seed by 31. Dividing by
// the summed amplitudes keeps the result in [0, 1]; with 3 octaves that sum is 0.875. It needs
// octaves of at least 1.
double fractal(double x, double y, int seed, int octaves) {
  double sum = 0;
  double amp = 0.5;
  double norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * noise(x, y, seed + i * 31);
    norm += amp;
    x *= 2;
    y *= 2;
    amp *= 0.5;
  }
  return sum / norm;
}

void ball(Picture& p, double cx, double cy, double rx, double ry, Rgb c) {
  const int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
  const int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const double nx = (x + 0.5 - cx) / rx;
      const double ny = (y + 0.5 - cy) / ry;
      const double d2 = nx * nx + ny * ny;
      if (d2 > 1.0) continue;
      const double nz = std::sqrt(1.0 - d2);
      Rgb col = lit(c, nx, ny, nz);
      // A darker rim separates overlapping parts.
      const double edge = (1.0 - std::sqrt(d2)) * std::min(rx, ry);
      if (edge < 1.0) col = scaled(c, 0.35);
      p.put(x, y, col);
    }
  }
}

// Tapered capsule: the radius goes from r1 to r2 along the segment's t. Shading treats it as a
// cylinder, with u as the signed offset across the axis over the local radius. The outer pixel of
// the radius is drawn dark.
void limb(Picture& p, double x1, double y1, double x2, double y2, double r1, double r2, Rgb c) {
  const double rmax = std::max(r1, r2);
  const int bx0 = static_cast<int>(std::floor(std::min(x1, x2) - rmax)), bx1 = static_cast<int>(std::ceil(std::max(x1, x2) + rmax));
  const int by0 = static_cast<int>(std::floor(std::min(y1, y2) - rmax)), by1 = static_cast<int>(std::ceil(std::max(y1, y2) + rmax));
  const double len = std::max(1e-6, std::hypot(x2 - x1, y2 - y1));
  const double ax = -(y2 - y1) / len;  // across the limb
  const double ay = (x2 - x1) / len;
  for (int y = by0; y <= by1; ++y) {
    for (int x = bx0; x <= bx1; ++x) {
      double t = 0;
      const double px = x + 0.5, py = y + 0.5;
      const double d = distanceToSegment(px, py, x1, y1, x2, y2, t);
      const double r = r1 + (r2 - r1) * t;
      if (d > r) continue;
      const double side = ((px - x1) * ax + (py - y1) * ay);
      const double u = std::clamp(side / std::max(r, 0.5), -1.0, 1.0);
      const double nz = std::sqrt(std::max(0.0, 1.0 - u * u));
      Rgb col = lit(c, u * ax, u * ay, nz);
      if (r - d < 1.0) col = scaled(c, 0.35);
      p.put(x, y, col);
    }
  }
}

namespace {

// The sentinels make the first point set all four bounds. An empty list leaves min above max, so
// fillInside visits nothing.
struct Bounds {
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
};

Bounds boundsOf(const std::vector<Point>& pts) {
  Bounds b;
  for (const Point& q : pts) {
    b.minY = std::min(b.minY, q.y);
    b.maxY = std::max(b.maxY, q.y);
    b.minX = std::min(b.minX, q.x);
    b.maxX = std::max(b.maxX, q.x);
  }
  return b;
}

// Calls `paint`(x, y) for every pixel whose centre lies inside the polygon.
template <typename Paint>
void fillInside(const std::vector<Point>& pts, const Bounds& b, Paint paint) {
  // The bounds are floored and ceiled inclusively, so pixels touching the maximum edge are still
  // tested.
  for (int y = static_cast<int>(std::floor(b.minY)); y <= static_cast<int>(std::ceil(b.maxY)); ++y) {
    for (int x = static_cast<int>(std::floor(b.minX)); x <= static_cast<int>(std::ceil(b.maxX)); ++x) {
      if (insidePolygon(pts, x + 0.5, y + 0.5)) paint(x, y);
    }
  }
}

}  // namespace

// Darkens from 1.15 at the top-left toward 0.55 at the bottom-right; at ty = tx = 0.5 the factor
// is 0.85. max(1.0, …) keeps thin shapes from dividing by zero. Pixels within 1 px of an edge get
// the rim colour.
void polygon(Picture& p, const std::vector<Point>& pts, Rgb c) {
  const Bounds b = boundsOf(pts);
  fillInside(pts, b, [&](int x, int y) {
    const double ty = (y + 0.5 - b.minY) / std::max(1.0, b.maxY - b.minY);
    const double tx = (x + 0.5 - b.minX) / std::max(1.0, b.maxX - b.minX);
    Rgb col = scaled(c, 1.15 - 0.45 * ty - 0.15 * tx);
    if (distanceToPolygonEdge(pts, x + 0.5, y + 0.5) < 1.0) col = scaled(c, 0.35);
    p.put(x, y, col);
  });
}

// Same coverage as polygon, but one colour with no gradient or rim.
void flatPolygon(Picture& p, const std::vector<Point>& pts, Rgb c) {
  fillInside(pts, boundsOf(pts), [&](int x, int y) { p.put(x, y, c); });
}

// Draws pixels within half the width of the segment. The radius is at least 0.5, so even a
// hairline covers its centre pixels. The box is padded 1 px for rounding.
void line(Picture& p, double x1, double y1, double x2, double y2, double width, Rgb c) {
  const double r = width / 2.0;
  const int bx0 = static_cast<int>(std::floor(std::min(x1, x2) - r - 1)), bx1 = static_cast<int>(std::ceil(std::max(x1, x2) + r + 1));
  const int by0 = static_cast<int>(std::floor(std::min(y1, y2) - r - 1)), by1 = static_cast<int>(std::ceil(std::max(y1, y2) + r + 1));
  for (int y = by0; y <= by1; ++y) {
    for (int x = bx0; x <= bx1; ++x) {
      double t = 0;
      if (distanceToSegment(x + 0.5, y + 0.5, x1, y1, x2, y2, t) <= std::max(r, 0.5)) p.put(x, y, c);
    }
  }
}

void disc(Picture& p, double cx, double cy, double r, Rgb c) {
  for (int y = static_cast<int>(std::floor(cy - r)); y <= static_cast<int>(std::ceil(cy + r)); ++y) {
    for (int x = static_cast<int>(std::floor(cx - r)); x <= static_cast<int>(std::ceil(cx + r)); ++x) {
      if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r) p.put(x, y, c);
    }
  }
}

// Half-open: it fills x1..x2-1 and y1..y2-1, clipped by put.
void box(Picture& p, int x1, int y1, int x2, int y2, Rgb c) {
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) p.put(x, y, c);
  }
}

// Marks key pixels that have a non-key neighbour on one of their four sides. Painting happens only
// after the scan, because painting during it would change the isKey answers for neighbours not yet
// checked.
void outline(Picture& p, Rgb c) {
  std::vector<Point> marks;
  for (int y = 0; y < p.height(); ++y) {
    for (int x = 0; x < p.width(); ++x) {
      if (!p.isKey(x, y)) continue;
      const bool touches = (x > 0 && !p.isKey(x - 1, y)) || (x + 1 < p.width() && !p.isKey(x + 1, y)) ||
                           (y > 0 && !p.isKey(x, y - 1)) || (y + 1 < p.height() && !p.isKey(x, y + 1));
      if (touches) marks.push_back({static_cast<double>(x), static_cast<double>(y)});
    }
  }
  for (const Point& m : marks) p.put(static_cast<int>(m.x), static_cast<int>(m.y), c);
}

// Additive falloff (1-d)^power, saturating through add. With power 2, a pixel halfway out receives
// a quarter of c.
void glow(Picture& p, double cx, double cy, double radius, Rgb c, double power) {
  for (int y = static_cast<int>(std::floor(cy - radius)); y <= static_cast<int>(std::ceil(cy + radius)); ++y) {
    for (int x = static_cast<int>(std::floor(cx - radius)); x <= static_cast<int>(std::ceil(cx + radius)); ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
      if (d >= 1.0) continue;
      const double k = std::pow(1.0 - d, power);
      p.add(x, y, scaled(c, k));
    }
  }
}

// Quadratic additive falloff by distance from the segment, limited to radius.
void glowLine(Picture& p, double x1, double y1, double x2, double y2, double radius, Rgb c) {
  const int bx0 = static_cast<int>(std::floor(std::min(x1, x2) - radius)), bx1 = static_cast<int>(std::ceil(std::max(x1, x2) + radius));
  const int by0 = static_cast<int>(std::floor(std::min(y1, y2) - radius)), by1 = static_cast<int>(std::ceil(std::max(y1, y2) + radius));
  for (int y = by0; y <= by1; ++y) {
    for (int x = bx0; x <= bx1; ++x) {
      double t = 0;
      const double d = distanceToSegment(x + 0.5, y + 0.5, x1, y1, x2, y2, t) / radius;
      if (d < 1.0) p.add(x, y, scaled(c, (1.0 - d) * (1.0 - d)));
    }
  }
}

// Scans the whole picture, with no bounding box. Brightness falls off quadratically with distance
// from the circle, measured in units of width.
void glowRing(Picture& p, double cx, double cy, double radius, double width, Rgb c) {
  for (int y = 0; y < p.height(); ++y) {
    for (int x = 0; x < p.width(); ++x) {
      const double d = std::abs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius) / width;
      if (d < 1.0) p.add(x, y, scaled(c, (1.0 - d) * (1.0 - d)));
    }
  }
}

namespace {
// Lives from a successful openLettering until closeLettering. letters draws on its canvas, so
// calls must not overlap.
struct LetteringState {
  platform::FontStore fonts;
  std::unique_ptr<platform::Canvas> canvas;
};
std::unique_ptr<LetteringState> gLettering;
}  // namespace

// Repeated calls are no-ops. On a font failure, gLettering stays empty and error holds the font
// store's message.
bool openLettering(std::string& error) {
  if (gLettering) return true;
  auto state = std::make_unique<LetteringState>();
  if (!state->fonts.open(platform::findFontFile(), error)) return false;
  state->canvas = std::make_unique<platform::Canvas>();
  gLettering = std::move(state);
  return true;
}

void closeLettering() { gLettering.reset(); }

// Draws the text in white at (1, 0) with a temporary handle of the given size. The mask is the
// text width plus 2, and 1.5 times the size in height (30 for size 20), both capped to the canvas.
// Coverage comes from the low byte. Empty rows above and below the ink are trimmed, but columns
// are not. It returns an empty mask when lettering is closed or nothing is inked.
Mask letters(const std::string& utf8, int size) {
  Mask m;
  if (!gLettering) return m;
  const int handle = gLettering->fonts.create(size);
  const int w = std::min(platform::Canvas::kWidth, gLettering->fonts.width(utf8.c_str(), static_cast<int>(utf8.size()), handle) + 2);
  const int h = std::min(platform::Canvas::kHeight, size + size / 2);
  gLettering->canvas->clear(0);
  gLettering->fonts.draw(*gLettering->canvas, 1, 0, utf8.c_str(), 0xFFFFFF, handle);
  gLettering->fonts.remove(handle);
  // Trim to the rows that carry ink.
  int top = h, bottom = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if ((gLettering->canvas->pixel(x, y) & 255U) != 0) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  if (bottom < 0) return m;
  m.width = w;
  m.height = bottom - top + 1;
  m.coverage.resize(static_cast<std::size_t>(m.width * m.height));
  for (int y = 0; y < m.height; ++y) {
    for (int x = 0; x < w; ++x) {
      m.coverage[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(gLettering->canvas->pixel(x, y + top) & 255U);
    }
  }
  return m;
}

// The edge pass dilates the mask: a pixel gets the edge colour when any coverage within the disc
// of radius edgeWidth exceeds 60. It reaches edgeWidth past the mask on every side. Glyphs then go
// on top, coloured by row.
void stamp(Picture& p, const Mask& m, int x, int y, Rgb top, Rgb bottom, Rgb edge, int edgeWidth) {
  if (edgeWidth > 0) {
    for (int my = -edgeWidth; my < m.height + edgeWidth; ++my) {
      for (int mx = -edgeWidth; mx < m.width + edgeWidth; ++mx) {
        int best = 0;
        for (int dy = -edgeWidth; dy <= edgeWidth; ++dy) {
          for (int dx = -edgeWidth; dx <= edgeWidth; ++dx) {
            // The extra +1 rounds the disc out; with edgeWidth 1, it takes in the full 3 x 3
            // block.
            if (dx * dx + dy * dy > edgeWidth * edgeWidth + 1) continue;
            const int sx = mx + dx, sy = my + dy;
            if (sx < 0 || sy < 0 || sx >= m.width || sy >= m.height) continue;
            best = std::max(best, static_cast<int>(m.coverage[static_cast<std::size_t>(sy * m.width + sx)]));
          }
        }
        if (best > 60) p.put(x + mx, y + my, edge);
      }
    }
  }
  for (int my = 0; my < m.height; ++my) {
    // Row 5 of an 11-row mask takes the colour halfway between top and bottom. A one-row mask uses
    // top.
    const Rgb c = mix(top, bottom, m.height > 1 ? static_cast<double>(my) / (m.height - 1) : 0.0);
    for (int mx = 0; mx < m.width; ++mx) {
      const int a = m.coverage[static_cast<std::size_t>(my * m.width + mx)];
      if (a == 0) continue;
      if (!p.inside(x + mx, y + my)) continue;
      // Over key pixels there is nothing to blend with, so only solid coverage above 90 is
      // painted, darkened by coverage.
      if (p.isKey(x + mx, y + my)) {
        if (a > 90) p.put(x + mx, y + my, scaled(c, a / 255.0));
      } else {
        p.blend(x + mx, y + my, c, a / 255.0);
      }
    }
  }
}

// Uses integer halves: a mask 7 wide centred at 10 starts at column 7.
void stampCentred(Picture& p, const Mask& m, int cx, int cy, Rgb top, Rgb bottom, Rgb edge, int edgeWidth) {
  stamp(p, m, cx - m.width / 2, cy - m.height / 2, top, bottom, edge, edgeWidth);
}

// Hands the packed pixel buffer to platform::writePng and returns its success.
bool writePicture(const std::string& path, const Picture& p) {
  return platform::writePng(path, p.pixels().data(), p.width(), p.height());
}

}  // namespace assetgen
