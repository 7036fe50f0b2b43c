// The heroine's status display in the top left corner of the screen: the TP
// gauge under the frame, her face, the HP bar whose frame grows with her
// maximum HP (up to a cap), and three rows of text (HP, level and stats; the
// dungeon and floor; TP). Its pictures are loaded at its first draw.
#pragma once

#include <string>
#include <vector>

#include "frame/DX_Texture.h"

class ScreenContext;

// What the display shows, read from the heroine and the floor at each draw.
struct HudValues {
  double hp = 0;
  int maxHp = 0;
  int level = 0;
  double attack = 0;   // with equipment, without the TP factor
  double defence = 0;  // with equipment
  int exp = 0;
  int nextLevelExp = 1;
  double tp = 0;
  std::string dungeonName;
  int floor = 0;
};

// The HP bar's length and fill, in pixels: the bar is 74 long below 74 max
// HP, max HP long up to 349, and 350 long from there, the fill scaled to it.
struct HpBar {
  int length = 0;
  int fill = 0;
  bool operator==(const HpBar&) const = default;
};
// A maximum HP of 0 or less shows an empty bar of the shortest length, and
// HP of 0 or less an empty bar.
HpBar hpBarFor(double hp, int maxHp);
// The EXP toward the next level in whole percent, rounded down; 0 when no
// threshold is known.
int expPercent(int exp, int nextLevelExp);

class CharacterHud {
 public:
  static constexpr int kFontSize = 16;

  CharacterHud() = default;
  ~CharacterHud();
  CharacterHud(const CharacterHud&) = delete;
  CharacterHud& operator=(const CharacterHud&) = delete;

  // Loads the pictures on the first call; holds the size-16 font while
  // loaded.
  void draw(ScreenContext& context, const HudValues& values);
  void release();
  // Adds the pictures `draw` loads to `out`.
  static void addPictures(std::vector<const ResourceEntry*>& out);

  DX_Texture frame;
  DX_Texture face;
  DX_DivTexture hpFrame;
  DX_Texture gauge;

 private:
  bool loaded_ = false;
};
