// Every picture of the catalog: screens, windows, effects, traps, the HUD,
// items and equipment. Creatures and portraits come from AssetCreatures.cpp.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/AssetGenerator.h"
#include "tools/AssetPictureParts.h"

namespace assetgen {

namespace {

constexpr double kPi = std::numbers::pi;

// Hermite smoothstep: 0 at or below e0, 1 at or above e1, and an S-curve between. For smooth(0.6,
// 1.0, 0.8), t = 0.5 and the result is 0.25 * 2 = 0.5. The two edges must differ, because their
// difference is the divisor.
double smooth(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// ---- Screens and backdrops (opaque, 640 x 480) ----

Picture skyGradient(Rgb top, Rgb bottom, int seed, double starDensity) {
  // Every pixel is painted with put, so the backdrop is fully opaque. Row y takes t = y / 479,
  // which makes row 0 exactly `top` and row 479 exactly `bottom`.
  Picture p(640, 480);
  Rng rng(static_cast<std::uint32_t>(seed));
  for (int y = 0; y < 480; ++y) {
    const Rgb c = mix(top, bottom, y / 479.0);
    for (int x = 0; x < 640; ++x) p.put(x, y, c);
  }
  // There are 400 stars per unit of density, so 1.0 gives 400 and 0.0 gives none. Stars land only
  // in the upper 300 rows, and the fixed seed places them the same way on every run.
  const int stars = static_cast<int>(starDensity * 400);
  for (int i = 0; i < stars; ++i) {
    const int x = static_cast<int>(rng.range(0, 640)), y = static_cast<int>(rng.range(0, 300));
    const double b = rng.range(0.4, 1.0);
    p.blend(x, y, Rgb{255, 255, 230}, b);
    // Only stars drawn at more than 0.9 strength get a bluish pixel to the right and below, so the
    // brightest ones read larger.
    if (b > 0.9) {
      p.blend(x + 1, y, Rgb{200, 200, 255}, 0.5);
      p.blend(x, y + 1, Rgb{200, 200, 255}, 0.5);
    }
  }
  return p;
}

// A ridge of hills or mountains filled below a noisy horizon.
void ridge(Picture& p, double base, double height, double scale, Rgb top, Rgb bottom, int seed) {
  // Each column gets one horizon height from a one-dimensional slice of the noise (y fixed at
  // 0.5), so `scale` stretches the hills sideways. With base 330, height 120 and noise 0.5, the
  // horizon sits at row 270.
  for (int x = 0; x < p.width(); ++x) {
    const double h = base - height * fractal(x / scale, 0.5, seed, 4);
    // The start is clamped at 0 for a horizon above the picture. Below the horizon the colour
    // ramps from `top` to `bottom` over 160 rows and stays at `bottom` after that.
    for (int y = std::max(0, static_cast<int>(h)); y < p.height(); ++y) {
      p.put(x, y, mix(top, bottom, std::clamp((y - h) / 160.0, 0.0, 1.0)));
    }
  }
}

// A trunk and three triangles are drawn from the lowest tier up. Each tier is 0.28 size higher,
// 0.12 size narrower and 10 percent brighter, so upper tiers overlap lower ones. At size 100 the
// bottom tier's base is 50 wide each side at row ground - 45.
void tree(Picture& p, double x, double ground, double size, Rgb leaves, Rgb trunk) {
  limb(p, x, ground, x, ground - size * 0.9, size * 0.09, size * 0.06, trunk);
  for (int i = 0; i < 3; ++i) {
    const double y = ground - size * (0.6 + i * 0.28);
    const double w = size * (0.5 - i * 0.12);
    polygon(p, {{x - w, y + size * 0.15}, {x + w, y + size * 0.15}, {x, y - size * 0.35}}, scaled(leaves, 0.9 + i * 0.1));
  }
}

// Three overlapping balls make the crown. The top one is widest and is painted last in the
// unscaled colour, so it covers the two darker side balls.
void roundTree(Picture& p, double x, double ground, double size, Rgb leaves, Rgb trunk) {
  limb(p, x, ground, x, ground - size * 0.8, size * 0.1, size * 0.07, trunk);
  ball(p, x - size * 0.25, ground - size * 0.85, size * 0.35, size * 0.3, scaled(leaves, 0.85));
  ball(p, x + size * 0.25, ground - size * 0.9, size * 0.35, size * 0.3, scaled(leaves, 0.9));
  ball(p, x, ground - size * 1.1, size * 0.4, size * 0.35, leaves);
}

Picture titleScreen() {
  // Layers are painted back to front, each over the last: sky, moon, far ridge, tower, near ridge,
  // trees, then the lettering on top.
  Picture p = skyGradient({18, 20, 60}, {120, 70, 120}, 1, 1.0);
  ball(p, 510, 90, 36, 36, Rgb{250, 240, 200});
  ridge(p, 330, 120, 140, {60, 50, 100}, {30, 26, 60}, 3);
  // A lone tower on the far ridge with lit windows.
  polygon(p, {{140, 300}, {176, 300}, {170, 170}, {146, 170}}, Rgb{70, 66, 96});
  polygon(p, {{138, 172}, {178, 172}, {158, 130}}, Rgb{110, 50, 70});
  box(p, 155, 200, 161, 210, Rgb{255, 220, 120});
  box(p, 155, 240, 161, 250, Rgb{255, 220, 120});
  ridge(p, 420, 60, 90, {30, 60, 50}, {20, 36, 30}, 5);
  // Trees are spaced 48 apart plus a small offset that cycles every three. Their grounds alternate
  // between rows 470 and 460, and their sizes cycle through 70, 82, 94 and 106.
  for (int i = 0; i < 14; ++i) tree(p, 20 + i * 48 + (i % 3) * 7, 470 - (i % 2) * 10, 70 + (i % 4) * 12, {30, 80, 60}, {60, 40, 30});
  const Mask title = letters("くるみるた", 96);
  stampCentred(p, title, 320, 150, Rgb{255, 250, 200}, Rgb{240, 170, 60}, Rgb{60, 20, 40}, 4);
  const Mask sub = letters("― 迷宮と少女の物語 ―", 24);
  stampCentred(p, sub, 320, 230, Rgb{240, 240, 255}, Rgb{190, 200, 240}, Rgb{30, 20, 50}, 2);
  return p;
}

Picture forestScene(bool dungeon) {
  // With star density 0 the seed goes unused. The dungeon variant swaps every colour for a darker
  // green one and drops the clouds.
  Picture p = dungeon ? skyGradient({20, 50, 40}, {40, 90, 60}, 7, 0.0) : skyGradient({120, 180, 230}, {210, 230, 200}, 7, 0.0);
  if (!dungeon) {
    ball(p, 90, 70, 40, 14, Rgb{250, 250, 255});
    ball(p, 130, 64, 30, 12, Rgb{250, 250, 255});
  }
  ridge(p, 300, 80, 120, dungeon ? Rgb{30, 70, 50} : Rgb{80, 140, 90}, dungeon ? Rgb{26, 50, 40} : Rgb{60, 110, 70}, 11);
  for (int i = 0; i < 12; ++i) roundTree(p, 30 + i * 56, 330 + (i % 3) * 6, 90, dungeon ? Rgb{40, 100, 60} : Rgb{70, 150, 70}, {90, 60, 40});
  // Ground and a winding path.
  for (int y = 330; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const double n = fractal(x / 30.0, y / 30.0, 13, 3);
      Rgb g = dungeon ? Rgb{40, 80, 44} : Rgb{90, 150, 70};
      // The value is negative inside a path whose centre sways around x 320 by up to 60 pixels.
      // The path's half-width grows from 20 at row 330 to about 109 at row 479, so the road widens
      // toward the viewer.
      const double path = std::abs(x - 320 - 60 * std::sin(y / 50.0)) - (y - 330) * 0.6 - 20;
      if (path < 0) g = dungeon ? Rgb{90, 76, 56} : Rgb{180, 150, 100};
      // The ground loop overwrites everything from row 330 down, including the bases of the round
      // trees, which is why the tall trees are drawn after it. With noise in [0, 1], the
      // brightness factor spans 0.8 to 1.2.
      p.put(x, y, scaled(g, 0.8 + 0.4 * n));
    }
  }
  for (int i = 0; i < 6; ++i) tree(p, 40 + i * 120 + (i % 2) * 40, 470, 150, dungeon ? Rgb{30, 80, 50} : Rgb{50, 120, 60}, {80, 54, 36});
  return p;
}

Picture iceScene() {
  Picture p = skyGradient({40, 70, 120}, {140, 190, 230}, 17, 0.0);
  ridge(p, 260, 150, 60, {190, 220, 250}, {110, 150, 200}, 19);
  // One generator feeds both loops, spires first, so adding or removing a draw shifts every shape
  // after it.
  Rng rng(21);
  for (int i = 0; i < 18; ++i) {
    // Spires rise from the bottom edge with their tips 0.2 half-widths right of centre. Each spire
    // takes a random shade between the two ice blues.
    const double x = rng.range(0, 640), h = rng.range(60, 180), w = rng.range(14, 30);
    polygon(p, {{x - w, 480}, {x + w, 480}, {x + w * 0.2, 480 - h}}, mix(Rgb{200, 230, 255}, Rgb{120, 170, 230}, rng.uniform()));
  }
  for (int i = 0; i < 12; ++i) {
    const double x = rng.range(0, 640), h = rng.range(40, 110);
    // Icicles hang 40 to 110 pixels down from the top edge.
    polygon(p, {{x - 12, 0}, {x + 12, 0}, {x, h}}, Rgb{170, 210, 250});
  }
  return p;
}

Picture caveScene() {
  Picture p(640, 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const double n = fractal(x / 60.0, y / 40.0, 23, 5);
      // This is the elliptical distance from (320, 260) with radii 220 and 170; values below 1.0
      // lie inside the cave mouth.
      const double open = std::hypot((x - 320) / 220.0, (y - 260) / 170.0);
      Rgb rock = scaled(Rgb{110, 90, 72}, 0.5 + 0.7 * n);
      // Inside the mouth the colour stays the dark hollow out to 0.6, then blends toward lit rock
      // at the rim. At open 0.8, smooth gives 0.5, an even mix.
      if (open < 1.0) rock = mix(Rgb{40, 34, 44}, scaled(Rgb{90, 76, 66}, 0.6 + 0.4 * n), smooth(0.6, 1.0, open));
      p.put(x, y, rock);
    }
  }
  Rng rng(29);
  for (int i = 0; i < 16; ++i) {
    const double x = rng.range(80, 560), h = rng.range(30, 90);
    // Stalactites hang from row 90 down 30 to 90 pixels, over the top of the mouth.
    polygon(p, {{x - 10, 90}, {x + 10, 90}, {x, 90 + h}}, Rgb{120, 100, 84});
  }
  // The glow is drawn last so the warm light brightens the hollow after all rock and stalactites
  // are in place.
  glow(p, 320, 280, 90, Rgb{60, 50, 30});
  return p;
}

Picture villageScene() {
  Picture p = skyGradient({110, 170, 230}, {230, 220, 190}, 31, 0.0);
  // The grass below repaints rows 300 down, so it hides any part of this ridge under that row.
  ridge(p, 260, 60, 150, {110, 160, 100}, {90, 140, 80}, 33);
  for (int y = 300; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) p.put(x, y, scaled(Rgb{120, 170, 80}, 0.8 + 0.3 * fractal(x / 25.0, y / 25.0, 37, 3)));
  }
  struct House {
    double x, y, w, h;
    Rgb roof;
  };
  // Each house is built in order: walls, then a roof triangle that overlaps the wall top by 4
  // pixels and overhangs 12 each side. Then come a door 20 wide and 34 tall on the ground line,
  // and a lit window near the upper-left corner.
  for (const House& h : {House{120, 330, 120, 80, {180, 70, 50}}, House{330, 310, 100, 70, {70, 90, 160}}, House{500, 340, 130, 90, {160, 110, 50}}}) {
    polygon(p, {{h.x - h.w / 2, h.y}, {h.x + h.w / 2, h.y}, {h.x + h.w / 2, h.y + h.h}, {h.x - h.w / 2, h.y + h.h}}, Rgb{230, 210, 170});
    polygon(p, {{h.x - h.w / 2 - 12, h.y + 4}, {h.x + h.w / 2 + 12, h.y + 4}, {h.x, h.y - h.h * 0.7}}, h.roof);
    box(p, static_cast<int>(h.x - 10), static_cast<int>(h.y + h.h - 34), static_cast<int>(h.x + 10), static_cast<int>(h.y + h.h), Rgb{110, 70, 40});
    box(p, static_cast<int>(h.x - h.w / 2 + 12), static_cast<int>(h.y + 16), static_cast<int>(h.x - h.w / 2 + 30), static_cast<int>(h.y + 32), Rgb{250, 230, 140});
  }
  roundTree(p, 240, 420, 90, {60, 130, 60}, {90, 60, 40});
  roundTree(p, 600, 450, 110, {60, 140, 60}, {90, 60, 40});
  // A well in the square.
  ball(p, 330, 440, 30, 12, Rgb{150, 150, 160});
  // Two posts rise from the well's rim to a small roof, which is drawn last.
  line(p, 306, 400, 306, 440, 4, Rgb{110, 80, 50});
  line(p, 354, 400, 354, 440, 4, Rgb{110, 80, 50});
  polygon(p, {{296, 404}, {364, 404}, {330, 384}}, Rgb{170, 80, 60});
  return p;
}

Picture finScene() {
  // The sun is painted before both ridges, whose horizons fall between rows 260 and 400. The hills
  // therefore cover its lower part, as if it were setting.
  Picture p = skyGradient({250, 170, 110}, {120, 70, 120}, 41, 0.0);
  ball(p, 320, 300, 70, 70, Rgb{255, 220, 150});
  ridge(p, 330, 70, 160, {90, 60, 100}, {50, 36, 70}, 43);
  ridge(p, 400, 40, 110, {60, 40, 70}, {40, 26, 50}, 47);
  const Mask fin = letters("Fin", 120);
  stampCentred(p, fin, 320, 160, Rgb{255, 255, 240}, Rgb{250, 210, 150}, Rgb{80, 40, 60}, 4);
  return p;
}

Picture gameOver() {
  // Only the lettering is painted. Every other pixel keeps the default black, which is the colour
  // key and so is see-through.
  Picture p(640, 480);
  const Mask big = letters("GAME OVER", 96);
  stampCentred(p, big, 320, 170, Rgb{255, 110, 90}, Rgb{150, 20, 30}, Rgb{30, 16, 20}, 4);
  const Mask sub = letters("アレクシアは力尽きた……", 28);
  stampCentred(p, sub, 320, 260, Rgb{230, 230, 240}, Rgb{170, 170, 200}, kInk, 2);
  return p;
}

// ---- Windows and HUD ----

// The frame's cross-section from its outer edge inward.
Rgb frameProfile(int d) {
  // Index 0 is the outermost band. Negative distances clamp to it, and anything 5 or deeper gets
  // the dark inner line, so callers paint only distances below 6.
  static const Rgb band[6] = {{40, 34, 30}, {230, 200, 120}, {250, 236, 180}, {180, 140, 70}, {90, 70, 50}, {30, 26, 40}};
  return band[std::clamp(d, 0, 5)];
}

// The 32 x 32 skin is four 16 x 16 quarters: top-left corner, top-right top edge, bottom-left left
// edge, and bottom-right a second corner. Pixels beyond the six-pixel bands stay see-through.
Picture windowSkin() {
  Picture p(32, 32);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The corner's band is its distance to the nearer outer edge, which gives an L of six bands.
      // The edge pieces vary along one axis only, so they repeat cleanly when stretched.
      if (std::min(x, y) < 6) p.put(x, y, frameProfile(std::min(x, y)));  // corner
      if (y < 6) p.put(16 + x, y, frameProfile(y));                       // top edge
      if (x < 6) p.put(x, 16 + y, frameProfile(x));                       // left edge
    }
  }
  ball(p, 4, 4, 3.2, 3.2, Rgb{220, 60, 80});  // jewel on the corner
  for (int y = 0; y < 16; ++y) {
    // putRaw copies see-through pixels as pure black. put would not accept black, so with put the
    // key would turn visible in the copy. The jewel is drawn first so it is copied too.
    for (int x = 0; x < 16; ++x) p.putRaw(16 + x, 16 + y, p.get(x, y));  // the uncut fourth place repeats the corner
  }
  return p;
}

Picture windowFill() {
  Picture p(32, 32);
  // Dividing by 31 makes the last row exactly the darker colour.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) p.put(x, y, mix(Rgb{34, 46, 110}, Rgb{14, 20, 60}, y / 31.0));
  }
  return p;
}

Picture chatFaceFrame() {
  Picture p(120, 120);
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 120; ++x) {
      // This is the distance to the nearest of the four edges: 0 on the border and 59 at the
      // centre. Only the outer six pixels are painted, which leaves the middle see-through for the
      // face.
      const int d = std::min(std::min(x, y), std::min(119 - x, 119 - y));
      if (d < 6) p.put(x, y, frameProfile(d));
    }
  }
  // Jewels sit at 4 and 115, both four pixels in from their edges, so the frame stays symmetric.
  for (double cx : {4.0, 115.0}) {
    for (double cy : {4.0, 115.0}) ball(p, cx, cy, 4, 4, Rgb{220, 60, 80});
  }
  return p;
}

Picture hudFrame() {
  Picture p(240, 128);
  // Portrait frame.
  for (int y = 0; y < 110; ++y) {
    for (int x = 0; x < 110; ++x) {
      const int d = std::min(std::min(x, y), std::min(109 - x, 109 - y));
      if (d < 6) p.put(x, y, frameProfile(d));
    }
  }
  // TP plate with its see-through slot; dark plates under the texts.
  polygon(p, {{104, 74}, {224, 74}, {232, 87}, {224, 100}, {104, 100}}, Rgb{150, 110, 60});
  // Pure black written with putRaw punches a 102 x 13 see-through slot through the plate; put
  // would refuse black.
  for (int y = 81; y <= 93; ++y) {
    for (int x = 113; x <= 214; ++x) p.putRaw(x, y, Rgb{});
  }
  polygon(p, {{132, 0}, {236, 0}, {228, 20}, {132, 20}}, Rgb{30, 34, 70});
  polygon(p, {{132, 104}, {196, 104}, {188, 126}, {132, 126}}, Rgb{30, 34, 70});
  // The jewel sits at the plate's pointed left end, over the portrait frame's right edge.
  ball(p, 106, 87, 7, 7, Rgb{240, 200, 90});
  return p;
}

Picture hpFrame() {
  Picture p(256, 64);
  // Each rail is four bands. The upper rail runs bands 1 to 4 downward and the lower one bands 4
  // to 1. The bright bands therefore face outward, and the dark ones border the see-through
  // channel in rows 24 to 36.
  const auto rails = [&](int x0, int x1) {
    for (int x = x0; x < x1; ++x) {
      for (int y = 20; y < 24; ++y) p.put(x, y, frameProfile(y - 19));
      for (int y = 37; y < 41; ++y) p.put(x, y, frameProfile(41 - y));
    }
  };
  // Left cap: a round jewel where the channel begins at x 30.
  rails(26, 64);
  ball(p, 16, 30, 14, 14, Rgb{200, 160, 80});
  ball(p, 16, 30, 8, 8, Rgb{220, 60, 70});
  // Stretchable middle: varies only down the cell.
  rails(64, 128);
  // Right end: the channel closes at x 40.
  rails(128, 168);
  polygon(p, {{168, 18}, {176, 22}, {176, 39}, {168, 43}}, Rgb{220, 190, 110});
  // End ornament: a small wing.
  polygon(p, {{196, 30}, {230, 14}, {244, 22}, {226, 30}, {244, 38}, {230, 46}}, Rgb{220, 190, 110});
  return p;
}

Picture gauge() {
  Picture p(16, 12);
  for (int y = 0; y < 12; ++y) {
    // The top two rows are full white, and the rest step down 8 per row, from 224 at row 2 to 152
    // at row 11.
    const int v = y < 2 ? 255 : 240 - y * 8;
    for (int x = 0; x < 16; ++x) p.put(x, y, Rgb{v, v, v});
  }
  return p;
}

Picture minimapRing() {
  // The minimap disc has radius 63 and the message window starts 80 below
  // the centre: the ring lies between radii 66 and 72, its north mark outside.
  Picture p(160, 160);
  const double c = 80;
  for (int y = 0; y < 160; ++y) {
    for (int x = 0; x < 160; ++x) {
      // Distances are taken from pixel centres, so the ring is symmetric about (80, 80).
      const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
      if (d < 66 || d > 72) continue;
      // The band index is twice the distance from radius 69. It is 0 (the dark outer band) at 69
      // and 5 or more (the dark inner band) near 66 and 72. The brightest band falls at about 68
      // and 70.
      p.put(x, y, frameProfile(static_cast<int>(std::abs(d - 69) * 2)));
    }
  }
  for (int i = 0; i < 12; ++i) {
    // Twelve ticks sit every 30 degrees, measured clockwise from straight up, because x uses sin
    // and y uses minus cos.
    const double a = i * kPi / 6;
    line(p, c + std::sin(a) * 67, c - std::cos(a) * 67, c + std::sin(a) * 71, c - std::cos(a) * 71, 1.5, Rgb{90, 70, 50});
  }
  // The north mark: a red arrowhead only at the top, so turning shows.
  polygon(p, {{c - 7, 3}, {c + 7, 3}, {c, 12}}, Rgb{230, 60, 60});
  return p;
}

Picture floorTiles() {
  // Two 64 x 64 cells are stacked: plain stone above and mossy stone below, each cut into four
  // 32-pixel slabs.
  Picture p(64, 128);
  for (int cell = 0; cell < 2; ++cell) {
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const int sx = x % 32, sy = y % 32;
        // Grout lines run along the first row and column of every slab. The row and column next to
        // them are brightened 12 percent as a bevel.
        const bool joint = sx == 0 || sy == 0;
        // The noise row is offset by 64 in the lower cell, so its stone differs from the upper
        // cell's.
        const double n = fractal(x / 8.0, (y + cell * 64) / 8.0, 51, 3);
        Rgb c = mix(Rgb{150, 140, 120}, Rgb{190, 180, 160}, n);
        // Moss appears where its own noise passes 0.5 and is full above 0.7.
        if (cell == 1) c = mix(c, Rgb{90, 150, 80}, smooth(0.5, 0.7, fractal(x / 12.0, y / 12.0, 53, 3)));
        if (joint) c = Rgb{96, 88, 80};
        else if (sx == 1 || sy == 1) c = scaled(c, 1.12);
        p.put(x, y + cell * 64, c);
      }
    }
  }
  return p;
}

// ---- Traps and markers laid on the floor ----

Picture stairs() {
  Picture p(64, 64);
  box(p, 4, 4, 60, 60, Rgb{120, 110, 100});
  // There are five steps, each inset 5 more and 16 percent darker: factor 1.0 at inset 6 down to
  // 0.36 at inset 26. The stairs seem to descend toward the dark centre.
  for (int i = 0; i < 5; ++i) {
    const int inset = 6 + i * 5;
    box(p, inset, inset, 64 - inset, 64 - inset, scaled(Rgb{150, 140, 124}, 1.0 - i * 0.16));
  }
  box(p, 31, 31, 33, 33, Rgb{24, 20, 30});
  return p;
}

Picture mine() {
  Picture p(48, 48);
  // Eight spikes sit 45 degrees apart. They are drawn before the body so the ball hides their
  // roots.
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4;
    limb(p, 24, 24, 24 + std::cos(a) * 20, 24 + std::sin(a) * 20, 3, 1.5, Rgb{120, 120, 130});
  }
  ball(p, 24, 24, 15, 15, Rgb{90, 96, 84});
  ball(p, 24, 24, 5, 5, Rgb{255, 60, 40});
  return p;
}

Picture arrowPanel(Rgb plate, Rgb arrow, bool up) {
  Picture p(48, 48);
  polygon(p, {{4, 4}, {44, 4}, {44, 44}, {4, 44}}, plate);
  // Two chevrons sit 14 apart, each a six-point band 6 pixels thick that points up or down.
  for (int k = 0; k < 2; ++k) {
    const double y = 12 + k * 14;
    if (up) polygon(p, {{10, y + 12}, {24, y}, {38, y + 12}, {38, y + 18}, {24, y + 6}, {10, y + 18}}, arrow);
    else polygon(p, {{10, y}, {24, y + 12}, {38, y}, {38, y + 6}, {24, y + 18}, {10, y + 6}}, arrow);
  }
  return p;
}

Picture poisonPool() {
  Picture p(48, 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      // This is an ellipse of radii 22 and 18 whose edge noise pushes in or out by up to an
      // eighth, giving the pool a ragged shore. Pixels outside stay see-through.
      const double d = std::hypot((x - 24) / 22.0, (y - 24) / 18.0) + 0.25 * (fractal(x / 7.0, y / 7.0, 61, 3) - 0.5);
      if (d < 1.0) p.put(x, y, mix(Rgb{150, 70, 180}, Rgb{90, 160, 60}, fractal(x / 9.0, y / 9.0, 63, 3)));
    }
  }
  ball(p, 16, 20, 4, 4, Rgb{190, 240, 140});
  ball(p, 30, 28, 3, 3, Rgb{200, 150, 230});
  ball(p, 26, 14, 2.5, 2.5, Rgb{190, 240, 140});
  return p;
}

Picture gloomRune() {
  Picture p(48, 48);
  // Two nested balls make a rim, and the face is drawn on the inner one.
  ball(p, 24, 24, 21, 21, Rgb{80, 60, 100});
  ball(p, 24, 24, 15, 15, Rgb{120, 100, 140});
  // A drooping face in the circle.
  ball(p, 18, 21, 2.2, 3, Rgb{40, 30, 60});
  ball(p, 30, 21, 2.2, 3, Rgb{40, 30, 60});
  line(p, 17, 32, 24, 29, 1.6, Rgb{40, 30, 60});
  line(p, 24, 29, 31, 32, 1.6, Rgb{40, 30, 60});
  return p;
}

// The units' shadow, subtracted from the floor, and also the aim target of a
// spell, added in red. A soft grey disc strong enough for a shadow is too
// faint when added, so the disc carries a brighter ring near its rim: under a
// unit it gives the shadow a firm edge, and added it reads as a red ring on a
// lit room, a dimmed corridor or the trees beside the floor alike.
Picture shadow() {
  Picture p(48, 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      // d is 1.0 at 23 pixels from the centre.
      const double d = std::hypot(x + 0.5 - 24, y + 0.5 - 24) / 23.0;
      // The body is a full 90 out to d 0.6, then falls to 0 at d 1.0.
      const double body = 90 * (1.0 - smooth(0.6, 1.0, d));
      // The ring is a Gaussian peaking at 110 at d 0.8. There the value is 45 + 110 = 155, while
      // the centre stays about 90.
      const double ring = 110 * std::exp(-((d - 0.8) / 0.08) * ((d - 0.8) / 0.08));
      const int v = std::min(255, static_cast<int>(body + ring));
      // Values under 8 stay see-through, so the faint outer fringe ends in a clean edge instead of
      // near-black pixels.
      if (v >= 8) p.put(x, y, Rgb{v, v, v});
    }
  }
  return p;
}

// ---- Effects: light on black ----

Picture slash() {
  Picture p(32, 32);
  // A wide blue glow comes first, then a thin white core along the same diagonal, so the core sits
  // inside the halo.
  glowLine(p, 4, 28, 28, 4, 5, Rgb{120, 160, 255});
  glowLine(p, 6, 26, 26, 6, 2.2, Rgb{255, 255, 255});
  return p;
}

Picture explosion() {
  // Eleven 256-pixel cells are stacked down a 256 x 2816 strip. Each cell is drawn on its own and
  // pasted, so no cell's light spills into the next.
  Picture p(256, 2816);
  for (int k = 0; k < 11; ++k) {
    Picture cell(256, 256);
    const double t = k / 10.0;
    // The radius grows as the square root of time: 22 in cell 0, then 40 + 70 sqrt(k / 10), which
    // gives 62 at k 1 and 110 at k 10.
    const double r = k == 0 ? 22 : 40 + 70 * std::sqrt(t);
    // Heat stays full through cell 4, then drops by a seventh per cell to about 0.14 at cell 10.
    const double heat = k <= 4 ? 1.0 : 1.0 - (k - 4) / 7.0;
    // The centre rises as the ball grows: from row 173.9 at k 0 (r 22) to about 125 at k 10.
    const double cy = 186 - r * 0.55;
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        // The noise slides by half a unit per cell, so the flames churn from frame to frame.
        const double n = fractal(x / 22.0, y / 22.0 - k * 0.5, 71, 4);
        // Rows are stretched by 1.1, which squashes the ball slightly in height. The noise moves
        // the edge by up to a quarter of the radius either way.
        const double d = std::hypot(x + 0.5 - 128, (y + 0.5 - cy) * 1.1) / r + (n - 0.5) * 0.5;
        if (d >= 1.0) continue;
        const double core = (1.0 - d);
        double v = core * heat * 1.6;
        if (k >= 6) v *= smooth(0.2, 0.7, d);  // the fireball hollows into a ring of smoke
        // Red saturates first, green follows v squared and blue v cubed, so hot centres turn white
        // and cooler edges stay red. At v 0.5, red is 165, green 55 and blue 20.
        const Rgb c = {static_cast<int>(255 * std::min(1.0, v * 1.3)), static_cast<int>(220 * std::min(1.0, v * v)),
                       static_cast<int>(160 * std::min(1.0, v * v * v))};
        cell.add(x, y, c);
      }
    }
    // The first three cells get an extra white flash 10 rows above the base centre, widening from
    // radius 30 to 50.
    if (k <= 2) glow(cell, 128, 186 - 10, 30 + k * 10, Rgb{255, 255, 220});
    p.paste(cell, 0, k * 256);
  }
  return p;
}

Picture ring() {
  Picture p(64, 64);
  // A wide pale-blue ring is drawn first, then a thin white core on the same radius.
  glowRing(p, 32, 32, 26, 5, Rgb{150, 220, 255});
  glowRing(p, 32, 32, 26, 1.8, Rgb{255, 255, 255});
  return p;
}

Picture fireArrow() {
  Picture p(32, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      // u runs from 0 to 1 along the shaft, and v from 0 to 1 going outward from the centre row.
      const double u = x / 31.0, v = std::abs(y + 0.5 - 8) / 8.0;
      // The allowed half-width grows from 0.3 at the tail to 1 at x 31, and the first 30 percent
      // of the shaft fades in. On the head's centre row, body is about 0.94, which saturates to
      // 255.
      const double body = (1.0 - v / (0.3 + 0.7 * u)) * smooth(0.0, 0.3, u);
      if (body <= 0) continue;
      const int w = static_cast<int>(255 * std::min(1.0, body * 1.5));
      // Blue at 0.9 of red and green gives a warm white.
      p.add(x, y, Rgb{w, w, static_cast<int>(w * 0.9)});
    }
  }
  return p;
}

Picture bolt(int seed) {
  Picture p(64, 256);
  Rng rng(static_cast<std::uint32_t>(seed));
  double x = rng.range(20, 44), y = 0;
  // The bolt steps down 12 to 28 rows at a time, wandering up to 14 pixels sideways within x 10 to
  // 54.
  while (y < 255) {
    const double ny = std::min(255.0, y + rng.range(12, 28));
    const double nx = std::clamp(x + rng.range(-14, 14), 10.0, 54.0);
    // The segment that reaches row 255 is pulled to x 32, so every bolt ends at the glow drawn at
    // (32, 250).
    glowLine(p, x, y, ny >= 255 ? 32 : nx, ny, 8, Rgb{90, 110, 255});
    glowLine(p, x, y, ny >= 255 ? 32 : nx, ny, 2.5, Rgb{255, 255, 255});
    // About a third of the steps fork a short branch. The branch's extra draws shift every later
    // segment, so changing the seed reshapes the whole path.
    if (rng.uniform() < 0.35) {
      const double bx = nx + rng.range(-20, 20), by = ny + rng.range(10, 30);
      glowLine(p, nx, ny, bx, by, 3, Rgb{140, 150, 255});
    }
    x = nx;
    y = ny;
  }
  glow(p, 32, 250, 14, Rgb{200, 200, 255});
  return p;
}

Picture magicCircle() {
  Picture p(128, 128);
  const Rgb c{90, 170, 255};
  // Three rings sit at radii 60, 52 and 26; the runes go in the band between the outer two.
  glowRing(p, 64, 64, 60, 2.2, c);
  glowRing(p, 64, 64, 52, 1.6, c);
  glowRing(p, 64, 64, 26, 1.6, c);
  for (int i = 0; i < 6; ++i) {
    // Each chord joins angle a to a + 120 degrees. Together the six chords trace two interleaved
    // triangles, a six-pointed star inscribed at radius 50.
    const double a = i * kPi / 3, b = a + 2 * kPi / 3;
    glowLine(p, 64 + std::cos(a) * 50, 64 + std::sin(a) * 50, 64 + std::cos(b) * 50, 64 + std::sin(b) * 50, 2, c);
  }
  // Runes round the band, all different, and one bright key mark.
  Rng rng(81);
  // Sixteen runes sit at 22.5-degree steps on radius 56. Each is a short stroke whose length and
  // tilt come from a fixed seed.
  for (int i = 0; i < 16; ++i) {
    const double a = i * kPi / 8 + 0.1;
    const double rx = 64 + std::cos(a) * 56, ry = 64 + std::sin(a) * 56;
    const double l = rng.range(1.5, 3.5);
    glowLine(p, rx - l, ry - rng.range(-3, 3), rx + l, ry + rng.range(-3, 3), 1.4, Rgb{160, 220, 255});
  }
  // The key mark sits at angle 0, straight to the right of the centre on the rune band.
  glow(p, 64 + 56, 64, 9, Rgb{255, 240, 160});
  glow(p, 64, 64, 10, Rgb{140, 200, 255});
  return p;
}

Picture lightColumn() {
  Picture p(64, 96);
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 64; ++x) {
      // across is 0 on the centre line and 1 at 22 pixels either side; pixels beyond that stay
      // black.
      const double across = std::abs(x + 0.5 - 32) / 22.0;
      if (across >= 1.0) continue;
      // Brightness is parabolic across the column and rises from 25 percent at the top to full at
      // the bottom.
      const double v = (1.0 - across * across) * (0.25 + 0.75 * y / 95.0);
      p.add(x, y, scaled(Rgb{150, 220, 255}, v));
    }
  }
  Rng rng(91);
  // Ten sparkles are scattered inside the column.
  for (int i = 0; i < 10; ++i) glow(p, rng.range(14, 50), rng.range(8, 80), 3, Rgb{255, 255, 255});
  return p;
}

Picture bubbles() {
  // Eleven 64 x 64 frames are stacked into a 64 x 704 strip.
  Picture p(64, 704);
  for (int k = 0; k < 11; ++k) {
    Picture cell(64, 64);
    // The generator is reseeded every frame, so each bubble keeps the same x, start and radius in
    // all eleven frames.
    Rng rng(101);
    for (int b = 0; b < 6; ++b) {
      // All three draws happen before any skip, which keeps the sequence aligned for the later
      // bubbles.
      const double x = 12 + b * 8 + rng.range(-2, 2), start = b * 0.9 + rng.range(0, 0.5), r = rng.range(4, 7);
      // Bubble b appears 0.9 b frames in, plus up to half a frame, and rises 6 pixels per frame
      // from row 60.
      const double age = k - start;
      if (age < 0) continue;
      const double y = 60 - age * 6;
      if (age > 7) continue;
      // Ages from 5.5 to 7 show the burst, and past 7 the bubble is gone. A bubble that starts at
      // frame 0.2 bursts in frames 6 and 7.
      if (age > 5.5) {  // bursting: a broken ring
        for (int i = 0; i < 6; ++i) {
          const double a = i * kPi / 3 + 0.3;
          glow(cell, x + std::cos(a) * r * 1.4, y + std::sin(a) * r * 1.4, 2.5, Rgb{170, 255, 140});
        }
      } else {
        glowRing(cell, x, y, r, 1.8, Rgb{150, 90, 220});
        glow(cell, x - r * 0.4, y - r * 0.4, 2.5, Rgb{200, 255, 170});
      }
    }
    // A green glow at the bottom edge shrinks from radius 22 in frame 0 to 12 in frame 10.
    glow(cell, 32, 63, 22 - k, Rgb{60, 120, 40});
    p.paste(cell, 0, k * 64);
  }
  return p;
}

Picture chevrons(bool up) {
  Picture p(64, 64);
  const Rgb c = up ? Rgb{140, 255, 120} : Rgb{120, 140, 255};
  // Three chevrons sit 16 apart. The tip lies 10 above the arms for up and 10 below for down.
  for (int k = 0; k < 3; ++k) {
    const double y = 14 + k * 16;
    const double tip = up ? y - 10 : y + 10;
    glowLine(p, 12, y, 32, tip, 4, c);
    glowLine(p, 32, tip, 52, y, 4, c);
  }
  return p;
}

Picture gloom() {
  Picture p(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // The sine runs across x, and noise shifts its phase by up to 5 radians so the bands waver.
      const double wave = 0.5 + 0.5 * std::sin(x * 0.35 + fractal(x / 10.0, y / 10.0, 111, 3) * 5);
      const double fall = 0.4 + 0.6 * y / 63.0;
      // v ranges from 0.2 to 1, so red runs from 70 to 190 and no pixel reaches black.
      const double v = (0.5 + 0.5 * wave) * fall;
      p.put(x, y, Rgb{static_cast<int>(150 * v + 40), static_cast<int>(110 * v + 30), static_cast<int>(190 * v + 40)});
    }
  }
  return p;
}

// ---- Lettering pictures ----

Picture word(const std::string& text, int w, int h, int size, Rgb top, Rgb bottom) {
  // The text is centred on a see-through picture with a two-pixel ink outline.
  Picture p(w, h);
  stampCentred(p, letters(text, size), w / 2, h / 2, top, bottom, kInk, 2);
  return p;
}

Picture sleepSigns() {
  Picture p(32, 48);
  // Three stacked 32 x 16 cells hold one, two and three sleep letters.
  const char* signs[3] = {"z", "zZ", "zZz"};
  for (int k = 0; k < 3; ++k) {
    Picture cell(32, 16);
    stampCentred(cell, letters(signs[k], 14), 16, 8, Rgb{220, 240, 255}, Rgb{140, 180, 255}, kInk, 1);
    p.paste(cell, 0, k * 16);
  }
  return p;
}

Picture noticeSign() {
  Picture p(16, 32);
  // A tapered bar over a dot, outlined in red instead of ink.
  polygon(p, {{4, 2}, {12, 2}, {10, 21}, {6, 21}}, Rgb{255, 220, 60});
  ball(p, 8, 27, 3.2, 3.2, Rgb{255, 220, 60});
  outline(p, Rgb{160, 30, 20});
  return p;
}

Picture mapCard(const std::string& text, int w, int h, int size, Rgb top, Rgb bottom) {
  Picture p(w, h);
  // This matches word but uses a brown outline.
  stampCentred(p, letters(text, size), w / 2, h / 2, top, bottom, Rgb{40, 30, 20}, 2);
  return p;
}

// ---- Items ----

void swordShape(Picture& p, double gx, double gy, double angle, double length, double width, Rgb blade, Rgb guard, Rgb grip) {
  // at(u, v) maps blade coordinates through a rotation by `angle`: u runs along the blade from the
  // hilt point and v across it.
  const double c = std::cos(angle), s = std::sin(angle);
  const auto at = [&](double u, double v) { return Point{gx + u * c - v * s, gy + u * s + v * c}; };
  // The grip runs back 0.22 of the length, and the pommel sits just beyond it at 0.25.
  limb(p, at(-length * 0.22, 0).x, at(-length * 0.22, 0).y, gx, gy, width * 0.3, width * 0.3, grip);
  ball(p, at(-length * 0.25, 0).x, at(-length * 0.25, 0).y, width * 0.45, width * 0.45, guard);
  // The blade keeps parallel edges for 0.85 of its length, then narrows to the tip.
  polygon(p, {at(0, -width / 2), at(length * 0.85, -width / 2), at(length, 0), at(length * 0.85, width / 2), at(0, width / 2)}, blade);
  // A lighter line runs down the centre of the blade's straight part.
  line(p, at(2, 0).x, at(2, 0).y, at(length * 0.85, 0).x, at(length * 0.85, 0).y, 1, mix(blade, Rgb{255, 255, 255}, 0.5));
  // The crossguard spans 1.3 widths either side and is drawn last, so it covers the blade root.
  limb(p, at(0, -width * 1.3).x, at(0, -width * 1.3).y, at(0, width * 1.3).x, at(0, width * 1.3).y, width * 0.3, width * 0.3, guard);
}

Picture floorSword() {
  Picture p(32, 32);
  // The hilt sits at (8, 20), and the blade tilts upward to the right by 0.35 radians. The outline
  // comes after every part, so it wraps the whole sword.
  swordShape(p, 8, 20, -0.35, 22, 4, Rgb{210, 216, 230}, Rgb{210, 170, 70}, Rgb{120, 70, 40});
  outline(p);
  return p;
}

Picture pot(int size) {
  Picture p(size, size);
  // Coordinates are laid out on a 32-pixel grid and scaled, so pot(24) draws the same pot at 0.75
  // size.
  const double s = size / 32.0;
  ball(p, 16 * s, 15 * s, 9 * s, 8 * s, Rgb{220, 70, 80});
  limb(p, 16 * s, 8 * s, 16 * s, 3 * s, 3 * s, 3 * s, Rgb{200, 230, 240});
  ball(p, 16 * s, 3 * s, 3.5 * s, 1.8 * s, Rgb{150, 100, 60});
  ball(p, 12 * s, 12 * s, 2 * s, 2 * s, Rgb{255, 200, 210});
  outline(p);
  return p;
}

Picture roundShield(int size) {
  Picture p(size, size);
  const double s = size / 32.0;
  ball(p, 16 * s, 14 * s, 11 * s, 11 * s, Rgb{180, 186, 200});
  ball(p, 16 * s, 14 * s, 7.5 * s, 7.5 * s, Rgb{60, 100, 200});
  ball(p, 16 * s, 14 * s, 2.5 * s, 2.5 * s, Rgb{230, 200, 90});
  outline(p);
  return p;
}

Picture book(int size) {
  Picture p(size, size);
  const double s = size / 32.0;
  polygon(p, {{6 * s, 8 * s}, {24 * s, 6 * s}, {26 * s, 22 * s}, {8 * s, 24 * s}}, Rgb{140, 60, 170});
  line(p, 9 * s, 23 * s, 25 * s, 21 * s, 2 * s, Rgb{240, 230, 200});
  ball(p, 16 * s, 14 * s, 3 * s, 3 * s, Rgb{250, 210, 90});
  outline(p);
  return p;
}

Picture iconSword() {
  Picture p(24, 24);
  swordShape(p, 6, 18, -kPi / 4, 20, 3.5, Rgb{210, 216, 230}, Rgb{210, 170, 70}, Rgb{120, 70, 40});
  outline(p);
  return p;
}

struct SwordLook {
  AssetId id;
  double length;  // of the blade, in cell pixels
  // Blade width across, in pixels; the crossguard and pommel scale with it.
  double width;
  Rgb blade, guard, grip;
  int style;  // 0 straight, 1 curved, 2 jagged, 3 winged, 4 glowing, 5 rusty
};

Picture swordSheet(const SwordLook& s) {
  // Square cells, as large as the catalog says the sheet's are.
  const int n = resource(s.id).grid.cellWidth;
  // One column of four rows: row 0 at rest, and rows 1 to 3 as the swing.
  return sheet(1, 4, n, n, [&](int, int row) {
    Picture p(n, n);
    const double cx = n / 2.0, cy = n / 2.0;
    // Swing cells: a pale arc trails behind the blade, growing with the swing.
    if (row > 0) {
      // Row 3 sweeps 1.05 radians. Six strokes, running from 0.45 to 0.95 of the blade length,
      // spread back over that angle, each 8 percent dimmer than the last.
      const double sweep = 0.35 * row;
      const Rgb trail = mix(s.blade, Rgb{255, 255, 255}, 0.6);
      for (int i = 0; i < 6; ++i) {
        const double a = -sweep * (i + 1) / 6.0;
        const double r0 = s.length * 0.45, r1 = s.length * 0.95;
        line(p, cx + std::cos(a) * r0, cy + std::sin(a) * r0, cx + std::cos(a) * r1, cy + std::sin(a) * r1, 2, scaled(trail, 1.0 - i * 0.08));
      }
    }
    // The blade turns 0.08 radians per swing row, about the cell centre where the hilt sits.
    const double angle = row == 0 ? 0.0 : 0.08 * row;
    swordShape(p, cx, cy, angle, s.length, s.width, s.blade, s.guard, s.grip);
    // The decorations below reuse this rotation, so they follow the blade.
    const double c = std::cos(angle), sn = std::sin(angle);
    if (s.style == 1) {  // a curved back edge
      for (int i = 0; i < 8; ++i) {
        // Eight dots run along the back edge, bulging out by up to half a width at the middle
        // along a half sine.
        const double u = s.length * (0.2 + i * 0.09), v = -s.width * 0.5 - std::sin(i / 7.0 * kPi) * s.width * 0.5;
        ball(p, cx + u * c - v * sn, cy + u * sn + v * c, 1.5, 1.5, s.blade);
      }
    } else if (s.style == 2) {  // teeth along the edge
      for (int i = 0; i < 6; ++i) {
        // Six teeth sit on the front edge, each 5 pixels long and 4 pixels out.
        const double u = s.length * (0.2 + i * 0.12);
        const double v = s.width * 0.5;
        polygon(p, {{cx + u * c - v * sn, cy + u * sn + v * c}, {cx + (u + 5) * c - v * sn, cy + (u + 5) * sn + v * c},
                    {cx + (u + 2) * c - (v + 4) * sn, cy + (u + 2) * sn + (v + 4) * c}}, s.blade);
      }
    } else if (s.style == 3) {  // wings on the guard
      // The wings use cx and cy directly, with no rotation, so they stay level in every row.
      for (int k : {-1, 1}) polygon(p, {{cx, cy + k * s.width}, {cx - 10, cy + k * (s.width + 12)}, {cx + 6, cy + k * (s.width + 4)}}, Rgb{240, 250, 255});
    } else if (s.style == 4) {  // a glowing gem in the guard
      ball(p, cx, cy, s.width * 0.5, s.width * 0.5, Rgb{255, 250, 200});
    } else if (s.style == 5) {  // rust spots
      // The generator is seeded by the sword's slot and reseeded for each row, so the rust spots
      // sit at the same places on the blade in all four cells.
      Rng rng(static_cast<std::uint32_t>(slotOf(s.id)));
      for (int i = 0; i < 6; ++i) {
        const double u = rng.range(4, s.length * 0.8);
        ball(p, cx + u * c, cy + u * sn + rng.range(-1, 1), 1.5, 1.2, Rgb{150, 80, 40});
      }
    }
    return p;
  });
}

struct ShieldLook {
  AssetId id;
  int shape;  // 0 round, 1 kite, 2 heater, 3 hexagon, 4 cross, 5 winged, 6 tower
  // face fills the inner outline, rim the band between the outer and inner outlines, and emblem
  // the mark.
  Rgb face, rim, emblem;
  int mark;   // 0 none, 1 cross, 2 star, 3 boss, 4 ring, 5 circle diagram
};

// Each case returns a point list centred on (cx, cy). Shape 5 is not listed and falls to the
// 24-sided circle, which is also what shieldSheet asks for.
std::vector<Point> shieldOutline(int shape, double cx, double cy, double r) {
  std::vector<Point> pts;
  switch (shape) {
    // Kite: a flat top 0.8 r above the centre and a point 1.2 r below it.
    case 1: return {{cx - r, cy - r * 0.8}, {cx + r, cy - r * 0.8}, {cx + r * 0.8, cy + r * 0.1}, {cx, cy + r * 1.2}, {cx - r * 0.8, cy + r * 0.1}};
    case 2: return {{cx - r, cy - r}, {cx + r, cy - r}, {cx + r, cy + r * 0.2}, {cx, cy + r}, {cx - r, cy + r * 0.2}};
    case 3:
      for (int i = 0; i < 6; ++i) pts.push_back({cx + std::cos(i * kPi / 3) * r, cy + std::sin(i * kPi / 3) * r});
      return pts;
    case 4: {
      const double a = r * 0.4;
      // A plus whose arms are 0.8 r wide and reach r from the centre.
      return {{cx - a, cy - r}, {cx + a, cy - r}, {cx + a, cy - a}, {cx + r, cy - a}, {cx + r, cy + a}, {cx + a, cy + a},
              {cx + a, cy + r}, {cx - a, cy + r}, {cx - a, cy + a}, {cx - r, cy + a}, {cx - r, cy - a}, {cx - a, cy - a}};
    }
    // Tower: 1.5 r wide and 2 r tall.
    case 6: return {{cx - r * 0.75, cy - r}, {cx + r * 0.75, cy - r}, {cx + r * 0.75, cy + r}, {cx - r * 0.75, cy + r}};
    default:
      for (int i = 0; i < 24; ++i) pts.push_back({cx + std::cos(i * kPi / 12) * r, cy + std::sin(i * kPi / 12) * r});
      return pts;
  }
}

Picture shieldSheet(const ShieldLook& s) {
  // Three 64-pixel cells: row 0 is the front, row 1 edge-on and row 2 the back.
  return sheet(1, 3, 64, 64, [&](int, int row) {
    Picture p(64, 64);
    if (row == 1) {  // edge-on
      ball(p, 32, 32, 5, 24, s.rim);
      line(p, 32, 10, 32, 54, 2, s.face);
      return p;
    }
    if (s.shape == 5) {
      // Winged shields draw the wings first, so the disc covers their roots.
      for (double k : {-1.0, 1.0}) polygon(p, {{32, 26}, {32 + k * 30, 10}, {32 + k * 26, 30}, {32 + k * 18, 40}}, Rgb{240, 246, 255});
    }
    // The rim is the 4-pixel band between radius 22 and 18.
    const auto outer = shieldOutline(s.shape == 5 ? 0 : s.shape, 32, 32, 22);
    const auto inner = shieldOutline(s.shape == 5 ? 0 : s.shape, 32, 32, 18);
    polygon(p, outer, s.rim);
    if (row == 2) {  // the back: plain wood with a grip strap
      polygon(p, inner, Rgb{150, 110, 70});
      line(p, 20, 32, 44, 32, 5, Rgb{110, 70, 40});
      ball(p, 20, 32, 3, 3, s.rim);
      ball(p, 44, 32, 3, 3, s.rim);
      return p;
    }
    polygon(p, inner, s.face);
    switch (s.mark) {
      case 1:
        line(p, 32, 18, 32, 46, 5, s.emblem);
        line(p, 20, 30, 44, 30, 5, s.emblem);
        break;
      case 2:
        for (int i = 0; i < 2; ++i) {
          std::vector<Point> tri;
          for (int k = 0; k < 3; ++k) {
            // The second triangle is turned half a circle, so the pair forms a six-pointed star of
            // radius 13.
            const double a = -kPi / 2 + i * kPi + k * 2 * kPi / 3;
            tri.push_back({32 + std::cos(a) * 13, 32 + std::sin(a) * 13});
          }
          polygon(p, tri, s.emblem);
        }
        break;
      case 3: ball(p, 32, 32, 7, 7, s.emblem); break;
      case 4:
        // This makes a ring 4 pixels wide, because the face colour covers the emblem disc's
        // centre.
        ball(p, 32, 32, 12, 12, s.emblem);
        ball(p, 32, 32, 8, 8, s.face);
        break;
      case 5:
        ball(p, 32, 32, 13, 13, s.emblem);
        ball(p, 32, 32, 10, 10, s.face);
        for (int k = 0; k < 4; ++k) {
          const double a = k * kPi / 2 + kPi / 4;
          line(p, 32, 32, 32 + std::cos(a) * 12, 32 + std::sin(a) * 12, 2, s.emblem);
        }
        break;
      default: break;
    }
    // Only the front row reaches the glint; the edge-on and back rows have already returned.
    ball(p, 25, 22, 3, 2, mix(s.face, Rgb{255, 255, 255}, 0.6));  // glint
    return p;
  });
}

}  // namespace

std::vector<PictureAsset> drawPictures() {
  std::vector<PictureAsset> out;
  // The grid a sheet is drawn to is its catalog entry's; the generator checks
  // that each picture has the size that grid needs.
  const auto add = [&](AssetId id, Picture p) {
    const SheetGrid& grid = resource(id).grid;
    const int cols = grid.isSheet() ? grid.cols : 1;
    const int rows = grid.isSheet() ? grid.rows : 1;
    out.push_back({slotOf(id), std::move(p), cols, rows});
  };

  add(AssetId::TitlePicture, titleScreen());
  add(AssetId::WindowSkin, windowSkin());
  add(AssetId::WindowBackground, windowFill());
  add(AssetId::GameOverPicture, gameOver());
  add(AssetId::ChatFaceFrame, chatFaceFrame());
  add(AssetId::AlexiaStanding, standingPicture(0));
  add(AssetId::QudoraStanding, standingPicture(1));
  for (int e = 0; e < 4; ++e) add(nth(AssetId::AlexiaFace1, e), facePicture(0, e, 120));
  for (int e = 0; e < 3; ++e) add(nth(AssetId::NyoraFace1, e), facePicture(1, e, 120));
  // The third sorceress face uses expression 3, so expression 2 is never drawn for her.
  for (int e = 0; e < 3; ++e) add(nth(AssetId::QudoraFace1, e), facePicture(2, e == 2 ? 3 : e, 120));
  add(AssetId::SlashEffect, slash());
  add(AssetId::MissEffect, word("MISS", 64, 24, 20, Rgb{200, 210, 230}, Rgb{120, 130, 160}));
  add(AssetId::LevelUpEffect, word("LEVEL UP", 128, 32, 24, Rgb{255, 250, 170}, Rgb{240, 150, 40}));
  add(AssetId::ExplosionEffect, explosion());
  add(AssetId::RingEffect, ring());
  add(AssetId::FireArrowEffect, fireArrow());
  add(AssetId::ThunderEffect, bolt(231));
  add(AssetId::Thunder2Effect, bolt(977));
  add(AssetId::MagicCircleEffect, magicCircle());
  add(AssetId::PortEffect, lightColumn());
  add(AssetId::BubbleEffect, bubbles());
  add(AssetId::SpeedUpEffect, chevrons(true));
  add(AssetId::SpeedDownEffect, chevrons(false));
  add(AssetId::DepressionEffect, gloom());
  const char* names[4] = {"森の小道", "祠", "北の洞窟", "大☆迷☆宮"};
  const char* subtitles[4] = {"― 第一の迷宮 ―", "― 第二の迷宮 ―", "― 第三の迷宮 ―", "― 果てなき迷宮 ―"};
  for (int d = 0; d < 4; ++d) {
    // Title cards are 400 x 48 and subtitles 320 x 32.
    add(nth(AssetId::Dungeon1Title, 2 * d), mapCard(names[d], 400, 48, 36, Rgb{255, 250, 220}, Rgb{230, 190, 110}));
    add(nth(AssetId::Dungeon1Subtitle, 2 * d), mapCard(subtitles[d], 320, 32, 20, Rgb{220, 230, 255}, Rgb{160, 180, 230}));
  }
  add(AssetId::ForestBackground, forestScene(false));
  add(AssetId::DarkForestBackground, forestScene(true));
  add(AssetId::IceBackground, iceScene());
  add(AssetId::CaveBackground, caveScene());
  add(AssetId::VillageBackground, villageScene());
  add(AssetId::FinBackground, finScene());
  add(AssetId::MinimapCircle, minimapRing());
  add(AssetId::FloorTiles, floorTiles());
  add(AssetId::FieldPort, stairs());
  add(AssetId::FieldMine, mine());
  add(AssetId::FieldBoost, arrowPanel({200, 190, 80}, {90, 200, 90}, true));
  add(AssetId::FieldSlow, arrowPanel({90, 110, 190}, {230, 90, 90}, false));
  add(AssetId::FieldPoison, poisonPool());
  add(AssetId::FieldDepression, gloomRune());
  add(AssetId::UnitShadow, shadow());
  add(AssetId::SleepSigns, sleepSigns());
  add(AssetId::NoticeSign, noticeSign());
  add(AssetId::HeroineSheet, heroineSheet());
  // The HUD face is the heroine's expression 1 at 100 pixels.
  add(AssetId::HeroineFace, facePicture(0, 1, 100));
  add(AssetId::HudFrame, hudFrame());
  add(AssetId::HpFrame, hpFrame());
  add(AssetId::Gauge, gauge());
  for (int g = 0; g < 6; ++g) add(nth(AssetId::BeastSheet1, g), beastSheet(g));
  for (int g = 0; g < 4; ++g) add(nth(AssetId::ScorpionSheet1, g), scorpionSheet(g));
  add(AssetId::NyoraSheet1, slimeSheet(0));
  add(AssetId::NyoraSheet2, slimeSheet(1));
  add(AssetId::SylphSheet1, sylphSheet(0));
  add(AssetId::SylphSheet2, sylphSheet(1));
  for (int g = 0; g < 4; ++g) add(nth(AssetId::WispSheet1, g), wispSheet(g));
  add(AssetId::QudoraSheet, sorceressSheet());
  add(AssetId::KnightSheet, knightSheet());
  add(AssetId::SwordItem, floorSword());
  // Items are drawn at 32 pixels, and the icons reuse the same makers at 24.
  add(AssetId::PotItem, pot(32));
  add(AssetId::ShieldItem, roundShield(32));
  add(AssetId::BookItem, book(32));
  add(AssetId::SwordIcon, iconSword());
  add(AssetId::PotIcon, pot(24));
  add(AssetId::ShieldIcon, roundShield(24));
  add(AssetId::BookIcon, book(24));
  const SwordLook swords[] = {
      {AssetId::ESwordSheet, 52, 7, {214, 220, 236}, {210, 170, 70}, {60, 90, 170}, 0},
      {AssetId::ESword2Sheet, 48, 7, {170, 150, 130}, {130, 100, 70}, {100, 70, 50}, 5},
      {AssetId::SamuraiSwordSheet, 58, 5, {230, 234, 244}, {60, 60, 70}, {160, 40, 50}, 1},
      {AssetId::BroadSwordSheet, 50, 12, {200, 206, 220}, {170, 140, 90}, {90, 60, 40}, 0},
      {AssetId::SeiryuuSheet, 52, 13, {210, 226, 220}, {60, 150, 110}, {60, 110, 90}, 1},
      {AssetId::DestSwordSheet, 58, 14, {120, 110, 130}, {90, 40, 40}, {60, 50, 60}, 2},
      {AssetId::WingSinclairSheet, 54, 7, {220, 240, 255}, {240, 250, 255}, {90, 160, 220}, 3},
      {AssetId::MelchizedekSheet, 58, 9, {255, 240, 170}, {250, 210, 90}, {240, 240, 250}, 4},
      {AssetId::ZwihanderSheet, 118, 12, {206, 212, 226}, {120, 120, 140}, {70, 60, 90}, 0},
      {AssetId::TomuraiSheet, 116, 8, {120, 100, 150}, {40, 36, 50}, {130, 40, 60}, 1},
      {AssetId::DhampirSheet, 56, 9, {200, 190, 200}, {170, 30, 50}, {80, 20, 30}, 0},
      {AssetId::AliceSheet, 54, 8, {200, 230, 255}, {180, 220, 250}, {250, 250, 255}, 4},
  };
  // Each sword's cell size comes from its own catalog entry through swordSheet.
  for (const SwordLook& s : swords) add(s.id, swordSheet(s));
  const ShieldLook shields[] = {
      {AssetId::EShieldSheet, 2, {150, 156, 170}, {90, 96, 110}, {200, 200, 210}, 3},
      {AssetId::MutekiShieldSheet, 0, {70, 110, 220}, {230, 200, 90}, {250, 240, 200}, 2},
      {AssetId::IronShieldSheet, 2, {190, 200, 215}, {110, 120, 140}, {80, 100, 160}, 1},
      {AssetId::KnightShieldSheet, 1, {60, 80, 170}, {220, 190, 90}, {240, 220, 120}, 1},
      {AssetId::MirrorShieldSheet, 0, {220, 236, 250}, {150, 170, 190}, {255, 255, 255}, 4},
      {AssetId::HexagramEscudoSheet, 3, {90, 70, 150}, {200, 180, 100}, {240, 220, 140}, 2},
      {AssetId::WingEmbraceSheet, 5, {200, 220, 250}, {140, 170, 220}, {255, 255, 255}, 3},
      {AssetId::AzrailAegisSheet, 1, {120, 30, 50}, {60, 50, 60}, {230, 200, 210}, 2},
      {AssetId::GoldShieldSheet, 2, {240, 200, 80}, {170, 120, 40}, {255, 240, 170}, 3},
      {AssetId::CrossShieldSheet, 4, {200, 70, 60}, {230, 220, 200}, {250, 230, 180}, 0},
      {AssetId::AjaxShieldSheet, 6, {180, 120, 70}, {120, 80, 40}, {230, 190, 110}, 4},
      {AssetId::IceShieldSheet, 3, {150, 210, 250}, {220, 240, 255}, {240, 250, 255}, 2},
      {AssetId::SanctuaryShieldSheet, 0, {240, 240, 220}, {200, 170, 80}, {120, 160, 230}, 5},
  };
  for (const ShieldLook& s : shields) add(s.id, shieldSheet(s));
  return out;
}

}  // namespace assetgen
