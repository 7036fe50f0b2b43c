// Large pixel buffers are mappings of their own, cut to an aligned stretch
// out of a larger one: each must hold all its pixels, apart from every other
// buffer, and give back exactly what it took.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/PixelBuffer.h"

namespace {

TEST(PixelBuffers, SmallAndLargeBuffersEachHoldTheirOwnPixels) {
  // Pixel counts on both sides of the heap's limit (1 MB) and of a huge page.
  constexpr std::size_t kPerMegabyte = std::size_t{1} << 18;
  const std::size_t counts[] = {
      1, 1000, kPerMegabyte - 1, kPerMegabyte, 640 * 480 + 16, 2 * kPerMegabyte, 6 * kPerMegabyte + 5};
  for (int round = 0; round < 3; ++round) {
    std::vector<platform::PixelBuffer> buffers;
    for (const std::size_t n : counts) buffers.emplace_back(n, 0);
    for (std::size_t i = 0; i < buffers.size(); ++i) {
      std::fill(buffers[i].begin(), buffers[i].end(), static_cast<std::uint32_t>(0xA0000000u + i));
    }
    for (std::size_t i = 0; i < buffers.size(); ++i) {
      SCOPED_TRACE(counts[i]);
      const auto value = static_cast<std::uint32_t>(0xA0000000u + i);
      EXPECT_TRUE(
          std::all_of(buffers[i].begin(), buffers[i].end(), [&](std::uint32_t p) { return p == value; }));
    }
    // Freed in another order than made, for the next round to map again.
    std::reverse(buffers.begin(), buffers.end());
  }
}

}  // namespace
