/*
 * Animates the bottom box through openCounter. Update raises the counter while there is something
 * to show, jumps it from kTextShown to kSettled on an information request, and lowers it while
 * closing. Draw shows a growing frame below kTextShown, and five lines from there on.
 */
#include "frame/MessageWindow.h"

#include <utility>

#include "frame/FontCache.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"

namespace {

constexpr int kFontSize = 20;
constexpr int kTextX = 10;
constexpr int kRowPitch = 22;
// The first row's distance above the bottom of the screen.
constexpr int kFirstRowFromBottom = 114;

}  // namespace

MessageWindow::MessageWindow() : WindowFrame(0) {
  x = 0;
  y = 360;
  w = 640;
  h = 120;
  FontCache::acquire(kFontSize);
}

MessageWindow::~MessageWindow() { FontCache::release(kFontSize); }

void MessageWindow::clear() {
  for (std::string& line : lines) line.clear();
  for (std::string& line : infoLines) line.clear();
  infoIndex = -1;
  openCounter = 0;
  state = 0;
  infoMode = 0;
}

void MessageWindow::addLine(const std::string& text) {
  for (int i = 0; i + 1 < kLines; ++i) lines[i] = std::move(lines[i + 1]);
  lines[kLines - 1] = text;
  // A settled window shows the log again for a while before settling anew.
  if (openCounter > kTextShown) openCounter = kTextShown;
  state = 1;
}

void MessageWindow::setInfoLine(const std::string& text) {
  if (infoIndex < 0) infoIndex = 0;
  infoLines[infoIndex] = text;
  infoIndex = (infoIndex + 1) % kLines;
}

void MessageWindow::showInfo() {
  infoMode = 1;
  state = 2;
}

void MessageWindow::hideInfo() {
  infoMode = 0;
  state = 0;
  if (openCounter > kTextShown) openCounter = kTextShown;
}

void MessageWindow::clearInfo() {
  for (std::string& line : infoLines) line.clear();
  infoIndex = -1;
}

void MessageWindow::update() {
  // The window closes when the state is 0 and no information is asked for, and whenever infoMode
  // is negative.
  const bool closing = (state < 1 && infoMode <= 0) || infoMode < 0;
  if (closing) {
    if (openCounter > 0) --openCounter;
    return;
  }
  if (state == 2 && openCounter >= kTextShown && openCounter < kSettled) {
    // An information request skips the settling time once the text shows.
    openCounter = kSettled;
    state = 1;
  } else if (openCounter >= kSettled) {
    state = 1;
  } else {
    ++openCounter;
  }
}

void MessageWindow::draw(ScreenContext& screen) {
  SetBlendMode(platform::BlendMode::None, 255);
  if (openCounter < kTextShown) {
    WindowFrame::draw(static_cast<float>(openCounter) / kTextShown);
    return;
  }
  WindowFrame::draw(1.0f);
  FontCache::select(kFontSize);
  // Information lines replace the log only once the window has settled and while infoIndex is not
  // -1.
  const bool info = infoMode != 0 && openCounter >= kSettled && infoIndex >= 0;
  const std::array<std::string, kLines>& shown = info ? infoLines : lines;
  const int white = MakeScreenColor(255, 255, 255);
  for (int i = 0; i < kLines; ++i) {
    // On a 480-pixel screen the rows sit at 366, 388, 410, 432 and 454.
    DrawTextWithFont(kTextX, screen.height - kFirstRowFromBottom + kRowPitch * i, shown[i].c_str(), white,
                     FontCache::currentFont());
  }
}
