// The event scripts read the way the text viewer and the event runner read
// them: one block, pages that fit the message window, rows that fit beside the
// faces, and commands whose names, pictures, slots and numbers exist. The
// checks are functions over a script's bytes (Shift-JIS, CR LF), so the
// scripts the build writes into the game folder and a table of small broken
// scripts go through the same code.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/HandleRegistry.h"
#include "frame/ResourceCatalog.h"
#include "platform/HeadlessHost.h"
#include "platform/render/Image.h"
#include "scenes/event/TextViewer.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// ---- What a script may do, by where it is shown ----

enum class Stage {
  Opening,     // the opening text: a viewer alone, which ignores every command but its own four
  Scene,       // an event scene over the village, a title card or a floor that is ending
  FloorScene,  // a floor-start scene: the floor's monsters, items, stairs and status display exist
};

// The rules, each reported with the line that breaks it.
enum class Rule {
  Encoding,        // not Shift-JIS, a line end other than CR LF, or a line over 255 bytes
  Blocks,          // the first line is not "BLOCK:0", or another block header follows
  Ending,          // no text at all, or a last line that is a command (the viewer then types "ERROR")
  Wait,            // the last line with something in it is not waited for before the block ends
  PageRows,        // more than five rows on a page
  RowWidth,        // a row wider than the room beside the faces
  Malformed,       // an unknown command, or arguments not in the command's form
  OutOfRange,      // a number outside what exists (music, side, mask, target, speed, ...)
  PictureName,     // "@L" with a name the runner does not know, or a variant it lacks
  PictureSlot,     // a slot that this script has not loaded, or one holding the wrong kind of picture
  Face,            // a face bit set for a side that has no face picture
  Sprite,          // a standing picture hidden that is not shown
  FloorOnly,       // a camera pan or a status highlight outside a floor-start scene
  FaceSlideCut,    // a face change whose slide a later command of the same step replaces
  Window,          // text typed while the message window is shut
  Fade,            // text typed while the screen is faded out, or a fade that changes nothing
  Quit,            // anything but empty lines after the return to the title
  OpeningCommand,  // a command in the opening that only the event runner would act on
};

const char* ruleName(Rule rule) {
  static const std::map<Rule, const char*> names = {
      {Rule::Encoding, "encoding"},       {Rule::Blocks, "blocks"},
      {Rule::Ending, "ending"},           {Rule::Wait, "wait"},
      {Rule::PageRows, "page rows"},
      {Rule::RowWidth, "row width"},      {Rule::Malformed, "malformed"},
      {Rule::OutOfRange, "out of range"}, {Rule::PictureName, "picture name"},
      {Rule::PictureSlot, "picture slot"}, {Rule::Face, "face"},
      {Rule::Sprite, "sprite"},           {Rule::FloorOnly, "floor only"},
      {Rule::FaceSlideCut, "face slide cut"}, {Rule::Window, "window"},
      {Rule::Fade, "fade"},               {Rule::Quit, "quit"},
      {Rule::OpeningCommand, "opening command"},
  };
  return names.at(rule);
}

struct Problem {
  int line;  // 1-based line of the file
  Rule rule;
  std::string detail;
};

std::string describe(const std::vector<Problem>& problems) {
  std::ostringstream out;
  for (const Problem& p : problems) out << "\n  line " << p.line << ": " << ruleName(p.rule) << ": " << p.detail;
  return out.str();
}

bool reports(const std::vector<Problem>& problems, Rule rule) {
  for (const Problem& p : problems) {
    if (p.rule == rule) return true;
  }
  return false;
}

// ---- Geometry ----

// The screen is 640 wide. The opening's viewer stands at x 32 with font size
// 24 and keeps its rows clear of the last 38 pixels, as the opening's own
// drawing test does. An event's viewer stands at x 8
// with font size 20, or beside the left face (face frame width + 8) while
// one is shown; the right face's frame covers the last face-frame width of
// the screen. A two-byte character is at most a font size wide, a one-byte
// one half of it, so a row of n bytes needs at most n × size / 2 pixels.
// The window is 120 high and the first row starts 8 below its top: five rows
// of 20 fit. The opening keeps to the same five-row pages.
constexpr int kScreenWidth = 640;
constexpr int kPageRows = 5;
// The bits of "@IV": bit 1 the right face (side 0), bit 2 the left (side 1).
constexpr int kRightFace = 1 << 1;
constexpr int kLeftFace = 1 << 2;

struct Geometry {
  int faceWidth = 120;  // the face frame "Gfx/System/chatFace.png"
};

int rowBytes(Stage stage, const Geometry& g, bool leftFace, bool rightFace) {
  if (stage == Stage::Opening) return (kScreenWidth - 38 - 32) / 12;
  const int left = leftFace ? g.faceWidth + 8 : 8;
  const int right = (rightFace ? kScreenWidth - g.faceWidth : kScreenWidth) - 8;
  return (right - left) / 10;
}

// ---- Reading a script ----

std::vector<std::string> tokens(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

bool number(const std::string& text, int& value) {
  if (text.empty() || text.size() > 9) return false;
  std::size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (std::size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
  }
  value = std::stoi(text);
  return true;
}

bool validShiftJis(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in = bytes;
  std::string out(in.size() * 3 + 16, '\0');
  char* src = in.data();
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  return ok;
}

// The lines as the reader sees them: split at CR LF only. A final CR LF ends
// the last line rather than starting an empty one.
std::vector<std::string> splitLines(const std::string& bytes, std::vector<Problem>& problems) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      lines.push_back(current);
      current.clear();
      ++i;
      continue;
    }
    if (bytes[i] == '\n' || bytes[i] == '\r') {
      problems.push_back({static_cast<int>(lines.size()) + 1, Rule::Encoding, "a line end other than CR LF"});
    }
    current += bytes[i];
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

// ---- The checks ----

enum class PictureKind { Background, Face, Standing };

// The names "@L" knows, their picture kind and how many variants they have.
struct PictureName {
  PictureKind kind;
  int variants;
};

const std::map<std::string, PictureName>& pictureNames() {
  static const std::map<std::string, PictureName> names = {
      {"ALST", {PictureKind::Standing, 1}}, {"QDST", {PictureKind::Standing, 1}},
      {"AL", {PictureKind::Face, 4}},       {"NY", {PictureKind::Face, 3}},
      {"QD", {PictureKind::Face, 3}},       {"BGF", {PictureKind::Background, 1}},
      {"BGI", {PictureKind::Background, 1}}, {"FIN", {PictureKind::Background, 1}},
  };
  return names;
}

// Commands of the viewer itself; every other command goes to the runner.
bool viewerCommand(const std::string& head) { return head == "@C" || head == "@E" || head == "@P" || head == "@S"; }

// Runner commands after which the reading goes on in the same step without
// choosing a new runner state.
bool keepsState(const std::string& head) { return head == "@L" || head == "@IS" || head == "@@R"; }

// Arguments each command takes (the name of "@L" counts as one).
const std::map<std::string, std::size_t>& argumentCounts() {
  static const std::map<std::string, std::size_t> counts = {
      {"@C", 0},  {"@E", 0},  {"@P", 1},  {"@S", 1},  {"@L", 3},  {"@W", 0},  {"@BG", 1},
      {"@TG", 1}, {"@BM", 1}, {"@IS", 2}, {"@IV", 1}, {"@VS", 4}, {"@DS", 1}, {"@FO", 0},
      {"@FI", 0}, {"@@R", 1}, {"@@F", 0}, {"@@", 1},
  };
  return counts;
}

class Linter {
 public:
  Linter(Stage stage, const Geometry& geometry) : stage_(stage), geometry_(geometry) {}

  std::vector<Problem> run(const std::string& bytes) {
    if (!validShiftJis(bytes)) report(0, Rule::Encoding, "not valid Shift-JIS");
    lines_ = splitLines(bytes, problems_);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (lines_[i].size() > 255) report(static_cast<int>(i), Rule::Encoding, "longer than 255 bytes");
    }
    if (lines_.empty() || lines_[0] != "BLOCK:0") {
      report(0, Rule::Blocks, "the first line must be BLOCK:0");
      return problems_;
    }
    if (lines_.size() < 2 || !isText(lines_.back())) {
      report(static_cast<int>(lines_.size()) - 1, Rule::Ending,
             "the last line must be text (an empty one ends best)");
    }
    checkLastWait();
    for (std::size_t i = 1; i < lines_.size(); ++i) line(static_cast<int>(i));
    return problems_;
  }

 private:
  void report(int index, Rule rule, const std::string& detail) { problems_.push_back({index + 1, rule, detail}); }

  static bool isText(const std::string& line) { return line.empty() || line[0] != '@'; }
  static std::string commandOf(const std::string& line) {
    const std::vector<std::string> t = tokens(line);
    return t.empty() ? line : t[0];
  }

  // The block ends as soon as its last line is typed, and the scene with it:
  // the last line that shows something must be followed by a wait for the
  // player, or it is gone before it can be read. The return to the title
  // ends the scene too, so the wait must come before it.
  void checkLastWait() {
    std::size_t last = lines_.size();
    for (std::size_t i = lines_.size(); i-- > 1;) {
      if (isText(lines_[i]) && !lines_[i].empty()) {
        last = i;
        break;
      }
    }
    if (last == lines_.size()) return;
    for (std::size_t k = last + 1; k < lines_.size(); ++k) {
      if (isText(lines_[k])) continue;
      const std::string h = commandOf(lines_[k]);
      if (h == "@E") return;
      if (h == "@@F") break;
    }
    report(static_cast<int>(last), Rule::Wait,
           "the last line is gone before it is read: wait with @E after it");
  }

  void line(int i) {
    const std::string& text = lines_[static_cast<std::size_t>(i)];
    if (text.rfind("BLOCK:", 0) == 0) {
      report(i, Rule::Blocks, "only block 0 is ever shown");
      return;
    }
    if (!isText(text)) {
      command(i, text);
      return;
    }
    typeRow(i, text);
  }

  // A text line: its row is the last one; once it is complete and more lines
  // follow, the viewer fetches on (through "@C" and "@S") and then opens one
  // more row.
  void typeRow(int i, const std::string& text) {
    openPendingRow();
    rows_.back() = text;
    if (static_cast<int>(rows_.size()) > kPageRows) {
      report(i, Rule::PageRows, "row " + std::to_string(rows_.size()) + " of a page of " + std::to_string(kPageRows));
    }
    checkRow(i, text);
    // An empty line shows nothing, so it may end a scene whose window is
    // shut or whose screen is dark.
    if (!text.empty() && stage_ != Stage::Opening && !windowOpen_) {
      report(i, Rule::Window, "text while the window is shut");
    }
    if (!text.empty() && dark_) report(i, Rule::Fade, "text while the screen is faded out");
    rowPending_ = true;
  }

  void openPendingRow() {
    if (rowPending_) rows_.emplace_back();
    rowPending_ = false;
  }

  void checkRow(int i, const std::string& row) {
    const int limit = rowBytes(stage_, geometry_, (faceMask_ & kLeftFace) != 0, (faceMask_ & kRightFace) != 0);
    if (static_cast<int>(row.size()) > limit) {
      report(i, Rule::RowWidth, std::to_string(row.size()) + " bytes where " + std::to_string(limit) + " fit");
    }
  }

  void command(int i, const std::string& text) {
    const std::vector<std::string> t = tokens(text);
    const std::string head = t.empty() ? text : t[0];
    const auto form = argumentCounts().find(head);
    if (form == argumentCounts().end()) {
      report(i, Rule::Malformed, "unknown command " + head);
      return;
    }
    if (t.size() != form->second + 1) {
      report(i, Rule::Malformed, head + " takes " + std::to_string(form->second) + " arguments");
      return;
    }
    std::vector<int> n(t.size(), 0);
    for (std::size_t k = 1; k < t.size(); ++k) {
      if (head == "@L" && k == 2) continue;
      if (!number(t[k], n[k])) {
        report(i, Rule::Malformed, head + ": " + t[k] + " is not a number");
        return;
      }
    }
    if (viewerCommand(head)) {
      viewer(i, head, n);
      return;
    }
    if (stage_ == Stage::Opening) {
      report(i, Rule::OpeningCommand, head + " is ignored by the opening");
      return;
    }
    // A runner command: the viewer has just handed it over, after opening
    // the row a completed text line asked for.
    openPendingRow();
    runner(i, head, t, n);
  }

  void viewer(int i, const std::string& head, const std::vector<int>& n) {
    if (head == "@C") {
      rows_.assign(1, std::string());  // the row asked for by a text line just before is still opened
    } else if (head == "@P") {
      openPendingRow();
      if (n[1] < 0) report(i, Rule::OutOfRange, "a negative pause waits for a key; use @E");
    } else if (head == "@S") {
      if (n[1] < 1) report(i, Rule::OutOfRange, "the typing speed is 1 or more");
    } else {
      openPendingRow();
    }
  }

  void runner(int i, const std::string& head, const std::vector<std::string>& t, const std::vector<int>& n) {
    if (head == "@L") {
      load(i, n[1], t[2], n[3]);
    } else if (head == "@W") {
      windowOpen_ = !windowOpen_;
    } else if (head == "@BG" || head == "@TG") {
      usePicture(i, n[1], PictureKind::Background, head);
    } else if (head == "@BM") {
      if (n[1] < 0 || n[1] > 3) report(i, Rule::OutOfRange, "music 0 to 3");
    } else if (head == "@IS") {
      usePicture(i, n[1], PictureKind::Face, head);
      if (n[2] != 0 && n[2] != 1) {
        report(i, Rule::OutOfRange, "face side 0 (right) or 1 (left)");
      } else if (images_.count(n[1]) != 0) {
        faceSet_[static_cast<std::size_t>(n[2])] = true;
      }
    } else if (head == "@IV") {
      faces(i, n[1]);
    } else if (head == "@VS") {
      usePicture(i, n[2], PictureKind::Standing, head);
      if (n[1] < 0) report(i, Rule::OutOfRange, "sprite slots are 0 or more");
      if (n[3] < 0 || n[3] > kScreenWidth) report(i, Rule::OutOfRange, "the figure's centre lies off the screen");
      if (n[4] != 0 && n[4] != 1) report(i, Rule::OutOfRange, "mirror is 0 or 1");
      shownSprites_.insert(n[1]);
    } else if (head == "@DS") {
      if (shownSprites_.erase(n[1]) == 0) report(i, Rule::Sprite, "sprite " + std::to_string(n[1]) + " is not shown");
    } else if (head == "@FO" || head == "@FI") {
      const bool out = head == "@FO";
      if (dark_ == out) report(i, Rule::Fade, out ? "already faded out" : "not faded out");
      dark_ = out;
    } else if (head == "@@R") {
      if (stage_ != Stage::FloorScene) report(i, Rule::FloorOnly, "the status display exists only on a floor");
      if (n[1] < 0 || n[1] > 2) report(i, Rule::OutOfRange, "highlight 0 to 2");
    } else if (head == "@@") {
      if (stage_ != Stage::FloorScene) report(i, Rule::FloorOnly, "the camera pans only over a floor");
      if (n[1] < 1 || n[1] > 4) report(i, Rule::OutOfRange, "pan target 1 to 4");
    } else if (head == "@@F") {
      for (std::size_t k = static_cast<std::size_t>(i) + 1; k < lines_.size(); ++k) {
        if (!lines_[k].empty()) {
          report(static_cast<int>(k), Rule::Quit,
                 "the game leaves for the title at once: nothing after it is read");
        }
      }
    }
  }

  void load(int i, int slot, const std::string& name, int variant) {
    const auto known = pictureNames().find(name);
    if (known == pictureNames().end()) {
      report(i, Rule::PictureName, "no picture is called " + name);
      return;
    }
    if (variant < 0 || variant >= known->second.variants) {
      report(i, Rule::PictureName, name + " has variants 0 to " + std::to_string(known->second.variants - 1));
      return;
    }
    if (slot < 0) {
      report(i, Rule::OutOfRange, "picture slots are 0 or more");
      return;
    }
    images_[slot] = known->second.kind;
  }

  void usePicture(int i, int slot, PictureKind kind, const std::string& head) {
    const auto loaded = images_.find(slot);
    if (loaded == images_.end()) {
      report(i, Rule::PictureSlot, head + ": slot " + std::to_string(slot) + " holds no picture");
    } else if (loaded->second != kind) {
      report(i, Rule::PictureSlot, head + ": slot " + std::to_string(slot) + " holds another kind of picture");
    }
  }

  void faces(int i, int mask) {
    if (mask < 0 || (mask & ~(kRightFace | kLeftFace)) != 0) {
      report(i, Rule::OutOfRange, "face mask of bit 1 (right) and bit 2 (left) only: 0, 2, 4 or 6");
      return;
    }
    if ((mask & kRightFace) != 0 && !faceSet_[0]) report(i, Rule::Face, "no face picture on the right (side 0)");
    if ((mask & kLeftFace) != 0 && !faceSet_[1]) report(i, Rule::Face, "no face picture on the left (side 1)");
    faceMask_ = mask;
    // The rows already on the page move with the viewer.
    for (const std::string& row : rows_) checkRow(i, row);
    // The slide moves the viewer only if it runs to its end: no later
    // command of the same reading step may choose another runner state.
    for (std::size_t k = static_cast<std::size_t>(i) + 1; k < lines_.size(); ++k) {
      const std::string& next = lines_[k];
      if (next.empty() || next[0] != '@') break;
      const std::vector<std::string> t = tokens(next);
      const std::string head = t.empty() ? next : t[0];
      if (head == "@C" || head == "@S") continue;
      if (viewerCommand(head)) break;
      if (keepsState(head)) continue;
      if (argumentCounts().count(head) != 0) {
        report(static_cast<int>(k), Rule::FaceSlideCut, head + " replaces the face slide begun on line " + std::to_string(i + 1));
      }
      break;
    }
  }

  Stage stage_;
  Geometry geometry_;
  std::vector<std::string> lines_;
  std::vector<Problem> problems_;
  std::vector<std::string> rows_ = {std::string()};
  bool rowPending_ = false;
  bool windowOpen_ = false;
  bool dark_ = false;
  int faceMask_ = 0;
  std::array<bool, 2> faceSet_ = {false, false};
  std::map<int, PictureKind> images_;
  std::set<int> shownSprites_;
};

std::vector<Problem> lintScript(const std::string& bytes, Stage stage, const Geometry& geometry = {}) {
  return Linter(stage, geometry).run(bytes);
}

// ---- The scripts of the catalog ----

struct ScriptInfo {
  AssetId id;
  Stage stage;
};

const std::vector<ScriptInfo>& scripts() {
  static const std::vector<ScriptInfo> table = {
      {AssetId::OpeningText, Stage::Opening},
      {AssetId::Dungeon1EntranceText, Stage::Scene},
      {AssetId::Dungeon1FirstFloorText, Stage::FloorScene},
      {AssetId::Dungeon2EntranceText, Stage::Scene},
      {AssetId::Dungeon2FirstFloorText, Stage::FloorScene},
      {AssetId::Dungeon2BossText, Stage::Scene},
      {AssetId::Dungeon3EntranceText, Stage::Scene},
      {AssetId::Dungeon3FirstFloorText, Stage::FloorScene},
      {AssetId::Dungeon3BossText, Stage::Scene},
      {AssetId::Dungeon4EntranceText, Stage::Scene},
      {AssetId::Dungeon4FirstFloorText, Stage::Scene},
      {AssetId::VillageReturnText, Stage::Scene},
      {AssetId::Dungeon2ClearText, Stage::Scene},
      {AssetId::Dungeon3ClearText, Stage::Scene},
      {AssetId::Dungeon4ClearText, Stage::Scene},
      {AssetId::VillageMenuText, Stage::Scene},
      {AssetId::VillageDungeonText, Stage::Scene},
      {AssetId::VillageBarnText, Stage::Scene},
      {AssetId::Dungeon4Event5Text, Stage::Scene},
  };
  return table;
}

fs::path sourceOf(int slot) {
  const std::string& path = resource(slot).path;
  return fs::path(ASSET_SCRIPT_SOURCES) / path.substr(path.find('/') + 1);
}

Geometry measuredGeometry() {
  Geometry g;
  const auto frame = platform::decodeImageFile((testsupport::gameFolder() / resource(AssetId::ChatFaceFrame).path).string());
  EXPECT_NE(frame, nullptr);
  if (frame != nullptr) g.faceWidth = frame->width;
  return g;
}

TEST(EventScriptLint, TheTableNamesEveryScriptOfTheCatalogOnce) {
  std::set<int> slots;
  for (const ScriptInfo& s : scripts()) slots.insert(slotOf(s.id));
  EXPECT_EQ(slots.size(), scripts().size());
  for (int slot = slotOf(AssetId::OpeningText); slot < ResourceCatalog::kEntries; ++slot) {
    EXPECT_EQ(slots.count(slot), 1U) << resource(slot).path;
  }
}

TEST(EventScriptLint, EveryCatalogScriptHasItsSourceAndItsGameFileAndNoSourceIsStray) {
  std::set<std::string> named;
  for (const ScriptInfo& s : scripts()) {
    const int slot = slotOf(s.id);
    EXPECT_TRUE(fs::is_regular_file(sourceOf(slot))) << sourceOf(slot);
    EXPECT_TRUE(fs::is_regular_file(testsupport::gameFolder() / resource(slot).path)) << resource(slot).path;
    named.insert(sourceOf(slot).filename().string());
  }
  for (const auto& entry : fs::directory_iterator(ASSET_SCRIPT_SOURCES)) {
    if (entry.path().extension() != ".txt") continue;
    EXPECT_EQ(named.count(entry.path().filename().string()), 1U) << entry.path() << " is named by no catalog entry";
  }
}

TEST(EventScriptLint, EveryGeneratedScriptKeepsEveryRule) {
  const Geometry geometry = measuredGeometry();
  for (const ScriptInfo& s : scripts()) {
    const std::string& path = resource(s.id).path;
    const std::string bytes = testsupport::fileContents(testsupport::gameFolder() / path);
    ASSERT_FALSE(bytes.empty()) << path;
    const std::vector<Problem> problems = lintScript(bytes, s.stage, geometry);
    EXPECT_TRUE(problems.empty()) << path << describe(problems);
  }
}

// The page rule seen from the viewer itself: typed with Menu held through
// every line, wait and pause, no script makes it type into a sixth row, and
// each ends on its own last line rather than on "ERROR".
class EventScriptViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::startHeadlessGame(host));
    HandleRegistry::instance().releaseUnused();
  }
  void TearDown() override {
    HandleRegistry::instance().releaseUnused();
    testsupport::endHeadlessGame();
  }

  testsupport::TempFolder folder;  // the working folder: the scripts are copied into it
  platform::HeadlessHost host;
};

TEST_F(EventScriptViewer, NoScriptTypesIntoASixthRow) {
  constexpr int kKeyC = 46;  // Menu by default
  for (const ScriptInfo& s : scripts()) {
    const fs::path path = resource(s.id).path;
    fs::create_directories(path.parent_path());
    fs::copy_file(testsupport::gameFolder() / path, path, fs::copy_options::overwrite_existing);
  }
  host.holdKey(kKeyC, host.passes() + 1, host.passes() + 10000000);
  for (const ScriptInfo& s : scripts()) {
    TextViewer viewer(8, 368, 20, &resource(s.id));
    std::size_t mostRows = 0;
    for (int step = 0; step < 100000 && viewer.state != TextViewer::BlockFinished; ++step) {
      testsupport::mainLoopPass();
      viewer.update();
      if (viewer.state == TextViewer::Typing || viewer.state == TextViewer::Fast) {
        mostRows = std::max(mostRows, viewer.rows.size());
      }
    }
    EXPECT_EQ(viewer.state, TextViewer::BlockFinished) << resource(s.id).path;
    EXPECT_NE(viewer.rows.back(), "ERROR") << resource(s.id).path;
    EXPECT_GT(mostRows, 0U) << resource(s.id).path;
    EXPECT_LE(mostRows, static_cast<std::size_t>(kPageRows)) << resource(s.id).path;
    viewer.release();
    HandleRegistry::instance().releaseUnused();
  }
}

// ---- Broken scripts are caught ----

// The sources' form (UTF-8, LF) turned into the game's, as the generator does.
std::string gameBytes(const std::string& utf8) {
  std::string crlf;
  for (char c : utf8) {
    if (c == '\n') crlf += "\r\n";
    else crlf += c;
  }
  iconv_t cd = iconv_open("CP932", "UTF-8");
  std::string in = crlf;
  std::string out(in.size() * 2 + 16, '\0');
  char* src = in.data();
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  EXPECT_TRUE(ok) << utf8;
  out.resize(out.size() - dstLeft);
  return out;
}

std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += piece;
  return out;
}

// A scene's usual start: a face on the left, the window open.
const std::string kLeftFaceStart = "BLOCK:0\n@L 0 AL 0\n@IS 0 1\n@W\n@IV 4\n";
const std::string kRightFaceStart = "BLOCK:0\n@L 0 NY 0\n@IS 0 0\n@W\n@IV 2\n";
const std::string kBothFacesStart = "BLOCK:0\n@L 0 AL 0\n@L 1 NY 0\n@IS 0 1\n@IS 1 0\n@W\n@IV 6\n";

struct BadScript {
  const char* what;
  Stage stage;
  std::string text;  // UTF-8 with LF, or the game's bytes when raw
  Rule rule;
  bool raw = false;
};

const std::vector<BadScript>& badScripts() {
  static const std::vector<BadScript> table = {
      // Encoding and blocks.
      {"a bare LF inside a line", Stage::Scene, "BLOCK:0\r\n@W\r\nab\ncd\r\n", Rule::Encoding, true},
      {"bytes that are not Shift-JIS", Stage::Scene, "BLOCK:0\r\n@W\r\n\x81\x20\r\n", Rule::Encoding, true},
      {"a line over 255 bytes", Stage::Scene, "BLOCK:0\n@W\n@L 0 " + repeat("A", 250) + " 0\nはい。", Rule::Encoding},
      {"a first block other than 0", Stage::Scene, "BLOCK:1\n@W\nはい。", Rule::Blocks},
      {"a line before the first header", Stage::Scene, "前置き\nBLOCK:0\n@W\nはい。", Rule::Blocks},
      {"a second block that is never shown", Stage::Scene, "BLOCK:0\n@W\nはい。\nBLOCK:1\nいいえ。", Rule::Blocks},
      {"only the header", Stage::Scene, "BLOCK:0", Rule::Ending},
      {"ending on a command", Stage::Scene, "BLOCK:0\n@W\nはい。\n@E", Rule::Ending},
      // The last line read.
      {"the last line with no wait after it", Stage::Scene, "BLOCK:0\n@W\nはい。", Rule::Wait},
      {"the last line cleared and the window shut unread", Stage::Scene, "BLOCK:0\n@W\nはい。\n@C\n@W\n\n",
       Rule::Wait},
      {"a timed pause is no wait", Stage::Scene, "BLOCK:0\n@W\nはい。\n@P 60\n@C\n@W\n\n", Rule::Wait},
      {"a wait before the last line only", Stage::Scene, "BLOCK:0\n@W\nはい。\n@E\nいいえ。\n\n", Rule::Wait},
      {"empty lines after an unread line", Stage::Scene, "BLOCK:0\n@W\nはい。\n\n\n", Rule::Wait},
      {"the return to the title before the wait", Stage::Scene, "BLOCK:0\n@W\nはい。\n@@F\n\n", Rule::Wait},
      {"the opening's last line unread", Stage::Opening, "BLOCK:0\nはい。\n@C\n\n", Rule::Wait},
      // Pages.
      {"six rows on a page", Stage::Scene, "BLOCK:0\n@W\n一\n二\n三\n四\n五\n六", Rule::PageRows},
      {"an empty line is a row", Stage::Scene, "BLOCK:0\n@W\n一\n二\n\n四\n五\n六", Rule::PageRows},
      {"a pause does not start a page", Stage::Scene, "BLOCK:0\n@W\n一\n二\n三\n@P 30\n四\n五\n六", Rule::PageRows},
      {"a clear right after text leaves an empty first row", Stage::Scene,
       "BLOCK:0\n@W\n一\n@C\n二\n三\n四\n五\n六", Rule::PageRows},
      {"six rows in the opening", Stage::Opening, "BLOCK:0\n一\n二\n三\n四\n五\n六", Rule::PageRows},
      // Row widths.
      {"63 bytes without faces", Stage::Scene, "BLOCK:0\n@W\n" + repeat("あ", 31) + "a", Rule::RowWidth},
      {"51 bytes beside a right face", Stage::Scene, kRightFaceStart + repeat("あ", 25) + "a", Rule::RowWidth},
      {"51 bytes beside a left face", Stage::Scene, kLeftFaceStart + repeat("あ", 25) + "a", Rule::RowWidth},
      {"39 bytes between two faces", Stage::Scene, kBothFacesStart + repeat("あ", 19) + "a", Rule::RowWidth},
      {"a row that fits until a face comes", Stage::Scene,
       "BLOCK:0\n@L 0 AL 0\n@IS 0 1\n@W\n" + repeat("あ", 26) + "\n@IV 4\nはい。", Rule::RowWidth},
      {"48 bytes in the opening", Stage::Opening, "BLOCK:0\n" + repeat("あ", 24), Rule::RowWidth},
      // Command forms.
      {"an unknown command", Stage::Scene, "BLOCK:0\n@W\n@Q 1\nはい。", Rule::Malformed},
      {"a lone @", Stage::Scene, "BLOCK:0\n@W\n@\nはい。", Rule::Malformed},
      {"a face command with another third letter", Stage::Scene, "BLOCK:0\n@W\n@IT 1\nはい。", Rule::Malformed},
      {"a number glued to its command", Stage::Scene, "BLOCK:0\n@W\n@BM1\nはい。", Rule::Malformed},
      {"music without its number", Stage::Scene, "BLOCK:0\n@W\n@BM\nはい。", Rule::Malformed},
      {"a load without its variant", Stage::Scene, "BLOCK:0\n@L 0 BGF\n@W\nはい。", Rule::Malformed},
      {"a word where a number belongs", Stage::Scene, "BLOCK:0\n@L 0 BGF 0\n@BG zero\n@W\nはい。", Rule::Malformed},
      {"a pause without its number", Stage::Scene, "BLOCK:0\n@W\nはい。\n@P\nいいえ。", Rule::Malformed},
      {"the window with an argument", Stage::Scene, "BLOCK:0\n@W 1\nはい。", Rule::Malformed},
      // Numbers outside what exists.
      {"music 4", Stage::Scene, "BLOCK:0\n@BM 4\n@W\nはい。", Rule::OutOfRange},
      {"music -1", Stage::Scene, "BLOCK:0\n@BM -1\n@W\nはい。", Rule::OutOfRange},
      {"speed 0", Stage::Scene, "BLOCK:0\n@S 0\n@W\nはい。", Rule::OutOfRange},
      {"a negative pause", Stage::Scene, "BLOCK:0\n@W\nはい。\n@P -1\nいいえ。", Rule::OutOfRange},
      {"face side 2", Stage::Scene, "BLOCK:0\n@L 0 AL 0\n@IS 0 2\n@W\nはい。", Rule::OutOfRange},
      {"face mask 1, a bit of no face", Stage::Scene, "BLOCK:0\n@L 0 AL 0\n@IS 0 0\n@W\n@IV 1\nはい。", Rule::OutOfRange},
      {"face mask 8", Stage::Scene, "BLOCK:0\n@L 0 AL 0\n@IS 0 0\n@W\n@IV 8\nはい。", Rule::OutOfRange},
      {"a mirror flag of 2", Stage::Scene, "BLOCK:0\n@L 0 ALST 0\n@VS 0 0 320 2\n@W\nはい。", Rule::OutOfRange},
      {"a figure off the screen", Stage::Scene, "BLOCK:0\n@L 0 ALST 0\n@VS 0 0 700 0\n@W\nはい。", Rule::OutOfRange},
      {"a highlight 3", Stage::FloorScene, "BLOCK:0\n@W\n@@R 3\nはい。", Rule::OutOfRange},
      {"a pan to target 5", Stage::FloorScene, "BLOCK:0\n@W\n@@ 5\nはい。", Rule::OutOfRange},
      // Picture names and slots.
      {"a picture name nobody knows", Stage::Scene, "BLOCK:0\n@L 0 VILLAGE 0\n@W\nはい。", Rule::PictureName},
      {"a name in the wrong case", Stage::Scene, "BLOCK:0\n@L 0 bgf 0\n@W\nはい。", Rule::PictureName},
      {"a fifth heroine face", Stage::Scene, "BLOCK:0\n@L 0 AL 4\n@W\nはい。", Rule::PictureName},
      {"a fourth face of the friend", Stage::Scene, "BLOCK:0\n@L 0 NY 3\n@W\nはい。", Rule::PictureName},
      {"a background from an empty slot", Stage::Scene, "BLOCK:0\n@L 0 BGF 0\n@BG 1\n@W\nはい。", Rule::PictureSlot},
      {"a face as background", Stage::Scene, "BLOCK:0\n@L 0 AL 0\n@BG 0\n@W\nはい。", Rule::PictureSlot},
      {"a face as top layer", Stage::Scene, "BLOCK:0\n@L 0 QD 1\n@TG 0\n@W\nはい。", Rule::PictureSlot},
      {"a background as face", Stage::Scene, "BLOCK:0\n@L 0 BGI 0\n@IS 0 0\n@W\nはい。", Rule::PictureSlot},
      {"a face as standing figure", Stage::Scene, "BLOCK:0\n@L 0 AL 0\n@VS 0 0 320 0\n@W\nはい。", Rule::PictureSlot},
      // Faces and figures.
      {"a right face never set", Stage::Scene, "BLOCK:0\n@L 0 AL 0\n@IS 0 1\n@W\n@IV 2\nはい。", Rule::Face},
      {"a left face never set", Stage::Scene, "BLOCK:0\n@L 0 AL 0\n@IS 0 0\n@W\n@IV 4\nはい。", Rule::Face},
      {"hiding a figure never shown", Stage::Scene, "BLOCK:0\n@W\n@DS 0\nはい。", Rule::Sprite},
      {"hiding a figure twice", Stage::Scene,
       "BLOCK:0\n@L 0 ALST 0\n@VS 0 0 320 0\n@W\nはい。\n@DS 0\n@DS 0\nいいえ。", Rule::Sprite},
      // Floor-only commands.
      {"a pan in a village scene", Stage::Scene, "BLOCK:0\n@W\n@@ 1\nはい。", Rule::FloorOnly},
      {"a highlight in a village scene", Stage::Scene, "BLOCK:0\n@W\n@@R 1\nはい。", Rule::FloorOnly},
      {"a pan in the opening", Stage::Opening, "BLOCK:0\n@@ 1\nはい。", Rule::OpeningCommand},
      // Steps of the runner.
      {"the window toggled in the step of a face change", Stage::Scene,
       "BLOCK:0\n@L 0 AL 0\n@IS 0 1\n@IV 4\n@W\nはい。", Rule::FaceSlideCut},
      {"a background after a load after a face change", Stage::Scene,
       "BLOCK:0\n@L 0 AL 0\n@L 1 BGF 0\n@IS 0 1\n@W\n@IV 4\n@L 2 AL 1\n@BG 1\nはい。", Rule::FaceSlideCut},
      {"a fade after a clear after a face change", Stage::Scene,
       "BLOCK:0\n@L 0 AL 0\n@IS 0 1\n@W\nはい。\n@E\n@IV 0\n@C\n@FO\n@FI\nいいえ。", Rule::FaceSlideCut},
      {"music in the step of a face change", Stage::Scene,
       "BLOCK:0\n@L 0 AL 0\n@IS 0 1\n@W\n@IV 4\n@BM 1\nはい。", Rule::FaceSlideCut},
      {"text before the window opens", Stage::Scene, "BLOCK:0\nはい。\n@W\nいいえ。", Rule::Window},
      {"text after the window closed", Stage::Scene, "BLOCK:0\n@W\nはい。\n@E\n@W\nいいえ。", Rule::Window},
      {"text in the dark", Stage::Scene, "BLOCK:0\n@W\n@FO\nはい。", Rule::Fade},
      {"a fade in without a fade out", Stage::Scene, "BLOCK:0\n@W\n@FI\nはい。", Rule::Fade},
      {"two fades out", Stage::Scene, "BLOCK:0\n@W\n@FO\n@FO\n@FI\nはい。", Rule::Fade},
      {"lines after the return to the title", Stage::Scene, "BLOCK:0\n@W\n@@F\nはい。\nいいえ。", Rule::Quit},
      {"the last line typed after the return to the title", Stage::Scene,
       "BLOCK:0\n@W\nはい。\n@E\n@@F\nおしまい。", Rule::Quit},
      {"a command after the return to the title", Stage::Scene, "BLOCK:0\n@W\nはい。\n@E\n@@F\n@W\n\n",
       Rule::Quit},
      {"a runner command in the opening", Stage::Opening, "BLOCK:0\n@W\nはい。", Rule::OpeningCommand},
      {"music in the opening", Stage::Opening, "BLOCK:0\n@BM 0\nはい。", Rule::OpeningCommand},
  };
  return table;
}

TEST(EventScriptLint, EachBrokenScriptOfTheTableIsCaughtByItsRule) {
  for (const BadScript& bad : badScripts()) {
    const std::string bytes = bad.raw ? bad.text : gameBytes(bad.text);
    const std::vector<Problem> problems = lintScript(bytes, bad.stage);
    EXPECT_TRUE(reports(problems, bad.rule)) << bad.what << ": expected " << ruleName(bad.rule) << describe(problems);
  }
}

// Scripts at the edge of the rules pass, so the checks above are no wider
// than the rules.
struct GoodScript {
  const char* what;
  Stage stage;
  std::string text;
};

TEST(EventScriptLint, ScriptsAtTheEdgeOfEachRulePass) {
  // A scene's end: the last line waited for, the page cleared, the window
  // shut and an empty line that ends the block.
  const std::string end = "\n@E\n@C\n@W\n\n";
  const std::vector<GoodScript> table = {
      {"one line in an open window", Stage::Scene, "BLOCK:0\n@W\nはい。" + end},
      {"five rows, a wait, a clear and five more", Stage::Scene,
       "BLOCK:0\n@W\n一\n二\n\n四\n五\n@E\n@C\n六\n七\n八\n九\n十" + end},
      {"a clear after a command after text starts at the top", Stage::Scene,
       "BLOCK:0\n@W\n一\n二\n三\n四\n@L 0 AL 0\n@C\n五\n六\n七\n八\n九" + end},
      {"62 bytes without faces", Stage::Scene, "BLOCK:0\n@W\n" + repeat("あ", 31) + end},
      {"50 bytes beside a right face", Stage::Scene, kRightFaceStart + repeat("あ", 25) + end},
      {"50 bytes beside a left face", Stage::Scene, kLeftFaceStart + repeat("あ", 25) + end},
      {"38 bytes between two faces", Stage::Scene, kBothFacesStart + repeat("あ", 19) + end},
      {"47 bytes, pauses and speed in the opening", Stage::Opening,
       "BLOCK:0\n@S 2\n" + repeat("あ", 23) + "a" + "\n@P 40\n\nはい。\n@E\n@C\nいいえ。\n@E\n@C\n\n"},
      {"every picture, figures and fades, the last line read before the title", Stage::Scene,
       "BLOCK:0\n@L 0 BGF 0\n@L 1 BGI 0\n@L 2 FIN 0\n@L 3 ALST 0\n@L 4 QDST 0\n@L 5 AL 3\n@L 6 NY 2\n@L 7 QD 2\n"
       "@BM 0\n@BG 0\n@VS 0 3 180 0\n@VS 1 4 460 1\n@W\n@IS 5 1\n@IS 6 0\n@IV 6\nはい。\n@E\n@C\n@IS 7 0\n@IV 0\n@P 0\n"
       "@DS 0\n@FO\n@BG 1\n@TG 2\n@FI\nいいえ。\n@E\n@C\n@W\n@FO\n@@F\n\n"},
      {"pans and highlights on a floor", Stage::FloorScene,
       "BLOCK:0\n@L 0 AL 0\n@W\n@IS 0 1\n@IV 4\nはい。\n@E\n@C\n@@ 1\n@@R 1\n一\n@@R 2\n二\n@@R 0\n@@ 2\n@@ 3\n"
       "@@ 4\nいいえ。" + end},
      {"empty lines after the wait, the page kept", Stage::Scene, "BLOCK:0\n@W\nはい。\n@E\n\n\n"},
  };
  for (const GoodScript& good : table) {
    const std::vector<Problem> problems = lintScript(gameBytes(good.text), good.stage);
    EXPECT_TRUE(problems.empty()) << good.what << describe(problems);
  }
}

}  // namespace
