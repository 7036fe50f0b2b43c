// The asset catalog: other tables name assets by slot number, so every slot
// must hold its own path, and the registry must reach every slot.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frame/HandleRegistry.h"
#include "frame/ResourceCatalog.h"

namespace {

TEST(ResourceCatalog, SlotsMatchPositionsAndPathsAreDistinct) {
  const ResourceCatalog& catalog = ResourceCatalog::instance();
  ASSERT_EQ(catalog.size(), 168);
  std::set<std::string> paths;
  for (int slot = 0; slot < catalog.size(); ++slot) {
    EXPECT_EQ(catalog[slot].slot, slot);
    EXPECT_TRUE(paths.insert(catalog[slot].path).second) << catalog[slot].path;
  }
  // Spot checks at the edges of each folder, where an off-by-one would show.
  const struct {
    int slot;
    const char* path;
  } cases[] = {
      {0, "Gfx/System/title.png"},       {53, "Gfx/Unit/shadow.png"},
      {56, "Gfx/Unit/Char/master.png"},  {113, "Gfx/Unit/Item/SanctuaryShield.png"},
      {114, "Se/cursor.wav"},            {144, "Se/masic2.wav"},
      {145, "Bgm/01 falma.ogg"},         {148, "Bgm/04 Renan.ogg"},
      {149, "Text/op0.txt"},             {167, "Text/Event_Rand5.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(catalog[c.slot].path, c.path);
}

TEST(ResourceCatalog, OnlyTheSecondMusicTrackCarriesExtraData) {
  const ResourceCatalog& catalog = ResourceCatalog::instance();
  for (int slot = 0; slot < catalog.size(); ++slot) {
    if (slot == 146) continue;
    EXPECT_EQ(catalog[slot].extra, nullptr) << slot;
  }
  const auto* music = dynamic_cast<const MusicAddData*>(catalog[146].extra.get());
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->value, 375);
  EXPECT_FALSE(music->flag);
}

TEST(HandleRegistry, StartsWith1024SlotsAndGrowsToReachASlot) {
  HandleRegistry& registry = HandleRegistry::instance();
  EXPECT_GE(registry.size(), HandleRegistry::kInitialSlots);
  const int far = registry.size() + 10;
  EXPECT_EQ(registry.slot(far).refCount, 0);
  EXPECT_EQ(registry.size(), far + 1);
  EXPECT_EQ(registry.slot(-1).block, nullptr) << "no slot below 0 exists";
}

}  // namespace
