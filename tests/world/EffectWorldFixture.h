// A world for the tests of the map effects that load their pictures and of
// the monsters that make them: the platform on the headless host with grey
// stand-in pictures and short sounds, an open room of floor, a monster list,
// the effect pool, a host that writes the lines down, and scripted random
// numbers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "BattleWorldFixture.h"
#include "FloorWorldFixture.h"
#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/Random.h"
#include "support/Constants.h"
#include "world/World.h"
#include "world/effects/EffectPool.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/monsters/MonsterList.h"

class EffectWorld : public HeadlessPlatformFixture {
 protected:
  // Tiles 1-30 both ways are one room.
  static constexpr int kRoomTo = 30;

  void SetUp() override {
    HeadlessPlatformFixture::SetUp();
    if (HasFatalFailure()) return;
    writeGreyPicture(AssetId::ExplosionEffect, 256, 256 * 11);
    writeGreyPicture(AssetId::BubbleEffect, 64, 64 * 11);
    writeGreyPicture(AssetId::FireArrowEffect, 32, 16);
    for (AssetId id : {AssetId::ThunderEffect, AssetId::Thunder2Effect}) writeGreyPicture(id, 64, 256);
    for (AssetId id : {AssetId::SpeedUpEffect, AssetId::SpeedDownEffect, AssetId::DepressionEffect,
                       AssetId::SlashEffect, AssetId::MissEffect}) {
      writeGreyPicture(id, 64, 64);
    }
    writeGreyPicture(AssetId::PortEffect, 64, 96);
    for (AssetId id : {AssetId::ExplosionSound, AssetId::ThunderSound, AssetId::BubbleSound, AssetId::SpeedUpSound,
                       AssetId::SlowSound, AssetId::DepressionSound, AssetId::SlashSound}) {
      writeShortWav(id);
    }
    screen.camera.setAngles(0, kDungeonPitch);
    world.floorMap = makeInWorld<FloorMap>();
    for (int ty = 1; ty <= kRoomTo; ++ty) {
      for (int tx = 1; tx <= kRoomTo; ++tx) world.floorMap->setCell(tx, ty, kRoomCell, 1);
    }
    world.monsters = makeInWorld<MonsterList>();
    world.effects = makeInWorld<EffectPool>(world);
    world.host = &host;
    platform::setRandomSource(&random);
  }
  void TearDown() override {
    platform::setRandomSource(nullptr);
    world.releaseAll();
    HeadlessPlatformFixture::TearDown();
  }

  void script(std::vector<int> draws) { random = battletest::ScriptedRandom(std::move(draws)); }
  Character& addPlayer(double x, double y) {
    world.player = std::make_shared<Character>(world, record, x, y);
    world.player->maxHp = 100;
    world.player->hp = 100;
    return *world.player;
  }
  std::shared_ptr<battletest::Fighter> addMonster(double x, double y) {
    auto monster = std::make_shared<battletest::Fighter>(world, x, y);
    world.monsters->units.push_back(monster);
    return monster;
  }
  // The map effects in the ring, in slot order.
  std::vector<UnitEffect*> mapEffects() {
    std::vector<UnitEffect*> out;
    for (auto& slot : world.effects->unitEffects) {
      if (slot != nullptr) out.push_back(slot.get());
    }
    return out;
  }
  // How many sounds have started on the headless host.
  int soundsStarted() const {
    int n = 0;
    for (const auto& call : host_.soundCalls()) n += call.kind == platform::HeadlessHost::SoundCall::Kind::Start;
    return n;
  }

  // A fixed 5-point blow that always lands.
  static std::shared_ptr<AttackDataList> blow() {
    return battletest::listOf({{5, 999, AttackFlag::Fixed, 0, -1}}, 0);
  }

  // Declared before the world: the heroine stores herself into it.
  SaveRecord record;
  ScreenContext screen;
  World world{&screen.camera};
  battletest::MessageHost host;
  battletest::ScriptedRandom random;
};
