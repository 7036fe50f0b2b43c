// What has been loaded for each catalog entry and how many objects hold it.
// An asset is loaded once however many objects use it, and let go only at a
// few fixed moments (a change of mode, the end of the game) when nobody holds
// it any more, so that the next mode takes over what it shares with the last
// one without reloading it.
//
// Objects take and let go of entries only through a `HandleHold`, so the
// counting is written once.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "frame/ResourceCatalog.h"

// What a loader keeps for one entry: platform handles, or parsed text.
class HandleBlock {
 public:
  virtual ~HandleBlock() = default;
  // Gives the platform handles back; the block is deleted right after. Not
  // called at process exit, when the platform has already shut down.
  virtual void releaseHandles() = 0;
};

struct HandleSlot {
  int refCount = 0;
  std::unique_ptr<HandleBlock> block;
};

class HandleRegistry {
 public:
  static constexpr int kInitialSlots = 1024;

  static HandleRegistry& instance();

  // The slot of a catalog entry; the table grows to reach it. Negative slots
  // do not exist: they answer a scratch slot that holds nothing.
  HandleSlot& slot(int index);
  int size() const { return static_cast<int>(slots_.size()); }
  // Lets go of every loaded entry that no object holds.
  void releaseUnused();
  // Forgets every entry, as at program start. Called while the platform is
  // down: the handles left in the slots died with the session that made
  // them, so they are dropped, not given back.
  void reset();

 private:
  HandleRegistry();
  std::vector<HandleSlot> slots_;
  HandleSlot scratch_;
};

// One object's hold on one catalog entry. Taking an entry follows the
// loading protocol: grow the table to reach the entry's slot, take over the
// block an earlier holder left there or load a new one and store it, and
// count the hold. Letting go counts it off once, however often it is asked;
// the block stays in the slot for `HandleRegistry::releaseUnused`, the only
// thing that ever releases one.
class HandleHold {
 public:
  HandleHold() = default;
  ~HandleHold() { release(); }
  HandleHold(const HandleHold&) = delete;
  HandleHold& operator=(const HandleHold&) = delete;

  // Lets go of what was held, then holds `entry`: its block if the slot has
  // one, else what `load` makes (a std::unique_ptr<Block>, null when the
  // asset cannot be loaded). Answers the block held, or null with nothing
  // held and the slot untouched when `load` fails or the slot holds another
  // loader's block (which the catalog never allows). What `load` throws
  // passes through, with nothing held.
  template <typename Block, typename Load>
  Block* acquire(const ResourceEntry& entry, Load&& load);
  // Counts the hold off; nothing when nothing is held.
  void release();
  bool held() const { return held_; }
  // The block in the held entry's slot now; null when nothing is held.
  HandleBlock* block() const;

 private:
  void hold(int slot);

  int slot_ = 0;
  bool held_ = false;
};

template <typename Block, typename Load>
Block* HandleHold::acquire(const ResourceEntry& entry, Load&& load) {
  release();
  HandleSlot& slot = HandleRegistry::instance().slot(entry.slot);
  Block* taken = nullptr;
  if (slot.block) {
    taken = dynamic_cast<Block*>(slot.block.get());
  } else if (std::unique_ptr<Block> made = std::forward<Load>(load)()) {
    taken = made.get();
    // Found again: the loader may have reached the registry meanwhile.
    HandleRegistry::instance().slot(entry.slot).block = std::move(made);
  }
  if (taken) hold(entry.slot);
  return taken;
}
