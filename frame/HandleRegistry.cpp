/*
 * Keeps one process-wide table of loaded blocks and their hold counts: HandleHold raises and
 * lowers a slot's count, and releaseUnused gives back the blocks nobody holds.
 */
#include "frame/HandleRegistry.h"

HandleRegistry::HandleRegistry() : slots_(kInitialSlots) {}

HandleRegistry& HandleRegistry::instance() {
  static HandleRegistry registry;
  return registry;
}

HandleSlot& HandleRegistry::slot(int index) {
  if (index < 0) {
    // Cleared on each call, so whatever a negative index writes lasts only until the next call.
    scratch_ = HandleSlot{};
    return scratch_;
  }
  // Index 1500 grows a 1024-slot table to 1501; growing can move every slot, so slot references
  // taken earlier go stale.
  if (index >= size()) slots_.resize(static_cast<std::size_t>(index) + 1);
  return slots_[static_cast<std::size_t>(index)];
}

void HandleRegistry::reset() {
  slots_.clear();
  slots_.resize(kInitialSlots);
  scratch_ = HandleSlot{};
}

void HandleRegistry::releaseUnused() {
  for (HandleSlot& s : slots_) {
    if (s.refCount == 0 && s.block) {
      s.block->releaseHandles();
      s.block.reset();
    }
  }
}

// ---- HandleHold -------------------------------------------------------------

void HandleHold::hold(int slot) {
  slot_ = slot;
  held_ = true;
  ++HandleRegistry::instance().slot(slot).refCount;
}

void HandleHold::release() {
  if (!held_) return;
  held_ = false;
  --HandleRegistry::instance().slot(slot_).refCount;
}

HandleBlock* HandleHold::block() const { return held_ ? HandleRegistry::instance().slot(slot_).block.get() : nullptr; }
