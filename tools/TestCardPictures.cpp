// Draws the few pictures the test card shows and writes them as PNG files
// into the folder given on the command line.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace {

using Pixels = std::vector<std::uint32_t>;

std::uint32_t rgb(int r, int g, int b) {
  return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
         static_cast<std::uint32_t>(b);
}

// A stone floor tile: a grey slab with a darker joint and a lighter bevel.
Pixels floorTile(int size) {
  Pixels p(static_cast<std::size_t>(size * size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
      int shade = 120 + ((x * 7 + y * 13) % 17);
      if (edge < 2) shade = 60;
      else if (edge < 5 && (x < 5 || y < 5)) shade = 170;
      p[static_cast<std::size_t>(y * size + x)] = rgb(shade, shade - 8, shade - 24);
    }
  }
  return p;
}

// A round gem on black (the colour key), outlined in near-black.
Pixels gem(int size) {
  Pixels p(static_cast<std::size_t>(size * size), 0);
  const double c = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x - c, y - c) / c;
      if (d > 1.0) continue;
      const double light = std::clamp(1.0 - std::hypot(x - c * 0.6, y - c * 0.6) / (1.6 * c), 0.0, 1.0);
      const int r = d > 0.88 ? 16 : static_cast<int>(60 + 195 * light);
      const int g = d > 0.88 ? 16 : static_cast<int>(20 + 120 * light);
      const int b = d > 0.88 ? 16 : static_cast<int>(120 + 135 * light);
      p[static_cast<std::size_t>(y * size + x)] = rgb(r, g, b);
    }
  }
  return p;
}

// An arrow pointing right, so turning and mirroring can be seen.
Pixels arrow(int w, int h) {
  Pixels p(static_cast<std::size_t>(w * h), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int dy = std::abs(y - h / 2);
      const bool shaft = x < w * 2 / 3 && dy < h / 6;
      const bool head = x >= w * 2 / 3 && dy < (w - x) * h / (w * 2 / 3);
      if (shaft || head) p[static_cast<std::size_t>(y * w + x)] = rgb(250, 200, 40);
    }
  }
  return p;
}

// A soft white glow for additive drawing.
Pixels glow(int size) {
  Pixels p(static_cast<std::size_t>(size * size));
  const double c = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double d = std::clamp(1.0 - std::hypot(x - c, y - c) / c, 0.0, 1.0);
      const int v = static_cast<int>(255 * d * d);
      p[static_cast<std::size_t>(y * size + x)] = rgb(v, v, std::min(255, v + 40 * (v > 0)));
    }
  }
  return p;
}

bool write(const std::string& folder, const char* name, const Pixels& pixels, int w, int h) {
  const std::string path = folder + "/" + name;
  if (platform::writePng(path, pixels.data(), w, h)) return true;
  std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const bool ok = write(folder, "floor.png", floorTile(64), 64, 64) && write(folder, "gem.png", gem(48), 48, 48) &&
                  write(folder, "arrow.png", arrow(64, 32), 64, 32) && write(folder, "glow.png", glow(64), 64, 64);
  return ok ? 0 : 1;
}
