// The least an SDL2 program does to show what the game shows at its start:
// the same window, renderer and audio device, and one black frame. Built
// only into the start benchmark's yardstick (bench/startup), not into the
// game; it lives here because only this folder speaks to SDL.
#include "platform/BareStart.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/store/SoundFormat.h"

namespace platform {

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* frame = nullptr;
SDL_AudioDeviceID audio = 0;

void silence(void* /*user*/, Uint8* stream, int length) {
  std::memset(stream, 0, static_cast<std::size_t>(length));
}

}  // namespace

bool showBareBlackFrame(bool windowed) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "bare start: %s\n", SDL_GetError());
    return false;
  }
  window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                            windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (window && !renderer) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
  }
  frame = renderer
              ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 640, 480)
              : nullptr;
  if (!frame) {
    std::fprintf(stderr, "bare start: %s\n", SDL_GetError());
    return false;
  }
  // The game's sound format. Where the sound card cannot be opened, SDL's
  // silent driver, started again from scratch as in the game.
  SDL_AudioSpec wanted{};
  wanted.freq = kSoundOutput.rate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = static_cast<Uint8>(kSoundOutput.channels);
  wanted.samples = 1024;
  wanted.callback = silence;
  for (const char* driver : {static_cast<const char*>(nullptr), "dummy"}) {
    if (driver != nullptr) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) continue;
    audio = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (audio != 0) break;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (audio != 0) SDL_PauseAudioDevice(audio, 0);

  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  // The frame goes up as the game's does: copied into the texture, then drawn.
  const std::vector<Uint32> black(640 * 480, 0);
  SDL_UpdateTexture(frame, nullptr, black.data(), 640 * 4);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  // Centred at the largest whole factor, as the game shows it on the
  // software path.
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  const int scale = std::max(1, std::min(w / 640, h / 480));
  const SDL_Rect target{(w - 640 * scale) / 2, (h - 480 * scale) / 2, 640 * scale, 480 * scale};
  SDL_RenderCopy(renderer, frame, nullptr, &target);
  SDL_RenderPresent(renderer);
  return true;
}

void closeBareStart() {
  if (audio != 0) SDL_CloseAudioDevice(audio);
  if (frame) SDL_DestroyTexture(frame);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  audio = 0;
  frame = nullptr;
  renderer = nullptr;
  window = nullptr;
  SDL_Quit();
}

}  // namespace platform
