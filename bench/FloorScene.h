// One running floor of dungeon 2 on a headless platform session, shared by
// every benchmark of the program that draws a floor (the platform starts
// once per process).
#pragma once

#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

#include "PrivateGameFolder.h"
#include "frame/Config.h"
#include "frame/DX_Texture.h"
#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "tools/FloorText.h"
#include "world/World.h"
#include "world/dungeon/FloorRenderer.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"

// One running floor of dungeon 2, built once for every benchmark of the run.
class FloorScene {
 public:
  static FloorScene& instance() {
    static FloorScene scene;
    return scene;
  }

  // The same floor every run, the heroine at its start.
  void buildViewFloor() {
    platform::seedRandom(7);
    const FloorPoint start = world_->generate(2, 3);
    World& world = world_->world;
    world.player->x = start.x;
    world.player->y = start.y;
    sharedScreenContext().camera.setPosition(start.x, start.y);
    world.floorMap->drawList.updateDepths();
  }

  bool started() const { return started_; }
  // Why the scene is not there, when it is not.
  const std::string& failure() const { return failure_; }
  floortext::FloorWorld& floorWorld() { return *world_; }
  World& world() { return world_->world; }
  FloorRenderer& renderer() { return *renderer_; }
  ScreenContext& screen() { return sharedScreenContext(); }

 private:
  FloorScene() {
    // The pictures are read from a copy of the game's working folder.
    if (!folder_.ready()) {
      failure_ = folder_.error();
      return;
    }
    Config::instance().load();
    platformUseHost(&host_);
    started_ = platformStart() == 0;
    if (!started_) {
      failure_ =
          "the platform did not start in " + folder_.path().string() + " (its reason is printed above)";
      return;
    }
    SetSamplingFilter(1);  // bilinear, as the game draws

    // The world is seen by the screen's camera, as in the game.
    world_ = std::make_unique<floortext::FloorWorld>();
    World& world = world_->world;
    world.camera = &sharedScreenContext().camera;
    // The heroine loads her own sheet at her first draw.
    world.player = std::make_shared<Character>(world, record_, 0.0, 0.0);
    renderer_ = std::make_unique<FloorRenderer>();
    shadow_.load(resource(AssetId::UnitShadow));
    world.unitShadow = &shadow_;
    sharedScreenContext().camera.setAngles(std::numbers::pi / 4, -5 * std::numbers::pi / 16);
  }

  // Declared in the order they are needed, so they go in the reverse: the
  // pictures and the world before the platform host, the folder last.
  PrivateGameFolder folder_{GAME_DIR_PATH};
  platform::HeadlessHost host_;
  bool started_ = false;
  std::string failure_;
  DX_Texture shadow_;
  std::unique_ptr<FloorRenderer> renderer_;
  SaveRecord record_;
  std::unique_ptr<floortext::FloorWorld> world_;
};
