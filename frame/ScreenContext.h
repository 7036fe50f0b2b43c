// The one view record of the program: screen size, depth of the fog, the
// screen centre, the dungeon camera and the brightness pictures are drawn at.
// It is handed from mode to mode.
#pragma once

#include <cstdint>

#include "frame/Camera.h"
#include "platform/Platform.h"

// A brightness packed as 0x00RRGGBB (blue in the low byte).
using PackedColour = std::uint32_t;

class ScreenContext {
 public:
  ScreenContext();
  ~ScreenContext();
  ScreenContext(const ScreenContext&) = delete;
  ScreenContext& operator=(const ScreenContext&) = delete;

  // Each channel arg * base / 255, saturating at 255: a tint relative to the
  // base, so a tint drawn while the base is dimmed comes out dimmed too.
  void setBright(int r, int g, int b);
  void resetBright();
  void setBaseGray(int v);
  // As when made: full brightness, the camera at rest.
  void reset();

  static int red(PackedColour c) { return static_cast<int>((c >> 16) & 0xFF); }
  static int green(PackedColour c) { return static_cast<int>((c >> 8) & 0xFF); }
  static int blue(PackedColour c) { return static_cast<int>(c & 0xFF); }
  static PackedColour pack(int r, int g, int b);

  const int width = 640;
  const int height = 480;
  const int farDistance = 800;
  const int centerX = 320;
  const int centerY = 240;
  Camera camera;
  PackedColour currentBright = 0xFFFFFF;
  PackedColour baseBright = 0xFFFFFF;
};

// The program's shared screen context, made on first use.
ScreenContext& sharedScreenContext();

// Covers the whole screen with the grey `level` (0 black to 255 white) drawn
// in the blend mode `blend`, which stays set. Subtractive, it is the fade of
// the modes: every channel of what is already drawn darkens by `level`.
void fillScreenGrey(const ScreenContext& screen, platform::BlendMode blend, int level);
