// A decoded picture held in memory, and the view of one cell of it that every
// drawing operation takes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Image {
  int width = 0;
  int height = 0;
  // 0xAARRGGBB as decoded; alpha is 255 for pictures without an alpha channel.
  // Drawing never reads them: the image store empties them once `keyed` and
  // `opaque` are made.
  std::vector<std::uint32_t> pixels;
  // The same pixels with the colour key applied: pure black (0, 0, 0) made
  // fully see-through, and every colour premultiplied by its alpha, so that
  // filtering mixes colour and coverage together and keyed edges stay clean.
  std::vector<std::uint32_t> keyed;
  // `pixels` premultiplied by alpha without the key, for opaque draws.
  std::vector<std::uint32_t> opaque;

  // Fills `keyed` and `opaque` from `pixels`.
  void prepare();
};

// Decodes a picture file; nullptr when it is missing or undecodable.
std::shared_ptr<Image> decodeImageFile(const std::string& path);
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
