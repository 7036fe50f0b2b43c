// The skinned frame at each stage of its animation, read back from the
// presented pixels of a skin whose every piece has its own colour.
#include <gtest/gtest.h>

#include <stdexcept>

#include "frame/WindowFrame.h"
#include "WindowFixture.h"

namespace {

using namespace windowtest;

class WindowFrameTest : public WindowFixture {};

// The rows [first, last] of column x that are not black; {-1, -1} for none.
std::pair<int, int> paintedRows(const Frame& frame, int x) {
  int first = -1;
  int last = -1;
  for (int y = 0; y < 480; ++y) {
    if (at(frame, x, y) == 0) continue;
    if (first < 0) first = y;
    last = y;
  }
  return {first, last};
}

TEST_F(WindowFrameTest, TopAndHeightFollowTheFraction) {
  // x 100, y 100, w 200, odd h 101 (so a type-1 frame's half is truncated).
  const struct {
    int type;
    float t;
    int top;
    int height;
  } cases[] = {
      {0, 0.0f, 201, 101}, {0, 0.5f, 150, 101}, {0, 1.0f, 100, 101},
      {1, 0.5f, 125, 50},  {1, 1.0f, 100, 101},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " t " << c.t);
    WindowFrame frame(c.type);
    frame.x = 100;
    frame.y = 100;
    frame.w = 200;
    frame.h = 101;
    EXPECT_EQ(frame.span(c.t).top, c.top);
    EXPECT_EQ(frame.span(c.t).height, c.height);
    frame.draw(c.t);
    const Frame f = present();
    const int bottom = c.top + c.height;

    // Down the middle: outer edge half, inner half, background, then the
    // bottom edge flipped (inner half first).
    EXPECT_EQ(paintedRows(f, 200), std::make_pair(c.top, bottom - 1));
    EXPECT_EQ(at(f, 200, c.top), kEdgeOuter);
    EXPECT_EQ(at(f, 200, c.top + 8), kEdgeInner);
    EXPECT_EQ(at(f, 200, c.top + 16), kBack);
    EXPECT_EQ(at(f, 200, bottom - 17), kBack);
    EXPECT_EQ(at(f, 200, bottom - 16), kEdgeInner);
    EXPECT_EQ(at(f, 200, bottom - 1), kEdgeOuter);
    // Sides inside the box, from x to x + w.
    const int middle = c.top + c.height / 2;
    EXPECT_EQ(at(f, 99, middle), 0u);
    EXPECT_EQ(at(f, 100, middle), kSide);
    EXPECT_EQ(at(f, 116, middle), kBack);
    EXPECT_EQ(at(f, 299, middle), kSide);
    EXPECT_EQ(at(f, 300, middle), 0u);
    // Four corners, each mirrored so that its marked pixel is outermost.
    EXPECT_EQ(at(f, 100, c.top), kCornerTip);
    EXPECT_EQ(at(f, 299, c.top), kCornerTip);
    EXPECT_EQ(at(f, 100, bottom - 1), kCornerTip);
    EXPECT_EQ(at(f, 299, bottom - 1), kCornerTip);
    EXPECT_EQ(at(f, 298, bottom - 2), kCorner);
  }
}

TEST_F(WindowFrameTest, ClosedGrowingFrameIsABandOfEdgesOnItsCentreLine) {
  WindowFrame frame(1);
  frame.x = 100;
  frame.y = 100;
  frame.w = 200;
  frame.h = 100;
  EXPECT_EQ(frame.span(0.0f).top, 150);
  EXPECT_EQ(frame.span(0.0f).height, 0);
  frame.draw(0.0f);
  const Frame f = present();
  for (int x : {100, 200, 299}) {
    SCOPED_TRACE(x);
    // The bottom strip flipped upward from the line, the top strip downward.
    EXPECT_EQ(paintedRows(f, x), std::make_pair(134, 165));
    EXPECT_EQ(at(f, x, 134), kEdgeInner);
    EXPECT_EQ(at(f, x, 142), kEdgeOuter);
    EXPECT_EQ(at(f, x, 149), kEdgeOuter);
    EXPECT_EQ(at(f, x, 150), kEdgeOuter);
    EXPECT_EQ(at(f, x, 158), kEdgeInner);
    EXPECT_EQ(at(f, x, 165), kEdgeInner);
  }
  // No background, no sides and no corners below height 16.
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t c = at(f, x, y);
      ASSERT_TRUE(c == 0 || c == kEdgeOuter || c == kEdgeInner) << x << "," << y;
    }
  }
}

TEST_F(WindowFrameTest, EventTextFrameStandsAtTheBottom) {
  WindowFrame frame(360, 640);
  EXPECT_EQ(frame.type, 0);
  EXPECT_EQ(frame.x, 0);
  EXPECT_EQ(frame.h, 120);
  EXPECT_EQ(frame.span(1.0f).top, 360);
}

TEST_F(WindowFrameTest, UnknownTypeIsRefusedBeforeHoldingAnyPicture) {
  for (int type : {-1, 2, 7}) {
    SCOPED_TRACE(type);
    EXPECT_THROW(WindowFrame{type}, std::invalid_argument);
    EXPECT_EQ(HandleRegistry::instance().slot(slotOf(AssetId::WindowSkin)).refCount, 0);
    EXPECT_EQ(HandleRegistry::instance().slot(slotOf(AssetId::WindowBackground)).refCount, 0);
  }
}

}  // namespace
