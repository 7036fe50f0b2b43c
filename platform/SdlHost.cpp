#include "platform/SdlHost.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/KeyCodes.h"
#include "platform/MediaLibraries.h"
#include "platform/PresentLayout.h"
#include "platform/render/Canvas.h"
#include "platform/store/SoundStore.h"

namespace platform {
namespace {

// The left stick counts as a direction past about a quarter of its travel.
constexpr int kStickDeadZone = 8000;
constexpr int kTriggerThreshold = 16000;

// Pad button numbers (from 1) in the order players know from common pads:
// A, B, X, Y, the shoulders, Back, Start, the stick clicks.
constexpr SDL_GameControllerButton kPadButtons[] = {
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,         SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK,
};

// The voice numbers of music carry this in place of a mixing channel.
constexpr int kMusicChannel = 0xFF;

enum PadBit : std::uint32_t { kPadDown = 1u << 0, kPadLeft = 1u << 1, kPadRight = 1u << 2, kPadUp = 1u << 3 };

// glGetString and its GL_RENDERER, looked up at run time so that the game
// needs no OpenGL headers or library of its own.
using GlGetString = const unsigned char* (*)(unsigned int);
constexpr unsigned int kGlRenderer = 0x1F01;

// The renderer string of the OpenGL context current on this thread, which an
// OpenGL renderer makes current when it is created; empty without one.
std::string currentGlRenderer() {
  if (SDL_GL_GetCurrentContext() == nullptr) return {};
  const auto getString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return {};
  const unsigned char* name = getString(kGlRenderer);
  return name != nullptr ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

bool isSdlSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr &&
         std::string_view(info.name) == "software";
}

RendererKind kindOf(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return RendererKind::Accelerated;
  RendererDescription description;
  description.driver = info.name != nullptr ? info.name : "";
  description.softwareFlag = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  std::string glRenderer;
  if (description.driver.starts_with("opengl")) glRenderer = currentGlRenderer();
  description.glRenderer = glRenderer;
  return rendererKindOf(description);
}

// The pad bit a button stands for; 0 for a button the game does not read.
std::uint32_t padBitOf(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kPadRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return kPadUp;
    default: break;
  }
  int number = 1;
  for (SDL_GameControllerButton b : kPadButtons) {
    if (b == button) return 1u << (number + 3);
    ++number;
  }
  return 0;
}

}  // namespace

struct SdlHost::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* frame = nullptr;
  SDL_GameController* pad = nullptr;
  bool videoUp = false;
  bool closing = false;
  bool inactive = false;
  RendererKind rendererKind = RendererKind::Accelerated;
  // The layout the last frame was presented with, and whether the target
  // still holds its black bars (a renderer that draws on the processor
  // keeps the window's picture from frame to frame).
  PresentLayout layout;
  int targetWidth = 0;
  int targetHeight = 0;
  bool frameScaleSet = false;
  bool barsDrawn = false;
  // The voice last started on each mixing channel, so a finished voice is not
  // mistaken for the sound that took its channel over.
  std::vector<int> channelVoice;
  // The voice of the music last started; only one piece plays at a time.
  int musicVoice = -1;
  int nextVoice = 0;
  // Keys (by scancode) and pad bits pressed during the latest event pump. The
  // device state is a snapshot taken at the pump, so a press and release
  // that both came in since the last one would otherwise leave no trace:
  // they read as down until the next pump, one pass, one trigger.
  std::array<bool, SDL_NUM_SCANCODES> keysPressed{};
  std::uint32_t padPressed = 0;

  void openFirstPad() {
    if (pad) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_IsGameController(i) && (pad = SDL_GameControllerOpen(i))) return;
    }
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        closing = true;
        break;
      case SDL_WINDOWEVENT:
        // Activity follows the window events, not the focus flag: some video
        // drivers never hand a window the input focus at all.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          inactive = true;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                   event.window.event == SDL_WINDOWEVENT_RESTORED) {
          inactive = false;
        }
        // The window's picture may have been lost or remade: paint the bars again.
        if (event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_RESIZED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
          barsDrawn = false;
        }
        break;
      case SDL_KEYDOWN:
        if (const int scancode = static_cast<int>(event.key.keysym.scancode);
            event.key.repeat == 0 && scancode >= 0 && scancode < SDL_NUM_SCANCODES) {
          keysPressed[static_cast<std::size_t>(scancode)] = true;
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == event.cbutton.which) {
          padPressed |= padBitOf(event.cbutton.button);
        }
        break;
      case SDL_CONTROLLERDEVICEADDED:
        openFirstPad();
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == event.cdevice.which) {
          SDL_GameControllerClose(pad);
          pad = nullptr;
          openFirstPad();
        }
        break;
      default:
        break;
    }
  }

  bool createWindow(const WindowSettings& settings, std::string& error) {
    const Uint32 flags = settings.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(settings.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              Canvas::kWidth, Canvas::kHeight, flags);
    if (!window) {
      error = std::string("no display available: ") + SDL_GetError();
      return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // SDL's software renderer then hands its picture to the window system
    // directly, not through an OpenGL texture of the whole window, which
    // without a graphics processor is one more copy and stretch on the
    // processor.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const Uint32 vsync = settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
    rendererKind = renderer ? kindOf(renderer) : RendererKind::Software;
    if (renderer && rendererKind == RendererKind::Software && !isSdlSoftware(renderer)) {
      // An OpenGL drawn by a software rasteriser: SDL's software renderer
      // does the same work with less copying.
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsync);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
      error = std::string("cannot draw into the window: ") + SDL_GetError();
      return false;
    }
    frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                              Canvas::kWidth, Canvas::kHeight);
    if (!frame) {
      error = std::string("cannot draw into the window: ") + SDL_GetError();
      return false;
    }
    return true;
  }

  void showIcon(const std::string& iconPath) {
    if (iconPath.empty() || !std::filesystem::exists(iconPath)) return;
    if (SDL_Surface* icon = pictureLibrary().IMG_Load(iconPath.c_str())) {
      SDL_SetWindowIcon(window, icon);
      SDL_FreeSurface(icon);
    }
  }

  // Full screen keeps the 4:3 picture whole and centred, with black bars.
  // The layout follows the target's size, which may change while open.
  void placeFrame() {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) w = h = 0;
    if (w == targetWidth && h == targetHeight && frameScaleSet) return;
    targetWidth = w;
    targetHeight = h;
    layout = choosePresentLayout(w, h, rendererKind);
    SDL_SetTextureScaleMode(frame, layout.filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    frameScaleSet = true;
    barsDrawn = false;
  }
};

SdlHost::SdlHost() : impl_(std::make_unique<Impl>()) {}

SdlHost::~SdlHost() { close(); }

bool SdlHost::connect(std::string& error) {
  if (impl_->videoUp) return true;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("no display available: ") + SDL_GetError();
    SDL_Quit();
    return false;
  }
  impl_->videoUp = true;
  // The picture and font libraries load while the window system makes the
  // window: both take milliseconds, the window mostly in waiting for the
  // display. Not before SDL's start: measured, the two then wait for each
  // other at the program loader, which SDL's start uses too, and together
  // take longer than one after the other.
  beginLoadingMediaLibraries();
  return true;
}

bool SdlHost::open(const WindowSettings& settings, std::string& error) {
  // A window already open goes first; a connection made for this one stays.
  if (impl_->window) close();
  if (!connect(error)) return false;
  const bool windowMade = impl_->createWindow(settings, error);
  std::string libraryError;
  const bool librariesLoaded = mediaLibraries(&libraryError) != nullptr;
  if (!windowMade || !librariesLoaded) {
    if (windowMade) error = libraryError;
    close();
    return false;
  }
  impl_->showIcon(settings.iconPath);
  impl_->openFirstPad();
  // Begun once the first frame is shown (see present): the sound library's
  // loading, beside the making of the window or the first frame, slows them
  // by as much as it takes. Meanwhile nothing here calls SDL's sound
  // functions or the mixer before a sound has played, nor sets a hint.
  beginOpeningSoundDecoder(true, true);
  impl_->channelVoice.assign(static_cast<std::size_t>(kMixingChannels), -1);
  impl_->closing = false;
  impl_->inactive = false;
  return true;
}

void SdlHost::close() {
  Impl& s = *impl_;
  if (!s.videoUp) return;
  // A start that failed early may leave the libraries still loading: the
  // load ends before SDL does, and before the program can.
  mediaLibraries();
  closeSoundDecoder();
  if (s.pad) SDL_GameControllerClose(s.pad);
  if (s.frame) SDL_DestroyTexture(s.frame);
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  if (s.window) SDL_DestroyWindow(s.window);
  s = Impl{};
  SDL_Quit();
}

std::uint32_t SdlHost::milliseconds() { return SDL_GetTicks(); }

void SdlHost::sleep(int ms) {
  if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
}

bool SdlHost::pumpEvents() {
  Impl& s = *impl_;
  SDL_Event event;
  s.keysPressed.fill(false);
  s.padPressed = 0;
  while (!s.closing && SDL_PollEvent(&event)) s.handle(event);
  // An inactive window pauses the game here until it comes back or closes.
  while (!s.closing && s.inactive && SDL_WaitEvent(&event)) s.handle(event);
  return !s.closing;
}

void SdlHost::readKeys(std::uint8_t keys[256]) {
  std::fill(keys, keys + 256, 0);
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  const Impl& s = *impl_;
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    const bool held = scancode < count && state[scancode] != 0;
    if (!held && !s.keysPressed[static_cast<std::size_t>(scancode)]) continue;
    if (const int code = keyCodeFromScancode(scancode)) keys[code] = 1;
  }
}

std::uint32_t SdlHost::padBits() {
  SDL_GameController* pad = impl_->pad;
  if (!pad) return 0;
  std::uint32_t bits = impl_->padPressed;
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)) != 0) bits |= padBitOf(b);
  }
  const int x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  const int y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  if (y > kStickDeadZone) bits |= kPadDown;
  if (x < -kStickDeadZone) bits |= kPadLeft;
  if (x > kStickDeadZone) bits |= kPadRight;
  if (y < -kStickDeadZone) bits |= kPadUp;
  // The triggers follow as buttons 11 and 12.
  if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerThreshold) bits |= 1u << (11 + 3);
  if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerThreshold) bits |= 1u << (12 + 3);
  return bits;
}

void SdlHost::present(const Canvas& canvas) {
  Impl& s = *impl_;
  if (!s.frame) return;
  SDL_UpdateTexture(s.frame, nullptr, canvas.pixels(), Canvas::kWidth * 4);
  s.placeFrame();
  // A renderer on the graphics card may hand out any old buffer to draw
  // into, so it is cleared every frame. One on the processor keeps what the
  // last frame left: the bars need painting only when they have changed, and
  // not at all when the picture covers the whole target.
  const bool keepsPicture = s.rendererKind == RendererKind::Software;
  if (!keepsPicture || (!s.barsDrawn && !s.layout.coversTarget(s.targetWidth, s.targetHeight))) {
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
  }
  s.barsDrawn = true;
  const PresentRect& p = s.layout.picture;
  if (p.w > 0 && p.h > 0) {
    const SDL_Rect target{p.x, p.y, p.w, p.h};
    SDL_RenderCopy(s.renderer, s.frame, nullptr, &target);
  }
  SDL_RenderPresent(s.renderer);
  allowSoundDecoderOpening();
}

void SdlHost::setVSync(bool wait) {
  // A renderer that cannot change it keeps the setting it was made with.
  if (impl_->renderer) SDL_RenderSetVSync(impl_->renderer, wait ? 1 : 0);
}

int SdlHost::startVoice(const SoundClip& clip, bool loop, int volume) {
  Impl& s = *impl_;
  if (clip.stream) {
    soundLibrary().Mix_VolumeMusic(volume * MIX_MAX_VOLUME / 255);
    if (soundLibrary().Mix_PlayMusic(static_cast<Mix_Music*>(clip.stream), loop ? -1 : 1) != 0) return -1;
    s.musicVoice = (s.nextVoice++ & 0x7FFFFF) << 8 | kMusicChannel;
    return s.musicVoice;
  }
  if (!clip.native) return -1;
  const int channel = soundLibrary().Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(clip.native), loop ? -1 : 0);
  if (channel < 0 || channel >= static_cast<int>(s.channelVoice.size())) return -1;
  soundLibrary().Mix_Volume(channel, volume * MIX_MAX_VOLUME / 255);
  const int voice = (s.nextVoice++ & 0x7FFFFF) << 8 | channel;
  s.channelVoice[static_cast<std::size_t>(channel)] = voice;
  return voice;
}

void SdlHost::stopVoice(int voice) {
  if (!voicePlaying(voice)) return;
  if ((voice & 0xFF) == kMusicChannel) {
    soundLibrary().Mix_HaltMusic();
  } else {
    soundLibrary().Mix_HaltChannel(voice & 0xFF);
  }
}

bool SdlHost::voicePlaying(int voice) {
  const Impl& s = *impl_;
  if (voice < 0) return false;
  if ((voice & 0xFF) == kMusicChannel) return voice == s.musicVoice && soundLibrary().Mix_PlayingMusic() != 0;
  const std::size_t channel = static_cast<std::size_t>(voice & 0xFF);
  return channel < s.channelVoice.size() && s.channelVoice[channel] == voice &&
         soundLibrary().Mix_Playing(static_cast<int>(channel)) != 0;
}

std::uint64_t SdlHost::randomSeed() {
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
         SDL_GetPerformanceCounter();
}

void SdlHost::showMessageBox(const std::string& title, const std::string& text) {
  // SDL shows the box also before it is started or after it has ended; over
  // the window, the box cannot hide behind a full-screen game. Without a
  // display it fails, and standard error is all there is.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), impl_->window);
}

}  // namespace platform
