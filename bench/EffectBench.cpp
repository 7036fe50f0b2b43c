// A full effect pool on a running floor: 32 magic circles on the screen ring
// and 128 sparks, signs and rings on the map ring around the heroine, stepped
// and drawn as the dungeon does every frame. Reports milliseconds per frame
// and heap allocations per frame once warm (stepping and drawing should make
// none; only making an effect allocates).
#include <benchmark/benchmark.h>

#include "FullPool.h"
#include "HeapCount.h"
#include "platform/Platform.h"

namespace {

void reportAllocations(benchmark::State& state, long long before) {
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(heapAllocations() - before) /
                                                          static_cast<double>(state.iterations()));
}

// Stepping alone: 160 effects, none finishing.
void EffectPoolUpdate(benchmark::State& state) {
  FloorScene& scene = FloorScene::instance();
  if (!scene.started()) return state.SkipWithError(scene.failure().c_str());
  FullPool full(scene);
  full.pool().update(false);  // warm up
  const long long before = heapAllocations();
  for (auto _ : state) full.pool().update(false);
  reportAllocations(state, before);
}
BENCHMARK(EffectPoolUpdate)->Unit(benchmark::kMicrosecond);

// The floor and every effect drawn: the screen ring additively in slot
// order, then the draw list (the heroine and the 128 map effects).
void EffectPoolDraw(benchmark::State& state) {
  FloorScene& scene = FloorScene::instance();
  if (!scene.started()) return state.SkipWithError(scene.failure().c_str());
  FullPool full(scene);
  full.setFrames(0);
  full.drawFrame();  // warm up
  int tick = 0;
  const long long before = heapAllocations();
  for (auto _ : state) {
    full.setFrames(++tick);
    full.drawFrame();
  }
  reportAllocations(state, before);
  state.counters["visible_map_effects"] = full.visibleMapEffects();
}
BENCHMARK(EffectPoolDraw)->Unit(benchmark::kMillisecond);

// The same floor without effects, to read the effects' share of a frame.
void EffectPoolDrawBaseline(benchmark::State& state) {
  FloorScene& scene = FloorScene::instance();
  if (!scene.started()) return state.SkipWithError(scene.failure().c_str());
  scene.buildViewFloor();
  for (auto _ : state) {
    ClearScreen();
    scene.renderer().draw(scene.world(), scene.screen());
    scene.world().floorMap->drawList.draw(scene.screen());
  }
}
BENCHMARK(EffectPoolDrawBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
