// A unit that only takes blows, for the dungeon stand-in until the monsters
// exist: it stands where it is put, flinches when hit, and comes back at full
// strength a second after it falls, so the battle routine, its messages and
// its effects can be watched on a real floor.
#pragma once

#include <memory>

#include "frame/DX_Texture.h"
#include "world/BattleUnit.h"

class PracticeTarget : public BattleUnit {
 public:
  static constexpr int kReviveFrames = 60;

  PracticeTarget(World& home, double startX, double startY);

  std::string name() const override;
  // Counts the time down after a fall and stands up again; never finishes.
  int update() override;
  int enterIdle() override { return 0; }
  int enterHurt() override { return 0; }
  int updateIdle() override { return 0; }

  // Frames until it stands up again; 0 while it stands.
  int fallenFrames = 0;

 private:
  DX_DivTexture sheet_;
};
