#include "frame/WindowFrame.h"

#include <stdexcept>
#include <string>

namespace {

constexpr int kCell = 16;
constexpr int kTransparent = 1;

}  // namespace

WindowFrame::WindowFrame(int frameType) : type(frameType) {
  // A frame of an unknown type would draw nothing sensible; refuse it before
  // it holds any picture.
  if (type != 0 && type != 1) {
    throw std::invalid_argument("WindowFrame: type " + std::to_string(type) + " is neither 0 nor 1");
  }
  load();
}

WindowFrame::WindowFrame(int top, int width) : type(0), y(top), w(width), h(120) { load(); }

WindowFrame::~WindowFrame() {
  background.unload();
  skin.unload();
}

void WindowFrame::load() {
  skin.loadGrid(resource(AssetId::WindowSkin));
  background.load(resource(AssetId::WindowBackground));
}

WindowFrame::Span WindowFrame::span(float t) const {
  if (type == 0) return {static_cast<int>(static_cast<float>(y + h) - static_cast<float>(h) * t), h};
  const int half = h / 2;
  return {static_cast<int>(static_cast<float>(y + half) - static_cast<float>(half) * t),
          static_cast<int>(t * static_cast<float>(h))};
}

void WindowFrame::draw(float t) {
  const Span s = span(t);
  const int top = s.top;
  const int height = s.height;
  background.drawStretched(x, top, w, height, kTransparent);
  // Negative sizes mirror each piece about its anchor, so the right, bottom
  // and corner pieces all lie inside the box.
  skin.setChip(0, 1);
  skin.drawStretched(x, top, kCell, height, kTransparent);
  skin.drawStretched(x + w, top, -kCell, height, kTransparent);
  skin.setChip(1, 0);
  skin.drawStretched(x, top, w, kCell, kTransparent);
  skin.drawStretched(x, top + height, w, -kCell, kTransparent);
  if (height >= kCell) {
    skin.setChip(0, 0);
    skin.draw(x, top, kTransparent);
    skin.drawStretched(x + w, top, -kCell, kCell, kTransparent);
    skin.drawStretched(x, top + height, kCell, -kCell, kTransparent);
    skin.drawStretched(x + w, top + height, -kCell, -kCell, kTransparent);
  }
}
