// Sounds by handle: decoded once, each with a few voices used in turn, played
// through the host.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace platform {

class Host;

// The sound decoder (SDL_mixer). With `realDevice` it opens the machine's
// sound output and, when there is none, falls back to a silent one; without,
// it opens only the silent one (tests). False, with a message, when neither
// opens: sounds then fail to load and the game stays silent.
bool openSoundDecoder(bool realDevice, std::string& error);
void closeSoundDecoder();

class SoundStore {
 public:
  SoundStore();
  ~SoundStore();
  SoundStore(const SoundStore&) = delete;
  SoundStore& operator=(const SoundStore&) = delete;

  // Sounds play through `host` from now on; nullptr stops every voice and
  // frees every sound (shut-down), and handles are counted from 1 again.
  void attach(Host* host);

  // WAV or Ogg Vorbis; a handle > 0, or -1 when the file is missing,
  // undecodable or no sound can be made.
  int load(const std::string& path, int voices);
  // Music, read from the file as it plays (see LoadMusicToHandle); a handle
  // > 0 with one voice, or -1 as for `load`.
  int loadMusic(const std::string& path);
  int setVolume(int handle, int volume);
  // Anything but PlayKind::Loop plays once.
  int play(int handle, PlayKind kind);
  int isPlaying(int handle);
  int stop(int handle);
  int remove(int handle);

 private:
  struct Sound;
  Sound* find(int handle);
  void stopVoices(Sound& sound);
  void freeAll();

  Host* host_ = nullptr;
  std::map<int, std::unique_ptr<Sound>> sounds_;
  int nextHandle_ = 1;
};

}  // namespace platform
