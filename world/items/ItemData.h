// The fixed properties of every item kind, one row per ItemId row in its
// category's table: the texts of the menus and messages, the drinks' amounts,
// the equipment's bonuses, pictures and sounds, and the attack lists and aim
// settings of the swords and books. Item instances never copy a row: they
// find it through itemData from their id, and the rows cannot be copied.
//
// Each table is built on first use and lives until the program ends; building
// touches no platform service, so the tests read the tables freely.
#pragma once

#include <array>
#include <memory>
#include <span>

#include "world/items/ItemId.h"
#include "world/units/AttackDataList.h"

// Texts are UTF-8 constant data; a row never owns or changes them. An empty
// text is "", never null.
class ItemData {
 public:
  using Lines = std::array<const char*, 3>;

  constexpr ItemData(const char* name_, const char* subtitle_, Lines lines_)
      : name(name_), subtitle(subtitle_), lines(lines_) {}
  virtual ~ItemData() = default;
  ItemData(const ItemData&) = delete;
  ItemData& operator=(const ItemData&) = delete;

  // Shown in menus, messages and the status window.
  const char* name;
  // The first thing on the first info line; only the status potions and the
  // books have one.
  const char* subtitle;
  // The three description lines of the info lines.
  Lines lines;
};

// The drinks. What the amount counts depends on the category: HP points,
// percent of the maximum HP, TP points, percent of both, or percent of the
// maximum HP added to it.
class CureItemData : public ItemData {
 public:
  constexpr CureItemData(const char* name_, int amount_, Lines lines_)
      : ItemData(name_, "", lines_), amount(amount_) {}

  int amount;
};

class StatusItemData : public ItemData {
 public:
  constexpr StatusItemData(const char* name_, const char* subtitle_, int status_, int frames_, Lines lines_)
      : ItemData(name_, subtitle_, lines_), status(status_), frames(frames_) {}

  // A StatusKind and its duration in frames.
  int status;
  int frames;
};

// What swords and shields have in common: the sheet drawn in the heroine's
// hand and the stat bonuses.
class EquipItemData : public ItemData {
 public:
  static constexpr int kNoPicture = -1;

  constexpr EquipItemData(const char* name_, Lines lines_, int picture_, int atk_, int def_, int spd_, int hit_)
      : ItemData(name_, "", lines_), picture(picture_), atk(atk_), def(def_), spd(spd_), hit(hit_) {}

  // Catalog slot of the equipped sprite sheet, kNoPicture for none.
  int picture;
  int atk;
  int def;
  // SPD bonus × 256.
  int spd;
  // HIT factor × 256 (256 is 1.0), truncated.
  int hit;
};

class SwordData : public EquipItemData {
 public:
  // Makes the row's own attack list: one entry of the row's ATK (a stand-in;
  // each swing and throw writes its own value first) with the stun frames.
  SwordData(const char* name_, Lines lines_, int picture_, int atk_, int def_, int spd_, int hit_, int range_,
            int distance_, double weight_, int pierce_, int hitSound_, int swingSound_, int stunFrames);

  // Shared by every sword of this row; a swing changes its first entry only
  // for the length of that one attack.
  std::shared_ptr<AttackDataList> attack;
  // Radius of the swing's attack circle and how far ahead of the wielder its
  // centre lies, in pixels.
  int range;
  int distance;
  // The swing's time factor: the hit comes at frame int(weight × 35).
  double weight;
  // The most monsters one swing can hit; 0 is no limit.
  int pierce;
  // Catalog slots.
  int hitSound;
  int swingSound;
};

class BookItemData : public ItemData {
 public:
  // Makes the row's own attack list: one entry with the given value, flags
  // and stun frames.
  BookItemData(const char* name_, const char* subtitle_, Lines lines_, double attackValue, int attackFlags,
               int stunFrames, int castTime_, int aimMode_, int radius_, int maxDistance_, int minDistance_);

  // Used unchanged by every cast.
  std::shared_ptr<AttackDataList> attack;
  // Frames of casting before the aim.
  int castTime;
  // The aim settings handed to the heroine's aiming (mode, radius, smallest
  // and largest distance); the radius is also that of the spell's attack.
  int aimMode;
  int radius;
  int maxDistance;
  int minDistance;
};

// The tables, each indexed by ItemId row.
std::span<const CureItemData> HpPotionTable();       // category 0: HP points
std::span<const CureItemData> EtherTable();          // 1: percent of the maximum HP
std::span<const CureItemData> EnergyDrinkTable();    // 2: TP points
std::span<const CureItemData> ElixirTable();         // 3: percent of the maximum HP, and TP points
std::span<const CureItemData> MaxHpDrinkTable();     // 4: percent added to the maximum HP
std::span<const StatusItemData> StatusPotionTable(); // 5
std::span<const BookItemData> BookTable();           // 8
std::span<const EquipItemData> ShieldTable();        // 9
std::span<const SwordData> SwordTable();             // 16: row 0 is the bare hands

// The row of an id, or null when its category names no table or its row lies
// beyond the table's last. A kind casts it to its own row class.
const ItemData* itemData(ItemId id);
