// A unit that fights: the heroine and every monster. It holds the hit
// points, level, experience and battle values, four status timers, its own
// attack list, a small state machine whose states the kinds fill in through
// hooks, and a frame animation. Here is the one routine that applies an
// attack list to a unit (hit test, damage, healing, TP, status, messages,
// death, and the result the attacker gains as experience), the per-frame
// step with its status effects, and the tinted drawing with the status
// signs. Battle units are always owned through shared pointers, so an effect
// can keep its attacker alive.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frame/DX_Se.h"
#include "world/units/AttackDataList.h"
#include "world/units/BattleResources.h"
#include "world/units/Unit.h"

enum StatusKind : int {
  kStatusHaste = 0,
  kStatusSlow = 1,
  kStatusPoison = 2,
  kStatusLethargy = 3,
  kStatusKinds = 4,
};

// A frame of an animation: shown until the state frame, counted from the
// start of the cycle, passes endTime. End times rise through the list.
struct AnimFrame {
  int endTime = 0;
  int cell = 0;
};

// A colour multiplied into the sprite; 255 each leaves it unchanged.
struct UnitTint {
  std::uint8_t blue = 255;
  std::uint8_t green = 255;
  std::uint8_t red = 255;
  bool operator==(const UnitTint&) const = default;
};

class BattleUnit : public Unit, public std::enable_shared_from_this<BattleUnit> {
 public:
  // The states the base knows; kinds add their own above kAsleep.
  static constexpr int kIdle = 0;
  static constexpr int kAttack = 1;
  static constexpr int kHurt = 2;
  static constexpr int kAsleep = 3;

  BattleUnit(World& home, double startX, double startY, double bodyRadius);

  // Only while alive, tinted by the status, with the notice and sleep signs.
  void draw(ScreenContext& context) override;
  // One frame: the status timers and ticks, the tint, then one sub-step (two
  // with haste, every other frame with slow).
  int update() override;

  virtual double attackPower() const { return atk; }
  virtual double defence() const { return def; }
  virtual double speed() const { return spd; }
  virtual double hitRate() const { return hit; }
  virtual double hitExposure() const { return exposure; }
  // 0 for a kind that is not a StatusKind: no such status can land.
  virtual double statusExposure(int kind) const;
  virtual bool isAlive() const { return hp > 0; }
  // The display name in battle messages; empty for the heroine.
  virtual std::string name() const { return {}; }

  // receiveAttack with report on when the unit's circle reaches into the
  // circle around (cx, cy); else 0.
  virtual int receiveAttackInRange(double cx, double cy, double reach, std::shared_ptr<AttackDataList> list);
  // Applies the list's entries in order. 0 when nothing landed, 1 when
  // something did, the unit's experience value when the attack killed it.
  // A unit already at 0 HP takes no attack and answers 0, so a kill is
  // reported (and its experience given) once.
  virtual int receiveAttack(std::shared_ptr<AttackDataList> list, bool report);
  // Heals up to the maximum.
  virtual void heal(double amount, bool report);
  virtual void raiseMaxHp(double amount, bool report);
  virtual void gainExp(int amount, bool report);
  // Only the heroine has TP.
  virtual void changeTp(double /*amount*/, bool /*report*/) {}
  virtual void levelUp() {}

  // Enters state s (0-3) if its enter hook accepts (answers 0); 0 whether or
  // not it did, -1 for any other s. The base hooks refuse, so a kind enters
  // only the states it gives hooks for.
  virtual int setState(int s);
  virtual int enterIdle() { return 1; }
  virtual int enterAttack() { return 1; }
  virtual int enterHurt() { return 1; }
  virtual int enterAsleep() { return 1; }
  // The current state's update hook; -1 for a state the base does not know.
  virtual int updateState();
  virtual int updateIdle() { return 1; }
  virtual int updateAttack() { return 1; }
  // Back to idle once the hurt time has passed.
  virtual int updateHurt();
  virtual int updateAsleep() { return 0; }

  void resetDefaults();
  // Starts (or restarts, never extends) a status for `frames` frames, with
  // its message and sound. A kind outside StatusKind does nothing.
  void applyStatus(int kind, int frames);

  // Animation builders; each starts the animation from its first frame.
  // `count` frames of `step` state frames each, cells firstCell upward.
  // Mode 0: that list. Mode 1: back and forth (cells first..last..first+1);
  // with fewer than two frames there is no way back and it is mode 0. Any
  // other mode rewrites only the frames the list already has. Shows the
  // first cell at once.
  void setAnimation(int count, int firstCell, int step, int mode);
  // Cells firstCell upward with the given end times.
  void setAnimationTimes(int count, int firstCell, std::span<const int> endTimes);
  // Each end time scaled by `factor`, truncated on the running sums so that
  // the truncation errors do not add up.
  void setAnimationScaled(int firstCell, std::span<const int> endTimes, double factor, int count);
  void setAnimationFrames(int count, std::span<const int> endTimes, std::span<const int> cells);

  // One step of the state: advances the animation at most one frame, shows
  // its cell, runs the state's hook.
  int subStep();
  void drawWithStatus(ScreenContext& context);

  // Counted up by a monster from the moment it notices the heroine; the "!"
  // sign shows while it is 1 to 59.
  int noticeTimer = 0;
  int level = 0;
  int maxHp = 0;
  // Shown and compared as its integer part.
  double hp = 0;
  // The heroine's progress in her level; a monster's worth when killed.
  int exp = 0;
  int nextLevelExp = 0;
  // How many state frames the hurt state lasts.
  int hurtTimer = 0;
  double atk = 0;
  double def = 0;
  double spd = 0;
  // The accuracy the kinds give their own attacks.
  double hit = 0.9;
  // Multiplies an entry's accuracy when it is tested against this unit.
  double exposure = 0.95;
  // Frames left of each StatusKind; 0 = not in it.
  int statusTimers[kStatusKinds] = {};
  double statusExposures[kStatusKinds] = {1.0, 1.0, 1.0, 1.0};
  std::shared_ptr<AttackDataList> attackList;
  int state = kIdle;
  // Sub-steps since the state was entered.
  int stateFrame = 0;
  std::vector<AnimFrame> animation;
  int animIndex = 0;
  // The state frame at which the current animation cycle began.
  int animBase = 0;
  UnitTint tint;
  // Owned; the heroine keeps her level-up sound here.
  DX_Se sound;

 private:
  void writeMessage(const std::string& line) const;
  void playSound(DX_Se BattleResources::* which) const;
  void showEffect(int kind) const;
  void showCell(int cell);
  void updateTint();
};
