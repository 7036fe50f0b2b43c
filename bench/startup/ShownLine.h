// The line both start programs write once their first frame is on the
// screen: "shown <when> <cpu>", the monotonic clock and the processor time
// used so far by all threads, both in nanoseconds. The start benchmark reads
// it from their standard output.
#pragma once

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

inline void writeShownLine() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000000LL +
                        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000LL;
  std::printf("shown %lld %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec, cpu);
  std::fflush(stdout);
}
