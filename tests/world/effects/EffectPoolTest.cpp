// The effect pool's two rings: where a new effect goes, what a full ring
// gives up (never the effect being stepped, never the focused one), pausing,
// the focused effect that holds the world, effects made during an update,
// and clearing. The effects here are stand-ins without pictures, so the
// world needs no platform.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "frame/Camera.h"
#include "world/IWorldHost.h"
#include "world/World.h"
#include "world/effects/Effect.h"
#include "world/effects/EffectPool.h"
#include "world/floor/FloorMap.h"
#include "world/units/Unit.h"

namespace {

using Log = std::vector<std::string>;

std::string numbered(std::string prefix, int i) {
  prefix += std::to_string(i);
  return prefix;
}

// Keeps the update mask as the dungeon mode does; nothing else is asked.
class MaskHost : public IWorldHost {
 public:
  void endFloor() override {}
  void setUpdateMask(int bits) override { mask |= bits; }
  void clearUpdateMask(int bits) override {
    mask &= ~bits;
    ++clears;
  }
  void openDungeonMenu() override {}
  void closeMenuChain() override {}
  void askYesNo(const std::string&) override {}
  int yesNoAnswer() const override { return -1; }
  void writeMessage(const std::string&) override {}
  void clearInfo() override {}
  void setInfoLine(const std::string&) override {}

  int mask = 0;
  int clears = 0;
};

// A map effect that writes down its deletion and may act on each step.
class ProbeEffect : public UnitEffect {
 public:
  ProbeEffect(World& home, std::string name, Log& log, int life, bool waits)
      : UnitEffect(home, 100, 100, waits), name_(std::move(name)), log_(log) {
    lifetime = life;
  }
  ~ProbeEffect() override { log_.push_back(name_); }
  bool update() override {
    if (onStep) onStep();
    return UnitEffect::update();
  }

  std::function<void()> onStep;

 private:
  std::string name_;
  Log& log_;
};

class ScreenProbe : public Effect {
 public:
  ScreenProbe(std::string name, Log& log, int life, bool waits) : Effect(0, 0), name_(std::move(name)), log_(log) {
    lifetime = life;
    pausable = waits;
  }
  ~ScreenProbe() override { log_.push_back(name_); }
  bool update() override {
    if (onStep) onStep();
    return Effect::update();
  }

  std::function<void()> onStep;

 private:
  std::string name_;
  Log& log_;
};

class EffectPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.host = &host;
    world.floorMap = makeInWorld<FloorMap>();
    world.effects = makeInWorld<EffectPool>(world);
  }

  EffectPool& pool() { return *world.effects; }

  // Places a map effect; null when the pool had no room for it.
  ProbeEffect* place(const std::string& name, int life = UnitEffect::kEndless, bool waits = false) {
    UnitEffectSlot* slot = pool().allocUnitEffectSlot();
    if (slot == nullptr) return nullptr;
    *slot = std::make_unique<ProbeEffect>(world, name, deleted, life, waits);
    return static_cast<ProbeEffect*>(slot->get());
  }
  ScreenProbe* placeOnScreen(const std::string& name, int life = Effect::kEndless, bool waits = false) {
    EffectSlot* slot = pool().allocEffectSlot();
    if (slot == nullptr) return nullptr;
    *slot = std::make_unique<ScreenProbe>(name, deleted, life, waits);
    return static_cast<ScreenProbe*>(slot->get());
  }
  // Fills every map slot; the last effect placed lands in slot 0.
  void fillMapRing() {
    for (int i = 0; i < EffectPool::kUnitEffectSlots; ++i) ASSERT_NE(place(numbered("m", i)), nullptr);
    ASSERT_EQ(pool().unitEffectCursor, 0);
  }
  void fillScreenRing() {
    for (int i = 0; i < EffectPool::kEffectSlots; ++i) ASSERT_NE(placeOnScreen(numbered("s", i)), nullptr);
    ASSERT_EQ(pool().effectCursor, 0);
  }
  std::size_t drawListSize() const { return world.floorMap->drawList.entries().size(); }

  // The log outlives the world, whose effects write into it as they go.
  Log deleted;
  Camera camera;
  MaskHost host;
  World world{&camera};
};

TEST_F(EffectPoolTest, BothRingsStartAfterTheCursorWrapAndThenReplaceTheirNewestEffect) {
  struct Ring {
    const char* name;
    int size;
    std::function<bool(const std::string&)> place;
    std::function<int()> cursor;
    std::function<bool(int)> occupied;
  };
  const Ring rings[] = {
      {"screen", EffectPool::kEffectSlots, [&](const std::string& n) { return placeOnScreen(n) != nullptr; },
       [&] { return pool().effectCursor; }, [&](int i) { return pool().effects[i] != nullptr; }},
      {"map", EffectPool::kUnitEffectSlots, [&](const std::string& n) { return place(n) != nullptr; },
       [&] { return pool().unitEffectCursor; }, [&](int i) { return pool().unitEffects[i] != nullptr; }},
  };
  for (const Ring& ring : rings) {
    SCOPED_TRACE(ring.name);
    deleted.clear();
    ASSERT_TRUE(ring.place("first"));
    EXPECT_EQ(ring.cursor(), 1) << "the search starts after cursor 0";
    EXPECT_FALSE(ring.occupied(0));
    ASSERT_TRUE(ring.place("second"));
    EXPECT_EQ(ring.cursor(), 2);
    for (int i = 3; i < ring.size; ++i) ASSERT_TRUE(ring.place("filler"));
    ASSERT_TRUE(ring.place("last"));
    EXPECT_EQ(ring.cursor(), 0) << "after the last slot comes slot 0";

    // Full: the newest (slot 0) goes, again and again; the older play on.
    ASSERT_TRUE(ring.place("extra1"));
    ASSERT_TRUE(ring.place("extra2"));
    EXPECT_EQ(ring.cursor(), 0);
    EXPECT_EQ(deleted, (Log{"last", "extra1"}));
    for (int i = 0; i < ring.size; ++i) EXPECT_TRUE(ring.occupied(i)) << i;
    pool().clear();
  }
}

TEST_F(EffectPoolTest, AFreedSlotIsFoundBeforeAnythingIsReplaced) {
  fillMapRing();
  pool().unitEffects[40]->lifetime = 1;
  pool().update(false);
  ASSERT_EQ(pool().unitEffects[40], nullptr);
  ASSERT_EQ(deleted, Log{"m39"}) << "slot k holds the effect placed k-th";
  ASSERT_NE(place("new"), nullptr);
  EXPECT_EQ(pool().unitEffectCursor, 40);
  EXPECT_EQ(deleted.size(), 1u) << "nothing replaced";
}

// A full ring whose newest effect is the one being stepped (a storm making
// bolts) or the focused trap effect has no room: the new effect is dropped
// and the one in the slot plays on.
TEST_F(EffectPoolTest, AFullRingNeverGivesUpTheSteppedOrTheFocusedEffect) {
  struct Case {
    const char* name;
    int stepperSlot;  // the effect that asks for a slot as it steps
    bool focusCursor;
    bool expectRoom;
  };
  const Case cases[] = {
      {"the stepped effect is the newest", 0, false, false},
      {"the stepped effect is elsewhere", 7, false, true},
      {"the focused effect is the newest", -1, true, false},
      {"the focused effect steps and asks", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pool().clear();
    deleted.clear();
    fillMapRing();
    if (c.focusCursor) pool().focused = 0;
    int answers = 0;
    bool room = false;
    if (c.stepperSlot >= 0) {
      auto& stepper = static_cast<ProbeEffect&>(*pool().unitEffects[c.stepperSlot]);
      stepper.onStep = [&] {
        if (answers++ == 0) room = place("made while stepping") != nullptr;
      };
      pool().update(false);
      ASSERT_EQ(answers, 1);
    } else {
      room = place("made outside") != nullptr;
    }
    EXPECT_EQ(room, c.expectRoom);
    if (c.expectRoom) {
      EXPECT_EQ(deleted, Log{"m127"}) << "the newest, at the cursor, made room";
    } else {
      EXPECT_TRUE(deleted.empty());
      EXPECT_EQ(pool().unitEffects[0]->frame, c.stepperSlot == 0 ? 1 : 0) << "still there";
    }
    EXPECT_EQ(pool().unitEffectCursor, 0);
  }
}

TEST_F(EffectPoolTest, AFullScreenRingNeverGivesUpTheEffectBeingStepped) {
  fillScreenRing();
  bool room = true;
  static_cast<ScreenProbe&>(*pool().effects[0]).onStep = [&] { room = placeOnScreen("made") != nullptr; };
  pool().update(false);
  EXPECT_FALSE(room);
  EXPECT_TRUE(deleted.empty());
  EXPECT_EQ(pool().effects[0]->frame, 1);
  // Outside the step the newest goes as usual.
  EXPECT_NE(placeOnScreen("later"), nullptr);
  EXPECT_EQ(deleted, Log{"s31"});
}

TEST_F(EffectPoolTest, FinishedEffectsAreDeletedAtTheirLifetimeAndEndlessOnesStay) {
  place("short", 1);
  place("long", 3);
  place("endless");
  placeOnScreen("screen", 2);
  placeOnScreen("screen endless");
  ASSERT_EQ(drawListSize(), 3u);
  pool().update(false);
  EXPECT_EQ(deleted, Log{"short"});
  EXPECT_EQ(pool().unitEffects[1], nullptr);
  EXPECT_EQ(drawListSize(), 2u) << "the deleted effect left the draw list";
  pool().update(false);
  pool().update(false);
  EXPECT_EQ(deleted, (Log{"short", "screen", "long"}));
  for (int i = 0; i < 100; ++i) pool().update(false);
  EXPECT_EQ(pool().unitEffects[3]->frame, 103);
  EXPECT_EQ(pool().effects[2]->frame, 103);
}

TEST_F(EffectPoolTest, ABlockedUpdateHoldsPausableEffectsAndRunsTheRest) {
  ProbeEffect* waits = place("waits", 10, true);
  ProbeEffect* runs = place("runs", 10, false);
  ScreenProbe* screenWaits = placeOnScreen("screen waits", 10, true);
  ScreenProbe* screenRuns = placeOnScreen("screen runs", 10, false);
  pool().update(true);
  pool().update(true);
  EXPECT_EQ(waits->frame, 0);
  EXPECT_EQ(screenWaits->frame, 0);
  EXPECT_EQ(runs->frame, 2);
  EXPECT_EQ(screenRuns->frame, 2);
  pool().update(false);
  EXPECT_EQ(waits->frame, 1);
  EXPECT_EQ(screenWaits->frame, 1);
}

// A trap's effect plays alone: everything pausable waits whatever the caller
// passes, the update in which it finishes still runs as blocked, and only
// then is bit 0x10 of the update mask cleared.
TEST_F(EffectPoolTest, TheFocusedEffectHoldsTheWorldUntilItFinishes) {
  ProbeEffect* waits = place("waits", 100, true);
  ProbeEffect* runs = place("runs", 100, false);
  ProbeEffect* trap = place("trap", 3, true);
  ScreenProbe* screenWaits = placeOnScreen("screen waits", 100, true);
  pool().focused = pool().unitEffectCursor;
  host.setUpdateMask(EffectPool::kFocusMaskBit | 0x01);

  for (int i = 1; i <= 3; ++i) {
    pool().update(false);
    EXPECT_EQ(waits->frame, 0) << i;
    EXPECT_EQ(screenWaits->frame, 0) << i;
    EXPECT_EQ(runs->frame, i);
    if (i < 3) {
      EXPECT_EQ(trap->frame, i) << "stepped once per update";
      EXPECT_EQ(host.mask, 0x11);
    }
  }
  EXPECT_EQ(deleted, Log{"trap"});
  EXPECT_EQ(pool().unitEffects[3], nullptr);
  EXPECT_EQ(pool().focused, EffectPool::kNoFocus);
  EXPECT_EQ(host.mask, 0x01) << "only the focus bit is cleared";
  EXPECT_EQ(host.clears, 1);

  pool().update(false);
  EXPECT_EQ(waits->frame, 1) << "the caller's flag rules again";
  EXPECT_EQ(screenWaits->frame, 1);
}

TEST_F(EffectPoolTest, AFocusEndsWithoutAHostAndOnAnEmptySlot) {
  world.host = nullptr;
  place("trap", 1, true);
  pool().focused = 1;
  pool().update(false);
  EXPECT_EQ(pool().focused, EffectPool::kNoFocus);
  EXPECT_EQ(deleted, Log{"trap"});

  // A focus left on an empty slot holds nothing up and ends.
  world.host = &host;
  host.mask = EffectPool::kFocusMaskBit;
  pool().focused = 5;
  pool().update(false);
  EXPECT_EQ(pool().focused, EffectPool::kNoFocus);
  EXPECT_EQ(host.mask, 0);
}

TEST_F(EffectPoolTest, AnEffectMadeDuringTheUpdateIsSteppedOnlyWhenItsSlotComesLater) {
  struct Case {
    const char* name;
    int freeSlot;  // the one empty slot the new effect lands in
    int expectFrame;
  };
  const Case cases[] = {
      {"after the maker", 90, 1},
      {"before the maker", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pool().clear();
    pool().unitEffectCursor = 0;
    fillMapRing();
    pool().unitEffects[c.freeSlot].reset();
    ProbeEffect* made = nullptr;
    auto& maker = static_cast<ProbeEffect&>(*pool().unitEffects[50]);
    maker.onStep = [&] {
      if (made == nullptr) made = place("bolt");
    };
    pool().update(false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(pool().unitEffects[c.freeSlot].get(), made);
    EXPECT_EQ(made->frame, c.expectFrame);
    EXPECT_EQ(maker.frame, 1);
  }
}

TEST_F(EffectPoolTest, ClearDeletesEverythingEndsTheFocusAndLeavesCursorsAndMask) {
  place("a");
  place("b");
  place("trap", 10, true);
  placeOnScreen("circle");
  pool().focused = 3;
  host.setUpdateMask(EffectPool::kFocusMaskBit);
  pool().clear();
  EXPECT_EQ(deleted.size(), 4u);
  EXPECT_EQ(drawListSize(), 0u);
  for (const auto& slot : pool().unitEffects) EXPECT_EQ(slot, nullptr);
  for (const auto& slot : pool().effects) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(pool().focused, EffectPool::kNoFocus);
  EXPECT_EQ(pool().unitEffectCursor, 3);
  EXPECT_EQ(pool().effectCursor, 1);
  EXPECT_EQ(host.mask, EffectPool::kFocusMaskBit);
  EXPECT_EQ(host.clears, 0);
}

TEST_F(EffectPoolTest, TheWorldDeletesItsEffectsBeforeTheFloorMapTheyStandOn) {
  place("a");
  place("b");
  EXPECT_NO_THROW(world.releaseAll());
  EXPECT_EQ(deleted.size(), 2u);
}

// Keys grow toward the viewer and the list draws rising keys, so an effect
// keyed above a unit at its point is drawn over it, whatever the camera's turn.
TEST_F(EffectPoolTest, AMapEffectIsKeyedAboveAUnitStandingAtItsPoint) {
  ProbeEffect* effect = place("spark");
  Unit unit(world, effect->x, effect->y, 10);
  for (double yaw : {0.0, std::numbers::pi / 3, std::numbers::pi}) {
    SCOPED_TRACE(yaw);
    camera.setAngles(yaw, -0.9);
    world.floorMap->drawList.updateDepths();
    EXPECT_EQ(effect->depthKey(), unit.depthKey() + UnitEffect::kDepthOffset);
  }
  world.effects->clear();
}

}  // namespace
