/*
 * Shows a test card of the game's drawing and window code. Each update turns the camera, adds a
 * log line every kLinePeriod steps and passes input to the menu. draw paints the floor, shadows
 * and figures, the glowing effects, the overlay, the log and an open menu, each layer over the
 * ones before. enter loads every picture and font and builds both windows, and leave gives them
 * all back, so a left card must be entered again before it updates or draws.
 */
#include "scenes/ModeTestCard.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <string>
#include <utility>

#include "frame/FontCache.h"
#include "frame/GameButton.h"
#include "frame/InputBase.h"
#include "frame/Projection.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"

namespace {

constexpr int kFloorTiles = 16;
constexpr int kTile = 64;
// The pitch is -5π/16 radians, about -56 degrees, and stays fixed while the yaw turns.
constexpr double kPitch = -5.0 * std::numbers::pi / 16.0;
// Added to the yaw on every step; a held turn button adds or takes away kButtonTurnPerStep on top
// of it.
constexpr double kTurnPerStep = 0.004;
constexpr double kButtonTurnPerStep = 0.02;
constexpr int kTitleFont = 24;
constexpr int kLabelFont = 16;

// Catalog slots of the pictures shown.
constexpr int kMinimapRing = 45;
constexpr int kFloorTileSheet = 46;
constexpr int kShadow = 53;
constexpr int kHeroineSheet = 56;
constexpr int kBeastSheet = 61;
constexpr int kRing = 21;
constexpr int kMagicCircle = 25;

struct Spot {
  double x, y;
};
// Where the monsters stand, around the middle of the floor.
constexpr Spot kMonsterSpots[] = {{420, 380}, {640, 420}, {380, 620}, {700, 660}, {520, 240}, {820, 300}};

// The centre of the floor on both axes: 16 * 64 / 2 = 512. The heroine stands there and the camera
// is placed there.
double floorCentre() { return kFloorTiles * kTile / 2.0; }

constexpr int kMenuLineHeight = 32;
constexpr int kMenuFont = 24;
// A line joins the log every two seconds.
constexpr int kLinePeriod = 120;

// The second level: a choice is written to the log and closes this menu.
class TestCardAnswerMenu : public MenuWindow {
 public:
  TestCardAnswerMenu(MessageWindow& messages, std::string item) : MenuWindow(kMenuLineHeight, kMenuFont),
        messages_(messages), item_(std::move(item)) {
    addRows({"つかう", "なげる", "やめる"}, 220, 150);
  }

  void onDecide(int page, int row) override {
    // A negative row writes nothing. Otherwise the line joins the item's name with the chosen
    // row's text before MenuWindow handles the choice.
    if (row >= 0) messages_.addLine(item_ + "を" + pages[0][static_cast<std::size_t>(row)] + "。");
    MenuWindow::onDecide(page, row);
  }

 private:
  MessageWindow& messages_;
  std::string item_;
};

// The first level: Decide opens the second level for the chosen row, with
// the rows spread over two pages so that the page bar shows.
class TestCardMenu : public MenuWindow {
 public:
  explicit TestCardMenu(MessageWindow& messages) : MenuWindow(kMenuLineHeight, kMenuFont), messages_(messages) {
    addRows({"やくそう", "どうのつるぎ", "かわのたて"}, 40, 110);
    pages.emplace_back();
    page = 1;
    // The width fitted to the first page is taken before the second addRows, and the larger width
    // is kept, so the frame fits either page.
    const int firstWidth = frame.w;
    addRows({"まほうのしょ", "ちず"}, 40, 110);
    page = 0;
    frame.w = std::max(frame.w, firstWidth);
    // The height follows the first page's three rows: 3 * 32 + 8 = 104.
    frame.h = static_cast<int>(pages[0].size()) * lineHeight + 8;
    open();
  }

  void onDecide(int page, int row) override {
    if (row < 0) {
      MenuWindow::onDecide(page, row);
      return;
    }
    const std::string& item = pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(row)];
    messages_.addLine(item + "をえらんだ。");
    // The answer menu gets its own copy of the item's name, and it keeps a reference to the
    // message window.
    child = std::make_unique<TestCardAnswerMenu>(messages_, item);
    child->open();
  }

 private:
  MessageWindow& messages_;
};

}  // namespace

ModeTestCard::ModeTestCard(ScreenContext& screen) : screen_(screen) { enter(); }

ModeTestCard::~ModeTestCard() { leave(); }

void ModeTestCard::enter() {
  if (entered_) return;
  entered_ = true;
  tiles_.load(resource(kFloorTileSheet), 2, 1, 2, 64, 64);
  heroine_.load(resource(kHeroineSheet), 44, 2, 22, 100, 100);
  monster_.load(resource(kBeastSheet), 20, 2, 10, 64, 64);
  shadow_.load(resource(kShadow));
  ring_.load(resource(kRing));
  magicCircle_.load(resource(kMagicCircle));
  minimapRing_.load(resource(kMinimapRing));
  FontCache::acquire(kTitleFont);
  FontCache::acquire(kLabelFont);
  screen_.camera.setAngles(std::numbers::pi / 4, kPitch);
  screen_.camera.setPosition(floorCentre(), floorCentre());
  yaw_ = std::numbers::pi / 4;
  // The log must be made before the menu, because the menu keeps a reference to it; for the same
  // reason leave resets the menu before the log.
  messages_ = std::make_unique<MessageWindow>();
  messages_->addLine("ウィンドウのテスト：Z でえらぶ、X でとじる、C でひらく");
  menu_ = std::make_unique<TestCardMenu>(*messages_);
}

void ModeTestCard::leave() {
  if (!entered_) return;
  entered_ = false;
  for (DX_Texture* picture : {static_cast<DX_Texture*>(&tiles_), static_cast<DX_Texture*>(&heroine_),
                              static_cast<DX_Texture*>(&monster_), &shadow_, &ring_, &magicCircle_,
                              &minimapRing_}) {
    picture->unload();
  }
  FontCache::release(kTitleFont);
  FontCache::release(kLabelFont);
  menu_.reset();
  messages_.reset();
}

int ModeTestCard::update() {
  ++frame_;
  const InputDevices& devices = inputDevices();
  // A button counts as held when either of the two input devices holds it.
  const auto held = [&](GameButton b) {
    return devices[0]->hold[buttonIndex(b)] > 0 || devices[1]->hold[buttonIndex(b)] > 0;
  };
  yaw_ += kTurnPerStep;
  // When both turn buttons are held, their extra turns cancel and only the constant drift is left.
  if (held(GameButton::TurnPlus)) yaw_ += kButtonTurnPerStep;
  if (held(GameButton::TurnMinus)) yaw_ -= kButtonTurnPerStep;
  screen_.camera.setAngles(yaw_, kPitch);
  screen_.camera.setPosition(floorCentre(), floorCentre());

  // At step 120 the line reads 2 and at step 240 it reads 4, because the seconds are the steps
  // divided by 60.
  if (frame_ % kLinePeriod == 0) messages_->addLine("テストカード：" + std::to_string(frame_ / 60) + " 秒め");
  // A closed menu is not updated; only the Menu button, checked while the menu is closed, opens it
  // again.
  if (menu_->active) {
    menu_->update();
  } else if (isTrigger(GameButton::Menu)) {
    menu_->open();
  }
  messages_->update();
  return 0;
}

void ModeTestCard::drawFloor() {
  tiles_.setChip(0, 0);
  for (int row = 0; row < kFloorTiles; ++row) {
    for (int col = 0; col < kFloorTiles; ++col) {
      const double x = col * kTile;
      const double y = row * kTile;
      // Each tile is tested at its centre, so the tile in column 3, row 5 is tested at (224, 352).
      // A tile whose centre is out of view is skipped whole.
      if (!screen_.camera.isVisible(x + kTile / 2.0, y + kTile / 2.0)) continue;
      drawOnGround(screen_, tiles_, x, y, 0);
    }
  }
}

void ModeTestCard::drawUnits() {
  // Shadows are subtracted from the floor, then the figures stand on them.
  SetBlendMode(3, 255);
  drawOnGround(screen_, shadow_, floorCentre() - shadow_.width() / 2.0, floorCentre() - shadow_.height() / 2.0, 1);
  for (const Spot& s : kMonsterSpots) {
    drawOnGround(screen_, shadow_, s.x - shadow_.width() / 2.0, s.y - shadow_.height() / 2.0, 1);
  }
  SetBlendMode(0, 255);
  // Back to front, so that nearer figures cover farther ones.
  const Camera& c = screen_.camera;
  const auto depth = [&](const Spot& s) { return c.cosYaw * (s.y - c.y) - c.sinYaw * (s.x - c.x); };
  Spot order[std::size(kMonsterSpots) + 1];
  std::copy(std::begin(kMonsterSpots), std::end(kMonsterSpots), order);
  // The heroine joins the sort as one more spot at the floor's centre, and the draw loop tells her
  // apart by that position alone.
  order[std::size(kMonsterSpots)] = {floorCentre(), floorCentre()};
  std::sort(std::begin(order), std::end(order), [&](const Spot& a, const Spot& b) { return depth(a) < depth(b); });
  // Each of the six chips is held for 16 steps, so the cycle repeats every 96 steps.
  const int step = frame_ / 16;
  for (const Spot& s : order) {
    if (s.x == floorCentre() && s.y == floorCentre()) {
      heroine_.setChip(0, step % 6);
      drawProjectedSprite(screen_, heroine_, 50, 85, 0, s.x, s.y, 0, 1);
    } else {
      monster_.setChip(static_cast<int>(s.x) % 2, step % 6);
      drawProjectedSprite(screen_, monster_, 32, 49, static_cast<int>(s.y) % 2, s.x, s.y, 0, 1);
    }
  }
  screen_.resetBright();
}

void ModeTestCard::drawEffects() {
  SetBlendMode(2, 255);
  screen_.setBright(512, 512, 512);
  drawOnGroundRotated(screen_, magicCircle_, floorCentre(), floorCentre(), frame_ * 0.02, 1.5);
  screen_.resetBright();
  // Grows from 0 at each multiple of 60 steps up to 59 / 20 = 2.95, then starts over.
  const double grow = (frame_ % 60) / 20.0;
  drawBillboard(screen_, ring_, kMonsterSpots[0].x, kMonsterSpots[0].y, -30, 0.0, grow, grow * 0.5);
  SetBlendMode(0, 255);
}

void ModeTestCard::drawOverlay() {
  // The minimap's disc darkens the corner, and its ring turns with the view.
  SetBlendMode(3, 255);
  DrawCircleShape(550, 280, 63, MakeScreenColor(64, 64, 64), 1);
  SetBlendMode(0, 255);
  // The angle is the negated yaw, so the ring turns at the camera's rate.
  minimapRing_.drawRotated(550, 280, minimapRing_.width() / 2, minimapRing_.height() / 2, 1.0, -yaw_, 1, 0);
  DrawRectangleShape(548, 278, 552, 282, MakeScreenColor(255, 255, 255), 1);

  SetBlendMode(1, 160);
  DrawRectangleShape(16, 16, 350, 84, MakeScreenColor(16, 24, 64), 1);
  SetBlendMode(0, 255);
  DrawRectangleShape(16, 16, 350, 84, MakeScreenColor(200, 200, 255), 0);
  DrawTextWithFont(28, 24, "テストカード", MakeScreenColor(255, 255, 255), FontCache::handle(kTitleFont), 0, 0);
  DrawTextWithFont(28, 56, "A / S で視点を回す  Esc でおわる", MakeScreenColor(255, 230, 140),
                   FontCache::handle(kLabelFont), 0, 0);
}

void ModeTestCard::draw() {
  ClearScreen();
  SetBlendMode(0, 255);
  screen_.resetBright();
  drawFloor();
  drawUnits();
  drawEffects();
  drawOverlay();
  // The log is drawn after the scene and the overlay so that it covers them.
  messages_->draw(screen_);
  // A closed menu would still show its frame's edge band.
  if (menu_->active) menu_->draw(screen_);
}
