/*
 * Sets up the slimes of grades 12 and 13: stats from the floor level, with grade 13 built on a
 * level ten deeper, then one melee entry built after them.
 */
#include "world/monsters/Nyoraim.h"

#include <array>

namespace {

constexpr int kFirstGrade = 12;
constexpr std::array<AssetId, 2> kSheets = {AssetId::NyoraSheet1, AssetId::NyoraSheet2};
constexpr std::array<const char*, 2> kNames = {"ニョライム", "クレイニョライム"};

}  // namespace

void Nyoraim::init() {
  takeAssets(kSheets[grade - kFirstGrade], AssetId::HitSound);

  // g is 1 or 2. Grade 12 on level 1: e = 1, c = 5, giving hp 5, atk 3, def 1, exp 4 and spd 2;
  // grade 13 there gives e = 11, c = 136 and hp 76.
  const int g = grade - 11;
  const int L = level;
  const int e = g > 1 ? L + 10 : L;
  const int c = g > 1 ? (e - 5) * (e - 5) + 100 : (L + 4) * L;
  hp = 5 * c / 32 + 5 * e;
  maxHp = static_cast<int>(hp);
  atk = 3 * c / 32 + e + 2;
  def = e / 4 + 1;
  exp = 4 * c / 32 + 4 * e * g;
  spd = e / 6 + 2;
  cooldownReload = 64;
  resetCounters();

  takeFirstStep();
  wakeOrSleepByFloor();
  // The hit frame stays at 1: the slime bites as its attack begins.
  buildMeleeAttack();
}

std::string Nyoraim::name() const {
  const int index = grade - kFirstGrade;
  return index >= 0 && index < 2 ? kNames[index] : "";
}

int Nyoraim::enterIdle() {
  setAnimation(5, 0, 8, 1);
  return 0;
}

int Nyoraim::enterAttack() { return enterPose(); }
int Nyoraim::enterHurt() { return enterPose(); }
int Nyoraim::enterAsleep() { return enterPose(); }
