// How a list owns its entries across assignments (the sanitizer build
// catches a wrong delete), and what a new list is.
#include <gtest/gtest.h>

#include "world/units/AttackDataList.h"

namespace {

TEST(AttackDataListOwnership, AssignFreesByTheOwnershipHeld) {
  AttackDataList list;
  EXPECT_EQ(list.entries, nullptr);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.stopMode, AttackDataList::kStopAtFirstMiss);
  EXPECT_EQ(list.ownership, AttackDataList::kNotOwned);

  AttackData elsewhere[2] = {{1, 999, 0, 0, -1}, {2, 999, 0, 0, -1}};
  list.assign(elsewhere, 2, AttackDataList::kNeverStop, AttackDataList::kNotOwned);
  // Not owned: nothing is freed when the list lets go of them.
  list.assign(new AttackData[3]{}, 3, AttackDataList::kStopWhenFirstMisses, AttackDataList::kOwnsArray);
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.stopMode, AttackDataList::kStopWhenFirstMisses);
  // The array goes as an array, the single entry (at destruction) as one.
  list.assign(new AttackData{5, 0.9, 0, 0, 0}, 1, AttackDataList::kStopAtFirstMiss, AttackDataList::kOwnsOne);
  EXPECT_EQ(list.entries->value, 5);
  EXPECT_EQ(elsewhere[1].value, 2);
}

TEST(AttackDataListOwnership, StopRulesByEntry) {
  struct Case {
    int stopMode;
    bool afterFirst, afterLater;
  };
  const Case cases[] = {{0, true, true}, {1, true, false}, {2, false, false}, {-3, false, false}};
  for (const Case& c : cases) {
    AttackDataList list;
    list.stopMode = c.stopMode;
    EXPECT_EQ(list.stopsAfterMiss(0), c.afterFirst) << c.stopMode;
    EXPECT_EQ(list.stopsAfterMiss(2), c.afterLater) << c.stopMode;
  }
}

}  // namespace
