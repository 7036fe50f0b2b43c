// A busy battle floor: sixteen battle units walking and animating around the
// heroine while a full effect pool plays, stepped and drawn as the dungeon
// does every frame. Reports the step and the whole frame (step and drawing)
// in milliseconds, median and 95th percentile, and heap allocations per
// frame once warm.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "FullPool.h"
#include "HeapCount.h"
#include "frame/ResourceCatalog.h"
#include "world/monsters/MonsterList.h"
#include "world/units/BattleUnit.h"

namespace {

constexpr int kUnits = 16;
constexpr double kPi = std::numbers::pi;

// A battle unit that walks a slow circle with a back-and-forth animation, so
// that every frame moves it, pushes it against the others and turns its
// sprite.
class Walker : public BattleUnit {
 public:
  Walker(World& home, double startX, double startY, double heading, DX_DivTexture& sheet)
      : BattleUnit(home, startX, startY, 20.0), heading_(heading) {
    sprite = &sheet;
    maxHp = 100;
    hp = 100;
    setState(kIdle);
  }
  int enterIdle() override {
    setAnimation(4, 0, 8, 1);
    return 0;
  }
  int updateIdle() override {
    heading_ += 0.02;
    movePolar(1.5, heading_);
    return 0;
  }

 private:
  double heading_;
};

class BattleFloor {
 public:
  explicit BattleFloor(FloorScene& scene)
      : scene_(scene), pool_(scene), sheet_(resource(AssetId::BeastSheet1), DX_DivTexture::Cut::ByEntryGrid) {
    World& world = scene.world();
    if (world.monsters == nullptr) world.monsters = makeInWorld<MonsterList>();
    const double px = world.player->x;
    const double py = world.player->y;
    for (int i = 0; i < kUnits; ++i) {
      const double a = 2 * kPi * i / kUnits;
      world.monsters->units.push_back(
          std::make_shared<Walker>(world, px + 96 * std::cos(a), py - 96 * std::sin(a), a + kPi / 2, sheet_));
    }
    world.floorMap->drawList.updateDepths();
  }
  ~BattleFloor() { scene_.world().monsters->units.clear(); }

  void step() {
    World& world = scene_.world();
    world.effects->update(false);
    for (const auto& unit : world.monsters->units) unit->update();
  }

  void draw(int tick) {
    pool_.setFrames(tick);
    pool_.drawFrame();
    pool_.keepEndless();
    scene_.renderer().drawMinimap(scene_.world());
  }

 private:
  FloorScene& scene_;
  FullPool pool_;
  DX_DivTexture sheet_;
};

double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  const auto at = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1));
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
  return samples[at];
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BattleFrame(benchmark::State& state) {
  FloorScene& scene = FloorScene::instance();
  if (!scene.started()) return state.SkipWithError(scene.failure().c_str());
  BattleFloor floor(scene);
  floor.step();  // warm up
  floor.draw(0);
  std::vector<double> steps;
  std::vector<double> frames;
  steps.reserve(100000);
  frames.reserve(100000);
  int tick = 0;
  const long long before = heapAllocations();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    floor.step();
    steps.push_back(millisecondsSince(start));
    floor.draw(++tick);
    frames.push_back(millisecondsSince(start));
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(heapAllocations() - before) /
                                                          static_cast<double>(state.iterations()));
  state.counters["step_median_ms"] = percentile(steps, 0.5);
  state.counters["step_p95_ms"] = percentile(steps, 0.95);
  state.counters["frame_median_ms"] = percentile(frames, 0.5);
  state.counters["frame_p95_ms"] = percentile(frames, 0.95);
}
BENCHMARK(BattleFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
