#include "platform/Platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "platform/Host.h"
#include "platform/InstanceLock.h"
#include "platform/Random.h"
#include "platform/render/Canvas.h"
#include "platform/render/KeptRotation.h"
#include "platform/store/FileStore.h"
#include "platform/store/FontStore.h"
#include "platform/store/ImageStore.h"
#include "platform/store/SoundStore.h"

namespace platform {
namespace {

// The lock file that keeps a second copy from running in the same folder.
constexpr const char* kLockFile = "game.lock";
// The icon the window shows, when the working folder has one.
constexpr const char* kIconFile = "icon.png";

// Everything the platform holds. Built on first use and destroyed after
// every static object of the game that was built later.
struct State {
  Host* host = nullptr;
  bool connected = false;  // to the window system, by the host
  bool started = false;
  WindowSettings window;
  InstanceLock lock;
  Canvas canvas;
  ImageStore images;
  // Turned pictures kept between frames, by picture handle.
  std::map<int, KeptRotation> kept;
  FontStore fonts;
  SoundStore sounds;
  FileStore files;
  std::uint8_t keys[256] = {};
};

State& state() {
  static State s;
  return s;
}

std::uint32_t toRgb(int colour) {
  return colour == -1 ? 0xFFFFFFu : static_cast<std::uint32_t>(colour) & 0xFFFFFFu;
}

int clampChannel(int c) { return std::clamp(c, 0, 255); }

const TextureView* picture(int handle) { return state().images.find(handle); }

const TextureView* pictureFor(int handle, int transparent) {
  return state().images.findForDrawing(handle, transparent != 0);
}

bool started() { return state().started && state().host; }

void refreshKeys() {
  State& s = state();
  if (started()) {
    s.host->readKeys(s.keys);
  } else {
    std::fill(std::begin(s.keys), std::end(s.keys), 0);
  }
}

void complain(const std::string& message) { ReportToPlayer(message); }

// What a session draws and holds starts as in a new process, whatever an
// earlier session or calls made before this start left behind. Fonts made
// before the start are kept: the game makes some then and uses them after.
void startFromCleanSession() {
  State& s = state();
  s.canvas.reset();
  s.images.clear();
  s.kept.clear();
  s.sounds.attach(nullptr);
  s.files.closeAll();
  std::fill(std::begin(s.keys), std::end(s.keys), 0);
}

// Shut-down leaves nothing for the next session: settings go back to their
// defaults and the font store is as new, so fonts made before the next start
// are made for it.
void forgetSession() {
  State& s = state();
  s.sounds.attach(nullptr);
  s.images.clear();
  s.images.dropPrefetched();
  s.kept.clear();
  s.fonts.reset();
  s.files.closeAll();
  s.window = WindowSettings{};
}

}  // namespace
}  // namespace platform

using platform::state;

void platformUseHost(platform::Host* host) { state().host = host; }

// ---- Start-up, shut-down, loop ---------------------------------------------

void SetWindowIconResource() { state().window.iconPath = platform::kIconFile; }

void EnableLogFile(int) {}

int ChangeWindowMode(int windowed) {
  state().window.windowed = windowed != 0;
  return 0;
}

void SetWindowCaption(const char* utf8Caption) { state().window.caption = utf8Caption ? utf8Caption : ""; }

int platformLockFolder() {
  auto& s = state();
  if (s.lock.held()) return 0;
  if (!s.lock.acquire(platform::kLockFile)) {
    // Only a lock held by someone else means a second copy. A folder the game
    // may not write to, or a lock file it may not open, is told with the
    // system's reason so the player can put that right instead.
    if (s.lock.heldElsewhere()) {
      platform::complain("another copy of the game is already running in this folder");
    } else {
      std::error_code ignored;
      const std::filesystem::path lockPath = std::filesystem::absolute(platform::kLockFile, ignored);
      platform::complain("cannot use the lock file " + lockPath.string() + ": " +
                         std::strerror(s.lock.failure()));
    }
    return -1;
  }
  return 0;
}

int platformConnect() {
  auto& s = state();
  if (s.started || s.connected) return 0;
  if (!s.host) {
    platform::complain("the game has no host to run on");
    return -1;
  }
  if (platformLockFolder() == -1) return -1;
  std::string error;
  if (!s.host->connect(error)) {
    platform::complain(error);
    s.images.dropPrefetched();
    s.lock.release();
    return -1;
  }
  s.connected = true;
  return 0;
}

namespace {

// What a start that failed after joining the window system leaves: nothing.
int failStart(const std::string& error) {
  auto& s = state();
  platform::complain(error);
  // The decoding thread lets go of SDL before SDL ends.
  s.images.dropPrefetched();
  s.host->close();
  s.connected = false;
  s.fonts.reset();
  s.lock.release();
  return -1;
}

}  // namespace

int platformStart() {
  auto& s = state();
  if (s.started) return 0;
  if (platformConnect() == -1) return -1;
  platform::startFromCleanSession();
  std::string error;
  // A missing font is told before a window opens; the face itself is opened
  // once the host has loaded the font library.
  const std::string fontFile = platform::findFontFile();
  if (fontFile.empty()) {
    return failStart("font not found: install the Debian package "
                     "fonts-ipafont-gothic (sudo apt-get install fonts-ipafont-gothic)");
  }
  if (!s.host->open(s.window, error)) return failStart(error);
  if (!s.fonts.open(fontFile, error)) return failStart(error);
  s.sounds.attach(s.host);
  platform::seedRandom(s.host->randomSeed());
  s.started = true;
  return 0;
}

int platformEnd() {
  auto& s = state();
  if (!s.started) {
    // Settings given for a session that never started go too, and so do a
    // lock and a connection made for it.
    s.window = platform::WindowSettings{};
    if (s.connected) {
      s.images.dropPrefetched();
      s.host->close();
    }
    s.connected = false;
    s.lock.release();
    return -1;
  }
  platform::forgetSession();
  s.host->close();
  s.connected = false;
  s.lock.release();
  s.started = false;
  return 0;
}

// Called after the start in the game's start-up order, so the running host
// learns it as well as the next opening.
void SetFlipVSyncWait(int wait) {
  state().window.vsync = wait != 0;
  if (platform::started()) state().host->setVSync(wait != 0);
}

int SelectDrawTarget(int) { return 0; }

void SetTextureSplitting(int) {}

// Black is the only colour key the game uses; pictures carry it from decoding.
void SetTransparentColor(int, int, int) {}

void SetSamplingFilter(int filter) { state().canvas.setBilinear(filter != 0); }

int GetMillisecondCount() { return platform::started() ? static_cast<int>(state().host->milliseconds()) : 0; }

void WaitMilliseconds(int ms) {
  if (platform::started() && ms > 0) state().host->sleep(ms);
}

int ProcessMessage() { return platform::started() && state().host->pumpEvents() ? 0 : -1; }

int FlipScreen() {
  if (!platform::started()) return -1;
  state().host->present(state().canvas);
  // Sounds loaded while the sound output was opening are decoded in the
  // first frame after it is open.
  state().sounds.decodeWaiting(false);
  if (const std::string failure = platform::takeSoundLibraryFailure(); !failure.empty()) {
    ReportToPlayer(failure + ";\nuntil then the game plays without sound");
  }
  return 0;
}

int ClearScreen() {
  state().canvas.clear(0);
  return 0;
}

void ReportToPlayer(const std::string& utf8Message) {
  std::fprintf(stderr, "%s\n", utf8Message.c_str());
  std::fflush(stderr);
  auto& s = state();
  if (s.host) s.host->showMessageBox(s.window.caption, utf8Message);
}

// ---- Input ------------------------------------------------------------------

int IsKeyPressed(int keyCode) {
  if (keyCode < 0 || keyCode > 255) return 0;
  platform::refreshKeys();
  return state().keys[keyCode] ? 1 : 0;
}

int GetKeyStateTable(char table[256]) {
  platform::refreshKeys();
  for (int i = 0; i < 256; ++i) table[i] = static_cast<char>(state().keys[i]);
  return 0;
}

int GetPadInputBits(int pad) {
  if (pad != 1 || !platform::started()) return 0;
  return static_cast<int>(state().host->padBits());
}

// ---- Pictures and drawing -----------------------------------------------------

int MakeScreenColor(int r, int g, int b) {
  using platform::clampChannel;
  return (clampChannel(r) << 16) | (clampChannel(g) << 8) | clampChannel(b);
}

int LoadImageToHandle(const char* path) { return path ? state().images.load(path) : -1; }

int LoadImageDivided(const char* path, int count, int cols, int rows, int w, int h, int* handles) {
  return path ? state().images.loadDivided(path, count, cols, rows, w, h, handles) : -1;
}

void PrefetchImages(const std::vector<std::string>& paths) { state().images.prefetch(paths); }

int DeleteImageHandle(int handle) {
  state().kept.erase(handle);
  return state().images.remove(handle);
}

int GetImageSize(int handle, int* width, int* height) {
  const platform::TextureView* view = platform::picture(handle);
  if (!view) return -1;
  if (width) *width = view->w;
  if (height) *height = view->h;
  return 0;
}

int DrawImage(int x, int y, int handle, int transparent) {
  const platform::TextureView* view = platform::pictureFor(handle, transparent);
  if (!view) return -1;
  state().canvas.drawImage(*view, x, y, transparent != 0);
  return 0;
}

int DrawImageStretched(int x1, int y1, int x2, int y2, int handle, int transparent) {
  const platform::TextureView* view = platform::pictureFor(handle, transparent);
  if (!view) return -1;
  state().canvas.drawStretched(*view, x1, y1, x2, y2, transparent != 0);
  return 0;
}

int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int handle,
                  int transparent) {
  const platform::TextureView* view = platform::pictureFor(handle, transparent);
  if (!view) return -1;
  const int xs[4] = {x1, x2, x3, x4};
  const int ys[4] = {y1, y2, y3, y4};
  state().canvas.drawQuad(*view, xs, ys, transparent != 0);
  return 0;
}

int DrawImageRotated(int x, int y, int cx, int cy, double scale, double angle, int handle,
                     int transparent, int mirror) {
  const platform::TextureView* view = platform::pictureFor(handle, transparent);
  if (!view) return -1;
  state().canvas.drawRotated(*view, x, y, cx, cy, scale, angle, transparent != 0, mirror != 0);
  return 0;
}

int DrawImageRotatedKept(int x, int y, int cx, int cy, double scale, double angle, int handle, int transparent,
                         int mirror) {
  const platform::TextureView* view = platform::pictureFor(handle, transparent);
  if (!view) return -1;
  platform::State& s = state();
  platform::KeptRotation::Draw draw;
  draw.image = view->image;
  draw.viewX = view->x;
  draw.viewY = view->y;
  draw.viewW = view->w;
  draw.viewH = view->h;
  draw.x = x;
  draw.y = y;
  draw.cx = cx;
  draw.cy = cy;
  draw.scale = scale;
  draw.angle = angle;
  draw.transparent = transparent != 0;
  draw.mirror = mirror != 0;
  draw.blend = s.canvas.blendMode();
  draw.strength = s.canvas.blendStrength();
  draw.brightR = s.canvas.brightnessR();
  draw.brightG = s.canvas.brightnessG();
  draw.brightB = s.canvas.brightnessB();
  draw.bilinear = s.canvas.bilinear();
  s.kept[handle].draw(s.canvas, *view, draw);
  return 0;
}

int DrawImageTriangles(const PolygonVertex* vertices, int triangleCount, int handle, int transparent) {
  const platform::TextureView* view = platform::pictureFor(handle, transparent);
  if (!view || !vertices || triangleCount <= 0) return -1;
  state().canvas.drawTriangles3D(*view, vertices, triangleCount, transparent != 0);
  return 0;
}

int SetDrawBrightness(int r, int g, int b) {
  state().canvas.setBrightness(r, g, b);
  return 0;
}

int SetBlendMode(platform::BlendMode mode, int strength) {
  state().canvas.setBlend(mode, strength);
  return 0;
}

int DrawRectangleShape(int x1, int y1, int x2, int y2, int colour, int filled) {
  state().canvas.rect(x1, y1, x2, y2, platform::toRgb(colour), filled != 0);
  return 0;
}

int DrawLineShape(int x1, int y1, int x2, int y2, int colour, int thickness) {
  state().canvas.line(x1, y1, x2, y2, platform::toRgb(colour), thickness);
  return 0;
}

int DrawTriangleShape(int x1, int y1, int x2, int y2, int x3, int y3, int colour, int filled) {
  state().canvas.triangle(x1, y1, x2, y2, x3, y3, platform::toRgb(colour), filled != 0);
  return 0;
}

int DrawCircleShape(int x, int y, int radius, int colour, int filled) {
  state().canvas.circle(x, y, radius, platform::toRgb(colour), filled != 0);
  return 0;
}

// ---- Fonts and text -----------------------------------------------------------

int CreateFontToHandle(int size) { return state().fonts.create(size); }

int DeleteFontHandle(int handle) { return state().fonts.remove(handle); }

int DrawTextWithFont(int x, int y, const char* utf8Text, int colour, int font) {
  if (!utf8Text) return -1;
  return state().fonts.draw(state().canvas, x, y, utf8Text, platform::toRgb(colour), font);
}

int GetTextWidthWithFont(const char* utf8Text, int byteLength, int font) {
  if (!utf8Text) return -1;
  return state().fonts.width(utf8Text, byteLength, font);
}

// ---- Sounds ---------------------------------------------------------------------

int LoadSoundToHandle(const char* path, int voices) { return path ? state().sounds.load(path, voices) : -1; }

int LoadMusicToHandle(const char* path) { return path ? state().sounds.loadMusic(path) : -1; }

int SetSoundVolume(int volume, int handle) { return state().sounds.setVolume(handle, volume); }

int PlaySoundHandle(int handle, platform::PlayKind kind) { return state().sounds.play(handle, kind); }

int IsSoundPlaying(int handle) { return state().sounds.isPlaying(handle); }

int StopSoundHandle(int handle) { return state().sounds.stop(handle); }

int DeleteSoundHandle(int handle) { return state().sounds.remove(handle); }

// ---- Files ----------------------------------------------------------------------

int OpenFileForReading(const char* path) { return path ? state().files.open(path) : 0; }

int ReadFileBlock(void* buffer, int size, int handle) {
  return state().files.readBlock(buffer, size, handle);
}

int ReadFileLine(char* buffer256, int handle) { return state().files.readLine(buffer256, handle); }

int CloseReadFile(int handle) { return state().files.close(handle); }
