// Every attack in the world, whoever makes it (a sword's swing, a monster's
// bite, a thrown item, a book, a trap, the per-frame poison and lethargy
// ticks), is one AttackDataList: a short list of entries, each with its own
// accuracy, and a rule for how misses end the list. BattleUnit::receiveAttack
// applies a list to a unit.
#pragma once

#include <memory>

// The bits of AttackData::flags that the battle routine acts on. The tables
// carry further bits (who made the attack, what kind it is) that change
// nothing here.
namespace AttackFlag {
// The player attacks: the damage line is worded from her side.
inline constexpr int ByPlayer = 0x001;
// The damage is value percent of the victim's current HP.
inline constexpr int Percent = 0x100;
// The damage is value points, without the damage formula.
inline constexpr int Fixed = 0x200;
// The victim's TP changes by -value; no damage. Recognised before Status.
inline constexpr int TpChange = 0x400;
// value is a StatusKind and frames its duration; the hit test uses the
// victim's exposure to that status; no damage.
inline constexpr int Status = 0x800;
}  // namespace AttackFlag

struct AttackData {
  // Attack power, percent, points, TP, or StatusKind, by the flags; a
  // negative value heals -value points.
  double value = 0;
  // The entry lands with chance exposure * accuracy: 999 always, 0 never.
  double accuracy = 0;
  int flags = 0;
  // Damage: frames of stun (0 none); status: the duration.
  int frames = 0;
  // The map effect shown at the victim when the entry lands; -1 none.
  int effectKind = -1;
};

class AttackDataList {
 public:
  // How the list owns its entries.
  static constexpr int kNotOwned = 0;
  static constexpr int kOwnsOne = 1;
  static constexpr int kOwnsArray = 2;

  // What a miss does to the rest of the list.
  static constexpr int kStopAtFirstMiss = 0;
  static constexpr int kStopWhenFirstMisses = 1;
  static constexpr int kNeverStop = 2;

  AttackDataList() = default;
  ~AttackDataList();
  AttackDataList(const AttackDataList&) = delete;
  AttackDataList& operator=(const AttackDataList&) = delete;

  // Frees the entries held (by their ownership), then takes the new ones:
  // one entry made alone with kOwnsOne, an array with kOwnsArray, entries
  // that live elsewhere with kNotOwned.
  void assign(AttackData* newEntries, int newCount, int newStopMode, int newOwnership);

  // Whether a miss of entry `index` ends the list under its stop rule.
  bool stopsAfterMiss(int index) const;

  AttackData* entries = nullptr;
  int ownership = kNotOwned;
  int count = 0;
  int stopMode = kStopAtFirstMiss;

 private:
  void release();
};

// Shared by every poisoned unit: 0.1 percent of the current HP each frame.
const std::shared_ptr<AttackDataList>& poisonTickAttack();
// Shared by every unit in lethargy: 0.1 TP each frame.
const std::shared_ptr<AttackDataList>& tpDrainTickAttack();
