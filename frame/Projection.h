// Floor positions turned into screen positions through the screen context's
// camera. Two families of drawing:
// - sprites: one point projected, an upright picture drawn there in 2-D and
//   scaled by s = 420 / (depth + 420) (units, items, effects, the aim line);
// - triangles: the corners of a rectangle turned into view coordinates and
//   handed to the platform's 3-D triangles, which apply the perspective
//   themselves (floor tiles, shadows, traps, circles, slashes, flames).
// Both darken what lies deep in the view. A few flat screen helpers follow.
//
// View coordinates of a floor point (x, y, z), relative to the camera's
// ground point: a across the view (right on the screen), t along the floor
// toward the viewer, d the depth (growing away from the viewer) and v the
// drop (growing down the screen). Triangle vertices carry
// (centerX + a, height - (centerY + v), d): the platform's 3-D y points up.
#pragma once

#include "frame/DX_Texture.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"

// The sprites' focal distance: a point at depth 0 is drawn at its natural
// size. Also where both fog curves start counting from.
inline constexpr double kFocalDistance = 420.0;

// One rectangle as two triangles. (u, v) always run (0, 0), (1, 0), (0, 1),
// then (1, 1), (0, 1), (1, 0); the builders write white at alpha 255 and the
// fog writes the colour. Built on the caller's stack, anew for every draw (a
// divided picture rewrites the (u, v) into its current cell).
using QuadVertices = PolygonVertex[6];

// ---- Sprites: brightness and transparency as each says ----

// The picture at s times its size with its pixel (anchorX, anchorY) on the
// projected point, mirrored left-right when `mirror` is not 0, darkened by
// depth: full up to depth 0, then falling to 1 - 800/1220 of the current
// brightness at the far distance, black beyond. Leaves the platform at the
// context's current brightness.
void drawProjectedSprite(const ScreenContext& context, DX_Texture& picture, int anchorX, int anchorY,
                         int mirror, double x, double y, double z, int transparent);
// Turned by `angle` about its pixel (cx, cy), which lands on the projected
// point moved by s times (offsetX, offsetY). Always transparent, no fog.
void drawProjectedRotated(const ScreenContext& context, DX_Texture& picture, double x, double y,
                          double z, int offsetX, int offsetY, int cx, int cy, double angle, int mirror);
// Stretched to s times (w, h), its top-left corner on the projected point
// moved by s times (offsetX, offsetY). Always transparent, no fog.
void drawProjectedStretched(const ScreenContext& context, DX_Texture& picture, double x, double y,
                            double z, double w, double h, int offsetX, int offsetY);
// A one-pixel line between two floor points.
void drawProjectedLine(const ScreenContext& context, double x1, double y1, double x2, double y2,
                       int colour);

// ---- Triangles: the platform's brightness is left alone ----

// The picture lying flat at its natural size, its top-left corner on floor
// point (x, y), width along floor +x, height along floor +y. Plain fog.
void drawOnGround(const ScreenContext& context, DX_Texture& picture, double x, double y,
                  int transparent);
// The shared shadow picture lying flat, centred on (x, y), its size times
// `scale`. Plain fog.
void drawScaledShadow(const ScreenContext& context, DX_Texture& shadow, int transparent, double x,
                      double y, double scale);
// The picture lying flat, centred on (x, y), scaled and turned by `angle`
// about the vertical. Opaque, plain fog.
void drawOnGroundRotated(const ScreenContext& context, DX_Texture& picture, double x, double y,
                         double angle, double scale);
// Six vertices in floor coordinates, turned into view coordinates in place,
// fogged (plain, or on top of their own colours and the current brightness)
// and drawn.
void drawGroundPolygon(const ScreenContext& context, DX_Texture& picture, QuadVertices& vertices,
                       int transparent, bool plainFog);
// The picture upright, facing the viewer, centred on the point, scaled per
// axis and turned by `angle` in the screen's own plane; the platform's
// perspective shrinks it with depth. Transparent, plain fog.
void drawBillboard(const ScreenContext& context, DX_Texture& picture, double x, double y, double z,
                   double angle, double scaleX, double scaleY);
// A rectangle in space centred on the point: its length along the floor
// direction `heading`, its width across it, tilted by `roll` about the
// heading. Opaque, plain fog.
void drawOrientedQuad(const ScreenContext& context, DX_Texture& picture, double x, double y,
                      double z, double heading, double halfLength, double roll, double halfWidth);

// ---- Builders ----

// Corner (u, v) at (x + u * w, y + v * h, z).
void makeGroundQuad(QuadVertices& out, double x, double y, double z, double w, double h);
// The shadow picture's size times `scale`, truncated, centred on (x, y) with
// integer halves.
void makeShadowQuad(QuadVertices& out, DX_Texture& shadow, double x, double y, double z,
                    double scale);
// The picture's rectangle scaled by (scaleA, scaleB) about its integer
// centre and turned by `angle`, at (x, y, z). Floor coordinates for pictures
// laid on the floor; view coordinates (screen x and drop) for billboards.
void makeRotatedQuad(QuadVertices& out, double x, double y, double z, double angle, double scaleA,
                     double scaleB, DX_Texture& picture);
// The view coordinates of the picture's corners lying flat from a floor
// point whose view position is (viewX, viewY, depth) = (centerX + a,
// centerY + v, d). The drop is not yet turned upward.
void makeViewGroundQuad(QuadVertices& out, const ScreenContext& context, DX_Texture& picture,
                        double viewX, double viewY, double depth);
// The view coordinates of the oriented rectangle around a centre whose view
// position is (viewX, viewY, depth); u runs along the heading. The drop is
// not yet turned upward.
void makeOrientedQuad(QuadVertices& out, const ScreenContext& context, double viewX, double viewY,
                      double depth, double heading, double halfLength, double roll,
                      double halfWidth);

// ---- Fog, by each vertex's depth (its z) ----

// Full white at depth -420 and nearer, falling linearly to black at the far
// distance, black beyond.
void applyDepthFog(QuadVertices& vertices, const ScreenContext& context);
// The same fall applied to each vertex's own colour times the current
// brightness.
void applyTintedDepthFog(QuadVertices& vertices, const ScreenContext& context);

// ---- Flat screen helpers (no camera) ----

// The quadrilateral through the four points, filled.
void fillQuad(const int xs[4], const int ys[4], int colour);
// The picture at its natural size with its anchor on (x, y); anchors are
// numbered like a numeric keypad (7 top-left, 5 centre, 3 bottom-right) and
// the halves of odd sizes are truncated.
void drawAnchored(int anchor, int x, int y, DX_Texture& picture, int transparent);
// As `drawAnchored`, always transparent, flipped left-right within the same
// box when `mirror` is not 0.
void drawAnchoredMirrored(DX_Texture& picture, int x, int y, int anchor, int mirror);
