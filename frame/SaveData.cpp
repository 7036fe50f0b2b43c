/*
 * Converts the save record to and from a fixed byte layout and manages the one save file the game
 * currently uses. `open` picks the path and then either loads the file or starts a fresh record.
 * `load` reads the whole block and hands it to `loadBytes`. That falls back to a new game when the
 * bytes are short, carry a wrong tag, hold an impossible location or floor, or are rejected by the
 * caller's check; it then remembers the path as damaged. `write` first moves such a damaged file
 * aside, refusing to save if the move fails, and then replaces the file's contents. Integers are
 * stored as four bytes, lowest first; doubles are stored as their 64-bit pattern in two such
 * words, low word first.
 */
#include "frame/SaveData.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/Platform.h"
#include "platform/store/SafeFile.h"

namespace {

// Offsets of the fields in the file form of the record.
constexpr std::size_t kFormatTagAt = 0;
// Each int field takes four bytes, so location spans bytes 4 to 7.
constexpr std::size_t kLocationAt = 4;
constexpr std::size_t kFloorAt = 8;
constexpr std::size_t kCreatedAtAt = 12;
// The start of the flag bytes at 20 follows directly from here.
constexpr std::size_t kMaxStartFloorAt = 16;
constexpr std::size_t kFlagsAt = 20;
// The flags fill bytes 20 to 1043, one byte each, so the static_assert below makes `kFlagCount`
// 1024.
constexpr std::size_t kMaxHpAt = 1044;
constexpr std::size_t kHpAt = 1048;
// `tp` is a double, taking eight bytes (1052 to 1059), so `level` follows at 1060.
constexpr std::size_t kTpAt = 1052;
constexpr std::size_t kLevelAt = 1060;
constexpr std::size_t kTotalExpAt = 1064;
constexpr std::size_t kExpAt = 1068;
constexpr std::size_t kExpToNextAt = 1072;
// Atk, def, spd and hit are doubles eight bytes apart; hit ends at 1107, just before the bag.
constexpr std::size_t kAtkAt = 1076;
constexpr std::size_t kDefAt = 1084;
constexpr std::size_t kSpdAt = 1092;
constexpr std::size_t kHitAt = 1100;
// The bag's ints run to 9300, so the static_assert below makes `kBagSlots` (9300 - 1108) / 4 =
// 2048.
constexpr std::size_t kBagAt = 1108;
constexpr std::size_t kWeaponIndexAt = 9300;
constexpr std::size_t kShieldIndexAt = 9304;
// Raw bytes up to the barn: `kPlayerSpareBytes` is 17428 - 9308 = 8120.
constexpr std::size_t kPlayerSpareAt = 9308;
// The barn's ints run to 33812, giving `kBarnSlots` (33812 - 17428) / 4 = 4096.
constexpr std::size_t kBarnAt = 17428;
// The score table is the last area; it ends exactly at `kSize`.
constexpr std::size_t kScoresAt = 33812;

// Each field ends where the next begins, and the areas have their sizes.
static_assert(kFlagsAt + SaveRecord::kFlagCount == kMaxHpAt);
static_assert(kBagAt + 4 * SaveRecord::kBagSlots == kWeaponIndexAt);
static_assert(kPlayerSpareAt + SaveRecord::kPlayerSpareBytes == kBarnAt);
static_assert(kBarnAt - kMaxHpAt == 16384, "the player area");
static_assert(kBarnAt + 4 * SaveRecord::kBarnSlots == kScoresAt);
static_assert(kScoresAt + 4 * SaveRecord::kScoreCount == SaveRecord::kSize);

// The table a fresh record starts with, highest first. Any slots past these ten initialisers would
// be zero.
constexpr std::int32_t kFreshScores[SaveRecord::kScoreCount] = {1000, 900, 800, 700, 600,
                                                                500,  400, 300, 200, 100};
constexpr int kFirstClearedFlag = 2;  // dungeons 1 to 3 use flags 2 to 4
// Dungeon numbers outside 1 to 3 have no cleared flag.
constexpr int kClearableDungeons = 3;
// `loadBytes` accepts only locations 0 to 4.
constexpr std::int32_t kLastLocation = 4;
// The last floor of the deepest dungeon; no run can be saved below it.
constexpr std::int32_t kDeepestFloor = 999;

// Writes lowest byte first, whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
void putU32(std::span<std::uint8_t, SaveRecord::kSize> out, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
// The unsigned conversion keeps the two's-complement bits, so -1 is stored as FF FF FF FF.
void putI32(std::span<std::uint8_t, SaveRecord::kSize> out, std::size_t at, std::int32_t value) {
  putU32(out, at, static_cast<std::uint32_t>(value));
}
// The bit pattern is stored unchanged, so any double, including NaN, reads back bit for bit.
void putF64(std::span<std::uint8_t, SaveRecord::kSize> out, std::size_t at, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  putU32(out, at, static_cast<std::uint32_t>(bits));
  putU32(out, at + 4, static_cast<std::uint32_t>(bits >> 32));
}

// The inverse of `putU32`: byte i becomes bits 8i to 8i+7.
std::uint32_t getU32(std::span<const std::uint8_t, SaveRecord::kSize> in, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
  return value;
}
// The conversion back to signed is modular, so FF FF FF FF reads back as -1.
std::int32_t getI32(std::span<const std::uint8_t, SaveRecord::kSize> in, std::size_t at) {
  return static_cast<std::int32_t>(getU32(in, at));
}
double getF64(std::span<const std::uint8_t, SaveRecord::kSize> in, std::size_t at) {
  // The shift binds tighter than `|`, so the high word is moved up 32 bits before the low word is
  // joined in.
  const std::uint64_t bits = getU32(in, at) | static_cast<std::uint64_t>(getU32(in, at + 4)) << 32;
  return std::bit_cast<double>(bits);
}

// Value i is stored at at + 4 * i, with no gaps between values.
template <std::size_t N>
void putIntArray(std::span<std::uint8_t, SaveRecord::kSize> out, std::size_t at,
                 const std::array<std::int32_t, N>& values) {
  for (std::size_t i = 0; i < N; ++i) putI32(out, at + 4 * i, values[i]);
}
template <std::size_t N>
void getIntArray(std::span<const std::uint8_t, SaveRecord::kSize> in, std::size_t at,
                 std::array<std::int32_t, N>& values) {
  for (std::size_t i = 0; i < N; ++i) values[i] = getI32(in, at + 4 * i);
}

// Collects the cells before the `kListEnd` marker. The last cell is never taken as an item, so an
// area of n cells yields at most n - 1 items, and an area with no marker yields its first n - 1
// cells.
std::vector<std::int32_t> readList(std::span<const std::int32_t> area) {
  std::vector<std::int32_t> items;
  for (std::size_t i = 0; i + 1 < area.size() && area[i] != SaveRecord::kListEnd; ++i) {
    items.push_back(area[i]);
  }
  return items;
}

// Copies as many items as fit while keeping one cell for the marker, and returns false when items
// were dropped. For example, with 4 cells and 5 items it copies 3, puts the marker in cell 3 and
// returns false. Cells after the marker keep whatever they held before.
bool writeList(std::span<std::int32_t> area, std::span<const std::int32_t> items) {
  const std::size_t fitting = std::min(items.size(), area.size() - 1);
  std::copy_n(items.begin(), fitting, area.begin());
  area[fitting] = SaveRecord::kListEnd;
  return fitting == items.size();
}

// -1 means nothing is equipped; any other value must be 0 to bagCount - 1.
bool isBagIndex(std::int32_t index, std::size_t bagCount) {
  return index == -1 || (index >= 0 && static_cast<std::size_t>(index) < bagCount);
}

}  // namespace

// Dungeon n reads flag 2 + n - 1; for example, dungeon 2 reads flags[3].
bool SaveRecord::dungeonCleared(int dungeon) const {
  if (dungeon < 1 || dungeon > kClearableDungeons) return false;
  return flags[static_cast<std::size_t>(kFirstClearedFlag + dungeon - 1)] != 0;
}

// Dungeon numbers outside 1 to 3 are ignored, so no other flag is touched.
void SaveRecord::setDungeonCleared(int dungeon, bool value) {
  if (dungeon < 1 || dungeon > kClearableDungeons) return;
  flags[static_cast<std::size_t>(kFirstClearedFlag + dungeon - 1)] = value ? 1 : 0;
}

std::vector<std::int32_t> SaveRecord::readBag() const { return readList(bag); }
std::vector<std::int32_t> SaveRecord::readBarn() const { return readList(barn); }
bool SaveRecord::writeBag(std::span<const std::int32_t> items) { return writeList(bag, items); }
bool SaveRecord::writeBarn(std::span<const std::int32_t> items) { return writeList(barn, items); }

// By the static_asserts the fields tile the layout end to end, so this writes every byte of `out`.
void SaveRecord::toBytes(std::span<std::uint8_t, kSize> out) const {
  putI32(out, kFormatTagAt, formatTag);
  putI32(out, kLocationAt, location);
  putI32(out, kFloorAt, floor);
  putI32(out, kCreatedAtAt, createdAt);
  putI32(out, kMaxStartFloorAt, maxStartFloor);
  // Each flag becomes exactly one byte.
  std::copy(flags.begin(), flags.end(), out.begin() + kFlagsAt);
  putI32(out, kMaxHpAt, maxHp);
  putI32(out, kHpAt, hp);
  putF64(out, kTpAt, tp);
  putI32(out, kLevelAt, level);
  putI32(out, kTotalExpAt, totalExp);
  putI32(out, kExpAt, exp);
  putI32(out, kExpToNextAt, expToNext);
  putF64(out, kAtkAt, atk);
  putF64(out, kDefAt, def);
  putF64(out, kSpdAt, spd);
  putF64(out, kHitAt, hit);
  putIntArray(out, kBagAt, bag);
  putI32(out, kWeaponIndexAt, weaponIndex);
  putI32(out, kShieldIndexAt, shieldIndex);
  // Copied back unchanged, so bytes that `fromBytes` read survive a save.
  std::copy(playerSpare.begin(), playerSpare.end(), out.begin() + kPlayerSpareAt);
  putIntArray(out, kBarnAt, barn);
  putIntArray(out, kScoresAt, scores);
}

// Overwrites every field, with no checks; checking the values is left to `loadBytes`.
void SaveRecord::fromBytes(std::span<const std::uint8_t, kSize> in) {
  formatTag = getI32(in, kFormatTagAt);
  location = getI32(in, kLocationAt);
  floor = getI32(in, kFloorAt);
  createdAt = getI32(in, kCreatedAtAt);
  maxStartFloor = getI32(in, kMaxStartFloorAt);
  std::copy_n(in.begin() + kFlagsAt, kFlagCount, flags.begin());
  maxHp = getI32(in, kMaxHpAt);
  hp = getI32(in, kHpAt);
  tp = getF64(in, kTpAt);
  level = getI32(in, kLevelAt);
  totalExp = getI32(in, kTotalExpAt);
  exp = getI32(in, kExpAt);
  expToNext = getI32(in, kExpToNextAt);
  atk = getF64(in, kAtkAt);
  def = getF64(in, kDefAt);
  spd = getF64(in, kSpdAt);
  hit = getF64(in, kHitAt);
  getIntArray(in, kBagAt, bag);
  weaponIndex = getI32(in, kWeaponIndexAt);
  shieldIndex = getI32(in, kShieldIndexAt);
  std::copy_n(in.begin() + kPlayerSpareAt, kPlayerSpareBytes, playerSpare.begin());
  getIntArray(in, kBarnAt, barn);
  getIntArray(in, kScoresAt, scores);
}

SaveData& SaveData::instance() {
  static SaveData saveData;
  return saveData;
}

// The path is set first, because `load` and later writes both use it.
void SaveData::open(const std::string& chosenPath, bool loadIt, RecordCheck check) {
  path = chosenPath;
  // A new game chosen over a slot replaces it on purpose.
  damagedPath_.clear();
  if (loadIt) {
    load(check);
  } else {
    reset();
  }
}

// With the path empty, `write` does nothing until `open` is called again.
void SaveData::clear() {
  path.clear();
  damagedPath_.clear();
  record = SaveRecord{};
}

// Starts from a default record, then sets location 1, floor 1 and a max start floor of 1. It
// stamps the creation time from the millisecond clock and copies in the fresh score table.
void SaveData::reset() {
  record = SaveRecord{};
  record.formatTag = SaveRecord::kFormatTag;
  record.location = 1;
  record.floor = 1;
  record.createdAt = GetMillisecondCount();
  record.maxStartFloor = 1;
  std::copy(std::begin(kFreshScores), std::end(kFreshScores), record.scores.begin());
}

// Records the path as damaged, with the reason, so the next `write` moves the file aside instead
// of saving over it. The record is then reset.
void SaveData::readAsNewGame(const std::string& reason) {
  ReportToPlayer("The save file " + path + " is damaged (" + reason + "); it is read as a new game.");
  damagedPath_ = path;
  damageReason_ = reason;
  reset();
}

void SaveData::load(RecordCheck check) {
  damagedPath_.clear();
  // A handle of 0 means the file could not be opened.
  const int handle = OpenFileForReading(path.c_str());
  if (handle == 0) {
    // No file yet: a new game, and nothing to keep.
    reset();
    return;
  }
  std::vector<std::uint8_t> bytes(SaveRecord::kSize);
  // A block read places all the bytes asked for or none.
  const int placed = ReadFileBlock(bytes.data(), static_cast<int>(SaveRecord::kSize), handle);
  CloseReadFile(handle);
  // A partial read empties the buffer, so `loadBytes` treats it as too short.
  if (placed != static_cast<int>(SaveRecord::kSize)) bytes.clear();
  loadBytes(bytes, check);
}

// Also the entry point for bytes that did not come from `load`. Bytes beyond `kSize` are ignored.
void SaveData::loadBytes(std::span<const std::uint8_t> bytes, RecordCheck check) {
  damagedPath_.clear();
  // A short file must not leave the record as it was: that would carry the
  // game held in memory (another slot's, perhaps) over to this file.
  if (bytes.size() < SaveRecord::kSize) {
    readAsNewGame("too short");
    return;
  }
  // The tag is checked only after decoding, because it is read from the record itself.
  record.fromBytes(bytes.first<SaveRecord::kSize>());
  if (record.formatTag != SaveRecord::kFormatTag) {
    readAsNewGame("format tag " + std::to_string(record.formatTag) + ", not " +
                  std::to_string(SaveRecord::kFormatTag));
    return;
  }
  // The game never writes these; a file holding them was damaged or edited,
  // and continuing it would start in a dungeon or on a floor that does not exist.
  if (record.location < 0 || record.location > kLastLocation || record.floor < 1 ||
      record.floor > kDeepestFloor) {
    readAsNewGame("location " + std::to_string(record.location) + ", floor " + std::to_string(record.floor));
    return;
  }
  // An equipped item must be one of the bag's items.
  const std::size_t bagCount = record.readBag().size();
  // For example, with 3 items in the bag, a weapon index of 5 becomes -1 while a shield index of 2
  // stays as it is.
  for (std::int32_t* index : {&record.weaponIndex, &record.shieldIndex}) {
    if (!isBagIndex(*index, bagCount)) {
      std::fprintf(stderr, "The save file %s names bag item %d, which does not exist; it is unequipped.\n",
                   path.c_str(), static_cast<int>(*index));
      *index = -1;
    }
  }
  // With no check, the record is kept as loaded.
  if (check == nullptr) return;
  std::vector<std::string> mends;
  // The check returns a non-empty reason to reject the record; it lists in `mends` any repairs it
  // made to the record.
  const std::string damage = check(record, mends);
  if (!damage.empty()) {
    readAsNewGame(damage);
    return;
  }
  for (const std::string& mend : mends) {
    std::fprintf(stderr, "The save file %s holds %s.\n", path.c_str(), mend.c_str());
  }
}

// Renames the damaged file out of the way of the first write over it. False
// when it could not be moved and is still where the write would go.
bool SaveData::keepDamagedFile() {
  namespace fs = std::filesystem;
  // Every filesystem call below takes this `error_code`, so none of them throws.
  std::error_code error;
  // `symlink_status` treats a link at the path as present in its own right, without following it
  // to a target.
  if (!fs::exists(fs::symlink_status(path, error))) {
    damagedPath_.clear();  // gone meanwhile: nothing left to keep
    return true;
  }
  std::string kept = path + ".damaged";
  // Uses the first free name: path.damaged, then path.damaged-2, -3 and so on.
  for (int n = 2; fs::exists(fs::symlink_status(kept, error)); ++n) {
    kept = path + ".damaged-" + std::to_string(n);
  }
  fs::rename(path, kept, error);
  // `damagedPath_` stays set, so each later `write` to this path tries again and is refused until
  // the move succeeds.
  if (error) {
    ReportToPlayer("The damaged save file " + path + " (" + damageReason_ + ") could not be kept as " + kept +
                   " (" + error.message() + "); it is not overwritten, so this game is not saved there.");
    return false;
  }
  ReportToPlayer("The damaged save file " + path + " (" + damageReason_ + ") was kept as " + kept + ".");
  damagedPath_.clear();
  return true;
}

// Does nothing when no path is chosen.
void SaveData::write() {
  if (path.empty()) return;
  // Only a file recorded as damaged at the current path is moved, so a slot chosen later is left
  // alone.
  if (!damagedPath_.empty() && damagedPath_ == path && !keepDamagedFile()) return;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code folderError;
  // A failure here is only kept; it is reported only if the write itself then fails.
  if (!folder.empty()) std::filesystem::create_directories(folder, folderError);

  std::vector<std::uint8_t> bytes(SaveRecord::kSize);
  record.toBytes(std::span<std::uint8_t, SaveRecord::kSize>(bytes.data(), SaveRecord::kSize));
  std::string error;
  // When the folder could not be created, that cause is reported in place of the write's own
  // error.
  if (!platform::replaceFileContents(path, bytes.data(), bytes.size(), error)) {
    if (folderError) error = "cannot create the folder " + folder.string() + ": " + folderError.message();
    ReportToPlayer("The game could not be saved to " + path + " (" + error +
                   "); any earlier save in that slot is unchanged.");
  }
}
