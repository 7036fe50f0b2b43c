// What has been loaded for each catalog entry and how many objects hold it.
// An asset is loaded once however many objects use it, and let go only at a
// few fixed moments (a change of mode, the end of the game) when nobody holds
// it any more, so that the next mode takes over what it shares with the last
// one without reloading it.
#pragma once

#include <memory>
#include <vector>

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
