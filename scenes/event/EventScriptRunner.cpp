/*
 * Plays an event script one step at a time as a state machine. In Reading, update pulls lines from
 * the TextViewer and passes each one to runCommand. Commands that return 1 let reading go on
 * within the same step. Commands that start a transition set state and frames and return 0, and
 * later steps run that transition until it hands back to Reading. Pictures loaded by "@L" sit in
 * shared slots that the background, top layer, faces and figures point into. draw stacks
 * background, figures, window, faces, highlight, top layer and a subtractive fade, all read from
 * the same state and frames that update advances.
 */
#include "scenes/event/EventScriptRunner.h"

#include <cstdio>
#include <cstring>

#include "frame/Camera.h"
#include "frame/GameButton.h"
#include "frame/InputBase.h"
#include "frame/Projection.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "scenes/GameContext.h"
#include "scenes/ModeMainGame.h"
#include "world/heroine/Character.h"
#include "world/items/FloorItemTable.h"
#include "world/items/Item.h"
#include "world/monsters/MonsterList.h"
#include "world/traps/FieldEffect.h"
#include "world/traps/FieldEffectList.h"
#include "world/units/BattleUnit.h"

namespace {

constexpr int kFontSize = 20;
constexpr int kTextLeft = 8;
constexpr int kTextAboveBottom = 112;
constexpr int kWindowHeight = 120;
// @BM accepts 0 to 3, each an offset from FalmaMusic in the catalog.
constexpr int kMusicCount = 4;

// The highlight boxes over the status display: left, top, width, height.
struct Box {
  int x, y, w, h;
};
// Indexed by highlight - 1: @@R 1 uses the first box and @@R 2 the second.
constexpr Box kHighlights[] = {{110, 27, 200, 44}, {93, 65, 140, 50}};
// The inset k advances every 16 steps and cycles through 0 to 3 over 64 steps; at k 0 nothing is
// drawn, which makes the blink.
constexpr int kHighlightBlinkSteps = 16;

// The pictures "@L" may load by name; the faces come in variants that
// follow their first entry in the catalog.
struct NamedPicture {
  const char* name;
  AssetId first;
  int variants;
};
constexpr NamedPicture kNamedPictures[] = {
    {"ALST", AssetId::AlexiaStanding, 1}, {"QDST", AssetId::QudoraStanding, 1},
    {"AL", AssetId::AlexiaFace1, 4},      {"NY", AssetId::NyoraFace1, 3},
    {"QD", AssetId::QudoraFace1, 3},      {"BGF", AssetId::ForestBackground, 1},
    {"BGI", AssetId::CaveBackground, 1},  {"FIN", AssetId::FinBackground, 1},
};

bool validSlot(int slot) { return slot >= 0 && slot <= EventScriptRunner::kMaxSlot; }

// A standing figure's centre may lie up to a screen's width beyond either
// edge; further out no figure can show, and the drawing sums would leave
// their range.
bool validFigureX(int x, int screenWidth) { return x >= -screenWidth && x <= 2 * screenWidth; }

}  // namespace

// The text starts kTextAboveBottom above the bottom edge. On a 480-high screen that is y 368,
// while the window frame begins at 480 - 120 = 360.
EventScriptRunner::EventScriptRunner(ScreenContext& screen)
    : viewer(kTextLeft, screen.height - kTextAboveBottom, kFontSize),
      window(screen.height - kWindowHeight, screen.width),
      screen_(screen) {}

EventScriptRunner::~EventScriptRunner() { close(); }

void EventScriptRunner::open(const ResourceEntry& entry) {
  // Closing first means a second open releases the previous script's text and slots before loading
  // the new one.
  close();
  isOpen = true;
  viewer.load(entry);
  chatFace.load(resource(AssetId::ChatFaceFrame));
  // hasCameraTarget and cameraTarget are not reset, so a later pan with no target can reuse one
  // named by an earlier script.
  windowFraction = 0;
  background = nullptr;
  top = nullptr;
  faceMask = 0;
  highlight = 0;
  frames = 0;
  fadeLevel = 0;
  state = Reading;
}

void EventScriptRunner::close() {
  // Makes a second close, such as the destructor's after an explicit one, do nothing.
  if (!isOpen) return;
  isOpen = false;
  viewer.release();
  chatFace.unload();
  // Whatever still shows one of these pictures keeps it alive.
  images.clear();
}

bool EventScriptRunner::imageAt(int slot, std::shared_ptr<DX_Texture>& picture) const {
  // A slot that was created but never filled returns true with a null picture, so @BG on it clears
  // the background.
  if (slot < 0 || static_cast<std::size_t>(slot) >= images.size()) return false;
  picture = images[static_cast<std::size_t>(slot)];
  return true;
}

// ---- Commands ----

void EventScriptRunner::loadImage(const std::string& line) {
  int slot = -1;
  char name[256] = {};
  int variant = 0;
  // Fewer than two fields means no slot or no name. A missing variant stays 0, the first face.
  if (std::sscanf(line.c_str(), "@L %d %255s %d", &slot, name, &variant) < 2) return;
  if (!validSlot(slot)) return;
  // The slot list grows before the name is matched, so an unknown name still creates an empty
  // slot.
  if (images.size() <= static_cast<std::size_t>(slot)) images.resize(static_cast<std::size_t>(slot) + 1);
  for (const NamedPicture& named : kNamedPictures) {
    if (std::strcmp(named.name, name) != 0) continue;
    // Single-variant pictures ignore the variant number. For AL, variant 2 loads the catalog entry
    // two past AlexiaFace1.
    const int offset = named.variants > 1 ? variant : 0;
    // A face the catalog does not have leaves the slot as it was.
    if (offset < 0 || offset >= named.variants) return;
    auto picture = std::make_shared<DX_Texture>();
    picture->load(resource(slotOf(named.first) + offset));
    // The picture replaced stays loaded while something still shows it.
    images[static_cast<std::size_t>(slot)] = std::move(picture);
    return;
  }
}

void EventScriptRunner::startPan(int what) {
  Camera* camera = gameContext != nullptr ? gameContext->world.camera : nullptr;
  // Without a camera, cameraStart keeps its previous value.
  if (camera != nullptr) cameraStart = {camera->x, camera->y};
  // A pan to nothing before any target was named stays where it starts.
  if (!hasCameraTarget) cameraTarget = cameraStart;
  if (gameContext != nullptr) {
    const World& world = gameContext->world;
    bool found = false;
    Point target;
    // what picks the thing: 1 the first monster, 2 floor item 0, 3 the first field effect, 4 the
    // player. Any other number, or a thing that is absent, leaves the target as it was.
    if (what == 1 && world.monsters != nullptr && !world.monsters->units.empty() &&
        world.monsters->units.front() != nullptr) {
      target = {world.monsters->units.front()->x, world.monsters->units.front()->y};
      found = true;
    } else if (what == 2 && world.floorItems != nullptr && world.floorItems->items[0] != nullptr) {
      target = {world.floorItems->items[0]->x, world.floorItems->items[0]->y};
      found = true;
    } else if (what == 3 && world.fieldEffects != nullptr && !world.fieldEffects->effects.empty() &&
               world.fieldEffects->effects.front() != nullptr) {
      target = {world.fieldEffects->effects.front()->x, world.fieldEffects->effects.front()->y};
      found = true;
    } else if (what == 4 && world.player != nullptr) {
      target = {world.player->x, world.player->y};
      found = true;
    }
    if (found) {
      cameraTarget = target;
      hasCameraTarget = true;
    }
  }
  // The pan always runs its kPanSteps steps, even when start and target are the same point and the
  // camera stands still.
  state = CameraPan;
  frames = 0;
}

int EventScriptRunner::runCommand(const std::string& line) {
  // Lines shorter than two characters stop reading for this step.
  if (line.size() < 2) return 0;
  // The command is chosen by the second and third characters. The sscanf patterns then require the
  // full spelling, and a line that does not match them changes nothing.
  const char second = line[1];
  const char third = line.size() > 2 ? line[2] : '\0';
  int a = 0, b = 0, c = 0, d = 0;
  std::shared_ptr<DX_Texture> picture;

  if (second == 'L') {
    loadImage(line);
    return 1;
  }
  if (second == 'W') {
    frames = 0;
    // @W toggles: a shut window (fraction 0) opens, and any other fraction closes.
    state = windowFraction == 0 ? WindowOpening : WindowClosing;
    return 0;
  }
  if (second == 'B' && third == 'G') {
    if (std::sscanf(line.c_str(), "@BG %d", &a) == 1 && imageAt(a, picture)) {
      // The old background stays held so that draw can show it under the new one while the new one
      // fades in.
      previousBackground = background;
      background = picture;
      state = BackgroundFade;
      frames = 0;
    }
    return 0;
  }
  if (second == 'T' && third == 'G') {
    if (std::sscanf(line.c_str(), "@TG %d", &a) == 1 && imageAt(a, picture)) {
      previousTop = top;
      top = picture;
      state = TopFade;
      frames = 0;
    }
    return 0;
  }
  if (second == 'B' && third == 'M') {
    if (std::sscanf(line.c_str(), "@BM %d", &a) == 1 && a >= 0 && a < kMusicCount) {
      if (gameContext != nullptr && gameContext->mainGame != nullptr) {
        gameContext->mainGame->playBgm(resource(slotOf(AssetId::FalmaMusic) + a));
      }
      // The music's own state: the last picture change is held (or shown
      // again) while it starts.
      state = BackgroundFade;
      frames = 0;
    }
    return 1;
  }
  if (second == 'I') {
    if (third == 'S') {
      // b picks the side: 0 right, 1 left. No transition starts; the new face shows at once
      // wherever faceMask already has that side's bit.
      if (std::sscanf(line.c_str(), "@IS %d %d", &a, &b) == 2 && (b == 0 || b == 1) && imageAt(a, picture)) {
        faces[static_cast<std::size_t>(b)] = picture;
      }
    } else if (third == 'V') {
      if (std::sscanf(line.c_str(), "@IV %d", &a) == 1) {
        previousFaceMask = faceMask;
        // a is a set of kRightFace (2) and kLeftFace (4) bits: @IV 6 shows both faces, and @IV 0
        // slides both away.
        faceMask = a;
        state = FacesSliding;
        frames = 0;
      }
    }
    return 1;
  }
  if (second == 'V' && third == 'S') {
    // a is the figure slot, b the image slot, c the x position, and a nonzero d mirrors the
    // figure.
    if (std::sscanf(line.c_str(), "@VS %d %d %d %d", &a, &b, &c, &d) == 4 && validSlot(a) &&
        validFigureX(c, screen_.width) && imageAt(b, picture)) {
      if (sprites.size() <= static_cast<std::size_t>(a)) sprites.resize(static_cast<std::size_t>(a) + 1);
      ScriptSprite& sprite = sprites[static_cast<std::size_t>(a)];
      sprite.image = picture;
      sprite.x = c;
      sprite.mirrored = d != 0;
      // A figure placed again in a used slot starts over from transparent.
      sprite.alpha = 0;
      sprite.shown = true;
      state = SpritesFading;
      frames = 0;
    }
    return 0;
  }
  if (second == 'D' && third == 'S') {
    if (std::sscanf(line.c_str(), "@DS %d", &a) == 1 && a >= 0 &&
        static_cast<std::size_t>(a) < sprites.size()) {
      // The figure keeps its picture until stepSprites has faded it to zero.
      sprites[static_cast<std::size_t>(a)].shown = false;
      state = SpritesFading;
      frames = 0;
    }
    return 0;
  }
  if (second == 'F' && third == 'O') {
    state = FadeOut;
    frames = 0;
    return 0;
  }
  if (second == 'F' && third == 'I') {
    state = FadeIn;
    frames = 0;
    return 0;
  }
  if (second == '@') {
    if (third == 'R') {
      // Takes effect without a transition. Any value other than 1 or 2 draws no box.
      if (std::sscanf(line.c_str(), "@@R %d", &a) == 1) highlight = a;
      return 1;
    }
    if (third == 'F') {
      // Only the flag is raised here; reading stops for this step.
      if (gameContext != nullptr && gameContext->mainGame != nullptr)
        gameContext->mainGame->quitToTitle = true;
      return 0;
    }
    // A pan with no number (or another one) keeps its target.
    if (std::sscanf(line.c_str(), "@@ %d", &a) != 1) a = 0;
    startPan(a);
    return 0;
  }
  // Unknown commands are skipped and reading goes on.
  return 1;
}

// ---- Steps ----

void EventScriptRunner::stepSprites(bool menu) {
  // Runs once per SpritesFading step, so a fade from 0 up to kSpriteFadeSteps takes exactly the
  // transition's 60 steps. With Menu held, every figure jumps to its end state.
  for (ScriptSprite& sprite : sprites) {
    if (sprite.image == nullptr) continue;
    if (sprite.shown) {
      if (menu) {
        sprite.alpha = kSpriteFadeSteps;
      } else if (sprite.alpha < kSpriteFadeSteps) {
        ++sprite.alpha;
      }
    } else if (menu) {
      sprite.alpha = 0;
      sprite.image = nullptr;
    } else {
      if (sprite.alpha > 0) --sprite.alpha;
      // The picture is released once it is fully faded, which frees the slot for draw and for
      // later sprite commands.
      if (sprite.alpha <= 0) sprite.image = nullptr;
    }
  }
}

bool EventScriptRunner::update() {
  ++frames;
  const bool menu = isHeld(GameButton::Menu);
  // Each transition runs its length, or ends in this step while Menu is held.
  const auto runFor = [&](int length) {
    if (menu) frames = length;
    return frames >= length;
  };
  const auto backToReading = [&] {
    state = Reading;
    frames = 0;
  };
  switch (state) {
    case FadeIn: {
      const bool done = runFor(kFadeSteps);
      // At frame 15 of 30 the level is 255 - 127 = 128. Frames reach 30 on the last step, which
      // gives 0.
      fadeLevel = 255 - frames * 255 / kFadeSteps;
      if (done) backToReading();
      return false;
    }
    case FadeOut: {
      const bool done = runFor(kFadeSteps);
      fadeLevel = frames * 255 / kFadeSteps;
      if (done) backToReading();
      return false;
    }
    case BackgroundFade:
    case TopFade:
      if (runFor(kCrossFadeSteps)) backToReading();
      return false;
    case WindowOpening: {
      const bool done = runFor(kWindowSteps);
      windowFraction = static_cast<double>(frames) / kWindowSteps;
      if (done) backToReading();
      return false;
    }
    case WindowClosing: {
      const bool done = runFor(kWindowSteps);
      windowFraction = static_cast<double>(kWindowSteps - frames) / kWindowSteps;
      if (done) backToReading();
      return false;
    }
    case SpritesFading:
      stepSprites(menu);
      if (runFor(kSpriteFadeSteps)) backToReading();
      return false;
    case FacesSliding:
      if (runFor(kFaceSlideSteps)) {
        // The text moves right past the chat frame only when the slide has ended and a left face
        // is shown.
        viewer.x = (faceMask & kLeftFace) != 0 ? chatFace.width() + kTextLeft : kTextLeft;
        viewer.y = screen_.height - kTextAboveBottom;
        backToReading();
      }
      return false;
    case CameraPan: {
      const bool done = runFor(kPanSteps);
      Camera* camera = gameContext != nullptr ? gameContext->world.camera : nullptr;
      if (camera != nullptr) {
        // Linear interpolation: at frame 30 of 60, moving from x 10 to x 20 gives 10 + 30 * 10 /
        // 60 = 15.
        camera->setPosition(cameraStart.x + frames * (cameraTarget.x - cameraStart.x) / kPanSteps,
                            cameraStart.y + frames * (cameraTarget.y - cameraStart.y) / kPanSteps);
      }
      if (done) backToReading();
      return false;
    }
    case Reading: {
      // Every command that returns 1 is applied within this step, so several loads or settings can
      // happen before one visible change.
      std::string command = viewer.update();
      while (runCommand(command) == 1) command = viewer.update();
      // Once Finished, later steps return true from that case without touching the viewer.
      if (viewer.state == TextViewer::BlockFinished) {
        state = Finished;
        frames = 0;
        return true;
      }
      return false;
    }
    case Finished:
      return true;
    default:
      return false;
  }
}

// ---- Drawing ----

void EventScriptRunner::drawFaces() {
  const int cw = chatFace.width();
  const auto drawRight = [&](DX_Texture* face, int dx) {
    // The face is drawn first and the chat frame over it; dx shifts both by the same amount.
    if (face != nullptr) drawAnchored(3, screen_.width + dx, screen_.height, *face, 1);
    drawAnchored(3, screen_.width + dx, screen_.height, chatFace, 1);
  };
  const auto drawLeft = [&](DX_Texture* face, int dx) {
    if (face != nullptr) drawAnchoredMirrored(*face, dx, screen_.height, 1, 1);
    drawAnchoredMirrored(chatFace, dx, screen_.height, 1, 1);
  };
  const bool rightNow = (faceMask & kRightFace) != 0;
  const bool leftNow = (faceMask & kLeftFace) != 0;
  DX_Texture* right = faces[0].get();
  DX_Texture* left = faces[1].get();
  if (state != FacesSliding) {
    if (rightNow) drawRight(right, 0);
    if (leftNow) drawLeft(left, 0);
    viewer.draw();
    return;
  }
  const int f = frames;
  const bool rightBefore = (previousFaceMask & kRightFace) != 0;
  const bool leftBefore = (previousFaceMask & kLeftFace) != 0;
  if (rightNow) {
    // A newly shown face slides in from the right. With a 100-wide frame at f 8 of 16 it sits 100
    // * 8 / 16 = 50 pixels right of its place. A face already shown stays put.
    drawRight(right, rightBefore ? 0 : cw * (kFaceSlideSteps - f) / kFaceSlideSteps);
  } else if (rightBefore) {
    drawRight(right, cw * f / kFaceSlideSteps);
  }
  if (leftNow) {
    // f - kFaceSlideSteps is negative, so the left face starts a frame's width to the left and
    // reaches 0 at f 16.
    drawLeft(left, leftBefore ? 0 : cw * (f - kFaceSlideSteps) / kFaceSlideSteps);
  } else if (leftBefore) {
    // A face being hidden moves outward by the same amount it would slide in, reaching a full
    // frame's width at f 16.
    drawLeft(left, -(cw * f / kFaceSlideSteps));
  }
}

void EventScriptRunner::drawHighlight() {
  if (highlight != 1 && highlight != 2) return;
  // The box shrinks by 2k on each side, and the four nested rectangles give it a 4-pixel border.
  const int k = (frames / kHighlightBlinkSteps) % 4;
  if (k == 0) return;
  const Box& box = kHighlights[highlight - 1];
  const int red = MakeScreenColor(255, 0, 0);
  for (int j = 0; j < 4; ++j) {
    DrawRectangleShape(box.x + 2 * k + j, box.y + 2 * k + j, box.x + box.w - 2 * k - j,
                       box.y + box.h - 2 * k - j, red, 0);
  }
}

void EventScriptRunner::draw() {
  // Blend mode and brightness are reset first, since whatever drew before may have left them set.
  SetBlendMode(platform::BlendMode::None, 255);
  screen_.resetBright();

  if (state == BackgroundFade) {
    if (previousBackground != nullptr) previousBackground->draw(0, 0, 0);
    if (background != nullptr) {
      // The new background's alpha climbs with frames, drawn over the old one at full strength. At
      // frame 30 of 60 it is 127.
      SetBlendMode(platform::BlendMode::Alpha, frames * 255 / kCrossFadeSteps);
      background->draw(0, 0, 0);
      SetBlendMode(platform::BlendMode::None, 255);
    }
  } else if (background != nullptr) {
    background->draw(0, 0, 0);
  }

  for (ScriptSprite& sprite : sprites) {
    if (sprite.image == nullptr) continue;
    // alpha 30 of 60 gives an opacity of 127.
    SetBlendMode(platform::BlendMode::Alpha, sprite.alpha * 255 / kSpriteFadeSteps);
    drawAnchoredMirrored(*sprite.image, sprite.x, screen_.height, 2, sprite.mirrored ? 1 : 0);
  }

  SetBlendMode(platform::BlendMode::None, 255);
  window.draw(static_cast<float>(windowFraction));
  drawFaces();
  drawHighlight();

  if (state == TopFade) {
    if (previousTop != nullptr) previousTop->draw(0, 0, 0);
    if (top != nullptr) {
      SetBlendMode(platform::BlendMode::Alpha, frames * 255 / kCrossFadeSteps);
      top->draw(0, 0, 0);
      SetBlendMode(platform::BlendMode::None, 255);
    }
  } else if (top != nullptr) {
    top->draw(0, 0, 0);
  }

  if (fadeLevel != 0) {
    // Subtracting fadeLevel darkens everything already drawn; at 255 the screen is black.
    fillScreenGrey(screen_, platform::BlendMode::Subtract, fadeLevel);
    SetBlendMode(platform::BlendMode::None, 255);
  }
}
