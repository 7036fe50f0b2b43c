#include "world/floor/DrawList.h"

#include <algorithm>
#include <stdexcept>

#include "frame/Camera.h"
#include "frame/Config.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"

int depthKeyAt(const Camera& camera, double x, double y, int offset) {
  return static_cast<int>(camera.cosYaw * y - camera.sinYaw * x + offset);
}

void DrawList::add(DrawUnit& unit) { units_.push_back(&unit); }

void DrawList::remove(DrawUnit& unit) {
  auto found = std::find(units_.begin(), units_.end(), &unit);
  if (found == units_.end()) throw std::logic_error("hogehoge");
  units_.erase(found);
}

void DrawList::updateDepths() {
  for (DrawUnit* unit : units_) unit->updateDepth();
}

void DrawList::draw(ScreenContext& context) {
  // Insertion sort: the list is nearly sorted from the last frame, so this
  // runs in about one pass, keeps equal keys in list order and needs no
  // memory.
  for (std::size_t i = 1; i < units_.size(); ++i) {
    DrawUnit* unit = units_[i];
    const int key = unit->depthKey();
    std::size_t j = i;
    for (; j > 0 && units_[j - 1]->depthKey() > key; --j) units_[j] = units_[j - 1];
    units_[j] = unit;
  }

  context.resetBright();
  // The setting chooses how shadows are drawn, not whether.
  if (Config::instance().shadow != 0) {
    SetBlendMode(platform::BlendMode::Subtract, 255);
  } else {
    SetBlendMode(platform::BlendMode::None, 255);
  }
  for (DrawUnit* unit : units_) {
    if (unit->isVisible()) unit->drawShadow(context);
  }
  SetBlendMode(platform::BlendMode::None, 255);
  for (DrawUnit* unit : units_) {
    if (unit->isVisible()) unit->draw(context);
  }
}
