// Sounds bound to catalog entries. A sound is loaded once, through the handle
// registry, and shared by every object that plays it. A sound that cannot be
// loaded is no error: its object simply stays silent.
#pragma once

#include "frame/HandleRegistry.h"
#include "frame/ResourceCatalog.h"
#include "platform/Platform.h"

// A sound effect: played from the start on the next of the platform's three
// duplicate buffers; an effect that is playing when its object lets it go
// plays on to its end.
class DX_Se {
 public:
  DX_Se() = default;
  virtual ~DX_Se();
  DX_Se(const DX_Se&) = delete;
  DX_Se& operator=(const DX_Se&) = delete;

  // Lets go of what the object held (through `unload`, so music stops), then
  // takes the entry from the registry, loading it if nobody has. A newly
  // loaded sound gets `Config::seVolume` once. On failure the object stays
  // unloaded and the registry untouched.
  void load(const ResourceEntry& entry);
  virtual void unload();
  // Nothing while not loaded.
  virtual void play(platform::PlayKind kind);

  bool loaded = false;
  // The entry's platform sound handle, inside its registry block; meaningful
  // only while loaded.
  const int* block = nullptr;
  const ResourceEntry* entry = nullptr;

 protected:
  // Makes the platform sound for a newly loaded entry: -1 when it cannot.
  virtual int loadPlatformSound(const ResourceEntry& entry);

  // The entry held while loaded.
  HandleHold hold_;
};

// Music: a sound that stops when its object lets it go (unload, loading
// other music, destruction).
class DX_Bgm : public DX_Se {
 public:
  DX_Bgm() = default;
  ~DX_Bgm() override;

  void unload() override;
  // An unloaded music object hands the platform handle -1: nothing plays.
  void play(platform::PlayKind kind) override;

 protected:
  // Music plays from its file instead of being held decoded in memory.
  int loadPlatformSound(const ResourceEntry& entry) override;
};
