#include "scenes/village/ModeVillage.h"

#include <optional>

#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "scenes/GameContext.h"
#include "scenes/ModeMainGame.h"
#include "scenes/dungeon/ModeDungeon.h"
#include "scenes/event/ModeEvent.h"
#include "scenes/event/ModeViewMapName.h"
#include "scenes/village/VillageFirstMenuWindow.h"
#include "world/World.h"
#include "world/dungeon/DungeonInfo.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/items/FloorItemTable.h"

namespace {

// A scene's result that fades out, pops it and fades in again.
constexpr int kFadeOutPopFadeIn = -1;

}  // namespace

ModeVillage::ModeVillage(ScreenContext& screen) : screen_(screen) {}

ModeVillage::~ModeVillage() { leave(); }

void ModeVillage::onEnter() {
  frames = 0;
  background.load(resource(AssetId::VillageBackground));

  // Objects kept from an earlier mode stay as they are: the heroine back
  // from a dungeon keeps her state. She is a unit of the floor, so she
  // comes after the floor map.
  World& world = gameContext->world;
  SaveRecord& record = SaveData::instance().record;
  if (gameContext->messageWindow == nullptr) gameContext->messageWindow = std::make_unique<MessageWindow>();
  if (world.dungeon == nullptr) world.dungeon = makeInWorld<DungeonInfo>();
  if (world.floorMap == nullptr) world.floorMap = makeInWorld<FloorMap>();
  if (world.player == nullptr) world.player = std::make_shared<Character>(world, record);
  if (world.floorItems == nullptr) world.floorItems = makeInWorld<FloorItemTable>(world);

  gameContext->messageWindow->clear();
  // 0 in the village: the dungeon tables give their empty answers.
  world.dungeon->id = record.location;
  menu = std::make_unique<VillageFirstMenuWindow>(record);
  world.host = this;
  // The village music plays on when it already plays (after a village
  // scene); after a dungeon it starts from the beginning.
  if (gameContext->mainGame != nullptr) gameContext->mainGame->playBgm(resource(AssetId::FalmaMusic));
}

void ModeVillage::onLeave() {
  background.unload();
  menu.reset();
  if (gameContext != nullptr && gameContext->world.host == this) gameContext->world.host = nullptr;
}

void ModeVillage::markNeededContext() {
  if (!isEntered()) return;
  for (int index : {GameContext::kMessageWindow, GameContext::kDungeon, GameContext::kFloorMap, GameContext::kPlayer,
                    GameContext::kFloorItems}) {
    gameContext->releaseFlags[static_cast<std::size_t>(index)] = 0;
  }
}

// The menu cannot be closed for good: it opens again, with its sound, in
// the step after it closed.
int ModeVillage::update() {
  ++frames;
  if (!menu->active) menu->open();
  menu->update();
  if (std::optional<AssetId> tutorial = menu->takeDueTutorial()) {
    gameContext->mainGame->pushMode(std::make_unique<ModeEvent>(kFadeOutPopFadeIn, screen_, resource(*tutorial)));
  }
  if (std::optional<VillageDungeonMenuWindow::Departure> departure = menu->takeDeparture()) depart(*departure);
  gameContext->messageWindow->update();
  return ModeStackAction::Continue;
}

void ModeVillage::depart(const VillageDungeonMenuWindow::Departure& departure) {
  ModeMainGame& host = *gameContext->mainGame;
  host.insertModeBelowTop(std::make_unique<ModeDungeon>(screen_));
  if (departure.introduction) {
    host.insertModeBelowTop(std::make_unique<ModeEvent>(kFadeOutPopFadeIn, screen_, resource(*departure.introduction)));
  }
  host.insertModeBelowTopAndFadeOut(std::make_unique<ModeViewMapName>(screen_));
}

void ModeVillage::writeMessage(const std::string& line) {
  if (gameContext != nullptr && gameContext->messageWindow != nullptr) gameContext->messageWindow->addLine(line);
}

void ModeVillage::clearInfo() {
  if (gameContext != nullptr && gameContext->messageWindow != nullptr) gameContext->messageWindow->clearInfo();
}

void ModeVillage::setInfoLine(const std::string& text) {
  if (gameContext != nullptr && gameContext->messageWindow != nullptr) gameContext->messageWindow->setInfoLine(text);
}

void ModeVillage::draw() {
  if (!isEntered()) return;
  screen_.resetBright();
  SetBlendMode(platform::BlendMode::None, 255);
  background.draw(0, 0, 0);
  gameContext->messageWindow->draw(screen_);
  if (menu->active) menu->draw(screen_);
}
