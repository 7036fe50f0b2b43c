// The event scenes: the runner's commands one line at a time against a small
// world, and a floor's start scene played on the in-game host, by Decide and
// with Menu held through it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/GameMain.h"
#include "frame/HandleRegistry.h"
#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "scenes/GameContext.h"
#include "scenes/ModeMainGame.h"
#include "scenes/dungeon/ModeDungeon.h"
#include "scenes/event/EventScriptRunner.h"
#include "scenes/event/ModeEvent.h"
#include "scenes/title/ModeTitle.h"
#include "support/Constants.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/items/FloorItemTable.h"
#include "world/monsters/Kemo.h"
#include "world/monsters/MonsterList.h"

namespace {

namespace fs = std::filesystem;
using Runner = EventScriptRunner;

// "アレクシア「森の奥へ。」" and "「行こう。」" in Shift-JIS.
const std::string kFirstLine =
    "\x83\x41\x83\x8C\x83\x4E\x83\x56\x83\x41\x81\x75\x90\x58\x82\xCC\x89\x9C\x82\xD6\x81\x42\x81\x76";
// Both strings are raw bytes, 24 and 12 long. The host scene test counts its typing steps from
// these lengths (36 and 18 steps at three steps per two bytes), so changing the text changes those
// expectations.
const std::string kSecondLine = "\x81\x75\x8D\x73\x82\xB1\x82\xA4\x81\x42\x81\x76";

// Copies only the four asset folders that the event scenes here read into the temporary game
// folder.
void copyGameFolder(const fs::path& to) {
  testsupport::copyGameAssets(to, {"Gfx", "Se", "Bgm", "Text"});
}

// Replaces a script of the game folder with the given lines (Shift-JIS).
void writeScript(AssetId id, const std::vector<std::string>& lines) {
  // Truncating drops whatever the script held before. Binary mode keeps the CRLF endings below
  // exactly as written. The path comes from resource(id), so each caller copies the game folder
  // first.
  std::ofstream out(resource(id).path, std::ios::binary | std::ios::trunc);
  // Every script written here starts with the block header, then one line per entry.
  out << "BLOCK:0\r\n";
  for (const std::string& line : lines) out << line << "\r\n";
}

// Reduces a runner picture to the catalog slot it was loaded from, or -1 when there is no picture
// or no entry. Tests compare pictures by slot, not by pointer.
int slotOfPicture(const std::shared_ptr<DX_Texture>& picture) {
  return picture != nullptr && picture->entry != nullptr ? picture->entry->slot : -1;
}

// ---- One command at a time ----

class EventScriptRunnerCommands : public ::testing::Test {
 public:
  // Installs a fresh GameContext, wired to the shared screen and its camera, in place of the
  // global one. The previous pointer is kept so TearDown can put it back.
  void SetUp() override {
    copyGameFolder(folder.path());
    ASSERT_TRUE(testsupport::startHeadlessGame(host));
    previousContext = gameContext;
    context = std::make_unique<GameContext>();
    context->screen = &sharedScreenContext();
    context->world.camera = &sharedScreenContext().camera;
    gameContext = context.get();
    fresh();
  }
  // A new runner and an empty world, the camera at (100, 200).
  void fresh() {
    // The old runner is dropped before the world is emptied and the camera moved, so no case sees
    // pictures, units or a camera position left from the case before.
    runner.reset();
    context->world.releaseAll();
    sharedScreenContext().camera.setPosition(100, 200);
    runner = std::make_unique<Runner>(sharedScreenContext());
    // Every command in these tests runs on a runner opened on the first floor's script.
    runner->open(resource(AssetId::Dungeon1FirstFloorText));
    // Two pictures in slots 0 and 1, as a script's first lines load them.
    runner->runCommand("@L 0 BGF 0");
    // Face numbers count from zero, so "AL 2" loads AlexiaFace3, just as "NY 2" gives NyoraFace3
    // and "QD 0" gives QudoraFace1 below. Slot 0 ends up with the forest background.
    runner->runCommand("@L 1 AL 2");
  }
  // Reverses SetUp. The runner goes before the world. The previous context is restored before this
  // one is destroyed, so the global never points at a freed context.
  void TearDown() override {
    runner.reset();
    context->world.releaseAll();
    gameContext = previousContext;
    context.reset();
    sharedScreenContext().reset();
    HandleRegistry::instance().releaseUnused();
    testsupport::endHeadlessGame();
  }

  World& world() { return context->world; }
  // Builds only the floor map, item table and monster list. The player and the field-effect list
  // stay empty, and the "@@ 3" and "@@ 4" cases without them rely on that.
  void makeFloor() {
    world().floorMap = makeInWorld<FloorMap>();
    world().floorItems = makeInWorld<FloorItemTable>(world());
    world().monsters = makeInWorld<MonsterList>();
  }

  // Declared first, so it is destroyed last, after the host and runner that use files inside it.
  testsupport::TempFolder folder;
  platform::HeadlessHost host;
  GameContext* previousContext = nullptr;
  std::unique_ptr<GameContext> context;
  std::unique_ptr<Runner> runner;
};

// A table of single commands. Each case gets a fresh runner, its own arrange step, then the
// command with its label stripped; the return value, state and fields are then checked.
TEST_F(EventScriptRunnerCommands, EachLineSetsTheStateAndFields) {
  struct Case {
    const char* line;
    std::function<void(Runner&, EventScriptRunnerCommands&)> arrange;
    // Compared with runCommand's return: 0 or 1, as each case lists.
    int result;
    int state;  // the runner's state afterwards
    std::function<void(Runner&)> check;
  };
  // Slots of the two pictures fresh() loads into images[0] and images[1]. The check lambdas
  // capture them by reference.
  const int forest = slotOf(AssetId::ForestBackground);
  const int alexia3 = slotOf(AssetId::AlexiaFace3);
  const auto none = [](Runner&, EventScriptRunnerCommands&) {};
  // Some rules read from the table. "@L" past the end grows images and leaves gaps null. "@L" with
  // a bad slot, name or face number changes nothing. "@W" opens at windowFraction 0 and closes at
  // 1. "@BG" moves the old background to previousBackground. Refused commands stay in Reading. In
  // "@@", target 1 is the first monster, 2 an item slot, 3 the field-effect list and 4 the player.
  // A missing or empty source falls back to the target named before, else to the camera at (100,
  // 200).
  const Case cases[] = {
      {"@", none, 0, Runner::Reading, [](Runner&) {}},
      {"@L 3 NY 2", none, 1, Runner::Reading,
       [](Runner& r) {
         ASSERT_EQ(r.images.size(), 4u);
         EXPECT_EQ(r.images[2], nullptr);
         EXPECT_EQ(slotOfPicture(r.images[3]), slotOf(AssetId::NyoraFace3));
       }},
      {"@L 0 FIN 0", none, 1, Runner::Reading,
       [](Runner& r) { EXPECT_EQ(slotOfPicture(r.images[0]), slotOf(AssetId::FinBackground)); }},
      {"@L 0 XX 0 (no such name)", none, 1, Runner::Reading,
       [&](Runner& r) { EXPECT_EQ(slotOfPicture(r.images[0]), forest); }},
      {"@L 0 AL 4 (no such face)", none, 1, Runner::Reading,
       [&](Runner& r) { EXPECT_EQ(slotOfPicture(r.images[0]), forest); }},
      {"@L -1 AL 0", none, 1, Runner::Reading, [](Runner& r) { EXPECT_EQ(r.images.size(), 2u); }},
      {"@W", none, 0, Runner::WindowOpening, [](Runner& r) { EXPECT_EQ(r.frames, 0); }},
      {"@W", [](Runner& r, auto&) { r.windowFraction = 1; }, 0, Runner::WindowClosing, [](Runner&) {}},
      {"@BG 0", [](Runner& r, auto&) { r.background = r.images[1]; }, 0, Runner::BackgroundFade,
       [&](Runner& r) {
         EXPECT_EQ(slotOfPicture(r.background), forest);
         EXPECT_EQ(slotOfPicture(r.previousBackground), alexia3);
       }},
      {"@BG 7 (no such slot)", none, 0, Runner::Reading, [](Runner& r) { EXPECT_EQ(r.background, nullptr); }},
      {"@TG 1", none, 0, Runner::TopFade, [&](Runner& r) { EXPECT_EQ(slotOfPicture(r.top), alexia3); }},
      {"@BM 1", none, 1, Runner::BackgroundFade, [](Runner&) {}},
      {"@BM 4 (no such music)", none, 1, Runner::Reading, [](Runner&) {}},
      {"@IS 1 1", none, 1, Runner::Reading,
       [&](Runner& r) { EXPECT_EQ(slotOfPicture(r.faces[1]), alexia3); }},
      {"@IS 1 2 (no such side)", none, 1, Runner::Reading,
       [](Runner& r) {
         EXPECT_EQ(r.faces[0], nullptr);
         EXPECT_EQ(r.faces[1], nullptr);
       }},
      {"@IS 5 0 (no such slot)", none, 1, Runner::Reading, [](Runner& r) { EXPECT_EQ(r.faces[0], nullptr); }},
      {"@IV 4", [](Runner& r, auto&) { r.faceMask = 2; }, 1, Runner::FacesSliding,
       [](Runner& r) {
         EXPECT_EQ(r.faceMask, 4);
         EXPECT_EQ(r.previousFaceMask, 2);
       }},
      {"@IX", none, 1, Runner::Reading, [](Runner&) {}},
      {"@VS 1 1 320 1", none, 0, Runner::SpritesFading,
       [&](Runner& r) {
         ASSERT_EQ(r.sprites.size(), 2u);
         const ScriptSprite& s = r.sprites[1];
         EXPECT_EQ(slotOfPicture(s.image), alexia3);
         EXPECT_EQ(s.x, 320);
         EXPECT_TRUE(s.mirrored);
         EXPECT_EQ(s.alpha, 0);
         EXPECT_TRUE(s.shown);
       }},
      {"@VS 0 9 320 0 (no such picture)", none, 0, Runner::Reading,
       [](Runner& r) { EXPECT_TRUE(r.sprites.empty()); }},
      {"@VS -1 0 320 0", none, 0, Runner::Reading, [](Runner& r) { EXPECT_TRUE(r.sprites.empty()); }},
      {"@DS 0",
       [](Runner& r, auto&) {
         r.sprites.resize(1);
         r.sprites[0].image = r.images[0];
         r.sprites[0].shown = true;
       },
       0, Runner::SpritesFading, [](Runner& r) { EXPECT_FALSE(r.sprites[0].shown); }},
      {"@DS 3 (no such sprite)", none, 0, Runner::Reading, [](Runner&) {}},
      {"@FO", none, 0, Runner::FadeOut, [](Runner&) {}},
      {"@FI", none, 0, Runner::FadeIn, [](Runner&) {}},
      {"@@R 2", none, 1, Runner::Reading, [](Runner& r) { EXPECT_EQ(r.highlight, 2); }},
      {"@@ 1 (the first monster)",
       [](Runner&, EventScriptRunnerCommands& t) {
         t.makeFloor();
         t.world().monsters->units.push_back(std::make_shared<Kemo>(t.world(), 0, 30, 700.0, 900.0, 1));
       },
       0, Runner::CameraPan,
       [](Runner& r) {
         EXPECT_DOUBLE_EQ(r.cameraStart.x, 100);
         EXPECT_DOUBLE_EQ(r.cameraStart.y, 200);
         EXPECT_DOUBLE_EQ(r.cameraTarget.x, 700);
         EXPECT_DOUBLE_EQ(r.cameraTarget.y, 900);
       }},
      {"@@ 4 (the player)",
       [](Runner&, EventScriptRunnerCommands& t) {
         t.makeFloor();
         t.world().player = std::make_shared<Character>(t.world(), SaveData::instance().record, 640.0, 480.0);
       },
       0, Runner::CameraPan, [](Runner& r) { EXPECT_DOUBLE_EQ(r.cameraTarget.x, 640); }},
      {"@@ 2 (item slot empty, a target named before)",
       [](Runner& r, EventScriptRunnerCommands& t) {
         t.makeFloor();
         r.cameraTarget = {50, 60};
         r.hasCameraTarget = true;
       },
       0, Runner::CameraPan,
       [](Runner& r) {
         EXPECT_DOUBLE_EQ(r.cameraTarget.x, 50);
         EXPECT_DOUBLE_EQ(r.cameraTarget.y, 60);
       }},
      {"@@ 2 (item slot empty, no target before)", [](Runner&, auto& t) { t.makeFloor(); }, 0,
       Runner::CameraPan,
       [](Runner& r) {
         EXPECT_DOUBLE_EQ(r.cameraTarget.x, 100) << "where the camera is";
         EXPECT_DOUBLE_EQ(r.cameraTarget.y, 200);
       }},
      {"@@ 1 (no monster list)", none, 0, Runner::CameraPan,
       [](Runner& r) { EXPECT_DOUBLE_EQ(r.cameraTarget.x, 100); }},
      {"@@ 3 (no field-effect list)", none, 0, Runner::CameraPan,
       [](Runner& r) { EXPECT_DOUBLE_EQ(r.cameraTarget.x, 100); }},
      {"@@ 4 (no player)", none, 0, Runner::CameraPan,
       [](Runner& r) { EXPECT_DOUBLE_EQ(r.cameraTarget.x, 100); }},
      {"@Q", none, 1, Runner::Reading, [](Runner&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    fresh();
    // Preset to 5 so a command that restarts the frame count shows 0 afterwards.
    runner->frames = 5;
    c.arrange(*runner, *this);
    std::string line = c.line;
    // "@@ 1 (the first monster)" becomes "@@ 1". A line without " (" stays whole, since find
    // returns npos and substr then takes the rest.
    line = line.substr(0, line.find(" ("));
    EXPECT_EQ(runner->runCommand(line), c.result);
    EXPECT_EQ(runner->state, c.state);
    c.check(*runner);
  }
}

// A camera pan moves the camera in a straight line over 60 steps, or at
// once with Menu held; one without a target stays where it is.
TEST_F(EventScriptRunnerCommands, APanMovesTheCameraAndMenuEndsItAtOnce) {
  // Camera at (100, 200), target at (700, 800). After 30 of the 60 steps the camera should sit at
  // 100 + 600 * 30/60 = 400 and 200 + 600 * 30/60 = 500.
  makeFloor();
  world().monsters->units.push_back(std::make_shared<Kemo>(world(), 0, 30, 700.0, 800.0, 1));
  runner->runCommand("@@ 1");
  for (int i = 0; i < 30; ++i) {
    // The host pass runs before update, so each update sees that pass's input.
    testsupport::mainLoopPass();
    runner->update();
  }
  EXPECT_DOUBLE_EQ(sharedScreenContext().camera.x, 400);
  EXPECT_DOUBLE_EQ(sharedScreenContext().camera.y, 500);
  // Menu is held for exactly the next pass. That one update jumps the camera to the target and
  // returns the runner to Reading.
  host.holdKey(kKeyMenu, host.passes() + 1, host.passes() + 1);
  testsupport::mainLoopPass();
  runner->update();
  EXPECT_DOUBLE_EQ(sharedScreenContext().camera.x, 700);
  EXPECT_EQ(runner->state, Runner::Reading);
}

// A picture replaced by "@L" while the background, a face and a figure
// still show it stays loaded and drawable.
TEST_F(EventScriptRunnerCommands, APictureReplacedWhileShownStaysValid) {
  // The background, the left face and figure 0 all show slot 1's picture before "@L 1" replaces
  // that slot with QudoraFace1.
  runner->runCommand("@BG 1");
  runner->runCommand("@IS 1 0");
  runner->runCommand("@VS 0 1 320 0");
  runner->runCommand("@L 1 QD 0");
  EXPECT_EQ(slotOfPicture(runner->images[1]), slotOf(AssetId::QudoraFace1));
  // Each holder keeps the old picture, still loaded and still from AlexiaFace3's slot. Replacing
  // images[1] only moves that entry.
  for (const auto* shown : {&runner->background, &runner->faces[0], &runner->sprites[0].image}) {
    ASSERT_NE(*shown, nullptr);
    EXPECT_TRUE((*shown)->loaded);
    EXPECT_EQ((*shown)->entry->slot, slotOf(AssetId::AlexiaFace3));
  }
  // Setting the right-face mask and Reading makes draw go through its face path, as if a slide had
  // finished.
  runner->faceMask = Runner::kRightFace;
  runner->state = Runner::Reading;
  runner->draw();  // draws the replaced picture without fault
  // close empties images, yet faces[0] keeps its picture loaded, as the message below states.
  runner->close();
  EXPECT_TRUE(runner->images.empty());
  EXPECT_TRUE(runner->faces[0]->loaded) << "the face stays until it is replaced";
}

// A figure's centre may lie up to a screen's width past either edge; further
// out "@VS" is refused like any other argument out of range: no figure, no
// state, and the figure already in that slot stays where it was.
TEST_F(EventScriptRunnerCommands, FigurePositionsFarOffTheScreenAreRefused) {
  // With the screen 640 wide, accepted centres run from -640 to 1280. The near misses, one past
  // either bound, and both int limits must all be refused.
  const struct {
    int x;
    bool taken;
  } cases[] = {
      {0, true},        {640, true},        {-640, true},        {1280, true},
      {-641, false},    {1281, false},      {2147483647, false}, {-2147483647 - 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    fresh();
    // Figure 0 first shows AlexiaFace3 at 320, unmirrored. State and frames are then reset so only
    // the second command's effect is measured.
    runner->runCommand("@VS 0 1 320 0");
    runner->state = Runner::Reading;
    runner->frames = 5;
    // The second "@VS" asks for the forest picture, mirrored, at c.x. It returns 0 whether it is
    // taken or refused.
    EXPECT_EQ(runner->runCommand("@VS 0 0 " + std::to_string(c.x) + " 1"), 0);
    EXPECT_EQ(runner->state, c.taken ? Runner::SpritesFading : Runner::Reading);
    EXPECT_EQ(runner->frames, c.taken ? 0 : 5);
    const ScriptSprite& sprite = runner->sprites[0];
    EXPECT_EQ(sprite.x, c.taken ? c.x : 320);
    const AssetId shown = c.taken ? AssetId::ForestBackground : AssetId::AlexiaFace3;
    EXPECT_EQ(slotOfPicture(sprite.image), slotOf(shown));
    EXPECT_EQ(sprite.mirrored, c.taken);
    // Draws after every case, whether the position was taken or refused.
    runner->draw();
  }
}

// ---- A scene on the in-game host ----

class EventSceneOnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    copyGameFolder(folder.path());
    // The seed is set before the game starts, so every run of the host draws the same random
    // sequence.
    host.setRandomSeed(11);
    ASSERT_TRUE(testsupport::startHeadlessGame(host));
    SaveData::instance().reset();
    SaveData::instance().path = "test.sav";
    // The first floor's start scene of the first dungeon.
    writeScript(AssetId::Dungeon1FirstFloorText, {"@L 0 BGF 0", "@L 1 AL 0", "@BG 0", "@W", "@BM 1",
                                                  "@IS 1 1", "@IV 4", kFirstLine, "@E", "@C", kSecondLine});
  }
  void TearDown() override {
    // The game is destroyed before the save path is cleared and the save data reset.
    game.reset();
    SaveData::instance().path.clear();
    SaveData::instance().reset();
    HandleRegistry::instance().releaseUnused();
    testsupport::endHeadlessGame();
  }

  // The host with the first dungeon's mode, entered on floor 0; its first
  // step builds floor 1, and once the host's fade-in is over the floor's
  // start scene is pushed.
  void startDungeon() {
    SaveData::instance().record.location = 1;
    SaveData::instance().record.floor = 1;
    game = std::make_unique<ModeMainGame>(sharedScreenContext());
    // Only the dungeon mode is on the stack, and the host's fade is set to none after the push. Up
    // to 40 passes are given for the start scene to appear, and setup fails if it does not.
    game->clearModes();
    game->pushMode(std::make_unique<ModeDungeon>(sharedScreenContext()));
    game->fadeState = ModeMainGame::kNoFade;
    for (int i = 0; i < 40 && event() == nullptr; ++i) pass();
    ASSERT_NE(event(), nullptr);
  }
  // Null when there is no context or the top mode is not an event. runner() assumes event() is
  // non-null.
  ModeEvent* event() { return gameContext ? dynamic_cast<ModeEvent*>(gameContext->topMode) : nullptr; }
  Runner& runner() { return event()->runner; }
  // One frame of the host: input pass, update, draw, then present.
  void pass() {
    testsupport::mainLoopPass();
    game->update();
    game->draw();
    FlipScreen();
  }
  // Passes until `done` holds, at most `limit`; the number taken.
  int passUntil(const std::function<bool()>& done, int limit = 400) {
    // Returns limit when done never holds. Exact count checks therefore also catch a state that
    // never ends.
    int n = 0;
    while (n < limit && !done()) {
      pass();
      ++n;
    }
    return n;
  }
  void passes(int n) {
    for (int i = 0; i < n; ++i) pass();
  }
  // Holds the key for exactly the next pass only.
  void press(int key) { host.holdKey(key, host.passes() + 1, host.passes() + 1); }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
  std::unique_ptr<ModeMainGame> game;
};

// Traces the scene frame by frame: a 60-step cross-fade, a 30-step window opening, a 16-step
// slide, 36 steps of typing, a wait for Decide, 18 more steps of typing, then the host's fade-out
// back to the dungeon.
TEST_F(EventSceneOnHost, AFloorStartSceneCrossFadesOpensSlidesTypesAndWaitsForDecide) {
  startDungeon();
  EXPECT_EQ(event()->resultCode, ModeStackAction::FadeOutPopFadeIn);
  pass();
  EXPECT_EQ(runner().state, Runner::BackgroundFade) << "the two loads and the background in one step";
  EXPECT_EQ(slotOfPicture(runner().background), slotOf(AssetId::ForestBackground));
  passes(30);
  // Halfway through the cross-fade; the next 30 passes finish it.
  EXPECT_EQ(runner().frames, 30);
  EXPECT_EQ(passUntil([&] { return runner().state != Runner::BackgroundFade; }), 30);
  pass();
  EXPECT_EQ(runner().state, Runner::WindowOpening);
  passes(15);
  // Half open after 15 of the window's 30 steps.
  EXPECT_DOUBLE_EQ(runner().windowFraction, 0.5);
  EXPECT_EQ(passUntil([&] { return runner().state != Runner::WindowOpening; }), 15);
  pass();
  // The music, the face and its slide in one step; the slide is the last
  // state set, and the text waits behind it.
  EXPECT_EQ(runner().state, Runner::FacesSliding);
  ASSERT_NE(game->bgm.entry, nullptr);
  EXPECT_EQ(game->bgm.entry->slot, slotOf(AssetId::GreenMusic));
  EXPECT_EQ(passUntil([&] { return runner().state != Runner::FacesSliding; }), 16);
  // With a face shown on the left, the text starts 8 pixels past the face's width.
  EXPECT_EQ(runner().viewer.x, runner().chatFace.width() + 8) << "the text moves right of the left face";
  // 24 bytes at 3 steps per two bytes.
  EXPECT_EQ(passUntil([&] { return runner().viewer.state == TextViewer::WaitForKey; }), 36);
  EXPECT_EQ(runner().viewer.rows.front(), "アレクシア「森の奥へ。」");
  passes(100);
  EXPECT_EQ(runner().viewer.state, TextViewer::WaitForKey) << "the scene waits for Decide";
  // Only writes an image of the waiting scene; nothing is compared with it.
  host.saveLastFrame("/tmp/event.png");
  press(kKeyDecide);
  pass();
  // Decide clears the shown rows to a single empty row before the second line types.
  EXPECT_EQ(runner().viewer.rows, std::vector<std::string>{""});
  const int typed = passUntil([&] { return runner().state == Runner::Finished; });
  EXPECT_EQ(typed, 18) << "12 bytes at 3 steps per two bytes";
  EXPECT_EQ(game->fadeState, ModeMainGame::kFadingOut);
  passes(31);
  // After the 31 passes of the host's fade-out the event is popped, and the dungeon below it is
  // playing.
  EXPECT_EQ(event(), nullptr);
  EXPECT_EQ(dynamic_cast<ModeDungeon*>(gameContext->topMode)->state, ModeDungeon::Play);
}

TEST_F(EventSceneOnHost, MenuHeldRunsEveryTransitionInOneStep) {
  startDungeon();
  // Menu is held from the next pass for 400 passes, longer than the whole scene can take.
  host.holdKey(kKeyMenu, host.passes() + 1, host.passes() + 400);
  std::vector<int> states;
  const int n = passUntil([&] {
    if (event() == nullptr) return true;
    // Only changes of state are recorded, so a state lasting several passes appears once.
    if (states.empty() || states.back() != runner().state) states.push_back(runner().state);
    return false;
  });
  // Cross-fade, window, music hold lost to the slide, slide: one step each;
  // then the two lines at three steps each with the wait run through, and
  // the host's fade-out cut short.
  EXPECT_EQ(states,
            (std::vector<int>{Runner::Reading, Runner::BackgroundFade, Runner::Reading, Runner::WindowOpening,
                              Runner::Reading, Runner::FacesSliding, Runner::Reading, Runner::Finished}));
  // The whole scene, fade-out included, must end within 20 passes, against well over 200 without
  // Menu.
  EXPECT_LE(n, 20);
}

// "@@F" ends the game: the host writes the save with the heroine stored
// into it first, also while something besides the world holds her.
std::function<void(ModeMainGame&)> arrangeQuit;

std::unique_ptr<IGameMode> quittingGame(ScreenContext& screen) {
  // Opens the save file first, then builds the host mode and lets arrangeQuit fill the world and
  // push the event.
  SaveData::instance().open("test.sav", false);
  auto game = std::make_unique<ModeMainGame>(screen);
  arrangeQuit(*game);
  return game;
}

TEST(EventSceneEndToEnd, TheScriptedEndStoresTheHeroineBeforeTheSaveIsWritten) {
  // Runs twice: once with the heroine held by the world alone, and once also held as a unit of the
  // monster list.
  for (const bool alsoHeld : {false, true}) {
    SCOPED_TRACE(alsoHeld ? "also held by the monster list" : "held by the world alone");
    testsupport::TempFolder folder;
    copyGameFolder(folder.path());
    // The line after "@@F" must never be reached, since that command ends the game.
    writeScript(AssetId::Dungeon1EntranceText, {"@@F", "unreached"});
    SaveData::instance().reset();
    platform::HeadlessHost host;
    arrangeQuit = [alsoHeld](ModeMainGame& g) {
      g.clearModes();
      World& world = gameContext->world;
      world.floorMap = makeInWorld<FloorMap>();
      world.player = std::make_shared<Character>(world, SaveData::instance().record, 600.0, 600.0);
      world.player->level = 42;
      if (alsoHeld) {
        world.monsters = makeInWorld<MonsterList>();
        world.monsters->units.push_back(world.player);
      }
      g.pushMode(std::make_unique<ModeEvent>(-1, g.screen, resource(AssetId::Dungeon1EntranceText)));
    };
    int savedLevel = -1;
    host.onPresent([&](const auto&, int) {
      // Once the title mode shows, the save is read back a single time. The record is cleared
      // first, so the level read must come from the file.
      if (savedLevel < 0 && dynamic_cast<ModeTitle*>(currentMode()) != nullptr) {
        SaveData::instance().record = SaveRecord{};
        SaveData::instance().load();
        savedLevel = SaveData::instance().record.level;
      }
    });
    // Closes the host at pass 45 so the run ends even if the title never appears; savedLevel then
    // stays -1 and the check fails.
    host.closeAtPass(45);
    EXPECT_EQ(runGame(host, quittingGame), 0);
    EXPECT_EQ(savedLevel, 42);
    // The hook and the save state are reset so the next run starts clean.
    arrangeQuit = nullptr;
    SaveData::instance().path.clear();
    SaveData::instance().reset();
  }
}

}  // namespace
