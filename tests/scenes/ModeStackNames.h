// What the tests read of the in-game mode stack: each mode by its kind, an
// event with its script.
#pragma once

#include <string>
#include <vector>

#include "scenes/ModeMainGame.h"
#include "scenes/dungeon/ModeDungeon.h"
#include "scenes/event/ModeEvent.h"
#include "scenes/event/ModeViewMapName.h"
#include "scenes/village/ModeVillage.h"

// The dungeon, the village, the map-name card, an event with its script; "?"
// for anything else.
inline std::string stackedModeName(const IEventMode& mode) {
  if (dynamic_cast<const ModeDungeon*>(&mode) != nullptr) return "ダンジョン";
  if (dynamic_cast<const ModeVillage*>(&mode) != nullptr) return "村";
  if (dynamic_cast<const ModeViewMapName*>(&mode) != nullptr) return "マップ名";
  if (const auto* event = dynamic_cast<const ModeEvent*>(&mode)) return "イベント " + event->entry.path;
  return "?";
}

// The stack's names, bottom first.
inline std::vector<std::string> stackedModeNames(const ModeMainGame& game) {
  std::vector<std::string> names;
  for (const auto& mode : game.modes) names.push_back(stackedModeName(*mode));
  return names;
}
