// Building a dungeon floor, and drawing a floor view (the lit tiles, the
// heroine with her shadow, the minimap) through the software renderer as the
// dungeon shows it every frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <numbers>

#include "frame/Config.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "scenes/GameContext.h"
#include "tools/FloorText.h"
#include "world/Character.h"
#include "world/FloorMap.h"

namespace {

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
    GameContext& context = world_->context;
    context.player->x = start.x;
    context.player->y = start.y;
    sharedScreenContext().camera.setPosition(start.x, start.y);
    context.floorMap->drawList.updateDepths();
  }

  bool started() const { return started_; }
  floortext::FloorWorld& world() { return *world_; }
  FloorMap& map() { return *world_->context.floorMap; }
  ScreenContext& screen() { return sharedScreenContext(); }

 private:
  FloorScene() {
    // The pictures are read from the game's working folder.
    std::filesystem::current_path(GAME_DIR_PATH);
    Config::instance().load();
    platformUseHost(&host_);
    started_ = platformStart() == 0;
    if (!started_) return;
    SetSamplingFilter(1);  // bilinear, as the game draws

    world_ = std::make_unique<floortext::FloorWorld>();
    GameContext& context = world_->context;
    context.player = std::make_shared<Character>(0.0, 0.0);
    heroineSheet_ = std::make_unique<DX_DivTexture>(resource(AssetId::HeroineSheet), DX_DivTexture::Cut::ByEntryGrid);
    context.player->sprite = heroineSheet_.get();
    shadow_.load(resource(AssetId::UnitShadow));
    sharedUnitShadow = &shadow_;
    sharedScreenContext().camera.setAngles(std::numbers::pi / 4, -5 * std::numbers::pi / 16);
  }

  platform::HeadlessHost host_;
  bool started_ = false;
  std::unique_ptr<floortext::FloorWorld> world_;
  DX_Texture shadow_;
  std::unique_ptr<DX_DivTexture> heroineSheet_;
};

void FloorGenerate(benchmark::State& state) {
  FloorScene& scene = FloorScene::instance();
  if (!scene.started()) return state.SkipWithError("the platform did not start (is the game running?)");
  const int floor = static_cast<int>(state.range(0));
  unsigned seed = 1;
  for (auto _ : state) {
    platform::seedRandom(seed++);
    benchmark::DoNotOptimize(scene.world().generate(2, floor));
  }
}
BENCHMARK(FloorGenerate)->Arg(3)->Arg(10)->Unit(benchmark::kMicrosecond);

// The whole view: clear, floor, draw list, minimap.
void FloorView(benchmark::State& state) {
  FloorScene& scene = FloorScene::instance();
  if (!scene.started()) return state.SkipWithError("the platform did not start (is the game running?)");
  scene.buildViewFloor();
  for (auto _ : state) {
    ClearScreen();
    scene.map().draw(scene.screen());
    scene.map().drawList.draw(scene.screen());
    scene.map().drawMinimap();
  }
}
BENCHMARK(FloorView)->Unit(benchmark::kMillisecond);

}  // namespace
