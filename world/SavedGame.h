// The world's check of a save record as a game is continued.
#pragma once

#include <string>
#include <vector>

struct SaveRecord;

// A RecordCheck (frame/SaveData.h): where the record continues
// (DungeonInfo::checkRecord), then the heroine (Character::checkRecord).
std::string checkSavedGame(SaveRecord& record, std::vector<std::string>& mends);
