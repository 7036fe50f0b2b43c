/*
 * Holds attack entries together with their ownership and stop rule, and builds the two shared
 * per-frame tick lists.
 */
#include "world/units/AttackDataList.h"

AttackDataList::~AttackDataList() { release(); }

void AttackDataList::assign(AttackData* newEntries, int newCount, int newStopMode, int newOwnership) {
  // The old entries go first, so reassigning a list that owns its entries does not leak them.
  release();
  entries = newEntries;
  count = newCount;
  stopMode = newStopMode;
  ownership = newOwnership;
}

bool AttackDataList::stopsAfterMiss(int index) const {
  switch (stopMode) {
    case kStopAtFirstMiss:
      return true;
    case kStopWhenFirstMisses:
      // Under this rule only a miss of entry 0 ends the list; a later miss lets the rest run.
      return index == 0;
    default:
      return false;
  }
}

void AttackDataList::release() {
  if (ownership == kOwnsOne) {
    delete entries;
  } else if (ownership == kOwnsArray) {
    delete[] entries;
  }
  entries = nullptr;
  // The list is left empty and not owned, so a second release or the destructor frees nothing
  // twice.
  ownership = kNotOwned;
  count = 0;
}

namespace {

// The ticks' own tag bit; nothing reads it.
constexpr int kTickTag = 0x80000;

std::shared_ptr<AttackDataList> makeTick(double value, int flags) {
  auto list = std::make_shared<AttackDataList>();
  // Accuracy 999 always lands. Each tick list is made once, on its function's first call, and
  // shared afterwards.
  list->assign(new AttackData{value, 999.0, flags, 0, -1}, 1, AttackDataList::kStopWhenFirstMisses,
               AttackDataList::kOwnsOne);
  return list;
}

}  // namespace

const std::shared_ptr<AttackDataList>& poisonTickAttack() {
  static const std::shared_ptr<AttackDataList> list = makeTick(0.1, kTickTag | AttackFlag::Percent);
  return list;
}

const std::shared_ptr<AttackDataList>& tpDrainTickAttack() {
  static const std::shared_ptr<AttackDataList> list = makeTick(0.1, AttackFlag::TpChange);
  return list;
}
