/*
 * A training target with fixed stats and its own sprite sheet, which stands up again at full hp
 * some steps after each fall.
 */
#include "scenes/PracticeTarget.h"

#include "frame/ResourceCatalog.h"

namespace {

constexpr double kBodyRadius = 20.0;
constexpr int kHp = 40;
constexpr double kDefence = 3.0;
// What a fall gives the one who struck it.
constexpr int kWorth = 5;
constexpr int kFlinchFrames = 12;

}  // namespace

PracticeTarget::PracticeTarget(World& home, double startX, double startY)
    : BattleUnit(home, startX, startY, kBodyRadius), sheet_(resource(AssetId::BeastSheet1), DX_DivTexture::Cut::ByEntryGrid) {
  sprite = &sheet_;
  level = 1;
  maxHp = kHp;
  hp = kHp;
  def = kDefence;
  exp = kWorth;
  hurtTimer = kFlinchFrames;
  setState(kIdle);
}

std::string PracticeTarget::name() const { return "練習台"; }

int PracticeTarget::update() {
  if (hp > 0) return BattleUnit::update();
  // The first fallen step sets the count to kReviveFrames and takes one off at once. So hp returns
  // on the 60th fallen step, and fallenFrames is back to 0 for the next fall.
  if (fallenFrames == 0) fallenFrames = kReviveFrames;
  if (--fallenFrames == 0) {
    hp = maxHp;
    setState(kIdle);
  }
  return 0;
}
