// The whole game played back from a recorded key script (tests/replay): a
// new game from the title, the three floors of the first dungeon (a monster
// fought, items picked up, a drink drunk, the stairs taken), its clear
// scene, the village and its barn, and the second dungeon's first floor. The
// run must pass the recorded milestones in the recorded passes, show the
// recorded frames as the golden pictures, and leave the save file byte for
// byte as the reference.
//
// GOLDEN_UPDATE=1 records the run afresh with the autopilot
// (ReplayAutopilot) and rewrites the script, the reference save and the
// pictures; the new script is then played back at once and must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ReplayAutopilot.h"
#include "frame/Config.h"
#include "frame/GameMain.h"
#include "frame/SaveData.h"
#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "platform/render/Canvas.h"
#include "scenes/GameContext.h"
#include "scenes/ModeMainGame.h"
#include "scenes/dungeon/ModeDungeon.h"
#include "scenes/title/ModeOP.h"
#include "scenes/title/ModeTitle.h"
#include "scenes/title/SelectSaveMenuWindow.h"
#include "scenes/village/ModeVillage.h"
#include "support/Golden.h"
#include "support/ReplayScript.h"
#include "support/TempFolder.h"
#include "world/dungeon/DungeonInfo.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/items/ItemSauce.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReplayScript;

const fs::path kReplayFolder = fs::path(TEST_SOURCE_DIR) / "replay";
const fs::path kScriptFile = kReplayFolder / "whole_game.replay";
const fs::path kReferenceSave = kReplayFolder / "whole_game.KMsave";
// The seed a new recording uses.
constexpr std::uint64_t kRecordingSeed = 20261215;
// The autopilot starts a new game in the first slot.
constexpr int kReplaySlot = 0;

std::string describe(const ReplayScript::AtPass& at) {
  return "\"" + at.text + "\" in pass " + std::to_string(at.pass);
}

// What the run went through, read from the game after every frame; the
// texts are the script's milestones.
class MilestoneLog {
 public:
  void observe(int pass) {
    pass_ = pass;
    IGameMode* mode = currentMode();
    if (dynamic_cast<ModeTitle*>(mode) != nullptr) once("title");
    if (dynamic_cast<ModeOP*>(mode) != nullptr) once("opening");
    const auto* main = dynamic_cast<ModeMainGame*>(mode);
    if (main == nullptr || gameContext == nullptr) return;
    World& world = gameContext->world;
    if (world.player != nullptr)
      observeHeroine(*world.player, dynamic_cast<ModeVillage*>(gameContext->topMode) != nullptr);
    if (auto* dungeon = dynamic_cast<ModeDungeon*>(gameContext->topMode);
        dungeon != nullptr && dungeon->isEntered() && world.dungeon != nullptr && world.floorMap != nullptr) {
      const std::string floor =
          "dungeon " + std::to_string(world.dungeon->id) + " floor " + std::to_string(world.floorMap->floor);
      floor_ = floor;
      if (dungeon->state == ModeDungeon::Play && main->fadeState == ModeMainGame::kNoFade)
        once(floor + " in play");
      // Ended: the end is due, or the next floor is (the end can pass
      // within one pass when Fast runs two steps in it).
      const bool played = seen_.contains(floor + " in play");
      if (dungeon->state == ModeDungeon::FloorEnd || (played && dungeon->state == ModeDungeon::NextFloor)) {
        once(floor + " ended");
      }
    }
    if (SaveData::instance().record.dungeonCleared(1)) once("dungeon 1 cleared");
    if (dynamic_cast<ModeVillage*>(gameContext->topMode) != nullptr) once("village");
  }

  std::vector<ReplayScript::AtPass> marks;

 private:
  void once(const std::string& text) {
    if (seen_.insert(text).second) marks.push_back({pass_, text});
  }

  void observeHeroine(const Character& heroine, bool inVillage) {
    if (!heroine.isAlive()) once("the heroine fell");
    std::vector<std::string> names;
    for (const auto& item : heroine.bag.items) names.push_back(item->name());
    if (known_) {
      if (heroine.totalExp > totalExp_) marks.push_back({pass_, "a monster killed on " + floor_});
      std::vector<std::string> before = bagNames_;
      std::vector<std::string> after = names;
      std::sort(before.begin(), before.end());
      std::sort(after.begin(), after.end());
      std::vector<std::string> gone;
      std::vector<std::string> come;
      std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
      std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(come));
      for (const auto& name : come) marks.push_back({pass_, "picked up " + name});
      for (const auto& name : gone) marks.push_back({pass_, (inVillage ? "deposited " : "used ") + name});
    }
    known_ = true;
    totalExp_ = heroine.totalExp;
    bagNames_ = std::move(names);
  }

  int pass_ = 0;
  std::string floor_;
  std::set<std::string> seen_;
  bool known_ = false;
  int totalExp_ = 0;
  std::vector<std::string> bagNames_;
};

struct RunResult {
  int exitCode = -1;
  std::vector<ReplayScript::AtPass> marks;
  std::vector<std::pair<std::string, platform::Canvas>> shots;
  std::vector<std::uint8_t> save;
  std::string autopilotFailure;
};

std::vector<std::uint8_t> readBytes(const fs::path& path) {
  const std::string bytes = testsupport::fileContents(path);
  return {bytes.begin(), bytes.end()};
}

class ReplayEndToEndGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::copyGameAssets(folder.path(), {"Gfx", "Se", "Bgm", "Text"});
    SaveData::instance().path.clear();
  }
  void TearDown() override {
    platformUseHost(nullptr);
    Config::instance().setDefaults();
    SaveData::instance().path.clear();
    SaveData::instance().reset();
  }

  // One run from a fresh working folder: played from `script`, or, with
  // `recording`, chosen by the autopilot and written into it.
  RunResult run(const ReplayScript* script, ReplayScript* recording) {
    fs::remove_all("save");
    fs::remove("Config.ini");
    Config::instance().load();
    platform::HeadlessHost host;
    std::unique_ptr<ReplayAutopilot> pilot;
    if (recording != nullptr) {
      *recording = ReplayScript{};
      recording->seed = kRecordingSeed;
      host.setRandomSeed(recording->seed);
      pilot = std::make_unique<ReplayAutopilot>(host, *recording);
    } else {
      script->applyTo(host);
    }
    const std::vector<ReplayScript::AtPass>& shots = recording != nullptr ? recording->shots : script->shots;
    MilestoneLog log;
    RunResult result;
    host.onPresent([&](const platform::Canvas& canvas, int) {
      const int pass = host.passes();
      log.observe(pass);
      if (pilot != nullptr) pilot->step(pass, canvas);
      for (const auto& shot : shots) {
        if (shot.pass == pass) result.shots.emplace_back(shot.text, canvas);
      }
    });
    result.exitCode = runGame(host, createTitleMode, titleModePictures());
    platformUseHost(nullptr);
    result.marks = std::move(log.marks);
    result.save = readBytes(SelectSaveMenuWindow::saveFileName(kReplaySlot));
    if (pilot != nullptr) {
      result.autopilotFailure = pilot->failure();
      if (!pilot->finished())
        result.autopilotFailure = "the game ended before the autopilot reached its goal";
      recording->marks = result.marks;
    }
    return result;
  }

  // Where the test started: the test program's folder.
  const fs::path startFolder = fs::current_path();
  testsupport::TempFolder folder;
};

// The milestones in order, each in its pass; the first difference says
// where the run left the recorded one.
void expectMilestones(const std::vector<ReplayScript::AtPass>& expected,
                      const std::vector<ReplayScript::AtPass>& actual) {
  const std::size_t common = std::min(expected.size(), actual.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (expected[i] == actual[i]) continue;
    ADD_FAILURE() << "the run left the recording at milestone " << i << ": expected " << describe(expected[i])
                  << ", got " << describe(actual[i])
                  << (i > 0 ? "; the last one reached as recorded was " + describe(expected[i - 1])
                            : std::string());
    return;
  }
  if (expected.size() > common) {
    ADD_FAILURE() << "the run ended before milestone " << common << ", " << describe(expected[common]);
  } else if (actual.size() > common) {
    ADD_FAILURE() << "the run passed a milestone the recording does not have: " << describe(actual[common]);
  }
}

bool hasMilestone(const std::vector<ReplayScript::AtPass>& marks, const std::string& prefix) {
  return std::any_of(marks.begin(), marks.end(), [&](const auto& m) { return m.text.rfind(prefix, 0) == 0; });
}

void expectSameSave(const std::vector<std::uint8_t>& expected, const std::vector<std::uint8_t>& actual) {
  ASSERT_EQ(actual.size(), SaveRecord::kSize) << "the save file was not written whole";
  ASSERT_EQ(expected.size(), SaveRecord::kSize)
      << "the reference save " << kReferenceSave << " is not a save";
  const auto [e, a] = std::mismatch(expected.begin(), expected.end(), actual.begin());
  EXPECT_TRUE(e == expected.end()) << "the save differs from " << kReferenceSave << " first at byte "
                                   << (e - expected.begin()) << ": expected " << static_cast<int>(*e)
                                   << ", got " << static_cast<int>(*a);
}

TEST_F(ReplayEndToEndGolden, TheRecordedRunFromTheTitleToTheSecondDungeonPlaysTheSame) {
  ReplayScript script;
  if (testsupport::goldenUpdateRequested()) {
    ReplayScript recording;
    const RunResult recorded = run(nullptr, &recording);
    ASSERT_EQ(recorded.autopilotFailure, "") << "the autopilot could not finish the run";
    ASSERT_EQ(recorded.exitCode, 0);
    fs::create_directories(kReplayFolder);
    {
      std::ofstream out(kScriptFile);
      testsupport::writeReplayScript(out, recording);
      ASSERT_TRUE(out.good()) << "could not write " << kScriptFile;
    }
    std::ofstream(kReferenceSave, std::ios::binary)
        .write(reinterpret_cast<const char*>(recorded.save.data()),
               static_cast<std::streamsize>(recorded.save.size()));
  }

  std::ifstream in(kScriptFile);
  ASSERT_TRUE(in.good()) << kScriptFile << " is missing; run with GOLDEN_UPDATE=1 to record it";
  std::string error;
  ASSERT_TRUE(testsupport::readReplayScript(in, script, error)) << kScriptFile << ": " << error;

  const RunResult played = run(&script, nullptr);
  EXPECT_EQ(played.exitCode, 0);
  expectMilestones(script.marks, played.marks);

  // The recording itself covers the story it is meant to.
  for (const char* due :
       {"title", "opening", "dungeon 1 floor 1 in play", "a monster killed on dungeon 1", "picked up", "used",
        "dungeon 1 floor 1 ended", "dungeon 1 floor 2 ended", "dungeon 1 floor 3 ended", "dungeon 1 cleared",
        "village", "deposited", "dungeon 2 floor 1 in play"}) {
    EXPECT_TRUE(hasMilestone(played.marks, due)) << "the run never reached \"" << due << "\"";
  }
  EXPECT_FALSE(hasMilestone(played.marks, "the heroine fell"));

  ASSERT_EQ(played.shots.size(), script.shots.size()) << "a frame to compare was never presented";
  // A differing frame is written beside the test program, not into the
  // temporary folder that goes with the test.
  fs::current_path(startFolder);
  for (const auto& [name, canvas] : played.shots)
    EXPECT_TRUE(testsupport::matchesGolden(canvas, name)) << name;
  fs::current_path(folder.path());

  expectSameSave(readBytes(kReferenceSave), played.save);
  SaveRecord saved;
  ASSERT_EQ(played.save.size(), SaveRecord::kSize);
  saved.fromBytes(std::span<const std::uint8_t, SaveRecord::kSize>(played.save.data(), SaveRecord::kSize));
  EXPECT_EQ(saved.location, 2) << "the run ends in the second dungeon";
  EXPECT_EQ(saved.floor, 1);
  EXPECT_TRUE(saved.dungeonCleared(1));
  EXPECT_TRUE(saved.hasPlayer());
  ASSERT_TRUE(saved.hasBarn()) << "the barn was opened";
  EXPECT_EQ(saved.readBarn().size(), 1u) << "the barn holds the deposited item";
}

}  // namespace
