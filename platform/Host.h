// The seam between the platform layer and the machine it runs on: the clock,
// the window and its events, the input devices, the presentation of finished
// frames and the playing of sounds. `SdlHost` is the real machine;
// `HeadlessHost` is a scripted one for tests and benchmarks. Pictures, fonts,
// files and the renderer are the same for both.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class Canvas;

struct WindowSettings {
  bool windowed = true;
  bool vsync = true;
  std::string caption;
  // A PNG in the working folder for the window icon; empty for none.
  std::string iconPath;
};

// A sound as the host plays it: decoded whole, or music read from its file
// as it plays (only one piece of music sounds at a time).
struct SoundClip {
  void* native = nullptr;  // the decoder's sample buffer (a Mix_Chunk)
  int lengthMs = 0;
  int handle = 0;          // the platform handle, for recording
  void* stream = nullptr;  // music instead of `native` (a Mix_Music)
};

class Host {
 public:
  virtual ~Host() = default;

  // Joins the window system, no window yet, so that what the start does next
  // can go on while `open` makes the window. `open` joins it where this was
  // not called. On failure, false with a message for the player in `error`.
  virtual bool connect(std::string& /*error*/) { return true; }
  // Opens the window and the sound output (SdlHost: begins opening it, to
  // open once the first frame is shown). On failure, false with a message for
  // the player in `error`.
  virtual bool open(const WindowSettings& settings, std::string& error) = 0;
  // Closes what `open` opened, and leaves the window system if `connect`
  // joined it, also where no window was opened.
  virtual void close() = 0;

  virtual std::uint32_t milliseconds() = 0;
  virtual void sleep(int ms) = 0;
  // Handles window events; false once the window is closing. While the window
  // is inactive it blocks until it is active again or closes.
  virtual bool pumpEvents() = 0;
  // The keyboard in settings-file key codes: 1 for down, 0 for up. A key
  // pressed since the last event pump is down until the next one even when
  // it has been let go already, so a tap is never missed.
  virtual void readKeys(std::uint8_t keys[256]) = 0;
  // The pad's bits, with its pressed buttons kept as the keys are.
  virtual std::uint32_t padBits() = 0;
  virtual void present(const Canvas& canvas) = 0;
  // Whether presenting waits for the display's refresh, changed while open.
  virtual void setVSync(bool wait) = 0;

  // A voice plays a clip once or looping at volume 0-255; -1 when it cannot.
  virtual int startVoice(const SoundClip& clip, bool loop, int volume) = 0;
  virtual void stopVoice(int voice) = 0;
  virtual bool voicePlaying(int voice) = 0;

  // The seed of the random generator at start-up.
  virtual std::uint64_t randomSeed() = 0;

  // Shows a message to the player in a box of its own, over the window when
  // one is open, and returns once it is closed. Callable whether open or not;
  // where no display exists nothing shows.
  virtual void showMessageBox(const std::string& title, const std::string& text) = 0;
};

}  // namespace platform
