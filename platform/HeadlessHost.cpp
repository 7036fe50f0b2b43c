/*
 * Implements a windowless host whose clock moves only through sleep and event pumps, with each
 * pump counting one main-loop pass. Input for a pass is built lazily on first read from the script
 * plus the holds, then reused for the rest of that pass. Presented canvases are handed to the
 * callback and copied as the last frame. Sound starts and stops are logged, and voices are judged
 * playing against the virtual clock.
 */
#include "platform/HeadlessHost.h"

#include <algorithm>

#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/store/SoundStore.h"

namespace platform {

void HeadlessHost::holdKey(int keyCode, int first, int last) {
  // Codes outside 0..255 would index past the 256-entry key array, so no hold is added for them.
  if (keyCode < 0 || keyCode > 255) return;
  // Holds run after the script and only set keys, so they never release a key the script holds.
  holds_.push_back([=](int pass, InputFrame& frame) {
    if (pass >= first && pass <= last) frame.keys[static_cast<std::size_t>(keyCode)] = 1;
  });
}

void HeadlessHost::holdPad(std::uint32_t bits, int first, int last) {
  holds_.push_back([=](int pass, InputFrame& frame) {
    // Bits are ORed onto whatever the script returned for that pass.
    if (pass >= first && pass <= last) frame.pad |= bits;
  });
}

bool HeadlessHost::open(const WindowSettings& settings, std::string& error) {
  if (!openFailure_.empty()) {
    error = openFailure_;
    return false;
  }
  settings_ = settings;
  std::string soundError;
  // Sounds are decoded for real, so a broken file fails here as it would
  // for a player; nothing is heard.
  openSoundDecoder(false, soundError);
  open_ = true;
  return true;
}

void HeadlessHost::close() {
  if (!open_) return;
  closeSoundDecoder();
  // Clearing the voices makes every earlier voice id read as not playing.
  voices_.clear();
  open_ = false;
}

void HeadlessHost::sleep(int ms) {
  if (ms > 0) nowMs_ += static_cast<std::uint32_t>(ms);
}

bool HeadlessHost::pumpEvents() {
  ++passes_;
  // A negative ms-per-pump counts as zero.
  nowMs_ += static_cast<std::uint32_t>(std::max(0, msPerPump_));
  // With closeAtPass(3), the first two pumps return true and the third returns false.
  return closeAtPass_ < 0 || passes_ < closeAtPass_;
}

const InputFrame& HeadlessHost::currentInput() {
  // Before any pump, passes_ is 0 and inputPass_ is -1, so the first read builds pass 0.
  if (inputPass_ != passes_) {
    inputPass_ = passes_;
    input_ = script_ ? script_(passes_) : InputFrame{};
    for (const auto& hold : holds_) hold(passes_, input_);
  }
  return input_;
}

void HeadlessHost::readKeys(std::uint8_t keys[256]) {
  const InputFrame& frame = currentInput();
  std::copy(frame.keys.begin(), frame.keys.end(), keys);
}

std::uint32_t HeadlessHost::padBits() { return currentInput().pad; }

void HeadlessHost::present(const Canvas& canvas) {
  // The index is taken before counting, so the first frame is index 0.
  if (presentCallback_) presentCallback_(canvas, framesPresented_);
  lastFrame_.assign(canvas.pixels(), canvas.pixels() + Canvas::kWidth * Canvas::kHeight);
  ++framesPresented_;
}

bool HeadlessHost::saveLastFrame(const std::string& pngPath) const {
  if (lastFrame_.empty()) return false;
  return writePng(pngPath, lastFrame_.data(), Canvas::kWidth, Canvas::kHeight);
}

int HeadlessHost::startVoice(const SoundClip& clip, bool loop, int volume) {
  soundCalls_.push_back({SoundCall::Kind::Start, clip.handle, loop, volume, nowMs_});
  // Negative clip lengths become zero, so such a non-looping voice never reads as playing.
  voices_.push_back({clip.handle, loop, nowMs_, static_cast<std::uint32_t>(std::max(0, clip.lengthMs)), false});
  // The id is the voice's index in voices_.
  return static_cast<int>(voices_.size()) - 1;
}

void HeadlessHost::stopVoice(int voice) {
  // Unknown or already finished voices record no Stop call.
  if (!voicePlaying(voice)) return;
  Voice& v = voices_[static_cast<std::size_t>(voice)];
  v.stopped = true;
  soundCalls_.push_back({SoundCall::Kind::Stop, v.handle, v.loop, 0, nowMs_});
}

bool HeadlessHost::voicePlaying(int voice) {
  if (voice < 0 || voice >= static_cast<int>(voices_.size())) return false;
  const Voice& v = voices_[static_cast<std::size_t>(voice)];
  // A voice started at 100 ms with a 250 ms clip stops playing once the clock reaches 350.
  if (v.stopped) return false;
  // A voice sounds for its clip's length on the virtual clock, or forever when looping.
  return v.loop || nowMs_ - v.startMs < v.lengthMs;
}

}  // namespace platform
