#include "platform/render/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/render/KernelDispatch.h"

namespace platform {

// The renderer's arithmetic and kernels live in platform::render.
using namespace render;

namespace {

template <BlendMode M>
using ModeTag = std::integral_constant<BlendMode, M>;

template <class F>
void withMode(BlendMode mode, F&& f) {
  switch (mode) {
    case BlendMode::None:
      f(ModeTag<BlendMode::None>{});
      break;
    case BlendMode::Alpha:
      f(ModeTag<BlendMode::Alpha>{});
      break;
    case BlendMode::Add:
      f(ModeTag<BlendMode::Add>{});
      break;
    case BlendMode::Subtract:
      f(ModeTag<BlendMode::Subtract>{});
      break;
  }
}

template <class F>
void withFlag(bool flag, F&& f) {
  if (flag) {
    f(std::true_type{});
  } else {
    f(std::false_type{});
  }
}

// ---- Coordinates ----------------------------------------------------------------

inline int floorClamped(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (!(v < hi)) return hi;
  return static_cast<int>(v);
}

// 16.16 fixed point, rounded to nearest, of a texel coordinate or step;
// limited to +-2^30 texels so that absurd inputs still convert safely (the
// sampler clamps to the view anyway).
inline i64 toFixed(double v) {
  constexpr double kLimit = 1073741824.0;
  constexpr double kBias = 2147483648.0;  // keeps the value positive: truncation floors
  if (!(v > -kLimit)) v = -kLimit;
  if (v > kLimit) v = kLimit;
  return static_cast<i64>((v + kBias) * 65536.0 + 0.5) - (static_cast<i64>(kBias) << 16);
}

struct Point {
  double x, y;
};

// A triangle edge evaluated from its upper end, so that two triangles sharing
// the edge find bit-identical crossings and the fill rule splits the pixels on
// it between them without gaps or doubles.
struct Edge {
  double x0 = 0, y0 = 0, slope = 0;
  Edge(Point top, Point bottom) : x0(top.x), y0(top.y) {
    if (bottom.y > top.y) slope = (bottom.x - top.x) / (bottom.y - top.y);
  }
};

// The rows of pixels whose centres lie inside a triangle, clipped to the
// screen: the rows above its middle corner lie between the long edge and
// the upper short one, the rest between the long edge and the lower one.
// Top-left rule: a centre exactly on a top or left edge is inside, on a
// bottom or right edge outside.
struct TriangleRows {
  bool empty = true;
  RowsBetween upper{}, lower{};

  TriangleRows(Point a, Point b, Point c) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) ||
        !std::isfinite(c.x) || !std::isfinite(c.y)) {
      return;
    }
    if (b.y < a.y) std::swap(a, b);
    if (c.y < a.y) std::swap(a, c);
    if (c.y < b.y) std::swap(b, c);
    const double cross = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (cross == 0 || !std::isfinite(cross)) return;
    empty = false;
    const int yBegin = ceilClamped(a.y - 0.5, 0, kH);
    const int yMiddle = ceilClamped(b.y - 0.5, 0, kH);
    const int yEnd = ceilClamped(c.y - 0.5, 0, kH);
    const bool shortOnLeft = cross < 0;
    const Edge longEdge(a, c);
    upper = between(longEdge, Edge(a, b), shortOnLeft, yBegin, yMiddle);
    lower = between(longEdge, Edge(b, c), shortOnLeft, yMiddle, yEnd);
  }

  static RowsBetween between(const Edge& longEdge, const Edge& shortEdge, bool shortOnLeft, int yBegin, int yEnd) {
    const Edge& left = shortOnLeft ? shortEdge : longEdge;
    const Edge& right = shortOnLeft ? longEdge : shortEdge;
    return {left.x0, left.y0, left.slope, right.x0, right.y0, right.slope, yBegin, yEnd};
  }
};

// Calls span(y, xBegin, xEnd) for each row of pixels a triangle covers.
template <class Span>
void rasterizeTriangle(Point a, Point b, Point c, Span&& span) {
  const TriangleRows rows(a, b, c);
  if (rows.empty) return;
  eachRowBetween(rows.upper, span);
  eachRowBetween(rows.lower, span);
}

// What every attribute plane over one triangle shares, found once: the
// edges from its first corner and their cross product.
struct PlaneBasis {
  Point p0;
  double x1, y1, x2, y2, det;
  explicit PlaneBasis(const Point p[3])
      : p0(p[0]), x1(p[1].x - p[0].x), y1(p[1].y - p[0].y), x2(p[2].x - p[0].x), y2(p[2].y - p[0].y),
        det(x1 * y2 - x2 * y1) {}
  Plane plane(const double f[3]) const {
    Plane plane;
    if (det == 0) {
      plane.c = f[0];
      return plane;
    }
    const double f1 = f[1] - f[0], f2 = f[2] - f[0];
    // dx = (f1 * y2 - f2 * y1) / det and dy = (f2 * x1 - f1 * x2) / det side
    // by side: one division for the two (the set-up of every 3-D triangle
    // divides a dozen times otherwise).
    using Pair = double __attribute__((vector_size(16)));
    const Pair step = (Pair{f1, f2} * Pair{y2, x1} - Pair{f2, f1} * Pair{y1, x2}) / Pair{det, det};
    plane.dx = step[0];
    plane.dy = step[1];
    plane.c = f[0] - plane.dx * p0.x - plane.dy * p0.y;
    return plane;
  }
};

// ---- Shapes ------------------------------------------------------------------------------

// A shape's colour through the blend mode.
template <BlendMode M>
struct SolidPainter {
  u32* pixels;
  u32 source;  // opaque: coverage 255
  u32 k;
  Canvas::Kernels kernels;

  void span(int y, int x0, int x1) const { solidSpan<M>(kernels, pixels + y * kW + x0, x1 - x0, source, k); }
  void dot(i64 x, i64 y) const {
    if (x < 0 || y < 0 || x >= kW || y >= kH) return;
    blendPixel<M>(pixels[y * kW + x], source, k);
  }
};

// A one-pixel line: every step along the longer axis puts one pixel, the
// other coordinate rounded half up; the last point (x2, y2) is not drawn, so
// lines joined end to start never paint the joint twice. Only the steps on
// the screen are walked, whatever the coordinates.
template <class Painter>
void plainLine(const Painter& p, i64 x1, i64 y1, i64 x2, i64 y2) {
  const i64 dx = x2 - x1;
  const i64 dy = y2 - y1;
  if (dx == 0 && dy == 0) return;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const i64 major0 = xMajor ? x1 : y1;
  const i64 minor0 = xMajor ? y1 : x1;
  const i64 dMajor = xMajor ? dx : dy;
  const i64 dMinor = xMajor ? dy : dx;
  const i64 n = dMajor < 0 ? -dMajor : dMajor;
  const int step = dMajor < 0 ? -1 : 1;
  const i64 limit = xMajor ? kW : kH;
  // Steps k in [kBegin, kEnd) whose major coordinate is on the screen.
  i64 kBegin = 0;
  i64 kEnd = n;
  if (step > 0) {
    kBegin = std::max<i64>(kBegin, -major0);
    kEnd = std::min<i64>(kEnd, limit - major0);
  } else {
    kBegin = std::max<i64>(kBegin, major0 - limit + 1);
    kEnd = std::min<i64>(kEnd, major0 + 1);
  }
  if (kBegin >= kEnd) return;
  // minor(k) = minor0 + floor((2 k dMinor + n) / 2n), kept as quotient and
  // remainder and stepped; the start is found in 128 bits as the product can
  // pass 64.
  const i64 twoN = 2 * n;
  const __int128 numerator = static_cast<__int128>(2) * kBegin * dMinor + n;
  __int128 q = numerator / twoN;
  __int128 r = numerator % twoN;
  if (r < 0) {
    r += twoN;
    q -= 1;
  }
  i64 minor = minor0 + static_cast<i64>(q);
  i64 rem = static_cast<i64>(r);
  const i64 twoDMinor = 2 * dMinor;
  i64 major = major0 + step * kBegin;
  for (i64 k = kBegin; k < kEnd; ++k) {
    if (xMajor) {
      p.dot(major, minor);
    } else {
      p.dot(minor, major);
    }
    major += step;
    rem += twoDMinor;
    if (rem >= twoN) {
      rem -= twoN;
      ++minor;
    } else if (rem < 0) {
      rem += twoN;
      --minor;
    }
  }
}

// floor(sqrt(v)) for 0 <= v < 2^63.
i64 isqrt(i64 v) {
  if (v <= 0) return 0;
  i64 r = static_cast<i64>(std::sqrt(static_cast<double>(v)));
  while (r > 0 && r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

// ---- 3-D ------------------------------------------------------------------------------

const double kEyeDistance = 240.0 * std::sqrt(3.0);
const double kNear = -0.9 * kEyeDistance;
constexpr double kFar = 1000.0;

// True when a triangle lying wholly between the near and far planes is
// certainly off the screen: every corner past one screen edge by more than a
// pixel. Tested without projecting (no division): most of a floor's tiles
// lie off to the sides, and drawPolygon3D's own bounds test would drop them
// only after projecting every corner. The pixel of margin dwarfs any rounding
// between the two tests, so a triangle dropped here is one the bounds test
// would have dropped too.
bool offScreen(const PolygonVertex* v) {
  constexpr double kMarginX = kW / 2 + 1.5, kMarginY = kH / 2 + 1.5;
  unsigned common = 0xFu;
  for (int i = 0; i < 3; ++i) {
    // Screen x is 320 + (x - 320) * D / e, screen y 240 - (y - 240) * D / e,
    // with e > 0 in front of the eye.
    const double e = v[i].z + kEyeDistance;
    const double x = (v[i].x - kW / 2) * kEyeDistance, y = (v[i].y - kH / 2) * kEyeDistance;
    const unsigned code = (x < -kMarginX * e ? 1u : 0u) | (x > kMarginX * e ? 2u : 0u) |
                          (y > kMarginY * e ? 4u : 0u) | (y < -kMarginY * e ? 8u : 0u);
    common &= code;
  }
  return common != 0;
}

struct Vertex3 {
  double x, y, z;
  double u, v;     // texel units of the view
  double r, g, b;  // 0-255, brightness applied
};

Vertex3 lerpVertex(const Vertex3& a, const Vertex3& b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
          a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t, a.r + (b.r - a.r) * t,
          a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Sutherland-Hodgman against z >= plane (keepAbove) or z <= plane. The
// crossing is always computed from the kept end, so neighbours sharing an
// edge cut it at the same point.
int clipPolygon(const Vertex3* in, int n, Vertex3* out, double plane, bool keepAbove) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const Vertex3& a = in[i];
    const Vertex3& b = in[(i + 1) % n];
    const bool aIn = keepAbove ? a.z >= plane : a.z <= plane;
    const bool bIn = keepAbove ? b.z >= plane : b.z <= plane;
    if (aIn) out[m++] = a;
    if (aIn != bIn) {
      const Vertex3& inside = aIn ? a : b;
      const Vertex3& outside = aIn ? b : a;
      Vertex3 p = lerpVertex(inside, outside, (plane - inside.z) / (outside.z - inside.z));
      p.z = plane;
      out[m++] = p;
    }
  }
  return m;
}

template <BlendMode M, bool Bilinear, Tint T>
void drawPolygon3D(Canvas::Kernels kernels, u32* pixels, const Texels& t, const Vertex3* poly, int n, const Shade& shade) {
  Point screen[8];
  double q[8];
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (int i = 0; i < n; ++i) {
    q[i] = 1.0 / (poly[i].z + kEyeDistance);
    const double s = kEyeDistance * q[i];
    screen[i] = {320.0 + (poly[i].x - 320.0) * s, 240.0 - (poly[i].y - 240.0) * s};
    minX = std::min(minX, screen[i].x);
    maxX = std::max(maxX, screen[i].x);
    minY = std::min(minY, screen[i].y);
    maxY = std::max(maxY, screen[i].y);
  }
  if (!(maxX > -0.5 && minX < kW + 0.5 && maxY > -0.5 && minY < kH + 0.5)) return;

  // The attributes over w are linear on the screen across the whole (planar)
  // polygon; take their planes from its largest fan triangle.
  int best = 1;
  double bestArea = -1;
  for (int i = 1; i + 1 < n; ++i) {
    const double area = std::abs((screen[i].x - screen[0].x) * (screen[i + 1].y - screen[0].y) -
                                 (screen[i + 1].x - screen[0].x) * (screen[i].y - screen[0].y));
    if (area > bestArea) {
      bestArea = area;
      best = i;
    }
  }
  if (!(bestArea > 0)) return;
  const int idx[3] = {0, best, best + 1};
  const Point p3[3] = {screen[0], screen[best], screen[best + 1]};
  const PlaneBasis basis(p3);
  auto plane = [&](auto attr) {
    double f[3];
    for (int j = 0; j < 3; ++j) f[j] = attr(poly[idx[j]]) * q[idx[j]];
    return basis.plane(f);
  };
  PerspectivePlanes planes;
  planes.q = plane([](const Vertex3&) { return 1.0; });
  planes.u = plane([](const Vertex3& v) { return v.u; });
  planes.v = plane([](const Vertex3& v) { return v.v; });
  if constexpr (T == Tint::Varying) {
    planes.r = plane([](const Vertex3& v) { return v.r; });
    planes.g = plane([](const Vertex3& v) { return v.g; });
    planes.b = plane([](const Vertex3& v) { return v.b; });
  }
  planes.finish();
  Spans spans;
  for (int i = 1; i + 1 < n; ++i) {
    spans.count = 0;
    const TriangleRows rows(screen[0], screen[i], screen[i + 1]);
    if (rows.empty) continue;
    rowsBetween(kernels, rows.upper, spans);
    rowsBetween(kernels, rows.lower, spans);
    if (spans.count > 0) perspectiveSpans<M, Bilinear, T>(kernels, pixels, spans, planes, t, shade);
  }
}

Shade pictureShade(int strength, int r, int g, int b) {
  return Shade{static_cast<u32>(strength), static_cast<u32>(r), static_cast<u32>(g), static_cast<u32>(b)};
}

}  // namespace

// ---- State ------------------------------------------------------------------------

Canvas::Canvas()
    : pixels_(static_cast<std::size_t>(kWidth) * kHeight + kGroupSlack, 0),
      kernels_(widestKernels()) {}

void Canvas::limitKernels(Kernels widest) { kernels_ = std::min(kernels_, widest); }

void Canvas::clear(std::uint32_t colour) { std::fill(pixels_.begin(), pixels_.end(), colour & 0x00FFFFFFu); }

void Canvas::reset() {
  clear(0);
  blend_ = BlendMode::None;
  strength_ = 255;
  brightR_ = brightG_ = brightB_ = 255;
  bilinear_ = false;
}

void Canvas::setBlend(BlendMode mode, int strength) {
  const int value = static_cast<int>(mode);
  const bool known =
      value >= static_cast<int>(BlendMode::None) && value <= static_cast<int>(BlendMode::Subtract);
  blend_ = known ? mode : BlendMode::None;
  strength_ = std::clamp(strength, 0, 255);
}

void Canvas::setBrightness(int r, int g, int b) {
  brightR_ = std::clamp(r, 0, 255);
  brightG_ = std::clamp(g, 0, 255);
  brightB_ = std::clamp(b, 0, 255);
}

// ---- Pictures ------------------------------------------------------------------------

void Canvas::drawImage(const TextureView& view, int x, int y, bool transparent) {
  Texels t;
  if (!resolveTexture(view, transparent, t)) return;
  if (blend_ != BlendMode::None && strength_ == 0) return;
  const i64 x0 = std::max<i64>(x, 0), x1 = std::min<i64>(static_cast<i64>(x) + t.w, kW);
  const i64 y0 = std::max<i64>(y, 0), y1 = std::min<i64>(static_cast<i64>(y) + t.h, kH);
  if (x0 >= x1 || y0 >= y1) return;
  const Shade shade = pictureShade(strength_, brightR_, brightG_, brightB_);
  const int count = static_cast<int>(x1 - x0);
  withMode(blend_, [&](auto mode) {
    withFlag(shade.tinted(), [&](auto tinted) {
      for (i64 py = y0; py < y1; ++py) {
        imageSpan<decltype(mode)::value, decltype(tinted)::value>(
            kernels_, pixels_.data() + py * kW + x0, count, t.base + (py - y) * t.pitch + (x0 - x), shade);
      }
    });
  });
}

void Canvas::drawStretched(const TextureView& view, int x1, int y1, int x2, int y2, bool transparent) {
  Texels t;
  if (!resolveTexture(view, transparent, t)) return;
  if (blend_ != BlendMode::None && strength_ == 0) return;
  const bool mirrorX = x2 < x1;
  const bool mirrorY = y2 < y1;
  const i64 boxX = std::min(x1, x2), boxY = std::min(y1, y2);
  const i64 boxW = std::max<i64>(x1, x2) - boxX, boxH = std::max<i64>(y1, y2) - boxY;
  if (boxW == 0 || boxH == 0) return;
  const int cx0 = static_cast<int>(std::max<i64>(boxX, 0));
  const int cx1 = static_cast<int>(std::min<i64>(boxX + boxW, kW));
  const int cy0 = static_cast<int>(std::max<i64>(boxY, 0));
  const int cy1 = static_cast<int>(std::min<i64>(boxY + boxH, kH));
  if (cx0 >= cx1 || cy0 >= cy1) return;
  const Shade shade = pictureShade(strength_, brightR_, brightG_, brightB_);
  // At natural size the filter would only reproduce the texels.
  const bool filter = bilinear_ && !(boxW == t.w && boxH == t.h);
  ColumnTaps columns;
  const int count = cx1 - cx0;
  fillBoxTaps(kernels_, boxX, boxW, cx0, cx1, t.w, mirrorX, filter, columns.i0, columns.i1, columns.f);
  // Past the last column: copies of it, read by the last vector group but
  // never painted.
  for (int i = count; i < count + ColumnTaps::kSlack; ++i) {
    columns.i0[i] = columns.i0[count - 1];
    columns.i1[i] = columns.i1[count - 1];
    columns.f[i] = columns.f[count - 1];
  }
  RowTaps rows;
  rows.first = cy0;
  fillBoxTaps(kernels_, boxY, boxH, cy0, cy1, t.h, mirrorY, filter, rows.i0, rows.i1, rows.f);
  withMode(blend_, [&](auto mode) {
    withFlag(shade.tinted(), [&](auto tinted) {
      withFlag(filter, [&](auto filtered) {
        stretched<decltype(mode)::value, decltype(tinted)::value, decltype(filtered)::value>(
            kernels_, pixels_.data(), cx0, count, cy0, cy1, columns, rows, t, shade);
      });
    });
  });
}

void Canvas::drawQuad(const TextureView& view, const int xs[4], const int ys[4], bool transparent) {
  Texels t;
  if (!resolveTexture(view, transparent, t)) return;
  if (blend_ != BlendMode::None && strength_ == 0) return;
  const Shade shade = pictureShade(strength_, brightR_, brightG_, brightB_);
  const Point corners[4] = {{double(xs[0]), double(ys[0])},
                            {double(xs[1]), double(ys[1])},
                            {double(xs[2]), double(ys[2])},
                            {double(xs[3]), double(ys[3])}};
  const double us[4] = {0, double(t.w), double(t.w), 0};
  const double vs[4] = {0, 0, double(t.h), double(t.h)};
  const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
  withMode(blend_, [&](auto mode) {
    withFlag(bilinear_, [&](auto filtered) {
      withFlag(shade.tinted(), [&](auto tinted) {
        for (const auto& tri : triangles) {
          const Point p[3] = {corners[tri[0]], corners[tri[1]], corners[tri[2]]};
          const double fu[3] = {us[tri[0]], us[tri[1]], us[tri[2]]};
          const double fv[3] = {vs[tri[0]], vs[tri[1]], vs[tri[2]]};
          const PlaneBasis basis(p);
          const Plane pu = basis.plane(fu);
          const Plane pv = basis.plane(fv);
          const i64 du = toFixed(pu.dx), dv = toFixed(pv.dx);
          rasterizeTriangle(p[0], p[1], p[2], [&](int y, int x0, int x1) {
            const double xc = x0 + 0.5, yc = y + 0.5;
            affineSpan<decltype(mode)::value, decltype(filtered)::value, decltype(tinted)::value, false>(
                kernels_, pixels_.data() + y * kW + x0, x1 - x0, toFixed(pu.at(xc, yc)), toFixed(pv.at(xc, yc)),
                du, dv, t, shade);
          });
        }
      });
    });
  });
}

namespace {

bool rotationValid(double x, double y, double cx, double cy, double scale, double angle) {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(cx) && std::isfinite(cy) &&
         std::isfinite(scale) && std::isfinite(angle) && std::abs(scale) >= 1e-9;
}

// The picture's corners on the screen bound the pixels to visit.
Canvas::Box cornerBox(const Texels& t, double x, double y, double cx, double cy, double scale, double cosA,
                      double sinA) {
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (int i = 0; i < 4; ++i) {
    const double a = ((i == 1 || i == 2) ? t.w : 0) - cx;
    const double b = (i >= 2 ? t.h : 0) - cy;
    const double sx = x + (a * cosA - b * sinA) * scale;
    const double sy = y + (a * sinA + b * cosA) * scale;
    minX = std::min(minX, sx);
    maxX = std::max(maxX, sx);
    minY = std::min(minY, sy);
    maxY = std::max(maxY, sy);
  }
  return {floorClamped(minX, 0, kW), floorClamped(minY, 0, kH), ceilClamped(maxX, 0, kW),
          ceilClamped(maxY, 0, kH)};
}

}  // namespace

Canvas::Box Canvas::rotatedBox(const TextureView& view, double x, double y, double cx, double cy,
                               double scale, double angle, bool transparent) {
  Texels t;
  if (!resolveTexture(view, transparent, t) || !rotationValid(x, y, cx, cy, scale, angle)) return {};
  return cornerBox(t, x, y, cx, cy, scale, std::cos(angle), std::sin(angle));
}

void Canvas::drawRotated(const TextureView& view, double x, double y, double cx, double cy, double scale,
                         double angle, bool transparent, bool mirror) {
  Texels t;
  if (!resolveTexture(view, transparent, t)) return;
  if (blend_ != BlendMode::None && strength_ == 0) return;
  if (!rotationValid(x, y, cx, cy, scale, angle)) return;
  const Shade shade = pictureShade(strength_, brightR_, brightG_, brightB_);
  const double cosA = std::cos(angle), sinA = std::sin(angle);
  const Box box = cornerBox(t, x, y, cx, cy, scale, cosA, sinA);
  if (box.empty()) return;
  const int px0 = box.x0, px1 = box.x1, py0 = box.y0, py1 = box.y1;

  // Inverse map: the screen pixel centre back to the (mirrored) picture,
  // a = cx + (ex cos + ey sin) / s, b = cy + (-ex sin + ey cos) / s; with the
  // mirror the texel column read is w - a.
  const double mirrorSign = mirror ? -1.0 : 1.0;
  const double dadx = mirrorSign * cosA / scale, dady = mirrorSign * sinA / scale;
  const double dbdx = -sinA / scale, dbdy = cosA / scale;
  const double aBase = mirror ? t.w - cx : cx;
  const double w = t.w, h = t.h;
  // The range of x on a row where lo <= c + d * x < hi, widened by a pixel;
  // the exact test is made per pixel in fixed point.
  auto limit = [](double c, double d, double lo, double hi, double& xLo, double& xHi) {
    if (std::abs(d) < 1e-12) {
      if (!(c >= lo - 1e-6 && c < hi + 1e-6)) xHi = -1e300;
      return;
    }
    double e0 = (lo - c) / d, e1 = (hi - c) / d;
    if (e0 > e1) std::swap(e0, e1);
    xLo = std::max(xLo, e0 - 1);
    xHi = std::min(xHi, e1 + 1);
  };
  const i64 du = toFixed(dadx), dv = toFixed(dbdx);
  withMode(blend_, [&](auto mode) {
    withFlag(bilinear_, [&](auto filtered) {
      withFlag(shade.tinted(), [&](auto tinted) {
        for (int py = py0; py < py1; ++py) {
          const double ey = py + 0.5 - y;
          // a and b at pixel x: aRow + dadx * x.
          const double aRow = aBase + dady * ey + dadx * (0.5 - x);
          const double bRow = cy + dbdy * ey + dbdx * (0.5 - x);
          double xLo = px0, xHi = px1;
          limit(aRow, dadx, 0, w, xLo, xHi);
          limit(bRow, dbdx, 0, h, xLo, xHi);
          const int x0 = ceilClamped(xLo, px0, px1), x1 = ceilClamped(xHi, px0, px1);
          if (x0 >= x1) continue;
          affineSpan<decltype(mode)::value, decltype(filtered)::value, decltype(tinted)::value, true>(
              kernels_, pixels_.data() + py * kW + x0, x1 - x0, toFixed(aRow + dadx * x0),
              toFixed(bRow + dbdx * x0), du, dv, t, shade);
        }
      });
    });
  });
}

void Canvas::drawTriangles3D(const TextureView& view, const PolygonVertex* vertices,
                             int triangleCount, bool transparent) {
  if (vertices == nullptr || triangleCount <= 0) return;
  Texels t;
  if (!resolveTexture(view, transparent, t)) return;
  if (blend_ != BlendMode::None && strength_ == 0) return;
  const double toR = brightR_ / 255.0, toG = brightG_ / 255.0, toB = brightB_ / 255.0;
  withMode(blend_, [&](auto mode) {
    withFlag(bilinear_, [&](auto filtered) {
      constexpr BlendMode M = decltype(mode)::value;
      constexpr bool kBilinear = decltype(filtered)::value;
      for (int tri = 0; tri < triangleCount; ++tri) {
        const PolygonVertex* src = vertices + 3 * tri;
        // Wholly nearer than the near plane or beyond the far one: nothing
        // to clip, nothing to draw.
        if ((src[0].z < kNear && src[1].z < kNear && src[2].z < kNear) ||
            (src[0].z > kFar && src[1].z > kFar && src[2].z > kFar)) {
          continue;
        }
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
          if (!(src[i].z >= kNear && src[i].z <= kFar)) inside = false;
        }
        if (inside && offScreen(src)) continue;
        Vertex3 buffer[2][8];
        int n = 3;
        bool sameColour = true;
        for (int i = 0; i < 3; ++i) {
          const PolygonVertex& pv = src[i];
          buffer[0][i] = {pv.x, pv.y, pv.z,
                          double(pv.u) * t.imageW - t.originX, double(pv.v) * t.imageH - t.originY,
                          pv.r * toR, pv.g * toG, pv.b * toB};
          if (pv.r != src[0].r || pv.g != src[0].g || pv.b != src[0].b) sameColour = false;
        }
        if (!inside) {
          n = clipPolygon(buffer[0], n, buffer[1], kNear, true);
          if (n < 3) continue;
          n = clipPolygon(buffer[1], n, buffer[0], kFar, false);
          if (n < 3) continue;
        }
        if (sameColour) {
          // One colour: exact integer products, as for the 2-D draws.
          Shade shade{static_cast<u32>(strength_), div255(src[0].r * static_cast<u32>(brightR_)),
                      div255(src[0].g * static_cast<u32>(brightG_)), div255(src[0].b * static_cast<u32>(brightB_))};
          if (shade.tinted()) {
            drawPolygon3D<M, kBilinear, Tint::Constant>(kernels_, pixels_.data(), t, buffer[0], n, shade);
          } else {
            drawPolygon3D<M, kBilinear, Tint::None>(kernels_, pixels_.data(), t, buffer[0], n, shade);
          }
        } else {
          const Shade shade{static_cast<u32>(strength_), 255, 255, 255};
          drawPolygon3D<M, kBilinear, Tint::Varying>(kernels_, pixels_.data(), t, buffer[0], n, shade);
        }
      }
    });
  });
}

// ---- Shapes ---------------------------------------------------------------------------

void Canvas::rect(int x1, int y1, int x2, int y2, std::uint32_t colour, bool filled) {
  if (blend_ != BlendMode::None && strength_ == 0) return;
  const i64 left = std::min(x1, x2), right = std::max(x1, x2);
  const i64 top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (left == right || top == bottom) return;
  const int cx0 = static_cast<int>(std::max<i64>(left, 0)), cx1 = static_cast<int>(std::min<i64>(right, kW));
  const int cy0 = static_cast<int>(std::max<i64>(top, 0)), cy1 = static_cast<int>(std::min<i64>(bottom, kH));
  if (cx0 >= cx1 || cy0 >= cy1) return;
  withMode(blend_, [&](auto mode) {
    const SolidPainter<decltype(mode)::value> p{pixels_.data(), 0xFF000000u | (colour & 0x00FFFFFFu),
                                                static_cast<u32>(strength_), kernels_};
    if (filled || right - left <= 2 || bottom - top <= 2) {
      for (int y = cy0; y < cy1; ++y) p.span(y, cx0, cx1);
      return;
    }
    // The border, each pixel once: full top and bottom rows, then the two
    // side columns between them.
    if (top >= 0) p.span(static_cast<int>(top), cx0, cx1);
    if (bottom - 1 < kH) p.span(static_cast<int>(bottom - 1), cx0, cx1);
    const int sy0 = static_cast<int>(std::max<i64>(top + 1, 0));
    const int sy1 = static_cast<int>(std::min<i64>(bottom - 1, kH));
    for (int y = sy0; y < sy1; ++y) {
      p.dot(left, y);
      p.dot(right - 1, y);
    }
  });
}

void Canvas::line(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness) {
  if (blend_ != BlendMode::None && strength_ == 0) return;
  withMode(blend_, [&](auto mode) {
    const SolidPainter<decltype(mode)::value> p{pixels_.data(), 0xFF000000u | (colour & 0x00FFFFFFu),
                                                static_cast<u32>(strength_), kernels_};
    if (thickness <= 1) {
      plainLine(p, x1, y1, x2, y2);
      return;
    }
    // A band `thickness` wide around the segment between the two pixel
    // centres.
    const double ax = x1 + 0.5, ay = y1 + 0.5, bx = x2 + 0.5, by = y2 + 0.5;
    const double dx = bx - ax, dy = by - ay;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return;
    const double nx = -dy / length * thickness * 0.5, ny = dx / length * thickness * 0.5;
    const Point c0{ax + nx, ay + ny}, c1{bx + nx, by + ny}, c2{bx - nx, by - ny}, c3{ax - nx, ay - ny};
    auto span = [&](int y, int x0, int xEnd) { p.span(y, x0, xEnd); };
    rasterizeTriangle(c0, c1, c2, span);
    rasterizeTriangle(c0, c2, c3, span);
  });
}

void Canvas::triangle(int x1, int y1, int x2, int y2, int x3, int y3, std::uint32_t colour,
                      bool filled) {
  if (blend_ != BlendMode::None && strength_ == 0) return;
  withMode(blend_, [&](auto mode) {
    const SolidPainter<decltype(mode)::value> p{pixels_.data(), 0xFF000000u | (colour & 0x00FFFFFFu),
                                                static_cast<u32>(strength_), kernels_};
    if (filled) {
      // The corners are pixel centres, as for the outline.
      rasterizeTriangle({x1 + 0.5, y1 + 0.5}, {x2 + 0.5, y2 + 0.5}, {x3 + 0.5, y3 + 0.5},
                        [&](int y, int x0, int xEnd) { p.span(y, x0, xEnd); });
    } else {
      // Each line leaves out its last pixel, the next line's first.
      plainLine(p, x1, y1, x2, y2);
      plainLine(p, x2, y2, x3, y3);
      plainLine(p, x3, y3, x1, y1);
    }
  });
}

void Canvas::circle(int cx, int cy, int radius, std::uint32_t colour, bool filled) {
  if (radius < 0) return;
  if (blend_ != BlendMode::None && strength_ == 0) return;
  // Pixel (x, y) is in the disc when (x - cx)^2 + (y - cy)^2 <= r^2: the disc
  // is centred on the centre of pixel (cx, cy) and 2r + 1 pixels across.
  const i64 r = radius;
  const i64 rr = r * r;
  // Half-width of the disc on row offset dy; -1 outside it.
  auto halfWidth = [&](i64 dy) { return (dy < -r || dy > r) ? i64{-1} : isqrt(rr - dy * dy); };
  const int y0 = static_cast<int>(std::max<i64>(i64{cy} - r, 0));
  const int y1 = static_cast<int>(std::min<i64>(i64{cy} + r + 1, kH));
  withMode(blend_, [&](auto mode) {
    const SolidPainter<decltype(mode)::value> p{pixels_.data(), 0xFF000000u | (colour & 0x00FFFFFFu),
                                                static_cast<u32>(strength_), kernels_};
    auto run = [&](int y, i64 x0, i64 x1) {  // inclusive
      const i64 a = std::max<i64>(x0, 0), b = std::min<i64>(x1 + 1, kW);
      if (a < b) p.span(y, static_cast<int>(a), static_cast<int>(b));
    };
    for (int y = y0; y < y1; ++y) {
      const i64 dy = y - i64{cy};
      const i64 half = halfWidth(dy);
      if (filled) {
        run(y, cx - half, cx + half);
        continue;
      }
      // The outline: disc pixels with a 4-neighbour outside the disc.
      const i64 inner = std::min(halfWidth(dy - 1), halfWidth(dy + 1));
      const i64 from = std::min(inner + 1, half);  // |dx| from..half are on the ring
      if (from == 0) {
        run(y, cx - half, cx + half);
      } else {
        run(y, cx - half, cx - from);
        run(y, cx + from, cx + half);
      }
    }
  });
}

// ---- Text ----------------------------------------------------------------------------

void Canvas::drawCoverage(const std::uint8_t* coverage, int w, int h, int pitch, int x, int y,
                          std::uint32_t colour) {
  if (coverage == nullptr || w <= 0 || h <= 0) return;
  if (blend_ != BlendMode::None && strength_ == 0) return;
  const i64 x0 = std::max<i64>(x, 0), x1 = std::min<i64>(i64{x} + w, kW);
  const i64 y0 = std::max<i64>(y, 0), y1 = std::min<i64>(i64{y} + h, kH);
  if (x0 >= x1 || y0 >= y1) return;
  const int count = static_cast<int>(x1 - x0);
  withMode(blend_, [&](auto mode) {
    for (i64 py = y0; py < y1; ++py) {
      coverageSpan<decltype(mode)::value>(kernels_, pixels_.data() + py * kW + x0, count,
                                          coverage + (py - y) * pitch + (x0 - x), colour & 0x00FFFFFFu,
                                          static_cast<u32>(strength_));
    }
  });
}

}  // namespace platform
