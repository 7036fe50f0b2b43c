// The menu base driven as the main loop drives it: input passes on the
// headless host, then one update. Decisions, cursor moves and closed children
// are recorded by a small subclass.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/MenuWindow.h"
#include "frame/MessageWindow.h"
#include "frame/ScreenContext.h"
#include "support/Golden.h"
#include "WindowFixture.h"

namespace {

using namespace windowtest;
using Calls = std::vector<std::pair<int, int>>;

// Records each decision and cursor move as a (page, value) pair, and appends its name to the
// shared log whenever onChildClosed runs.
class RecordingMenu : public MenuWindow {
 public:
  explicit RecordingMenu(std::vector<std::string>* closedLog = nullptr, std::string name = "")
      : MenuWindow(32, 24), closedLog_(closedLog), name_(std::move(name)) {}

  // Forwards to the base after recording, so the base still acts on the decision; the decisions
  // test expects the menu to stop opening after any decision.
  void onDecide(int decidedPage, int choice) override {
    decisions.emplace_back(decidedPage, choice);
    MenuWindow::onDecide(decidedPage, choice);
  }
  // Only records: the base version is not called.
  void onCursorMoved(int movedPage, int movedRow) override { moves.emplace_back(movedPage, movedRow); }
  // A menu built without a log records no child closes.
  void onChildClosed() override {
    if (closedLog_ != nullptr) closedLog_->push_back(name_);
  }

  Calls decisions;
  Calls moves;

 private:
  std::vector<std::string>* closedLog_;
  std::string name_;
};

// Drives a menu the way the main loop does: headless input passes first, then one update.
class MenuWindowTest : public WindowFixture {
 protected:
  // Passes without keys until the window takes input.
  void settle(MenuWindow& menu) {
    // Must follow open(), which is what sets the menu counting toward kAnimationSteps.
    while (menu.openFrames < MenuWindow::kAnimationSteps) {
      pass();
      menu.update();
    }
  }
  // One update on fresh presses of `keys`: a pass with nothing held comes
  // first, so that the same key twice in a row is two presses, not a hold.
  void step(MenuWindow& menu, std::initializer_list<int> keys = {}) {
    // Without this empty pass, the same key given to two steps in a row would read as held, not as
    // a second press.
    if (keys.size() != 0) pass();
    pass(keys);
    menu.update();
  }
};

// For each k, k - 1 empty updates come first and Down arrives on the kth. Down moves the row only
// for k >= 8. With k = 7, six empty updates and Down on the seventh leave row 0.
TEST_F(MenuWindowTest, InputIsTakenFromTheEighthUpdateAfterOpening) {
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE(k);
    RecordingMenu menu;
    menu.addRows({"a", "b", "c"}, 100, 100);
    menu.open();
    for (int i = 1; i < k; ++i) step(menu);
    step(menu, {kKeyDown});
    EXPECT_EQ(menu.row, k >= 8 ? 1 : 0);
  }
}

// Several buttons pressed in one pass each give a decision in one update, always in the order
// decide, cancel, menu, fast, whatever order the keys are listed in. Cancel gives -1, menu -2 and
// fast -5.
TEST_F(MenuWindowTest, ButtonsGiveDecisionCodesInOrder) {
  const struct {
    std::initializer_list<int> keys;
    Calls expected;
  } cases[] = {
      {{kKeyDecide}, {{0, 1}}},
      {{kKeyCancel}, {{0, -1}}},
      {{kKeyMenu}, {{0, -2}}},
      {{kKeyFast}, {{0, -5}}},
      {{kKeyDecide, kKeyCancel}, {{0, 1}, {0, -1}}},
      {{kKeyFast, kKeyMenu, kKeyCancel, kKeyDecide}, {{0, 1}, {0, -1}, {0, -2}, {0, -5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.expected.size() << " decisions");
    RecordingMenu menu;
    menu.addRows({"a", "b", "c"}, 100, 100);
    menu.open();
    settle(menu);
    // Down puts the cursor on row 1, so decide reports 1, the row it was on.
    step(menu, {kKeyDown});
    step(menu, c.keys);
    EXPECT_EQ(menu.decisions, c.expected);
    EXPECT_FALSE(menu.opening) << "the base closes on any decision";
  }
}

// Up on row 0 wraps to row 2, and Down on row 2 wraps to row 0. The frame is 32 per row plus 8
// high: 104 for three rows, 40 for one.
TEST_F(MenuWindowTest, CursorWrapsAndPagesClampTheRow) {
  RecordingMenu menu;
  menu.addRows({"a", "b", "c"}, 100, 100);
  menu.pages.push_back({"d"});
  menu.open();
  settle(menu);
  step(menu, {kKeyUp});
  step(menu, {kKeyDown});
  step(menu, {kKeyUp});
  step(menu, {kKeyUp});
  EXPECT_EQ(menu.moves, (Calls{{0, 2}, {0, 0}, {0, 2}, {0, 1}}));
  EXPECT_EQ(menu.frame.h, 3 * 32 + 8);
  step(menu, {kKeyDown});
  // The cursor is on row 2 here, and page 1 has a single row.
  step(menu, {kKeyRight});
  EXPECT_EQ(menu.page, 1);
  EXPECT_EQ(menu.row, 0) << "clamped to the shorter page's last row";
  EXPECT_EQ(menu.frame.h, 1 * 32 + 8);
  step(menu, {kKeyLeft});
  EXPECT_EQ(menu.page, 0);
  EXPECT_EQ(menu.frame.h, 3 * 32 + 8);

  // The page is set directly rather than through input; open() is expected to leave it alone.
  menu.page = 1;
  menu.open();
  EXPECT_EQ(menu.page, 1) << "opening keeps the page";
  EXPECT_EQ(menu.row, 0);
}

// Page 0 has no rows, so Up, Down and decide there move nothing and decide nothing. Right from the
// last page wraps to page 0, which reports row -1. On that empty page, decide alone is dropped;
// cancel, menu and fast still give their codes.
TEST_F(MenuWindowTest, PageWithoutRowsTakesNoCursorMoveNorDecide) {
  RecordingMenu menu;
  menu.pages = {{}, {"a", "b"}};
  menu.open();
  settle(menu);
  step(menu, {kKeyDown});
  step(menu, {kKeyUp});
  step(menu, {kKeyDecide});
  EXPECT_TRUE(menu.moves.empty());
  EXPECT_TRUE(menu.decisions.empty());

  step(menu, {kKeyRight});
  step(menu, {kKeyRight});
  EXPECT_EQ(menu.moves, (Calls{{1, 0}, {0, -1}}));
  step(menu, {kKeyLeft});
  EXPECT_EQ(menu.row, 0) << "back on a page with rows, the cursor is on its first";
  step(menu, {kKeyRight});
  step(menu, {kKeyDecide, kKeyCancel, kKeyMenu, kKeyFast});
  EXPECT_EQ(menu.decisions, (Calls{{0, -1}, {0, -2}, {0, -5}}));
}

// Nests top, middle and bottom through child. Each window logs when its own child closes, so
// bottom never logs.
TEST_F(MenuWindowTest, CloseChainUnwindsThreeWindowsDeepestFirst) {
  std::vector<std::string> closed;
  RecordingMenu top(&closed, "top");
  top.addRows({"a"}, 0, 0);
  top.open();
  settle(top);
  top.child = std::make_unique<RecordingMenu>(&closed, "middle");
  top.child->open();
  settle(*top.child);
  top.child->child = std::make_unique<RecordingMenu>(&closed, "bottom");
  top.child->child->open();
  settle(*top.child->child);

  top.closeChain();
  // closeChain resets the open counter and the opening flag on all three windows at once.
  for (MenuWindow* w : {static_cast<MenuWindow*>(&top), top.child.get(), top.child->child.get()}) {
    EXPECT_EQ(w->openFrames, 0);
    EXPECT_FALSE(w->opening);
  }
  // After each update in turn: bottom finishes in the second, which logs "middle", and middle
  // finishes in the fourth, which logs "top".
  const std::vector<std::vector<std::string>> closedAfter = {{}, {"middle"}, {"middle"}, {"middle", "top"},
                                                             {"middle", "top"}};
  for (std::size_t u = 0; u < closedAfter.size(); ++u) {
    SCOPED_TRACE(u + 1);
    EXPECT_TRUE(top.active);
    step(top, {kKeyDecide});  // taken by no window
    EXPECT_EQ(closed, closedAfter[u]);
  }
  // Once the chain has unwound, the child pointer is expected to be empty.
  EXPECT_FALSE(top.active) << "inactive at the fifth update";
  EXPECT_EQ(top.child, nullptr);
  EXPECT_TRUE(top.decisions.empty());
}

// The hundred updates go far past the opening animation. The loop checks active before each of
// nine updates: the menu stays active through eight updates after close and becomes inactive on
// the ninth.
TEST_F(MenuWindowTest, CloseShrinksOverEightStepsWhateverTheTimeOpen) {
  RecordingMenu menu;
  menu.addRows({"a"}, 0, 0);
  menu.open();
  for (int i = 0; i < 100; ++i) step(menu);
  menu.close();
  for (int u = 1; u <= 9; ++u) {
    EXPECT_TRUE(menu.active) << u;
    step(menu);
  }
  EXPECT_FALSE(menu.active);
}

// openFrames is set to kAnimationSteps so the menu draws fully open without running any updates.
// Four pages give four thumb positions on one bar; a single page gives no bar.
TEST_F(MenuWindowTest, CursorOutlineAndPageBar) {
  ScreenContext screen;
  for (int pageCount : {1, 4}) {
    for (int page = 0; page < pageCount; ++page) {
      SCOPED_TRACE(testing::Message() << pageCount << " pages, page " << page);
      RecordingMenu menu;
      menu.addRows({"HH", "HHHHHHHHHHHH"}, 100, 100);
      for (int p = 1; p < pageCount; ++p) menu.pages.push_back({"HH", "HH"});
      menu.page = page;
      menu.row = 1;
      menu.openFrames = MenuWindow::kAnimationSteps;
      const int x = menu.frame.x;
      const int y = menu.frame.y;
      const int w = menu.frame.w;
      // Keeps the bar and the outline's right-hand samples clear of the left side at x + 5 and the
      // interior sample at x + 7.
      ASSERT_GT(w, 120);
      menu.draw(screen);
      const Frame f = present();

      // Row 1's outline: 24 high from y + 4 + 32 + 4, from x + 5 to x + w - 5.
      const int top = y + 4 + 32 + 4;
      // Scanning one row beyond each end checks that the outline is exactly 24 rows high.
      for (int yy = top - 1; yy <= top + 24; ++yy) {
        EXPECT_EQ(at(f, x + 5, yy) == kWhite, yy >= top && yy < top + 24) << "left side, y " << yy;
        EXPECT_EQ(at(f, x + w - 6, yy) == kWhite, yy >= top && yy < top + 24) << "right side, y " << yy;
      }
      EXPECT_EQ(at(f, x + w - 20, top), kWhite);
      EXPECT_EQ(at(f, x + w - 20, top + 23), kWhite);
      // The outline is not filled.
      EXPECT_NE(at(f, x + 7, top + 12), kWhite);

      // The bar: grey from x + w - 50 to x + w - 10, a red thumb of 10.
      const int thumb = x + w - 50 + 10 * page;
      // Rows y + 9 and y + 16 and two extra columns on each side lie just outside the bar and must
      // show neither colour. With page 3 of 4, the thumb covers x + w - 20 up to x + w - 10.
      for (int yy : {y + 9, y + 10, y + 15, y + 16}) {
        for (int xx = x + w - 52; xx < x + w - 8; ++xx) {
          const std::uint32_t c = at(f, xx, yy);
          const bool onBar = pageCount > 1 && yy >= y + 10 && yy < y + 16 && xx >= x + w - 50 && xx < x + w - 10;
          const bool onThumb = onBar && xx >= thumb && xx < thumb + 10;
          EXPECT_EQ(c == 0xFF0000u, onThumb) << xx << "," << yy;
          EXPECT_EQ(c == 0x808080u, onBar && !onThumb) << xx << "," << yy;
        }
      }
    }
  }
}

// Only Start calls are compared: open, Down and cancel each start one sound, in that order. Right
// starts nothing.
TEST_F(MenuWindowTest, SoundsOfOpeningMovingAndClosing) {
  RecordingMenu menu;
  menu.addRows({"a", "b"}, 0, 0);
  menu.open();
  settle(menu);
  step(menu, {kKeyDown});
  step(menu, {kKeyRight});  // a single page: nothing turns, nothing sounds
  step(menu, {kKeyCancel});
  std::vector<int> handles;
  for (const auto& call : host.soundCalls()) {
    if (call.kind == platform::HeadlessHost::SoundCall::Kind::Start) handles.push_back(call.handle);
  }
  EXPECT_EQ(handles, (std::vector<int>{*menu.openSound.block, *menu.cursorSound.block, *menu.closeSound.block}));
}

// Runs the same tests, but its set-up calls start(true).
class MenuGolden : public MenuWindowTest {
 protected:
  void SetUp() override { start(true); }
};

// The message log is advanced until its text shows. The child opens after the parent's cursor has
// moved, and kAnimationSteps + 1 updates let it finish opening.
TEST_F(MenuGolden, OpenMenuWithChildOverMessageWindow) {
  ScreenContext screen;
  MessageWindow messages;
  for (const char* line : {"やくそうを使った。", "12ポイントの経験値を得た。", "次の階層に移動しますか？"}) {
    messages.addLine(line);
  }
  for (int i = 0; i < MessageWindow::kTextShown; ++i) messages.update();
  RecordingMenu menu;
  menu.addRows({"アイテム", "あしもと", "ステータス"}, 40, 60);
  menu.pages.push_back({"セーブ"});
  menu.open();
  settle(menu);
  step(menu, {kKeyDown});
  menu.child = std::make_unique<RecordingMenu>();
  menu.child->addRows({"つかう", "なげる", "おく"}, 180, 120);
  menu.child->open();
  for (int i = 0; i < MenuWindow::kAnimationSteps + 1; ++i) {
    step(menu);
    messages.update();
  }

  bool compared = false;
  // The hook compares the canvas when FlipScreen presents it. The flag proves that the hook ran,
  // and the hook is cleared afterwards so later presents skip the comparison.
  host.onPresent([&](const platform::Canvas& canvas, int) {
    EXPECT_TRUE(testsupport::matchesGolden(canvas, "menu_over_messages"));
    compared = true;
  });
  ClearScreen();
  messages.draw(screen);
  menu.draw(screen);
  FlipScreen();
  EXPECT_TRUE(compared);
  host.onPresent(nullptr);
}

}  // namespace
