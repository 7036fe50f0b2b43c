#include "world/heroine/CharacterHud.h"

#include <algorithm>
#include <cstdint>

#include "frame/FontCache.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"

namespace {

// At 74 px the frame's middle cell has no width left; from 350 px on the bar
// stops growing and shows the HP by scale.
constexpr int kShortestBar = 74;
constexpr int kLongestBar = 350;
// The TP gauge is 101 px long at 100 TP.
constexpr int kTpGaugeLength = 101;

constexpr AssetId kFramePicture = AssetId::HudFrame;
constexpr AssetId kFacePicture = AssetId::HeroineFace;
constexpr AssetId kHpFramePicture = AssetId::HpFrame;
constexpr AssetId kGaugePicture = AssetId::Gauge;

}  // namespace

HpBar hpBarFor(double hp, int maxHp) {
  if (maxHp <= 0) return {kShortestBar, 0};
  // A fallen heroine's bar is empty, however far below 0 the blow took her.
  hp = std::max(hp, 0.0);
  if (maxHp < kShortestBar) return {kShortestBar, static_cast<int>(hp * kShortestBar / maxHp)};
  if (maxHp < kLongestBar) return {maxHp, static_cast<int>(hp)};
  return {kLongestBar, static_cast<int>(hp * kLongestBar / maxHp)};
}

int expPercent(int exp, int nextLevelExp) {
  if (nextLevelExp <= 0) return 0;
  // Wide: an EXP past a fifth of the int range would overflow times 100.
  return static_cast<int>(static_cast<std::int64_t>(exp) * 100 / nextLevelExp);
}

CharacterHud::~CharacterHud() { release(); }

void CharacterHud::addPictures(std::vector<const ResourceEntry*>& out) {
  for (AssetId id : {kFramePicture, kFacePicture, kHpFramePicture, kGaugePicture}) {
    out.push_back(&resource(id));
  }
}

void CharacterHud::draw(ScreenContext& context, const HudValues& values) {
  if (!loaded_) {
    frame.load(resource(kFramePicture));
    face.load(resource(kFacePicture));
    hpFrame.loadGrid(resource(kHpFramePicture));
    gauge.load(resource(kGaugePicture));
    FontCache::acquire(kFontSize);
    loaded_ = true;
  }

  // The TP gauge lies under the frame, which shows it through its window.
  context.setBright(255, 255, 200);
  gauge.drawStretched(113, 81, static_cast<int>(values.tp * kTpGaugeLength / 100), gauge.height(), 0);
  context.resetBright();

  frame.draw(0, 0, 1);
  face.draw(4, 4, 1);

  const HpBar bar = hpBarFor(values.hp, values.maxHp);
  context.setBright(200, 200, 255);
  gauge.drawStretched(150, 39, bar.fill, gauge.height(), 0);
  context.resetBright();

  // Left end, a middle cell stretched to the bar's extra length, then the
  // two right cells after it, so the frame grows with the bar.
  hpFrame.setChip(0, 0);
  hpFrame.draw(120, 15, 1);
  hpFrame.setChip(1, 0);
  hpFrame.drawStretched(184, 15, bar.length - kShortestBar, hpFrame.height(), 1);
  hpFrame.setChip(2, 0);
  hpFrame.draw(bar.length + 110, 15, 1);
  hpFrame.setChip(3, 0);
  hpFrame.draw(bar.length + 174, 15, 1);

  FontCache::select(kFontSize);
  const int white = MakeScreenColor(255, 255, 255);
  drawFormatText(150, 18, white, "%d/%d    Lv %3d  Atk:%3d/Def:%3d  Exp%d%%", static_cast<int>(values.hp),
                 values.maxHp, values.level, static_cast<int>(values.attack),
                 static_cast<int>(values.defence), expPercent(values.exp, values.nextLevelExp));
  drawFormatText(140, 2, white, "%s %dF", values.dungeonName.c_str(), values.floor);
  drawFormatText(140, 108, white, "%d%%", static_cast<int>(values.tp));
}

void CharacterHud::release() {
  if (!loaded_) return;
  frame.unload();
  face.unload();
  hpFrame.unload();
  gauge.unload();
  FontCache::release(kFontSize);
  loaded_ = false;
}
