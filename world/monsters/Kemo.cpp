/*
 * Sets up the beasts of grades 0 to 5. `init` picks the sheet by grade and derives every stat from
 * the grade and the floor level in integer arithmetic. It then takes the first step, wakes the
 * beast or puts it to sleep, and arms it with one melee entry. The enter hooks choose each state's
 * animation, and `name` answers an empty string outside grades 0 to 5.
 */
#include "world/monsters/Kemo.h"

#include <array>

namespace {

constexpr std::array<AssetId, 6> kSheets = {AssetId::BeastSheet1, AssetId::BeastSheet2, AssetId::BeastSheet3,
                                            AssetId::BeastSheet4, AssetId::BeastSheet5, AssetId::BeastSheet6};
constexpr std::array<const char*, 6> kNames = {"けもりん",         "けもりー",         "けもりり",
                                               "グランドけもりん", "アイスけもりん", "ダークけもりん"};

}  // namespace

void Kemo::init() {
  takeAssets(kSheets[grade], AssetId::HitSound);

  const int b = grade + 1;
  const int L = level;
  // The upper three grades are made as if ten floors deeper.
  const int a = b > 3 ? L + 9 : L;
  // Grade 0 on level 1: b = 1, a = 1, c = 5, giving hp 5, atk 1, def 2, exp 3, spd 2 and a reload
  // of 60; grade 3 there gives a = 10, c = 146 and hp 111.
  const int c = b > 3 ? a * (4 * b - 3) + 16 : (L + 4 * b) * L;
  hp = b * c * 5 / 32 + 5 * b;
  maxHp = static_cast<int>(hp);
  atk = 8 * b / 3 + 3 * c / 32 + a - 2;
  def = a / 4 + 2 * b;
  exp = 3 * a * b + c / 8;
  spd = a / 32 + b / 2 + 2;
  cooldownReload = (16 - b) * 4;
  resetCounters();

  takeFirstStep();
  wakeOrSleepByFloor();
  hitFrame = 20;
  // Comes after the stats, since the entry copies the attack power and hit rate as they are now.
  buildMeleeAttack();
}

std::string Kemo::name() const { return grade >= 0 && grade < 6 ? kNames[grade] : ""; }

int Kemo::enterIdle() {
  setAnimation(6, 0, 16, 0);
  return 0;
}

int Kemo::enterAttack() {
  setAnimation(3, 7, 16, 0);
  return 0;
}

// A living beast is not staggered out of its bite; a killed one falls.
int Kemo::enterHurt() {
  if (state == kAttack && hp > 0) return 1;
  setAnimation(1, 6, 16, 0);
  return 0;
}

int Kemo::enterAsleep() { return enterPose(); }
