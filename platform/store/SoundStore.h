// Sounds by handle: decoded once, each with a few voices used in turn, played
// through the host.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace platform {

class Host;

// The mixing channels the decoder opens with: the most effects at once.
constexpr int kMixingChannels = 64;

// The sound decoder (SDL_mixer). With `realDevice` it opens the machine's
// sound output and, when there is none, falls back to a silent one; without,
// it opens only the silent one (tests). False, with a message, when neither
// opens: sounds then fail to load and the game stays silent.
bool openSoundDecoder(bool realDevice, std::string& error);

// The same on a thread of its own. A machine's sound start then does not
// hold back the first frames: the mixer and its twenty libraries take
// milliseconds to load, its device takes some more to open, and where there
// is no sound card, SDL waits up to a tenth of a second before the silent
// output can take over. With `afterGoAhead`, the thread begins only once
// `allowSoundDecoderOpening` is called, or when something waits for the
// opening. Until the opening ends, the sound store takes loads as waiting
// sounds. Nothing else may call SDL's sound functions or the mixer
// meanwhile, nor set SDL's hints: the silent output, which sets one, is
// opened by the thread that ends the opening.
void beginOpeningSoundDecoder(bool realDevice, bool afterGoAhead);
void allowSoundDecoderOpening();

enum class SoundDecoderState { Closed, Opening, Open };
// With `waitForOpening`, an opening under way is waited for; without, it is
// reported as Opening until its thread has ended.
SoundDecoderState soundDecoderState(bool waitForOpening);

// Why the last opening could not load the sound library, once (the player
// is told; the game plays on without sound); empty otherwise, and while an
// opening is under way.
std::string takeSoundLibraryFailure();

// Ends an opening under way (one that has not begun opens nothing), then
// closes.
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
  // undecodable or no sound can be made. While the decoder is opening, a
  // file that can be read is taken as a waiting sound, decoded once the
  // decoder is open; if it cannot be decoded then, it stays silent.
  int load(const std::string& path, int voices);
  // Music, read from the file as it plays (see LoadMusicToHandle); a handle
  // > 0 with one voice, or -1 as for `load`.
  int loadMusic(const std::string& path);
  // Decodes the waiting sounds once the decoder's opening has ended; with
  // `wait`, waits for it. Called every frame, and by a play that needs one.
  void decodeWaiting(bool wait);
  int setVolume(int handle, int volume);
  // Anything but PlayKind::Loop plays once.
  int play(int handle, PlayKind kind);
  int isPlaying(int handle);
  int stop(int handle);
  int remove(int handle);

 private:
  struct Sound;
  Sound* find(int handle);
  int loadAs(const std::string& path, int voices, bool music);
  int add(std::unique_ptr<Sound> sound, int voices);
  int loadWaiting(const std::string& path, int voices, bool music);
  static bool decode(Sound& sound, const std::string& path, bool music);
  void stopVoices(Sound& sound);
  void freeAll();

  Host* host_ = nullptr;
  std::map<int, std::unique_ptr<Sound>> sounds_;
  int nextHandle_ = 1;
  bool anyWaiting_ = false;
};

}  // namespace platform
