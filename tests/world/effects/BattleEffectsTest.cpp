// The effects an attack shows at its victim: each landed entry's kind, and
// the miss sign when a reported attack lands nothing; the effects draw from
// the random source between the hit test and the damage. The effects load
// their pictures, so the platform runs on the headless host with small
// stand-in pictures in a fresh folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "frame/ResourceCatalog.h"
#include "platform/render/Image.h"
#include "tests/world/BattleWorldFixture.h"
#include "tests/world/FloorWorldFixture.h"
#include "world/effects/EffectPool.h"
#include "world/effects/MissEffect.h"
#include "world/effects/Slash.h"

namespace {

using battletest::Fighter;
using battletest::listOf;
using battletest::ScriptedRandom;


class BattleEffects : public HeadlessPlatformFixture {
 protected:
  void SetUp() override {
    HeadlessPlatformFixture::SetUp();
    if (HasFatalFailure()) return;
    writeGreyPicture(AssetId::SlashEffect, 16, 16);
    writeGreyPicture(AssetId::MissEffect, 16, 16);
    world.floorMap = makeInWorld<FloorMap>();
    world.effects = makeInWorld<EffectPool>(world);
  }
  void TearDown() override {
    platform::setRandomSource(nullptr);
    world.releaseAll();
    HeadlessPlatformFixture::TearDown();
  }

  // The map effects in the pool, in slot order.
  std::vector<const UnitEffect*> shown() const {
    std::vector<const UnitEffect*> out;
    for (const auto& slot : world.effects->unitEffects) {
      if (slot != nullptr) out.push_back(slot.get());
    }
    return out;
  }

  Camera camera;
  World world{&camera};
};

TEST_F(BattleEffects, ALandedEntryShowsItsKindBeforeTheDamageIsDrawn) {
  Fighter unit(world, 200, 300);
  ScriptedRandom random({0, 0, 0, 0, 15});
  platform::setRandomSource(&random);
  EXPECT_EQ(unit.receiveAttack(listOf({{10, 999, 0, 0, EffectPool::kSlash}}, 0), true), 1);
  EXPECT_EQ(random.bounds, (std::vector<int>{65536, 32, 32, 32, 30})) << "hit test, the slash, then the damage";
  EXPECT_DOUBLE_EQ(unit.hp, 86);
  const auto effects = shown();
  ASSERT_EQ(effects.size(), 1u);
  const UnitEffect& first = *effects[0];
  EXPECT_EQ(typeid(first), typeid(Slash));
  EXPECT_EQ(effects[0]->x, 200);
  EXPECT_EQ(effects[0]->y, 300);
}

TEST_F(BattleEffects, AReportedMissShowsTheMissSign) {
  struct Case {
    bool report;
    size_t effects;
  };
  for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
    world.effects->clear();
    Fighter unit(world, 200, 300);
    ScriptedRandom random({65536});
    platform::setRandomSource(&random);
    EXPECT_EQ(unit.receiveAttack(listOf({{10, 0.9, 0, 0, EffectPool::kSlash}}, 0), c.report), 0);
    const auto effects = shown();
    ASSERT_EQ(effects.size(), c.effects) << "report " << c.report;
    if (c.effects == 1) {
      const UnitEffect& first = *effects[0];
      EXPECT_EQ(typeid(first), typeid(MissEffect));
    }
  }
}

TEST_F(BattleEffects, AnEmptyListReportedShowsTheMissSign) {
  Fighter unit(world, 200, 300);
  EXPECT_EQ(unit.receiveAttack(std::make_shared<AttackDataList>(), true), 0);
  const auto effects = shown();
  ASSERT_EQ(effects.size(), 1u);
  const UnitEffect& first = *effects[0];
  EXPECT_EQ(typeid(first), typeid(MissEffect));
}

}  // namespace
