// The message log: its counters step by step, its lines, and where and which
// text it draws.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/MessageWindow.h"
#include "frame/ScreenContext.h"
#include "WindowFixture.h"

namespace {

using namespace windowtest;

class MessageWindowTest : public WindowFixture {};

// The counter after each of `steps` updates.
std::vector<int> counters(MessageWindow& window, int steps) {
  std::vector<int> seen;
  for (int i = 0; i < steps; ++i) {
    window.update();
    seen.push_back(window.openCounter);
  }
  return seen;
}

// range(15, 0) gives the 16 values from 15 down to 0, and range(3, 3) gives just 3.
std::vector<int> range(int from, int to) {  // inclusive, either direction
  std::vector<int> r;
  for (int v = from;; v += from <= to ? 1 : -1) {
    r.push_back(v);
    if (v == to) break;
  }
  return r;
}

std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A closed window counts up one per update and stays at 76. showInfo jumps from 16 straight to 76.
// Sliding down from a settled window starts at 16, so the first value is 15. A new line on a
// settled window restarts the count from 16.
TEST_F(MessageWindowTest, CountersOpenSettleAndClose) {
  const struct {
    const char* name;
    std::function<void(MessageWindow&)> before;  // brings the window to where the case starts
    std::function<void(MessageWindow&)> action;
    std::vector<int> expected;
  } cases[] = {
      {"a line opens a closed window and it settles at 76", [](MessageWindow&) {},
       [](MessageWindow& w) { w.addLine("a"); }, join(range(1, 76), {76, 76})},
      {"showInfo skips the settling once the text shows", [](MessageWindow&) {},
       [](MessageWindow& w) { w.showInfo(); }, join(range(1, 16), {76, 76})},
      {"hideInfo on a settled window slides it down", [](MessageWindow& w) {
         w.showInfo();
         for (int i = 0; i < 20; ++i) w.update();
       },
       [](MessageWindow& w) { w.hideInfo(); }, join(range(15, 0), {0})},
      {"a line while sliding down turns back from where it is", [](MessageWindow& w) {
         w.showInfo();
         for (int i = 0; i < 20; ++i) w.update();
         w.hideInfo();
         for (int i = 0; i < 6; ++i) w.update();  // 16 -> 10
       },
       [](MessageWindow& w) { w.addLine("b"); }, range(11, 16)},
      {"a line on a settled window shows the log again from 16", [](MessageWindow& w) {
         w.addLine("a");
         for (int i = 0; i < 80; ++i) w.update();
       },
       [](MessageWindow& w) { w.addLine("b"); }, range(17, 20)},
      {"information mode alone keeps the window open", [](MessageWindow&) {},
       [](MessageWindow& w) { w.infoMode = 1; }, range(1, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageWindow window;
    c.before(window);
    c.action(window);
    EXPECT_EQ(counters(window, static_cast<int>(c.expected.size())), c.expected);
  }

  // After clear, the window is back at its initial values: counter 0, state 0, infoIndex -1 and
  // the log lines empty.
  MessageWindow window;
  window.addLine("a");
  counters(window, 30);
  window.clear();
  EXPECT_EQ(window.openCounter, 0) << "clear closes at once";
  EXPECT_EQ(window.state, 0);
  EXPECT_EQ(window.infoIndex, -1);
  EXPECT_EQ(window.lines[4], "");
}

// The log keeps only the five newest lines. The information lines are a ring of five: the sixth
// write lands in slot 0, and infoIndex then points at slot 1, the next slot to be written.
TEST_F(MessageWindowTest, SixthLineDropsTheOldestAndInfoLinesGoRound) {
  MessageWindow window;
  for (const char* text : {"1", "2", "3", "4", "5", "6"}) window.addLine(text);
  EXPECT_EQ(window.lines, (std::array<std::string, 5>{"2", "3", "4", "5", "6"}));

  window.clearInfo();
  window.setInfoLine("first");
  EXPECT_EQ(window.infoLines[0], "first") << "the first line after clearing is line 0";
  for (const char* text : {"b", "c", "d", "e", "sixth"}) window.setInfoLine(text);
  EXPECT_EQ(window.infoLines, (std::array<std::string, 5>{"sixth", "b", "c", "d", "e"}));
  EXPECT_EQ(window.infoIndex, 1);
}

// The box around the white text pixels between rows top and bottom.
struct TextBox {
  // Starts outside the screen, so right staying at -1 means no white pixel was found. Unlike the
  // right edge of Box elsewhere, these bounds are inclusive.
  int left = 640, top = 480, right = -1, bottom = -1;
};
// Scans rows from fromY up to, but not including, toY, across the full 640-pixel width.
TextBox whiteBox(const Frame& f, int fromY, int toY) {
  TextBox box;
  for (int y = fromY; y < toY; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (at(f, x, y) != kWhite) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// The counter and state are set directly, so drawing shows the settled window without any updates.
// Row 4, for example, must fit within 454 to 475.
TEST_F(MessageWindowTest, RowsStandAt366PlusTwentyTwoApart) {
  ScreenContext screen;
  MessageWindow window;
  window.openCounter = MessageWindow::kSettled;
  window.state = 1;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    window.lines = {};
    window.lines[static_cast<std::size_t>(i)] = "HHHH";
    window.draw(screen);
    const Frame f = present();
    const int rowTop = 366 + 22 * i;
    const TextBox box = whiteBox(f, 360, 480);
    EXPECT_GE(box.left, 10);
    EXPECT_LE(box.left, 13);
    EXPECT_GE(box.top, rowTop);
    EXPECT_LT(box.bottom, rowTop + 22);
  }
}

// Information text replaces the log only when information mode is on, the counter is at 76 and
// infoIndex is set. Otherwise the log shows from counter 16, and nothing shows at 15.
TEST_F(MessageWindowTest, InformationShowsOnlyOnceSettledAndWritten) {
  ScreenContext screen;
  // The log's text stands in row 0, the information's in row 4.
  const struct {
    int infoMode;
    int counter;
    int infoIndex;
    int textRow;  // -1: no text at all
  } cases[] = {
      {0, 76, 1, 0}, {1, 76, 1, 4}, {1, 75, 1, 0}, {1, 76, -1, 0}, {1, 15, 1, -1}, {0, 16, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.infoMode << " " << c.counter << " " << c.infoIndex);
    MessageWindow window;
    window.lines[0] = "HHHH";
    window.infoLines[4] = "HHHH";
    window.infoMode = c.infoMode;
    window.openCounter = c.counter;
    window.infoIndex = c.infoIndex;
    window.draw(screen);
    const Frame f = present();
    for (int row = 0; row < 5; ++row) {
      const TextBox box = whiteBox(f, 366 + 22 * row, 388 + 22 * row);
      EXPECT_EQ(box.right >= 0, row == c.textRow) << "row " << row;
    }
  }
}

// The row above the window's top must stay black, and the top row must be the outer edge colour.
TEST_F(MessageWindowTest, SlidingWindowRisesOutOfTheBottom) {
  ScreenContext screen;
  MessageWindow window;
  window.lines[4] = "HHHH";
  window.openCounter = 8;  // half way: the top at 360 + 60
  window.draw(screen);
  const Frame f = present();
  EXPECT_EQ(at(f, 320, 419), 0u);
  EXPECT_EQ(at(f, 320, 420), kEdgeOuter);
  EXPECT_EQ(whiteBox(f, 0, 480).right, -1) << "no text while sliding";
}

}  // namespace
