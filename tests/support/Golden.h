// Golden images: a frame compared with a PNG checked in under tests/golden.
// Run the tests with GOLDEN_UPDATE=1 in the environment to rewrite the PNGs on
// purpose; review the new pictures before committing them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/render/Canvas.h"

namespace testsupport {

// True when the run was asked to rewrite golden files (GOLDEN_UPDATE=1).
bool goldenUpdateRequested();

// Passes when every channel of every pixel is within `tolerance` of the
// golden picture tests/golden/<name>.png. On a mismatch the actual frame is
// written beside the test binary as <name>.actual.png.
::testing::AssertionResult matchesGolden(const platform::Canvas& canvas, const std::string& name,
                                         int tolerance = 0);

}  // namespace testsupport
