// The in-game host driven pass by pass on the headless host, with probe
// in-game modes on its stack to watch what it updates, enters and deletes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/Config.h"
#include "frame/GameMain.h"
#include "frame/HandleRegistry.h"
#include "frame/InputBase.h"
#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "scenes/GameContext.h"
#include "scenes/ModeMainGame.h"
#include "scenes/dungeon/ModeDungeon.h"
#include "scenes/event/ModeEvent.h"
#include "scenes/event/ModeViewMapName.h"
#include "scenes/title/ModeTitle.h"
#include "scenes/village/ModeVillage.h"
#include "support/Constants.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"
#include "tests/scenes/ModeStackNames.h"
#include "world/IWorldHost.h"

namespace {

namespace fs = std::filesystem;

// The key that, held down, makes the host run two update steps per pass, as the Fast tests show.
constexpr int kKeyFast = platform::key::D;

// What the probes did; `pass` is stamped by the driver.
struct Journal {
  // MainGameSteps::pass raises this before each loop pass, so events logged before any pass, such
  // as deletions from a bare reset, carry 0.
  int pass = 0;
  // Each entry reads "<probe name> <what>@<pass>", as built by ProbeMode::log.
  std::vector<std::string> events;
  bool saw(const std::string& event) const {
    return std::find(events.begin(), events.end(), event) != events.end();
  }
  // The pass of the first event, -1 if none.
  int passOf(const std::string& event) const {
    // The scan runs in log order, so the first match wins, and the split is at the last '@'. For
    // example, "top deleted@31" splits into "top deleted" and 31.
    for (const std::string& e : events) {
      const auto at = e.rfind('@');
      if (e.substr(0, at) == event) return std::stoi(e.substr(at + 1));
    }
    return -1;
  }
  int count(const std::string& event) const {
    int n = 0;
    // The comparison is a bool, added as 0 or 1. Only the whole text before '@' counts, so "top
    // update" never matches "top sees Decide".
    for (const std::string& e : events) n += e.substr(0, e.rfind('@')) == event;
    return n;
  }
};

// This is global so that probes built outside a fixture can reach the current test's journal.
// While it is null, log() records nothing.
Journal* journal = nullptr;

// A mode with no behaviour of its own: it logs its updates, entry and deletion, answers a scripted
// stack action, and, while entered, claims chosen context objects.
class ProbeMode : public IEventMode {
 public:
  // `answer` gets this probe's 1-based update count, and an empty one means Continue. `keeps`
  // holds the release indices this probe claims.
  ProbeMode(std::string name, std::function<int(int update)> answer = {}, std::vector<int> keeps = {})
      : name_(std::move(name)), answer_(std::move(answer)), keeps_(std::move(keeps)) {}
  ~ProbeMode() override {
    // leave() runs before the "deleted" entry is logged. The tests read that entry's pass as the
    // pass the probe was popped.
    leave();
    log("deleted");
  }
  int update() override {
    ++updates_;
    log("update");
    // The Fast test counts these entries to see how many steps of one pass see a fresh press.
    if (isTrigger(GameButton::Decide)) log("sees Decide");
    // updates_ was raised above, so the first call passes 1.
    return answer_ ? answer_(updates_) : ModeStackAction::Continue;
  }
  void draw() override {
    // With blending off, the whole 640x480 screen is filled white. The centre red read by pass()
    // is therefore 255 unless the host darkens the frame with a fade.
    SetBlendMode(platform::BlendMode::None, 255);
    DrawRectangleShape(0, 0, 640, 480, MakeScreenColor(255, 255, 255), 1);
  }
  void markNeededContext() override {
    // Only an entered probe claims objects. The pop test relies on an unentered lower mode's keeps
    // being ignored.
    if (!isEntered()) return;
    // A 0 flag at a kept index is what the pop test expects to spare that object from deletion.
    for (int index : keeps_) gameContext->releaseFlags[static_cast<std::size_t>(index)] = 0;
  }

 private:
  // The pop tests take the bottom probe's entry pass as the pass its top was popped, because the
  // next top is entered then.
  void onEnter() override { log("enter"); }
  void log(const std::string& what) {
    if (!journal) return;
    std::string event = name_;
    event += ' ';
    event += what;
    // '@' splits the pass from the event so passOf and count can strip it.
    event += '@';
    event += std::to_string(journal->pass);
    journal->events.push_back(event);
  }
  std::string name_;
  std::function<int(int)> answer_;
  std::vector<int> keeps_;
  int updates_ = 0;
};

// Answers `action` on its first update, then 0.
std::function<int(int)> once(int action) {
  // n is the probe's update count, so only its first update answers `action` and every later one
  // returns 0.
  return [action](int n) { return n == 1 ? action : 0; };
}

// Deletions of the context objects, by release index. The objects are
// stand-in addresses: the deleters never reach through them.
std::vector<int> deleted;
// One int per context object. Each slot points at its own element, giving every index a distinct
// address, and the deleters never dereference it.
int markers[GameContext::kObjectCount];

template <class T, int Index>
ContextSlot<T> marker() {
  // The deleter only appends Index, so the order of `deleted` records the order in which the host
  // released the objects.
  return ContextSlot<T>(reinterpret_cast<T*>(&markers[Index]), [](T*) { deleted.push_back(Index); });
}

// Each watched slot gets the marker for its GameContext index. The message window is left out; the
// pop test sets it as a real MessageWindow and checks it separately.
void fillContext(GameContext& context) {
  World& world = context.world;
  world.effects = marker<EffectPool, GameContext::kEffects>();
  world.fieldEffects = marker<FieldEffectList, GameContext::kFieldEffects>();
  world.floorItems = marker<FloorItemTable, GameContext::kFloorItems>();
  world.monsters = marker<MonsterList, GameContext::kMonsters>();
  // Shared with an owner of the marker, not of the character: a pointer that
  // owned a character would reach through it to set the character's own
  // weak pointer to itself, writing past the marker.
  world.player =
      std::shared_ptr<Character>(std::shared_ptr<int>(&markers[GameContext::kPlayer],
                                                      [](int*) { deleted.push_back(GameContext::kPlayer); }),
                                 reinterpret_cast<Character*>(&markers[GameContext::kPlayer]));
  // Deleting any of these markers adds its index to `deleted` and nothing more.
  world.floorMap = marker<FloorMap, GameContext::kFloorMap>();
  world.dungeon = marker<DungeonInfo, GameContext::kDungeon>();
  context.selectWindow = marker<SelectWindow, GameContext::kSelectWindow>();
  context.menuWindow = marker<FirstMenuWindow, GameContext::kMenuWindow>();
}

void copyGameFolder() {
  // Bgm is not copied; only the tests that need music copy it themselves.
  testsupport::copyGameAssets(fs::current_path(), {"Gfx", "Se", "Text"});
}

class MainGameSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    copyGameFolder();
    ASSERT_TRUE(testsupport::startHeadlessGame(host));
    SaveData::instance().path.clear();
    SaveData::instance().reset();
    // The journal is pointed at this test's log, and `deleted` is emptied before any probe or
    // marker exists.
    journal = &log;
    deleted.clear();
  }
  void TearDown() override {
    // The host goes first while the journal is still set, so probe destructors still log their
    // deletions; the registry and headless shutdown come after.
    game.reset();
    journal = nullptr;
    HandleRegistry::instance().releaseUnused();
    testsupport::endHeadlessGame();
  }

  // A host whose stack is `stack` (bottom first, only the top entered),
  // with no fade running.
  void start(std::vector<std::unique_ptr<IEventMode>> stack) {
    // The constructor stacks modes from the save and starts a fade-in, as
    // TheSavedLocationFillsTheStack shows. The lines below replace both.
    game = std::make_unique<ModeMainGame>(sharedScreenContext());
    game->clearModes();
    for (auto& mode : stack) game->modes.push_back(std::move(mode));
    // Only the top is entered here. A test that needs lower modes entered enters them before
    // calling start.
    game->modes.back()->enter();
    gameContext->topMode = game->modes.back().get();
    // Cancelling the constructor's fade-in lets pass 1 update the top at once.
    game->fadeState = ModeMainGame::kNoFade;
    game->fadeFrames = 0;
  }

  // One main-loop pass: input, update, draw, present. Returns the red of
  // the screen's centre.
  int pass() {
    // The pass number is raised before the probes run, so the first pass's events carry 1.
    ++log.pass;
    testsupport::mainLoopPass();
    game->update();
    game->draw();
    FlipScreen();
    // The pixel index is row 240, column 320 of a 640-wide frame, and bits 16-23 are taken as red:
    // 0x00FFFFFF gives 255.
    return static_cast<int>((host.lastFrame()[240 * 640 + 320] >> 16) & 0xFF);
  }
  void passes(int n) {
    for (int i = 0; i < n; ++i) pass();
  }
  // Holds a key over passes counted from the next one (1).
  void hold(int key, int first, int last) { host.holdKey(key, host.passes() + first, host.passes() + last); }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
  Journal log;
  std::unique_ptr<ModeMainGame> game;
};

// The vector is filled by pushes because an initializer list copies its elements, and unique_ptr
// cannot be copied.
std::vector<std::unique_ptr<IEventMode>> stackOf(std::unique_ptr<IEventMode> a, std::unique_ptr<IEventMode> b) {
  std::vector<std::unique_ptr<IEventMode>> stack;
  stack.push_back(std::move(a));
  stack.push_back(std::move(b));
  return stack;
}

// The top answers its action on pass 1, then 70 passes run. Popping enters the bottom, and the
// bottom first updates only once every fade has ended.
TEST_F(MainGameSteps, EachActionPopsAfterItsFadesAndTheNextTopUpdatesOnceTheyEnd) {
  struct Case {
    int action;
    int popPass;          // -1: never popped
    int bottomFirstUpdate;  // -1: never within the run
  };
  // For example, PopFadeIn pops on pass 1, and the bottom first updates on pass 31, after 30
  // fade-in steps. 7 and -1 are not named actions, and the table expects them to leave the stack
  // as Continue does.
  const Case cases[] = {
      {ModeStackAction::Continue, -1, -1},
      {ModeStackAction::Pop, 1, 2},
      {ModeStackAction::FadeOutPopFadeIn, 31, 60},
      {ModeStackAction::FadeOutPop, 31, 31},
      {ModeStackAction::PopFadeIn, 1, 31},
      {ModeStackAction::FadeOut, -1, -1},
      {7, -1, -1},
      {-1, -1, -1},
  };
  for (const Case& c : cases) {
    log = Journal{};
    start(stackOf(std::make_unique<ProbeMode>("bottom"), std::make_unique<ProbeMode>("top", once(c.action))));
    passes(70);
    EXPECT_EQ(log.passOf("top deleted"), c.popPass) << "action " << c.action;
    EXPECT_EQ(log.passOf("bottom enter"), c.popPass) << "action " << c.action;
    EXPECT_EQ(log.passOf("bottom update"), c.bottomFirstUpdate) << "action " << c.action;
    // No update runs while a fade does.
    const int topUpdates = log.count("top update");
    if (c.action == ModeStackAction::FadeOut) {
      // The top updates on pass 1, not at all during passes 2-30 while the fade runs, then once
      // per pass from 31 to 70: 1 + 40 = 41.
      EXPECT_EQ(topUpdates, 1 + (70 - 31 + 1)) << "updates again once dark";
    } else if (c.popPass < 0) {
      // Nothing fades or pops, so the top updates once on every one of the 70 passes.
      EXPECT_EQ(topUpdates, 70) << "action " << c.action;
    }
    // Each case rebuilds the host, and the next case's fresh Journal drops this reset's deletion
    // entries.
    game.reset();
  }
}

TEST_F(MainGameSteps, FadesSubtractAGreyThatStepsBy255Over30) {
  start(stackOf(std::make_unique<ProbeMode>("bottom"),
                std::make_unique<ProbeMode>("top", once(ModeStackAction::FadeOutPopFadeIn))));
  std::vector<int> red;
  // 61 passes cover pass 1, the 30 fade-out steps, and the 30 fade-in steps ending at pass 60,
  // with one pass to spare.
  for (int i = 0; i < 61; ++i) red.push_back(pass());
  // Pass 1 answers the action: the fade-out starts at 0. Pass 31 pops and
  // runs the first fade-in step; pass 60 ends the fade-in.
  const std::vector<std::pair<int, int>> expected = {
      {1, 255}, {2, 247}, {16, 128}, {30, 9}, {31, 8}, {45, 127}, {59, 246}, {60, 255}, {61, 255}};
  // The expected reds fit a grey of 255*f/30 with integer division, subtracted from white. For
  // example, f=15 gives 127 and red 128; on fade-in step 1 the grey is 255-8=247, giving red 8.
  // p-1 turns the 1-based pass into an index.
  for (const auto& [p, r] : expected) EXPECT_EQ(red[static_cast<std::size_t>(p - 1)], r) << "pass " << p;
}

TEST_F(MainGameSteps, FadeOutThenFadeInFromTheSameTopShowsTheRebuildPassFullyDark) {
  start(stackOf(std::make_unique<ProbeMode>("bottom"), std::make_unique<ProbeMode>("top", [](int n) {
                  return n == 1 ? ModeStackAction::FadeOut : n == 2 ? ModeStackAction::FadeIn : 0;
                })));
  std::vector<int> red;
  for (int i = 0; i < 62; ++i) red.push_back(pass());
  // Pass 1 answers FadeOut. Passes 2-30 fade without updates. Pass 31 updates again and answers
  // FadeIn, then passes 32-60 fade in, and updates resume on passes 61 and 62.
  EXPECT_EQ(log.count("top update"), 3 + 1) << "passes 1, 31, 61 and 62";
  EXPECT_EQ(log.passOf("top update"), 1);
  EXPECT_EQ(red[30], 0) << "the rebuild pass is drawn dark";
  EXPECT_EQ(red[29], 9);
  EXPECT_EQ(red[31], 8);
  EXPECT_EQ(red[61], 255);
}

TEST_F(MainGameSteps, FastRunsTwoStepsPerPassAndBothSeeAFreshPress) {
  struct Case {
    bool fast;
    int updatesIn5Passes;
    int decideSeen;  // by the updates of the pass with the press
  };
  for (const Case& c : {Case{false, 5, 1}, Case{true, 10, 2}}) {
    log = Journal{};
    start(stackOf(std::make_unique<ProbeMode>("bottom"), std::make_unique<ProbeMode>("top")));
    // Fast is held over all five passes, while Decide is held only on pass 3. In the fast case,
    // both steps of pass 3 should see Decide as newly pressed.
    if (c.fast) hold(kKeyFast, 1, 5);
    hold(kKeyDecide, 3, 3);
    passes(5);
    EXPECT_EQ(log.count("top update"), c.updatesIn5Passes) << "fast " << c.fast;
    EXPECT_EQ(log.count("top sees Decide"), c.decideSeen) << "fast " << c.fast;
    game.reset();
  }
}

TEST_F(MainGameSteps, FastHalvesAFade) {
  start(stackOf(std::make_unique<ProbeMode>("bottom"),
                std::make_unique<ProbeMode>("top", once(ModeStackAction::FadeOutPop))));
  // Holding past the 20 passes keeps every pass fast until the pop at 16.
  hold(kKeyFast, 1, 40);
  passes(20);
  // Pass 1: update (action 3) and fade step 1; two steps a pass reach frame
  // 30 on the first step of pass 16, which pops and lets the bottom update
  // in a second step.
  EXPECT_EQ(log.passOf("top deleted"), 16);
  EXPECT_EQ(log.passOf("bottom update"), 16);
}

TEST_F(MainGameSteps, MenuCutsAFadeOutShortButNotAFadeIn) {
  struct Case {
    int menuFirst, menuLast;
    int popPass, bottomFirstUpdate;
  };
  const Case cases[] = {
      {5, 5, 5, 34},     // fade-out ends at pass 5; fade-in runs its 30 steps
      {40, 50, 31, 60},  // held only during the fade-in: no change
  };
  for (const Case& c : cases) {
    log = Journal{};
    start(stackOf(std::make_unique<ProbeMode>("bottom"),
                  std::make_unique<ProbeMode>("top", once(ModeStackAction::FadeOutPopFadeIn))));
    // Holding from pass 5 cuts the fade-out there. The pop at 5 is then followed by a full 30-step
    // fade-in, so the bottom first updates at 34.
    hold(kKeyMenu, c.menuFirst, c.menuLast);
    passes(70);
    EXPECT_EQ(log.passOf("top deleted"), c.popPass) << "menu from " << c.menuFirst;
    EXPECT_EQ(log.passOf("bottom update"), c.bottomFirstUpdate) << "menu from " << c.menuFirst;
    game.reset();
  }
}

TEST_F(MainGameSteps, TheSavedLocationFillsTheStack) {
  struct Case {
    int location;
    bool openingSeen;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {0, false, {"村"}},
      {1, false, {"ダンジョン", "イベント Text/Event0_0.txt", "マップ名"}},
      {1, true, {"ダンジョン", "マップ名"}},
      {3, false, {"ダンジョン", "マップ名"}},
  };
  for (const Case& c : cases) {
    // The constructor reads the location and the seen flag of the first dungeon's opening scene
    // when it builds its stack.
    SaveData::instance().record.location = c.location;
    SaveData::instance().record.setEventSeen(SaveRecord::Event::Dungeon1FirstFloor, c.openingSeen);
    // Each case builds its own host, which should point the shared context at itself, its top and
    // the screen's camera, and start fading in.
    ModeMainGame mainGame(sharedScreenContext());
    EXPECT_EQ(stackedModeNames(mainGame), c.names) << "location " << c.location;
    ASSERT_EQ(gameContext, &*gameContext);
    EXPECT_EQ(gameContext->topMode, mainGame.modes.back().get());
    EXPECT_EQ(gameContext->mainGame, &mainGame);
    EXPECT_EQ(gameContext->world.camera, &sharedScreenContext().camera);
    EXPECT_EQ(mainGame.fadeState, ModeMainGame::kFadingIn);
  }
  // The last host was destroyed at the end of its loop iteration, so no context may remain.
  EXPECT_EQ(gameContext, nullptr) << "the context goes with the host";
}

TEST_F(MainGameSteps, APopDeletesTheObjectsNoEnteredModeKeeps) {
  const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::vector<int> village = {GameContext::kMessageWindow, GameContext::kDungeon, GameContext::kFloorMap,
                                    GameContext::kPlayer, GameContext::kFloorItems};
  struct Case {
    const char* name;
    // Only the keeps of entered modes count. That includes the mode entered by the pop, which is
    // why the village case spares its five objects.
    std::vector<std::vector<int>> keeps;  // bottom first; the top is popped
    bool enterAll;                        // every mode but the top entered before
    std::vector<int> deleted;  // the message window is not among them
    bool messageKept;
  };
  const Case cases[] = {
      {"village under an event", {village, {}}, false, {0, 1, 3, 7, 8}, true},
      {"dungeon under an event", {all, {}}, false, {}, true},
      {"dungeon not yet entered under a card", {all, {}, village}, false, {0, 1, 2, 3, 4, 5, 6, 7, 8}, false},
      {"entered dungeon under two events", {all, {}, {}}, true, {}, true},
  };
  for (const Case& c : cases) {
    deleted.clear();
    std::vector<std::unique_ptr<IEventMode>> stack;
    for (std::size_t i = 0; i < c.keeps.size(); ++i) {
      const bool top = i + 1 == c.keeps.size();
      std::string name = "m";
      name += std::to_string(i);
      stack.push_back(std::make_unique<ProbeMode>(name, top ? once(ModeStackAction::Pop)
                                                                                : std::function<int(int)>{},
                                                  c.keeps[i]));
      // Entering lower modes before start is what lets their keeps count, as in the last case.
      if (c.enterAll && !top) stack.back()->enter();
    }
    start(std::move(stack));
    // gameContext exists only once start has built the host, so the markers go in after it.
    fillContext(*gameContext);
    gameContext->messageWindow = std::make_unique<MessageWindow>();
    // The one pass runs the top's pop and the release of every object no entered mode keeps.
    pass();
    EXPECT_EQ(deleted, c.deleted) << c.name;
    EXPECT_EQ(gameContext->messageWindow != nullptr, c.messageKept) << c.name;
    game.reset();
  }
}

TEST_F(MainGameSteps, LeavingDeletesTheModesThenTheObjectsInOrder) {
  start(stackOf(std::make_unique<ProbeMode>("bottom"), std::make_unique<ProbeMode>("top")));
  fillContext(*gameContext);
  game.reset();
  // The order is the host's own release order by index, not the order in which fillContext set the
  // slots.
  EXPECT_EQ(deleted, (std::vector<int>{1, 4, 3, 2, 0, 6, 5, 7, 8}));
  // The modes go before any object, during the reset itself, at pass 0.
  EXPECT_TRUE(log.saw("bottom deleted@0"));
  EXPECT_LT(log.passOf("bottom deleted"), 1);
  EXPECT_EQ(gameContext, nullptr);
}

TEST_F(MainGameSteps, MusicAlreadyPlayingIsNotRestarted) {
  // The music asset path must start with "Bgm/", which the next line checks, so this copy is what
  // gets loaded.
  fs::copy(testsupport::gameFolder() / "Bgm", "Bgm", fs::copy_options::recursive);
  ASSERT_EQ(resource(AssetId::FalmaMusic).path.rfind("Bgm/", 0), 0u);
  start(stackOf(std::make_unique<ProbeMode>("bottom"), std::make_unique<ProbeMode>("top")));
  const auto starts = [&] {
    int n = 0;
    // Only Start calls count, so a repeat play that sends no Start leaves the total unchanged.
    for (const auto& call : host.soundCalls()) n += call.kind == platform::HeadlessHost::SoundCall::Kind::Start;
    return n;
  };
  game->playBgm(resource(AssetId::FalmaMusic));
  // The second call names the already loaded entry, and the test expects no new start.
  game->playBgm(resource(AssetId::FalmaMusic));
  EXPECT_EQ(starts(), 1);
  EXPECT_TRUE(game->bgm.loaded);
  game->playBgm(resource(AssetId::SinMusic));
  EXPECT_EQ(starts(), 2);
  EXPECT_EQ(game->bgm.entry->slot, slotOf(AssetId::SinMusic));
}

// The whole main loop, from a host whose stack `arrange` sets up.
std::function<void(ModeMainGame&)> arrange;

std::unique_ptr<IGameMode> arrangedGame(ScreenContext& screen) {
  // A run starts with no save chosen; the game proper plays a fresh one.
  SaveData::instance().open("test.sav", false);
  auto game = std::make_unique<ModeMainGame>(screen);
  // Arranging runs after construction, so it works on the stack the constructor built from the
  // save.
  arrange(*game);
  return game;
}

class MainGameRunEndToEnd : public ::testing::Test {
 protected:
  // No headless game is started here: runGame drives a host from start to close.
  void SetUp() override {
    copyGameFolder();
    Config::instance().load();
    SaveData::instance().reset();
    SaveData::instance().path = "test.sav";
    journal = &log;
    deleted.clear();
  }
  void TearDown() override {
    journal = nullptr;
    arrange = nullptr;
    // Detaching the host keeps later tests from reaching this fixture's destroyed host.
    platformUseHost(nullptr);
    SaveData::instance().path.clear();
  }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
  Journal log;
};

TEST_F(MainGameRunEndToEnd, TheGameProperEndsAtTheTitleAndOnlyTheScriptedEndWritesTheSave) {
  struct Case {
    const char* name;
    std::function<void(ModeMainGame&)> arrange;
    bool saveWritten;
  };
  // Two cases end the game proper without the scripted end and must leave no save file. The third
  // sets quitToTitle, which should write it.
  const Case cases[] = {
      {"empty stack", [](ModeMainGame& g) { g.clearModes(); }, false},
      {"the only mode pops itself",
       [](ModeMainGame& g) {
         g.clearModes();
         g.pushMode(std::make_unique<ProbeMode>("only", once(ModeStackAction::Pop)));
       },
       false},
      {"the event script ends the game",
       [](ModeMainGame& g) {
         g.clearModes();
         g.pushMode(std::make_unique<ProbeMode>("only"));
         g.quitToTitle = true;
       },
       true},
  };
  for (const Case& c : cases) {
    // Each case gets its own folder, copy of the assets and host, so a save file written by one
    // case is never seen in the next.
    testsupport::TempFolder runFolder;
    copyGameFolder();
    platform::HeadlessHost runHost;
    arrange = c.arrange;
    int titlePass = -1;
    bool savedAtSwitch = false;
    bool contextAtSwitch = true;
    // After each frame is presented, the callback checks the current mode. The first frame that
    // shows the title records its index, whether the save exists, and whether the context
    // survived.
    runHost.onPresent([&](const auto&, int frameIndex) {
      if (titlePass < 0 && dynamic_cast<ModeTitle*>(currentMode()) != nullptr) {
        titlePass = frameIndex;
        savedAtSwitch = fs::exists("test.sav");
        contextAtSwitch = gameContext != nullptr;
      }
    });
    // Closing at pass 40 bounds the run, and a title by pass 35 is expected well inside it.
    runHost.closeAtPass(40);
    EXPECT_EQ(runGame(runHost, arrangedGame), 0) << c.name;
    EXPECT_GE(titlePass, 0) << c.name;
    EXPECT_LT(titlePass, 35) << c.name;
    EXPECT_EQ(savedAtSwitch, c.saveWritten) << c.name;
    EXPECT_FALSE(contextAtSwitch) << c.name;
  }
}

TEST_F(MainGameRunEndToEnd, ScenesAndFloorEndsWalkFromTheFirstDungeonsCardThroughItsEventsToTheVillageAndOnToTheNext) {
  // The fresh save starts at the first dungeon (location 1); the village's
  // menu tutorial counts as seen, so that only the story's scenes come.
  arrange = [](ModeMainGame&) { SaveData::instance().record.setTutorialSeen(SaveRecord::Tutorial::VillageMenu, true); };
  // Every card and scene is run through as a player in a hurry does it:
  // Menu held, Decide now and then. Each floor of the first dungeon is ended
  // once it plays (the stairs' path); from the village the second dungeon is
  // chosen as its dungeon menu does it, and its first floor is reached.
  fs::copy(testsupport::gameFolder() / "Bgm", "Bgm", fs::copy_options::recursive);
  std::vector<std::string> tops;
  std::vector<int> floors;
  int decidedAt = -1;
  int villageLocation = -1;
  bool villageMusic = false;
  bool heroineInVillage = false;
  bool chose = false;
  int objectsUnderTheCard = -1;
  // Each presented frame steers the game. The callback records each change of top mode, and when a
  // map-name card becomes top after the first one, it counts the context objects still held.
  host.onPresent([&](const auto&, int frameIndex) {
    if (gameContext == nullptr || gameContext->topMode == nullptr) return;
    IEventMode& top = *gameContext->topMode;
    const std::string name = stackedModeName(top);
    if (tops.empty() || tops.back() != name) {
      tops.push_back(name);
      if (name == "マップ名" && tops.size() > 1) {
        objectsUnderTheCard = 0;
        for (int i = 0; i < GameContext::kObjectCount; ++i) objectsUnderTheCard += gameContext->hasObject(i);
      }
    }
    if (dynamic_cast<ModeEvent*>(&top) != nullptr || dynamic_cast<ModeViewMapName*>(&top) != nullptr) {
      // Menu is held on the next frame. Decide is pressed two frames ahead, at most once every 7
      // frames, so it lands as a fresh press.
      host.holdKey(kKeyMenu, frameIndex + 1, frameIndex + 1);
      if (frameIndex > decidedAt + 6) {
        host.holdKey(kKeyDecide, frameIndex + 2, frameIndex + 2);
        decidedAt = frameIndex;
      }
      return;
    }
    SaveRecord& record = SaveData::instance().record;
    if (auto* dungeon = dynamic_cast<ModeDungeon*>(&top)) {
      const int floor = gameContext->world.floorMap->floor;
      // Each new floor of the first dungeon is recorded once while it plays, then ended through
      // the world host, as its stairs would do.
      if (dungeon->state == ModeDungeon::Play && record.location == 1 &&
          (floors.empty() || floors.back() != floor)) {
        floors.push_back(floor);
        gameContext->world.host->endFloor();
      }
      return;
    }
    // On the first village frame, the location, the loaded music and the player are recorded. Then
    // the second dungeon is chosen: a dungeon goes below the village, and a map-name card goes
    // between them with a fade-out.
    if (name == "村" && !chose) {
      chose = true;
      villageLocation = record.location;
      villageMusic = gameContext->mainGame->bgm.loaded &&
                     gameContext->mainGame->bgm.entry == &resource(AssetId::FalmaMusic);
      heroineInVillage = gameContext->world.player != nullptr;
      record.location = 2;
      record.floor = 1;
      ModeMainGame& mainGame = *gameContext->mainGame;
      mainGame.insertModeBelowTop(std::make_unique<ModeDungeon>(mainGame.screen));
      mainGame.insertModeBelowTopAndFadeOut(std::make_unique<ModeViewMapName>(mainGame.screen));
    }
  });
  // 2200 passes bound the run, whether or not the walk finishes.
  host.closeAtPass(2200);
  EXPECT_EQ(runGame(host, arrangedGame), 0);
  // Cards and scenes alternate with the dungeon across floors 1-3. The village's scene comes
  // before the village, then the second dungeon's card, its floor, its first scene and its play.
  EXPECT_EQ(tops, (std::vector<std::string>{"マップ名", "イベント Text/Event0_0.txt", "ダンジョン",
                                            "イベント Text/Event0_1.txt", "ダンジョン",
                                            "イベント Text/Event_Village0.txt", "村", "マップ名", "ダンジョン",
                                            "イベント Text/Event1_1.txt", "ダンジョン"}));
  EXPECT_EQ(floors, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(villageLocation, 0);
  EXPECT_TRUE(villageMusic);
  EXPECT_TRUE(heroineInVillage);
  EXPECT_EQ(objectsUnderTheCard, 0) << "nothing keeps the village's objects once it is popped";
  const SaveRecord& record = SaveData::instance().record;
  EXPECT_TRUE(record.dungeonCleared(1));
  EXPECT_EQ(record.location, 2);
}

}  // namespace
