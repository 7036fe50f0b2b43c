// Every enemy on a floor: a battle unit with a grade, a sprite sheet, a melee
// reach, an attack cooldown and the behaviour all kinds share. Idle, it
// notices the heroine (near enough, or in the same room) and chases her,
// turning toward her every 16 steps; out of sight it wanders from room exit
// to room exit along the corridors. It strikes when she is in reach and its
// cooldown has run out, and a killed monster blinks before it vanishes (it
// counts as alive until then, so the list keeps it). The kinds (one file
// pair each) set the numbers, the sheet, the animations and any ranged or
// special attack in `init` and in the hooks they override.
//
// A monster is always owned through a shared pointer, made by
// `spawnRandomMonster`, so that its attacks can name it as their attacker.
#pragma once

#include <memory>

#include "frame/DX_Se.h"
#include "frame/DX_Texture.h"
#include "world/floor/FloorMap.h"
#include "world/units/AttackDataList.h"
#include "world/units/BattleUnit.h"

class Monster : public BattleUnit {
 public:
  static constexpr double kBodyRadius = 20.0;
  static constexpr int kGrades = 20;
  // The boss kinds' own state.
  static constexpr int kSpecial = 5;

  // At (x, y) on the floor of `level` (the world's current floor when
  // negative). Numbers, sheet, sound and attack list come with `init`.
  Monster(World& home, int monsterGrade, int meleeReach, double startX, double startY, int floorLevel);
  ~Monster() override;

  // Loads the kind's sheet the first time the monster is drawn, so that a
  // floor can be populated and stepped without the platform.
  void draw(ScreenContext& context) override;
  // Steps only while alive; a vanished corpse does nothing.
  int update() override;
  // Also while a corpse is still blinking.
  bool isAlive() const override;
  int updateIdle() override;
  int updateAttack() override;
  int updateHurt() override;

  // Sets the kind up after construction; the base only enters idle.
  virtual void init();
  // Starts an attack when the player at (px, py) is in reach and the
  // cooldown has run out; non-zero when it did.
  virtual int decideAttack(double px, double py);

  // The monster's own melee list: one entry of its attack power and hit
  // rate as they are now.
  void buildMeleeAttack();
  // The same values into an entry of a longer list the caller builds.
  void fillMeleeEntry(AttackData& entry) const;

  // 0 to 19: which monster this is.
  int grade = 0;
  DX_DivTexture sheet;
  // The kind's sheet; null until `init` names it. Loaded at the first draw.
  const ResourceEntry* sheetEntry = nullptr;
  // Frames left of the current wander leg; 0 decides anew.
  int wanderTimer = 0;
  // Tile of the room exit being walked to; -1 while the leg goes elsewhere.
  int wanderTargetX = -1;
  int wanderTargetY = -1;
  // What the next wander decision does: a room index (choose one of its
  // exits), kAtExit, kInCorridor or kStuck.
  int wanderMode = 0;
  int hitFrame = 1;
  int cooldown = 0;
  int cooldownReload = 0;
  // Melee reach in pixels.
  int reach = 30;
  DX_Se attackSound;

  static constexpr int kAtExit = -1;
  static constexpr int kInCorridor = -2;
  static constexpr int kStuck = -3;

 protected:
  // The first steps of every kind's `init`, in the order they come there.
  // Names the sheet (drawn from the next draw on) and loads the blow sound.
  void takeAssets(AssetId sheetId, AssetId soundId);
  // The counters a new monster starts with.
  void resetCounters();
  // A small random first step, so that the monsters of a floor do not all
  // face the same way.
  void takeFirstStep();
  // Idle or asleep: the deeper the floor, the more monsters are awake.
  void wakeOrSleepByFloor();
  // The one-cell animation the kinds show where they have no other.
  int enterPose();
  // The way to the player, as atan2 of the step there; 0 without one.
  double directionToPlayer() const;
  // What follows the blow in an attack state: facing the player on state
  // frames 1, 17, 33 ... and creeping on with the last step otherwise; back
  // to idle (answering 1) once the animation's last frame has passed, else 0
  // with one more frame of notice.
  int followThrough();

 private:
  // The wander steps of `updateIdle`.
  int walkLeg();
  int chooseRoomExit(const FloorRoom& room);
  int searchWay();
};

// A monster of the world's dungeon and current floor at (x, y), of a grade
// drawn from the dungeon's pool, set up; null when the pool names no grade
// (then nothing is drawn) or the grade names no kind.
std::shared_ptr<Monster> spawnRandomMonster(World& world, int level, double x, double y);
