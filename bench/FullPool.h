// A full effect pool on the benchmark floor: 32 magic circles on the screen
// ring and 128 sparks, signs and rings on the map ring around the heroine,
// kept endless so the pool stays full however long a run lasts.
#pragma once

#include <memory>

#include "FloorScene.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "world/effects/EffectPool.h"
#include "world/effects/MasicCircle.h"

// The natural lifetimes of the map kinds, by spawn kind, to cycle the frames
// through while the effects are kept endless.
inline int naturalLifetime(int kind) { return kind == EffectPool::kMiss || kind == EffectPool::kLevelUp ? 32 : 16; }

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
    keepEndless();
    world.floorMap->drawList.updateDepths();
  }
  ~FullPool() { scene_.world().effects->clear(); }

  EffectPool& pool() { return *scene_.world().effects; }

  // Endless, so that stepping the pool never empties it; `setFrames` gives
  // the map effects their natural lifetimes again for drawing.
  void keepEndless() {
    for (auto& e : pool().effects) e->lifetime = Effect::kEndless;
    for (auto& e : pool().unitEffects) e->lifetime = UnitEffect::kEndless;
  }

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

