/*
 * Sets up the sylph grades from the unit's level and turns a sylph's attack into a fire arrow.
 * decideAttack picks the moment, enterAttack starts a one-frame animation, and updateAttack puts
 * the arrow into the effect pool on the shoot frame. The arrow carries the sylph's own attack
 * list, filled in init, so its hit is applied with the sylph's attack power.
 */
#include "world/monsters/Sylph.h"

#include <cmath>
#include <memory>

#include "frame/ResourceCatalog.h"
#include "world/World.h"
#include "world/effects/EffectPool.h"
#include "world/effects/FireArrow.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/units/AttackDataList.h"

namespace {

// The last grade uses the second sheet; every other grade uses the first.
AssetId sheetOf(int grade) { return grade == Sylph::kLastGrade ? AssetId::SylphSheet2 : AssetId::SylphSheet1; }

}  // namespace

void Sylph::init() {
  takeAssets(sheetOf(grade), AssetId::HitSound);

  const int L = level;
  // Worked: level 4 at grade 6 gives a = 4 and e = 52, so 13 HP, attack 10, defence 2, 30
  // experience and speed 2. Grade 7 computes e from level + 10 but adds the plain level
  // afterwards.
  const int a = grade == kLastGrade ? L + 10 : L;
  const int e = (a + 2) * (a + 2) + 4 * a;
  maxHp = 5 * e / 32 + 5;
  hp = maxHp;
  atk = 3 * e / 32 + L + 2;
  def = L / 4 + 1;
  exp = 4 * e / 32 + 4 * L + 8;
  spd = L / 6 + 2;
  cooldownReload = kCooldownReload;
  resetCounters();

  takeFirstStep();
  wakeOrSleepByFloor();
  hitFrame = kShootFrame;

  // Far above any exposure: an arrow that touches always lands.
  auto* entry = new AttackData{attackPower(), 10.0, 0x10002, 16, EffectPool::kSlash};
  // None of the entry's flag bits is Percent, Fixed, TpChange or Status, so it goes through the
  // damage formula and stuns for 16 frames.
  attackList->assign(entry, 1, AttackDataList::kStopWhenFirstMisses, AttackDataList::kOwnsOne);
}

std::string Sylph::name() const {
  switch (grade) {
    case 6: return "シルフ";
    case 7: return "サラマンダー";
    default: return {};
  }
}

int Sylph::enterIdle() { return enterPose(); }
int Sylph::enterHurt() { return enterPose(); }
int Sylph::enterAsleep() { return enterPose(); }

int Sylph::enterAttack() {
  setAnimation(1, 0, 32, 0);
  return 0;
}

int Sylph::decideAttack(double px, double py) {
  // Only on state frames 5, 25, 45 and so on, and never while the cooldown runs; returning 1 tells
  // the caller that an attack has begun.
  if (cooldown != 0 || stateFrame % 20 != 5) return 0;
  if (!world.floorMap->isVisibleBetween(x, y, px, py)) return 0;
  if (GetRandomUpTo(2) != 0) return 0;
  setState(kAttack);
  return 1;
}

int Sylph::updateAttack() {
  const int f = stateFrame;
  if (f == hitFrame) {
    if (world.effects != nullptr) {
      if (UnitEffectSlot* slot = world.effects->allocUnitEffectSlot()) {
        const double c = std::cos(facing);
        const double s = std::sin(facing);
        *slot = std::make_unique<FireArrow>(world, true, grade == kFirstGrade ? FireArrow::kGreen : FireArrow::kNoTint,
                                            x + kMuzzle * c, y - kMuzzle * s, kArrowAccel * c, -kArrowAccel * s,
                                            shared_from_this(), attackList);
      }
    }
    // The cooldown restarts even when the pool had no free slot and no arrow left.
    cooldown = cooldownReload;
  }
  return followThrough();
}
