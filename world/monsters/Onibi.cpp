/*
 * Sets up the wisps of grades 14 to 17. `init` derives the stats from grade and level, lowers the
 * exposure and builds a two-entry list of the melee touch and a lethargy status. The enter hooks
 * choose the animations, and the asleep pose is the shared one.
 */
#include "world/monsters/Onibi.h"

#include <array>

namespace {

constexpr int kFirstGrade = 14;
constexpr std::array<AssetId, 4> kSheets = {AssetId::WispSheet1, AssetId::WispSheet2, AssetId::WispSheet3,
                                            AssetId::WispSheet4};
constexpr std::array<const char*, 4> kNames = {"鬼火", "ウィルオ・ウイスプ", "狐火", "ロストソウル"};

}  // namespace

void Onibi::init() {
  takeAssets(kSheets[grade - kFirstGrade], AssetId::HitSound);

  const int g = grade - 13;
  const int L = level;
  // From grade 15 up, the grade offset is added to the level as well as ten. Grade 14 on level 1:
  // g = 1, e = 1, c = 1, giving hp 5, atk 3, def 1, exp 4 and spd 2.
  const int e = g > 1 ? L + g + 10 : L;
  const int c = g > 1 ? (e - 4) * (e - 4) + 100 : L * L;
  hp = (5 * c / 32) * g + 5 * e;
  maxHp = static_cast<int>(hp);
  atk = 3 * c / 32 + e + 2;
  def = e / 4 + 1;
  exp = c / 4 + 4 * (e + 5 * g) - 20;
  spd = e / 6 + 2;
  cooldownReload = 80;
  // A flickering flame is hit less often than the others.
  exposure = 0.7;
  resetCounters();

  takeFirstStep();
  wakeOrSleepByFloor();
  hitFrame = 12;

  // The touch first; the lethargy only when it lands, surer and longer by
  // grade.
  auto* entries = new AttackData[2];
  fillMeleeEntry(entries[0]);
  // Grade 14 gets 0.3 and 120 frames here, and grade 17 gets 0.6 and 300 frames.
  entries[1] = {static_cast<double>(kStatusLethargy), 0.1 * g + 0.2, AttackFlag::Status, 60 * (g + 1), -1};
  // The array comes from new[], so it is handed over as an array (kOwnsArray), where
  // `buildMeleeAttack` hands over a single entry.
  attackList->assign(entries, 2, AttackDataList::kStopWhenFirstMisses, AttackDataList::kOwnsArray);
}

std::string Onibi::name() const {
  const int index = grade - kFirstGrade;
  return index >= 0 && index < 4 ? kNames[index] : "";
}

int Onibi::enterIdle() {
  setAnimation(3, 0, 16, 1);
  return 0;
}

int Onibi::enterAttack() {
  setAnimation(7, 3, 4, 0);
  return 0;
}

int Onibi::enterHurt() {
  setAnimation(1, 10, 16, 0);
  return 0;
}

int Onibi::enterAsleep() { return enterPose(); }
