// A decoded picture held in memory, and the view of one cell of it that every
// drawing operation takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/PixelBuffer.h"

namespace platform {

struct Image {
  int width = 0;
  int height = 0;
  // 0xAARRGGBB as decoded; alpha is 255 for pictures without an alpha channel.
  // Drawing never reads them: the image store empties them once `keyed` and
  // `opaque` are made.
  PixelBuffer pixels;
  // The same pixels with the colour key applied: pure black (0, 0, 0) made
  // fully see-through, and every colour premultiplied by its alpha, so that
  // filtering mixes colour and coverage together and keyed edges stay clean.
  PixelBuffer keyed;
  // `pixels` premultiplied by alpha without the key, for opaque draws.
  PixelBuffer opaque;
  // Every texel of `opaque` has full alpha: drawn without blending, the
  // picture covers whatever it is drawn over.
  bool opaqueIsSolid = false;

  // Fills `keyed` and `opaque` from `pixels`.
  void prepare();
  // The same, but `opaque` is made in the memory of `pixels`, which end
  // empty: for pictures that are only drawn, never read back as decoded.
  void prepareInPlace();
  // Empties `opaque` (and `pixels`) when `keyed` alone can give it back:
  // where the key made a texel see-through, the opaque texel is black at
  // the texel's own alpha, so a picture whose keyed texels all had one
  // alpha needs only that number. Most pictures are never drawn opaque.
  void deferOpaque();
  // Fills `opaque` again after `deferOpaque`; nothing otherwise.
  void restoreOpaque();
  // For a picture decoded as red, green and blue bytes, every texel opaque:
  // fills `keyed` straight from the decoded rows and leaves `opaque`
  // deferred, as `prepareInPlace` then `deferOpaque` would, without the
  // decoded pixels in between. `width` and `height` are set first.
  void prepareOpaqueRgb(const std::uint8_t* rows, std::size_t pitch);

 private:
  // The alpha of every texel the key made see-through, while `opaque` is
  // deferred; -1 while it is not.
  int keyedOutAlpha_ = -1;
};

// Decodes a picture file, ready to draw; nullptr when it is missing or
// undecodable. Without `keepDecoded`, `pixels` end empty.
std::shared_ptr<Image> decodeImageFile(const std::string& path, bool keepDecoded = true);
// Decodes a picture file only to be drawn: as `decodeImageFile(path, false)`
// followed by `deferOpaque`, in less memory and time for opaque pictures.
std::shared_ptr<Image> decodeImageForDrawing(const std::string& path);
// Writes 0x00RRGGBB pixels (alpha ignored) as a PNG; false on failure.
bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height);

// A rectangle of a picture: the whole of it, or one cell of a divided sheet.
// Sampling never reads outside the rectangle.
struct TextureView {
  const Image* image = nullptr;
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

}  // namespace platform
