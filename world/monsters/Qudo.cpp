/*
 * Sets up and steps the grade-18 boss. `init` sets stats scaled by level and leaves the common
 * steps to `finishInit`. The idle step runs the cooldown down and may start the special or the
 * bite. The special step puts either one storm or two arrows into effect slots when the second
 * animation cell ends, then returns to idle with a long cooldown.
 */
#include "world/monsters/Qudo.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "frame/ResourceCatalog.h"
#include "platform/Platform.h"
#include "world/World.h"
#include "world/effects/EffectPool.h"
#include "world/effects/FireArrow.h"
#include "world/effects/FireArrow2.h"
#include "world/effects/ThnderStrom.h"
#include "world/heroine/Character.h"
#include "world/units/AttackDataList.h"

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

void Qudo::init() {
  takeAssets(AssetId::QudoraSheet, AssetId::SlashSound);

  const int L = level;
  // Level 10 gives 400 hp, atk 100, def 80 and exp 1000.
  maxHp = 40 * L;
  hp = maxHp;
  atk = 10 * L;
  def = 4 * L + 40;
  exp = 100 * L;
  // The boss all but stands still; its steps only turn it.
  spd = 0.00001;
  cooldownReload = kCooldownReload;
  finishInit(kBiteFrame);
}

std::string Qudo::name() const { return grade == kGrade ? "クドラ" : std::string(); }

int Qudo::enterIdle() { return enterPose(); }
int Qudo::enterAsleep() { return enterPose(); }

int Qudo::enterAttack() {
  setAnimation(2, 1, 16, 0);
  return 0;
}

int Qudo::enterSpecial() { return enterAttack(); }

int Qudo::enterHurt() {
  setAnimation(1, 3, 16, 0);
  return 0;
}

int Qudo::updateIdle() {
  if (statusTimers[kStatusLethargy] != 0) return 0;
  // Her cooldown runs down twice as fast as anyone's.
  if (cooldown != 0) --cooldown;
  if (cooldown != 0) --cooldown;
  // The draw is tried only on state frames divisible by ten, and only once the cooldown is spent.
  if (stateFrame % 10 == 0 && GetRandomUpTo(10) == 0 && cooldown == 0) setState(kSpecial);
  // The step is tiny, so it mostly sets the facing, which the arrows' angles are measured from.
  movePolar(spd, directionToPlayer());
  const Character* player = world.player.get();
  if (player != nullptr) {
    const double dx = player->x - x;
    const double dy = player->y - y;
    // The bite replaces a special begun in this same step.
    if (dx * dx + dy * dy < kBiteDistance * kBiteDistance && cooldown == 0) setState(kAttack);
  }
  return 0;
}

int Qudo::updateSpecial() {
  const int f = stateFrame;
  // Casts once, on the frame the second cell ends; the size check keeps a shorter animation from
  // being indexed past its end.
  if (animation.size() >= 2 && f == animation[1].endTime) {
    const int L = level;
    if (GetRandomUpTo(1) != 0) {
      // On level 10 the storm's blow gets 2 × 25 = 50, and each arrow's gets 10 × 10 = 100.
      const double startAngle = GetRandomUpTo(128) * 2 * kPi / 128;
      if (world.effects != nullptr) {
        if (UnitEffectSlot* slot = world.effects->allocUnitEffectSlot()) {
          *slot = std::make_unique<ThnderStrom>(world, x, y, startAngle, shared_from_this(),
                                                fixedBlow(2.0 * (L - 5) * (L - 5)));
        }
      }
    } else if (world.effects != nullptr) {
      // i takes -1 and 1, so two arrows leave 120 degrees to either side of the facing, the first
      // marked by i == -1; a slot that cannot be had skips only that arrow.
      for (int i = -1; i <= 1; i += 2) {
        UnitEffectSlot* slot = world.effects->allocUnitEffectSlot();
        if (slot == nullptr) continue;
        *slot = std::make_unique<FireArrow2>(world, i == -1, FireArrow::kMagenta, x, y, i * 2 * kPi / 3 + facing,
                                             kPi / 64, 0.25, world.player, shared_from_this(), fixedBlow(10.0 * L));
      }
    }
  }
  if (!animation.empty() && f >= animation.back().endTime) {
    // Run down two a step, this also holds off her bite for 100 idle steps, since the bite needs
    // the cooldown spent too.
    cooldown = kSpecialCooldown;
    setState(kIdle);
    return 1;
  }
  return 0;
}
