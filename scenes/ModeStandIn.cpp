/*
 * Shows the name of the mode it stands for and a hint, centred over a dark fill. On Decide it asks
 * the host to fade out, pop it and fade in. The two fonts it draws with are held only from
 * entering to leaving, so drawing the text depends on the host having entered it.
 */
#include "scenes/ModeStandIn.h"

#include <utility>

#include "frame/FontCache.h"
#include "frame/GameButton.h"
#include "frame/InputBase.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"

namespace {

constexpr int kNameFont = 24;
constexpr int kHintFont = 16;

}  // namespace

// Stacked modes enter only when they become the top, so the constructor
// leaves entering to the host.
ModeStandIn::ModeStandIn(ScreenContext& screen, std::string modeName) : name(std::move(modeName)), screen_(screen) {}

// Leaving on destruction gives back the fonts taken on entering, for a mode deleted while still
// entered.
ModeStandIn::~ModeStandIn() { leave(); }

void ModeStandIn::onEnter() {
  FontCache::acquire(kNameFont);
  FontCache::acquire(kHintFont);
}

void ModeStandIn::onLeave() {
  FontCache::release(kNameFont);
  FontCache::release(kHintFont);
}

int ModeStandIn::update() {
  return isTrigger(GameButton::Decide) ? ModeStackAction::FadeOutPopFadeIn : ModeStackAction::Continue;
}

void ModeStandIn::draw() {
  SetBlendMode(platform::BlendMode::None, 255);
  DrawRectangleShape(0, 0, screen_.width, screen_.height, MakeScreenColor(16, 16, 32), 1);
  // A mode that is stacked but not yet entered holds no fonts, so it shows only the dark fill.
  if (!isEntered()) return;
  const int nameFont = FontCache::handle(kNameFont);
  const int hintFont = FontCache::handle(kHintFont);
  const int nameWidth = GetTextWidthWithFont(name.c_str(), static_cast<int>(name.size()), nameFont);
  DrawTextWithFont(screen_.centerX - nameWidth / 2, screen_.centerY - 24, name.c_str(),
                   MakeScreenColor(255, 255, 255), nameFont);
  const char* hint = "Z でつぎへ";
  const int hintWidth =
      GetTextWidthWithFont(hint, static_cast<int>(std::char_traits<char>::length(hint)), hintFont);
  DrawTextWithFont(screen_.centerX - hintWidth / 2, screen_.centerY + 16, hint,
                   MakeScreenColor(200, 200, 160), hintFont);
}
