// Saved item lists in the bag and barn areas of the save record, and the
// order lists are sorted in. No world and no platform: lists are plain data.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frame/SaveData.h"
#include "world/items/ItemList.h"
#include "world/items/ItemSauce.h"
#include "world/items/PotHpItem.h"
#include "world/items/Sword.h"

namespace {

ItemList listOfIds(const std::vector<ItemId>& ids) {
  ItemList list;
  for (ItemId id : ids) list.push_back(std::make_unique<ItemSauce>(id));
  return list;
}

std::vector<ItemId> idsOf(const ItemList& list) {
  std::vector<ItemId> ids;
  for (const auto& item : list) ids.push_back(item->id);
  return ids;
}

TEST(ItemListSave, TheBagAndTheBarnRoundTripEveryKind) {
  const std::vector<ItemId> ids{0, 260, 515, 771, 1026, 1283, 2048, 2316, 4096, 4109, 0};
  SaveRecord record;
  struct Case {
    std::span<std::int32_t> area;
  };
  for (const Case& c : {Case{record.bag}, Case{record.barn}}) {
    std::fill(c.area.begin(), c.area.end(), 77);
    EXPECT_EQ(saveItemList(listOfIds(ids), c.area), 0);
    EXPECT_EQ(c.area[ids.size()], SaveRecord::kListEnd);
    EXPECT_EQ(c.area[ids.size() + 1], 77) << "nothing is written after the end mark";
    ItemList loaded = listOfIds({4100});
    EXPECT_EQ(loadItemList(loaded, c.area), 0);
    EXPECT_EQ(idsOf(loaded), ids);
    for (const auto& item : loaded) EXPECT_FALSE(item->onFloor);
    EXPECT_NE(dynamic_cast<Sword*>(loaded[8].get()), nullptr) << "each record makes its own kind";
    EXPECT_NE(dynamic_cast<PotHpItem*>(loaded[1].get()), nullptr);
  }
}

// An area of S bytes holds S / 4 - 1 items and the end mark.
TEST(ItemListSave, AListLongerThanItsAreaKeepsTheFirstItemsAndTheEndMark) {
  SaveRecord record;
  for (std::span<std::int32_t> area : {std::span<std::int32_t>(record.bag), std::span<std::int32_t>(record.barn)}) {
    const std::size_t capacity = area.size() - 1;
    ItemList list;
    for (std::size_t n = 0; n < capacity; ++n) list.push_back(std::make_unique<ItemSauce>(static_cast<ItemId>(n % 9)));
    EXPECT_EQ(saveItemList(list, area), 0);
    EXPECT_EQ(area.back(), SaveRecord::kListEnd);
    const std::vector<std::int32_t> exact(area.begin(), area.end());

    list.push_back(std::make_unique<ItemSauce>(4096));
    EXPECT_EQ(saveItemList(list, area), -1);
    EXPECT_EQ(std::vector<std::int32_t>(area.begin(), area.end()), exact);

    ItemList loaded;
    loadItemList(loaded, area);
    EXPECT_EQ(loaded.size(), capacity);
  }
  std::array<std::int32_t, 1> onlyTheMark{5};
  EXPECT_EQ(saveItemList(ItemList{}, onlyTheMark), 0) << "an empty list is the end mark alone";
  EXPECT_EQ(onlyTheMark[0], SaveRecord::kListEnd);
  EXPECT_EQ(saveItemList(ItemList{}, std::span<std::int32_t>()), -1) << "no room even for the end mark";
}

// A saved bag longer than the bag holds (an edited or damaged file) keeps its
// first items and says how many it left out; the barn keeps all it can hold.
TEST(ItemListLoad, AListLongerThanItsHolderKeepsTheFirstAndTellsTheRest) {
  SaveRecord record;
  std::vector<ItemId> ids;
  for (int n = 0; n < 40; ++n) ids.push_back(n % 9);
  ASSERT_EQ(saveItemList(listOfIds(ids), record.bag), 0);

  ItemList bag;
  testing::internal::CaptureStderr();
  EXPECT_EQ(loadItemList(bag, record.bag, kBagCapacity), 0);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(idsOf(bag), std::vector<ItemId>(ids.begin(), ids.begin() + 32));
  EXPECT_NE(told.find("8 more items"), std::string::npos) << told;

  ItemList barn;
  testing::internal::CaptureStderr();
  loadItemList(barn, record.bag);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(idsOf(barn), ids);
}

// A damaged area never makes an item it does not name and is never read
// past its end.
TEST(ItemListLoad, DamagedAreasSkipUnknownRecordsAndStopAtTheAreaEnd) {
  struct Case {
    std::vector<std::int32_t> area;
    std::vector<ItemId> expected;
  };
  const Case cases[] = {
      {{-1, 0, 1}, {}},
      {{0, 6 * 256, 9, 4110, 0x10000, -7, 2049, -1}, {0, 2049}},
      {{4097, 2304, 1}, {4097, 2304, 1}},  // no end mark: the area's end ends the list
      {{}, {}},
  };
  for (const Case& c : cases) {
    ItemList list = listOfIds({0, 0});
    EXPECT_EQ(loadItemList(list, c.area), 0);
    EXPECT_EQ(idsOf(list), c.expected);
  }
}

// Larger sort keys first: swords, shields, books, status potions, then the
// drinks from category 4 down, each category from its highest row.
TEST(ItemListSort, HigherIdsComeFirst) {
  ItemList list = listOfIds({0, 4096, 1026, 2304, 8, 1280, 4109, 2049, 256, 1024, 2316});
  sortItems(list.begin(), list.end());
  EXPECT_EQ(idsOf(list), (std::vector<ItemId>{4109, 4096, 2316, 2304, 2049, 1280, 1026, 1024, 256, 8, 0}));
  ItemList part = listOfIds({0, 3, 5, 2304});
  sortItems(part.begin() + 1, part.begin() + 3);
  EXPECT_EQ(idsOf(part), (std::vector<ItemId>{0, 5, 3, 2304})) << "only the range is sorted";
}

}  // namespace
