// A save record continued with the world's check: every field that cannot be
// a game's makes it damaged, every field past its range is clamped with a
// line, and whatever play writes loads and writes again byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BattleWorldFixture.h"
#include "frame/SaveData.h"
#include "world/SavedGame.h"
#include "world/World.h"
#include "world/dungeon/DungeonInfo.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/items/ItemList.h"

namespace {

using Bytes = std::array<std::uint8_t, SaveRecord::kSize>;

// SetUp gives the save data this path, and every expected damage or clamp message embeds it, so
// the two must agree.
const char* const kPath = "save/save03.KMsave";
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// Items of every kind the deepest floors hand out.
constexpr std::array<ItemId, 14> kItems{0x1002, 0x1005, 0x100d, 0x901, 0x90c, 0x800, 0x000,
                                        0x008,  0x100,  0x104,  0x200, 0x303, 0x402, 0x503};

// Serialises a record into a fixed array of SaveRecord::kSize bytes, so whole records can be
// compared with ==.
Bytes bytesOf(const SaveRecord& record) {
  Bytes bytes{};
  record.toBytes(bytes);
  return bytes;
}

// The heroine is kept in the save data's own record, which the dungeon
// tables write too.
class SavedGame : public battletest::BattleWorld {
 protected:
  // SaveData is one shared instance, so each test clears it and gives it this path before
  // resetting it to a new game.
  void SetUp() override {
    BattleWorld::SetUp();
    save.clear();
    save.path = kPath;
    save.reset();
  }
  void TearDown() override {
    // The heroine goes first, while the world and save.record still exist, since letting her go is
    // what stores her into the record.
    world->player.reset();
    BattleWorld::TearDown();
    save.clear();
  }

  Character& makeHeroine() {
    world->player = std::make_shared<Character>(*world, save.record, 600, 600);
    return *world->player;
  }
  // Stores her, lets her go, and answers the record's bytes.
  Bytes storeHeroine() {
    world->player.reset();
    return bytesOf(save.record);
  }
  // Loads the bytes with the world's check; answers what standard error got.
  std::string load(const Bytes& bytes) {
    // The check reports damage and clamps on standard error; capturing it turns that report into
    // the returned string.
    testing::internal::CaptureStderr();
    save.loadBytes(bytes, checkSavedGame);
    return testing::internal::GetCapturedStderr();
  }

  // The process-wide save data, shared by every test; SetUp and TearDown clear it.
  SaveData& save = SaveData::instance();
};

TEST_F(SavedGame, WhatPlayWritesLoadsAndIsWrittenAgainUnchanged) {
  // Forty seeded runs of random play. The mt19937 picks the actions and their sizes, while the
  // Pcg32 is installed as the game's random source, so both are reproducible from the seed.
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 choose(seed);
    platform::Pcg32 draws(seed);
    platform::setRandomSource(&draws);
    // Returns 0 to n inclusive: upTo(7) draws from eight values, so cases 0 to 6 get one each and
    // the default gets the eighth.
    const auto upTo = [&](int n) { return static_cast<int>(choose() % static_cast<unsigned>(n + 1)); };
    save.reset();
    Character& h = makeHeroine();
    for (int step = 0; step < 300; ++step) {
      switch (upTo(7)) {
        case 0:
          // Passes between 1 and 20 × level² + 1 experience; at level 2 that is up to 81.
          h.gainExp(1 + upTo(20 * h.level * h.level), true);
          break;
        case 1:
          // Passes 0 to 30 percent of the current max HP to raiseMaxHp.
          h.raiseMaxHp(upTo(30) * h.maxHp / 100.0, false);
          break;
        case 2:
          // Subtracts up to max HP + 20 plus tenths, so HP can drop below zero.
          h.hp -= upTo(h.maxHp + 20) + upTo(9) / 10.0;
          break;  // a blow; she may fall
        case 3:
          // Passes a TP change from -150 to +150.9, past both ends of the 0-100 range.
          h.changeTp(upTo(300) - 150 + upTo(9) / 10.0, false);
          break;
        case 4:
          // Items are added only while the bag has room.
          if (h.bag.items.size() < CharacterBag::kCapacity) {
            h.bag.items.push_back(createItem(
                *world, kItems[static_cast<std::size_t>(upTo(static_cast<int>(kItems.size()) - 1))]));
          }
          break;
        case 5: {
          const int items = static_cast<int>(h.bag.items.size());
          // Each index ranges from -1 to the last item's, so -1 is tried as well as every item.
          h.bag.wearWeapon(upTo(items) - 1);
          h.bag.wearShield(upTo(items) - 1);
          break;
        }
        case 6: {
          // A floor of a dungeon ends, or the heroine stands again in the village.
          DungeonInfo dungeon;
          dungeon.id = 1 + upTo(3);
          const DungeonFacts& facts = *dungeon.facts();
          const int floor = 1 + upTo(facts.lastFloor - 1);
          save.record.location = dungeon.id;
          save.record.floor = floor;
          // On the last floor the heroine is put back in the village (location 0) and the dungeon
          // takes the cleared event; any other floor just ends.
          if (dungeon.isLastFloor(floor)) {
            save.record.location = 0;
            dungeon.takeEvent(DungeonInfo::Cleared, floor);
          } else {
            dungeon.takeEvent(DungeonInfo::FloorEnd, floor);
          }
          break;
        }
        default:
          h.resetState();
          break;
      }
    }
    const Bytes written = storeHeroine();

    // Loading what play wrote must print nothing and not be damaged, and rebuilding her from it
    // must write the same bytes.
    EXPECT_EQ(load(written), "");
    ASSERT_FALSE(save.damaged());
    makeHeroine();
    EXPECT_EQ(storeHeroine(), written);
  }
}

TEST_F(SavedGame, EachBadFieldMakesTheRecordDamagedOrIsClamped) {
  enum Outcome { Damaged, Clamped, Kept };
  // Each case alters one copy of the played record; clamped checks the mended record and is set
  // only for Clamped cases.
  struct Case {
    const char* name;
    std::function<void(SaveRecord&)> damage;
    Outcome outcome;
    const char* message;  // the reason, or the clamp's line
    std::function<bool(const SaveRecord&)> clamped = nullptr;
  };
  const Case cases[] = {
      {"TP not a number", [](SaveRecord& r) { r.tp = kNaN; }, Damaged, "TP nan"},
      {"ATK infinite", [](SaveRecord& r) { r.atk = kInf; }, Damaged, "ATK inf"},
      {"DEF minus infinity", [](SaveRecord& r) { r.def = -kInf; }, Damaged, "DEF -inf"},
      {"SPD not a number", [](SaveRecord& r) { r.spd = kNaN; }, Damaged, "SPD nan"},
      {"HIT infinite", [](SaveRecord& r) { r.hit = kInf; }, Damaged, "HIT inf"},
      {"max HP 0", [](SaveRecord& r) { r.maxHp = 0; }, Damaged, "max HP 0"},
      {"max HP -1 with HP -50",
       [](SaveRecord& r) {
         // Max HP -1 is the reason given even though HP is out of range too.
         r.maxHp = -1;
         r.hp = -50;
       },
       Damaged, "max HP -1"},
      {"level 0", [](SaveRecord& r) { r.level = 0; }, Damaged, "level 0"},
      {"level 2^31-1", [](SaveRecord& r) { r.level = kIntMax; }, Damaged, "level 2147483647"},
      {"level past the top", [](SaveRecord& r) { r.level = 178; }, Damaged, "level 178"},
      {"next-level EXP -1000", [](SaveRecord& r) { r.expToNext = -1000; }, Damaged, "next-level EXP -1000"},
      {"next-level EXP 0", [](SaveRecord& r) { r.expToNext = 0; }, Damaged, "next-level EXP 0"},
      {"next-level EXP past the top", [](SaveRecord& r) { r.expToNext = kIntMax; }, Damaged,
       "next-level EXP 2147483647"},
      {"EXP at the threshold", [](SaveRecord& r) { r.exp = r.expToNext; }, Damaged,
       "EXP 21 of a level that ends at 21"},
      {"floor 999 of dungeon 1",
       [](SaveRecord& r) {
         // A floor past the dungeon's last makes the record damaged.
         r.location = 1;
         r.floor = 999;
       },
       Damaged, "location 1, floor 999"},
      {"floor 4 of dungeon 1",
       [](SaveRecord& r) {
         r.location = 1;
         r.floor = 4;
       },
       Damaged, "location 1, floor 4"},
      {"floor 11 of dungeon 2",
       [](SaveRecord& r) {
         r.location = 2;
         r.floor = 11;
       },
       Damaged, "location 2, floor 11"},

      {"TP 150", [](SaveRecord& r) { r.tp = 150; }, Clamped, "TP 150, outside 0-100; it is read as 100",
       [](const SaveRecord& r) { return r.tp == 100; }},
      {"TP -0.5", [](SaveRecord& r) { r.tp = -0.5; }, Clamped, "TP -0.5, outside 0-100; it is read as 0",
       [](const SaveRecord& r) { return r.tp == 0; }},
      {"HP 2^31-1", [](SaveRecord& r) { r.hp = kIntMax; }, Clamped,
       "HP 2147483647, above the maximum HP 33; it is read as 33",
       [](const SaveRecord& r) { return r.hp == 33; }},
      {"EXP -2^31", [](SaveRecord& r) { r.exp = kIntMin; }, Clamped,
       "EXP -2147483648, outside 0-20; it is read as 0", [](const SaveRecord& r) { return r.exp == 0; }},
      {"total EXP below the EXP", [](SaveRecord& r) { r.totalExp = -7; }, Clamped,
       "total EXP -7, below the EXP 2 of her level; it is read as 2",
       [](const SaveRecord& r) { return r.totalExp == 2; }},
      {"ATK 1e300", [](SaveRecord& r) { r.atk = 1e300; }, Clamped,
       "ATK 1e+300, outside 3-268.5; it is read as 268.5",
       [](const SaveRecord& r) { return r.atk == 268.5; }},
      {"DEF 0", [](SaveRecord& r) { r.def = 0; }, Clamped, "DEF 0, outside 3-268.5; it is read as 3",
       [](const SaveRecord& r) { return r.def == 3; }},
      {"SPD -4", [](SaveRecord& r) { r.spd = -4; }, Clamped, "SPD -4, outside 4-30.55; it is read as 4",
       [](const SaveRecord& r) { return r.spd == 4; }},
      {"HIT 0.5", [](SaveRecord& r) { r.hit = 0.5; }, Clamped, "HIT 0.5, outside 1-1; it is read as 1",
       [](const SaveRecord& r) { return r.hit == 1; }},
      {"highest start floor 5000", [](SaveRecord& r) { r.maxStartFloor = 5000; }, Clamped,
       "highest start floor 5000, outside 1-999; it is read as 999",
       [](const SaveRecord& r) { return r.maxStartFloor == 999; }},
      {"highest start floor 2^31-1", [](SaveRecord& r) { r.maxStartFloor = kIntMax; }, Clamped,
       "highest start floor 2147483647, outside 1-999; it is read as 999",
       [](const SaveRecord& r) { return r.maxStartFloor == 999; }},
      {"highest start floor 0", [](SaveRecord& r) { r.maxStartFloor = 0; }, Clamped,
       "highest start floor 0, outside 1-999; it is read as 1",
       [](const SaveRecord& r) { return r.maxStartFloor == 1; }},

      {"a fallen heroine", [](SaveRecord& r) { r.hp = -50; }, Kept, ""},
      {"the village after dungeon 3's last floor",
       [](SaveRecord& r) {
         // Location 0 is the village, where the floor number left from a dungeon's last floor is
         // kept as it stands.
         r.location = 0;
         r.floor = 15;
       },
       Kept, ""},
      {"floor 999 of dungeon 4",
       [](SaveRecord& r) {
         // Dungeon 4 accepts floor 999, the same number that is damage in dungeon 1.
         r.location = 4;
         r.floor = 999;
         r.maxStartFloor = 999;
       },
       Kept, ""},
      {"no heroine yet: her area is not read",
       [](SaveRecord& r) {
         // Without a heroine her fields are not checked, so NaN TP and max HP -1 load unchanged.
         r.setHasPlayer(false);
         r.tp = kNaN;
         r.maxHp = -1;
       },
       Kept, ""},
  };

  // A game under way: a heroine of level 2 in dungeon 2.
  script({10, 0, 0, 0});
  // A level-2 heroine in dungeon 2; the asserts below pin the numbers the messages use: max HP 33
  // caps HP, and with 21 EXP to the next level EXP must lie in 0-20, so EXP 21 is damage and -2^31
  // reads as 0.
  save.record.location = 2;
  save.record.floor = 6;
  save.record.maxStartFloor = 1;
  makeHeroine().gainExp(12, true);
  const Bytes played = storeHeroine();
  ASSERT_EQ(save.record.level, 2);
  ASSERT_EQ(save.record.maxHp, 33);
  ASSERT_EQ(save.record.exp, 2);
  ASSERT_EQ(save.record.expToNext, 21);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveRecord bad;
    // Every case starts from a fresh copy of the played bytes, so damages never add up.
    bad.fromBytes(played);
    c.damage(bad);
    const Bytes bytes = bytesOf(bad);
    const std::string message = load(bytes);
    switch (c.outcome) {
      // A damaged record is reported with its reason and replaced by a new game: no heroine,
      // location 1.
      case Damaged:
        EXPECT_EQ(message, std::string("The save file ") + kPath + " is damaged (" + c.message +
                               "); it is read as a new game.\n");
        EXPECT_TRUE(save.damaged());
        EXPECT_FALSE(save.record.hasPlayer()) << "a new game";
        EXPECT_EQ(save.record.location, 1);
        break;
      // A clamp reports one line and keeps the record usable, with the field at its bound.
      case Clamped: {
        EXPECT_EQ(message, std::string("The save file ") + kPath + " holds " + c.message + ".\n");
        EXPECT_FALSE(save.damaged());
        EXPECT_TRUE(c.clamped(save.record));
        // The mended record is what the game writes, and loads unchanged.
        const Bytes mended = bytesOf(save.record);
        // The mended record loads silently and writes the same bytes again.
        EXPECT_EQ(load(mended), "");
        EXPECT_EQ(bytesOf(save.record), mended);
        break;
      }
      // A kept record loads silently and writes back byte for byte.
      case Kept:
        EXPECT_EQ(message, "");
        EXPECT_FALSE(save.damaged());
        EXPECT_EQ(bytesOf(save.record), bytes);
        break;
    }
  }
}

}  // namespace
