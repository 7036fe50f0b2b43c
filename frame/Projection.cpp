/*
 * Maps floor coordinates to the screen for a camera turned by yaw and pitch. The sprite and line
 * calls project a single point, scaling it by kFocalDistance over depth plus kFocalDistance;
 * drawProjectedSprite alone also fogs through the draw brightness, which it then restores. The
 * triangle calls build six-vertex quads, move them to screen x, flipped y and view depth, write
 * the fog into each vertex's colour and draw two triangles. The flat helpers place a picture by an
 * anchor from 1 (bottom-left) to 9 (top-right).
 */
#include "frame/Projection.h"

#include <cmath>
#include <cstdint>

namespace {

// (u, v) of the six vertices of a rectangle.
constexpr float kQuadU[6] = {0, 1, 0, 1, 0, 1};
// Vertices 0-2 are the corners (0,0), (1,0), (0,1) and vertices 3-5 the corners (1,1), (0,1),
// (1,0): the rectangle's two triangles.
constexpr float kQuadV[6] = {0, 0, 1, 1, 1, 0};

struct ViewPoint {
  double a;  // across the view, right on the screen
  double d;  // depth, away from the viewer
  double v;  // drop, down the screen
};

// The view offset of a vector given in floor axes (z up is negative).
ViewPoint turn(const Camera& camera, double dx, double dy, double dz) {
  // Yaw turns the floor offset into a (across the view) and t (along it); pitch then shares t and
  // dz between depth and drop. With cosines 1 and sines 0, a = dx, v = dy and d = dz, which is a
  // view straight down.
  const double t = camera.cosYaw * dy - camera.sinYaw * dx;
  return {camera.cosYaw * dx + camera.sinYaw * dy, camera.sinPitch * t + camera.cosPitch * dz,
          camera.cosPitch * t - camera.sinPitch * dz};
}

ViewPoint toView(const Camera& camera, double x, double y, double z) {
  // Only the floor position is taken relative to the camera; z enters unchanged.
  return turn(camera, x - camera.x, y - camera.y, z);
}

// A projected sprite point: its view position and the scale s. A point at
// depth -420 or nearer lies at or behind the sprites' eye and has no
// projection.
struct SpritePoint {
  ViewPoint view;
  double s;
};

bool projectSprite(const ScreenContext& context, double x, double y, double z, SpritePoint& out) {
  out.view = toView(context.camera, x, y, z);
  const double denominator = out.view.d + kFocalDistance;
  // Written negated so that a NaN depth is refused too; depth -420 gives 0 and is refused.
  if (!(denominator > 0.0)) return false;
  // Depth 0 draws at scale 1, depth 420 at 420 / 840 = 0.5, and depth -210 at 2.
  out.s = kFocalDistance / denominator;
  return true;
}

void setVertex(PolygonVertex& vertex, int k, double x, double y, double z) {
  vertex.x = static_cast<float>(x);
  vertex.y = static_cast<float>(y);
  vertex.z = static_cast<float>(z);
  // Full colour and alpha; the fog passes overwrite r, g and b later.
  vertex.b = vertex.g = vertex.r = vertex.a = 255;
  vertex.u = kQuadU[k];
  vertex.v = kQuadV[k];
}

// The platform's 3-D y axis points up the screen.
void turnDropUpward(const ScreenContext& context, QuadVertices& vertices) {
  // A vertex 100 pixels down on a 480-high screen ends at y 380.
  for (PolygonVertex& vertex : vertices) vertex.y = static_cast<float>(context.height - vertex.y);
}

void applyBrightness(PackedColour c) {
  SetDrawBrightness(ScreenContext::red(c), ScreenContext::green(c), ScreenContext::blue(c));
}

// The fog's scale: the run from depth -420 to the far distance.
double fogRun(const ScreenContext& context) { return context.farDistance + kFocalDistance; }

// The top-left corner that puts the picture's anchor on (x, y).
void anchoredCorner(int anchor, int x, int y, int w, int h, int& left, int& top) {
  const int column = (anchor - 1) % 3;
  const int row = (anchor - 1) / 3;
  // Anchor 5 centres the picture on (x, y), anchor 1 puts (x, y) at its bottom-left and anchor 9
  // at its top-right. Halves round down, so w 33 with anchor 3 gives left = x - 32.
  left = x - (w / 2) * column;
  top = y - (h / 2) * (2 - row);
}

}  // namespace

// ---- Sprites ----

void drawProjectedSprite(const ScreenContext& context, DX_Texture& picture, int anchorX, int anchorY,
                         int mirror, double x, double y, double z, int transparent) {
  SpritePoint p;
  if (!projectSprite(context, x, y, z, p)) return;
  const double s = p.s;
  const double d = p.view.d;
  int w = 0, h = 0;
  picture.size(&w, &h);
  // The anchor pixel, scaled with the picture, lands on the projected point: anchorX 16 at s 0.5
  // shifts the box 8 pixels left.
  const double x0 = context.centerX - s * anchorX + s * p.view.a;
  const double y0 = context.centerY - s * anchorY + s * p.view.v;

  // Full brightness up to depth 0; the cut to black past the far distance is
  // abrupt, from about a third.
  const auto fogged = [&](int c) {
    if (d > context.farDistance) return 0;
    if (d < 0.0) return c;
    return static_cast<int>(c - c * d / fogRun(context));
  };
  const PackedColour current = context.currentBright;
  SetDrawBrightness(fogged(ScreenContext::red(current)), fogged(ScreenContext::green(current)),
                    fogged(ScreenContext::blue(current)));

  if (mirror == 0) {
    picture.drawStretched(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(w * s),
                          static_cast<int>(h * s), transparent);
  } else {
    // A negative width flips the picture within the same box.
    picture.drawStretched(static_cast<int>(x0 + w * s), static_cast<int>(y0), static_cast<int>(-w * s),
                          static_cast<int>(h * s), transparent);
  }
  // Restored so that later drawing is not left fogged.
  applyBrightness(current);
}

void drawProjectedRotated(const ScreenContext& context, DX_Texture& picture, double x, double y,
                          double z, int offsetX, int offsetY, int cx, int cy, double angle, int mirror) {
  SpritePoint p;
  if (!projectSprite(context, x, y, z, p)) return;
  const double s = p.s;
  // Scale only: no fog and no brightness change, unlike drawProjectedSprite.
  picture.drawRotated(static_cast<int>(context.centerX + s * offsetX + s * p.view.a),
                      static_cast<int>(context.centerY + s * offsetY + s * p.view.v), cx, cy, s,
                      angle, 1, mirror);
}

void drawProjectedStretched(const ScreenContext& context, DX_Texture& picture, double x, double y,
                            double z, double w, double h, int offsetX, int offsetY) {
  SpritePoint p;
  if (!projectSprite(context, x, y, z, p)) return;
  const double s = p.s;
  picture.drawStretched(static_cast<int>(context.centerX + s * offsetX + s * p.view.a),
                        static_cast<int>(context.centerY + s * offsetY + s * p.view.v),
                        static_cast<int>(w * s), static_cast<int>(h * s), 1);
}

void drawProjectedLine(const ScreenContext& context, double x1, double y1, double x2, double y2,
                       int colour) {
  SpritePoint p1, p2;
  // Both ends lie on the floor (z 0); if either end is at or behind the eye, the whole line is
  // skipped.
  if (!projectSprite(context, x1, y1, 0.0, p1) || !projectSprite(context, x2, y2, 0.0, p2)) return;
  DrawLineShape(static_cast<int>(context.centerX + p1.s * p1.view.a),
                static_cast<int>(context.centerY + p1.s * p1.view.v),
                static_cast<int>(context.centerX + p2.s * p2.view.a),
                static_cast<int>(context.centerY + p2.s * p2.view.v), colour, 1);
}

// ---- Triangles ----

void drawOnGround(const ScreenContext& context, DX_Texture& picture, double x, double y,
                  int transparent) {
  const ViewPoint p = toView(context.camera, x, y, 0.0);
  QuadVertices quad;
  // The corners are not scaled by s: each keeps view-space x and y about the screen centre, with
  // its own depth in z for the fog and the triangle draw.
  makeViewGroundQuad(quad, context, picture, context.centerX + p.a, context.centerY + p.v, p.d);
  turnDropUpward(context, quad);
  applyDepthFog(quad, context);
  picture.drawTriangles(quad, 2, transparent);
}

void drawScaledShadow(const ScreenContext& context, DX_Texture& shadow, int transparent, double x,
                      double y, double scale) {
  QuadVertices quad;
  makeShadowQuad(quad, shadow, x, y, 0.0, scale);
  drawGroundPolygon(context, shadow, quad, transparent, true);
}

void drawOnGroundRotated(const ScreenContext& context, DX_Texture& picture, double x, double y,
                         double angle, double scale) {
  QuadVertices quad;
  makeRotatedQuad(quad, x, y, 0.0, angle, scale, scale, picture);
  drawGroundPolygon(context, picture, quad, 0, true);
}

void drawGroundPolygon(const ScreenContext& context, DX_Texture& picture, QuadVertices& vertices,
                       int transparent, bool plainFog) {
  for (PolygonVertex& vertex : vertices) {
    const ViewPoint p = toView(context.camera, vertex.x, vertex.y, vertex.z);
    vertex.x = static_cast<float>(context.centerX + p.a);
    // Converted in place: the caller's floor-space corners are replaced, so the same quad cannot
    // be drawn again without being rebuilt.
    vertex.y = static_cast<float>(context.height - (context.centerY + p.v));
    vertex.z = static_cast<float>(p.d);
  }
  // Plain fog sets each vertex to a grey level from its depth alone; tinted fog first scales
  // currentBright by the vertex's own colour.
  if (plainFog) {
    applyDepthFog(vertices, context);
  } else {
    applyTintedDepthFog(vertices, context);
  }
  picture.drawTriangles(vertices, 2, transparent);
}

void drawBillboard(const ScreenContext& context, DX_Texture& picture, double x, double y, double z,
                   double angle, double scaleX, double scaleY) {
  const ViewPoint p = toView(context.camera, x, y, z);
  QuadVertices quad;
  makeRotatedQuad(quad, context.centerX + p.a, context.centerY + p.v, p.d, angle, scaleX, scaleY,
                  picture);
  turnDropUpward(context, quad);
  applyDepthFog(quad, context);
  picture.drawTriangles(quad, 2, 1);
}

void drawOrientedQuad(const ScreenContext& context, DX_Texture& picture, double x, double y,
                      double z, double heading, double halfLength, double roll, double halfWidth) {
  const ViewPoint p = toView(context.camera, x, y, z);
  QuadVertices quad;
  makeOrientedQuad(quad, context, context.centerX + p.a, context.centerY + p.v, p.d, heading,
                   halfLength, roll, halfWidth);
  turnDropUpward(context, quad);
  applyDepthFog(quad, context);
  picture.drawTriangles(quad, 2, 0);
}

// ---- Builders ----

void makeGroundQuad(QuadVertices& out, double x, double y, double z, double w, double h) {
  for (int k = 0; k < 6; ++k) setVertex(out[k], k, x + kQuadU[k] * w, y + kQuadV[k] * h, z);
}

void makeShadowQuad(QuadVertices& out, DX_Texture& shadow, double x, double y, double z,
                    double scale) {
  int w = 0, h = 0;
  shadow.size(&w, &h);
  const int scaledW = static_cast<int>(w * scale);
  const int scaledH = static_cast<int>(h * scale);
  // Centred on (x, y): a 64-pixel shadow at scale 0.5 spans x - 16 to x + 16.
  makeGroundQuad(out, x - scaledW / 2, y - scaledH / 2, z, scaledW, scaledH);
}

void makeRotatedQuad(QuadVertices& out, double x, double y, double z, double angle, double scaleA,
                     double scaleB, DX_Texture& picture) {
  int w = 0, h = 0;
  picture.size(&w, &h);
  const int hw = w / 2;
  const int hh = h / 2;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  for (int k = 0; k < 6; ++k) {
    const double p = (kQuadU[k] == 0 ? -hw : w - hw) * scaleA;
    const double q = (kQuadV[k] == 0 ? -hh : h - hh) * scaleB;
    // At angle 0 a corner sits at offset (p, q) from (x, y); with c 0 and s 1 it moves to offset
    // (q, -p).
    setVertex(out[k], k, x + p * c + q * s, y - p * s + q * c, z);
  }
}

void makeViewGroundQuad(QuadVertices& out, const ScreenContext& context, DX_Texture& picture,
                        double viewX, double viewY, double depth) {
  int w = 0, h = 0;
  picture.size(&w, &h);
  for (int k = 0; k < 6; ++k) {
    const ViewPoint o = turn(context.camera, kQuadU[k] * w, kQuadV[k] * h, 0.0);
    // The picture's (0,0) corner sits on the given point; its w by h extent runs along floor x and
    // y and is turned like the floor.
    setVertex(out[k], k, viewX + o.a, viewY + o.v, depth + o.d);
  }
}

void makeOrientedQuad(QuadVertices& out, const ScreenContext& context, double viewX, double viewY,
                      double depth, double heading, double halfLength, double roll,
                      double halfWidth) {
  // Along the heading, and across it turned by the roll about the heading.
  const double hx = std::cos(heading), hy = std::sin(heading);
  // With cos(roll) 1 the cross axis lies on the floor at right angles to the heading; with
  // cos(roll) 0 and sin(roll) 1 it is (0, 0, -1), which stands the quad upright.
  const double mx = -std::cos(roll) * hy, my = std::cos(roll) * hx, mz = -std::sin(roll);
  for (int k = 0; k < 6; ++k) {
    const double along = (kQuadU[k] == 0 ? -halfLength : halfLength);
    const double across = (kQuadV[k] == 0 ? halfWidth : -halfWidth);
    const ViewPoint o =
        turn(context.camera, along * hx + across * mx, along * hy + across * my, across * mz);
    setVertex(out[k], k, viewX + o.a, viewY + o.v, depth + o.d);
  }
}

// ---- Fog ----

void applyDepthFog(QuadVertices& vertices, const ScreenContext& context) {
  for (PolygonVertex& vertex : vertices) {
    const double d = vertex.z;
    int c;
    if (d > context.farDistance) {
      c = 0;
    } else if (d < -kFocalDistance) {
      c = 255;
    } else {
      // With farDistance 840 the run is 1260: depth -420 gives 255, depth 0 gives 255 - 420 * 255
      // / 1260 = 170, and depth 840 gives 0. Unlike the sprite fog, this one dims from -420, not
      // from 0.
      c = static_cast<int>(255 - (d + kFocalDistance) * 255 / fogRun(context));
    }
    vertex.b = vertex.g = vertex.r = static_cast<std::uint8_t>(c);
  }
}

void applyTintedDepthFog(QuadVertices& vertices, const ScreenContext& context) {
  const PackedColour current = context.currentBright;
  for (PolygonVertex& vertex : vertices) {
    const double d = vertex.z;
    const auto fogged = [&](int brightness, std::uint8_t own) {
      // A vertex channel of 200 under brightness 128 gets 128 * 200 / 255 = 100 before the fog; in
      // a quad fresh from setVertex every channel is 255, so the tint equals the brightness.
      const int tint = brightness * own / 255;
      if (d > context.farDistance) return std::uint8_t{0};
      if (d < -kFocalDistance) return static_cast<std::uint8_t>(tint);
      return static_cast<std::uint8_t>(tint - tint * (d + kFocalDistance) / fogRun(context));
    };
    vertex.b = fogged(ScreenContext::blue(current), vertex.b);
    vertex.g = fogged(ScreenContext::green(current), vertex.g);
    vertex.r = fogged(ScreenContext::red(current), vertex.r);
  }
}

// ---- Flat screen helpers ----

void fillQuad(const int xs[4], const int ys[4], int colour) {
  // A fan from corner 0: the corners must go round the quad in order, and the quad must be convex
  // to be covered exactly.
  DrawTriangleShape(xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], colour, 1);
  DrawTriangleShape(xs[0], ys[0], xs[2], ys[2], xs[3], ys[3], colour, 1);
}

void drawAnchored(int anchor, int x, int y, DX_Texture& picture, int transparent) {
  int w = 0, h = 0;
  picture.size(&w, &h);
  int left, top;
  anchoredCorner(anchor, x, y, w, h, left, top);
  picture.draw(left, top, transparent);
}

void drawAnchoredMirrored(DX_Texture& picture, int x, int y, int anchor, int mirror) {
  int w = 0, h = 0;
  picture.size(&w, &h);
  int left, top;
  anchoredCorner(anchor, x, y, w, h, left, top);
  if (mirror == 0) {
    picture.drawStretched(left, top, w, h, 1);
  } else {
    // A negative width mirrors the picture within the same box, as in drawProjectedSprite.
    picture.drawStretched(left + w, top, -w, h, 1);
  }
}
