#include "platform/render/Image.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/MediaLibraries.h"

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

// Fills the picture's size and 0xAARRGGBB pixels from a decoded surface.
// Colour pictures without a colour key, as PNG files give them, are read
// straight from the decoder's rows; anything else is converted by SDL first.
bool readPixels(SDL_Surface* loaded, Image& image) {
  const Uint32 format = loaded->format->format;
  const bool direct = (format == SDL_PIXELFORMAT_RGB24 || format == SDL_PIXELFORMAT_ARGB8888) &&
                      SDL_HasColorKey(loaded) == SDL_FALSE;
  SDL_Surface* source = direct ? loaded : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  if (source == nullptr) return false;
  image.width = source->w;
  image.height = source->h;
  const std::size_t w = static_cast<std::size_t>(source->w);
  const std::size_t h = static_cast<std::size_t>(source->h);
  PixelBuffer& out = image.pixels;
  out.clear();
  out.reserve(w * h);
  SDL_LockSurface(source);
  for (std::size_t y = 0; y < h; ++y) {
    const auto* row =
        static_cast<const std::uint8_t*>(source->pixels) + y * static_cast<std::size_t>(source->pitch);
    if (source->format->format == SDL_PIXELFORMAT_RGB24) {
      // Red, green and blue bytes and no alpha channel: every pixel opaque.
      for (std::size_t x = 0; x < w; ++x, row += 3) {
        out.push_back(0xFF000000u | std::uint32_t{row[0]} << 16 | std::uint32_t{row[1]} << 8 | row[2]);
      }
    } else {
      const auto* first = reinterpret_cast<const std::uint32_t*>(row);
      out.insert(out.end(), first, first + w);
    }
  }
  SDL_UnlockSurface(source);
  if (source != loaded) SDL_FreeSurface(source);
  return true;
}

}  // namespace

// The keyed and opaque texels are appended to reserved room rather than
// written over cleared vectors: a clear would pass over every texel once more
// before the loop writes it.
void Image::prepare() {
  const std::size_t count = pixels.size();
  keyed.clear();
  opaque.clear();
  keyed.reserve(count);
  opaque.reserve(count);
  opaqueIsSolid = true;
  for (const std::uint32_t p : pixels) {
    const std::uint32_t pre = premultiply(p);
    opaque.push_back(pre);
    keyed.push_back((p & 0x00FFFFFFu) == 0 ? 0 : pre);
    if ((p >> 24) != 255) opaqueIsSolid = false;
  }
}

void Image::prepareInPlace() {
  keyed.clear();
  keyed.reserve(pixels.size());
  opaqueIsSolid = true;
  for (std::uint32_t& p : pixels) {
    const std::uint32_t pre = premultiply(p);
    keyed.push_back((p & 0x00FFFFFFu) == 0 ? 0 : pre);
    if ((p >> 24) != 255) opaqueIsSolid = false;
    p = pre;
  }
  opaque = std::move(pixels);
  PixelBuffer().swap(pixels);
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
  PixelBuffer().swap(opaque);
  PixelBuffer().swap(pixels);
}

void Image::restoreOpaque() {
  if (keyedOutAlpha_ < 0) return;
  const std::uint32_t keyedOut = static_cast<std::uint32_t>(keyedOutAlpha_) << 24;
  opaque.assign(keyed.begin(), keyed.end());
  std::replace(opaque.begin(), opaque.end(), std::uint32_t{0}, keyedOut);
  keyedOutAlpha_ = -1;
}

void Image::prepareOpaqueRgb(const std::uint8_t* rows, std::size_t pitch) {
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  const std::size_t h = static_cast<std::size_t>(std::max(height, 0));
  pixels.clear();
  opaque.clear();
  keyed.clear();
  keyed.reserve(w * h);
  bool keyedOut = false;
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* texel = rows + y * pitch;
    for (std::size_t x = 0; x < w; ++x, texel += 3) {
      const std::uint32_t rgb = std::uint32_t{texel[0]} << 16 | std::uint32_t{texel[1]} << 8 | texel[2];
      keyedOut = keyedOut || rgb == 0;
      keyed.push_back(rgb == 0 ? 0 : 0xFF000000u | rgb);
    }
  }
  opaqueIsSolid = true;
  // Every texel the key made see-through was opaque black.
  keyedOutAlpha_ = keyedOut ? 255 : 0;
}

namespace {

// The picture file as the image library decodes it; nullptr when it is
// missing or undecodable, or the library cannot be loaded.
SDL_Surface* decodedSurface(const std::string& path) {
  const MediaLibraries* libraries = mediaLibraries();
  return libraries == nullptr ? nullptr : libraries->picture.IMG_Load(path.c_str());
}

// The decoded picture's pixels with its texels prepared, keeping the pixels
// or not; nullptr when they cannot be read. Frees `loaded`.
std::shared_ptr<Image> imageFromSurface(SDL_Surface* loaded, bool keepDecoded) {
  auto image = std::make_shared<Image>();
  const bool read = readPixels(loaded, *image);
  SDL_FreeSurface(loaded);
  if (!read) return nullptr;
  if (keepDecoded) {
    image->prepare();
  } else {
    image->prepareInPlace();
  }
  return image;
}

}  // namespace

std::shared_ptr<Image> decodeImageFile(const std::string& path, bool keepDecoded) {
  SDL_Surface* loaded = decodedSurface(path);
  if (loaded == nullptr) return nullptr;
  return imageFromSurface(loaded, keepDecoded);
}

std::shared_ptr<Image> decodeImageForDrawing(const std::string& path) {
  SDL_Surface* loaded = decodedSurface(path);
  if (loaded == nullptr) return nullptr;
  if (loaded->format->format == SDL_PIXELFORMAT_RGB24 && SDL_HasColorKey(loaded) == SDL_FALSE) {
    auto image = std::make_shared<Image>();
    image->width = loaded->w;
    image->height = loaded->h;
    SDL_LockSurface(loaded);
    image->prepareOpaqueRgb(static_cast<const std::uint8_t*>(loaded->pixels),
                            static_cast<std::size_t>(loaded->pitch));
    SDL_UnlockSurface(loaded);
    SDL_FreeSurface(loaded);
    return image;
  }
  std::shared_ptr<Image> image = imageFromSurface(loaded, false);
  if (image) image->deferOpaque();
  return image;
}

bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height) {
  const MediaLibraries* libraries = mediaLibraries();
  if (libraries == nullptr || pixels == nullptr || width <= 0 || height <= 0) return false;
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
  const bool ok = libraries->picture.IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace platform
