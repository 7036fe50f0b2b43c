#include "world/monsters/Scorpion.h"

#include <array>

namespace {

constexpr int kFirstGrade = 8;
constexpr std::array<AssetId, 4> kSheets = {AssetId::ScorpionSheet1, AssetId::ScorpionSheet2,
                                            AssetId::ScorpionSheet3, AssetId::ScorpionSheet4};
constexpr std::array<const char*, 4> kNames = {"大サソリ", "毒サソリ", "鉄サソリ", "デスキャンサー"};
// The iron scorpion's sting rings as metal.
constexpr int kIronGrade = 10;
constexpr int kDeathGrade = 11;

// A status the sting leaves when the bite lands: half the victim's exposure
// to it, for six seconds.
AttackData stingStatus(StatusKind kind) { return {static_cast<double>(kind), 0.5, AttackFlag::Status, 360, -1}; }

}  // namespace

void Scorpion::init() {
  takeAssets(kSheets[grade - kFirstGrade], grade == kIronGrade ? AssetId::MetalSlashSound : AssetId::HitSound);

  const int g = grade - 7;
  const int L = level;
  const int e = g > 2 ? L + 10 : L;
  const int c = g > 2 ? (e - 5) * (e - 5) + 100 : (L + 4) * L;
  hp = 5 * c / 32 + 5 * e;
  maxHp = static_cast<int>(hp);
  atk = 3 * c / 32 + e + 2;
  def = g > 2 ? (e + 10) * g : (g + 1) * e / 2;
  exp = 4 * c / 16 + 4 * e * g + 10;
  spd = e / 16 + 2;
  cooldownReload = 32;
  resetCounters();

  takeFirstStep();
  wakeOrSleepByFloor();
  hitFrame = 22;

  if (grade == kIronGrade) {
    buildMeleeAttack();
    return;
  }
  // The bite first: the statuses are tried only when it lands.
  const int count = grade == kDeathGrade ? 3 : 2;
  auto* entries = new AttackData[count];
  fillMeleeEntry(entries[0]);
  entries[1] = stingStatus(kStatusPoison);
  if (grade == kDeathGrade) entries[2] = stingStatus(kStatusSlow);
  attackList->assign(entries, count, AttackDataList::kStopWhenFirstMisses, AttackDataList::kOwnsArray);
}

std::string Scorpion::name() const {
  const int index = grade - kFirstGrade;
  return index >= 0 && index < 4 ? kNames[index] : "";
}

int Scorpion::enterIdle() {
  setAnimation(4, 0, 8, 1);
  return 0;
}

int Scorpion::enterAttack() {
  static constexpr int kEndTimes[] = {6, 16, 19, 22, 40};
  setAnimationTimes(5, 5, kEndTimes);
  return 0;
}

// A living scorpion is not staggered out of its sting; a killed one falls.
int Scorpion::enterHurt() {
  if (state == kAttack && hp > 0) return 1;
  setAnimation(1, 4, 16, 0);
  return 0;
}

int Scorpion::enterAsleep() { return enterPose(); }
