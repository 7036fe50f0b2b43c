/*
 * Builds the stairs and the five traps, keeps their hidden, armed and re-arming states, and fires
 * a trap. Firing writes the trap's line, plays the switch sound and places a trap attack effect in
 * the effect pool. Every trap of a kind shares one attack list from trapAttackLists, which is made
 * on the first call. FieldEffectList drives the rest: it calls update each step, calls trigger on
 * a touch, and receives setActive when a depression trap fires.
 */
#include "world/traps/FieldEffect.h"

#include "frame/Projection.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "world/IWorldHost.h"
#include "world/World.h"
#include "world/effects/BombA_Attack.h"
#include "world/effects/BoostEffect.h"
#include "world/effects/DepressionEffect.h"
#include "world/effects/EffectPool.h"
#include "world/effects/PoisonBubble.h"
#include "world/effects/SlowEffect.h"
#include "world/traps/FieldEffectList.h"
#include "world/traps/FloorPort.h"
#include "world/units/AttackDataList.h"
#include "world/units/BattleUnit.h"

namespace {

// Indexed by kind, so the order must match FieldEffectKind; the stairs' entry is used as well.
constexpr AssetId kPictures[FieldEffect::kKinds] = {AssetId::FieldPort,   AssetId::FieldMine,
                                                    AssetId::FieldBoost,  AssetId::FieldSlow,
                                                    AssetId::FieldPoison, AssetId::FieldDepression};

// The line that announces each trap; the stairs ask their own question.
constexpr const char* kTrapLines[FieldEffect::kKinds] = {
    "", "地雷が発動した", "加速装置が発動した", "減速装置が発動した", "毒沼だ", "デプレッションが発動した"};

// A trap draws a 0 from this to start shown.
constexpr int kHiddenDraw = 5;

// Brightness of an effect that is re-arming, against full brightness when it is armed.
constexpr int kDimmed = 128;
constexpr int kFullBright = 255;

// Tag bits the trap lists carry beside the bits the battle routine acts on;
// they change nothing in a battle.
constexpr int kTrapTag = 0x4;
constexpr int kBlastTag = 0x40000;

// A firing's update answers true this many steps after it.
constexpr int kStepsAfterFiring = 3;

constexpr int kMineStunFrames = 16;
constexpr int kStatusFrames = 240;

// One heap entry owned by a new list. With a single entry, the stop rule has nothing after it to
// end.
std::shared_ptr<AttackDataList> oneEntry(const AttackData& entry) {
  auto list = std::make_shared<AttackDataList>();
  list->assign(new AttackData(entry), 1, AttackDataList::kStopWhenFirstMisses, AttackDataList::kOwnsOne);
  return list;
}

std::shared_ptr<AttackDataList> statusEntry(StatusKind status) {
  // The status kind travels as the entry's value and lasts 240 frames. Accuracy 1.0 makes the
  // chance equal to the victim's exposure to that status, and -1 shows no map effect.
  return oneEntry({static_cast<double>(status), 1.0, AttackFlag::Status | kTrapTag, kStatusFrames, -1});
}

// The trap's attack effect at (x, y): no attacker, so nobody gains from it.
std::unique_ptr<UnitEffect> makeTrapEffect(World& world, int kind, double x, double y) {
  const std::shared_ptr<AttackDataList>& list = trapAttackLists()[kind];
  const double reach = FieldEffect::kAttackReach;
  // Kind 0 falls to the default and gives no effect; trigger returns before asking for it.
  switch (kind) {
    case FieldEffect::kMine:
      return std::make_unique<BombA_Attack>(world, x, y, reach, nullptr, list);
    case FieldEffect::kBooster:
      return std::make_unique<BoostEffect>(world, x, y, reach, nullptr, list);
    case FieldEffect::kDecelerator:
      return std::make_unique<SlowEffect>(world, x, y, reach, nullptr, list);
    case FieldEffect::kPoisonSwamp:
      return std::make_unique<PoisonBubble>(world, x, y, reach, nullptr, list);
    case FieldEffect::kDepression:
      return std::make_unique<DepressionEffect>(world, x, y, reach, nullptr, list);
    default:
      return nullptr;
  }
}

}  // namespace

const std::array<std::shared_ptr<AttackDataList>, FieldEffect::kKinds>& trapAttackLists() {
  // Built once, on the first call. The mine takes 50 percent of the victim's current HP (37 HP
  // loses 18.5), with accuracy 2.0 and 16 frames of stun.
  static const std::array<std::shared_ptr<AttackDataList>, FieldEffect::kKinds> lists = {
      std::make_shared<AttackDataList>(),
      oneEntry({50.0, 2.0, AttackFlag::Percent | kTrapTag | kBlastTag, kMineStunFrames, EffectPool::kSlash}),
      statusEntry(kStatusHaste),
      statusEntry(kStatusSlow),
      statusEntry(kStatusPoison),
      statusEntry(kStatusLethargy),
  };
  return lists;
}

std::unique_ptr<FieldEffect> FieldEffect::create(World& home, double atX, double atY, int kind) {
  // kDepression - kMine is 4, so the drawn kind is kMine plus GetRandomUpTo(4).
  if (kind == kRandomTrap) kind = kMine + GetRandomUpTo(kDepression - kMine);
  if (kind == kStairs) return std::make_unique<FloorPort>(home, atX, atY);
  return std::make_unique<FieldEffect>(home, atX, atY, kind);
}

FieldEffect::FieldEffect(World& home, double atX, double atY, int ofKind)
    : world(home), x(atX), y(atY), kind(ofKind) {
  // Only a trap draws, and it starts hidden whenever the draw is not 0. A hidden trap keeps state
  // -1, which the list still fires as armed.
  state = kind != kStairs && GetRandomUpTo(kHiddenDraw) != 0 ? kHidden : kArmed;
  // This also loads for the stairs, although FloorPort's trigger never plays it.
  switchSound.load(resource(AssetId::SwitchSound));
}

FieldEffect::~FieldEffect() {
  switchSound.unload();
  picture.unload();
}

void FieldEffect::trigger() {
  // The sound plays before the kind check, so even a kind outside 1 to 5 clicks.
  switchSound.play(platform::PlayKind::Once);
  if (kind < kMine || kind > kDepression) return;
  if (world.host != nullptr) world.host->writeMessage(kTrapLines[kind]);
  if (world.effects != nullptr) {
    if (UnitEffectSlot* slot = world.effects->allocUnitEffectSlot()) {
      *slot = makeTrapEffect(world, kind, x, y);
      // The slot handed out is the cursor's.
      world.effects->focused = world.effects->unitEffectCursor;
      if (world.host != nullptr) world.host->setUpdateMask(EffectPool::kFocusMaskBit);
    }
  }
  // Only the depression trap runs alone. Its update answers true three list steps later, and that
  // ends the alone-run.
  if (kind == kDepression && world.fieldEffects != nullptr) world.fieldEffects->setActive(this);
}

bool FieldEffect::update() {
  // The list resets state to kRearmSteps on every touch, so counting down here lets the ten steps
  // pass only while she is off the effect.
  if (state > 0) --state;
  if (triggerCount == 0) return false;
  ++triggerCount;
  // triggerCount is 1 at the firing, so the next steps give 2, 3 and then 4. Only 4 answers true;
  // later steps keep counting and answer false.
  return triggerCount == 1 + kStepsAfterFiring;
}

void FieldEffect::draw(ScreenContext& context) {
  if (state < 0 || !context.camera.isVisible(x, y)) return;
  // Keeps the picture table from being read with a kind outside 0 to 5.
  if (kind < kStairs || kind >= kKinds) return;
  if (!picture.loaded) picture.load(resource(kPictures[kind]));
  if (state > 0) {
    context.setBright(kDimmed, kDimmed, kDimmed);
  } else {
    context.setBright(kFullBright, kFullBright, kFullBright);
  }
  int w = 0;
  int h = 0;
  picture.size(&w, &h);
  // The halves are integer halves: a 33 by 21 picture is offset by 16 and 10.
  drawOnGround(context, picture, x - w / 2, y - h / 2, 1);
}
