#include "world/effects/EffectPool.h"

#include "world/IWorldHost.h"
#include "world/World.h"
#include "world/effects/EfeRing.h"
#include "world/effects/LvUpEffect.h"
#include "world/effects/MissEffect.h"
#include "world/effects/Slash.h"

namespace {

// The ring search shared by both rings: an empty slot after the cursor, or
// the cursor's own slot emptied, unless its effect may not go.
template <class Slot, std::size_t N>
Slot* findSlot(std::array<Slot, N>& ring, int& cursor, int keepA, int keepB) {
  const int size = static_cast<int>(N);
  for (int step = 1; step < size; ++step) {
    const int i = (cursor + step) % size;
    if (ring[static_cast<std::size_t>(i)] == nullptr) {
      cursor = i;
      return &ring[static_cast<std::size_t>(i)];
    }
  }
  if (cursor == keepA || cursor == keepB) return nullptr;
  Slot& slot = ring[static_cast<std::size_t>(cursor)];
  slot.reset();
  return &slot;
}

}  // namespace

EffectPool::EffectPool(World& world) : world_(world) {}

EffectSlot* EffectPool::allocEffectSlot() { return findSlot(effects, effectCursor, steppingEffect_, -1); }

UnitEffectSlot* EffectPool::allocUnitEffectSlot() {
  return findSlot(unitEffects, unitEffectCursor, steppingUnitEffect_, focused);
}

void EffectPool::spawn(double x, double y, int kind) {
  // An unknown kind makes nothing and leaves the cursor alone.
  if (kind != kSlash && kind != kMiss && kind != kLevelUp && kind != kRing) return;
  UnitEffectSlot* slot = allocUnitEffectSlot();
  if (slot == nullptr) return;
  switch (kind) {
    case kSlash: *slot = std::make_unique<Slash>(world_, x, y); break;
    case kMiss: *slot = std::make_unique<MissEffect>(world_, x, y); break;
    case kLevelUp: *slot = std::make_unique<LvUpEffect>(world_, x, y); break;
    default: *slot = std::make_unique<EfeRing>(world_, x, y); break;
  }
}

void EffectPool::update(bool blocked) {
  if (focused != kNoFocus) {
    UnitEffectSlot& slot = unitEffects[static_cast<std::size_t>(focused)];
    steppingUnitEffect_ = focused;
    // A focus left on an empty slot has nothing to wait for: it ends.
    const bool finished = slot == nullptr || slot->update();
    steppingUnitEffect_ = -1;
    if (finished) {
      slot.reset();
      focused = kNoFocus;
      if (world_.host != nullptr) world_.host->clearUpdateMask(kFocusMaskBit);
    }
    blocked = true;
  }

  for (int i = 0; i < kEffectSlots; ++i) {
    EffectSlot& slot = effects[static_cast<std::size_t>(i)];
    if (slot == nullptr || (blocked && slot->pausable)) continue;
    steppingEffect_ = i;
    const bool finished = slot->update();
    steppingEffect_ = -1;
    if (finished) slot.reset();
  }

  for (int i = 0; i < kUnitEffectSlots; ++i) {
    UnitEffectSlot& slot = unitEffects[static_cast<std::size_t>(i)];
    // The focused effect has had its step above.
    if (slot == nullptr || i == focused || (blocked && slot->pausable)) continue;
    steppingUnitEffect_ = i;
    const bool finished = slot->update();
    steppingUnitEffect_ = -1;
    if (finished) slot.reset();
  }
}

void EffectPool::clear() {
  for (EffectSlot& slot : effects) slot.reset();
  for (UnitEffectSlot& slot : unitEffects) slot.reset();
  focused = kNoFocus;
}
