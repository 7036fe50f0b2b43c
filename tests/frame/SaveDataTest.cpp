// Save files as they lie on the disk: the record's layout, the round trip,
// and files that are missing, short or damaged.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "frame/SaveData.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The path is relative, so every read and write in these tests lands under the current working
// directory; the TEST bodies test `fs::exists("save")` against that same folder.
const char* const kPath = "save/save01.KMsave";

// Reads the whole file as raw bytes; a missing file gives an empty vector rather than an error,
// which lets tests compare contents after deletions.
Bytes readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const Bytes& bytes) {
  // Creates the parent folder first, so damaged files can be planted in a slot that has never been
  // written.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Assembles four bytes little-endian, lowest first: bytes 18 00 00 00 give 24. `at` throws on a
// short buffer instead of reading past it.
std::uint32_t u32At(const Bytes& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes.at(at + i)) << (8 * i);
  return value;
}
// Reinterprets the same four bytes as two's complement, so FF FF FF FF reads as -1, the list
// terminator.
std::int32_t i32At(const Bytes& bytes, std::size_t at) { return static_cast<std::int32_t>(u32At(bytes, at)); }
double f64At(const Bytes& bytes, std::size_t at) {
  // The low word comes first and the high word is shifted up 32 bits, then the 64 bits are
  // reinterpreted as an IEEE double, matching how the record stores its eight-byte fields.
  return std::bit_cast<double>(u32At(bytes, at) | static_cast<std::uint64_t>(u32At(bytes, at + 4)) << 32);
}
// Writes the value's bytes lowest first, the inverse of `i32At`; `at` keeps a patch from growing
// or overrunning the buffer.
void putI32(Bytes& bytes, std::size_t at, std::int32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes.at(at + i) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// Every test starts with a fresh temporary folder but shares the one `SaveData` singleton, so each
// test reopens a slot before relying on the record's contents.
class SaveFile : public ::testing::Test {
 protected:
  // A game under way: dungeon 3, floor 7, a heroine with a sword and a shield.
  void playSomeGame(const std::string& path) {
    // Opening without loading replaces the in-memory record with a new game bound to this path.
    save.open(path, false);
    SaveRecord& r = save.record;
    r.location = 3;
    r.floor = 7;
    r.setHasPlayer(true);
    // Three bag entries; the weapon and shield indexes below point at entries 0 and 1, so an index
    // of 3 lies one past the bag's end.
    const std::int32_t bag[] = {0x1002, 0x901, 0x003};
    r.writeBag(bag);
    r.weaponIndex = 0;
    r.shieldIndex = 1;
  }

  void expectFreshGame() {
    const SaveRecord& r = save.record;
    // The values a new game must hold; used to prove a damaged or missing file was not
    // half-loaded.
    EXPECT_EQ(r.formatTag, 24);
    EXPECT_EQ(r.location, 1);
    EXPECT_EQ(r.floor, 1);
    EXPECT_FALSE(r.hasPlayer());
    // The first high score is 1000; the layout test shows the ten scores fall by 100 each.
    EXPECT_EQ(r.scores[0], 1000);
  }

  testsupport::TempFolder folder;
  SaveData& save = SaveData::instance();
};

TEST_F(SaveFile, FreshGameIsWrittenIntoANewSaveFolder) {
  save.open(kPath, false);
  save.write();
  const Bytes bytes = readBytes(kPath);
  // 33852 bytes: the last field is the ten scores at 33812, and 33812 + 10 × 4 = 33852.
  ASSERT_EQ(bytes.size(), 33852u);
  EXPECT_EQ(i32At(bytes, 0), 24);
  EXPECT_EQ(i32At(bytes, 4), 1) << "location: dungeon 1";
  EXPECT_EQ(i32At(bytes, 8), 1) << "floor";
  EXPECT_EQ(i32At(bytes, 16), 1) << "highest start floor";
  // Bytes 20 to 33811 cover the flag bytes (20 to 1043), the player area and the barn; offset 12
  // is left unchecked.
  EXPECT_TRUE(std::all_of(bytes.begin() + 20, bytes.begin() + 33812, [](std::uint8_t b) { return b == 0; }))
      << "flags, player area and barn are zero";
  // Scores run 1000, 900, …, 100 for i = 0 to 9.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(i32At(bytes, 33812 + 4 * i), 1000 - 100 * i);
}

TEST_F(SaveFile, FieldsLieAtTheirOffsetsAndReadBack) {
  save.open(kPath, false);
  SaveRecord& r = save.record;
  r.location = 4;
  r.floor = 123;
  r.maxStartFloor = 124;
  r.maxHp = 55;
  r.hp = 29;
  r.tp = 87.5;
  r.level = 9;
  r.totalExp = 1234;
  r.exp = 34;
  r.expToNext = 80;
  r.atk = 7.25;
  r.def = 6.5;
  r.spd = 4.125;
  r.hit = 1.75;
  // Two bag items end with a -1 at the third slot, offset 1116, which the table below checks.
  const std::int32_t bag[] = {0x1002, 0x901};
  r.writeBag(bag);
  r.weaponIndex = 1;
  // A shield index of -1 means no shield is equipped and passes validation on reload.
  r.shieldIndex = -1;
  // 0x000 is a valid barn entry, not an end marker: the list's -1 follows it at 17440.
  const std::int32_t barn[] = {0x800, 0x503, 0x000};
  r.writeBarn(barn);
  r.scores[9] = 42;
  save.write();

  const Bytes bytes = readBytes(kPath);
  ASSERT_EQ(bytes.size(), 33852u);
  // Layout read from the table: four-byte ints and eight-byte doubles packed without gaps from
  // 1044. The bag starts at 1108 and holds 2048 slots, and 1108 + 2048 × 4 = 9300, where the
  // weapon index sits. The barn's 4096 slots from 17428 end at 33812, where the scores begin.
  const struct {
    std::size_t at;
    std::int32_t value;
  } ints[] = {{4, 4},       {8, 123},   {16, 124},      {1044, 55},     {1048, 29},    {1060, 9},
              {1064, 1234}, {1068, 34}, {1072, 80},     {1108, 0x1002}, {1112, 0x901}, {1116, -1},
              {9300, 1},    {9304, -1}, {17428, 0x800}, {17436, 0x000}, {17440, -1},   {33848, 42}};
  for (const auto& field : ints) EXPECT_EQ(i32At(bytes, field.at), field.value) << "offset " << field.at;
  const struct {
    std::size_t at;
    double value;
  } doubles[] = {{1052, 87.5}, {1076, 7.25}, {1084, 6.5}, {1092, 4.125}, {1100, 1.75}};
  for (const auto& field : doubles) EXPECT_EQ(f64At(bytes, field.at), field.value) << "offset " << field.at;

  // Opening another slot first throws away the record in memory, so the values checked next can
  // only have come from the file.
  save.open("save/save02.KMsave", false);
  save.open(kPath, true);
  EXPECT_EQ(save.record.floor, 123);
  EXPECT_EQ(save.record.tp, 87.5);
  EXPECT_EQ(save.record.readBarn(), std::vector<std::int32_t>(std::begin(barn), std::end(barn)));
  save.write();
  // Reloading and rewriting must reproduce the first file byte for byte.
  EXPECT_EQ(readBytes(kPath), bytes);
}

TEST_F(SaveFile, ReadingAndWritingAgainKeepsEveryByte) {
  // Unused bytes and whatever follows a list's end are carried over too.
  Bytes bytes(33852);
  // The fixed seed makes the random filling the same on every run.
  std::mt19937 random(2024);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  // Only the fields the loader validates are set to legal values: tag 24, location 2, floor 5 and
  // both indexes -1. Everything else, including bag and barn slots past any terminator, stays
  // random.
  putI32(bytes, 0, 24);
  putI32(bytes, 4, 2);
  putI32(bytes, 8, 5);
  putI32(bytes, 9300, -1);
  putI32(bytes, 9304, -1);
  writeBytes(kPath, bytes);
  save.open(kPath, true);
  save.write();
  // A loader that rebuilt the record from parsed lists would zero the unused bytes and fail here.
  EXPECT_EQ(readBytes(kPath), bytes);
}

TEST_F(SaveFile, ReplacesTheFileInsteadOfWritingIntoIt) {
  playSomeGame(kPath);
  save.write();
  const Bytes before = readBytes(kPath);
  // A second name for the old file sees whether it was rewritten in place.
  fs::create_hard_link(kPath, "save/old-copy");
  save.record.floor = 8;
  save.write();
  EXPECT_EQ(readBytes("save/old-copy"), before);
  EXPECT_EQ(i32At(readBytes(kPath), 8), 8);
  // Exactly the slot file and the link remain, so the temporary file was renamed or removed.
  EXPECT_EQ(std::distance(fs::directory_iterator("save"), fs::directory_iterator()), 2)
      << "no temporary file left behind";
}

TEST_F(SaveFile, UnwritableSaveIsToldAndTheGameGoesOn) {
  // A regular file named "save" stops the save folder from being created, so the write fails.
  std::ofstream("save") << "a file where the folder should be";
  playSomeGame(kPath);
  testing::internal::CaptureStderr();
  save.write();
  const std::string message = testing::internal::GetCapturedStderr();
  // The failure message names the save path.
  EXPECT_NE(message.find(kPath), std::string::npos) << message;
  // The game state in memory survives the failed write.
  EXPECT_EQ(save.record.floor, 7);

  fs::remove("save");
  // With an empty path, `write` does nothing at all, not even create the folder.
  save.path.clear();
  save.write();
  EXPECT_FALSE(fs::exists("save")) << "no file chosen, nothing written";
}

TEST_F(SaveFile, MissingShortOrDamagedFilesGiveAFreshGame) {
  enum Outcome { Fresh, Kept };
  struct Case {
    const char* name;
    // A null function removes the file entirely; any other function edits the bytes before they
    // are written back.
    std::function<void(Bytes&)> damage;  // on the file a game under way wrote; none: no file
    Outcome outcome;
    bool told;  // on standard error
    // Expected indexes after loading a kept file, defaulting to those `playSomeGame` sets;
    // validation resets a bad index to -1 and keeps the rest.
    std::int32_t weaponIndex = 0, shieldIndex = 1;
  };
  // From the cases, a file loads only with tag 24, full length, location 0 to 4 and floor 1 to
  // 999. An out-of-range equipment index is reported but repaired rather than discarded. A missing
  // file is silent.
  const Case cases[] = {
      {"an intact file", [](Bytes&) {}, Kept, false},
      {"no file", nullptr, Fresh, false},
      {"another format tag", [](Bytes& b) { putI32(b, 0, 23); }, Fresh, true},
      {"one byte short", [](Bytes& b) { b.pop_back(); }, Fresh, true},
      {"an empty file", [](Bytes& b) { b.clear(); }, Fresh, true},
      {"location 5", [](Bytes& b) { putI32(b, 4, 5); }, Fresh, true},
      {"location -1", [](Bytes& b) { putI32(b, 4, -1); }, Fresh, true},
      {"floor 0", [](Bytes& b) { putI32(b, 8, 0); }, Fresh, true},
      {"floor 1000", [](Bytes& b) { putI32(b, 8, 1000); }, Fresh, true},
      {"floor 999 of dungeon 4",
       [](Bytes& b) {
         putI32(b, 4, 4);
         putI32(b, 8, 999);
       },
       Kept, false},
      {"village",
       [](Bytes& b) {
         putI32(b, 4, 0);
         putI32(b, 8, 1);
       },
       Kept, false},
      {"weapon past the bag", [](Bytes& b) { putI32(b, 9300, 3); }, Kept, true, -1, 1},
      {"shield index -5", [](Bytes& b) { putI32(b, 9304, -5); }, Kept, true, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playSomeGame(kPath);
    save.write();
    Bytes bytes = readBytes(kPath);
    // The slot is emptied first, so the "no file" case really has no file.
    fs::remove(kPath);
    if (c.damage) {
      c.damage(bytes);
      writeBytes(kPath, bytes);
    }

    // Another slot's game is still in memory when this one is continued.
    playSomeGame("save/save02.KMsave");
    save.record.location = 2;
    save.record.floor = 4;

    testing::internal::CaptureStderr();
    save.open(kPath, true);
    const std::string message = testing::internal::GetCapturedStderr();
    // The path is taken even when the file is rejected, so the next write goes to this slot.
    EXPECT_EQ(save.path, kPath);
    EXPECT_EQ(!message.empty(), c.told) << message;
    if (c.told) {
      EXPECT_NE(message.find(kPath), std::string::npos) << message;
    }
    if (c.outcome == Fresh) {
      expectFreshGame();
    } else {
      EXPECT_EQ(save.record.location, i32At(bytes, 4));
      EXPECT_EQ(save.record.floor, i32At(bytes, 8));
      EXPECT_TRUE(save.record.hasPlayer());
      EXPECT_EQ(save.record.weaponIndex, c.weaponIndex);
      EXPECT_EQ(save.record.shieldIndex, c.shieldIndex);
    }
  }
}

// Reading a damaged file leaves it on disk untouched. The first write moves it aside to a
// ".damaged" name before the new record replaces it, and reports this once.
TEST_F(SaveFile, DamagedFileIsKeptAsideBeforeTheFirstWriteOverIt) {
  const struct {
    const char* name;
    std::function<void(Bytes&)> damage;  // on the file a game under way wrote
    const char* why;                     // in both messages
  } cases[] = {
      {"another format tag", [](Bytes& b) { putI32(b, 0, 23); }, "format tag 23, not 24"},
      {"random bytes",
       [](Bytes& b) {
         std::mt19937 random(7);
         for (auto& byte : b) byte = static_cast<std::uint8_t>(random());
         // The tag is set after the random filling so the reason in the message is the same
         // whatever the random bytes hold.
         putI32(b, 0, 0x5A5A5A5A);
       },
       "format tag 1515870810, not 24"},
      {"one byte short", [](Bytes& b) { b.pop_back(); }, "too short"},
      {"an empty file", [](Bytes& b) { b.clear(); }, "too short"},
      {"location 5", [](Bytes& b) { putI32(b, 4, 5); }, "location 5, floor 7"},
      {"floor 0", [](Bytes& b) { putI32(b, 8, 0); }, "location 3, floor 0"},
  };
  const std::string kept = std::string(kPath) + ".damaged";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder because the previous case left a kept copy behind.
    fs::remove_all("save");
    playSomeGame(kPath);
    save.write();
    Bytes damaged = readBytes(kPath);
    c.damage(damaged);
    writeBytes(kPath, damaged);

    testing::internal::CaptureStderr();
    save.open(kPath, true);
    const std::string loadMessage = testing::internal::GetCapturedStderr();
    // The reason text sits in both the load and the write message. The location case reports both
    // location and floor.
    EXPECT_EQ(loadMessage, "The save file " + std::string(kPath) + " is damaged (" + c.why +
                               "); it is read as a new game.\n");
    expectFreshGame();
    EXPECT_EQ(readBytes(kPath), damaged) << "reading alone changes nothing";
    EXPECT_FALSE(fs::exists(kept));

    testing::internal::CaptureStderr();
    save.write();
    const std::string writeMessage = testing::internal::GetCapturedStderr();
    EXPECT_EQ(writeMessage, "The damaged save file " + std::string(kPath) + " (" + c.why + ") was kept as " +
                                kept + ".\n");
    EXPECT_EQ(readBytes(kept), damaged);
    const Bytes written = readBytes(kPath);
    ASSERT_EQ(written.size(), SaveRecord::kSize);
    EXPECT_EQ(i32At(written, 0), 24);
    // The file written is the fresh game's record, floor 1, not the damaged bytes.
    EXPECT_EQ(i32At(written, 8), 1) << "the new game's record";

    // Once kept, later saves just replace the new record.
    testing::internal::CaptureStderr();
    save.write();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(readBytes(kept), damaged);
    // Only the new record and the one kept copy exist; the second write made no further copy.
    EXPECT_EQ(std::distance(fs::directory_iterator("save"), fs::directory_iterator()), 2);
  }
}

// When the ".damaged" name is taken, the next copy gets "-2", then "-3", and no kept copy is ever
// overwritten.
TEST_F(SaveFile, EachDamagedFileKeptGetsItsOwnName) {
  const std::string base = std::string(kPath) + ".damaged";
  const struct {
    const char* name;
    std::string keptAs;
  } steps[] = {{"first", base}, {"second", base + "-2"}, {"third", base + "-3"}};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].name);
    // 100 bytes is far below the record size, so each file is rejected as too short. The filling
    // byte, i + 1, identifies which file a kept copy came from.
    Bytes damaged(100, static_cast<std::uint8_t>(i + 1));  // too short, a different filling each time
    writeBytes(kPath, damaged);
    testing::internal::CaptureStderr();
    save.open(kPath, true);
    save.write();
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("was kept as " + steps[i].keptAs + ".\n"), std::string::npos) << message;
    // All earlier copies are checked again to prove later ones did not overwrite them.
    for (std::size_t j = 0; j <= i; ++j) {
      EXPECT_EQ(readBytes(steps[j].keptAs), Bytes(100, static_cast<std::uint8_t>(j + 1))) << steps[j].keptAs;
    }
  }
}

TEST_F(SaveFile, NothingIsKeptForAMissingOrIntactFileOrANewGameChosenOverIt) {
  const struct {
    const char* name;
    std::function<void()> before;  // makes the slot as it is when chosen
    bool load;
  } cases[] = {
      {"no file", [] {}, true},
      {"an intact file",
       [this] {
         playSomeGame(kPath);
         save.write();
       },
       true},
      {"a new game over a damaged file", [] { writeBytes(kPath, Bytes(10, 1)); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("save");
    c.before();
    testing::internal::CaptureStderr();
    save.open(kPath, c.load);
    save.write();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Only the slot file itself is in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator("save"), fs::directory_iterator()), 1);
    EXPECT_EQ(readBytes(kPath).size(), SaveRecord::kSize);
  }
}

TEST_F(SaveFile, ItemListsStayInsideTheirAreas) {
  SaveRecord& r = save.record;
  save.open(kPath, false);

  // A damaged list without its end reads as the most the area can hold.
  r.bag.fill(7);
  r.barn.fill(7);
  EXPECT_EQ(r.readBag().size(), 2047u);
  EXPECT_EQ(r.readBarn().size(), 4095u);

  const struct {
    const char* name;
    std::function<bool(std::span<const std::int32_t>)> write;
    std::function<std::vector<std::int32_t>()> read;
    std::span<std::int32_t> area;
  } lists[] = {
      {"bag", [&](auto items) { return r.writeBag(items); }, [&] { return r.readBag(); }, r.bag},
      {"barn", [&](auto items) { return r.writeBarn(items); }, [&] { return r.readBarn(); }, r.barn},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(list.name);
    std::vector<std::int32_t> items(list.area.size());
    std::iota(items.begin(), items.end(), 0);
    const std::span<const std::int32_t> all(items);
    // One slot is reserved for the -1 terminator, so a list holds at most size − 1 items.
    const std::size_t most = list.area.size() - 1;

    EXPECT_TRUE(list.write(all.first(most))) << "a full list fills its area exactly";
    EXPECT_EQ(list.area.back(), -1);
    EXPECT_EQ(list.read(), std::vector<std::int32_t>(items.begin(), items.begin() + static_cast<long>(most)));

    // An oversized list returns false, yet the area is still terminated and holds the first `most`
    // items.
    EXPECT_FALSE(list.write(all)) << "one more does not fit";
    EXPECT_EQ(list.area.back(), -1);
    EXPECT_EQ(list.read().size(), most);

    // An empty list writes just the terminator and reads back as empty.
    EXPECT_TRUE(list.write({}));
    EXPECT_TRUE(list.read().empty());
  }
}

TEST_F(SaveFile, FlagsLieAtTheirIndexes) {
  using Event = SaveRecord::Event;
  using Tutorial = SaveRecord::Tutorial;
  const struct {
    std::function<void(SaveRecord&)> set;
    std::function<bool(const SaveRecord&)> get;
    std::size_t index;
  } flags[] = {
      {[](auto& r) { r.setHasPlayer(true); }, [](auto& r) { return r.hasPlayer(); }, 0},
      {[](auto& r) { r.setHasBarn(true); }, [](auto& r) { return r.hasBarn(); }, 1},
      {[](auto& r) { r.setDungeonCleared(1, true); }, [](auto& r) { return r.dungeonCleared(1); }, 2},
      {[](auto& r) { r.setDungeonCleared(3, true); }, [](auto& r) { return r.dungeonCleared(3); }, 4},
      {[](auto& r) { r.setEventSeen(Event::Dungeon1FirstFloor, true); },
       [](auto& r) { return r.eventSeen(Event::Dungeon1FirstFloor); }, 6},
      {[](auto& r) { r.setEventSeen(Event::Dungeon2Boss, true); },
       [](auto& r) { return r.eventSeen(Event::Dungeon2Boss); }, 8},
      {[](auto& r) { r.setEventSeen(Event::Dungeon4Opening, true); },
       [](auto& r) { return r.eventSeen(Event::Dungeon4Opening); }, 11},
      {[](auto& r) { r.setTutorialSeen(Tutorial::VillageMenu, true); },
       [](auto& r) { return r.tutorialSeen(Tutorial::VillageMenu); }, 12},
      {[](auto& r) { r.setTutorialSeen(Tutorial::Barn, true); },
       [](auto& r) { return r.tutorialSeen(Tutorial::Barn); }, 14},
  };
  for (const auto& flag : flags) {
    SCOPED_TRACE(flag.index);
    // Starting a new game each time clears the flags, so only one flag is set per pass.
    save.open(kPath, false);
    flag.set(save.record);
    save.write();
    save.open(kPath, true);
    EXPECT_TRUE(flag.get(save.record));
    const Bytes bytes = readBytes(kPath);
    for (std::size_t i = 0; i < 1024; ++i)
      ASSERT_EQ(bytes.at(20 + i), i == flag.index ? 1 : 0) << "flag " << i;
  }
  save.record.setDungeonCleared(4, true);
  // Setting dungeon 4's flag is ignored because only dungeons 1 to 3 have a cleared flag.
  EXPECT_FALSE(save.record.dungeonCleared(4)) << "only dungeons 1 to 3 are cleared by a flag";
}

}  // namespace
