// The saved game: one fixed-size record kept in memory by the single SaveData
// object, read whole when a game is continued and written whole at the end of
// every floor, on the return to the title and at exit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The in-memory record. Its file form is 33,852 bytes of little-endian fields
// at fixed offsets (toBytes / fromBytes), the layout every save file has.
struct SaveRecord {
  static constexpr std::size_t kSize = 33852;
  static constexpr std::int32_t kFormatTag = 24;
  static constexpr std::size_t kFlagCount = 1024;
  // Item lists are 4-byte ids ended by -1, and the -1 must fit in the area.
  static constexpr std::size_t kBagSlots = 2048;
  static constexpr std::size_t kBarnSlots = 4096;
  static constexpr std::size_t kMaxBagItems = kBagSlots - 1;
  static constexpr std::size_t kMaxBarnItems = kBarnSlots - 1;
  static constexpr std::int32_t kListEnd = -1;
  static constexpr std::size_t kScoreCount = 10;
  static constexpr std::size_t kPlayerSpareBytes = 8120;

  // Story events shown once per game; the values are their flag indexes.
  enum class Event : int {
    Dungeon1FirstFloor = 6,
    Dungeon2FirstFloor = 7,
    Dungeon2Boss = 8,
    Dungeon3FirstFloor = 9,
    Dungeon3Boss = 10,
    Dungeon4Opening = 11,
  };
  enum class Tutorial : int {
    VillageMenu = 12,
    DungeonMenu = 13,
    Barn = 14,
  };

  std::int32_t formatTag = 0;
  std::int32_t location = 0;  // 0 the village, 1-4 a dungeon
  std::int32_t floor = 0;     // where the dungeon run starts or continues, from 1
  std::int32_t createdAt = 0;
  std::int32_t maxStartFloor = 0;  // the deepest start floor offered for dungeon 4
  std::array<std::uint8_t, kFlagCount> flags{};

  // The player area.
  std::int32_t maxHp = 0;
  std::int32_t hp = 0;
  double tp = 0.0;
  std::int32_t level = 0;
  std::int32_t totalExp = 0;
  std::int32_t exp = 0;
  std::int32_t expToNext = 0;
  double atk = 0.0;
  double def = 0.0;
  double spd = 0.0;
  double hit = 0.0;
  std::array<std::int32_t, kBagSlots> bag{};
  std::int32_t weaponIndex = 0;  // index in the bag, -1 for bare hands
  std::int32_t shieldIndex = 0;  // index in the bag, -1 for none
  // Unused; kept so that a file read and written again stays byte for byte.
  std::array<std::uint8_t, kPlayerSpareBytes> playerSpare{};

  std::array<std::int32_t, kBarnSlots> barn{};
  std::array<std::int32_t, kScoreCount> scores{};  // highest first

  bool hasPlayer() const { return flags[0] != 0; }
  void setHasPlayer(bool value) { flags[0] = value ? 1 : 0; }
  bool hasBarn() const { return flags[1] != 0; }
  void setHasBarn(bool value) { flags[1] = value ? 1 : 0; }
  // Dungeons 1 to 3; any other number is never cleared and cannot be set.
  bool dungeonCleared(int dungeon) const;
  void setDungeonCleared(int dungeon, bool value);
  bool eventSeen(Event event) const { return flags[static_cast<std::size_t>(event)] != 0; }
  void setEventSeen(Event event, bool value) { flags[static_cast<std::size_t>(event)] = value ? 1 : 0; }
  bool tutorialSeen(Tutorial tutorial) const { return flags[static_cast<std::size_t>(tutorial)] != 0; }
  void setTutorialSeen(Tutorial tutorial, bool value) {
    flags[static_cast<std::size_t>(tutorial)] = value ? 1 : 0;
  }

  // The ids up to the -1, and never more than the area can hold, even when a
  // damaged file lacks the -1.
  std::vector<std::int32_t> readBag() const;
  std::vector<std::int32_t> readBarn() const;
  // Stores as many ids as fit, then the -1; false when some did not fit.
  bool writeBag(std::span<const std::int32_t> items);
  bool writeBarn(std::span<const std::int32_t> items);

  void toBytes(std::span<std::uint8_t, kSize> out) const;
  void fromBytes(std::span<const std::uint8_t, kSize> in);
};

// The game's own rules for a record, beyond its form: which floors each
// dungeon has and what the heroine's stats may be, which only the world
// knows; whoever continues a game hands them to the load. A check answers why
// the record cannot be a game's (empty when it can), and may clamp a field
// that only lies past its range, adding to `mends` a line that says so.
using RecordCheck = std::string (*)(SaveRecord& record, std::vector<std::string>& mends);

class SaveData {
 public:
  static SaveData& instance();

  // Chooses the save file; then loads it (with `check`, if any), or starts a
  // fresh game under it.
  void open(const std::string& path, bool load, RecordCheck check = nullptr);
  // A fresh game: dungeon 1, floor 1, no flags, no player, the default scores.
  void reset();
  // As at program start: no file chosen and an empty record.
  void clear();
  // Reads the chosen file. A missing, short or damaged file gives a fresh record;
  // a damaged one is told on standard error, and so is each field clamped.
  // Beyond the record's form (format tag, location, floor 1-999, worn
  // indexes) a field is only checked by `check`.
  void load(RecordCheck check = nullptr);
  // `load` past the reading: takes the file's bytes (only the first kSize
  // count) with the same checks and messages.
  void loadBytes(std::span<const std::uint8_t> bytes, RecordCheck check = nullptr);
  // Whether the last load found the chosen file damaged and it is not yet
  // kept aside.
  bool damaged() const { return !damagedPath_.empty(); }
  // Replaces the chosen file with the record; nothing when none is chosen.
  // A failure is told on standard error and the game goes on. A file the last
  // load found damaged is first renamed to "<file>.damaged" (or
  // ".damaged-2", "-3"... when taken), so the player's old bytes survive.
  void write();

  std::string path;  // empty: no file chosen
  SaveRecord record;

 private:
  SaveData() = default;
  SaveData(const SaveData&) = delete;
  SaveData& operator=(const SaveData&) = delete;

  void readAsNewGame(const std::string& reason);
  bool keepDamagedFile();

  // The file the last load found damaged and why; empty once it is kept aside
  // or another file is chosen.
  std::string damagedPath_;
  std::string damageReason_;
};
