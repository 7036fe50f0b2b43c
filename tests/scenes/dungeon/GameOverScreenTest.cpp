// The game-over screen: the run's score and where it lands in the saved
// table, the steps at which Decide counts, the message window it holds open
// and lets go, and the picture fading in over the floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/InputBase.h"
#include "frame/MessageWindow.h"
#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "platform/render/Image.h"
#include "scenes/dungeon/GameOverScreen.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"
#include "world/World.h"
#include "world/floor/FloorMap.h"
#include "world/units/BattleUnit.h"

namespace {

namespace fs = std::filesystem;

using Table = std::array<std::int32_t, SaveRecord::kScoreCount>;
// Ten descending entries, the table the insertion cases start from.
constexpr Table kFreshTable = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
// Scores are clamped to this, the largest value a table entry holds.
constexpr std::int32_t kMaxScore = std::numeric_limits<std::int32_t>::max();

// The cases fit nextLevelExp × level + exp + 100 × floor: 40 × 3 + 12 + 500 = 632 and 10 × 1 + 0 +
// 100 = 110; sums past the int32 range clamp to kMaxScore.
TEST(GameOverScore, IsTheFormulaWorkedOutWideAndKeptWithinTheTablesRange) {
  const struct {
    const char* name;
    int nextLevelExp;
    int level;
    int exp;
    int floor;
    std::int32_t expected;
  } cases[] = {
      {"level 3 on floor 5", 40, 3, 12, 5, 632},
      {"a new heroine on the first floor", 10, 1, 0, 1, 110},
      {"the largest score a table entry holds", kMaxScore - 112, 1, 12, 1, kMaxScore},
      // In 32 bits these wrap: the first to 0, the second below zero, and
      // either would drop out of the table.
      {"a product of 2^32", 65536, 65536, 7, 3, kMaxScore},
      {"the floor's part pushes the sum past the range", kMaxScore - 50, 1, 0, 1, kMaxScore},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameOverScreen::score(c.nextLevelExp, c.level, c.exp, c.floor), c.expected) << c.name;
  }
}

// The score goes in above the first entry it equals or beats and the last entry falls off: 632
// goes in before 600 and 100 is lost; 99 beats nothing and leaves the table as it was.
TEST(GameOverScoreTable, TakesAScoreAboveTheFirstEntryItEqualsOrBeats) {
  const struct {
    const char* name;
    Table before;
    std::int32_t score;
    Table after;
  } cases[] = {
      {"into the middle", kFreshTable, 632, {1000, 900, 800, 700, 632, 600, 500, 400, 300, 200}},
      {"equal to an entry", kFreshTable, 700, {1000, 900, 800, 700, 700, 600, 500, 400, 300, 200}},
      {"above the top", kFreshTable, kMaxScore, {kMaxScore, 1000, 900, 800, 700, 600, 500, 400, 300, 200}},
      {"below the whole table", kFreshTable, 99, kFreshTable},
      {"a record never reset holds zeros", Table{}, 632, {632, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Table table = c.before;
    GameOverScreen::insertScore(table, c.score);
    EXPECT_EQ(table, c.after) << c.name;
  }
  GameOverScreen::insertScore({}, 632);  // a table of no entries has nothing to move
}

class GameOverScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the picture and the two window images are copied, each to its resource path, so
    // removing one file makes a test lack just that asset.
    for (AssetId id : {AssetId::GameOverPicture, AssetId::WindowSkin, AssetId::WindowBackground}) {
      const fs::path path = resource(id).path;
      fs::create_directories(path.parent_path());
      fs::copy_file(testsupport::gameFolder() / path, path);
    }
    ASSERT_TRUE(testsupport::startHeadlessGame(host));
    view = std::make_unique<ScreenContext>();  // before the window: it starts the font counts
    world.floorMap = makeInWorld<FloorMap>();
    // The heroine and the default floor 5 give the first score case, 632.
    heroine = std::make_shared<BattleUnit>(world, 100.0, 100.0, 20.0);
    heroine->level = 3;
    heroine->nextLevelExp = 40;
    heroine->exp = 12;
    record.scores = kFreshTable;
    messages = std::make_unique<MessageWindow>();
  }
  void TearDown() override {
    // The screen goes before the message window it holds, and the window before the screen context
    // it draws with.
    screen.reset();
    messages.reset();
    view.reset();
    heroine.reset();
    world.releaseAll();
    createInputDevices();  // drops the Decide counts the tests set
    testsupport::endHeadlessGame();
  }

  void makeScreen(int floor = 5) {
    // Building the screen enters the score into `record` at once.
    screen = std::make_unique<GameOverScreen>(*messages, *heroine, floor, record);
  }
  // One step of the dungeon mode during the screen.
  int step() {
    // The log updates before the screen, as the dungeon does; the screen's answer becomes non-zero
    // when it is done.
    messages->update();
    return screen->update();
  }
  int retryLines() const {
    // Counts every retry line in the log, so a second addition would show.
    return static_cast<int>(std::count(messages->lines.begin(), messages->lines.end(), GameOverScreen::kRetryLine));
  }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
  SaveRecord record;
  World world;
  std::shared_ptr<BattleUnit> heroine;
  std::unique_ptr<ScreenContext> view;
  std::unique_ptr<MessageWindow> messages;
  std::unique_ptr<GameOverScreen> screen;
};

TEST_F(GameOverScreenTest, EntersTheScoreAndHoldsTheLogOpenUntilDeleted) {
  const struct {
    const char* name;
    std::function<void(MessageWindow&)> before;
  } cases[] = {
      {"a closed window", [](MessageWindow&) {}},
      {"a window settled on the last fight's lines", [](MessageWindow& w) {
         w.addLine("アレクシアは倒れた");
         // 80 updates leave the window settled with the line shown.
         for (int i = 0; i < 80; ++i) w.update();
       }},
      {"a window left showing item information", [](MessageWindow& w) {
         w.showInfo();
         w.setInfoLine("鉄の剣");
         for (int i = 0; i < 20; ++i) w.update();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    record.scores = kFreshTable;
    messages = std::make_unique<MessageWindow>();
    c.before(*messages);
    const auto linesBefore = messages->lines;

    makeScreen();
    // 632 lands at index 4 whatever state the window was in.
    EXPECT_EQ(record.scores, (Table{1000, 900, 800, 700, 632, 600, 500, 400, 300, 200}));
    // 100 updates would normally let the window settle or close; the screen keeps it at kSettled.
    for (int i = 0; i < 100; ++i) messages->update();
    EXPECT_EQ(messages->openCounter, MessageWindow::kSettled) << "open while the screen lasts";
    EXPECT_EQ(messages->infoIndex, -1) << "no information line, so the log shows";
    EXPECT_EQ(messages->infoLines, (std::array<std::string, MessageWindow::kLines>{}));
    EXPECT_EQ(messages->lines, linesBefore);

    // Destroying the screen lets the window go: it starts at kTextShown and counts down one per
    // update.
    screen.reset();
    EXPECT_EQ(messages->infoMode, 0);
    EXPECT_EQ(messages->state, 0);
    EXPECT_EQ(messages->openCounter, MessageWindow::kTextShown);
    messages->update();
    EXPECT_EQ(messages->openCounter, MessageWindow::kTextShown - 1) << "slides down";
  }
}

// The picture is loaded before the table changes, so a failed load leaves the saved scores as they
// were.
TEST_F(GameOverScreenTest, AMissingPictureThrowsBeforeTheTableIsTouched) {
  fs::remove(resource(AssetId::GameOverPicture).path);
  EXPECT_THROW(makeScreen(), std::runtime_error);
  EXPECT_EQ(record.scores, kFreshTable);
}

TEST_F(GameOverScreenTest, DecideIsIgnoredThenSkipsTheFadeThenEndsTheScreen) {
  constexpr int kLastStep = 400;
  // Gives Decide a hold count of 1 at the listed steps and 0 elsewhere, a single fresh press each
  // time.
  const auto pressedAt = [](std::initializer_list<int> steps) {
    return [v = std::vector<int>(steps)](int s) { return std::find(v.begin(), v.end(), s) != v.end() ? 1 : 0; };
  };
  const struct {
    const char* name;
    int device;                     // 0 the keyboard, 1 the pad
    std::function<int(int)> decide;  // Decide's hold count at each step
    int retryAt;                     // the step that adds the retry line; 0 never
    int doneAt;                      // the step whose update answers 1; 0 never
  } cases[] = {
      {"left alone it counts to 300 and waits", 0, pressedAt({}), 300, 0},
      {"locked through step 30, a press at 31 skips", 0, pressedAt({20, 30, 31}), 31, 0},
      {"ignored at 20, skips at 40, ends at 41", 0, pressedAt({20, 40, 41}), 40, 41},
      {"held from 20 it counts only as it goes down", 0, [](int s) { return s >= 20 ? s - 19 : 0; }, 300, 0},
      {"a press at the step that reaches 300 ends it without the line", 0, pressedAt({300}), 0, 300},
      {"a skip at 299, then the next press ends it", 0, pressedAt({299, 300}), 299, 300},
      {"the pad's press ends the waiting screen", 1, pressedAt({350}), 300, 350},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen.reset();
    // Fresh devices clear the hold counts left by the previous case.
    createInputDevices();
    messages = std::make_unique<MessageWindow>();
    makeScreen();
    int retryAt = 0;
    int doneAt = 0;
    for (int s = 1; s <= kLastStep && doneAt == 0; ++s) {
      // Sets Decide's hold count on the chosen device before the step reads it.
      inputDevices()[static_cast<std::size_t>(c.device)]->hold[buttonIndex(GameButton::Decide)] = c.decide(s);
      if (step() != 0) doneAt = s;
      // The first step at which a retry line appears; later steps cannot move it.
      if (retryAt == 0 && retryLines() > 0) retryAt = s;
    }
    EXPECT_EQ(retryAt, c.retryAt);
    EXPECT_EQ(doneAt, c.doneAt);
    EXPECT_EQ(retryLines(), c.retryAt != 0 ? 1 : 0) << "added once at most";
    if (c.doneAt == 0) {
      // A screen never ended has counted at least to the point where the retry line shows.
      EXPECT_GE(screen->frames, GameOverScreen::kShownAt);
    }
  }
}

// The picture over a plain floor, the message window over both, as the
// dungeon draws them; the last frame is kept in /tmp/gameover.png.
TEST_F(GameOverScreenTest, ThePictureFadesInOverTheFloorAndTheRetryLineShowsOverIt) {
  // An opaque fill drawn under the picture so the fade can be measured against a known colour.
  constexpr std::uint32_t kFloor = 0x305868;
  const auto picture = platform::decodeImageFile(resource(AssetId::GameOverPicture).path);
  ASSERT_NE(picture, nullptr);
  const auto pictureAt = [&](int x, int y) {
    // The alpha byte is masked off; only colour is compared.
    return picture->pixels[static_cast<std::size_t>(y * picture->width + x)] & 0xFFFFFFu;
  };
  // The sum of the three channels, 0 to 765.
  const auto brightness = [](std::uint32_t c) { return (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF); };
  // The brightest point of the lettering, where the fade shows most.
  int px = 0;
  int py = 0;
  // Searches the picture's 640 × 360 area; on ties the first brightest pixel is kept.
  for (int y = 0; y < 360; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (brightness(pictureAt(x, y)) > brightness(pictureAt(px, py))) {
        px = x;
        py = y;
      }
    }
  }
  // A point well above the floor's brightness, so the blend's change is large enough to measure.
  ASSERT_GT(brightness(pictureAt(px, py)), 300u);
  const auto screenAt = [&](int x, int y) {
    return host.lastFrame()[static_cast<std::size_t>(y * 640 + x)] & 0xFFFFFFu;
  };
  const auto drawScene = [&] {
    // Plain drawing state is set each time, so the fill and the picture are not tinted or blended
    // by earlier draws.
    SetSamplingFilter(0);
    SetDrawBrightness(255, 255, 255);
    SetBlendMode(platform::BlendMode::None, 255);
    DrawRectangleShape(0, 0, 640, 480, static_cast<int>(kFloor), 1);
    screen->draw();
  };
  makeScreen();

  for (int frames : {0, 150, 300}) {
    SCOPED_TRACE(frames);
    screen->frames = frames;
    drawScene();
    FlipScreen();
    // The expected alpha: 0 frames give 0, 150 give 127, 300 give 255; each channel should be
    // floor + (lettering − floor) × k / 255, within 2.
    const int k = frames * 255 / 300;
    const std::uint32_t seen = screenAt(px, py);
    for (int shift : {16, 8, 0}) {
      const int floor = static_cast<int>(kFloor >> shift & 0xFF);
      const int lettering = static_cast<int>(pictureAt(px, py) >> shift & 0xFF);
      EXPECT_NEAR(static_cast<int>(seen >> shift & 0xFF), floor + (lettering - floor) * k / 255, 2) << "channel " << shift;
    }
    EXPECT_EQ(screenAt(320, 420), kFloor) << "the picture's black is see-through";
  }

  // One frame short of kShownAt, so the next step reaches it and adds the retry line.
  screen->frames = GameOverScreen::kShownAt - 1;
  step();
  // 80 steps settle the window so its last row is drawn in full.
  for (int i = 0; i < 80; ++i) step();  // the window settles
  drawScene();
  messages->draw(*view);
  FlipScreen();
  EXPECT_TRUE(host.saveLastFrame("/tmp/gameover.png"));
  EXPECT_EQ(screenAt(px, py), pictureAt(px, py)) << "opaque once shown";
  int white = 0;
  // Counts pure white pixels over the log's last text row; more than 50 means lettering is drawn
  // there.
  for (int y = 454; y < 474; ++y) {
    for (int x = 10; x < 300; ++x) white += screenAt(x, y) == 0xFFFFFF ? 1 : 0;
  }
  EXPECT_GT(white, 50) << "the retry line on the log's last row";
}

}  // namespace
