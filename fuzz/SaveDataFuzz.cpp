// Any bytes as a save file: either a record that keeps the loader's
// guarantees or a new game with the file marked damaged; a record written and
// loaded again writes the same bytes.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "frame/SaveData.h"
#include "fuzz/FuzzCheck.h"

namespace {

using Bytes = std::array<std::uint8_t, SaveRecord::kSize>;

// A little-endian field read straight from the bytes, apart from the loader.
std::int32_t fieldAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
  return static_cast<std::int32_t>(value);
}

constexpr std::size_t kLocationAt = 4;
constexpr std::size_t kFloorAt = 8;
constexpr std::size_t kWeaponIndexAt = 9300;
constexpr std::size_t kShieldIndexAt = 9304;

bool expectDamaged(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < SaveRecord::kSize) return true;
  const std::int32_t location = fieldAt(bytes, kLocationAt);
  const std::int32_t floor = fieldAt(bytes, kFloorAt);
  return fieldAt(bytes, 0) != SaveRecord::kFormatTag || location < 0 || location > 4 || floor < 1 ||
         floor > 999;
}

void checkGuarantees(const SaveRecord& record) {
  FUZZ_CHECK(record.formatTag == SaveRecord::kFormatTag);
  FUZZ_CHECK(record.location >= 0 && record.location <= 4);
  FUZZ_CHECK(record.floor >= 1 && record.floor <= 999);
  const auto bag = record.readBag();
  FUZZ_CHECK(bag.size() <= SaveRecord::kMaxBagItems);
  FUZZ_CHECK(record.readBarn().size() <= SaveRecord::kMaxBarnItems);
  for (const std::int32_t index : {record.weaponIndex, record.shieldIndex}) {
    FUZZ_CHECK(index == -1 || (index >= 0 && static_cast<std::size_t>(index) < bag.size()));
  }
}

Bytes bytesOf(const SaveRecord& record) {
  Bytes bytes{};
  record.toBytes(bytes);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::keepErrorOutput();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  SaveData& save = SaveData::instance();
  save.clear();
  // Named, never written: only the messages use the path.
  save.path = "save/save00.KMsave";
  // A game held in memory that no load may leave behind.
  save.record.location = 77;
  save.record.scores.fill(5);

  save.loadBytes(input);
  const bool damaged = expectDamaged(input);
  FUZZ_CHECK(save.damaged() == damaged);
  checkGuarantees(save.record);
  const Bytes first = bytesOf(save.record);
  if (damaged) {
    FUZZ_CHECK(save.record.location == 1 && save.record.floor == 1 && !save.record.hasPlayer());
    FUZZ_CHECK(save.record.scores[0] == 1000 && save.record.scores[9] == 100);
  } else if (save.record.weaponIndex == fieldAt(input, kWeaponIndexAt) &&
             save.record.shieldIndex == fieldAt(input, kShieldIndexAt)) {
    // Nothing mended: the record is the file, byte for byte.
    FUZZ_CHECK(std::equal(first.begin(), first.end(), input.begin()));
  }

  save.loadBytes(first);
  FUZZ_CHECK(!save.damaged());
  FUZZ_CHECK(bytesOf(save.record) == first);
  save.clear();
  return 0;
}
