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

HandleSlot& slotOf(const ResourceEntry& entry) { return HandleRegistry::instance().slot(entry.slot); }

}  // namespace

// ---- DX_Se ----------------------------------------------------------------------

DX_Se::~DX_Se() {
  if (loaded) --slotOf(*entry).refCount;
  loaded = false;
}

void DX_Se::load(const ResourceEntry& e) {
  unload();
  loaded = true;
  entry = &e;
  HandleSlot& slot = slotOf(e);
  if (slot.block) {
    // Shared: no reload, and the volume is not set again.
    const auto* shared = dynamic_cast<const SoundBlock*>(slot.block.get());
    if (!shared) {
      // Another loader's block, which the catalog never allows: silence.
      loaded = false;
      return;
    }
    block = shared->handle();
    ++slot.refCount;
    return;
  }
  const int handle = LoadSoundToHandle(e.path.c_str(), kVoices);
  if (handle == -1) {
    loaded = false;
    return;
  }
  SetSoundVolume(Config::instance().seVolume, handle);
  auto made = std::make_unique<SoundBlock>(handle);
  block = made->handle();
  slot.block = std::move(made);
  ++slot.refCount;
}

void DX_Se::unload() {
  if (!loaded) return;
  --slotOf(*entry).refCount;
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

void DX_Bgm::play(platform::PlayKind kind) { PlaySoundHandle(loaded ? *block : -1, kind); }
