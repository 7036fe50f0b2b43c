// A timed replay of busy dungeon play: a seeded run through floors of
// dungeons 2 to 4 on the headless host at an unlimited frame rate, the
// heroine walking, swinging, opening and closing the menu, throwing items and
// reading spell books among the monsters, traps and effects, then taking the
// stairs to the next floor. As in the game, the process starts at the title
// (a second of it, not measured) and each dungeon opens behind its map's
// name. It prints the frames per second, the update, draw and whole-frame
// times per frame (median, 95th and 99th percentile), the longest frame in
// play and the longest frame of a floor change (the map's name, building a
// floor, its fades), and the peak memory of the process. It runs in its own
// copy of the game folder, so several can run side by side.
//
//   build/bench/timedemo [frames per dungeon, default 1800]
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/PrivateGameFolder.h"
#include "frame/Config.h"
#include "frame/GameButton.h"
#include "frame/IGameMode.h"
#include "frame/InputBase.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "scenes/GameContext.h"
#include "scenes/ModeMainGame.h"
#include "scenes/dungeon/FirstMenuWindow.h"
#include "scenes/dungeon/ModeDungeon.h"
#include "scenes/event/ModeViewMapName.h"
#include "scenes/title/ModeTitle.h"
#include "world/World.h"
#include "world/heroine/Character.h"
#include "world/items/Book.h"
#include "world/items/ItemList.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  int dungeon;
  int floor;
};
// Busy floors: many monsters of each dungeon's kinds, traps and items.
constexpr Run kRuns[] = {{2, 6}, {3, 12}, {4, 23}};

// The title's steps before the play: a second.
constexpr int kTitleFrames = 60;

// More than the map's name takes with its fades; a dungeon not open by then
// is a fault of the run.
constexpr int kNameFramesAtMost = ModeViewMapName::kShownSteps + 8 * ModeMainGame::kFadeSteps;

// Steps from taking the stairs to well after the next floor's fade-in.
constexpr int kStairsFrames = 2 * ModeMainGame::kFadeSteps + 30;

// Items she throws and reads: drinks to throw, both spell books.
constexpr ItemId kCarried[] = {0, 0, 1, 1, 1280, Book::kFireBook, Book::kThunderBook};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  return values[index];
}

void report(const char* what, const std::vector<double>& ms) {
  std::printf("%-8s median %.3f ms   p95 %.3f ms   p99 %.3f ms\n", what, percentile(ms, 0.5), percentile(ms, 0.95),
              percentile(ms, 0.99));
}

// The processor time this thread has spent: unlike the time on the clock, it
// leaves out the time other programs on a shared machine took the core.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The longest of the frames whose flag in `changing` is `change`, on the
// clock and in processor time.
void reportLongest(const char* what, const std::vector<double>& ms, const std::vector<double>& cpuMs,
                   const std::vector<bool>& changing, bool change) {
  std::size_t longest = 0;
  std::size_t longestCpu = 0;
  int count = 0;
  for (std::size_t i = 0; i < ms.size(); ++i) {
    if (changing[i] != change) continue;
    if (count++ == 0 || ms[i] > ms[longest]) longest = i;
    if (count == 1 || cpuMs[i] > cpuMs[longestCpu]) longestCpu = i;
  }
  if (count == 0) return;
  std::printf("longest frame %s: %.3f ms (frame %zu), in processor time %.3f ms (frame %zu); %d such frames\n",
              what, ms[longest], longest, cpuMs[longestCpu], longestCpu, count);
}

// The heroine made strong enough to stay on her feet through the run, with
// things to throw and read.
void arm(Character& heroine) {
  heroine.level = 30;
  heroine.maxHp = 100000;
  heroine.hp = heroine.maxHp;
  heroine.atk = 40;
  World& world = heroine.world;
  for (ItemId id : kCarried) {
    std::unique_ptr<ItemSauce> item = createItem(world, id);
    if (item != nullptr) heroine.bag.addToBag(item, false);
  }
}

// The held keys of frame f: walking in turns of the four directions with
// diagonals, the view turning now and then, swings in bursts.
void scriptFrame(platform::HeadlessHost& host, int pass, int f) {
  const int leg = (f / 45) % 8;
  const int arrows[8][2] = {{platform::key::Up, 0},    {platform::key::Up, platform::key::Right},
                            {platform::key::Right, 0}, {platform::key::Down, platform::key::Right},
                            {platform::key::Down, 0},  {platform::key::Down, platform::key::Left},
                            {platform::key::Left, 0},  {platform::key::Up, platform::key::Left}};
  for (int key : arrows[leg]) {
    if (key != 0) host.holdKey(key, pass, pass);
  }
  if (f % 240 < 40) host.holdKey(platform::key::A, pass, pass);
  if (f % 90 < 30) host.holdKey(platform::key::Z, pass, pass);
  // The menu opened, walked through, and closed.
  if (f % 300 == 150) host.holdKey(platform::key::C, pass, pass);
  if (f % 300 == 170) host.holdKey(platform::key::Z, pass, pass);
  if (f % 300 == 190) host.holdKey(platform::key::Down, pass, pass);
  for (int close : {200, 210, 220, 230}) {
    if (f % 300 == close) host.holdKey(platform::key::X, pass, pass);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int framesPerRun = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1800;
  const PrivateGameFolder folder(GAME_DIR_PATH);
  if (!folder.ready()) {
    std::fprintf(stderr, "timedemo: %s\n", folder.error().c_str());
    return 1;
  }
  Config::instance().load();
  platform::HeadlessHost host;
  host.setRandomSeed(20261214);
  platformUseHost(&host);
  if (platformStart() != 0) {
    std::fprintf(stderr, "timedemo: the platform did not start in %s (its reason is printed above)\n",
                 folder.path().c_str());
    return 1;
  }
  createInputDevices();
  ScreenContext& screen = sharedScreenContext();
  int pass = 0;
  // Each step begins as the game's loop does: the host's events, then every
  // input device reads them.
  const auto readInput = [] {
    ProcessMessage();
    for (InputBase* device : inputDevices()) device->update();
  };

  // The game starts at its title, which sets up once for the process what
  // every later mode uses (the picture and sound decoders, code run for the
  // first time) and draws its menu's glyphs, which the dungeon's menus at the
  // same row height use too. A second of it comes first, unmeasured, so that
  // the first floor's frames are those of a game, not of a new process.
  {
    std::unique_ptr<IGameMode> title = createTitleMode(screen);
    for (int f = 0; f < kTitleFrames; ++f) {
      ++pass;
      readInput();
      title->update();
      title->draw();
      FlipScreen();
    }
  }

  std::vector<double> updateMs;
  std::vector<double> drawMs;
  std::vector<double> frameMs;
  std::vector<double> frameCpuMs;
  // Whether each frame belongs to a floor change: the map's name, a floor
  // built, or a fade.
  std::vector<bool> changing;
  // Whether each frame is one under the map's name, which draws little: such
  // frames count only towards the longest frame of a floor change, so that the
  // rate and the percentiles stay those of the play and its floor changes.
  std::vector<bool> underName;
  Clock::duration namesTime{};
  const auto start = Clock::now();
  for (const Run& run : kRuns) {
    SaveData::instance().reset();
    SaveData::instance().record.location = run.dungeon;
    SaveData::instance().record.floor = run.floor;
    // As in the game, the dungeon opens behind its map's name, which gives
    // the pictures it asks for ahead the time to be decoded; the floor is
    // built as the dungeon enters, once the name has shown.
    auto game = std::make_unique<ModeMainGame>(screen);
    auto* mode = dynamic_cast<ModeDungeon*>(game->modes.front().get());
    if (mode == nullptr) {
      std::fprintf(stderr, "timedemo: the game did not open dungeon %d\n", run.dungeon);
      return 1;
    }
    bool armed = false;
    const auto changes = [&] {
      return !mode->isEntered() || mode->state != ModeDungeon::Play || game->fadeState != ModeMainGame::kNoFade;
    };
    const auto step = [&](bool nameShown) {
      bool change = changes();
      const double cpu0 = threadCpuMs();
      const auto t0 = Clock::now();
      game->update();
      const auto t1 = Clock::now();
      game->draw();
      FlipScreen();
      const auto t2 = Clock::now();
      frameCpuMs.push_back(threadCpuMs() - cpu0);
      updateMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      drawMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
      frameMs.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
      change = change || changes();
      changing.push_back(change);
      underName.push_back(nameShown);
    };
    const auto namesStart = Clock::now();
    for (int f = 0; !mode->isEntered(); ++f) {
      if (f == kNameFramesAtMost) {
        std::fprintf(stderr, "timedemo: dungeon %d did not open after its map's name\n", run.dungeon);
        return 1;
      }
      ++pass;
      readInput();
      step(true);
    }
    namesTime += Clock::now() - namesStart;
    for (int f = 0; f < framesPerRun + kStairsFrames; ++f) {
      ++pass;
      // After the play, she stands on the stairs and goes down.
      if (f < framesPerRun) {
        scriptFrame(host, pass, f);
      } else if (f == framesPerRun) {
        mode->endFloor();
      }
      readInput();
      if (!armed && gameContext->world.player != nullptr) {
        arm(*gameContext->world.player);
        armed = true;
      }
      Character* heroine = gameContext->world.player.get();
      if (heroine != nullptr) {
        heroine->hp = heroine->maxHp;
        // A throw or a reading every few seconds, aimed and let go at once.
        const bool menuOpen = gameContext->menuWindow != nullptr && gameContext->menuWindow->active;
        if (f < framesPerRun && f % 400 == 100 && heroine->state == kCharacterIdle && !heroine->aim.aiming &&
            !menuOpen && mode->state == ModeDungeon::Play) {
          const int books = static_cast<int>(heroine->bag.items.size()) - 1;
          heroine->bag.useBagItem(f % 800 == 100 ? books : 2, f % 800 == 100 ? 0 : 1);
        }
        if (heroine->aim.aiming && f % 400 == 160) host.holdKey(platform::key::Z, pass + 1, pass + 1);
      }
      step(false);
    }
    game.reset();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start - namesTime).count();
  platformEnd();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // The rate and the percentiles leave out the frames under the maps' names.
  const auto played = [&underName](const std::vector<double>& all) {
    std::vector<double> kept;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (!underName[i]) kept.push_back(all[i]);
    }
    return kept;
  };
  const std::size_t names = static_cast<std::size_t>(std::count(underName.begin(), underName.end(), true));
  const std::size_t frames = frameMs.size() - names;
  std::printf("timedemo: %zu frames over dungeons 2 to 4 in %.2f s, %.0f frames per second"
              " (besides %zu under the maps' names)\n",
              frames, seconds, static_cast<double>(frames) / seconds, names);
  report("update", played(updateMs));
  report("draw", played(drawMs));
  report("frame", played(frameMs));
  reportLongest("in play", frameMs, frameCpuMs, changing, false);
  reportLongest("of a floor change", frameMs, frameCpuMs, changing, true);
  std::printf("peak memory %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}
