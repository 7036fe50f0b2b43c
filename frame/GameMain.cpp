#include "frame/GameMain.h"

#include <cctype>
#include <cstdio>
#include <exception>
#include <string_view>

#include "frame/Config.h"
#include "frame/DX_Texture.h"
#include "frame/FontCache.h"
#include "frame/FrameTimer.h"
#include "frame/HandleRegistry.h"
#include "frame/InputBase.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "platform/store/SafeFile.h"

namespace {

constexpr const char* kCaption = "くるみるた ver 1.02";
constexpr int kOverlayFont = 12;
// Passes skipped in a row before one is drawn whatever the clock says.
constexpr int kMaxSkippedPasses = 60;

std::unique_ptr<IGameMode> current;
std::unique_ptr<IGameMode> next;

// The four steps of a mode switch, run once the old mode's update is over so
// that it is never deleted while its own code still runs.
void finishModeChange() {
  if (!next) return;
  if (current) current->leave();
  current.reset();
  current = std::move(next);
  HandleRegistry::instance().releaseUnused();
}

void drawRates(const FrameTimer& timer) {
  const int white = MakeScreenColor(255, 255, 255);
  SetBlendMode(platform::BlendMode::None, 255);
  sharedScreenContext().resetBright();
  FontCache::select(kOverlayFont);
  drawFormatText(582, 0, white, "FPS%4.2f", timer.shownFps);
  drawFormatText(582, 12, white, "DPS%4.2f", timer.shownDps);
}

// Holds the rate display's font for the loop, also when a fatal error ends it.
class OverlayFont {
 public:
  OverlayFont() { FontCache::acquire(kOverlayFont); }
  ~OverlayFont() { FontCache::release(kOverlayFont); }
  OverlayFont(const OverlayFont&) = delete;
  OverlayFont& operator=(const OverlayFont&) = delete;
};

void runMainLoop() {
  FrameTimer timer(GetMillisecondCount());
  int skippedPasses = 0;
  const OverlayFont overlayFont;
  while (!IsKeyPressed(platform::key::Escape)) {
    if (ProcessMessage() != 0) break;
    const InputDevices& devices = inputDevices();
    devices[0]->update();
    devices[1]->update();
    const int result = current->update();
    finishModeChange();
    if (result != 0) break;
    ++timer.frames;

    const bool draw = Config::instance().drawSkip == 0 || timer.onTime(GetMillisecondCount()) ||
                      skippedPasses >= kMaxSkippedPasses;
    if (draw) {
      current->draw();
      ++timer.draws;
      skippedPasses = 0;
      drawRates(timer);
      FlipScreen();
      timer.wait();
    } else {
      timer.skipped(GetMillisecondCount());
      ++skippedPasses;
    }
  }
}

void deleteModes() {
  if (next) next->leave();
  next.reset();
  if (current) current->leave();
  current.reset();
}

// Every single-instance record of the frame back to how a new process has it,
// so a second run in the same process behaves like the first. The settings
// are read again at their first use, step 3 of the start-up; what a record
// held of an earlier platform session died with it.
void resetFrameRecords() {
  deleteModes();
  Config::reset();
  SaveData::instance().clear();
  createInputDevices();
  HandleRegistry::instance().reset();
  FontCache::reset();
  sharedScreenContext().reset();
}

// A kill during a write leaves its temporary file beside the settings or a
// save; nothing else would ever remove it.
void removeStaleTemporaryFiles() {
  platform::removeStaleTemporaryFiles(".", [](std::string_view target) { return target == "Config.ini"; });
  platform::removeStaleTemporaryFiles("save", [](std::string_view target) {
    // saveNN.KMsave, the slots' names
    return target.size() == 13 && target.starts_with("save") && target.ends_with(".KMsave") &&
           std::isdigit(static_cast<unsigned char>(target[4])) &&
           std::isdigit(static_cast<unsigned char>(target[5]));
  });
}

}  // namespace

IGameMode* currentMode() { return current.get(); }

void changeMode(std::unique_ptr<IGameMode> mode) {
  // A second request in the same update replaces the first, which never ran.
  if (next) next->leave();
  next = std::move(mode);
}

int runGame(platform::Host& host, FirstModeFactory firstMode,
            const std::vector<const ResourceEntry*>& firstPictures) {
  resetFrameRecords();
  platformUseHost(&host);
  SetWindowIconResource();
  EnableLogFile(0);
  SetWindowCaption(kCaption);
  // Nothing is read before the folder's lock is held: a second copy, refused
  // by it, must tell only that, not what it made of another copy's files.
  if (platformLockFolder() == -1) return -1;
  ChangeWindowMode(Config::instance().screenMode);
  // The first mode's pictures decode while the window is being made. Not
  // before the window system is joined: a second thread running by then
  // makes joining it slower.
  if (platformConnect() == -1) return -1;
  prefetchPictures(firstPictures);
  if (platformStart() == -1) return -1;
  // Only now, with the folder's lock held, can no other copy be mid-write.
  removeStaleTemporaryFiles();
  SetFlipVSyncWait(Config::instance().waitVSync);
  SelectDrawTarget(-2);
  SetTextureSplitting(0);
  SetTransparentColor(0, 0, 0);
  SetSamplingFilter(1);

  try {
    current = firstMode(sharedScreenContext());
    runMainLoop();
    deleteModes();
  } catch (const std::exception& error) {
    // A missing picture or script: nothing can be shown, so the game ends
    // here without touching the settings or the save.
    ReportToPlayer(error.what());
    try {
      deleteModes();
    } catch (const std::exception&) {
    }
    platformEnd();
    return 1;
  }
  HandleRegistry::instance().releaseUnused();
  Config::instance().save();
  SaveData::instance().write();
  platformEnd();
  return 0;
}
