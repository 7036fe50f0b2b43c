// Any bytes as an event script. The reader's lines keep their guarantees and
// read the same with LF or CR LF line ends; then the script, put in the
// registry in place of one of the game's, runs in an event scene on the
// headless host to the end of its first block, with Menu held (inputs of even
// length) or Decide tapped through the text (odd length; Menu held through
// the transitions), within a bounded number of steps and with the scene's
// state in range at every step. The scene is not drawn: a frame costs as much
// as hundreds of inputs.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/Config.h"
#include "frame/DX_Texture.h"
#include "frame/FontCache.h"
#include "frame/HandleRegistry.h"
#include "frame/InputBase.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "fuzz/FuzzCheck.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "scenes/event/EventScriptRunner.h"
#include "scenes/event/TextReader.h"

namespace {

namespace fs = std::filesystem;

constexpr AssetId kScript = AssetId::Dungeon1FirstFloorText;
constexpr int kFontSize = 20;  // the event scene's text
constexpr int kPatience = 8;   // typing steps per two bytes a player waits for

struct Session {
  fs::path folder;
  platform::HeadlessHost host;
  bool menuHeld = true;
  bool inTransition = false;
  bool tapDecide = false;
  int firstPass = 0;  // the pass an input starts at, so that its taps do not depend on earlier inputs
  // Every picture a script can load, held for the whole run so that the
  // scenes take them from the registry instead of decoding them again.
  std::vector<std::unique_ptr<DX_Texture>> pictures;
  // A scene never opened, for its window's pictures.
  std::unique_ptr<EventScriptRunner> idleScene;
};

Session* session = nullptr;

bool validUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

void checkLine(const TextLine& line) {
  const std::string& text = line.text();
  FUZZ_CHECK(line.byteLength() >= 0 && line.byteLength() <= 255);
  FUZZ_CHECK(text.find('\0') == std::string::npos && text.find('\n') == std::string::npos);
  FUZZ_CHECK(validUtf8(text));
  FUZZ_CHECK(line.prefix(line.byteLength()) == text);
  // Every length for short lines; for long ones (each prefix is a copy) the
  // ends and every seventh, which still crosses every kind of character.
  std::size_t previous = 0;
  for (int bytes = 0; bytes <= line.byteLength(); ++bytes) {
    if (line.byteLength() > 16 && bytes > 2 && bytes < line.byteLength() - 2 && bytes % 7 != 0) continue;
    const std::string prefix = line.prefix(bytes);
    FUZZ_CHECK(prefix.size() >= previous && text.compare(0, prefix.size(), prefix) == 0);
    previous = prefix.size();
  }
}

// The same bytes with every lone LF made CR LF.
std::string withCrLf(std::string_view bytes) {
  std::string twin;
  twin.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    if (c == '\n' && (twin.empty() || twin.back() != '\r')) twin += '\r';
    twin += c;
  }
  return twin;
}

void checkParse(std::string_view bytes, const TextBlockList& list) {
  FUZZ_CHECK(list.blocks.size() <= static_cast<std::size_t>(TextReader::kMaxBlock) + 1);
  for (const auto& block : list.blocks) {
    for (const TextLine& line : block) checkLine(line);
  }
  const auto twin = TextBlockList::fromBytes(withCrLf(bytes));
  FUZZ_CHECK(twin->blocks.size() == list.blocks.size());
  for (std::size_t b = 0; b < list.blocks.size(); ++b) {
    FUZZ_CHECK(twin->blocks[b].size() == list.blocks[b].size());
    for (std::size_t l = 0; l < list.blocks[b].size(); ++l) {
      FUZZ_CHECK(twin->blocks[b][l].text() == list.blocks[b][l].text());
      FUZZ_CHECK(twin->blocks[b][l].byteLength() == list.blocks[b][l].byteLength());
    }
  }
}

void checkScene(const EventScriptRunner& runner) {
  FUZZ_CHECK(runner.state >= EventScriptRunner::FadeIn && runner.state <= EventScriptRunner::Finished);
  FUZZ_CHECK(runner.fadeLevel >= 0 && runner.fadeLevel <= 255);
  FUZZ_CHECK(runner.windowFraction >= 0 && runner.windowFraction <= 1);
  FUZZ_CHECK(runner.images.size() <= EventScriptRunner::kMaxSlot + 1);
  FUZZ_CHECK(runner.sprites.size() <= EventScriptRunner::kMaxSlot + 1);
  FUZZ_CHECK(!runner.viewer.rows.empty() && runner.viewer.speed >= 1);
}

// The target works in a folder of its own, so the corpus folders, the inputs
// to run and the artifact prefix named relative to where it started are made
// absolute before libFuzzer reads them.
void makePathsAbsolute(int argc, char** argv) {
  static std::vector<std::string> kept;
  kept.reserve(static_cast<std::size_t>(argc));
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string flag;
    if (arg.starts_with("-")) {
      const std::size_t equals = arg.find('=');
      if (equals == std::string::npos) continue;
      flag = arg.substr(0, equals + 1);
      if (flag != "-artifact_prefix=" && flag != "-exact_artifact_path=" && flag != "-dict=") continue;
      arg = arg.substr(equals + 1);
    }
    if (arg.empty() || arg.starts_with("/")) continue;
    // A prefix ending in '/' keeps it: libFuzzer appends the file name.
    std::string absolute = (fs::current_path() / arg).string();
    kept.push_back(flag + absolute);
    argv[i] = kept.back().data();
  }
}

void endSession() {
  if (session == nullptr) return;
  session->pictures.clear();
  session->idleScene.reset();
  FontCache::release(kFontSize);
  HandleRegistry::instance().releaseUnused();
  platformEnd();
  platformUseHost(nullptr);
  std::error_code ignored;
  fs::current_path(session->folder.parent_path(), ignored);
  fs::remove_all(session->folder, ignored);
  delete session;
  session = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzsupport::keepErrorOutput();
  makePathsAbsolute(*argc, *argv);
  session = new Session;
  // A working folder per process, as the platform takes a lock in it, with
  // the game's pictures linked in.
  session->folder = fs::temp_directory_path() / ("game-fuzz-script-" + std::to_string(getpid()));
  fs::remove_all(session->folder);
  fs::create_directories(session->folder);
  fs::create_directory_symlink(fs::path(FUZZ_GAME_DIR) / "Gfx", session->folder / "Gfx");
  fs::current_path(session->folder);

  session->host.setInputScript([](int pass) {
    platform::InputFrame frame;
    // Tapping Decide through the text, Menu ends a transition at once: a
    // fade takes one step instead of sixty.
    frame.keys[platform::key::C] = session->menuHeld || session->inTransition ? 1 : 0;
    if (session->tapDecide) frame.keys[platform::key::Z] = (pass - session->firstPass) % 2;
    return frame;
  });
  Config::instance().load();
  platformUseHost(&session->host);
  FUZZ_CHECK(platformStart() == 0);
  createInputDevices();
  // The scene's font too, which would otherwise be opened for every input.
  FontCache::acquire(kFontSize);
  for (AssetId id : {AssetId::ChatFaceFrame, AssetId::AlexiaStanding, AssetId::QudoraStanding,
                     AssetId::ForestBackground, AssetId::CaveBackground, AssetId::FinBackground}) {
    session->pictures.push_back(std::make_unique<DX_Texture>());
    session->pictures.back()->load(resource(id));
  }
  for (auto [first, variants] : {std::pair{AssetId::AlexiaFace1, 4}, std::pair{AssetId::NyoraFace1, 3},
                                 std::pair{AssetId::QudoraFace1, 3}}) {
    for (int v = 0; v < variants; ++v) {
      session->pictures.push_back(std::make_unique<DX_Texture>());
      session->pictures.back()->load(resource(slotOf(first) + v));
    }
  }
  session->idleScene = std::make_unique<EventScriptRunner>(sharedScreenContext());
  // Registered last, so that it runs before the registry and the platform
  // made above are destroyed.
  std::atexit(endSession);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto parsed = TextBlockList::fromBytes(bytes);
  checkParse(bytes, *parsed);

  // The parse takes the script's place in the registry, where the scene
  // finds it as if it had read the file.
  const ResourceEntry& entry = resource(kScript);
  HandleHold script;
  FUZZ_CHECK(script.acquire<TextBlockList>(entry, [&] { return std::move(parsed); }) != nullptr);
  session->menuHeld = size % 2 == 0;
  session->firstPass = session->host.passes();
  createInputDevices();  // nothing held from the previous input

  {
    EventScriptRunner runner(sharedScreenContext());
    runner.open(entry);
    const TextReader& reader = runner.viewer.reader;
    // Menu held shows a line whole only on a step the typing speed counts,
    // so a player holding it through crawling text ("@S" above kPatience)
    // taps Decide too. Then every line and command takes a few steps.
    const int lines = reader.getLineCount(0);
    const int limit = (kPatience + 8) * lines + 16;
    bool finished = false;
    const auto mainLoopPass = [] {
      ProcessMessage();
      for (InputBase* device : inputDevices()) device->update();
    };
    session->tapDecide = !session->menuHeld;
    // Menu held alone stays held without further passes, which are the
    // dearest part of a step here.
    if (session->menuHeld) mainLoopPass();
    for (int step = 0; step < limit && !finished; ++step) {
      session->inTransition = runner.state != EventScriptRunner::Reading;
      session->tapDecide = session->tapDecide || runner.viewer.speed > kPatience;
      if (session->tapDecide) mainLoopPass();
      finished = runner.update();
      checkScene(runner);
    }
    FUZZ_CHECK(finished);
  }
  script.release();
  // The parse goes with the input, so that nothing allocated for an input
  // outlives it (libFuzzer would take that for a leak and check each input
  // twice).
  HandleRegistry::instance().releaseUnused();
  return 0;
}
