// A full effect pool on a running floor: 32 magic circles on the screen ring
// and 128 sparks, signs and rings on the map ring around the heroine, stepped
// and drawn as the dungeon does every frame. Reports milliseconds per frame
// and heap allocations per frame once warm (stepping and drawing should make
// none; only making an effect allocates).
#include <benchmark/benchmark.h>

#include <memory>

#include "FloorScene.h"
#include "HeapCount.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "world/EffectPool.h"
#include "world/MasicCircle.h"

namespace {

// The natural lifetimes of the map kinds, by spawn kind, to cycle the frames
// through while the effects are kept endless.
int naturalLifetime(int kind) { return kind == EffectPool::kMiss || kind == EffectPool::kLevelUp ? 32 : 16; }

class FullPool {
 public:
  explicit FullPool(FloorScene& scene) : scene_(scene) {
    scene.buildViewFloor();
    World& world = scene.world();
    if (world.effects == nullptr) world.effects = makeInWorld<EffectPool>(world);
    EffectPool& pool = *world.effects;
    pool.clear();
    platform::seedRandom(11);
    const double px = world.player->x;
    const double py = world.player->y;
    for (int i = 0; i < EffectPool::kEffectSlots; ++i) {
      EffectSlot* slot = pool.allocEffectSlot();
      auto circle = std::make_unique<MasicCircle>(px + (i % 8) * 8 - 32, py + (i / 8) * 8 - 16);
      circle->growTime = 60;
      *slot = std::move(circle);
    }
    constexpr int kKinds[] = {EffectPool::kSlash, EffectPool::kMiss, EffectPool::kLevelUp, EffectPool::kRing};
    for (int i = 0; i < EffectPool::kUnitEffectSlots; ++i) {
      pool.spawn(px + (i % 16) * 16 - 128, py + (i / 16) * 16 - 64, kKinds[i % 4]);
      kinds_[pool.unitEffectCursor] = kKinds[i % 4];
    }
    // Kept endless so that the pool stays full however long the run.
    for (auto& e : pool.effects) e->lifetime = Effect::kEndless;
    for (auto& e : pool.unitEffects) e->lifetime = UnitEffect::kEndless;
    world.floorMap->drawList.updateDepths();
  }
  ~FullPool() { scene_.world().effects->clear(); }

  EffectPool& pool() { return *scene_.world().effects; }

  // Every effect on the frame of its life that `tick` gives, so the drawing
  // covers the whole life of each kind.
  void setFrames(int tick) {
    for (auto& e : pool().effects) e->frame = tick % 120;
    for (int i = 0; i < EffectPool::kUnitEffectSlots; ++i) {
      pool().unitEffects[i]->frame = (tick + i) % naturalLifetime(kinds_[i]);
      pool().unitEffects[i]->lifetime = naturalLifetime(kinds_[i]);
    }
  }

  void drawFrame() {
    ScreenContext& screen = scene_.screen();
    ClearScreen();
    scene_.renderer().draw(scene_.world(), screen);
    SetBlendMode(platform::BlendMode::Add, 255);
    for (auto& e : pool().effects) e->draw(screen);
    SetBlendMode(platform::BlendMode::None, 255);
    scene_.world().floorMap->drawList.draw(screen);
  }

  int visibleMapEffects() {
    int n = 0;
    for (auto& e : pool().unitEffects) n += e->isVisible();
    return n;
  }

 private:
  FloorScene& scene_;
  int kinds_[EffectPool::kUnitEffectSlots] = {};
};

void reportAllocations(benchmark::State& state, long long before) {
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(heapAllocations() - before) /
                                                          static_cast<double>(state.iterations()));
}

// Stepping alone: 160 effects, none finishing.
void EffectPoolUpdate(benchmark::State& state) {
  FloorScene& scene = FloorScene::instance();
  if (!scene.started()) return state.SkipWithError("the platform did not start (is the game running?)");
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
  if (!scene.started()) return state.SkipWithError("the platform did not start (is the game running?)");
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
  if (!scene.started()) return state.SkipWithError("the platform did not start (is the game running?)");
  scene.buildViewFloor();
  for (auto _ : state) {
    ClearScreen();
    scene.renderer().draw(scene.world(), scene.screen());
    scene.world().floorMap->drawList.draw(scene.screen());
  }
}
BENCHMARK(EffectPoolDrawBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
