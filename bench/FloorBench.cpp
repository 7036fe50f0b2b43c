// Building a dungeon floor, and drawing a floor view (the lit tiles, the
// heroine with her shadow, the minimap) through the software renderer as the
// dungeon shows it every frame.
#include <benchmark/benchmark.h>

#include "FloorScene.h"
#include "frame/Camera.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "world/dungeon/FloorRenderer.h"
#include "world/floor/FloorMap.h"

namespace {

void FloorGenerate(benchmark::State& state) {
  FloorScene& scene = FloorScene::instance();
  if (!scene.started()) return state.SkipWithError(scene.failure().c_str());
  const int floor = static_cast<int>(state.range(0));
  unsigned seed = 1;
  for (auto _ : state) {
    platform::seedRandom(seed++);
    benchmark::DoNotOptimize(scene.floorWorld().generate(2, floor));
  }
}
BENCHMARK(FloorGenerate)->Arg(3)->Arg(10)->Unit(benchmark::kMicrosecond);

// The whole view: clear, floor, draw list, minimap.
void FloorView(benchmark::State& state) {
  FloorScene& scene = FloorScene::instance();
  if (!scene.started()) return state.SkipWithError(scene.failure().c_str());
  scene.buildViewFloor();
  for (auto _ : state) {
    ClearScreen();
    scene.renderer().draw(scene.world(), scene.screen());
    scene.world().floorMap->drawList.draw(scene.screen());
    scene.renderer().drawMinimap(scene.world());
  }
}
BENCHMARK(FloorView)->Unit(benchmark::kMillisecond);

// The minimap alone, with the camera still (0) or turning every frame (1).
void Minimap(benchmark::State& state) {
  FloorScene& scene = FloorScene::instance();
  if (!scene.started()) return state.SkipWithError(scene.failure().c_str());
  scene.buildViewFloor();
  Camera& camera = scene.screen().camera;
  const double pitch = camera.pitch;
  const double yaw = camera.yaw;
  const bool turning = state.range(0) != 0;
  int frame = 0;
  for (auto _ : state) {
    if (turning) camera.setAngles(yaw + 0.02 * (++frame % 300), pitch);
    scene.renderer().drawMinimap(scene.world());
  }
  camera.setAngles(yaw, pitch);
}
BENCHMARK(Minimap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
