// The heroine, the monsters and the two bosses as sprite sheets, and the
// speaking characters' portraits.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/AssetPictureParts.h"

namespace assetgen {

namespace {

// Draws the heroine, beasts, scorpions, slimes, a fairy or fire lizard, wisps, the sorceress, the
// knight and portrait busts from the shape helpers ball, limb, polygon, line and box. Each picture
// is painted back to front, so later shapes cover earlier ones. Every creature has a cell function
// taking a view column and a pose row. sheet calls it once per cell, outlines each result and
// pastes it into a grid. Column 0 faces left (dir -1), and column 1 uses dir +1 and, for some
// figures, the back view. Portraits and standing pictures share drawBust, coloured by persona.
constexpr double kPi = std::numbers::pi;

// ---- The heroine -------------------------------------------------------

struct Look {
  // The heroine's colours; persona's fallback case returns the same skin, hair, tunic and metal
  // values.
  Rgb skin{250, 212, 182};
  Rgb hair{214, 96, 58};
  Rgb tunic{62, 104, 206};
  Rgb skirt{228, 226, 236};
  Rgb boots{120, 78, 46};
  Rgb metal{196, 204, 220};
};

// Angles of one heroine frame, in radians as along reads them: 0 hangs straight down, and positive
// swings toward the facing side. With no changes, the arms hang slightly apart with the elbows a
// little bent.
struct Pose {
  double lean = 0;       // radians, + leans forward
  double bob = 0;        // pixels the body sinks
  // heroineLeg subtracts the knee from the hip angle, so a positive knee folds the shin back.
  double legNear = 0, legFar = 0, kneeNear = 0, kneeFar = 0;
  double armNear = 0.15, armFar = -0.15, elbowNear = 0.25, elbowFar = 0.25;
  bool book = false;
  bool hurt = false;
};

// A direction `angle` radians from straight down, toward the facing side.
Point along(double dir, double angle, double length) { return {dir * std::sin(angle) * length, std::cos(angle) * length}; }

// Upper arm of 12 pixels at the shoulder angle, then forearm of 11 at shoulder + elbow, then the
// hand. The far arm is darkened: 0.8 on the sleeve, 0.85 on the skin.
void heroineArm(Picture& p, const Look& look, double dir, double sx, double sy, double shoulder, double elbow, bool near) {
  const Point u = along(dir, shoulder, 12);
  const Point f = along(dir, shoulder + elbow, 11);
  const Rgb sleeve = near ? look.tunic : scaled(look.tunic, 0.8);
  limb(p, sx, sy, sx + u.x, sy + u.y, 3.6, 3.0, sleeve);
  limb(p, sx + u.x, sy + u.y, sx + u.x + f.x, sy + u.y + f.y, 2.8, 2.4, near ? look.skin : scaled(look.skin, 0.85));
  ball(p, sx + u.x + f.x, sy + u.y + f.y, 3.0, 3.0, look.skin);
}

// Thigh of 13 pixels at the hip angle, then shin of 13 at hip − knee, then a 4.5-pixel foot
// pointing along dir. The far leg is darkened to 0.8.
void heroineLeg(Picture& p, const Look& look, double dir, double hx, double hy, double hip, double knee, bool near) {
  const Point t = along(dir, hip, 13);
  const Point s = along(dir, hip - knee, 13);
  const double k = near ? 1.0 : 0.8;
  limb(p, hx, hy, hx + t.x, hy + t.y, 4.2, 3.4, scaled(look.skin, k));
  limb(p, hx + t.x, hy + t.y, hx + t.x + s.x, hy + t.y + s.y, 3.6, 3.4, scaled(look.boots, k));
  const double fx = hx + t.x + s.x, fy = hy + t.y + s.y;
  limb(p, fx, fy, fx + dir * 4.5, fy + 0.5, 3.2, 2.6, scaled(look.boots, k));
}

// Draws one 100 × 100 frame. View 0 faces left, view 1 shows the back, and any other view faces
// right. Order is far arm, far leg, near leg, skirt, body, head, ribbon, book, then the near arm,
// so the near arm covers the body. The back view swaps the face, breastplate and belt for a
// ponytail.
Picture heroineFigure(const Pose& pose, int view) {
  const Look look;
  Picture p(100, 100);
  const double dir = view == 0 ? -1.0 : 1.0;
  const bool back = view == 1;
  const double cx = 50;
  // bob lowers hips, shoulders and head together, so a walk frame sinks the whole body.
  const double hipY = 59 + pose.bob;
  const double shoulderY = 40 + pose.bob;
  const double headY = 27 + pose.bob;
  // Far limbs first, hidden partly by the body.
  heroineArm(p, look, dir, cx - dir * 6, shoulderY + 1, pose.armFar, pose.elbowFar, false);
  heroineLeg(p, look, dir, cx - dir * 3, hipY, pose.legFar, pose.kneeFar, false);
  heroineLeg(p, look, dir, cx + dir * 3, hipY, pose.legNear, pose.kneeNear, true);
  // Skirt and body.
  polygon(p, {{cx - 9, hipY - 6}, {cx + 9, hipY - 6}, {cx + 13, hipY + 7}, {cx - 13, hipY + 7}}, look.skirt);
  line(p, cx - 12, hipY + 5, cx + 12, hipY + 5, 2, look.tunic);
  ball(p, cx, shoulderY + 8, 8.5, 11, look.tunic);
  if (!back) {
    // Breastplate and belt.
    ball(p, cx + dir * 1.5, shoulderY + 5, 6, 5, look.metal);
    line(p, cx - 8, hipY - 5, cx + 8, hipY - 5, 2.2, look.boots);
  }
  // Head.
  if (back) {
    ball(p, cx, headY, 10.5, 10.5, look.hair);
    limb(p, cx - dir * 2, headY - 4, cx - dir * 7, headY + 16, 4.5, 2.5, scaled(look.hair, 0.9));  // ponytail
  } else {
    limb(p, cx - dir * 8, headY - 2, cx - dir * 10, headY + 14, 4.0, 2.4, scaled(look.hair, 0.85));
    ball(p, cx, headY + 1, 9.5, 10, look.skin);
    // Hair cap and fringe.
    ball(p, cx - dir * 1.5, headY - 6, 10.5, 6, look.hair);
    ball(p, cx - dir * 7, headY + 2, 4, 7, look.hair);
    // The hurt pose draws a small cross in place of the eyes.
    if (pose.hurt) {
      line(p, cx + dir * 1 - 2, headY + 1, cx + dir * 1 + 1, headY + 4, 1, kInk);
      line(p, cx + dir * 1 + 1, headY + 1, cx + dir * 1 - 2, headY + 4, 1, kInk);
    } else {
      box(p, static_cast<int>(cx + dir * 1.5) - 1, static_cast<int>(headY + 1), static_cast<int>(cx + dir * 1.5) + 1, static_cast<int>(headY + 5), Rgb{40, 60, 120});
      box(p, static_cast<int>(cx + dir * 6.5) - 1, static_cast<int>(headY + 1), static_cast<int>(cx + dir * 6.5) + 1, static_cast<int>(headY + 5), Rgb{40, 60, 120});
    }
    box(p, static_cast<int>(cx + dir * 4) - 1, static_cast<int>(headY + 8), static_cast<int>(cx + dir * 4) + 2, static_cast<int>(headY + 9), Rgb{200, 90, 90});
  }
  ball(p, cx - dir * 4, headY - 9, 3, 2.5, Rgb{240, 240, 250});  // hair ribbon
  if (pose.book) {
    polygon(p, {{cx + dir * 6, shoulderY + 8}, {cx + dir * 18, shoulderY + 6}, {cx + dir * 18, shoulderY + 18}, {cx + dir * 6, shoulderY + 20}}, Rgb{150, 60, 50});
    line(p, cx + dir * 8, shoulderY + 9, cx + dir * 16, shoulderY + 8, 1, Rgb{240, 220, 160});
  }
  heroineArm(p, look, dir, cx + dir * 6, shoulderY + 1, pose.armNear, pose.elbowNear, true);
  // Rotating by dir × lean about (50, 85) tips a positive lean toward the facing side, whichever
  // way the figure faces.
  if (pose.lean != 0) p = p.rotated(dir * pose.lean, cx, 85);
  return p;
}

// Rows without a branch here, 0 and anything above 21, keep the default standing pose.
Pose heroinePose(int row) {
  Pose p;
  if (row >= 1 && row <= 4) {
    // Rows 1 to 4 step the walk phase by quarter turns. Row 1, at phase 0, has the legs together,
    // the near knee bent 0.4 and the deepest bob of 1.5. Row 2, at phase π/2, swings the near leg
    // 0.5 forward with the knee straight. The far leg and far arm always mirror the near ones.
    const double ph = (row - 1) * kPi / 2;
    p.legNear = 0.5 * std::sin(ph);
    p.legFar = -p.legNear;
    p.kneeNear = 0.4 * std::max(0.0, std::cos(ph));
    p.kneeFar = 0.4 * std::max(0.0, -std::cos(ph));
    p.armNear = -0.45 * std::sin(ph);
    p.armFar = -p.armNear;
    p.bob = 1.5 * std::abs(std::cos(ph));
    p.lean = 0.06;
  } else if (row >= 5 && row <= 11) {
    // Rows 5 to 11 read the near arm and the lean from these seven-step tables, with the legs in a
    // fixed stance; steps 4 to 6 also sink the body by 2.
    static const double arm[7] = {0.5, -0.8, -2.2, 3.0, 2.0, 1.3, 0.7};
    static const double lean[7] = {0.0, -0.08, -0.14, -0.05, 0.12, 0.22, 0.15};
    const int k = row - 5;
    p.armNear = arm[k];
    p.elbowNear = 0.1;
    p.armFar = arm[k] - 0.4;
    p.elbowFar = 0.3;
    p.lean = lean[k];
    p.legNear = 0.35;
    p.legFar = -0.3;
    p.kneeNear = 0.3;
    p.bob = k >= 4 ? 2 : 0;
  } else if (row == 12) {
    p.armNear = 0.4;
    p.armFar = -0.4;
  } else if (row == 13) {
    // Row 13 crosses the eyes, leans back 0.3 and sinks the body by 2.
    p.hurt = true;
    p.lean = -0.3;
    p.armNear = -1.0;
    p.armFar = -1.4;
    p.legNear = 0.3;
    p.kneeNear = 0.3;
    p.bob = 2;
  } else if (row == 14) {
    // 3.1 is close to π, so the near arm points almost straight up, unbent.
    p.armNear = 3.1;
    p.elbowNear = 0.0;
  } else if (row == 15) {
    p.armFar = 1.4;
    p.elbowFar = 0.2;
    p.armNear = 0.3;
  } else if (row >= 16 && row <= 19) {
    // Rows 16 to 19 swing the near arm through four table steps, with the elbow bent 1.2 only on
    // the first.
    static const double arm[4] = {-1.3, -0.5, 1.2, 1.7};
    static const double lean[4] = {-0.12, -0.05, 0.15, 0.2};
    const int k = row - 16;
    p.armNear = arm[k];
    p.elbowNear = k == 0 ? 1.2 : 0.1;
    p.armFar = 0.5;
    p.lean = lean[k];
    p.legNear = 0.3;
    p.legFar = -0.25;
  } else if (row == 20) {
    // Row 20 shows the book, drawn after the body and before the near arm, so the hand lies over
    // it.
    p.book = true;
    p.armNear = 0.7;
    p.elbowNear = 1.0;
    p.armFar = 0.6;
    p.elbowFar = 1.0;
  } else if (row == 21) {
    p.armNear = 2.0;
    p.elbowNear = 0.0;
    p.armFar = 0.9;
    p.lean = 0.08;
    p.legNear = 0.3;
    p.legFar = -0.2;
  }
  return p;
}

// ---- Monsters ------------------------------------------------------------

struct BeastColours {
  // size scales the body, head, ears and tail, but the feet stay on the fixed line at y 47.
  Rgb fur, belly, eye;
  double size;
};

// Rows 0 to 5 breathe and wag the tail through sin(row × π/3). Row 6 is hurt: the head drops, the
// ears droop and the eyes are crossed. Row 7 crouches, row 8 lunges 7 pixels with an open mouth,
// and row 9 lunges 3. Rows after 5 hold the tail still.
Picture beastCell(int view, int row, const BeastColours& c) {
  Picture p(64, 64);
  const double dir = view == 0 ? -1.0 : 1.0;
  const bool back = view == 1;
  const double s = c.size;
  double breathe = 0, lunge = 0, crouch = 0, tilt = 0;
  bool hurt = false, bite = false;
  if (row <= 5) breathe = std::sin(row * kPi / 3);
  if (row == 6) hurt = true;
  if (row == 7) crouch = 3;
  if (row == 8) {
    lunge = 7;
    bite = true;
  }
  if (row == 9) lunge = 3;
  if (hurt) tilt = -4;
  const double bx = 32 + dir * lunge;
  // The body centre rises with size so the body stays above the feet: size 1.2 puts it at 49 − 12
  // = 37.
  const double by = 49 - 10 * s + crouch * 0.5;
  const double tailWag = row <= 5 ? std::sin(row * kPi / 3 + 1) * 4 : 0;
  // Tail behind the body (in front of it in the back view).
  const auto tail = [&] {
    if (back) {
      // Seen from behind the tail sits low on the rump, wagging sideways.
      ball(p, bx - dir * 3 * s + tailWag, by + 2, 5 * s, 5 * s, c.belly);
      return;
    }
    limb(p, bx - dir * 10 * s, by - 2, bx - dir * 16 * s + tailWag, by - 12 * s, 3.5 * s, 5 * s, c.fur);
    ball(p, bx - dir * 16 * s + tailWag, by - 13 * s, 4.5 * s, 4.5 * s, c.belly);
  };
  if (!back) tail();
  // Feet.
  ball(p, bx - 6 * s, 47, 4 * s, 2.6, scaled(c.fur, 0.8));
  ball(p, bx + 6 * s, 47, 4 * s, 2.6, scaled(c.fur, 0.8));
  ball(p, bx, by, 13 * s, (10 + breathe) * s - crouch * 0.5, c.fur);
  if (!back) ball(p, bx + dir * 3 * s, by + 3, 7 * s, 5 * s, c.belly);
  // The head sits 7 × size ahead of the body in side views and only 2 × size in the back view.
  const double hx = bx + dir * (back ? 2 : 7) * s;
  const double hy = by - 11 * s + breathe * 0.8 + crouch + (hurt ? 2 : 0);
  // Ears.
  for (int e : {-1, 1}) {
    const double ex = hx + e * 6 * s + tilt * 0.5;
    polygon(p, {{ex - 3.5 * s, hy - 5 * s}, {ex + 3.5 * s, hy - 5 * s}, {ex + e * 2 * s, hy - 15 * s + (hurt ? 4 : 0)}}, c.fur);
  }
  ball(p, hx + tilt * 0.3, hy, 10 * s, 8.5 * s, c.fur);
  if (back) {
    tail();
  } else {
    const double ey = hy - 1;
    for (int e : {0, 1}) {
      const double ex = hx + dir * (e == 0 ? 1 : 7) * s;
      if (hurt) {
        line(p, ex - 2, ey - 2, ex + 2, ey + 2, 1.2, kInk);
        line(p, ex + 2, ey - 2, ex - 2, ey + 2, 1.2, kInk);
      } else {
        ball(p, ex, ey, 2.2 * s, 2.6 * s, c.eye);
        p.put(static_cast<int>(ex) - 1, static_cast<int>(ey) - 1, Rgb{255, 255, 255});
      }
    }
    const double mx = hx + dir * 5 * s, my = hy + 4.5 * s;
    if (bite) {
      ball(p, mx, my + 1, 4 * s, 3.5 * s, Rgb{150, 40, 50});
      line(p, mx - 3, my - 1, mx + 3, my - 1, 1, Rgb{250, 250, 250});
    } else {
      ball(p, mx, my, 1.8, 1.2, Rgb{90, 50, 50});
    }
  }
  return p;
}

// crab drops the tail and widens both the shell and the claws.
struct ScorpionColours {
  Rgb shell, claw, sting;
  bool crab;
};

// Rows 0 to 3 open the claws from 0.15 to 0.6 and raise the tail by 0.08 per row. Row 4 flattens
// the body by 3 and lifts the wide-open claws 6 pixels. Rows 5 to 9 take tail and claw values from
// the tables, so the row must stay below 10.
Picture scorpionCell(int view, int row, const ScorpionColours& c) {
  Picture p(64, 64);
  const double dir = view == 0 ? -1.0 : 1.0;
  double clawOpen = 0.3, tailAngle = 0, flatten = 0;
  if (row <= 3) {
    clawOpen = 0.15 + 0.15 * row;
    tailAngle = 0.08 * row;
  } else if (row == 4) {
    flatten = 3;
    clawOpen = 0.9;
    tailAngle = -0.5;
  } else {
    static const double tail[5] = {-0.35, -0.6, 0.9, 1.1, 0.4};
    static const double claw[5] = {0.5, 0.7, 0.2, 0.1, 0.3};
    tailAngle = tail[row - 5];
    clawOpen = claw[row - 5];
  }
  const double bx = 32, by = 42 + flatten * 0.5;
  // Legs.
  for (int i = 0; i < 3; ++i) {
    const double lx = bx - dir * (i * 5 - 4);
    line(p, lx, by, lx - 12, 49, 2, scaled(c.shell, 0.6));
    line(p, lx, by, lx + 12, 49, 2, scaled(c.shell, 0.6));
  }
  // Tail: segments arcing from the back up and over.
  if (!c.crab) {
    // Five segments of 6 pixels, each turned further by 0.45 + 0.22 × tailAngle from a start of
    // 0.2, and each 0.3 thinner than the last from 3.8. The sting is a triangle at the final
    // joint.
    double tx = bx - dir * 10, ty = by - 2;
    double a = 0.2;
    for (int i = 0; i < 5; ++i) {
      a += 0.45 + tailAngle * 0.22;
      const double nx = tx - dir * std::cos(a) * 6.0, ny = ty - std::sin(a) * 6.0;
      ball(p, nx, ny, 3.8 - i * 0.3, 3.8 - i * 0.3, c.shell);
      tx = nx;
      ty = ny;
    }
    polygon(p, {{tx - 3, ty}, {tx + 3, ty}, {tx + dir * 6, ty + 6}}, c.sting);
  }
  ball(p, bx, by, c.crab ? 16 : 13, (c.crab ? 9 : 7) - flatten * 0.6, c.shell);
  ball(p, bx + dir * (c.crab ? 4 : 9), by - 2, 6, 5, scaled(c.shell, 1.1));
  // Claws on arms reaching forward.
  for (int k : {-1, 1}) {
    const double ax = bx + dir * 9, ay = by + k * 1.5;
    const double cxp = ax + dir * (c.crab ? 12 : 10), cyp = ay - 6 + k * 2 - (row == 4 ? 6 : 0);
    limb(p, ax, ay, cxp, cyp, 2.2, 2.6, c.shell);
    const double size = c.crab ? 6.5 : 5.0;
    ball(p, cxp, cyp, size * 0.7, size * 0.6, c.claw);
    // Each claw is two triangles that spread as clawOpen grows; the lower one opens half as far
    // and is darker.
    polygon(p, {{cxp, cyp - 1}, {cxp + dir * size * 1.4, cyp - size * (0.4 + clawOpen)}, {cxp + dir * size * 0.6, cyp}}, c.claw);
    polygon(p, {{cxp, cyp + 1}, {cxp + dir * size * 1.4, cyp + size * (0.2 + clawOpen * 0.5)}, {cxp + dir * size * 0.6, cyp}}, scaled(c.claw, 0.85));
  }
  if (view == 0) {
    ball(p, bx + dir * 12, by - 5, 1.6, 1.6, Rgb{255, 230, 90});
    ball(p, bx + dir * 9, by - 6, 1.6, 1.6, Rgb{255, 230, 90});
  }
  return p;
}

// w = sin(row × π/4) squashes the body over the five rows: rows 0 and 4 give 15 × 11 and row 2
// gives 17.5 × 9. The centre sits ry above 49, so the bottom stays on the ground line. The face is
// drawn only in view 0.
Picture slimeCell(int view, int row, Rgb body) {
  Picture p(64, 64);
  const double dir = view == 0 ? -1.0 : 1.0;
  const double w = std::sin(row * kPi / 4);
  const double rx = 15 + 2.5 * w, ry = 11 - 2.0 * w;
  ball(p, 32, 49 - ry, rx, ry, body);
  ball(p, 32 - dir * 2, 49 - ry * 1.9, rx * 0.45, ry * 0.55, scaled(body, 1.08));  // top knot
  ball(p, 32 - 5, 49 - ry * 1.45, 3, 2, mix(body, Rgb{255, 255, 255}, 0.7));    // shine
  if (view == 0) {
    for (int e : {0, 1}) {
      const double ex = 32 + dir * (e == 0 ? 2 : 9), ey = 49 - ry + 1;
      ball(p, ex, ey, 2.2, 3.0, Rgb{30, 30, 40});
      p.put(static_cast<int>(ex), static_cast<int>(ey) - 1, Rgb{255, 255, 255});
    }
    line(p, 32 + dir * 3, 49 - ry + 6, 32 + dir * 8, 49 - ry + 6 + w, 1, scaled(body, 0.4));
  }
  return p;
}

// Grade 0 draws the hovering fairy and any other grade the fire lizard. The sheet has one row, so
// only the view changes the picture.
Picture sylphCell(int view, int grade) {
  Picture p(64, 64);
  const double dir = view == 0 ? -1.0 : 1.0;
  if (grade == 0) {
    // A fairy hovering above the ground on green wings.
    const Rgb wing{190, 250, 200}, dress{70, 190, 110}, skin{250, 220, 190}, hair{140, 230, 120};
    // Wings: the far pair peeks out behind, the near pair spreads back.
    polygon(p, {{32, 24}, {32 + dir * 14, 8}, {32 + dir * 10, 20}}, scaled(wing, 0.8));
    polygon(p, {{32 - dir * 2, 25}, {32 - dir * 24, 6}, {32 - dir * 22, 16}, {32 - dir * 12, 26}}, wing);
    polygon(p, {{32 - dir * 2, 29}, {32 - dir * 20, 38}, {32 - dir * 12, 40}}, scaled(wing, 0.92));
    line(p, 32 - dir * 4, 25, 32 - dir * 20, 11, 1, Rgb{140, 210, 170});
    polygon(p, {{26, 28}, {38, 28}, {41, 44}, {23, 44}}, dress);
    limb(p, 30, 44, 29, 49, 1.6, 1.4, skin);
    limb(p, 34, 44, 35, 49, 1.6, 1.4, skin);
    ball(p, 32, 20, 7, 7, skin);
    ball(p, 32 - dir * 2, 14.5, 7.5, 4.5, hair);
    ball(p, 32 - dir * 6, 19, 3, 5, hair);
    if (view == 0) {
      ball(p, 32 + dir * 1, 21, 1.2, 1.6, Rgb{40, 90, 60});
      ball(p, 32 + dir * 5, 21, 1.2, 1.6, Rgb{40, 90, 60});
    }
    limb(p, 32 + dir * 5, 30, 32 + dir * 12, 24, 1.6, 1.4, skin);
  } else {
    // A fire lizard standing up, flames along its back.
    const Rgb scale{230, 90, 50}, belly{250, 200, 110}, flame{255, 190, 70};
    limb(p, 32 - dir * 8, 40, 32 - dir * 22, 46, 4.5, 1.5, scale);
    for (int i = 0; i < 4; ++i) {
      const double fx = 32 - dir * (i * 3 - 2), fy = 20 + i * 5;
      polygon(p, {{fx - 3, fy}, {fx + 3, fy}, {fx - dir * 6, fy - 7}}, flame);
    }
    ball(p, 32, 36, 9, 11, scale);
    ball(p, 32 + dir * 3, 38, 5, 8, belly);
    limb(p, 28, 45, 27, 49, 2.6, 2.2, scale);
    limb(p, 36, 45, 37, 49, 2.6, 2.2, scale);
    ball(p, 32 + dir * 6, 21, 8, 6.5, scale);
    limb(p, 32 + dir * 8, 32, 32 + dir * 15, 28, 2, 1.6, scale);
    if (view == 0) {
      ball(p, 32 + dir * 8, 19, 1.8, 1.8, Rgb{255, 240, 90});
      line(p, 32 + dir * 9, 24, 32 + dir * 13, 23, 1, Rgb{120, 30, 30});
    }
  }
  return p;
}

// Rows 3 to 9 add 1, 2, 3, 4, 3, 2, 1 to the base radius of 10 and lift the centre by half as
// much. Rows 5 to 7 open a mouth, and row 6 throws a flare of two balls ahead. Row 10 is hurt:
// paler, squashed to 0.75 of its height, with crossed eyes. The other rows only flicker.
Picture wispCell(int view, int row, Rgb core) {
  Picture p(64, 64);
  const double dir = view == 0 ? -1.0 : 1.0;
  double grow = 0, flare = 0, mouth = 0;
  bool hurt = false;
  double flicker = std::sin(row * 2.1) * 2;
  if (row >= 3 && row <= 9) {
    static const double g[7] = {1, 2, 3, 4, 3, 2, 1};
    grow = g[row - 3];
    mouth = row >= 5 && row <= 7 ? 1 : 0;
    flare = row == 6 ? 1 : 0;
    flicker = std::sin(row * 1.7) * 2.5;
  }
  if (row == 10) hurt = true;
  const Rgb outer = hurt ? mix(core, Rgb{255, 255, 255}, 0.5) : core;
  const double cy = 34 - grow * 0.5, r = 10 + grow;
  // Flame tongues rising from the ball.
  for (int i = -1; i <= 1; ++i) {
    const double tx = 32 + i * 6 - dir * 2;
    // The middle tongue is 6 pixels taller and flickers opposite to the two side ones.
    const double h = 14 + grow * 2 + (i == 0 ? 6 : 0) + flicker * (i == 0 ? 1 : -1);
    polygon(p, {{tx - 5, cy - r * 0.4}, {tx + 5, cy - r * 0.4}, {tx - dir * 3 + flicker * 0.5, cy - r * 0.4 - h}}, outer);
  }
  ball(p, 32, cy, r, r * (hurt ? 0.75 : 1.0), outer);
  ball(p, 32 + dir * 1, cy + 1, r * 0.6, r * 0.6, mix(outer, Rgb{255, 255, 255}, 0.55));
  if (view == 0) {
    const double ey = cy - 1;
    for (int e : {0, 1}) {
      const double ex = 32 + dir * (e == 0 ? -1 : 5);
      if (hurt) {
        line(p, ex - 2, ey - 2, ex + 2, ey + 2, 1, kInk);
        line(p, ex + 2, ey - 2, ex - 2, ey + 2, 1, kInk);
      } else {
        ball(p, ex, ey, 1.8, 2.6, scaled(core, 0.25));
      }
    }
    if (mouth > 0) ball(p, 32 + dir * 2, cy + 5, 3, 2.5, scaled(core, 0.25));
  }
  if (flare > 0) {
    ball(p, 32 + dir * (r + 6), cy, 5, 5, mix(core, Rgb{255, 255, 255}, 0.4));
    ball(p, 32 + dir * (r + 12), cy - 1, 3, 3, mix(core, Rgb{255, 255, 255}, 0.6));
  }
  // A few sparks trail under the floating flame.
  ball(p, 32 - dir * 4, 46 + std::sin(row) * 1, 1.8, 1.8, outer);
  ball(p, 32 + dir * 3, 43 - std::cos(row) * 1, 1.4, 1.4, outer);
  return p;
}

// A 150 × 128 figure over four rows. Row 1 raises the staff top to 14 and lifts the free arm. Row
// 2 holds the staff out at 34 with a larger orb. Row 3 pulls the staff in to 16 and draws the eyes
// in ink. The back view swaps the cape and robe colours and leaves out the face.
Picture sorceressCell(int view, int row) {
  Picture p(150, 128);
  const double dir = view == 0 ? -1.0 : 1.0;
  const bool back = view == 1;
  const Rgb robe{110, 60, 150}, trim{220, 190, 90}, skin{240, 214, 200}, hair{210, 214, 236}, cape{150, 40, 70};
  const double cx = 75, feet = 113;
  const double lean = row == 3 ? -0.25 : (row == 2 ? 0.12 : 0.0);
  // Cape behind.
  polygon(p, {{cx - 16, 48}, {cx + 16, 48}, {cx + 30 - dir * 6, feet}, {cx - 30 - dir * 6, feet}}, back ? robe : cape);
  polygon(p, {{cx - 14, 50}, {cx + 14, 50}, {cx + 22, feet}, {cx - 22, feet}}, back ? cape : robe);
  line(p, cx - 22, feet - 2, cx + 22, feet - 2, 3, trim);
  ball(p, cx, 56, 12, 12, back ? cape : robe);
  if (!back) line(p, cx, 50, cx, feet - 4, 2, trim);
  // Staff arm.
  double staffX = cx + dir * 22, staffTop = 30;
  if (row == 1) staffTop = 14;
  if (row == 2) staffX = cx + dir * 34;
  if (row == 3) staffX = cx + dir * 16;
  line(p, staffX, staffTop, staffX - dir * 2, feet - 2, 3, Rgb{120, 80, 50});
  const Rgb orb = row == 1 || row == 2 ? Rgb{255, 120, 230} : Rgb{180, 110, 240};
  ball(p, staffX, staffTop - 5, row == 2 ? 9 : 6, row == 2 ? 9 : 6, orb);
  limb(p, cx + dir * 10, 52, staffX, staffTop + 16, 4, 3.5, robe);
  // Head with silver hair and a horned circlet.
  const double hy = 34;
  ball(p, cx, hy + 6, 14, 16, hair);
  if (!back) ball(p, cx + dir * 2, hy + 3, 10, 11, skin);
  ball(p, cx - dir * 1, hy - 6, 11, 5.5, hair);
  for (int k : {-1, 1}) polygon(p, {{cx + k * 6, hy - 8}, {cx + k * 10, hy - 9}, {cx + k * 15, hy - 22}}, trim);
  if (!back) {
    const Rgb eye = row == 3 ? kInk : Rgb{200, 40, 80};
    ball(p, cx + dir * 0, hy + 2, 1.6, 2.2, eye);
    ball(p, cx + dir * 6, hy + 2, 1.6, 2.2, eye);
    line(p, cx + dir * 2, hy + 8, cx + dir * 5, hy + 8, 1, Rgb{170, 60, 90});
  }
  if (row == 1 || row == 2) limb(p, cx - dir * 10, 52, cx - dir * 24, row == 1 ? 36 : 48, 4, 3.5, robe);
  // Rotated about the feet (75, 113) by −dir × lean, the opposite sign to the one heroineFigure
  // uses.
  if (lean != 0) p = p.rotated(-dir * lean, cx, feet);
  return p;
}

// Rows 5 to 9 walk, swinging the legs from a table and bobbing by 4 × |leg angle|. Rows 0 to 4 set
// the sword from a table. For the sword, angle 0 points the blade straight up and positive angles
// lean it toward the facing side: 1.9 lies forward and slightly below level, and -2.6 hangs down
// behind.
Picture knightCell(int view, int row) {
  Picture p(128, 128);
  const double dir = view == 0 ? -1.0 : 1.0;
  const bool back = view == 1;
  const Rgb plate{74, 70, 96}, edge{150, 140, 180}, cloth{120, 30, 40}, blade{200, 206, 220};
  const double cx = 64, feet = 113;
  // Walk rows 5..9 move the legs; attack rows 4..0 raise and bring down the sword.
  double legA = 0, swordAngle = 0.6, bob = 0;
  if (row >= 5) {
    static const double legs[5] = {-0.35, -0.15, 0.15, 0.35, 0.0};
    legA = legs[row - 5];
    bob = std::abs(legA) * 4;
  } else {
    static const double sword[5] = {1.9, 0.9, -0.6, -1.8, -2.6};  // rows 0..4
    swordAngle = sword[row];
  }
  // The hip sinks with the bob. The legs are measured by along, so angle 0 hangs straight down,
  // and multiplying by k swings the two legs opposite ways.
  const double hip = 78 + bob;
  for (int k : {-1, 1}) {
    const double a = legA * k;
    const Point knee = along(dir, a, 18);
    const double hx = cx + k * 8;
    limb(p, hx, hip, hx + knee.x, hip + knee.y, 7, 6, k < 0 ? scaled(plate, 0.8) : plate);
    limb(p, hx + knee.x, hip + knee.y, hx + knee.x * 0.4, feet - 2, 6, 7, k < 0 ? scaled(plate, 0.8) : plate);
    ball(p, hx + knee.x * 0.4 + dir * 3, feet - 2, 9, 4, plate);
  }
  polygon(p, {{cx - 20, hip - 6}, {cx + 20, hip - 6}, {cx + 24, hip + 12}, {cx - 24, hip + 12}}, cloth);
  ball(p, cx, 60 + bob, 22, 22, plate);
  if (!back) {
    polygon(p, {{cx - 12, 48 + bob}, {cx + 12, 48 + bob}, {cx, 72 + bob}}, edge);
  }
  ball(p, cx - 22, 44 + bob, 10, 8, edge);
  ball(p, cx + 22, 44 + bob, 10, 8, edge);
  // Helmet with a glowing slit.
  ball(p, cx, 26 + bob, 14, 15, plate);
  polygon(p, {{cx - 3, 8 + bob}, {cx + 3, 8 + bob}, {cx + dir * 10, -0 + bob + 2}}, cloth);
  if (!back) line(p, cx - 8 + dir * 2, 27 + bob, cx + 8 + dir * 2, 27 + bob, 3, Rgb{255, 60, 50});
  // The great sword, held in the near hand.
  const double hx = cx + dir * 22, hy = 66 + bob;
  const Point tip = {hx + dir * std::sin(swordAngle) * 40, hy - std::cos(swordAngle) * 44};
  line(p, hx, hy, tip.x, tip.y, 6, blade);
  // The crossguard runs through the hand along (cos, dir × sin), which is perpendicular to the
  // blade's direction (dir × sin, −cos).
  line(p, hx - 6 * std::cos(swordAngle), hy - 6 * dir * std::sin(swordAngle), hx + 6 * std::cos(swordAngle),
       hy + 6 * dir * std::sin(swordAngle), 4, Rgb{200, 170, 80});
  limb(p, cx + dir * 18, 48 + bob, hx, hy, 6, 5, edge);
  ball(p, hx, hy, 5, 5, plate);
  return p;
}

// ---- Portraits ------------------------------------------------------------

struct Persona {
  // horns adds two accent-coloured horns; longHair makes the back hair taller and adds two side
  // locks.
  Rgb skin, hair, eye, cloth, accent;
  bool horns;
  bool longHair;
};

// who 1 and who 2 have their own colours, and only who 2 has horns and long hair. who 2 shares the
// sorceress's robe, trim, skin and hair. Every other who gets the heroine's colours from Look.
Persona persona(int who) {
  if (who == 1) return {{252, 220, 196}, {120, 190, 110}, {60, 140, 70}, {230, 150, 60}, {255, 230, 120}, false, false};
  if (who == 2) return {{240, 214, 200}, {210, 214, 236}, {200, 40, 80}, {110, 60, 150}, {220, 190, 90}, true, true};
  return {{250, 212, 182}, {214, 96, 58}, {60, 100, 180}, {62, 104, 206}, {196, 204, 220}, false, false};
}

// A head and shoulders `s` times the size of a 120-px face, centred on cx with
// the chin at cy.
void drawBust(Picture& p, double cx, double cy, double s, int who, int expression) {
  // Painted back to front, every offset times s: shoulders and collar, neck, back hair, face,
  // fringe, ornaments, then eyes, brows, mouth and cheeks.
  const Persona c = persona(who);
  // Shoulders and collar.
  ball(p, cx, cy + 30 * s, 42 * s, 20 * s, c.cloth);
  polygon(p, {{cx - 12 * s, cy + 11 * s}, {cx + 12 * s, cy + 11 * s}, {cx, cy + 28 * s}}, c.accent);
  limb(p, cx, cy - 6 * s, cx, cy + 12 * s, 8 * s, 9 * s, c.skin);
  // Hair behind.
  ball(p, cx, cy - 38 * s, 34 * s, c.longHair ? 46 * s : 36 * s, scaled(c.hair, 0.8));
  if (c.longHair) {
    limb(p, cx - 26 * s, cy - 30 * s, cx - 30 * s, cy + 30 * s, 11 * s, 8 * s, scaled(c.hair, 0.85));
    limb(p, cx + 26 * s, cy - 30 * s, cx + 30 * s, cy + 30 * s, 11 * s, 8 * s, scaled(c.hair, 0.85));
  }
  ball(p, cx, cy - 30 * s, 27 * s, 32 * s, c.skin);
  // Fringe.
  ball(p, cx, cy - 56 * s, 31 * s, 17 * s, c.hair);
  for (int i = -2; i <= 2; ++i) {
    polygon(p, {{cx + (i * 11 - 7) * s, cy - 52 * s}, {cx + (i * 11 + 7) * s, cy - 52 * s}, {cx + (i * 11 + 2) * s, cy - 36 * s}}, c.hair);
  }
  // who 0 gets one light ribbon on the left; who 1 gets two accent-coloured balls on the right.
  if (who == 0) ball(p, cx - 22 * s, cy - 66 * s, 7 * s, 6 * s, Rgb{240, 240, 250});
  if (who == 1) {
    ball(p, cx + 20 * s, cy - 68 * s, 9 * s, 6 * s, c.accent);
    ball(p, cx + 30 * s, cy - 66 * s, 7 * s, 5 * s, c.accent);
  }
  if (c.horns) {
    for (int k : {-1, 1}) {
      polygon(p, {{cx + k * 14 * s, cy - 62 * s}, {cx + k * 24 * s, cy - 60 * s}, {cx + k * 34 * s, cy - 92 * s}}, c.accent);
    }
  }
  // Eyes by expression: 0 calm, 1 smiling, 2 surprised, 3 troubled or cross.
  for (int k : {-1, 1}) {
    const double ex = cx + k * 11 * s, ey = cy - 28 * s;
    // A smile draws the eyes as closed arches. Other expressions draw white, iris and highlight,
    // taller (8 instead of 6.5) when surprised.
    if (expression == 1) {
      line(p, ex - 5 * s, ey + 1 * s, ex, ey - 3 * s, 2 * s, scaled(c.eye, 0.5));
      line(p, ex, ey - 3 * s, ex + 5 * s, ey + 1 * s, 2 * s, scaled(c.eye, 0.5));
    } else {
      const double h = expression == 2 ? 8 : 6.5;
      ball(p, ex, ey, 4.5 * s, h * s, Rgb{250, 250, 255});
      ball(p, ex, ey + 0.5 * s, 3.2 * s, (h - 1.5) * s, c.eye);
      ball(p, ex - 1 * s, ey - 2 * s, 1.2 * s, 1.2 * s, Rgb{255, 255, 255});
    }
    // Brows.
    const double tilt = expression == 3 ? (who == 2 ? -3 : 3) : (expression == 2 ? -2 : 0);
    line(p, ex - 5 * s, ey - 10 * s - (k < 0 ? tilt : -tilt) * s * 0.0 + tilt * s * (k < 0 ? 1 : -1) * 0.5,
         ex + 5 * s, ey - 10 * s - tilt * s * (k < 0 ? 1 : -1) * 0.5, 1.6 * s, scaled(c.hair, 0.6));
  }
  // Mouth.
  const double my = cy - 12 * s;
  if (expression == 1) {
    ball(p, cx, my, 5 * s, 3 * s, Rgb{200, 80, 90});
  } else if (expression == 2) {
    ball(p, cx, my, 3 * s, 4 * s, Rgb{160, 60, 70});
  } else if (expression == 3) {
    line(p, cx - 4 * s, my + 1 * s, cx + 4 * s, my - 1 * s, 1.5 * s, Rgb{170, 80, 80});
  } else {
    line(p, cx - 3 * s, my, cx + 3 * s, my, 1.5 * s, Rgb{190, 100, 100});
  }
  // Cheeks.
  if (expression == 1 || who == 1) {
    ball(p, cx - 17 * s, cy - 18 * s, 4 * s, 2 * s, mix(c.skin, Rgb{255, 120, 130}, 0.4));
    ball(p, cx + 17 * s, cy - 18 * s, 4 * s, 2 * s, mix(c.skin, Rgb{255, 120, 130}, 0.4));
  }
}

}  // namespace

// Builds a cols × rows grid of w × h cells, calling cell with the column first. Each cell is
// outlined in its own picture before it is pasted at (c × w, r × h).
Picture sheet(int cols, int rows, int w, int h, const std::function<Picture(int col, int row)>& cell) {
  Picture out(cols * w, rows * h);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      Picture one = cell(c, r);
      outline(one);
      out.paste(one, c * w, r * h);
    }
  }
  return out;
}

// Two views by 22 poses, 100 pixels square. Row 12 turns the standing pose a quarter turn about
// (50, 55), opposite ways for the two views. It pastes the result 26 pixels lower into a fresh
// frame, so the figure lies on the ground.
Picture heroineSheet() {
  return sheet(2, 22, 100, 100, [](int col, int row) {
    if (row == 12) {
      // Lying on the ground: the standing figure turned flat.
      Picture standing = heroineFigure(heroinePose(row), col);
      Picture flat = standing.rotated(col == 0 ? kPi / 2 : -kPi / 2, 50, 55);
      Picture out(100, 100);
      out.paste(flat, 0, 26);
      return out;
    }
    return heroineFigure(heroinePose(row), col);
  });
}

Picture beastSheet(int grade) {
  // Six grades, read by index, so grade must be 0 to 5; the last three are drawn larger, at sizes
  // 1.2, 1.1 and 1.15.
  static const BeastColours colours[6] = {
      {{206, 160, 100}, {250, 230, 190}, {60, 40, 30}, 1.0},     {{236, 150, 176}, {255, 226, 236}, {90, 30, 60}, 1.0},
      {{170, 150, 226}, {236, 226, 255}, {60, 40, 110}, 1.0},    {{130, 176, 90}, {226, 240, 190}, {60, 70, 20}, 1.2},
      {{150, 212, 244}, {240, 250, 255}, {40, 80, 140}, 1.1},     {{100, 80, 132}, {160, 140, 180}, {255, 60, 60}, 1.15}};
  return sheet(2, 10, 64, 64, [grade](int col, int row) { return beastCell(col, row, colours[grade]); });
}

Picture scorpionSheet(int grade) {
  // Four grades, read by index; grade 3 is the crab.
  static const ScorpionColours colours[4] = {{{206, 156, 84}, {226, 176, 100}, {120, 80, 60}, false},
                                             {{140, 96, 176}, {160, 120, 200}, {110, 230, 90}, false},
                                             {{150, 156, 170}, {190, 196, 210}, {230, 230, 240}, false},
                                             {{206, 66, 56}, {236, 110, 80}, {250, 220, 200}, true}};
  return sheet(2, 10, 64, 64, [grade](int col, int row) { return scorpionCell(col, row, colours[grade]); });
}

Picture slimeSheet(int grade) {
  // Grade 0 takes the first body colour, and every other grade the second.
  const Rgb body = grade == 0 ? Rgb{110, 206, 96} : Rgb{186, 124, 80};
  return sheet(2, 5, 64, 64, [body](int col, int row) { return slimeCell(col, row, body); });
}

Picture sylphSheet(int grade) {
  return sheet(2, 1, 64, 64, [grade](int col, int) { return sylphCell(col, grade); });
}

Picture wispSheet(int grade) {
  // Four core colours, read by index, so grade must be 0 to 3.
  static const Rgb cores[4] = {{90, 140, 255}, {170, 240, 255}, {255, 150, 60}, {176, 96, 226}};
  return sheet(2, 11, 64, 64, [grade](int col, int row) { return wispCell(col, row, cores[grade]); });
}

// Two views by four rows of 150 × 128 cells.
Picture sorceressSheet() { return sheet(2, 4, 150, 128, sorceressCell); }

// Two views by ten rows of 128 × 128 cells.
Picture knightSheet() { return sheet(2, 10, 128, 128, knightCell); }

// A square portrait with s = size / 120 and the bust drawn at 0.9 of that, chin at 0.7 of the
// height. At size 120 the chin sits at y 84 and the face is 90% of its full size.
Picture facePicture(int who, int expression, int size) {
  Picture p(size, size);
  const double s = size / 120.0;
  drawBust(p, size / 2.0, size * 0.7, s * 0.9, who, expression);
  outline(p);
  return p;
}

// A 280 × 480 full figure. who 0 is the heroine in tunic and skirt, with a sword at her side. Any
// other who uses persona 2, in a long robe and cape with a staff. The body is drawn first, then
// the bust over it at (140, 150) and scale 1.3, then the whole picture is outlined once.
Picture standingPicture(int who) {
  Picture p(280, 480);
  const Persona c = persona(who == 0 ? 0 : 2);
  const double cx = 140;
  // Body: a dress or robe reaching the bottom edge, arms at the sides.
  if (who == 0) {
    // Legs and boots are drawn first so that the skirt, body and arms cover their tops.
    limb(p, cx - 14, 300, cx - 18, 470, 13, 11, c.skin);
    limb(p, cx + 14, 300, cx + 18, 470, 13, 11, c.skin);
    limb(p, cx - 18, 420, cx - 18, 478, 13, 14, Rgb{120, 78, 46});
    limb(p, cx + 18, 420, cx + 18, 478, 13, 14, Rgb{120, 78, 46});
    polygon(p, {{cx - 36, 240}, {cx + 36, 240}, {cx + 62, 340}, {cx - 62, 340}}, Rgb{228, 226, 236});
    ball(p, cx, 206, 44, 60, c.cloth);
    ball(p, cx, 186, 30, 24, c.accent);
    limb(p, cx - 42, 170, cx - 56, 300, 12, 10, c.cloth);
    limb(p, cx + 42, 170, cx + 56, 300, 12, 10, c.cloth);
    ball(p, cx - 56, 306, 10, 11, c.skin);
    ball(p, cx + 56, 306, 10, 11, c.skin);
    limb(p, cx + 66, 290, cx + 70, 440, 5, 4, Rgb{200, 206, 220});  // sword at her side
  } else {
    polygon(p, {{cx - 50, 150}, {cx + 50, 150}, {cx + 110, 479}, {cx - 110, 479}}, Rgb{150, 40, 70});
    polygon(p, {{cx - 40, 160}, {cx + 40, 160}, {cx + 80, 479}, {cx - 80, 479}}, c.cloth);
    line(p, cx, 170, cx, 476, 4, c.accent);
    ball(p, cx, 200, 46, 52, c.cloth);
    limb(p, cx + 44, 170, cx + 92, 250, 12, 10, c.cloth);
    line(p, cx + 96, 60, cx + 100, 476, 6, Rgb{120, 80, 50});
    ball(p, cx + 96, 50, 16, 16, Rgb{200, 120, 250});
    ball(p, cx + 92, 250, 10, 11, c.skin);
  }
  drawBust(p, cx, 150, 1.3, who == 0 ? 0 : 2, 0);
  outline(p);
  return p;
}

}  // namespace assetgen
