// The heroine: the one unit the player steers. She is a battle unit with her
// own stats and levelling, a TP gauge, a bag with the weapon and shield she
// wears (CharacterBag), an aim for throws and spells (CharacterAim), action
// states of her own on top of the battle unit's, and the status display in
// the top left corner (CharacterHud).
//
// One object lives at a time, made by the mode that shows her when the game
// has none. It restores her from the save record it is given, or, when the
// record holds no heroine yet, starts a new game and writes that heroine into
// the record at once; it stores her back into the record when it is
// destroyed. Between two objects the record is her only lasting form, so the
// record must outlive the object.
//
// Her pictures (the body sheet, the status display) are loaded the first
// time she is drawn, as a floor item's are, so a world that is never shown
// (tests, tools) needs no pictures; her sounds load when she is made and
// stay silent when they cannot be had.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frame/DX_Se.h"
#include "frame/DX_Texture.h"
#include "world/heroine/CharacterAim.h"
#include "world/heroine/CharacterBag.h"
#include "world/heroine/CharacterHud.h"
#include "world/units/BattleUnit.h"

class MasicCircle;
struct SaveRecord;

// Her action states: the battle unit's four, then her own.
enum CharacterState : int {
  kCharacterIdle = 0,
  kCharacterAttack = 1,
  kCharacterHurt = 2,
  kCharacterAsleep = 3,
  kCharacterThrow = 4,
  kCharacterCast = 5,
  kCharacterEquipWeapon = 6,
  kCharacterEquipShield = 7,
};

class Character : public BattleUnit {
 public:
  static constexpr double kBodyRadius = 20.0;
  // TP is kept within 0..kMaxTp.
  static constexpr double kMaxTp = 100.0;
  // The body sheet's pose rows (column 0 and 1 are the two views).
  static constexpr int kStandRow = 0;
  static constexpr int kWalkRow = 1;
  static constexpr int kSwingRow = 5;
  static constexpr int kLyingRow = 12;
  static constexpr int kStaggerRow = 13;
  static constexpr int kEquipWeaponRow = 14;
  static constexpr int kEquipShieldRow = 15;
  static constexpr int kBlowRow = 16;
  static constexpr int kReadRow = 20;
  static constexpr int kAimSpellRow = 21;
  static constexpr int kPoseRows = 22;

  // Restores her from `record` (or starts a new game in it), standing at
  // (startX, startY); the mode that shows her places her afterwards.
  Character(World& home, SaveRecord& record, double startX = 0.0, double startY = 0.0);
  // Stores her into the record, then lets go of her sounds and pictures.
  ~Character() override;

  // ---- Life and the save record ----

  // A new game: level 1, 30 HP, TP 100, ATK 3, DEF 3, SPD 4, HIT 1, 10 EXP
  // to the next level, and a bag of the sword of row 1 and the shield of
  // row 0, both worn.
  void initNewGame();
  // Reads every stat, the bag and the worn items from the record. A worn
  // index that names no bag item, or an item of the wrong kind, leaves her
  // bare-handed or without a shield.
  void loadFromRecord();
  // Writes every stat, the bag and the worn indexes into the record (in
  // memory only; writing the file is the save data's).
  void saveToRecord();
  // The load's check of her part of a record (see RecordCheck): a record
  // with a heroine is damaged when a stat is not a number, her maximum HP is
  // below 1, her level or next-level threshold lies past what play reaches,
  // or her EXP has reached the threshold; TP, HP (at most the maximum), EXP
  // (not below 0), total EXP (not below the EXP) and the base ATK, DEF, SPD
  // and HIT (between the new game's and what the top level could add) are
  // clamped into their ranges.
  static std::string checkRecord(SaveRecord& record, std::vector<std::string>& mends);
  // A fallen or finished heroine stands again: full HP, TP 100, no status,
  // idle, any aim, throw or reading cancelled. Level, stats and bag stay.
  void resetState();

  // ---- Stats ----

  // ATK with equipment and the TP factor: tp / 90 above 70 TP, else 0.75.
  double attackPower() const override;
  // ATK with equipment, without the TP factor (the status display's).
  double baseAttack() const;
  double defence() const override;
  double speed() const override;
  double hitRate() const override;
  bool isPlayer() const override { return true; }

  // ---- EXP, levels, TP ----

  // Adds the EXP (nothing for 0) with its message line, levels up while the
  // EXP reaches the threshold, and gives TP. `report` is not read.
  void gainExp(int amount, bool report) override;
  // Clamped to 0..100; with report, the cure sound and a line for a rise,
  // a line for a fall.
  void changeTp(double amount, bool report) override;
  // Every level the EXP reaches, with its random draws in order, one TP
  // reward, two message lines, the sound and the level-up sign.
  void levelUp() override;

  // ---- Action states ----

  // 0-3 as the battle unit's (the enter hook may refuse); 4-7 always enter.
  int setState(int s) override;
  int enterIdle() override;
  int enterAttack() override;
  int enterHurt() override;
  int enterAsleep() override;
  int updateState() override;
  // Upkeep, walking, swinging, the menu and the pick-up scan.
  int updateIdle() override;
  int updateAttack() override;
  int updateHurt() override;
  int enterThrow();
  int enterCast();
  int enterEquipWeapon();
  int enterEquipShield();
  int updateThrow();
  int updateCast();
  int updateEquipWeapon();
  int updateEquipShield();
  // The standing pose; answers 1. Nothing calls it.
  int setStandPose();

  // Starts aiming a throw (mode 0) or a spell (mode 1) of item `item` (see
  // CharacterBag for the item index); only she steps meanwhile.
  virtual void startAiming(int mode, double targetRadius, double distance, double maxDistance, int item);
  // One step of aiming, run by the dungeon mode instead of `update` while
  // `aim.aiming` is set.
  void updateAiming();
  // Reads the book `item` (bag index, or -1 - k for noticed item k).
  virtual void startReading(int item);

  // ---- Drawing ----

  // Her body with the weapon and shield in hand in the pose's order, and the
  // aim line or target circle while she aims.
  void draw(ScreenContext& context) override;
  // The status display, drawn last by the dungeon mode.
  void drawHud(ScreenContext& context);
  // Adds the pictures `draw` and `drawHud` load to `out`.
  static void addPictures(std::vector<const ResourceEntry*>& out);

  // All EXP ever gained.
  int totalExp = 0;
  double tp = kMaxTp;
  // The bag, the worn weapon and shield, and the items noticed underfoot.
  CharacterBag bag;
  // The aim of a throw or a spell.
  CharacterAim aim;
  // The item being thrown or read (the bag's item index convention).
  int actionItem = 0;
  // Frames of reading before a spell is aimed.
  int castTime = 0;
  // The state frame at which the current swing strikes.
  int hitFrame = 0;
  DX_Se throwSound;
  DX_Se castSound;
  DX_Se castEndSound;
  // The circle of the current reading; owned by the effect pool, so it is
  // looked up there before it is touched (a floor change clears the pool).
  MasicCircle* magicCircle = nullptr;
  // The body sheet, loaded at her first draw; `sprite` points at it then.
  DX_DivTexture bodySheet;
  CharacterHud hud;

 private:
  // The weapon's and then the shield's bonus i (EquipItem::kAtk...).
  double equipBonus(int i) const;
  // The swing's strike at its hit frame.
  void strike(Sword& sword);
  // The throw's release: the item named by actionItem flies, if it is
  // still there.
  void releaseThrow();
  // The book row of item `item`; null when it is not a book or is gone.
  const BookItemData* bookRow(int item) const;
  // Ends the reading: full brightness again, and the circle finishes.
  void breakReading();
  // Tells the circle, if the pool still holds it, to finish; forgets it.
  void finishCircle();
  // Gives up the aim, and clears the scene's aim bit of the update mask.
  void cancelAim();
  // The circle, if the effect pool still holds it; else null.
  MasicCircle* liveMagicCircle() const;
  void setScreenGray(int gray) const;
  void writeMessage(const std::string& line) const;

  SaveRecord& record_;
};
