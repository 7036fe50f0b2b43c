// The traps and the field-effect list, on the headless host (a trap's
// attack effect loads its pictures): each kind's firing, line, attack and
// re-arming; a hidden trap shown from its first firing on; the depression
// trap running alone; the list's drawing; and a list cleared while a trap
// ran alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/world/EffectWorldFixture.h"
#include "tests/world/FieldEffectHost.h"
#include "world/effects/AttackEffect.h"
#include "world/effects/BombA_Attack.h"
#include "world/effects/BoostEffect.h"
#include "world/effects/DepressionEffect.h"
#include "world/effects/PoisonBubble.h"
#include "world/effects/SlowEffect.h"
#include "world/traps/FieldEffect.h"
#include "world/traps/FieldEffectList.h"

namespace {

constexpr int kActiveBit = 0x08;
constexpr int kFocusBit = 0x10;

class TrapWorld : public EffectWorld {
 protected:
  void SetUp() override {
    EffectWorld::SetUp();
    if (HasFatalFailure()) return;
    writeShortWav(AssetId::SwitchSound);
    for (AssetId id : {AssetId::FieldPort, AssetId::FieldMine, AssetId::FieldBoost, AssetId::FieldSlow,
                       AssetId::FieldPoison, AssetId::FieldDepression}) {
      writeGreyPicture(id, 64, 64);
    }
    world.fieldEffects = makeInWorld<FieldEffectList>(world);
    world.host = &scene;
  }

  FieldEffectList& list() { return *world.fieldEffects; }
  // A trap of `kind` at (x, y), shown or hidden by its one draw.
  FieldEffect& lay(int kind, double x, double y, bool hidden = false) {
    script({hidden ? 1 : 0});
    list().effects.push_back(std::make_unique<FieldEffect>(world, x, y, kind));
    script({});
    return *list().effects.back();
  }
  // The pool steps until the trap's effect has played.
  void playFocused() {
    for (int i = 0; i < 100 && world.effects->focused != EffectPool::kNoFocus; ++i)
      world.effects->update(false);
  }

  // Draws the list alone on a black screen and answers the brightest red
  // it left: 0 when nothing was drawn.
  int drawnBrightness() {
    SetBlendMode(platform::BlendMode::None, 255);
    ClearScreen();
    list().draw(screen);
    FlipScreen();
    int brightest = 0;
    for (std::uint32_t p : host_.lastFrame())
      brightest = std::max(brightest, static_cast<int>((p >> 16) & 0xFF));
    return brightest;
  }

  FieldEffectHost scene;
};

TEST_F(TrapWorld, EachTrapFiresOnceOnContactAndAgainOnlyAfterTenStepsAway) {
  using Unit = BattleUnit;
  struct Case {
    int kind;
    const char* line;
    std::function<bool(UnitEffect*)> isItsEffect;
    // What the attack did to a unit in reach (she, a monster beside her).
    std::function<void(const Unit&)> struck;
  };
  const auto inStatus = [](int status) {
    return [status](const Unit& u) {
      EXPECT_EQ(u.statusTimers[status], 240);
      EXPECT_EQ(u.hp, 100);
    };
  };
  const Case cases[] = {
      {FieldEffect::kMine, "地雷が発動した",
       [](UnitEffect* e) { return dynamic_cast<BombA_Attack*>(e) != nullptr; },
       [](const Unit& u) {
         EXPECT_EQ(u.hp, 50) << "half the current HP";
         EXPECT_EQ(u.hurtTimer, 16) << "stunned";
       }},
      {FieldEffect::kBooster, "加速装置が発動した",
       [](UnitEffect* e) { return dynamic_cast<BoostEffect*>(e) != nullptr; }, inStatus(kStatusHaste)},
      {FieldEffect::kDecelerator, "減速装置が発動した",
       [](UnitEffect* e) { return dynamic_cast<SlowEffect*>(e) != nullptr; }, inStatus(kStatusSlow)},
      {FieldEffect::kPoisonSwamp, "毒沼だ",
       [](UnitEffect* e) { return dynamic_cast<PoisonBubble*>(e) != nullptr; }, inStatus(kStatusPoison)},
      {FieldEffect::kDepression, "デプレッションが発動した",
       [](UnitEffect* e) { return dynamic_cast<DepressionEffect*>(e) != nullptr; },
       inStatus(kStatusLethargy)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const bool runsAlone = c.kind == FieldEffect::kDepression;
    scene = FieldEffectHost();
    world.effects->clear();
    world.monsters->clear();
    list().clear();
    Character& heroine = addPlayer(1000, 1000);
    auto beside = addMonster(1040, 1000);
    auto away = addMonster(1300, 1000);
    FieldEffect& trap = lay(c.kind, 1000, 1000);

    const int sounds = soundsStarted();
    list().update();
    EXPECT_EQ(soundsStarted(), sounds + 1) << "the switch";
    EXPECT_EQ(scene.lines, std::vector<std::string>{c.line});
    EXPECT_EQ(trap.state, FieldEffect::kRearmSteps);
    EXPECT_EQ(trap.triggerCount, 1);
    EXPECT_EQ(scene.mask, kFocusBit | (runsAlone ? kActiveBit : 0));
    EXPECT_EQ(list().active, runsAlone ? 0 : FieldEffectList::kNoActive);

    // The focused effect is the trap's: its kind, list, reach, no attacker.
    ASSERT_NE(world.effects->focused, EffectPool::kNoFocus);
    auto* effect = dynamic_cast<AttackEffect*>(world.effects->unitEffects[world.effects->focused].get());
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(c.isItsEffect(effect));
    EXPECT_EQ(effect->list, trapAttackLists()[c.kind]);
    EXPECT_EQ(effect->attacker, nullptr);
    EXPECT_EQ(effect->radius, 64);
    EXPECT_EQ(effect->x, 1000);
    EXPECT_EQ(effect->y, 1000);

    playFocused();
    EXPECT_EQ(scene.mask & kFocusBit, 0) << "the pool lets the world go";
    c.struck(heroine);
    c.struck(*beside);
    EXPECT_EQ(away->hp, 100);
    for (int s = 0; s < kStatusKinds; ++s) EXPECT_EQ(away->statusTimers[s], 0) << "out of reach";
    EXPECT_EQ(heroine.exp, 0);

    // Three list steps after the firing a trap running alone lets go.
    for (int i = 0; i < 3; ++i) list().update();
    EXPECT_EQ(scene.mask, 0);
    EXPECT_EQ(list().active, FieldEffectList::kNoActive);

    // Standing on it fires nothing more.
    for (int i = 0; i < 20; ++i) list().update();
    EXPECT_EQ(scene.count(c.line), 1);
    EXPECT_EQ(trap.state, FieldEffect::kRearmSteps);

    // Each step counts down before it looks at her: back after eight steps
    // away is too early, after ten the trap is armed and fires again.
    heroine.x += 100;
    for (int i = 0; i < 8; ++i) list().update();
    heroine.x -= 100;
    list().update();
    EXPECT_EQ(scene.count(c.line), 1) << "back too early";
    heroine.x += 100;
    for (int i = 0; i < 10; ++i) list().update();
    EXPECT_EQ(trap.state, FieldEffect::kArmed);
    heroine.x -= 100;
    list().update();
    EXPECT_EQ(scene.count(c.line), 2);
  }
}

// Her radius is 20 and a trap's 8: it fires when her centre is closer than
// 28 px, strictly.
TEST_F(TrapWorld, ATrapFiresOnlyWhenHerCircleOverlapsIt) {
  struct Case {
    double dx, dy;
    bool fires;
  };
  const Case cases[] = {{27.9, 0, true}, {28, 0, false}, {0, 27.9, true},
                        {-28, 0, false}, {19, 20, true}, {20, 20, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
    scene = FieldEffectHost();
    world.effects->clear();
    list().clear();
    addPlayer(1000 + c.dx, 1000 + c.dy);
    lay(FieldEffect::kBooster, 1000, 1000);
    list().update();
    EXPECT_EQ(scene.count("加速装置が発動した"), c.fires ? 1 : 0);
  }
}

TEST_F(TrapWorld, AHiddenTrapIsShownFromItsFirstFiringOnDimmedUntilArmedAgain) {
  screen.camera.setPosition(1000, 1000);
  ASSERT_TRUE(screen.camera.isVisible(1000, 1000));
  Character& heroine = addPlayer(1000, 1200);
  FieldEffect& trap = lay(FieldEffect::kBooster, 1000, 1000, true);
  FieldEffect& farOff = lay(FieldEffect::kMine, 1000, 9000);
  ASSERT_FALSE(screen.camera.isVisible(farOff.x, farOff.y));
  EXPECT_EQ(trap.state, FieldEffect::kHidden);

  std::vector<FloorPoint> shown;
  list().collectShown(shown);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].y, 9000);
  EXPECT_EQ(drawnBrightness(), 0);
  EXPECT_FALSE(trap.picture.loaded) << "a hidden trap is not drawn";
  EXPECT_FALSE(farOff.picture.loaded) << "nor one out of view";

  heroine.y = 1000;
  list().update();
  EXPECT_EQ(scene.count("加速装置が発動した"), 1) << "hidden traps are armed";
  list().collectShown(shown);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].y, 1000) << "in list order";
  const int dimmed = drawnBrightness();
  EXPECT_GT(dimmed, 0);
  ASSERT_TRUE(trap.picture.loaded);
  EXPECT_EQ(trap.picture.entry, &resource(AssetId::FieldBoost));
  EXPECT_EQ(screen.currentBright, ScreenContext::pack(128, 128, 128)) << "dimmed while she stands on it";

  heroine.y = 1200;
  for (int i = 0; i < 9; ++i) list().update();
  list().draw(screen);
  EXPECT_EQ(screen.currentBright, ScreenContext::pack(128, 128, 128)) << "still re-arming";
  list().update();
  EXPECT_GT(drawnBrightness(), dimmed);
  EXPECT_EQ(screen.currentBright, ScreenContext::pack(255, 255, 255));
  EXPECT_EQ(trap.state, FieldEffect::kArmed) << "never hidden again";
}

TEST_F(TrapWorld, WhileADepressionTrapPlaysTheListRunsOnlyThatTrap) {
  addPlayer(1000, 1000);
  lay(FieldEffect::kDepression, 1000, 1000);
  FieldEffect& other = lay(FieldEffect::kMine, 1500, 1000);
  other.state = 5;

  list().update();
  EXPECT_EQ(scene.mask, kActiveBit | kFocusBit);
  EXPECT_EQ(other.state, 4) << "the rest of the firing step runs as usual";
  for (int i = 0; i < 2; ++i) list().update();
  EXPECT_EQ(list().active, 0);
  EXPECT_EQ(other.state, 4) << "the others wait";
  list().update();
  EXPECT_EQ(list().active, FieldEffectList::kNoActive);
  EXPECT_EQ(scene.mask, kFocusBit) << "the effect may still play";
  list().update();
  EXPECT_EQ(other.state, 3);
}

// A floor may end while a depression trap runs alone (a boss's death): the
// next floor's list must step as a whole, not run whatever effect now has
// the old index, and the scene must not go on holding the world for it.
TEST_F(TrapWorld, ClearingTheListLetsGoOfTheTrapThatRanAlone) {
  Character& heroine = addPlayer(1000, 1000);
  lay(FieldEffect::kDepression, 1000, 1000);
  list().update();
  ASSERT_EQ(list().active, 0);
  ASSERT_NE(scene.mask & kActiveBit, 0);

  world.effects->clear();
  list().clear();
  EXPECT_EQ(list().active, FieldEffectList::kNoActive);
  EXPECT_EQ(scene.mask & kActiveBit, 0);

  // She arrives on the next floor right on a trap, the first of its list.
  heroine.x = 2000;
  lay(FieldEffect::kBooster, 2000, 1000);
  list().update();
  EXPECT_EQ(scene.count("加速装置が発動した"), 1);
}

}  // namespace
