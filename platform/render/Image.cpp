#include "platform/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// round(c * a / 255) for c, a in 0-255.
std::uint32_t scaleChannel(std::uint32_t c, std::uint32_t a) {
  const std::uint32_t t = c * a + 128;
  return (t + (t >> 8)) >> 8;
}

std::uint32_t premultiply(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  const std::uint32_t r = scaleChannel((argb >> 16) & 0xFF, a);
  const std::uint32_t g = scaleChannel((argb >> 8) & 0xFF, a);
  const std::uint32_t b = scaleChannel(argb & 0xFF, a);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

void Image::prepare() {
  const std::size_t count = pixels.size();
  keyed.resize(count);
  opaque.resize(count);
  opaqueIsSolid = true;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
    const std::uint32_t pre = premultiply(p);
    opaque[i] = pre;
    keyed[i] = (p & 0x00FFFFFFu) == 0 ? 0 : pre;
    if ((p >> 24) != 255) opaqueIsSolid = false;
  }
}

void Image::deferOpaque() {
  if (keyedOutAlpha_ >= 0 || keyed.size() != opaque.size()) return;
  int alpha = -1;
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    if (keyed[i] != 0) {
      if (opaque[i] != keyed[i]) return;
      continue;
    }
    const int a = static_cast<int>(opaque[i] >> 24);
    if ((opaque[i] & 0x00FFFFFFu) != 0 || (alpha >= 0 && a != alpha)) return;
    alpha = a;
  }
  keyedOutAlpha_ = std::max(alpha, 0);
  std::vector<std::uint32_t>().swap(opaque);
  std::vector<std::uint32_t>().swap(pixels);
}

void Image::restoreOpaque() {
  if (keyedOutAlpha_ < 0) return;
  const std::uint32_t keyedOut = static_cast<std::uint32_t>(keyedOutAlpha_) << 24;
  opaque.resize(keyed.size());
  for (std::size_t i = 0; i < keyed.size(); ++i) opaque[i] = keyed[i] != 0 ? keyed[i] : keyedOut;
  keyedOutAlpha_ = -1;
}

std::shared_ptr<Image> decodeImageFile(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (argb == nullptr) return nullptr;

  auto image = std::make_shared<Image>();
  image->width = argb->w;
  image->height = argb->h;
  image->pixels.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch;
    std::memcpy(image->pixels.data() + static_cast<std::size_t>(y) * argb->w, row,
                static_cast<std::size_t>(argb->w) * sizeof(std::uint32_t));
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  image->prepare();
  return image;
}

bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height) {
  if (pixels == nullptr || width <= 0 || height <= 0) return false;
  // RGB888 has no alpha channel, so the PNG comes out opaque whatever the top
  // byte of the frame buffer holds.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (surface == nullptr) return false;
  SDL_LockSurface(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
    std::memcpy(row, pixels + static_cast<std::size_t>(y) * width,
                static_cast<std::size_t>(width) * sizeof(std::uint32_t));
  }
  SDL_UnlockSurface(surface);
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace platform
