// The game as build/game/game starts it, run by the start benchmark: once the
// first frame is on the screen it writes the moment (the monotonic clock in
// nanoseconds) and the processor time used so far (all threads, in
// nanoseconds) to standard output as "shown <when> <cpu>", then closes as if
// the window's close button were pressed.
#include "ShownLine.h"
#include "frame/GameMain.h"
#include "platform/SdlHost.h"
#include "scenes/title/ModeTitle.h"

namespace {

// The real host, closing after its first presented frame.
class FirstFrameHost final : public platform::Host {
 public:
  bool connect(std::string& error) override { return host_.connect(error); }
  bool open(const platform::WindowSettings& settings, std::string& error) override {
    return host_.open(settings, error);
  }
  void close() override { host_.close(); }
  std::uint32_t milliseconds() override { return host_.milliseconds(); }
  void sleep(int ms) override { host_.sleep(ms); }
  bool pumpEvents() override { return host_.pumpEvents() && !shown_; }
  void readKeys(std::uint8_t keys[256]) override { host_.readKeys(keys); }
  std::uint32_t padBits() override { return host_.padBits(); }
  void present(const platform::Canvas& canvas) override {
    host_.present(canvas);
    if (shown_) return;
    shown_ = true;
    writeShownLine();
  }
  void setVSync(bool wait) override { host_.setVSync(wait); }
  int startVoice(const platform::SoundClip& clip, bool loop, int volume) override {
    return host_.startVoice(clip, loop, volume);
  }
  void stopVoice(int voice) override { host_.stopVoice(voice); }
  bool voicePlaying(int voice) override { return host_.voicePlaying(voice); }
  std::uint64_t randomSeed() override { return host_.randomSeed(); }
  void showMessageBox(const std::string& title, const std::string& text) override {
    host_.showMessageBox(title, text);
  }

 private:
  platform::SdlHost host_;
  bool shown_ = false;
};

}  // namespace

int main() {
  FirstFrameHost host;
  return runGame(host, createTitleMode, titleModePictures());
}
