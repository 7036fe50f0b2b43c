// The format the sound output is opened in: 16-bit samples at this rate and
// channel count. A sound file made in it loads without a conversion, which
// for a long effect would otherwise cost milliseconds of the frame that
// first plays it.
#pragma once

namespace platform {

struct SoundFormat {
  int rate;      // frames a second
  int channels;  // samples a frame
};

inline constexpr SoundFormat kSoundOutput{44100, 2};

}  // namespace platform
