// The buffers of pixels: the frame and the pictures' texels. A large buffer
// (a frame or a full-screen picture, 1.2 MB) is a mapping of its own, on huge
// pages where the system offers them; a small one comes from the heap.
//
// Why: the first write to a full-screen buffer then takes one page fault on a
// huge page instead of one for each of its 300 small pages, and in a virtual
// machine a page fault costs 10-15 µs: about 4 ms for each new full-screen
// picture, at the start and at each floor change. The price is memory: a
// buffer takes whole huge pages, 2 MB for a 1.2 MB frame or picture (about
// 3 MB more at the peak of play).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

void* allocatePixels(std::size_t bytes);
void freePixels(void* start, std::size_t bytes);

template <typename T>
struct PixelAllocator {
  using value_type = T;

  PixelAllocator() = default;
  template <typename U>
  PixelAllocator(const PixelAllocator<U>& /*other*/) {}

  T* allocate(std::size_t n) { return static_cast<T*>(allocatePixels(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { freePixels(p, n * sizeof(T)); }

  template <typename U>
  bool operator==(const PixelAllocator<U>& /*other*/) const {
    return true;
  }
};

// 0x00RRGGBB or 0xAARRGGBB pixels.
using PixelBuffer = std::vector<std::uint32_t, PixelAllocator<std::uint32_t>>;

}  // namespace platform
