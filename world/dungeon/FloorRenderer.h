// The floor and the minimap: every open cell in the camera's wedge laid flat
// as a tile, the player's room (or the 3 × 3 cells around her in a corridor)
// lit with a soft border and the rest at half brightness; and a round map in
// the lower right, turned with the camera. The renderer owns the pictures it
// draws with and draws whichever world it is given; the mode that shows a
// floor owns one.
#pragma once

#include "frame/DX_Texture.h"

class ScreenContext;
class World;

class FloorRenderer {
 public:
  // Loads the tile sheet (catalog entry 46, two 64 × 64 cells, one column
  // and two rows) and the minimap ring (entry 45); throws when either cannot
  // be loaded.
  FloorRenderer();
  ~FloorRenderer();
  FloorRenderer(const FloorRenderer&) = delete;
  FloorRenderer& operator=(const FloorRenderer&) = delete;

  // The world's floor map, lit around the world's player; nothing while the
  // world has no floor map or its grid is not ready.
  void draw(const World& world, ScreenContext& context);
  // The minimap around the world's player, turned with the world's camera;
  // nothing without a player or a camera.
  void drawMinimap(const World& world);

  DX_DivTexture tileSheet;
  DX_Texture minimapCircle;

 private:
  void drawTile(ScreenContext& context, int row, int shade, int column);
};
