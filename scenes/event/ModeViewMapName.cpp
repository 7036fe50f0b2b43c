#include "scenes/event/ModeViewMapName.h"

#include <array>

#include "frame/GameButton.h"
#include "frame/InputBase.h"
#include "frame/Projection.h"
#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"

namespace {

constexpr int kFull = -1;
// Each phase of the card: the name comes in, the subtitle comes in, both
// stay, both fade out.
constexpr int kPhaseSteps = 50;
constexpr int kCentre = 5;

// The name and subtitle of dungeons 1-4.
constexpr std::array<std::array<AssetId, 2>, 4> kCards = {{
    {AssetId::Dungeon1Title, AssetId::Dungeon1Subtitle},
    {AssetId::Dungeon2Title, AssetId::Dungeon2Subtitle},
    {AssetId::Dungeon3Title, AssetId::Dungeon3Subtitle},
    {AssetId::Dungeon4Title, AssetId::Dungeon4Subtitle},
}};

}  // namespace

ModeViewMapName::ModeViewMapName(ScreenContext& screen) : screen_(screen) {}

ModeViewMapName::~ModeViewMapName() { leave(); }

void ModeViewMapName::onEnter() {
  frames = 0;
  const int location = SaveData::instance().record.location;
  if (location < 1 || location > static_cast<int>(kCards.size())) return;
  for (AssetId id : kCards[static_cast<std::size_t>(location - 1)]) {
    pictures.push_back(std::make_unique<DX_Texture>());
    pictures.back()->load(resource(id));
  }
}

void ModeViewMapName::onLeave() { pictures.clear(); }

int ModeViewMapName::update() {
  // Only a press in this step skips: a Decide still held from the scene
  // before must not cut the card short.
  if (frames >= kShownSteps || isTrigger(GameButton::Decide) || isHeld(GameButton::Menu)) {
    return ModeStackAction::Pop;
  }
  ++frames;
  return ModeStackAction::Continue;
}

void ModeViewMapName::drawPicture(std::size_t index, int x, int y, int bright) {
  if (index >= pictures.size()) return;
  SetBlendMode(platform::BlendMode::None, 255);
  if (bright == kFull) {
    screen_.resetBright();
  } else {
    screen_.setBright(bright, bright, bright);
  }
  drawAnchored(kCentre, x, y, *pictures[index], 0);
}

// The brightness of the last picture stays set; whoever draws next sets
// their own.
void ModeViewMapName::draw() {
  if (!isEntered()) return;
  const int n = frames;
  if (n < kPhaseSteps) {
    drawPicture(0, 200 + n, 190, n * 255 / kPhaseSteps);
  } else if (n < 2 * kPhaseSteps) {
    const int t = n - kPhaseSteps;
    drawPicture(0, 250, 190, kFull);
    drawPicture(1, 320, 220 + t * 20 / kPhaseSteps, t * 255 / kPhaseSteps);
  } else if (n < 3 * kPhaseSteps) {
    drawPicture(0, 250, 190, kFull);
    drawPicture(1, 320, 240, kFull);
  } else {
    const int bright = (3 * kPhaseSteps - n) * 255 / kPhaseSteps + 255;
    drawPicture(0, 250, 190, bright);
    drawPicture(1, 320, 240, bright);
  }
}
