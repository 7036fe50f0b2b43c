#include "ReplayAutopilot.h"

#include <array>
#include <cmath>
#include <deque>
#include <numbers>
#include <vector>

#include "frame/Camera.h"
#include "frame/GameMain.h"
#include "frame/SaveData.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "platform/render/Canvas.h"
#include "scenes/GameContext.h"
#include "scenes/ModeMainGame.h"
#include "scenes/dungeon/FirstMenuWindow.h"
#include "scenes/dungeon/ItemListWindow.h"
#include "scenes/dungeon/ItemMenuWindow.h"
#include "scenes/dungeon/ModeDungeon.h"
#include "scenes/dungeon/SelectWindow.h"
#include "scenes/event/ModeEvent.h"
#include "scenes/title/ModeOP.h"
#include "scenes/title/ModeTitle.h"
#include "scenes/village/ModeVillage.h"
#include "scenes/village/VillageBarnItemMenuWindow.h"
#include "scenes/village/VillageBarnMenuWindow.h"
#include "scenes/village/VillageDungeonMenuWindow.h"
#include "scenes/village/VillageFirstMenuWindow.h"
#include "world/dungeon/DungeonInfo.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/items/FloorItemTable.h"
#include "world/items/Item.h"
#include "world/items/PotHpItem.h"
#include "world/items/PotStatusItem.h"
#include "world/monsters/MonsterList.h"
#include "world/traps/FieldEffect.h"
#include "world/traps/FieldEffectList.h"

namespace key = platform::key;

namespace {

// The title has faded in by then.
constexpr int kTitleShown = 70;
// Passes into a floor's play before its picture is taken.
constexpr int kSettle = 12;
// Passes from the clear scene's picture to the shot of its first lines.
constexpr int kClearTextDelay = 6;
// A run longer than this has lost its way.
constexpr int kLongestRun = 40000;
// Standing still this long while walking means she is caught on something.
constexpr int kStuckPasses = 120;
// Close enough to swing at a monster.
constexpr double kSwingReach = 44;
// A monster this close is fought off.
constexpr double kDefendDistance = 96;
constexpr int kItemsWanted = 2;
// The second dungeon's row in the village's dungeon menu.
constexpr int kSecondDungeonRow = 1;
constexpr int kBarnRow = 1;
constexpr int kDepositRow = 0;

bool isDrink(const ItemSauce* item) {
  return dynamic_cast<const PotHpItem*>(item) != nullptr ||
         dynamic_cast<const PotStatusItem*>(item) != nullptr;
}

// The first drink in the bag, or -1.
int drinkInBag(const CharacterBag& bag) {
  for (std::size_t i = 0; i < bag.items.size(); ++i) {
    if (isDrink(bag.items[i].get())) return static_cast<int>(i);
  }
  return -1;
}

bool mostlyLit(const platform::Canvas& frame) {
  constexpr int kPixels = platform::Canvas::kWidth * platform::Canvas::kHeight;
  int lit = 0;
  for (int i = 0; i < kPixels; ++i) lit += (frame.pixels()[i] & 0xFFFFFFu) != 0;
  return lit > kPixels / 2;
}

MenuWindow* deepestOpen(MenuWindow* menu) {
  if (menu == nullptr || !menu->active) return nullptr;
  while (menu->child != nullptr && menu->child->active) menu = menu->child.get();
  return menu;
}

FloorTile tileOf(double x, double y) {
  return {static_cast<int>(std::floor(x / FloorMap::kTilePixels)),
          static_cast<int>(std::floor(y / FloorMap::kTilePixels))};
}

double tileCentre(int tile) { return tile * FloorMap::kTilePixels + FloorMap::kTilePixels / 2.0; }

// The tiles from `from` to `to` over open cells, both ends included; empty
// when there is no way. Tiles in `avoid` are only entered as the goal.
std::vector<FloorTile> findPath(const FloorMap& map, FloorTile from, FloorTile to,
                                const std::vector<FloorTile>& avoid) {
  constexpr int n = FloorMap::kSize;
  const auto inside = [](FloorTile t) { return t.x >= 0 && t.y >= 0 && t.x < n && t.y < n; };
  if (!inside(from) || !inside(to)) return {};
  std::vector<int> cameFrom(static_cast<std::size_t>(n * n), -1);
  const auto index = [](FloorTile t) { return static_cast<std::size_t>(t.y * n + t.x); };
  std::deque<FloorTile> open{from};
  cameFrom[index(from)] = static_cast<int>(index(from));
  constexpr std::array<FloorTile, 4> kSteps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
  while (!open.empty()) {
    const FloorTile at = open.front();
    open.pop_front();
    if (at == to) break;
    for (const FloorTile step : kSteps) {
      const FloorTile next{at.x + step.x, at.y + step.y};
      if (!inside(next) || cameFrom[index(next)] >= 0 || map.cellKindAt(next.x, next.y) == kEmptyCell)
        continue;
      bool avoided = false;
      for (const FloorTile& a : avoid) avoided |= a == next && !(next == to);
      if (avoided) continue;
      cameFrom[index(next)] = static_cast<int>(index(at));
      open.push_back(next);
    }
  }
  if (cameFrom[index(to)] < 0) return {};
  std::vector<FloorTile> path{to};
  while (!(path.back() == from)) {
    const int previous = cameFrom[index(path.back())];
    path.push_back({previous % n, previous / n});
  }
  return {path.rbegin(), path.rend()};
}

}  // namespace

void ReplayAutopilot::press(int keyCode) {
  hold(keyCode);
  // Let go for a pass, so the next press is a fresh one.
  waitUntil_ = pass_ + 2;
}

void ReplayAutopilot::hold(int keyCode) {
  script_.holdFor(keyCode, pass_ + 1);
  host_.holdKey(keyCode, pass_ + 1, pass_ + 1);
}

void ReplayAutopilot::shot(const std::string& name) { script_.shots.push_back({pass_, name}); }

void ReplayAutopilot::fail(const std::string& why) {
  failure_ = why + " (pass " + std::to_string(pass_) + ")";
  finished_ = true;
  script_.endPass = pass_ + 1;
  host_.holdKey(key::Escape, pass_ + 1, pass_ + 1);
}

void ReplayAutopilot::step(int pass, const platform::Canvas& frame) {
  pass_ = pass;
  if (finished_) return;
  if (pass_ > kLongestRun) return fail("the run went on too long");
  if (pass_ < waitUntil_) return;
  IGameMode* mode = currentMode();
  if (dynamic_cast<ModeTitle*>(mode) != nullptr) return stepTitle();
  if (dynamic_cast<ModeOP*>(mode) != nullptr) return stepScene(frame);
  if (dynamic_cast<ModeMainGame*>(mode) == nullptr || gameContext == nullptr ||
      gameContext->topMode == nullptr)
    return;
  if (dynamic_cast<ModeDungeon*>(gameContext->topMode) != nullptr) return stepDungeon();
  if (dynamic_cast<ModeVillage*>(gameContext->topMode) != nullptr) return stepVillage();
  stepScene(frame);
}

// "はじめから", then the first slot: a new game.
void ReplayAutopilot::stepTitle() {
  if (pass_ < kTitleShown) return;
  if (!titleShot_) {
    shot("replay_title");
    titleShot_ = true;
  }
  constexpr std::array<int, 3> kKeys{key::Down, key::Z, key::Z};
  if (titleKeys_ >= static_cast<int>(kKeys.size())) return;
  press(kKeys[static_cast<std::size_t>(titleKeys_++)]);
  // The slot chooser opens over a few steps before it takes input.
  waitUntil_ = pass_ + MenuWindow::kAnimationSteps + 4;
}

// The opening, a title card or a story scene: Menu held runs its
// transitions and text through, and Decide now and then turns a page.
void ReplayAutopilot::stepScene(const platform::Canvas& frame) {
  // The first dungeon's clear scene, once its picture is up.
  const auto* main = dynamic_cast<ModeMainGame*>(currentMode());
  if (!clearShot_ && main != nullptr && main->fadeState == ModeMainGame::kNoFade &&
      dynamic_cast<ModeEvent*>(gameContext->topMode) != nullptr &&
      SaveData::instance().record.dungeonCleared(1) && !villageShot_ && mostlyLit(frame)) {
    // A few steps on, the first lines stand over the picture.
    if (clearLitAt_ < 0) clearLitAt_ = pass_;
    if (pass_ >= clearLitAt_ + kClearTextDelay) {
      shot("replay_dungeon1_clear");
      clearShot_ = true;
    }
  }
  hold(key::C);
  hold(key::D);
  if (pass_ > lastSceneDecide_ + 8) {
    hold(key::Z);
    lastSceneDecide_ = pass_;
  }
}

bool ReplayAutopilot::choose(MenuWindow& menu, int row) {
  if (menu.openFrames < MenuWindow::kAnimationSteps) return false;
  if (menu.row != row) {
    press(menu.row < row ? key::Down : key::Up);
    return false;
  }
  press(key::Z);
  return true;
}

void ReplayAutopilot::holdToward(World& world, double dx, double dy) {
  // Her steps are turned by the camera's yaw; turn the wanted step back.
  const double sinYaw = world.camera != nullptr ? world.camera->sinYaw : 0.0;
  const double cosYaw = world.camera != nullptr ? world.camera->cosYaw : 1.0;
  const double sx = dx * cosYaw + dy * sinYaw;
  const double sy = -dx * sinYaw + dy * cosYaw;
  int octant = static_cast<int>(std::lround(std::atan2(sy, sx) / (std::numbers::pi / 4)));
  octant = (octant % 8 + 8) % 8;
  // Octant 0 is Right, counted toward Down (screen y grows downward).
  constexpr std::array<std::array<int, 2>, 8> kKeys{{{key::Right, 0},
                                                     {key::Right, key::Down},
                                                     {key::Down, 0},
                                                     {key::Left, key::Down},
                                                     {key::Left, 0},
                                                     {key::Left, key::Up},
                                                     {key::Up, 0},
                                                     {key::Right, key::Up}}};
  for (int k : kKeys[static_cast<std::size_t>(octant)]) {
    if (k != 0) hold(k);
  }
}

bool ReplayAutopilot::walkTo(World& world, double x, double y, double near) {
  const Character& heroine = *world.player;
  const double dx = x - heroine.x;
  const double dy = y - heroine.y;
  if (dx * dx + dy * dy <= near * near) return true;

  if (static_cast<int>(heroine.x) != lastX_ || static_cast<int>(heroine.y) != lastY_) {
    lastX_ = static_cast<int>(heroine.x);
    lastY_ = static_cast<int>(heroine.y);
    stillSince_ = pass_;
  } else if (pass_ - stillSince_ > kStuckPasses) {
    fail("the heroine is caught at (" + std::to_string(lastX_) + ", " + std::to_string(lastY_) + ")");
    return false;
  }

  // Traps and the stairs are walked round unless they are the goal.
  std::vector<FloorTile> avoid;
  for (const auto& effect : world.fieldEffects->effects) avoid.push_back(tileOf(effect->x, effect->y));
  const FloorTile from = tileOf(heroine.x, heroine.y);
  const FloorTile to = tileOf(x, y);
  std::vector<FloorTile> path = findPath(*world.floorMap, from, to, avoid);
  if (path.empty()) path = findPath(*world.floorMap, from, to, {});
  if (path.size() <= 2) {
    holdToward(world, dx, dy);
  } else {
    holdToward(world, tileCentre(path[1].x) - heroine.x, tileCentre(path[1].y) - heroine.y);
  }
  return false;
}

void ReplayAutopilot::stepDungeon() {
  auto& dungeon = dynamic_cast<ModeDungeon&>(*gameContext->topMode);
  const auto* main = dynamic_cast<ModeMainGame*>(currentMode());
  World& world = gameContext->world;
  if (!dungeon.isEntered() || world.player == nullptr || world.floorMap == nullptr) return;
  if (dungeon.state != ModeDungeon::Play || main->fadeState != ModeMainGame::kNoFade) {
    // Menu cuts a fade-out short; Fast runs two steps a pass.
    if (dungeon.state != ModeDungeon::Play) hold(key::C);
    hold(key::D);
    return;
  }
  Character& heroine = *world.player;
  const int floorKey = world.dungeon->id * 1000 + world.floorMap->floor;
  if (floorKey != playFloorKey_) {
    playFloorKey_ = floorKey;
    playSince_ = pass_;
    stillSince_ = pass_;
  }
  if (pass_ < playSince_ + kSettle) return;

  if (world.dungeon->id == 2) {
    shot("replay_dungeon2");
    finished_ = true;
    script_.endPass = pass_ + 1;
    host_.holdKey(key::Escape, pass_ + 1, pass_ + 1);
    return;
  }
  if (!floorShot_) {
    shot("replay_dungeon1_floor1");
    floorShot_ = true;
  }
  if (!heroine.isAlive()) return fail("the heroine fell");

  if (bagSize_ != 0 && heroine.bag.items.size() > bagSize_) ++pickedUp_;
  bagSize_ = heroine.bag.items.size();
  // The first monster met is fought to its end; after that only one that
  // comes close.
  std::shared_ptr<BattleUnit> monster;
  for (const auto& unit : world.monsters->units) {
    const double dx = unit->x - heroine.x;
    const double dy = unit->y - heroine.y;
    const bool close = dx * dx + dy * dy < kDefendDistance * kDefendDistance;
    if (unit->isAlive() && (heroine.totalExp == 0 || close)) monster = unit;
  }
  // Her first swing at a monster within reach, both of them in sight.
  if (!fightShot_ && monster != nullptr && heroine.state == kCharacterAttack) {
    const double dx = monster->x - heroine.x;
    const double dy = monster->y - heroine.y;
    if (dx * dx + dy * dy <= kSwingReach * kSwingReach) {
      shot("replay_fight");
      fightShot_ = true;
    }
  }
  // Two items are enough: a drink to drink and something for the barn.
  Item* item = nullptr;
  for (const auto& slot : world.floorItems->items) {
    if (slot != nullptr && slot->isResting() && item == nullptr && pickedUp_ < kItemsWanted)
      item = slot.get();
  }
  const FieldEffect* stairs = nullptr;
  for (const auto& effect : world.fieldEffects->effects) {
    if (effect->kind == FieldEffect::kStairs) stairs = effect.get();
  }
  // The first drink is drunk once she has been hurt.
  const bool drinkDue = !drunk_ && drinkInBag(heroine.bag) >= 0 && heroine.hp < heroine.maxHp;

  if (gameContext->selectWindow != nullptr && gameContext->selectWindow->active) {
    if (gameContext->selectWindow->openFrames < MenuWindow::kAnimationSteps) return;
    // The stairs' question: "はい" once the floor is done, else Cancel.
    const bool done = monster == nullptr && item == nullptr && !drinkDue;
    press(done ? key::Z : key::X);
    return;
  }
  if (gameContext->menuWindow != nullptr && gameContext->menuWindow->active) return stepDungeonMenu(world);
  if (heroine.state != kCharacterIdle) return;

  if (drinkDue) {
    press(key::C);
    return;
  }
  // Walking and fighting go at two steps a pass. Never with a window open:
  // both steps of a pass would take the same press.
  hold(key::D);
  if (monster != nullptr) {
    const double dx = monster->x - heroine.x;
    const double dy = monster->y - heroine.y;
    if (dx * dx + dy * dy > kSwingReach * kSwingReach) {
      walkTo(world, monster->x, monster->y, kSwingReach);
      return;
    }
    // Facing is the last step's direction: step toward it and swing.
    holdToward(world, dx, dy);
    hold(key::Z);
    stillSince_ = pass_;
    return;
  }
  if (item != nullptr) {
    walkTo(world, item->x, item->y, 4);
    return;
  }
  if (stairs != nullptr) {
    walkTo(world, stairs->x, stairs->y, 0);
    return;
  }
  fail("a floor of the first dungeon has no stairs");
}

void ReplayAutopilot::stepDungeonMenu(World& world) {
  MenuWindow* open = deepestOpen(gameContext->menuWindow.get());
  if (open == nullptr) return;
  const int drink = drunk_ ? -1 : drinkInBag(world.player->bag);
  if (drink < 0) {
    if (open->openFrames >= MenuWindow::kAnimationSteps) press(key::X);
    return;
  }
  if (dynamic_cast<FirstMenuWindow*>(open) != nullptr) {
    choose(*open, FirstMenuWindow::kItems);
  } else if (dynamic_cast<ItemListWindow*>(open) != nullptr) {
    choose(*open, drink);
  } else if (dynamic_cast<ItemMenuWindow*>(open) != nullptr) {
    if (open->openFrames < MenuWindow::kAnimationSteps) return;
    if (!menuShot_) {
      shot("replay_item_menu");
      menuShot_ = true;
    }
    // Row 0 drinks it.
    if (choose(*open, 0)) drunk_ = true;
  } else if (open->openFrames >= MenuWindow::kAnimationSteps) {
    press(key::X);
  }
}

void ReplayAutopilot::stepVillage() {
  auto& village = dynamic_cast<ModeVillage&>(*gameContext->topMode);
  const auto* main = dynamic_cast<ModeMainGame*>(currentMode());
  if (!village.isEntered() || village.menu == nullptr) return;
  if (main->fadeState != ModeMainGame::kNoFade) {
    // The fade runs at two steps a pass; no window takes input meanwhile.
    hold(key::D);
    return;
  }
  MenuWindow* open = deepestOpen(village.menu.get());
  if (open == nullptr || open->openFrames < MenuWindow::kAnimationSteps) return;
  CharacterBag& bag = gameContext->world.player->bag;

  if (auto* first = dynamic_cast<VillageFirstMenuWindow*>(open)) {
    if (!villageShot_) {
      shot("replay_village");
      villageShot_ = true;
    }
    choose(*first, deposited_ ? 0 : kBarnRow);
  } else if (auto* barn = dynamic_cast<VillageBarnMenuWindow*>(open)) {
    if (depositMarked_) {
      // The list has closed and the barn has taken the item.
      deposited_ = true;
      press(key::X);
    } else {
      choose(*barn, kDepositRow);
    }
  } else if (auto* list = dynamic_cast<VillageBarnItemMenuWindow*>(open); list != nullptr && !deposited_) {
    // The newest item of the bag goes to the barn.
    const int target = static_cast<int>(bag.items.size()) - 1;
    if (target < 0) return fail("the bag is empty in the village");
    if (!list->selection[static_cast<std::size_t>(target)]) {
      choose(*list, target);
      return;
    }
    if (!barnShot_) {
      shot("replay_barn");
      barnShot_ = true;
    }
    if (choose(*list, static_cast<int>(list->pages[0].size()) - 1)) depositMarked_ = true;
  } else if (auto* dungeons = dynamic_cast<VillageDungeonMenuWindow*>(open);
             dungeons != nullptr && deposited_) {
    choose(*dungeons, kSecondDungeonRow);
  } else {
    press(key::X);
  }
}
