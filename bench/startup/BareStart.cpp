// The start benchmark's yardstick: a bare SDL2 program (platform/BareStart)
// that writes "shown <when> <cpu>" like the game's twin (GameStart.cpp) once
// its black frame is on the screen, and ends.
//
//   bare_start window|fullscreen
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/BareStart.h"

int main(int argc, char** argv) {
  const bool windowed = argc > 1 && std::strcmp(argv[1], "window") == 0;
  if (!platform::showBareBlackFrame(windowed)) {
    platform::closeBareStart();
    return 1;
  }
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000000LL +
                        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000LL;
  std::printf("shown %lld %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec, cpu);
  std::fflush(stdout);
  platform::closeBareStart();
  return 0;
}
