#include "frame/DX_Se.h"

#include <memory>

#include "frame/Config.h"
#include "frame/HandleRegistry.h"
#include "platform/Platform.h"

namespace {

// The platform's duplicate buffers per sound: one effect sounds up to three
// times at once.
constexpr int kVoices = 3;

// What a sound loader keeps in a registry slot: one platform sound handle.
class SoundBlock final : public HandleBlock {
 public:
  explicit SoundBlock(int handle) : handle_(handle) {}
  void releaseHandles() override { DeleteSoundHandle(handle_); }
  const int* handle() const { return &handle_; }

 private:
  int handle_;
};

}  // namespace

// ---- DX_Se ----------------------------------------------------------------------

DX_Se::~DX_Se() = default;

void DX_Se::load(const ResourceEntry& e) {
  unload();
  entry = &e;
  const SoundBlock* taken = hold_.acquire<SoundBlock>(e, [&]() -> std::unique_ptr<SoundBlock> {
    const int handle = loadPlatformSound(e);
    if (handle == -1) return nullptr;
    // Set once per platform load: an object that shares the sound keeps it.
    SetSoundVolume(Config::instance().seVolume, handle);
    return std::make_unique<SoundBlock>(handle);
  });
  // A sound that cannot be had leaves the object silent.
  loaded = taken != nullptr;
  if (taken) block = taken->handle();
}

int DX_Se::loadPlatformSound(const ResourceEntry& e) { return LoadSoundToHandle(e.path.c_str(), kVoices); }

void DX_Se::unload() {
  hold_.release();
  loaded = false;
}

void DX_Se::play(platform::PlayKind kind) {
  if (loaded) PlaySoundHandle(*block, kind);
}

// ---- DX_Bgm ---------------------------------------------------------------------

DX_Bgm::~DX_Bgm() { DX_Bgm::unload(); }

void DX_Bgm::unload() {
  if (!loaded) return;
  if (IsSoundPlaying(*block) != 0) StopSoundHandle(*block);
  DX_Se::unload();
}

int DX_Bgm::loadPlatformSound(const ResourceEntry& e) { return LoadMusicToHandle(e.path.c_str()); }

void DX_Bgm::play(platform::PlayKind kind) { PlaySoundHandle(loaded ? *block : -1, kind); }
