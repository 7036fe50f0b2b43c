// A save slot and the settings file survive the game being killed at any
// moment of writing them. A child process writes through the game's own code
// while the parent kills it (SIGKILL) after a seeded random delay; the kills
// span the whole write, from before its first byte to after its rename, and
// half of them are timed from the appearance of its temporary file. The file
// must then hold the old record or the new one, whole, and read back through
// the game's loader as that record. What a killed write leaves behind is
// removed by the next start of the game, which keeps the file itself.
//
// This proves safety against a killed process only. A killed process never
// reaches the disk: the file is what the writer's calls made of it in the
// kernel's memory, the same on any file system. So the trials run on a
// memory file system where there is one, where the flushes cost nothing and
// the kills spread over the writing of the bytes instead of piling up behind
// a flush. What survives a crash of the machine rests on those flushes, which
// no kill can exercise.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "frame/Config.h"
#include "frame/GameMain.h"
#include "frame/IGameMode.h"
#include "frame/SaveData.h"
#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "platform/store/SafeFile.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A trial is a fork, a write and a kill, all many times as slow under
// AddressSanitizer; the release build kills a thousand writes of each file,
// the sanitized one a fifth of them, which still lands some tens of kills on
// each part of the write. GCC tells the sanitizer by a macro, clang by
// __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define KILLED_WRITE_SANITIZED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KILLED_WRITE_SANITIZED
#endif
#endif
#ifdef KILLED_WRITE_SANITIZED
constexpr int kTrials = 200;
#else
constexpr int kTrials = 1000;
#endif
constexpr int kCalibrationRuns = 15;
constexpr std::uint32_t kSeed = 20261215;

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// What the parent and the child share: the start signal, and when the child's
// write returned (both on the one monotonic clock of the machine).
struct Shared {
  std::atomic<int> ready{0};  // the child runs and waits for the signal
  std::atomic<int> go{0};
  std::atomic<std::int64_t> writeEndedNs{0};
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free,
              "shared between processes, so the atomics must not hide a lock");

// One file the game writes through the crash-safe writer, as the game writes it.
struct Writer {
  std::string target;  // the file, relative to the working folder
  std::string folder;  // where it and its temporary files lie
  // Puts record 0 or 1 where the game's write takes it from (in the parent,
  // so that the child does nothing but write).
  std::function<void(int record)> prepare;
  // The game's own write of the file; runs in the child.
  std::function<void()> write;
  // What the game's loader reads from the file, in a comparable form.
  std::function<std::string()> load;
};

// A game far under way, every byte of the record given a value from `seed`,
// so that two records differ all through the file.
SaveRecord fullSaveRecord(std::uint32_t seed) {
  std::mt19937 random(seed);
  auto any = [&](std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
  };
  auto anyItem = [&] {
    const std::int32_t id = any(0, 0x7fffffff);
    return id == SaveRecord::kListEnd ? 0 : id;
  };
  SaveRecord r;
  r.formatTag = SaveRecord::kFormatTag;
  r.location = any(0, 4);
  r.floor = any(1, 999);
  r.createdAt = any(0, 0x7fffffff);
  r.maxStartFloor = any(1, 999);
  for (auto& flag : r.flags) flag = static_cast<std::uint8_t>(any(0, 255));
  r.maxHp = any(1, 9999);
  r.hp = any(1, r.maxHp);
  r.tp = any(0, 100000) / 7.0;
  r.level = any(1, 99);
  r.totalExp = any(0, 0x7fffffff);
  r.exp = any(0, 100000);
  r.expToNext = any(0, 100000);
  r.atk = any(0, 100000) / 3.0;
  r.def = any(0, 100000) / 11.0;
  r.spd = any(0, 100000) / 13.0;
  r.hit = any(0, 100000) / 17.0;
  // Full areas, a list end somewhere inside them and items after it as well.
  for (auto& slot : r.bag) slot = anyItem();
  const std::int32_t bagCount = any(2, static_cast<std::int32_t>(SaveRecord::kMaxBagItems));
  r.bag[static_cast<std::size_t>(bagCount)] = SaveRecord::kListEnd;
  r.weaponIndex = any(0, bagCount - 1);
  r.shieldIndex = any(-1, bagCount - 1);
  for (auto& spare : r.playerSpare) spare = static_cast<std::uint8_t>(any(0, 255));
  for (auto& slot : r.barn) slot = anyItem();
  r.barn[static_cast<std::size_t>(any(0, static_cast<std::int32_t>(SaveRecord::kMaxBarnItems)))] =
      SaveRecord::kListEnd;
  for (auto& score : r.scores) score = any(0, 0x7fffffff);
  std::sort(r.scores.rbegin(), r.scores.rend());
  return r;
}

std::string fileForm(const SaveRecord& record) {
  std::string bytes(SaveRecord::kSize, '\0');
  record.toBytes(std::span<std::uint8_t, SaveRecord::kSize>(reinterpret_cast<std::uint8_t*>(bytes.data()),
                                                            SaveRecord::kSize));
  return bytes;
}

// Two settings of every field, of different lengths in the file, so that a
// file cut short or mixed from both tells itself.
void setSettings(Config& config, int record) {
  config.setDefaults();
  if (record == 0) return;
  config.screenMode = 1;
  config.waitVSync = 0;
  config.drawSkip = 0;
  config.shadow = 0;
  config.bgmVolume = 7;
  config.seVolume = 255;
  for (int i = 0; i < kGameButtonCount; ++i) {
    config.keyBoard[i] = 100 + 13 * i;
    config.gamePad[i] = 32 - i;
  }
}

std::string settingsRead(const Config& config) {
  std::string form;
  for (int value : {config.version, config.screenMode, config.waitVSync, config.drawSkip, config.shadow,
                    config.bgmVolume, config.seVolume}) {
    form += std::to_string(value) + ",";
  }
  for (int i = 0; i < kGameButtonCount; ++i) {
    form += std::to_string(config.keyBoard[i]) + "/" + std::to_string(config.gamePad[i]) + ",";
  }
  return form;
}

// The temporary files of `target` in `folder`; of one process only when
// `pid` is given.
std::vector<std::string> temporaryFilesOf(const Writer& writer, pid_t pid = 0) {
  const std::string name = fs::path(writer.target).filename().string();
  const std::string prefix = name + ".tmp-" + (pid != 0 ? std::to_string(pid) + "-" : "");
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(writer.folder)) {
    const std::string entryName = entry.path().filename().string();
    if (entryName.starts_with(prefix) && platform::temporaryTarget(entryName) == name)
      found.push_back(entryName);
  }
  return found;
}

// A memory file system when the machine offers one (see the top of the file).
fs::path trialBase() {
  std::error_code error;
  if (fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return fs::temp_directory_path();
}

std::int64_t median(std::vector<std::int64_t>& values) {
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                   values.end());
  return values[values.size() / 2];
}

// Whether the child has ended, leaving it to be reaped.
bool hasEnded(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

// Sees a writer's temporary file appear in its folder and the rename over
// the target, as they happen. Where the folder cannot be watched it sees
// nothing, and the kills aimed at the temporary file are timed from the start.
class FolderWatch {
 public:
  FolderWatch(const std::string& folder, const std::string& target)
      : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), target_(target) {
    if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  bool works() const { return fd_ >= 0; }

  // Forgets what was seen; from now on only the writer `pid` counts.
  void follow(pid_t pid) {
    poll();
    temporaryPrefix_ = target_ + ".tmp-" + std::to_string(pid) + "-";
    createdNs_ = renamedNs_ = 0;
  }
  // Reads what happened since the last look; the moments are when it was seen.
  void poll() {
    if (fd_ < 0) return;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t size = 0; (size = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      take(buffer, size);
    }
  }
  std::int64_t createdNs() const { return createdNs_; }  // 0: not seen
  std::int64_t renamedNs() const { return renamedNs_; }

 private:
  void take(const char* buffer, ssize_t size) {
    for (ssize_t at = 0; at < size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      const std::string_view name = event->len > 0 ? event->name : "";
      if ((event->mask & IN_CREATE) != 0 && createdNs_ == 0 && name.starts_with(temporaryPrefix_)) {
        createdNs_ = nowNs();
      }
      if ((event->mask & IN_MOVED_TO) != 0 && createdNs_ != 0 && name == target_) renamedNs_ = nowNs();
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }

  int fd_;
  std::string target_;
  std::string temporaryPrefix_ = "/";  // matches nothing until a writer is followed
  std::int64_t createdNs_ = 0;
  std::int64_t renamedNs_ = 0;
};

class KilledWriteEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    void* memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    shared_ = new (memory) Shared;
  }
  void TearDown() override {
    if (shared_ != nullptr) {
      shared_->~Shared();
      ::munmap(shared_, sizeof(Shared));
    }
    platformUseHost(nullptr);
    SaveData::instance().clear();
    Config::reset();
  }

  // A child that waits for the start signal, writes, and ends without
  // running anything of the test's (no destructors, no teardown, no leak
  // check of a half-finished process). Returns once the child waits, so that
  // the time from the signal on is the write's own and not the start of a
  // new process.
  pid_t startWriter(const Writer& writer) {
    shared_->ready.store(0);
    shared_->go.store(0);
    shared_->writeEndedNs.store(0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      shared_->ready.store(1, std::memory_order_release);
      while (shared_->go.load(std::memory_order_acquire) == 0) {
      }
      writer.write();
      shared_->writeEndedNs.store(nowNs(), std::memory_order_release);
      ::_exit(0);
    }
    // Yielding: on a machine of few cores the child needs one to get ready.
    while (pid > 0 && shared_->ready.load(std::memory_order_acquire) == 0 && !hasEnded(pid)) {
      ::sched_yield();
    }
    return pid;
  }

  bool writerRuns(pid_t pid) const {
    return shared_->writeEndedNs.load(std::memory_order_acquire) == 0 && !hasEnded(pid);
  }

  // How long undisturbed writes take from the start signal to their return,
  // and how long their temporary files live as seen by `watch`: the medians
  // of a few runs, with the parent busy as in the trials.
  struct WriteTiming {
    std::int64_t writeNs = 0;  // 0: no write was seen through
    std::int64_t temporaryLifeNs = 0;
  };
  WriteTiming measureWrite(const Writer& writer, FolderWatch& watch) {
    std::vector<std::int64_t> writes, lives;
    for (int run = 0; run < kCalibrationRuns; ++run) {
      writer.prepare(run % 2);
      const pid_t pid = startWriter(writer);
      if (pid < 0) break;
      watch.follow(pid);
      const std::int64_t start = nowNs();
      shared_->go.store(1, std::memory_order_release);
      while (writerRuns(pid)) watch.poll();
      watch.poll();
      int status = 0;
      ::waitpid(pid, &status, 0);
      if (const std::int64_t ended = shared_->writeEndedNs.load(); ended != 0)
        writes.push_back(ended - start);
      if (watch.createdNs() != 0 && watch.renamedNs() != 0)
        lives.push_back(watch.renamedNs() - watch.createdNs());
    }
    if (writes.empty()) return {};
    return {median(writes), lives.empty() ? 0 : median(lives)};
  }

  // Kills `kTrials` writes of `writer` and checks each file; then starts the
  // game over what they left.
  void killWrites(const Writer& writer) {
    std::string expected[2];
    std::string loaded[2];
    for (int record : {0, 1}) {
      writer.prepare(record);
      writer.write();
      expected[record] = testsupport::fileContents(writer.target);
      loaded[record] = writer.load();
    }
    ASSERT_NE(expected[0], expected[1]);
    ASSERT_TRUE(temporaryFilesOf(writer).empty());

    FolderWatch watch(writer.folder, fs::path(writer.target).filename().string());
    const WriteTiming timing = measureWrite(writer, watch);
    ASSERT_GT(timing.writeNs, 0) << "the undisturbed writes did not end";
    // Half the kills fall anywhere from the start signal to a third past the
    // measured end of the write: early ones land before its first byte, late
    // ones after its rename. The temporary file lives only a small part of
    // that, and on a busy machine its moment wanders, so the other half are
    // timed from the moment the file is seen to appear, over twice its
    // measured life: there a torn file would come from. A life too short to
    // see (both events read at one look) counts as a few system calls.
    const std::int64_t spanNs = timing.writeNs + timing.writeNs / 3;
    constexpr std::int64_t kFewSystemCallsNs = 50'000;
    const std::int64_t aimedSpanNs = std::max(2 * timing.temporaryLifeNs, kFewSystemCallsNs);
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<std::int64_t> anyDelay(0, spanNs);
    std::uniform_int_distribution<std::int64_t> aimedDelay(0, aimedSpanNs);
    std::bernoulli_distribution aimed(watch.works() ? 0.5 : 0.0);
    int before = 0, midWrite = 0, after = 0, finished = 0;
    int leftEmpty = 0, leftPart = 0, leftWhole = 0;  // the temporary files left mid-write
    int current = expected[0] == testsupport::fileContents(writer.target) ? 0 : 1;
    for (int trial = 0; trial < kTrials; ++trial) {
      SCOPED_TRACE("trial " + std::to_string(trial) + " of seed " + std::to_string(kSeed));
      const int next = 1 - current;
      writer.prepare(next);
      const bool aimedAtTheFile = aimed(random);
      const std::int64_t delay = aimedAtTheFile ? aimedDelay(random) : anyDelay(random);
      const pid_t pid = startWriter(writer);
      ASSERT_GE(pid, 0) << "fork failed";
      watch.follow(pid);
      shared_->go.store(1, std::memory_order_release);
      if (aimedAtTheFile) {
        while (watch.createdNs() == 0 && writerRuns(pid)) watch.poll();
      }
      // Waited out on the clock: a sleep would round the short delays up.
      const Clock::time_point start = Clock::now();
      while (Clock::now() - start < std::chrono::nanoseconds(delay)) {
      }
      ::kill(pid, SIGKILL);
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      const bool exited = WIFEXITED(status);
      if (exited) {
        ASSERT_EQ(WEXITSTATUS(status), 0);
      } else {
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_EQ(WTERMSIG(status), SIGKILL);
      }

      const std::string bytes = testsupport::fileContents(writer.target);
      const bool isOld = bytes == expected[current];
      const bool isNew = bytes == expected[next];
      ASSERT_TRUE(isOld || isNew) << "a torn or lost file: " << bytes.size() << " bytes, not "
                                  << expected[current].size() << " (old) or " << expected[next].size()
                                  << " (new)";
      ASSERT_EQ(writer.load(), loaded[isNew ? next : current]);
      const std::vector<std::string> left = temporaryFilesOf(writer, pid);
      ASSERT_LE(left.size(), 1u);
      if (exited) {
        ASSERT_TRUE(isNew) << "the write ended normally, yet the file is the old one";
      }
      if (!left.empty()) {
        ASSERT_TRUE(isOld) << "the temporary file outlived the rename";
        ++midWrite;
        const auto size = fs::file_size(fs::path(writer.folder) / left.front());
        ++(size == 0 ? leftEmpty : size < expected[next].size() ? leftPart : leftWhole);
      } else if (isOld) {
        ++before;
      } else {
        ++after;
        if (exited) ++finished;
      }
      if (isNew) current = next;
    }
    std::printf(
        "%s: %d kills, half within %lld us of the start (the write took %lld us), half within %lld us "
        "of the temporary file's appearance: %d before the write, %d mid-write (a temporary file "
        "left: %d empty, %d part-written, %d whole), %d after it (%d of them had already ended)\n",
        writer.target.c_str(), kTrials, static_cast<long long>(spanNs / 1000),
        static_cast<long long>(timing.writeNs / 1000), static_cast<long long>(aimedSpanNs / 1000), before,
        midWrite, leftEmpty, leftPart, leftWhole, after, finished);
    // Kills that all missed the write would prove nothing. How many land where
    // depends on the machine's load, so only that each place was reached.
    EXPECT_GT(midWrite, 0);
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);

    // The game's start clears what the killed writes left and keeps the file.
    EXPECT_EQ(temporaryFilesOf(writer).size(), static_cast<std::size_t>(midWrite));
    const std::string survivor = testsupport::fileContents(writer.target);
    host_.closeAtPass(1);
    ASSERT_EQ(runGame(host_, [](ScreenContext&) { return std::make_unique<IGameMode>(); }), 0);
    EXPECT_EQ(temporaryFilesOf(writer), std::vector<std::string>{});
    EXPECT_EQ(testsupport::fileContents(writer.target), survivor);
  }

  testsupport::TempFolder folder_{trialBase()};
  platform::HeadlessHost host_;
  Shared* shared_ = nullptr;
};

TEST_F(KilledWriteEndToEnd, SaveSlotIsOldOrNewWhole) {
  const std::string slot = "save/save04.KMsave";
  const SaveRecord records[2] = {fullSaveRecord(1), fullSaveRecord(2)};
  ASSERT_EQ(SaveRecord::kSize, fileForm(records[0]).size());
  SaveData& save = SaveData::instance();
  killWrites({
      .target = slot,
      .folder = "save",
      .prepare =
          [&](int record) {
            save.open(slot, false);
            save.record = records[record];
          },
      .write = [&] { save.write(); },
      .load =
          [&] {
            save.open(slot, true);
            return fileForm(save.record);
          },
  });
}

TEST_F(KilledWriteEndToEnd, SettingsFileIsOldOrNewWhole) {
  Config& config = Config::instance();
  killWrites({
      .target = "Config.ini",
      .folder = ".",
      .prepare = [&](int record) { setSettings(config, record); },
      .write = [&] { config.save(); },
      .load =
          [&] {
            config.load();
            return settingsRead(config);
          },
  });
}

}  // namespace
