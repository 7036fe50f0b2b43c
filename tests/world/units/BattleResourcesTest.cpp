// The shared battle sounds and signs: loaded through the catalog, and which
// sound each reported event plays. The platform runs on the headless host,
// which records the sounds instead of playing them, with stand-in files in a
// fresh folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/render/Image.h"
#include "tests/world/BattleWorldFixture.h"
#include "tests/world/FloorWorldFixture.h"
#include "world/units/BattleResources.h"

namespace {

namespace fs = std::filesystem;
using battletest::Fighter;
using battletest::listOf;
using battletest::ScriptedRandom;

class BattleSounds : public HeadlessPlatformFixture {
 protected:
  void SetUp() override {
    HeadlessPlatformFixture::SetUp();
    if (HasFatalFailure()) return;
    for (AssetId id : {AssetId::CureSound, AssetId::MissSound, AssetId::PoisonSound, AssetId::DepressionSound,
                       AssetId::SpeedUpSound, AssetId::SlowSound}) {
      writeShortWav(id);
    }
    writeGreyPicture(AssetId::NoticeSign, 16, 16);
    writeGreyPicture(AssetId::SleepSigns, 32, 48);
    loadBattleResources(resources);
    world.floorMap = makeInWorld<FloorMap>();
    // Units reach the shared sounds and signs through this pointer.
    world.battleResources = &resources;
  }
  void TearDown() override {
    // The random source is unset and the world released before the resources it points to.
    platform::setRandomSource(nullptr);
    world.releaseAll();
    releaseBattleResources(resources);
    HeadlessPlatformFixture::TearDown();
  }

  BattleResources resources;
  Camera camera;
  World world{&camera};
};

TEST_F(BattleSounds, EveryAssetLoads) {
  for (const DX_Se* se : {&resources.cure, &resources.miss, &resources.poison, &resources.depression,
                          &resources.speedUp, &resources.slow}) {
    EXPECT_TRUE(se->loaded);
  }
  EXPECT_TRUE(resources.notice.loaded);
  EXPECT_TRUE(resources.sleep.loaded);
  // The 48 px tall sign sheet splits into three chips of 16 px.
  EXPECT_EQ(resources.sleep.count, 3) << "three chips in one column";
}

TEST_F(BattleSounds, EachReportedEventPlaysItsSound) {
  struct Case {
    const char* what;
    void (*act)(BattleUnit&);
    DX_Se BattleResources::* sound;  // null: silent
  };
  // In the miss cases the single entry has accuracy 0; the bool passed to receiveAttack, like the
  // one passed to heal, decides whether a sound plays.
  const Case cases[] = {
      {"haste", [](BattleUnit& u) { u.applyStatus(kStatusHaste, 9); }, &BattleResources::speedUp},
      {"slow", [](BattleUnit& u) { u.applyStatus(kStatusSlow, 9); }, &BattleResources::slow},
      {"poison", [](BattleUnit& u) { u.applyStatus(kStatusPoison, 9); }, &BattleResources::poison},
      {"lethargy", [](BattleUnit& u) { u.applyStatus(kStatusLethargy, 9); }, &BattleResources::depression},
      {"heal", [](BattleUnit& u) { u.heal(5, true); }, &BattleResources::cure},
      {"max HP", [](BattleUnit& u) { u.raiseMaxHp(5, true); }, &BattleResources::cure},
      {"quiet heal", [](BattleUnit& u) { u.heal(5, false); }, nullptr},
      {"miss", [](BattleUnit& u) { u.receiveAttack(listOf({{5, 0, 0, 0, -1}}, 0), true); }, &BattleResources::miss},
      {"quiet miss", [](BattleUnit& u) { u.receiveAttack(listOf({{5, 0, 0, 0, -1}}, 0), false); }, nullptr},
  };
  ScriptedRandom random;
  // The scripted random source serves the draws receiveAttack makes and is unset in TearDown.
  platform::setRandomSource(&random);
  for (const Case& c : cases) {
    Fighter unit(world, 200, 200);
    // Counting from the calls already recorded lets each case check only its own sound.
    const std::size_t before = host_.soundCalls().size();
    c.act(unit);
    const auto& calls = host_.soundCalls();
    if (c.sound == nullptr) {
      EXPECT_EQ(calls.size(), before) << c.what;
      continue;
    }
    ASSERT_EQ(calls.size(), before + 1) << c.what;
    // The recorded handle must be the block of the expected sound.
    EXPECT_EQ(calls.back().handle, *(resources.*c.sound).block) << c.what;
  }
}

}  // namespace

namespace {

// The same setup serves the sign tests.
class BattleSigns : public BattleSounds {};

TEST_F(BattleSigns, TheSleepSignTurnsEvery32StateFramesAndOnlyTheLivingDraw) {
  ScreenContext context;
  Fighter unit(world, 200, 200);
  unit.setState(BattleUnit::kAsleep);
  unit.noticeTimer = 30;
  struct Case {
    int stateFrame, row;
  };
  // The row is the state frame divided by 32, taken modulo 3: frame 70 gives 2, and frame 96 gives
  // 3 mod 3 = 0.
  for (const Case& c : {Case{0, 0}, Case{31, 0}, Case{32, 1}, Case{70, 2}, Case{96, 0}}) {
    unit.stateFrame = c.stateFrame;
    unit.draw(context);
    EXPECT_EQ(resources.sleep.row, c.row) << "state frame " << c.stateFrame;
  }
  // State frame 40 would give row 1, so row 0 staying in place shows that a unit with 0 HP draws
  // no sign.
  unit.stateFrame = 40;
  unit.hp = 0;
  unit.draw(context);
  EXPECT_EQ(resources.sleep.row, 0) << "a dead unit draws nothing";
}

}  // namespace
