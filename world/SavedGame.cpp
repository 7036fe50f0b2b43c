/*
 * Checks where the record continues first and reads the heroine only if that passes; a non-empty
 * result names the damage.
 */
#include "world/SavedGame.h"

#include "world/dungeon/DungeonInfo.h"
#include "world/heroine/Character.h"

std::string checkSavedGame(SaveRecord& record, std::vector<std::string>& mends) {
  std::string damage = DungeonInfo::checkRecord(record, mends);
  if (damage.empty()) damage = Character::checkRecord(record, mends);
  return damage;
}
