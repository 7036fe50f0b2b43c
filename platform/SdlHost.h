// The real machine: an SDL window presenting the software frame scaled to
// fit, the keyboard and the first game pad, the wall clock and the sound card.
#pragma once

#include <array>
#include <memory>

#include "platform/Host.h"

namespace platform {

class SdlHost final : public Host {
 public:
  SdlHost();
  ~SdlHost() override;

  bool connect(std::string& error) override;
  bool open(const WindowSettings& settings, std::string& error) override;
  void close() override;
  std::uint32_t milliseconds() override;
  void sleep(int ms) override;
  bool pumpEvents() override;
  void readKeys(std::uint8_t keys[256]) override;
  std::uint32_t padBits() override;
  void present(const Canvas& canvas) override;
  void setVSync(bool wait) override;
  int startVoice(const SoundClip& clip, bool loop, int volume) override;
  void stopVoice(int voice) override;
  bool voicePlaying(int voice) override;
  std::uint64_t randomSeed() override;
  void showMessageBox(const std::string& title, const std::string& text) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
