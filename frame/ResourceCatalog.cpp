/*
 * Builds the one shared asset catalog from a compile-time table of rows, each pairing an `AssetId`
 * with its path and, for picture sheets, the grid the sheet is cut into. Compile-time checks hold
 * the table in the enum's order, so row k describes slot k and the enum and table cannot drift
 * apart unnoticed. The constructor turns each row, in that order, into a `ResourceEntry`, and
 * attaches music extra data to one of them. `instance()` builds the catalog on its first call and
 * returns the same unchangeable object on every later call.
 */
#include "frame/ResourceCatalog.h"

#include <array>

namespace {

// One table row. Rows that give no grid keep the all-zero `SheetGrid`, whose count of 0 marks a
// whole picture rather than a sheet.
struct CatalogRow {
  // Also fixes the slot the row must sit at, checked by `rowsAreInSlotOrder`.
  AssetId id;
  // A literal with static storage; the constructor copies it into the entry's `std::string`.
  const char* path;
  SheetGrid grid{};
};

// A sheet cut into every place of its grid.
constexpr SheetGrid cells(int cols, int rows, int cellWidth, int cellHeight) {
  // The braces fill `SheetGrid` in member order: count, cols, rows, cellWidth, cellHeight. For
  // example, cells(2, 22, 100, 100) gives a count of 44 cells, 2 across and 22 down, each 100 by
  // 100 pixels. Rows that stop short of cols x rows write their grid out in full instead.
  return {cols * rows, cols, rows, cellWidth, cellHeight};
}

// Row k is slot k.
constexpr std::array<CatalogRow, ResourceCatalog::kEntries> kRows{{
    {AssetId::TitlePicture, "Gfx/System/title.png"},
    // The fourth place of the skin repeats the corner and is never cut.
    {AssetId::WindowSkin, "Gfx/System/window.png", {3, 2, 2, 16, 16}},
    {AssetId::WindowBackground, "Gfx/System/window2.png"},
    {AssetId::GameOverPicture, "Gfx/System/GameOver.png"},
    {AssetId::ChatFaceFrame, "Gfx/System/chatFace.png"},
    {AssetId::AlexiaStanding, "Gfx/Face/Alexia.png"},
    {AssetId::QudoraStanding, "Gfx/Face/Qudora.png"},
    {AssetId::AlexiaFace1, "Gfx/Face/Al_Face1.png"},
    {AssetId::AlexiaFace2, "Gfx/Face/Al_Face2.png"},
    {AssetId::AlexiaFace3, "Gfx/Face/Al_Face3.png"},
    {AssetId::AlexiaFace4, "Gfx/Face/Al_Face4.png"},
    {AssetId::NyoraFace1, "Gfx/Face/NY_Face1.png"},
    {AssetId::NyoraFace2, "Gfx/Face/NY_Face2.png"},
    {AssetId::NyoraFace3, "Gfx/Face/NY_Face3.png"},
    {AssetId::QudoraFace1, "Gfx/Face/QD_Face1.png"},
    {AssetId::QudoraFace2, "Gfx/Face/QD_Face2.png"},
    {AssetId::QudoraFace3, "Gfx/Face/QD_Face3.png"},
    {AssetId::SlashEffect, "Gfx/Effect/slash.png"},
    {AssetId::MissEffect, "Gfx/Effect/MISS.png"},
    {AssetId::LevelUpEffect, "Gfx/Effect/LevelUp.png"},
    {AssetId::ExplosionEffect, "Gfx/Effect/bom.png", cells(1, 11, 256, 256)},
    {AssetId::RingEffect, "Gfx/Effect/Ring.png"},
    {AssetId::FireArrowEffect, "Gfx/Effect/FA.png"},
    {AssetId::ThunderEffect, "Gfx/Effect/thnder.png"},
    {AssetId::Thunder2Effect, "Gfx/Effect/thnder2.png"},
    {AssetId::MagicCircleEffect, "Gfx/Effect/MC.png"},
    {AssetId::PortEffect, "Gfx/Effect/port.png"},
    {AssetId::BubbleEffect, "Gfx/Effect/bubble.png", cells(1, 11, 64, 64)},
    {AssetId::SpeedUpEffect, "Gfx/Effect/SpeedUp.png"},
    {AssetId::SpeedDownEffect, "Gfx/Effect/SpeedDown.png"},
    {AssetId::DepressionEffect, "Gfx/Effect/depress.png"},
    {AssetId::Dungeon1Title, "Gfx/BackGround/map0_0.png"},
    {AssetId::Dungeon1Subtitle, "Gfx/BackGround/map0_1.png"},
    {AssetId::Dungeon2Title, "Gfx/BackGround/map1_0.png"},
    {AssetId::Dungeon2Subtitle, "Gfx/BackGround/map1_1.png"},
    {AssetId::Dungeon3Title, "Gfx/BackGround/map2_0.png"},
    {AssetId::Dungeon3Subtitle, "Gfx/BackGround/map2_1.png"},
    {AssetId::Dungeon4Title, "Gfx/BackGround/map_Rand_0.png"},
    {AssetId::Dungeon4Subtitle, "Gfx/BackGround/map_Rand_1.png"},
    {AssetId::ForestBackground, "Gfx/BackGround/forest.png"},
    {AssetId::DarkForestBackground, "Gfx/BackGround/forest2.png"},
    {AssetId::IceBackground, "Gfx/BackGround/ice.png"},
    {AssetId::CaveBackground, "Gfx/BackGround/cav.png"},
    {AssetId::VillageBackground, "Gfx/BackGround/village.png"},
    {AssetId::FinBackground, "Gfx/BackGround/Fin.png"},
    {AssetId::MinimapCircle, "Gfx/Map/miniMapCircle.png"},
    {AssetId::FloorTiles, "Gfx/Map/Tip1.png", cells(1, 2, 64, 64)},
    {AssetId::FieldPort, "Gfx/FieldEffect/Port.png"},
    {AssetId::FieldMine, "Gfx/FieldEffect/Mine.png"},
    {AssetId::FieldBoost, "Gfx/FieldEffect/Boost.png"},
    {AssetId::FieldSlow, "Gfx/FieldEffect/Slow.png"},
    {AssetId::FieldPoison, "Gfx/FieldEffect/Poison.png"},
    {AssetId::FieldDepression, "Gfx/FieldEffect/Depression.png"},
    {AssetId::UnitShadow, "Gfx/Unit/shadow.png"},
    {AssetId::SleepSigns, "Gfx/Unit/sleep.png", cells(1, 3, 32, 16)},
    {AssetId::NoticeSign, "Gfx/Unit/notice.png"},
    {AssetId::HeroineSheet, "Gfx/Unit/Char/master.png", cells(2, 22, 100, 100)},
    {AssetId::HeroineFace, "Gfx/Unit/Char/face1.png"},
    {AssetId::HudFrame, "Gfx/Unit/Char/frame1.png"},
    {AssetId::HpFrame, "Gfx/Unit/Char/HPFrame.png", cells(4, 1, 64, 64)},
    {AssetId::Gauge, "Gfx/Unit/Char/Gauge.png"},
    {AssetId::BeastSheet1, "Gfx/Unit/Monster/kemo1.png", cells(2, 10, 64, 64)},
    {AssetId::BeastSheet2, "Gfx/Unit/Monster/kemo2.png", cells(2, 10, 64, 64)},
    {AssetId::BeastSheet3, "Gfx/Unit/Monster/kemo3.png", cells(2, 10, 64, 64)},
    {AssetId::BeastSheet4, "Gfx/Unit/Monster/kemo4.png", cells(2, 10, 64, 64)},
    {AssetId::BeastSheet5, "Gfx/Unit/Monster/kemo5.png", cells(2, 10, 64, 64)},
    {AssetId::BeastSheet6, "Gfx/Unit/Monster/kemo6.png", cells(2, 10, 64, 64)},
    {AssetId::ScorpionSheet1, "Gfx/Unit/Monster/Scorpion1.png", cells(2, 10, 64, 64)},
    {AssetId::ScorpionSheet2, "Gfx/Unit/Monster/Scorpion2.png", cells(2, 10, 64, 64)},
    {AssetId::ScorpionSheet3, "Gfx/Unit/Monster/Scorpion3.png", cells(2, 10, 64, 64)},
    {AssetId::ScorpionSheet4, "Gfx/Unit/Monster/Scorpion4.png", cells(2, 10, 64, 64)},
    {AssetId::NyoraSheet1, "Gfx/Unit/Monster/nyora.png", cells(2, 5, 64, 64)},
    {AssetId::NyoraSheet2, "Gfx/Unit/Monster/nyora2.png", cells(2, 5, 64, 64)},
    {AssetId::SylphSheet1, "Gfx/Unit/Monster/sylph.png", cells(2, 1, 64, 64)},
    {AssetId::SylphSheet2, "Gfx/Unit/Monster/sylph2.png", cells(2, 1, 64, 64)},
    {AssetId::WispSheet1, "Gfx/Unit/Monster/onibi1.png", cells(2, 11, 64, 64)},
    {AssetId::WispSheet2, "Gfx/Unit/Monster/onibi2.png", cells(2, 11, 64, 64)},
    {AssetId::WispSheet3, "Gfx/Unit/Monster/onibi3.png", cells(2, 11, 64, 64)},
    {AssetId::WispSheet4, "Gfx/Unit/Monster/onibi4.png", cells(2, 11, 64, 64)},
    {AssetId::QudoraSheet, "Gfx/Unit/Monster/qudo.png", cells(2, 4, 150, 128)},
    {AssetId::KnightSheet, "Gfx/Unit/Monster/arm.png", cells(2, 10, 128, 128)},
    {AssetId::SwordItem, "Gfx/Unit/Item/Sword.png"},
    {AssetId::PotItem, "Gfx/Unit/Item/Pot.png"},
    {AssetId::ShieldItem, "Gfx/Unit/Item/Shield.png"},
    {AssetId::BookItem, "Gfx/Unit/Item/Book.png"},
    {AssetId::SwordIcon, "Gfx/Unit/Item/ico_Sword.png"},
    {AssetId::PotIcon, "Gfx/Unit/Item/ico_Pot.png"},
    {AssetId::ShieldIcon, "Gfx/Unit/Item/ico_Shield.png"},
    {AssetId::BookIcon, "Gfx/Unit/Item/ico_Book.png"},
    {AssetId::ESwordSheet, "Gfx/Unit/Item/ESword.png", cells(1, 4, 128, 128)},
    {AssetId::ESword2Sheet, "Gfx/Unit/Item/ESword2.png", cells(1, 4, 128, 128)},
    {AssetId::SamuraiSwordSheet, "Gfx/Unit/Item/SamuraiSword.png", cells(1, 4, 128, 128)},
    {AssetId::BroadSwordSheet, "Gfx/Unit/Item/BroadSword.png", cells(1, 4, 128, 128)},
    {AssetId::SeiryuuSheet, "Gfx/Unit/Item/Seiryuu.png", cells(1, 4, 128, 128)},
    {AssetId::DestSwordSheet, "Gfx/Unit/Item/DestSword.png", cells(1, 4, 128, 128)},
    {AssetId::WingSinclairSheet, "Gfx/Unit/Item/WingSinclair.png", cells(1, 4, 128, 128)},
    {AssetId::MelchizedekSheet, "Gfx/Unit/Item/Melchizedek.png", cells(1, 4, 128, 128)},
    {AssetId::ZwihanderSheet, "Gfx/Unit/Item/Zwihander.png", cells(1, 4, 256, 256)},
    {AssetId::TomuraiSheet, "Gfx/Unit/Item/Tomurai.png", cells(1, 4, 256, 256)},
    {AssetId::DhampirSheet, "Gfx/Unit/Item/Dhampir.png", cells(1, 4, 128, 128)},
    {AssetId::AliceSheet, "Gfx/Unit/Item/Alice.png", cells(1, 4, 128, 128)},
    {AssetId::EShieldSheet, "Gfx/Unit/Item/EShield.png", cells(1, 3, 64, 64)},
    {AssetId::MutekiShieldSheet, "Gfx/Unit/Item/MUTEKIShield.png", cells(1, 3, 64, 64)},
    {AssetId::IronShieldSheet, "Gfx/Unit/Item/IronShield.png", cells(1, 3, 64, 64)},
    {AssetId::KnightShieldSheet, "Gfx/Unit/Item/KnightShield.png", cells(1, 3, 64, 64)},
    {AssetId::MirrorShieldSheet, "Gfx/Unit/Item/MirrorShield.png", cells(1, 3, 64, 64)},
    {AssetId::HexagramEscudoSheet, "Gfx/Unit/Item/HexagramEscudo.png", cells(1, 3, 64, 64)},
    {AssetId::WingEmbraceSheet, "Gfx/Unit/Item/WingEmbrace.png", cells(1, 3, 64, 64)},
    {AssetId::AzrailAegisSheet, "Gfx/Unit/Item/AzrailAegis.png", cells(1, 3, 64, 64)},
    {AssetId::GoldShieldSheet, "Gfx/Unit/Item/GoldShield.png", cells(1, 3, 64, 64)},
    {AssetId::CrossShieldSheet, "Gfx/Unit/Item/CrossShield.png", cells(1, 3, 64, 64)},
    {AssetId::AjaxShieldSheet, "Gfx/Unit/Item/AjaxShield.png", cells(1, 3, 64, 64)},
    {AssetId::IceShieldSheet, "Gfx/Unit/Item/IceShield.png", cells(1, 3, 64, 64)},
    {AssetId::SanctuaryShieldSheet, "Gfx/Unit/Item/SanctuaryShield.png", cells(1, 3, 64, 64)},
    {AssetId::CursorSound, "Se/cursor.wav"},
    {AssetId::OpenSound, "Se/open.wav"},
    {AssetId::CloseSound, "Se/close.wav"},
    {AssetId::SortSound, "Se/sort.wav"},
    {AssetId::SelectSound, "Se/tm_select.wav"},
    {AssetId::ErrorSound, "Se/tm_Error.wav"},
    {AssetId::SwingSound, "Se/tm_swing.wav"},
    {AssetId::SwingHighSound, "Se/tm_swing_h.wav"},
    {AssetId::SwingLowSound, "Se/tm_swing_l.wav"},
    {AssetId::Swing2Sound, "Se/swing2.wav"},
    {AssetId::HitSound, "Se/dageki.wav"},
    {AssetId::HitLowSound, "Se/dageki_l.wav"},
    {AssetId::SlashSound, "Se/slash.wav"},
    {AssetId::MetalSlashSound, "Se/metalSlash.wav"},
    {AssetId::GlassSound, "Se/glass.wav"},
    {AssetId::PoisonSound, "Se/poison.wav"},
    {AssetId::SpeedUpSound, "Se/tm_speedUp.wav"},
    {AssetId::SlowSound, "Se/slow.wav"},
    {AssetId::DepressionSound, "Se/tm_depression.wav"},
    {AssetId::CureSound, "Se/cure.wav"},
    {AssetId::MissSound, "Se/tm_miss.wav"},
    {AssetId::LevelUpSound, "Se/tm_lvup.wav"},
    {AssetId::SwitchSound, "Se/tm_switch.wav"},
    {AssetId::ExplosionSound, "Se/tm_bom.wav"},
    {AssetId::ThunderSound, "Se/thnder.wav"},
    {AssetId::BubbleSound, "Se/tm_bubble.wav"},
    {AssetId::ItemGetSound, "Se/tm_ItemGet.wav"},
    {AssetId::ShootSound, "Se/tm_shoot.wav"},
    {AssetId::MetalSound, "Se/tm_metal.wav"},
    {AssetId::MagicSound, "Se/masic.wav"},
    {AssetId::Magic2Sound, "Se/masic2.wav"},
    {AssetId::FalmaMusic, "Bgm/01 falma.ogg"},
    {AssetId::GreenMusic, "Bgm/02 Green.ogg"},
    {AssetId::SinMusic, "Bgm/03 sin.ogg"},
    {AssetId::RenanMusic, "Bgm/04 Renan.ogg"},
    {AssetId::OpeningText, "Text/op0.txt"},
    {AssetId::Dungeon1EntranceText, "Text/Event0_0.txt"},
    {AssetId::Dungeon1FirstFloorText, "Text/Event0_1.txt"},
    {AssetId::Dungeon2EntranceText, "Text/Event1_0.txt"},
    {AssetId::Dungeon2FirstFloorText, "Text/Event1_1.txt"},
    {AssetId::Dungeon2BossText, "Text/Event1_boss.txt"},
    {AssetId::Dungeon3EntranceText, "Text/Event2_0.txt"},
    {AssetId::Dungeon3FirstFloorText, "Text/Event2_1.txt"},
    {AssetId::Dungeon3BossText, "Text/Event2_boss.txt"},
    {AssetId::Dungeon4EntranceText, "Text/Event_Rand_0.txt"},
    {AssetId::Dungeon4FirstFloorText, "Text/Event_Rand_1.txt"},
    {AssetId::VillageReturnText, "Text/Event_Village0.txt"},
    {AssetId::Dungeon2ClearText, "Text/Event1_clear.txt"},
    {AssetId::Dungeon3ClearText, "Text/Event2_clear.txt"},
    {AssetId::Dungeon4ClearText, "Text/Event_Rand_clear.txt"},
    {AssetId::VillageMenuText, "Text/Event_VillageMenu.txt"},
    {AssetId::VillageDungeonText, "Text/Event_VillageDungeon.txt"},
    {AssetId::VillageBarnText, "Text/Event_VillageBarn.txt"},
    {AssetId::Dungeon4Event5Text, "Text/Event_Rand5.txt"},
}};

// Walks every slot and checks that the row stored there names that slot. A row added, dropped or
// swapped without the matching change in `AssetId` makes this false. A table with fewer rows than
// `kEntries` fails too: the missing rows are value-initialised, so their id has slot 0, which
// matches only slot 0. Giving more rows than `kEntries` does not compile at all.
constexpr bool rowsAreInSlotOrder() {
  for (int slot = 0; slot < ResourceCatalog::kEntries; ++slot) {
    // The cast is needed because `std::array` is indexed by `std::size_t` while slots are `int`.
    if (slotOf(kRows[static_cast<std::size_t>(slot)].id) != slot) return false;
  }
  // Reached only when all `kEntries` rows sit at their own slots.
  return true;
}
// Evaluated while compiling, so a table out of order stops the build instead of loading the wrong
// file at run time.
static_assert(rowsAreInSlotOrder(), "every catalog row must sit at the slot its name stands for");
// Ties the enum's last name to the entry count. With 168 entries, `Dungeon4Event5Text` must be
// slot 167. A name inserted anywhere before it shifts that slot and fails here until `kEntries` is
// raised to match.
static_assert(slotOf(AssetId::Dungeon4Event5Text) + 1 == ResourceCatalog::kEntries, "one name per catalog entry");

}  // namespace

// Private, so the only catalog is the one `instance()` makes. Entries are appended in table order,
// so entry k is slot k, which `operator[]` relies on.
ResourceCatalog::ResourceCatalog() {
  // Sized once up front, so the appends below never move the entries.
  entries_.reserve(kEntries);
  for (const CatalogRow& row : kRows) {
    // The slot comes from the id, which the compile-time checks make equal to the row's index.
    // `extra` starts empty for every row.
    ResourceEntry entry{row.path, slotOf(row.id), nullptr, row.grid};
    // The one entry with extra data.
    if (row.id == AssetId::GreenMusic) entry.extra = std::make_unique<MusicAddData>(375, false);
    // Moved rather than copied, because the entry owns its extra data through a `unique_ptr` and
    // cannot be copied.
    entries_.push_back(std::move(entry));
  }
}

// The function-local static is built on the first call, which the language makes happen exactly
// once even if threads race. The catalog then lives until the program ends.
const ResourceCatalog& ResourceCatalog::instance() {
  static const ResourceCatalog catalog;
  // Handed out only as const, so callers can read entries but never change them.
  return catalog;
}
