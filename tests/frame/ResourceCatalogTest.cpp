// The asset catalog: other tables name assets by slot number, so every slot
// must hold its own path and name, and the registry must reach every slot and
// count the objects that hold it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "frame/HandleRegistry.h"
#include "frame/ResourceCatalog.h"

namespace {

// Checks that every catalog slot records its own index and that no two slots share a path; set
// insertion reports false on a duplicate, and the path is printed to show which one.
TEST(ResourceCatalog, SlotsMatchPositionsAndPathsAreDistinct) {
  const ResourceCatalog& catalog = ResourceCatalog::instance();
  // The size is asserted, not just expected, so the loop and the spot checks below never index
  // past a shorter table.
  ASSERT_EQ(catalog.size(), 168);
  std::set<std::string> paths;
  for (int slot = 0; slot < catalog.size(); ++slot) {
    EXPECT_EQ(catalog[slot].slot, slot);
    EXPECT_TRUE(paths.insert(catalog[slot].path).second) << catalog[slot].path;
  }
  // Spot checks at the edges of each folder, where an off-by-one would show,
  // in the names as much as in the paths.
  const struct {
    int slot;
    AssetId id;
    const char* path;
  } cases[] = {
      {0, AssetId::TitlePicture, "Gfx/System/title.png"},
      {53, AssetId::UnitShadow, "Gfx/Unit/shadow.png"},
      {56, AssetId::HeroineSheet, "Gfx/Unit/Char/master.png"},
      {113, AssetId::SanctuaryShieldSheet, "Gfx/Unit/Item/SanctuaryShield.png"},
      {114, AssetId::CursorSound, "Se/cursor.wav"},
      {144, AssetId::Magic2Sound, "Se/masic2.wav"},
      {145, AssetId::FalmaMusic, "Bgm/01 falma.ogg"},
      {148, AssetId::RenanMusic, "Bgm/04 Renan.ogg"},
      {149, AssetId::OpeningText, "Text/op0.txt"},
      {167, AssetId::Dungeon4Event5Text, "Text/Event_Rand5.txt"},
  };
  // Each case is checked three ways: the path at the slot, slotOf mapping the id back to that
  // slot, and resource(id) returning the very same object, compared by address rather than by
  // value.
  for (const auto& c : cases) {
    EXPECT_EQ(catalog[c.slot].path, c.path);
    EXPECT_EQ(slotOf(c.id), c.slot) << c.path;
    EXPECT_EQ(&resource(c.id), &catalog[c.slot]) << c.path;
  }
}

// Every slot except the GreenMusic slot must have a null extra. That slot, 146, must hold a
// MusicAddData with value 375 and flag false.
TEST(ResourceCatalog, OnlyTheSecondMusicTrackCarriesExtraData) {
  const ResourceCatalog& catalog = ResourceCatalog::instance();
  for (int slot = 0; slot < catalog.size(); ++slot) {
    if (slot == slotOf(AssetId::GreenMusic)) continue;
    EXPECT_EQ(catalog[slot].extra, nullptr) << slot;
  }
  ASSERT_EQ(slotOf(AssetId::GreenMusic), 146);
  // dynamic_cast gives null if extra is missing or is some other type, so the next assertion
  // catches both cases.
  const auto* music = dynamic_cast<const MusicAddData*>(catalog[AssetId::GreenMusic].extra.get());
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->value, 375);
  EXPECT_FALSE(music->flag);
}

// The size is only checked as at least the initial count, because earlier tests may already have
// grown the table. Asking for size()+10 must grow the table to exactly that index plus one, and
// the new slot starts with a count of 0. A negative index yields a slot with no block instead of
// growing.
TEST(HandleRegistry, StartsWith1024SlotsAndGrowsToReachASlot) {
  HandleRegistry& registry = HandleRegistry::instance();
  EXPECT_GE(registry.size(), HandleRegistry::kInitialSlots);
  const int far = registry.size() + 10;
  EXPECT_EQ(registry.slot(far).refCount, 0);
  EXPECT_EQ(registry.size(), far + 1);
  EXPECT_EQ(registry.slot(-1).block, nullptr) << "no slot below 0 exists";
}

// ---- Holding entries -------------------------------------------------------------

class TestBlock : public HandleBlock {
 public:
  // Does nothing; the type exists so acquire<TestBlock> has a concrete block to create and match.
  void releaseHandles() override {}
};
// A separate block type: a slot holding one must not be handed out as a TestBlock.
class OtherLoadersBlock : public HandleBlock {
 public:
  void releaseHandles() override {}
};

// Registry slots past the catalog, which no real asset shares; read anew each
// time because another test may grow the table.
constexpr int kFirstFreeSlot = 1000;
// With the catalog at 168 slots, index 1000 and above are never used by a real asset.
HandleSlot& freeSlot(int k) { return HandleRegistry::instance().slot(kFirstFreeSlot + k); }
const ResourceEntry& freeEntry(int k) {
  // Static, so every call returns the same two entries for slots 1000 and 1001 with null extra.
  static const ResourceEntry entries[2] = {{"nowhere/0", kFirstFreeSlot, nullptr, {}},
                                           {"nowhere/1", kFirstFreeSlot + 1, nullptr, {}}};
  return entries[k];
}

// The counter shows the loader runs only for the first hold. The second hold gets the same
// pointer, and the slot counts 2 holders.
TEST(HandleHold, LoadsOnceSharesAndCountsEachHoldOffOnce) {
  int loads = 0;
  const auto load = [&] {
    ++loads;
    return std::make_unique<TestBlock>();
  };
  {
    HandleHold first;
    HandleHold second;
    TestBlock* loaded = first.acquire<TestBlock>(freeEntry(0), load);
    TestBlock* shared = second.acquire<TestBlock>(freeEntry(0), load);
    EXPECT_EQ(loads, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(shared, loaded);
    EXPECT_EQ(freeSlot(0).refCount, 2);

    // Releasing twice drops the count only once.
    first.release();
    first.release();
    EXPECT_EQ(freeSlot(0).refCount, 1) << "the hold's own flag guards the count";
    EXPECT_FALSE(first.held());
    EXPECT_EQ(first.block(), nullptr);
    EXPECT_EQ(second.block(), loaded);

    // Taking another entry lets go of the one held.
    second.acquire<TestBlock>(freeEntry(1), load);
    EXPECT_EQ(freeSlot(0).refCount, 0);
    EXPECT_EQ(freeSlot(1).refCount, 1);
  }
  EXPECT_EQ(freeSlot(1).refCount, 0) << "going out of scope lets go";
  EXPECT_NE(freeSlot(0).block, nullptr) << "letting go never releases a block";
  EXPECT_NE(freeSlot(1).block, nullptr);
  // Held blocks outlive their holds, so the test clears them itself; the next test expects slot 0
  // to start with no block.
  freeSlot(0).block.reset();
  freeSlot(1).block.reset();
}

TEST(HandleHold, AFailedLoadOrAnotherLoadersBlockHoldsNothing) {
  HandleHold hold;
  // A loader that returns an empty pointer makes acquire return null. No hold is taken and no
  // block is stored.
  EXPECT_EQ(hold.acquire<TestBlock>(freeEntry(0), [] { return std::unique_ptr<TestBlock>(); }), nullptr);
  EXPECT_FALSE(hold.held());
  EXPECT_EQ(freeSlot(0).refCount, 0);
  EXPECT_EQ(freeSlot(0).block, nullptr) << "the slot is left untouched";

  // Puts a block of another type in the slot. acquire then returns null without calling the
  // loader, because a filled slot is never loaded again.
  freeSlot(0).block = std::make_unique<OtherLoadersBlock>();
  int loads = 0;
  const auto load = [&] {
    ++loads;
    return std::make_unique<TestBlock>();
  };
  EXPECT_EQ(hold.acquire<TestBlock>(freeEntry(0), load), nullptr);
  EXPECT_EQ(loads, 0) << "a slot with a block is never loaded again";
  EXPECT_FALSE(hold.held());
  EXPECT_EQ(freeSlot(0).refCount, 0);
  // Cleared so later tests find the slot empty.
  freeSlot(0).block.reset();
}

}  // namespace
