// The thunder storm: it draws nothing itself but rains lightning bolts
// around its centre, a burst of five every ten frames, on a circle that
// widens by 80 pixels and turns a little with each burst, twelve bursts in
// all. Every bolt applies the storm's list by itself, so a unit can be struck
// by several; only the first bolt of a burst sounds.
#pragma once

#include <memory>

#include "world/effects/Effect.h"

class AttackDataList;
class BattleUnit;

class ThnderStrom : public UnitEffect {
 public:
  static constexpr int kBurstEvery = 10;
  static constexpr int kLifetime = 120;
  static constexpr int kBoltsPerBurst = 5;
  // The circle's radius grows this much per frame of the storm.
  static constexpr int kSpreadPerFrame = 8;
  static constexpr double kBoltRadius = 64;

  // Pausable like the bolts it makes: a storm must not go on spending its
  // bursts while they wait.
  ThnderStrom(World& home, double atX, double atY, double firstAngle, std::shared_ptr<BattleUnit> by,
              std::shared_ptr<AttackDataList> attack);

  // On every tenth frame a burst of five bolts into the map-effect ring;
  // finished at frame 120.
  bool update() override;

  // Added to every burst's angle.
  double startAngle = 0;
  std::shared_ptr<AttackDataList> list;
  std::shared_ptr<BattleUnit> attacker;
};
