// The item definition tables as the item kinds reach them: the lookup from an
// ItemId, the catalog entries the rows name, the attack lists the swords and
// books share, and the texts the menus show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "frame/ResourceCatalog.h"
#include "world/dungeon/DungeonInfo.h"
#include "world/effects/EffectPool.h"
#include "world/items/ItemData.h"
#include "world/units/BattleUnit.h"

namespace {

// An instance must find its row, never carry a copy of it.
static_assert(!std::is_copy_constructible_v<ItemData>);
// Each derived row class is checked on its own, because a derived class can declare its own copy
// constructor even when its base has none.
static_assert(!std::is_copy_constructible_v<CureItemData>);
static_assert(!std::is_copy_constructible_v<StatusItemData>);
static_assert(!std::is_copy_constructible_v<EquipItemData>);
static_assert(!std::is_copy_constructible_v<SwordData>);
static_assert(!std::is_copy_constructible_v<BookItemData>);

// Collects the address of each row in table order, so the tests can compare a lookup's result by
// identity against the table's own storage rather than by value; an empty span gives an empty
// vector.
template <typename Row>
std::vector<const ItemData*> rowsOf(std::span<const Row> table) {
  std::vector<const ItemData*> rows;
  for (const Row& row : table) rows.push_back(&row);
  return rows;
}

// Tells a row's dynamic class by dynamic_cast, so ItemData must be polymorphic; a null row gives
// false, since dynamic_cast of a null pointer yields null.
template <typename Row>
bool is(const ItemData* row) {
  return dynamic_cast<const Row*>(row) != nullptr;
}

// One expected table: its category number (the id being category × 256 + row), the row count it
// must have, its rows' addresses, a test of the rows' class, and whether its rows show a subtitle.
struct Category {
  int category;
  std::size_t rowCount;
  std::vector<const ItemData*> rows;
  bool (*isKind)(const ItemData*);
  bool hasSubtitle;
};

// A category absent from this list is expected to answer no rows at all. The shield test excludes
// SwordData because a sword row is also an EquipItemData, as the picture test's Case binding
// shows, so is<EquipItemData> alone would accept it.
std::vector<Category> categories() {
  return {
      {0, 9, rowsOf(HpPotionTable()), is<CureItemData>, false},
      {1, 5, rowsOf(EtherTable()), is<CureItemData>, false},
      {2, 4, rowsOf(EnergyDrinkTable()), is<CureItemData>, false},
      {3, 4, rowsOf(ElixirTable()), is<CureItemData>, false},
      {4, 3, rowsOf(MaxHpDrinkTable()), is<CureItemData>, false},
      {5, 4, rowsOf(StatusPotionTable()), is<StatusItemData>, true},
      {8, 2, rowsOf(BookTable()), is<BookItemData>, true},
      {9, 13, rowsOf(ShieldTable()), [](const ItemData* row) { return is<EquipItemData>(row) && !is<SwordData>(row); },
       false},
      {16, 14, rowsOf(SwordTable()), is<SwordData>, false},
  };
}

// Whether a text is well-formed UTF-8: the game measures and draws texts by
// their code points.
bool isUtf8(const char* text) {
  // The lead byte's high bits give the number of continuation bytes, each of which must match
  // 10xxxxxx. For example, c3 a9: c3 & e0 is c0 and c3 ≥ c2, so one byte follows, and a9 & c0 is
  // 80. Leads c0 and c1 and leads above f4 are refused.
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    int follow = 0;
    if (*p < 0x80) {
      follow = 0;
    } else if ((*p & 0xe0) == 0xc0 && *p >= 0xc2) {
      follow = 1;
    } else if ((*p & 0xf0) == 0xe0) {
      follow = 2;
    } else if ((*p & 0xf8) == 0xf0 && *p <= 0xf4) {
      follow = 3;
    } else {
      return false;
    }
    // A sequence cut short meets the terminating 0, which fails the continuation test, so the scan
    // never reads past the end.
    ++p;
    for (int i = 0; i < follow; ++i, ++p) {
      if ((*p & 0xc0) != 0x80) return false;
    }
  }
  return true;
}

// Unchecked indexes into the table spans; callers pass only rows the lookup test shows exist.
const SwordData& sword(int row) { return SwordTable()[static_cast<std::size_t>(row)]; }
const BookItemData& book(int row) { return BookTable()[static_cast<std::size_t>(row)]; }

// Sweeps every id from 0 to 0xffff. In a listed category, rows below the count must resolve to the
// table's own row of the right class. Every other id, including every row of an unlisted category,
// must give null.
TEST(ItemDataLookup, EveryCategoryAnswersItsRowsAndNothingBeyond) {
  const std::vector<Category> known = categories();
  for (int category = 0; category < 256; ++category) {
    SCOPED_TRACE("category " + std::to_string(category));
    const Category* table = nullptr;
    for (const Category& c : known) {
      if (c.category == category) table = &c;
    }
    if (table) {
      // A fatal check: on a size mismatch the test stops here, so rows[row] below is indexed only
      // while row < rowCount, which equals rows.size().
      ASSERT_EQ(table->rows.size(), table->rowCount);
    }
    for (int row = 0; row < 256; ++row) {
      // For example, category 16 and row 13 give id 4109, the last sword row.
      const ItemData* found = itemData(category * 256 + row);
      if (table && row < static_cast<int>(table->rowCount)) {
        // The table's own row, not a copy, and of the kind's class.
        EXPECT_EQ(found, table->rows[static_cast<std::size_t>(row)]) << "row " << row;
        EXPECT_TRUE(table->isKind(found)) << "row " << row;
      } else {
        EXPECT_EQ(found, nullptr) << "row " << row;
      }
    }
  }
}

TEST(ItemDataLookup, IdsOutsideTheCategoryRangeNameNothing) {
  // Ids whose row bits alone would fall inside a table: only ids 0 to 0xffff
  // are category × 256 + row.
  for (ItemId id : {-1, -256, -65536, -65535, 0x10000, 0x10005, 0x11000, std::numeric_limits<ItemId>::min(),
                    std::numeric_limits<ItemId>::max()}) {
    // Several of these ids have low bits that name a valid row. 0x10005 carries category 0 and row
    // 5 in its low 16 bits, and -65535 is 0xffff0001, category 0 and row 1. So the lookup must
    // refuse them by range, not by masking.
    EXPECT_EQ(itemData(id), nullptr) << id;
  }
  // The bare hands, the new game's sword and shield, the last rows.
  EXPECT_EQ(itemData(4096), &sword(0));
  // 4097 = 16 × 256 + 1, the sword table's row 1.
  EXPECT_EQ(itemData(4097), &sword(1));
  // 2304 = 9 × 256, the shield table's row 0.
  EXPECT_EQ(itemData(2304), &ShieldTable()[0]);
  // 4109 = 16 × 256 + 13 and 2049 = 8 × 256 + 1: the last sword row and the second book row.
  EXPECT_EQ(itemData(4109), &sword(13));
  EXPECT_EQ(itemData(2049), &book(1));
}

// Dungeon ids 1 to 4 must each have facts, and every floor from 1 to lastFloor has its whole pool
// checked against the lookup.
TEST(ItemDataLookup, EveryItemADungeonCanDropHasARow) {
  for (int id = 1; id <= 4; ++id) {
    DungeonInfo info;
    info.id = id;
    ASSERT_NE(info.facts(), nullptr);
    for (int floor = 1; floor <= info.facts()->lastFloor; ++floor) {
      for (ItemId item : info.itemPool(floor)) {
        EXPECT_NE(itemData(item), nullptr) << "dungeon " << id << " floor " << floor << " id " << item;
      }
    }
  }
}

// A null name or subtitle ends the whole test at once, before strlen would read through it.
TEST(ItemDataTexts, EveryRowHasANameAndWellFormedTexts) {
  for (const Category& c : categories()) {
    for (std::size_t row = 0; row < c.rows.size(); ++row) {
      SCOPED_TRACE("category " + std::to_string(c.category) + " row " + std::to_string(row));
      const ItemData& data = *c.rows[row];
      ASSERT_NE(data.name, nullptr);
      EXPECT_GT(std::strlen(data.name), 0u);
      EXPECT_TRUE(isUtf8(data.name));
      ASSERT_NE(data.subtitle, nullptr);
      EXPECT_TRUE(isUtf8(data.subtitle));
      // Only the status potions and the books show a subtitle.
      EXPECT_EQ(std::strlen(data.subtitle) > 0, c.hasSubtitle);
      // Every row says something on its first line.
      EXPECT_GT(std::strlen(data.lines[0]), 0u);
      // Every entry of the row's line array is walked, not only the first and third lines that
      // other checks name.
      for (const char* line : data.lines) {
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(isUtf8(line));
      }
    }
  }
}

// EXPECT_STREQ compares contents, not addresses, so rows may keep their texts anywhere. lastLine
// is lines[2], which several rows leave empty.
TEST(ItemDataTexts, FirstAndLastRowsOfEachTable) {
  struct Case {
    const ItemData& row;
    const char* name;
    const char* lastLine;
  };
  const Case cases[] = {
      {HpPotionTable().front(), "ポーション", "どう見ても胡散臭い・・・"},
      {HpPotionTable().back(), "ポーションΣ5000", "賞味ｒｙ"},
      {EtherTable().front(), "エーテル1000", "エーテルって飲んで良かったっけ？"},
      {EtherTable().back(), "エーテル10000", "飲めば綺麗なお花畑が見えるとか見えないとか"},
      {EnergyDrinkTable().front(), "リポ○タン", ""},
      {EnergyDrinkTable().back(), "リポ○タン・Pro", ""},
      {ElixirTable().front(), "エリクサーS", ""},
      {ElixirTable().back(), "ラストエリクサー", "でももったいなくて結局最後まで使えなかったりする"},
      {MaxHpDrinkTable().front(), "フエルミン", "でも女の子にはお勧めできません"},
      {MaxHpDrinkTable().back(), "フエルミン・ゴールド", "冥府を彷徨うこととなるでしょう"},
      {StatusPotionTable().front(), "毒薬", ""},
      {StatusPotionTable().back(), "幻滅薬", ""},
      {ShieldTable().front(), "無敵シールド", ""},
      {ShieldTable().back(), "アイアスの盾", "その能力は時とともに消えていくという"},
      {SwordTable().front(), "(素手)", ""},
      {SwordTable().back(), "メルキゼデルグ", ""},
      {BookTable().front(), "魔道書[火炎]", ""},
      {BookTable().back(), "魔道書[雷鳴]", ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.row.name, c.name);
    EXPECT_STREQ(c.row.lines[2], c.lastLine) << c.name;
  }
  EXPECT_STREQ(StatusPotionTable().front().subtitle, "状態異常：毒");
  EXPECT_STREQ(BookTable().front().subtitle, "[炎：単体]威力 50%");
  EXPECT_STREQ(ShieldTable()[6].lines[0], "純度99.9%の金!");
}

TEST(ItemDataValues, FirstAndLastRowsOfEachTable) {
  EXPECT_EQ(HpPotionTable().front().amount, 15);
  EXPECT_EQ(HpPotionTable().back().amount, 5000);
  EXPECT_EQ(EtherTable().front().amount, 10);
  EXPECT_EQ(EtherTable().back().amount, 100);
  EXPECT_EQ(EnergyDrinkTable().front().amount, 10);
  EXPECT_EQ(EnergyDrinkTable().back().amount, 100);
  EXPECT_EQ(ElixirTable().front().amount, 10);
  EXPECT_EQ(ElixirTable().back().amount, 100);
  EXPECT_EQ(MaxHpDrinkTable().front().amount, 1);
  EXPECT_EQ(MaxHpDrinkTable().back().amount, 10);

  EXPECT_EQ(StatusPotionTable().front().status, kStatusPoison);
  EXPECT_EQ(StatusPotionTable().back().status, kStatusLethargy);
  for (const StatusItemData& potion : StatusPotionTable()) {
    EXPECT_EQ(potion.frames, 240) << potion.name;
  }

  const EquipItemData& firstShield = ShieldTable().front();
  EXPECT_EQ(firstShield.picture, slotOf(AssetId::MutekiShieldSheet));
  EXPECT_EQ(firstShield.def, 1);
  EXPECT_EQ(ShieldTable()[6].spd, -256);
  EXPECT_EQ(ShieldTable().back().picture, slotOf(AssetId::AjaxShieldSheet));
  EXPECT_EQ(ShieldTable().back().def, 50);

  const SwordData& hands = sword(0);
  // Row 0 of the sword table has no picture sheet, which is why the picture test starts its swords
  // at subspan(1).
  EXPECT_EQ(hands.picture, EquipItemData::kNoPicture);
  EXPECT_EQ(hands.atk, 0);
  EXPECT_EQ(hands.range, 50);
  EXPECT_EQ(hands.distance, 0);
  EXPECT_EQ(hands.pierce, 1);
  EXPECT_EQ(hands.hitSound, slotOf(AssetId::HitSound));
  EXPECT_EQ(hands.swingSound, slotOf(AssetId::SwingHighSound));
  const SwordData& last = sword(13);
  EXPECT_EQ(last.picture, slotOf(AssetId::MelchizedekSheet));
  EXPECT_EQ(last.atk, 45);
  EXPECT_EQ(last.hit, 281);
  EXPECT_EQ(last.pierce, 2);
  EXPECT_EQ(last.hitSound, slotOf(AssetId::MetalSlashSound));
  EXPECT_EQ(sword(9).spd, -256);
  EXPECT_EQ(sword(12).def, -15);
  EXPECT_EQ(sword(6).hit, 1280);

  EXPECT_EQ(book(0).castTime, 32);
  EXPECT_EQ(book(0).radius, 64);
  EXPECT_EQ(book(0).maxDistance, 200);
  EXPECT_EQ(book(0).minDistance, 0);
  EXPECT_EQ(book(1).castTime, 40);
  EXPECT_EQ(book(1).radius, 32);
  EXPECT_EQ(book(1).maxDistance, 400);
  EXPECT_EQ(book(1).minDistance, 100);
  for (const BookItemData& b : BookTable()) {
    // Both aim at a target point.
    EXPECT_EQ(b.aimMode, 1) << b.name;
    EXPECT_LE(b.minDistance, b.maxDistance) << b.name;
  }
}

TEST(ItemDataValues, SwordWeightsShowAsWholePercents) {
  // The info line shows int(weight × 100); a weight stored just below its
  // percent would show one less.
  for (const SwordData& s : SwordTable()) {
    // For example, a weight of 0.88 stored as 0.8799… gives 87.99…, which static_cast truncates to
    // 87 while lround gives 88. The check demands that the two agree.
    const double percent = s.weight * 100;
    EXPECT_EQ(static_cast<int>(percent), std::lround(percent)) << s.name;
    // The swing's hit frame.
    EXPECT_GT(static_cast<int>(s.weight * 35), 0) << s.name;
  }
  // Weights above 1 are allowed: sword 9 must show 120.
  EXPECT_EQ(static_cast<int>(sword(4).weight * 100), 88);
  EXPECT_EQ(static_cast<int>(sword(9).weight * 100), 120);
}

// Each sheet must be one column with exactly as many rows as the drawing cuts and at least that
// many cells. Swords have four square cells, 256 pixels for rows 8 and 11 and 128 otherwise.
// Shields have three cells of 64 pixels.
TEST(ItemDataAssets, EquipmentPicturesAreSheetsTheEquipDrawingCuts) {
  struct Case {
    const EquipItemData& row;
    int cells;
    int cellSize;
  };
  std::vector<Case> cases;
  for (const SwordData& s : SwordTable().subspan(1)) {
    // The two long swords are drawn from larger cells.
    const bool longSword = &s == &sword(8) || &s == &sword(11);
    cases.push_back({s, 4, longSword ? 256 : 128});
  }
  for (const EquipItemData& shield : ShieldTable()) cases.push_back({shield, 3, 64});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.name);
    // The range is asserted before resource() is called, so an out-of-range slot never reaches the
    // catalog.
    ASSERT_GE(c.row.picture, 0);
    ASSERT_LT(c.row.picture, ResourceCatalog::kEntries);
    const ResourceEntry& entry = resource(c.row.picture);
    // rfind(prefix, 0) can only match at position 0, so comparing it with 0 is a starts-with test.
    EXPECT_EQ(entry.path.rfind("Gfx/Unit/Item/", 0), 0u) << entry.path;
    EXPECT_TRUE(entry.grid.isSheet()) << entry.path;
    EXPECT_EQ(entry.grid.cols, 1);
    EXPECT_EQ(entry.grid.rows, c.cells);
    EXPECT_GE(entry.grid.count, c.cells);
    EXPECT_EQ(entry.grid.cellWidth, c.cellSize);
    EXPECT_EQ(entry.grid.cellHeight, c.cellSize);
  }
  // Every shield is drawn from a sheet of its own.
  std::set<int> shieldPictures;
  // The set drops repeats, so its size equals the table's only when no two shields share a picture
  // slot.
  for (const EquipItemData& shield : ShieldTable()) shieldPictures.insert(shield.picture);
  EXPECT_EQ(shieldPictures.size(), ShieldTable().size());
}

TEST(ItemDataAssets, SwordSoundsAreSoundEffects) {
  for (const SwordData& s : SwordTable()) {
    // Both sounds must be catalog entries whose paths start with Se/, and a sword's hit and swing
    // sounds must differ.
    for (int slot : {s.hitSound, s.swingSound}) {
      ASSERT_GE(slot, 0) << s.name;
      ASSERT_LT(slot, ResourceCatalog::kEntries) << s.name;
      const std::string& path = resource(slot).path;
      EXPECT_EQ(path.rfind("Se/", 0), 0u) << s.name << ": " << path;
    }
    EXPECT_NE(s.hitSound, s.swingSound) << s.name;
  }
}

TEST(ItemDataAttacks, EachSwordAndBookRowHasItsOwnListSharedByEveryUse) {
  std::set<const AttackDataList*> lists;
  // An ASSERT inside the lambda returns only from the lambda, so a fatal failure for one row still
  // lets the loops check the other rows. A repeated address makes insert's second false, which
  // flags two rows that share one list.
  auto check = [&lists](const std::shared_ptr<AttackDataList>& attack, const char* name) {
    SCOPED_TRACE(name);
    ASSERT_NE(attack, nullptr);
    EXPECT_TRUE(lists.insert(attack.get()).second) << "a list used by two rows";
    ASSERT_EQ(attack->count, 1);
    ASSERT_NE(attack->entries, nullptr);
    EXPECT_EQ(attack->ownership, AttackDataList::kOwnsOne);
    EXPECT_EQ(attack->stopMode, AttackDataList::kNeverStop);
    EXPECT_EQ(attack->entries[0].accuracy, 1.0);
    EXPECT_EQ(attack->entries[0].effectKind, EffectPool::kSlash);
  };
  for (const SwordData& s : SwordTable()) {
    check(s.attack, s.name);
    // The stand-in value is the row's ATK; a sword's damage goes through the
    // damage formula, so none of the bits that bypass it may be set.
    EXPECT_EQ(s.attack->entries[0].value, s.atk) << s.name;
    EXPECT_EQ(s.attack->entries[0].flags, 0x20000) << s.name;
    EXPECT_GT(s.attack->entries[0].frames, 0) << s.name;
  }
  for (const BookItemData& b : BookTable()) check(b.attack, b.name);

  // Asked again, the tables hand out the same rows and lists.
  EXPECT_EQ(SwordTable().data(), &sword(0));
  // itemData(4101) is sword row 5, and the lookup test shows its class, so the static_cast holds.
  // Matching list addresses show the lookup and the table hand out one shared list.
  EXPECT_EQ(static_cast<const SwordData*>(itemData(4101))->attack.get(), sword(5).attack.get());
  EXPECT_EQ(BookTable()[1].attack.get(), book(1).attack.get());
}

TEST(ItemDataAttacks, StunFramesAndBookEntries) {
  EXPECT_EQ(sword(0).attack->entries[0].frames, 16);
  EXPECT_EQ(sword(5).attack->entries[0].frames, 32);
  EXPECT_EQ(sword(8).attack->entries[0].frames, 40);
  EXPECT_EQ(sword(9).attack->entries[0].frames, 50);
  EXPECT_EQ(sword(13).attack->entries[0].frames, 20);

  // The fire book takes a percent of the victim's current HP, the thunder
  // book a fixed number of points.
  const AttackData& fire = book(0).attack->entries[0];
  EXPECT_EQ(fire.value, 50);
  EXPECT_EQ(fire.flags, 0x40110);
  EXPECT_EQ(fire.frames, 32);
  const AttackData& thunder = book(1).attack->entries[0];
  EXPECT_EQ(thunder.value, 30);
  EXPECT_EQ(thunder.flags, 0x210);
  EXPECT_EQ(thunder.frames, 32);
  // The != acts as exclusive or: each book entry sets exactly one of Percent and Fixed, and none
  // of ByPlayer, TpChange or Status.
  for (const AttackData* entry : {&fire, &thunder}) {
    EXPECT_NE((entry->flags & AttackFlag::Percent) != 0, (entry->flags & AttackFlag::Fixed) != 0);
    EXPECT_EQ(entry->flags & (AttackFlag::ByPlayer | AttackFlag::TpChange | AttackFlag::Status), 0);
  }
}

}  // namespace
