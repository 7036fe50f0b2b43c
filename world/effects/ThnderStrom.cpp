/*
 * Spawns the storm's bolts from update alone. It counts frames and, on each burst frame, places
 * kBoltsPerBurst Thnder effects on a circle around (x, y). Each bolt shares the storm's attacker
 * and list. It keeps no bolt, so the bolts run on by themselves.
 */
#include "world/effects/ThnderStrom.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

#include "world/World.h"
#include "world/effects/EffectPool.h"
#include "world/effects/Thnder.h"
#include "world/units/AttackDataList.h"
#include "world/units/BattleUnit.h"

ThnderStrom::ThnderStrom(World& home, double atX, double atY, double firstAngle, std::shared_ptr<BattleUnit> by,
                         std::shared_ptr<AttackDataList> attack)
    : UnitEffect(home, atX, atY, true), startAngle(firstAngle), list(std::move(attack)), attacker(std::move(by)) {
  lifetime = kLifetime;
}

bool ThnderStrom::update() {
  ++frame;
  if (frame > 0 && frame % kBurstEvery == 0 && world.effects != nullptr) {
    constexpr double kPi = std::numbers::pi;
    // Frame 10 turns the burst by π·10/32 past startAngle and sets the radius to 80. By frame 120
    // the radius is 960.
    const double base = frame * kPi / 32 + startAngle;
    const double r = kSpreadPerFrame * frame;
    for (int i = 0; i < kBoltsPerBurst; ++i) {
      const double a = i * 2 * kPi / kBoltsPerBurst + base;
      UnitEffectSlot* slot = world.effects->allocUnitEffectSlot();
      // With the ring full this bolt is skipped, and the rest of the burst is still tried.
      if (slot == nullptr) continue;
      *slot = std::make_unique<Thnder>(world, i == 0, x + r * std::cos(a), y + r * std::sin(a), kBoltRadius, attacker,
                                       list);
    }
  }
  // The last burst fires on frame 120, the same update that reports the storm finished.
  return frame == lifetime;
}
