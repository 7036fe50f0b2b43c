/*
 * Checks a rendered canvas against a checked-in PNG at TEST_SOURCE_DIR/golden/<name>.png, or
 * rewrites that PNG when the run asks for it. The path goes in a fixed order: the update request,
 * then the file's existence, its decoding and its size, then a pixel-by-pixel comparison. A pixel
 * counts as differing only when one of its three low channels is off by more than the tolerance.
 * On a size mismatch or any differing pixel, the frame is saved as <name>.actual.png in the
 * current working folder so it can be inspected.
 */
#include "support/Golden.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/render/Image.h"

namespace testsupport {

bool goldenUpdateRequested() {
  const char* flag = std::getenv("GOLDEN_UPDATE");
  // Only the exact value "1" counts; "true", "yes" or "01" leave the comparison on.
  return flag != nullptr && std::strcmp(flag, "1") == 0;
}

namespace {

std::string goldenPath(const std::string& name) {
  return std::string(TEST_SOURCE_DIR) + "/golden/" + name + ".png";
}

// The top byte is masked off and the value is padded to six lowercase hex digits, so 0xFF prints
// as 0x0000ff.
std::string hex(std::uint32_t rgb) {
  std::ostringstream out;
  out << "0x" << std::hex;
  out.width(6);
  out.fill('0');
  out << (rgb & 0x00FFFFFFu);
  return out.str();
}

// Compares the bytes at bits 0, 8 and 16 and returns the largest absolute gap; the top byte is
// ignored. For example, 0x202020 against 0x232020 gives 3.
int channelDifference(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu);
    worst = std::max(worst, d < 0 ? -d : d);
  }
  return worst;
}

}  // namespace

::testing::AssertionResult matchesGolden(const platform::Canvas& canvas, const std::string& name,
                                         int tolerance) {
  constexpr int kW = platform::Canvas::kWidth;
  constexpr int kH = platform::Canvas::kHeight;
  const std::string path = goldenPath(name);

  // In update mode nothing is compared, and the assertion passes whenever the write succeeds.
  if (goldenUpdateRequested()) {
    if (!platform::writePng(path, canvas.pixels(), kW, kH)) {
      return ::testing::AssertionFailure() << "could not write golden picture " << path;
    }
    return ::testing::AssertionSuccess() << "rewrote golden picture " << path;
  }

  if (!std::filesystem::exists(path)) {
    return ::testing::AssertionFailure()
           << "golden picture " << path << " is missing; run the test with GOLDEN_UPDATE=1 to "
           << "create it, then look at it before committing it";
  }
  const auto golden = platform::decodeImageFile(path);
  if (!golden) {
    return ::testing::AssertionFailure() << "golden picture " << path << " cannot be decoded";
  }
  // This is a relative path, so the frame lands in the process's current folder rather than beside
  // the golden file.
  const std::string actualPath = name + ".actual.png";
  if (golden->width != kW || golden->height != kH) {
    // The write's result is not checked here, because the failure is reported either way.
    platform::writePng(actualPath, canvas.pixels(), kW, kH);
    return ::testing::AssertionFailure()
           << "golden picture " << path << " is " << golden->width << " x " << golden->height
           << ", the frame is " << kW << " x " << kH << "; the frame is in " << actualPath;
  }

  long differing = 0;
  int firstX = -1, firstY = -1;
  std::uint32_t firstExpected = 0, firstActual = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const std::uint32_t expected = golden->pixels[static_cast<std::size_t>(y) * kW + x];
      const std::uint32_t actual = canvas.pixel(x, y);
      // With the default tolerance of 0, every pixel must match exactly in its three low bytes.
      if (channelDifference(expected, actual) <= tolerance) continue;
      // Only the first mismatch in row-major order is kept for the message; the rest are just
      // counted.
      if (differing == 0) {
        firstX = x;
        firstY = y;
        firstExpected = expected;
        firstActual = actual;
      }
      ++differing;
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();

  // The message names the absolute path of the saved frame, so it can be found from any working
  // folder.
  const bool written = platform::writePng(actualPath, canvas.pixels(), kW, kH);
  return ::testing::AssertionFailure()
         << differing << " pixels differ from " << path << " by more than " << tolerance
         << "; the first at (" << firstX << ", " << firstY << "): expected " << hex(firstExpected)
         << ", got " << hex(firstActual) << ". "
         << (written ? "The frame is in " + (std::filesystem::current_path() / actualPath).string()
                     : "The frame could not be written to " + actualPath)
         << "; if the change is intended, run with GOLDEN_UPDATE=1 and review the new picture.";
}

}  // namespace testsupport
