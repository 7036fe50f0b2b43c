// A small world for the unit and battle tests: an open room of floor, a
// monster list, a camera of the test's own and a host that writes down the
// message lines; no platform. Random draws are scripted per test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/Camera.h"
#include "frame/SaveData.h"
#include "platform/Random.h"
#include "support/Constants.h"
#include "support/ScriptedRandom.h"
#include "world/IWorldHost.h"
#include "world/World.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/monsters/MonsterList.h"
#include "world/units/BattleUnit.h"

namespace battletest {

using ScriptedRandom = testsupport::ScriptedRandom;

// Keeps the message lines; the rest of the scene is not asked for here.
class MessageHost : public IWorldHost {
 public:
  void endFloor() override {}
  void setUpdateMask(int) override {}
  void clearUpdateMask(int) override {}
  void openDungeonMenu() override {}
  void closeMenuChain() override {}
  void askYesNo(const std::string&) override {}
  int yesNoAnswer() const override { return -1; }
  void writeMessage(const std::string& line) override { lines.push_back(line); }
  void clearInfo() override { infoLines.clear(); }
  void setInfoLine(const std::string& text) override { infoLines.push_back(text); }

  std::vector<std::string> lines;
  std::vector<std::string> infoLines;
};

// A fighter whose hooks accept every state, with a name of the test's.
class Fighter : public BattleUnit {
 public:
  Fighter(World& home, double startX, double startY, std::string displayName = {})
      : BattleUnit(home, startX, startY, 20), name_(std::move(displayName)) {
    maxHp = 100;
    hp = 100;
  }
  std::string name() const override { return name_; }
  int enterIdle() override { return 0; }
  int enterAttack() override { return 0; }
  int enterHurt() override { return 0; }
  int enterAsleep() override { return 0; }

 private:
  std::string name_;
};

// One entry's list.
inline std::shared_ptr<AttackDataList> listOf(std::vector<AttackData> entries, int stopMode) {
  auto list = std::make_shared<AttackDataList>();
  auto* owned = new AttackData[entries.size()];
  std::copy(entries.begin(), entries.end(), owned);
  list->assign(owned, static_cast<int>(entries.size()), stopMode, AttackDataList::kOwnsArray);
  return list;
}

class BattleWorld : public ::testing::Test {
 protected:
  // Tiles 1-20 both ways are one room.
  static constexpr int kRoomFrom = 1;
  static constexpr int kRoomTo = 20;

  void SetUp() override {
    camera.setAngles(0, kDungeonPitch);
    world = std::make_unique<World>(&camera);
    world->host = &host;
    world->floorMap = makeInWorld<FloorMap>();
    world->monsters = makeInWorld<MonsterList>();
    for (int ty = kRoomFrom; ty <= kRoomTo; ++ty) {
      for (int tx = kRoomFrom; tx <= kRoomTo; ++tx) world->floorMap->setCell(tx, ty, kRoomCell, 1);
    }
    platform::setRandomSource(&random);
  }
  void TearDown() override {
    platform::setRandomSource(nullptr);
    world.reset();
  }

  void script(std::vector<int> draws) {
    random = ScriptedRandom(std::move(draws));
  }
  std::shared_ptr<Fighter> addMonster(double x, double y, std::string displayName = {}) {
    auto monster = std::make_shared<Fighter>(*world, x, y, std::move(displayName));
    world->monsters->units.push_back(monster);
    return monster;
  }
  Character& addPlayer(double x, double y) {
    world->player = std::make_shared<Character>(*world, record, x, y);
    return *world->player;
  }

  Camera camera;
  MessageHost host;
  ScriptedRandom random;
  // Declared before the world: the heroine stores herself into it as she goes.
  SaveRecord record;
  std::unique_ptr<World> world;
};

}  // namespace battletest
