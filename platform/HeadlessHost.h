// A host without a window, for tests and benchmarks: a virtual clock that
// only waiting advances, scripted keys and pad per main-loop pass, every
// presented frame readable as pixels, and sounds recorded instead of heard.
// Pictures, fonts and sound decoding are the real ones.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Host.h"

namespace platform {

// What the player holds during one pass.
struct InputFrame {
  std::array<std::uint8_t, 256> keys{};
  std::uint32_t pad = 0;
};

class HeadlessHost final : public Host {
 public:
  struct SoundCall {
    enum class Kind { Start, Stop } kind;
    int handle;  // the platform sound handle
    bool loop;
    int volume;
    std::uint32_t atMs;
  };
  struct MessageBoxCall {
    std::string title;
    std::string text;
    bool windowOpen;  // whether it was shown over the window
  };

  // The input of pass p, where p counts the event pumps so far (0 before the
  // first). The default script holds nothing.
  using InputScript = std::function<InputFrame(int pass)>;

  HeadlessHost() = default;

  void setInputScript(InputScript script) { script_ = std::move(script); }
  // Holds a key from pass `first` to pass `last`, inclusive; adds to the script.
  void holdKey(int keyCode, int first, int last);
  void holdPad(std::uint32_t bits, int first, int last);
  // The window reports closing at the start of this pass (-1: never).
  void closeAtPass(int pass) { closeAtPass_ = pass; }
  // Makes `open` fail as on a machine without a display.
  void failOpen(std::string message) { openFailure_ = std::move(message); }
  void setRandomSeed(std::uint64_t seed) { seed_ = seed; }
  // Every pump also moves the clock on by this much, as if updating took time.
  void setMsPerPump(int ms) { msPerPump_ = ms; }
  // Called with every presented frame, before it is kept.
  void onPresent(std::function<void(const Canvas&, int frameIndex)> callback) {
    presentCallback_ = std::move(callback);
  }

  bool isOpen() const { return open_; }
  int passes() const { return passes_; }
  int framesPresented() const { return framesPresented_; }
  // The last presented frame, 640 x 480 pixels 0x00RRGGBB; empty before one.
  const std::vector<std::uint32_t>& lastFrame() const { return lastFrame_; }
  bool saveLastFrame(const std::string& pngPath) const;
  const std::vector<SoundCall>& soundCalls() const { return soundCalls_; }
  // Every message box asked for, in order; none waits for a player.
  const std::vector<MessageBoxCall>& messageBoxes() const { return messageBoxes_; }
  // The settings the window opened with, and the vsync wait as last set
  // while open.
  const WindowSettings& windowSettings() const { return settings_; }
  std::uint32_t now() const { return nowMs_; }

  bool open(const WindowSettings& settings, std::string& error) override;
  void close() override;
  std::uint32_t milliseconds() override { return nowMs_; }
  void sleep(int ms) override;
  bool pumpEvents() override;
  void readKeys(std::uint8_t keys[256]) override;
  std::uint32_t padBits() override;
  void present(const Canvas& canvas) override;
  // Recorded only: presenting never waits on the virtual clock.
  void setVSync(bool wait) override { settings_.vsync = wait; }
  int startVoice(const SoundClip& clip, bool loop, int volume) override;
  void stopVoice(int voice) override;
  bool voicePlaying(int voice) override;
  std::uint64_t randomSeed() override { return seed_; }
  void showMessageBox(const std::string& title, const std::string& text) override {
    messageBoxes_.push_back({title, text, open_});
  }

 private:
  struct Voice {
    int handle;
    bool loop;
    std::uint32_t startMs;
    std::uint32_t lengthMs;
    bool stopped;
  };
  const InputFrame& currentInput();

  InputScript script_;
  std::vector<std::function<void(int, InputFrame&)>> holds_;
  int closeAtPass_ = -1;
  std::string openFailure_;
  std::uint64_t seed_ = 1;
  int msPerPump_ = 0;
  std::function<void(const Canvas&, int)> presentCallback_;

  bool open_ = false;
  WindowSettings settings_;
  std::uint32_t nowMs_ = 0;
  int passes_ = 0;
  int inputPass_ = -1;
  InputFrame input_;
  int framesPresented_ = 0;
  std::vector<std::uint32_t> lastFrame_;
  std::vector<SoundCall> soundCalls_;
  std::vector<MessageBoxCall> messageBoxes_;
  std::vector<Voice> voices_;
};

}  // namespace platform
