// Making item instances, and the lists they are kept in: the bag and the
// barn are lists of owned instances, saved into their areas of the save
// record as the instances' records followed by the value -1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "world/items/ItemId.h"
#include "world/items/ItemSauce.h"

class World;

using ItemList = std::vector<std::unique_ptr<ItemSauce>>;

// The id that asks createItem for a random item, and that ends a saved list.
constexpr ItemId kNoItem = -1;

// A new instance of the id's kind in the list state; null when the id's
// category names no kind or its row lies beyond its table. kNoItem asks for
// a random item of the world's dungeon and current floor: one draw
// GetRandomUpTo(n - 1) over the n ids of its pool; no draw, and null, when
// the pool is empty (no dungeon, no floor map).
std::unique_ptr<ItemSauce> createItem(const World& world, ItemId id);

// Writes the list into `area` (one value per 4 bytes) and ends it with -1
// inside the area. Answers 0, or -1 when not every instance fitted: then the
// first ones that fit are saved. An area too small even for the -1 is left
// untouched and answers -1.
int saveItemList(const ItemList& list, std::span<std::int32_t> area);
// How many items the heroine's bag and the barn hold.
constexpr std::size_t kBagCapacity = 32;
constexpr std::size_t kBarnCapacity = 4095;

// Replaces the list (its instances are deleted) with the one saved in
// `area`, each instance in the list state. A record whose id names no kind
// or row is skipped; a list that runs to the end of the area without its -1
// (a damaged area) ends there. At most `capacity` items are kept: a longer
// saved list (a damaged or edited file) keeps its first ones, and how many
// were left out is told on standard error. Answers 0.
int loadItemList(ItemList& list, std::span<const std::int32_t> area, std::size_t capacity = kBarnCapacity);
// Larger ItemSauce::sortKey first; instances with equal keys may come in any
// order.
void sortItems(ItemList::iterator first, ItemList::iterator last);
