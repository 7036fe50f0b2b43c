#include "platform/store/SoundStore.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <future>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Host.h"
#include "platform/MediaLibraries.h"
#include "platform/store/SoundFormat.h"

namespace platform {

namespace {

// Written by an opening's thread until that thread has been joined.
bool decoderOpen = false;
// Why the sound library could not be loaded, until the player is told.
std::string libraryFailure;

// The opening under way, if any; joined at exit at the latest.
struct Opening {
  std::atomic<bool> ended{false};
  std::atomic<bool> cancelled{false};  // by a close: the thread opens nothing
  std::promise<void> goAhead;
  bool goAheadGiven = true;  // read and written by the caller's thread only
  std::jthread thread;

  // An opening never let begin nor closed ends with the program.
  ~Opening() {
    cancelled = true;
    if (!goAheadGiven) goAhead.set_value();
  }
};
Opening opening;

void giveGoAhead() {
  if (!opening.goAheadGiven) {
    opening.goAhead.set_value();
    opening.goAheadGiven = true;
  }
}

// Starts SDL's audio and the mixer on the given driver (nullptr: SDL's own
// choice); on failure leaves nothing running.
bool startAudio(const char* driver, std::string& error) {
  if (driver != nullptr) {
    // Overrides SDL_AUDIODRIVER from the environment too, for this start only.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  }
  const bool subsystemStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (driver != nullptr) {
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  if (!subsystemStarted) {
    error = std::string("no sound output: ") + SDL_GetError();
    return false;
  }
  soundLibrary().Mix_Init(MIX_INIT_OGG);
  if (soundLibrary().Mix_OpenAudio(kSoundOutput.rate, AUDIO_S16SYS, kSoundOutput.channels, 1024) != 0) {
    error = std::string("no sound output: ") + Mix_GetError();
    soundLibrary().Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  soundLibrary().Mix_AllocateChannels(kMixingChannels);
  return true;
}

// The clip's playing time from its decoded size in the mixer's output format.
int lengthInMilliseconds(const Mix_Chunk& chunk) {
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  if (soundLibrary().Mix_QuerySpec(&frequency, &format, &channels) == 0) {
    return 0;
  }
  const std::uint64_t bytesPerFrame =
      static_cast<std::uint64_t>(SDL_AUDIO_BITSIZE(format) / 8) * static_cast<std::uint64_t>(channels);
  const std::uint64_t frames = chunk.alen / bytesPerFrame;
  return static_cast<int>(frames * 1000 / static_cast<std::uint64_t>(frequency));
}

// The mixer converts a sound to the output format in a buffer sized for the
// worst case of the conversion, often several times what the result needs,
// and keeps it so. The spare end is handed back.
void giveBackSpareRoom(Mix_Chunk& chunk) {
  if (chunk.allocated == 0 || chunk.abuf == nullptr || chunk.alen == 0) {
    return;
  }
  if (void* tight = SDL_realloc(chunk.abuf, chunk.alen)) {
    chunk.abuf = static_cast<Uint8*>(tight);
  }
}

// The sound library, with the failure kept for the player.
bool soundLibraryLoaded(std::string& error) {
  if (loadSoundLibrary(&error) != nullptr) {
    return true;
  }
  libraryFailure = error;
  return false;
}

// The machine's own sound output, on the calling thread.
bool openRealDevice(std::string& error) {
  if (!soundLibraryLoaded(error)) {
    return false;
  }
  settleSdlProcessorFeatures();  // before the sound device's thread starts
  decoderOpen = startAudio(nullptr, error);
  return decoderOpen;
}

// The silent output, where the real one did not open. Never on an opening's
// thread: it sets a hint of SDL's, and SDL's hints have no lock.
bool openSilentDevice(std::string& error) {
  if (!soundLibraryLoaded(error)) {
    return false;
  }
  settleSdlProcessorFeatures();
  decoderOpen = startAudio("dummy", error);
  return decoderOpen;
}

// Ends the opening under way, if any: lets it begin if it still waits for
// its go-ahead (unless `cancel`: then it opens nothing) and, where it did not
// open the real output, opens the silent one.
void joinOpening(bool cancel) {
  if (!opening.thread.joinable()) {
    return;
  }
  if (cancel) {
    opening.cancelled = true;
  }
  giveGoAhead();
  opening.thread.join();
  opening.ended = false;
  opening.cancelled = false;
  std::string ignored;  // a machine without a sound card still plays, silently
  if (!cancel && !decoderOpen && loadSoundLibrary() != nullptr) {
    openSilentDevice(ignored);
  }
}

}  // namespace

bool openSoundDecoder(bool realDevice, std::string& error) {
  joinOpening(true);
  if (decoderOpen) {
    return true;
  }
  if (!soundLibraryLoaded(error)) {
    return false;
  }
  std::string realError;
  if (realDevice && openRealDevice(realError)) {
    return true;
  }
  std::string silentError;
  if (!openSilentDevice(silentError)) {
    error = realError.empty() ? silentError : realError + "; " + silentError;
  }
  return decoderOpen;
}

void beginOpeningSoundDecoder(bool realDevice, bool afterGoAhead) {
  if (opening.thread.joinable() || decoderOpen) {
    return;
  }
  settleSdlProcessorFeatures();  // before a second thread uses SDL
  std::shared_future<void> goAhead;
  if (afterGoAhead) {
    opening.goAhead = std::promise<void>();
    goAhead = opening.goAhead.get_future().share();
  }
  try {
    opening.thread = std::jthread([realDevice, goAhead] {
      if (goAhead.valid()) {
        goAhead.wait();
      }
      std::string ignored;  // the silent output is the joining thread's to open
      if (!opening.cancelled) {
        if (realDevice) {
          openRealDevice(ignored);
        } else {
          soundLibraryLoaded(ignored);
        }
      }
      // SDL frees what it keeps for a thread (its error text) only for
      // threads it made itself.
      SDL_TLSCleanup();
      opening.ended.store(true, std::memory_order_release);
    });
    opening.goAheadGiven = !afterGoAhead;
  } catch (const std::system_error&) {
    std::string ignored;  // no thread: opened here and now
    openSoundDecoder(realDevice, ignored);
  }
}

void allowSoundDecoderOpening() { giveGoAhead(); }

SoundDecoderState soundDecoderState(bool waitForOpening) {
  if (opening.thread.joinable()) {
    if (!waitForOpening && !opening.ended.load(std::memory_order_acquire)) {
      return SoundDecoderState::Opening;
    }
    joinOpening(false);
  }
  return decoderOpen ? SoundDecoderState::Open : SoundDecoderState::Closed;
}

std::string takeSoundLibraryFailure() {
  if (soundDecoderState(false) == SoundDecoderState::Opening) {
    return {};
  }
  return std::exchange(libraryFailure, {});
}

void closeSoundDecoder() {
  joinOpening(true);
  if (!decoderOpen) {
    return;
  }
  soundLibrary().Mix_CloseAudio();
  soundLibrary().Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  decoderOpen = false;
}

struct SoundStore::Sound {
  Mix_Chunk* chunk = nullptr;
  Mix_Music* music = nullptr;
  // A sound loaded while the decoder was opening: its file, until decoded.
  std::string waitingPath;
  bool waitingMusic = false;
  SoundClip clip;
  int volume = 255;
  std::vector<int> voices;  // the host's voice per slot, -1 for none yet
  std::size_t nextVoice = 0;

  ~Sound() {
    if (chunk != nullptr) soundLibrary().Mix_FreeChunk(chunk);
    if (music != nullptr) soundLibrary().Mix_FreeMusic(music);
  }
};

SoundStore::SoundStore() = default;

SoundStore::~SoundStore() { freeAll(); }

void SoundStore::attach(Host* host) {
  if (host == nullptr) {
    for (auto& [handle, sound] : sounds_) {
      stopVoices(*sound);
    }
    freeAll();
    nextHandle_ = 1;
  }
  host_ = host;
}

int SoundStore::load(const std::string& path, int voices) { return loadAs(path, voices, false); }

int SoundStore::loadMusic(const std::string& path) { return loadAs(path, 1, true); }

int SoundStore::loadAs(const std::string& path, int voices, bool music) {
  switch (soundDecoderState(false)) {
    case SoundDecoderState::Closed:
      return -1;
    case SoundDecoderState::Opening:
      return loadWaiting(path, voices, music);
    case SoundDecoderState::Open:
      break;
  }
  auto sound = std::make_unique<Sound>();
  return decode(*sound, path, music) ? add(std::move(sound), voices) : -1;
}

bool SoundStore::decode(Sound& sound, const std::string& path, bool music) {
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (file == nullptr) {
    return false;
  }
  if (music) {
    // Told by its content, as effects are, not by the file's name.
    sound.music = soundLibrary().Mix_LoadMUS_RW(file, 1);
    if (sound.music == nullptr) {
      return false;
    }
    const double seconds = soundLibrary().Mix_MusicDuration(sound.music);
    sound.clip = SoundClip{nullptr, seconds > 0 ? static_cast<int>(seconds * 1000.0) : 0, sound.clip.handle,
                           sound.music};
    return true;
  }
  sound.chunk = soundLibrary().Mix_LoadWAV_RW(file, 1);
  if (sound.chunk == nullptr) {
    return false;
  }
  giveBackSpareRoom(*sound.chunk);
  sound.clip = SoundClip{sound.chunk, lengthInMilliseconds(*sound.chunk), sound.clip.handle};
  return true;
}

int SoundStore::add(std::unique_ptr<Sound> sound, int voices) {
  const int handle = nextHandle_++;
  sound->clip.handle = handle;
  sound->voices.assign(static_cast<std::size_t>(std::max(voices, 1)), -1);
  sounds_[handle] = std::move(sound);
  return handle;
}

// Only whether the file can be read is known before the decoder is open; a
// missing file is refused at once, as it would be later.
int SoundStore::loadWaiting(const std::string& path, int voices, bool music) {
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (file == nullptr) {
    return -1;
  }
  SDL_RWclose(file);
  auto sound = std::make_unique<Sound>();
  sound->waitingPath = path;
  sound->waitingMusic = music;
  anyWaiting_ = true;
  return add(std::move(sound), voices);
}

void SoundStore::decodeWaiting(bool wait) {
  if (!anyWaiting_) {
    return;
  }
  const SoundDecoderState state = soundDecoderState(wait);
  if (state == SoundDecoderState::Opening) {
    return;
  }
  for (auto& [handle, sound] : sounds_) {
    if (sound->waitingPath.empty()) {
      continue;
    }
    // One that cannot be decoded keeps its handle and stays silent.
    if (state == SoundDecoderState::Open) {
      decode(*sound, sound->waitingPath, sound->waitingMusic);
    }
    sound->waitingPath.clear();
  }
  anyWaiting_ = false;
}

int SoundStore::setVolume(int handle, int volume) {
  Sound* sound = find(handle);
  if (sound == nullptr) {
    return -1;
  }
  sound->volume = std::clamp(volume, 0, 255);
  return 0;
}

int SoundStore::play(int handle, PlayKind kind) {
  Sound* sound = find(handle);
  if (sound != nullptr && !sound->waitingPath.empty()) {
    decodeWaiting(true);
  }
  if (sound == nullptr || host_ == nullptr || (sound->chunk == nullptr && sound->music == nullptr)) {
    return -1;
  }
  int& voice = sound->voices[sound->nextVoice];
  sound->nextVoice = (sound->nextVoice + 1) % sound->voices.size();
  if (voice >= 0 && host_->voicePlaying(voice)) {
    host_->stopVoice(voice);
  }
  voice = host_->startVoice(sound->clip, kind == PlayKind::Loop, sound->volume);
  return voice >= 0 ? 0 : -1;
}

int SoundStore::isPlaying(int handle) {
  Sound* sound = find(handle);
  if (sound == nullptr) {
    return -1;
  }
  if (host_ == nullptr) {
    return 0;
  }
  const auto playing = [this](int voice) { return voice >= 0 && host_->voicePlaying(voice); };
  return std::any_of(sound->voices.begin(), sound->voices.end(), playing) ? 1 : 0;
}

int SoundStore::stop(int handle) {
  Sound* sound = find(handle);
  if (sound == nullptr) {
    return -1;
  }
  stopVoices(*sound);
  return 0;
}

int SoundStore::remove(int handle) {
  Sound* sound = find(handle);
  if (sound == nullptr) {
    return -1;
  }
  stopVoices(*sound);
  sounds_.erase(handle);
  return 0;
}

SoundStore::Sound* SoundStore::find(int handle) {
  const auto found = sounds_.find(handle);
  return found == sounds_.end() ? nullptr : found->second.get();
}

void SoundStore::stopVoices(Sound& sound) {
  for (int& voice : sound.voices) {
    if (voice >= 0 && host_ != nullptr && host_->voicePlaying(voice)) {
      host_->stopVoice(voice);
    }
    voice = -1;
  }
}

// Frees without asking the host: at shut-down the host may be gone already,
// and the mixer silences a chunk's channels itself when it frees it.
void SoundStore::freeAll() {
  sounds_.clear();
  anyWaiting_ = false;
}

}  // namespace platform
