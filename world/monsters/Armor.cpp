/*
 * The dark knight's numbers, animations and behaviour on top of Boss. init sets his stats from his
 * level and the floor, then finishInit wakes him. Each enter method loads a frame table into the
 * animation. Idle chases the player and may start the special. updateSpecial launches three fire
 * arrows once and returns to idle when the last cell ends. Attack and special share the swing
 * cells, with the special's timings 20 frames later.
 */
#include "world/monsters/Armor.h"

#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "frame/Projection.h"
#include "frame/ResourceCatalog.h"
#include "platform/Platform.h"
#include "world/World.h"
#include "world/effects/EffectPool.h"
#include "world/effects/FireArrow.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/units/AttackDataList.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Idle cycles seven cells, one every 15 frames, over 105 frames.
constexpr std::array<int, 7> kIdleEnds = {15, 30, 45, 60, 75, 90, 105};
constexpr std::array<int, 7> kIdleCells = {9, 8, 7, 9, 6, 5, 6};
constexpr std::array<int, 5> kSwingCells = {4, 3, 2, 1, 0};
// Cell i lasts until its end time: the first swing cell holds 20 frames, the next three 4 frames
// each, and the last 32.
constexpr std::array<int, 5> kAttackEnds = {20, 24, 28, 32, 64};
constexpr std::array<int, 5> kSpecialEnds = {40, 44, 48, 52, 84};

}  // namespace

void Armor::init() {
  takeAssets(AssetId::KnightSheet, AssetId::SlashSound);

  const int L = level;
  // By the world's floor, not the level he was made for; the two agree for
  // every spawned knight.
  maxHp = 20 * world.floorMap->floor;
  hp = maxHp;
  // Level 5 gives atk 17.5, def 5 and exp 250.
  atk = 3.5 * L;
  def = L;
  exp = 50 * L;
  spd = 1.0;
  cooldownReload = kCooldownReload;
  finishInit(kStrikeFrame);
}

std::string Armor::name() const { return grade == kGrade ? "暗黒騎士" : std::string(); }

void Armor::drawShadow(ScreenContext& context) {
  if (!shadowShown || world.unitShadow == nullptr) return;
  drawScaledShadow(context, *world.unitShadow, 1, x, y, kShadowScale);
}

int Armor::enterIdle() {
  setAnimationFrames(static_cast<int>(kIdleEnds.size()), kIdleEnds, kIdleCells);
  return 0;
}

int Armor::enterAttack() {
  setAnimationFrames(static_cast<int>(kAttackEnds.size()), kAttackEnds, kSwingCells);
  return 0;
}

int Armor::enterSpecial() {
  setAnimationFrames(static_cast<int>(kSpecialEnds.size()), kSpecialEnds, kSwingCells);
  return 0;
}

// A dead knight keeps the cell he fell on while he blinks.
int Armor::enterHurt() { return hp > 0 ? 1 : 0; }

int Armor::enterAsleep() { return enterPose(); }

int Armor::updateIdle() {
  // Lethargy freezes him entirely, cooldown included.
  if (statusTimers[kStatusLethargy] != 0) return 0;
  if (cooldown != 0) --cooldown;
  const Character* player = world.player.get();
  // When decideAttack answers nonzero, he neither moves nor rolls for the special this frame.
  if (player != nullptr && decideAttack(player->x, player->y) != 0) return 0;
  movePolar(spd, directionToPlayer());
  // The special does not wait for the cooldown.
  if (stateFrame % 40 == 30 && GetRandomUpTo(2) == 0) setState(kSpecial);
  return 0;
}

int Armor::updateSpecial() {
  const int f = stateFrame;
  // The second cell ends at 44, so the arrows go out once, on that frame.
  if (animation.size() >= 2 && f == animation[1].endTime && world.effects != nullptr) {
    for (int i = -1; i <= 1; ++i) {
      UnitEffectSlot* slot = world.effects->allocUnitEffectSlot();
      // With no free slot, that arrow is dropped and the others still fly.
      if (slot == nullptr) continue;
      // The arrows fan out at facing −π/8, facing and facing +π/8; only i == -1 passes true.
      const double phi = facing + i * kPi / 8;
      *slot = std::make_unique<FireArrow>(world, i == -1, FireArrow::kNoTint, x, y, 0.25 * std::cos(phi),
                                          -0.25 * std::sin(phi), shared_from_this(), fixedBlow(3.0 * level));
    }
  }
  // The last end time is 84, after which he goes back to idle and answers 1.
  if (!animation.empty() && f >= animation.back().endTime) {
    setState(kIdle);
    return 1;
  }
  return 0;
}
