// What an event scene does with its script: the typed text in a window along
// the bottom of the screen, and the commands the typewriter hands over:
// pictures loaded into numbered slots, a background and a top layer that
// cross-fade, faces that slide in beside the window, standing figures that
// fade, whole-screen fades, music, camera pans over the dungeon, a blinking
// highlight over the status display, and the return to the title.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "frame/DX_Texture.h"
#include "frame/ResourceCatalog.h"
#include "frame/WindowFrame.h"
#include "scenes/event/TextViewer.h"

class ScreenContext;

// A standing figure. The picture is shared with the image slot it came from,
// so a later "@L" into that slot cannot pull it from under the figure.
struct ScriptSprite {
  std::shared_ptr<DX_Texture> image;  // none: the slot is free
  int x = 0;                          // screen x of the picture's bottom centre
  bool mirrored = false;
  int alpha = 0;  // 0..kSpriteFadeSteps
  bool shown = false;
};

class EventScriptRunner {
 public:
  enum State : int {
    FadeIn = 1,
    FadeOut = 2,
    BackgroundFade = 3,
    TopFade = 4,
    WindowOpening = 5,
    WindowClosing = 6,
    SpritesFading = 7,
    FacesSliding = 8,
    CameraPan = 9,
    Reading = 10,
    Finished = 11,
  };
  static constexpr int kFadeSteps = 30;
  static constexpr int kCrossFadeSteps = 60;
  static constexpr int kWindowSteps = 30;
  static constexpr int kSpriteFadeSteps = 60;
  static constexpr int kFaceSlideSteps = 16;
  static constexpr int kPanSteps = 60;
  // Slots beyond this are refused, so that a mistyped number cannot make
  // the lists huge.
  static constexpr int kMaxSlot = 255;
  // faceMask bits.
  static constexpr int kRightFace = 2;
  static constexpr int kLeftFace = 4;

  // The window and the text are placed on `screen`, which must outlive the
  // runner.
  explicit EventScriptRunner(ScreenContext& screen);
  ~EventScriptRunner();
  EventScriptRunner(const EventScriptRunner&) = delete;
  EventScriptRunner& operator=(const EventScriptRunner&) = delete;

  // Starts block 0 of the script with the window shut, no background, no
  // top layer, no fade. Faces and figures stay as they were.
  void open(const ResourceEntry& entry);
  // Lets go of the text and every loaded picture.
  void close();
  // One step; true once block 0 has been shown to its end.
  bool update();
  void draw();
  // Interprets one command line: 1 to read on in the same step, 0 to stop
  // reading for this step.
  int runCommand(const std::string& line);

  struct Point {
    double x = 0;
    double y = 0;
  };

  bool isOpen = false;
  int state = Reading;
  int frames = 0;
  int fadeLevel = 0;  // 0..255, subtracted from the whole screen
  int highlight = 0;  // 0 none, 1 or 2 a box over the status display
  TextViewer viewer;
  WindowFrame window;
  double windowFraction = 0;
  Point cameraTarget;
  Point cameraStart;
  // A pan has a target once one of them named a thing that exists.
  bool hasCameraTarget = false;
  std::vector<std::shared_ptr<DX_Texture>> images;
  std::shared_ptr<DX_Texture> background;
  std::shared_ptr<DX_Texture> previousBackground;
  std::shared_ptr<DX_Texture> top;
  std::shared_ptr<DX_Texture> previousTop;
  int faceMask = 0;
  int previousFaceMask = 0;
  DX_Texture chatFace;
  std::array<std::shared_ptr<DX_Texture>, 2> faces;  // 0 right, 1 left (mirrored)
  std::vector<ScriptSprite> sprites;

 private:
  // The picture of an image slot; false when the slot does not exist.
  bool imageAt(int slot, std::shared_ptr<DX_Texture>& picture) const;
  void loadImage(const std::string& line);
  void startPan(int what);
  void stepSprites(bool menu);
  void drawFaces();
  void drawHighlight();

  ScreenContext& screen_;
};
