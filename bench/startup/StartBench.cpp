// The game's start against a bare SDL2 program that makes the same window,
// renderer and audio device and shows one black frame (BareStart.cpp), run
// in turn, from launch to the first frame on the screen. Both run in a copy
// of the game's folder of their own, so the benchmark neither takes the lock
// of a game being played from the build nor leaves settings behind.
//
//   build/bench/startbench [runs, default 15] [window|fullscreen, default fullscreen]
//
// It needs a display (under Xvfb: DISPLAY set, a window manager running).
// Each program is timed on two paths: as SDL chooses on this machine, and on
// the pure software path (SDL_RENDER_DRIVER=software
// SDL_FRAMEBUFFER_ACCELERATION=0 in the children's environment). It prints the
// median time to the first frame, the time within which the quickest quarter
// of the starts showed it, and the median processor time used by then (all
// threads), and the game's figures divided by the bare program's.
//
// The quickest quarter is there for machines without a sound device: there
// SDL, giving up the sound driver it tried first, waits up to 100 ms for that
// driver's device-watching thread, at random. The bare program pays that
// wait before its frame in many of its starts; the game, which opens its
// sound output after its first frame, in none.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "bench/PrivateGameFolder.h"
#include "frame/Config.h"

namespace {

struct Sample {
  double wallMs = 0;
  double cpuMs = 0;
};

struct Summary {
  double wallMs = 0;      // median
  double quickestMs = 0;  // the first quarter's end
  double cpuMs = 0;       // median
};

long long monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Starts `program` in the working folder with the pure software path's
// settings or without, and reads its "shown <when> <cpu>" line. Nothing when
// it ended without showing a frame.
std::optional<Sample> launch(const std::string& program, const char* argument, bool pureSoftware) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return std::nullopt;
  const long long start = monotonicNs();
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    if (pureSoftware) {
      setenv("SDL_RENDER_DRIVER", "software", 1);
      setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    } else {
      unsetenv("SDL_RENDER_DRIVER");
      unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    }
    execl(program.c_str(), program.c_str(), argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  if (child < 0) {
    close(pipeEnds[0]);
    return std::nullopt;
  }
  std::string line;
  char buffer[256];
  ssize_t got = 0;
  while (line.find('\n') == std::string::npos && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
    line.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  long long shown = 0;
  long long cpu = 0;
  if (std::sscanf(line.c_str(), "shown %lld %lld", &shown, &cpu) != 2) {
    std::fprintf(stderr, "startbench: %s showed no frame (exit status %d)\n", program.c_str(),
                 WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return std::nullopt;
  }
  return Sample{static_cast<double>(shown - start) / 1e6, static_cast<double>(cpu) / 1e6};
}

// The value below which the fraction `q` of the values lie, interpolated.
double quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const double at = q * static_cast<double>(values.size() - 1);
  const std::size_t below = static_cast<std::size_t>(at);
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

// The game's settings in the folder it runs from: the screen mode measured.
void setScreenMode(bool windowed) {
  Config::reset();
  Config& config = Config::instance();
  config.screenMode = windowed ? 1 : 0;
  config.save();
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const bool windowed = argc > 2 && std::strcmp(argv[2], "window") == 0;
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    std::fprintf(stderr,
                 "startbench: no display (DISPLAY is not set); run it under a window system or Xvfb\n");
    return 1;
  }
  // Both programs run in a copy of the game's folder: the game takes a lock
  // there and writes its settings.
  const PrivateGameFolder folder(GAME_DIR_PATH);
  if (!folder.ready()) {
    std::fprintf(stderr, "startbench: %s\n", folder.error().c_str());
    return 1;
  }
  setScreenMode(windowed);
  const char* mode = windowed ? "window" : "fullscreen";
  std::printf("%d runs each, %s\n", runs, mode);
  std::printf("%-14s %-6s %12s %14s %12s\n", "path", "", "shown (ms)", "quickest 1/4", "cpu (ms)");
  int status = 0;
  for (const bool pureSoftware : {false, true}) {
    std::vector<Sample> bare;
    std::vector<Sample> game;
    for (int run = 0; run < runs && status == 0; ++run) {
      // Each goes first every other time, so neither always meets a warmer machine.
      for (int turn = 0; turn < 2; ++turn) {
        const bool gameTurn = (run + turn) % 2 == 0;
        const std::optional<Sample> sample = gameTurn ? launch(GAME_START_PATH, mode, pureSoftware)
                                                      : launch(BARE_START_PATH, mode, pureSoftware);
        if (!sample) {
          status = 1;
          break;
        }
        (gameTurn ? game : bare).push_back(*sample);
      }
    }
    if (status != 0) break;
    const auto summarise = [](const std::vector<Sample>& samples) {
      std::vector<double> wall;
      std::vector<double> cpu;
      for (const Sample& s : samples) {
        wall.push_back(s.wallMs);
        cpu.push_back(s.cpuMs);
      }
      return Summary{quantile(wall, 0.5), quantile(wall, 0.25), quantile(cpu, 0.5)};
    };
    const Summary b = summarise(bare);
    const Summary g = summarise(game);
    const char* path = pureSoftware ? "pure software" : "as SDL picks";
    std::printf("%-14s %-6s %12.1f %14.1f %12.1f\n", path, "bare", b.wallMs, b.quickestMs, b.cpuMs);
    std::printf("%-14s %-6s %12.1f %14.1f %12.1f\n", path, "game", g.wallMs, g.quickestMs, g.cpuMs);
    std::printf("%-14s %-6s %11.2fx %13.2fx %11.2fx\n", path, "ratio", g.wallMs / b.wallMs,
                g.quickestMs / b.quickestMs, g.cpuMs / b.cpuMs);
  }
  return status;
}
