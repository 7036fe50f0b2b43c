/*
 * Reads, writes and replays scripts of whole-game runs: a seed, key holds given as inclusive pass
 * ranges, named shots and marks at passes, and an end pass. readReplayScript parses the text line
 * by line into a ReplayScript, and writeReplayScript prints one back out sorted by pass. A
 * recording run builds the holds pass by pass with holdFor. applyTo hands the seed and the holds
 * to a headless host and presses Escape at the end pass to stop the run.
 */
#include "support/ReplayScript.h"

#include <algorithm>
#include <array>
#include <istream>
#include <ostream>
#include <sstream>
#include <utility>

#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"

namespace testsupport {

namespace {

// Both directions share this table: a name not listed here is rejected on reading, and a key code
// not listed is written with an empty name.
constexpr std::array<std::pair<const char*, int>, 11> kKeyNames{{
    {"Z", platform::key::Z},
    {"X", platform::key::X},
    {"C", platform::key::C},
    {"D", platform::key::D},
    {"A", platform::key::A},
    {"S", platform::key::S},
    {"Up", platform::key::Up},
    {"Down", platform::key::Down},
    {"Left", platform::key::Left},
    {"Right", platform::key::Right},
    {"Escape", platform::key::Escape},
}};

int keyByName(const std::string& name) {
  for (const auto& [text, code] : kKeyNames) {
    if (name == text) return code;
  }
  return -1;
}

// The rest of the line after the fields read so far, without the spaces
// before it.
std::string restOf(std::istringstream& fields) {
  std::string rest;
  // Inner spaces are kept, so shot and mark names may contain spaces. Trailing spaces and a '\r'
  // are trimmed so that files with CRLF line endings read the same.
  std::getline(fields >> std::ws, rest);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
  return rest;
}

}  // namespace

// Extends the newest hold of the same key that ended on the previous pass, or else opens a new
// one-pass hold. For example, calls for Z at passes 5 and 6 give one hold from 5 to 6, and a later
// call at pass 8 adds a second hold from 8 to 8. Merging relies on passes arriving in increasing
// order.
void ReplayScript::holdFor(int key, int pass) {
  for (auto it = holds.rbegin(); it != holds.rend(); ++it) {
    if (it->key == key && it->last == pass - 1) {
      it->last = pass;
      return;
    }
  }
  holds.push_back({pass, pass, key});
}

void ReplayScript::applyTo(platform::HeadlessHost& host) const {
  host.setRandomSeed(seed);
  for (const Hold& hold : holds) host.holdKey(hold.key, hold.first, hold.last);
  // Escape is held for that single pass only, after all the scripted holds.
  host.holdKey(platform::key::Escape, endPass, endPass);
}

std::string replayKeyName(int key) {
  for (const auto& [text, code] : kKeyNames) {
    if (key == code) return text;
  }
  return {};
}

bool readReplayScript(std::istream& in, ReplayScript& script, std::string& error) {
  // The script is cleared first, so after a failed read it keeps only the entries parsed before
  // the bad line.
  script = ReplayScript{};
  bool sawSeed = false;
  bool sawEnd = false;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // A '#' anywhere starts a comment, so shot and mark names cannot contain one.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::string word;
    // Blank and comment-only lines are skipped but still counted, so error line numbers match the
    // file.
    if (!(fields >> word)) continue;
    const auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(number) + ": " + what + " in \"" + line + "\"";
      return false;
    };
    if (word == "seed") {
      // A repeated seed line overwrites the earlier value; a repeated end line does the same.
      if (!(fields >> script.seed)) return fail("a seed needs a number");
      sawSeed = true;
    } else if (word == "key") {
      ReplayScript::Hold hold;
      std::string name;
      if (!(fields >> hold.first >> hold.last >> name))
        return fail("a key needs its first pass, last pass and name");
      hold.key = keyByName(name);
      if (hold.key < 0) return fail("unknown key \"" + name + "\"");
      // For example, "key 0 3 Z" and "key 5 4 Z" are both rejected, while "key 4 4 Z" holds Z for
      // a single pass.
      if (hold.first < 1 || hold.last < hold.first)
        return fail("passes must count from 1 and not run backwards");
      script.holds.push_back(hold);
    } else if (word == "shot" || word == "mark") {
      ReplayScript::AtPass at;
      if (!(fields >> at.pass)) return fail("a " + word + " needs its pass");
      at.text = restOf(fields);
      if (at.text.empty()) return fail("a " + word + " needs a name");
      (word == "shot" ? script.shots : script.marks).push_back(at);
    } else if (word == "end") {
      if (!(fields >> script.endPass) || script.endPass < 1) return fail("the end needs a pass from 1");
      sawEnd = true;
    } else {
      return fail("unknown entry \"" + word + "\"");
    }
    std::string extra;
    // Extra words are rejected only for these three entries, because shot and mark take the rest
    // of the line as their name.
    if ((word == "seed" || word == "key" || word == "end") && (fields >> extra)) {
      return fail("unexpected \"" + extra + "\"");
    }
  }
  // When both the seed and the end are missing, only the missing seed is reported.
  if (!sawSeed || !sawEnd) {
    error = sawSeed ? "the script has no end" : "the script has no seed";
    return false;
  }
  return true;
}

void writeReplayScript(std::ostream& out, const ReplayScript& script) {
  out << "# A whole-game run on the headless host, written by its recording run.\n"
      << "# key FIRST LAST NAME: held from pass FIRST to pass LAST\n"
      << "# shot PASS NAME:      the frame of that pass is tests/golden/NAME.png\n"
      << "# mark PASS TEXT:      a milestone the run reached in that pass\n"
      << "# end PASS:            Escape ends the run in that pass\n";
  out << "seed " << script.seed << '\n';
  // By pass, so that the file reads as the run went.
  struct Line {
    int pass;
    // Within one pass, shots come first, then marks, then keys.
    int order;
    std::string text;
  };
  std::vector<Line> lines;
  for (const auto& hold : script.holds) {
    lines.push_back({hold.first, 2,
                     "key " + std::to_string(hold.first) + ' ' + std::to_string(hold.last) + ' ' +
                         replayKeyName(hold.key)});
  }
  for (const auto& shot : script.shots)
    lines.push_back({shot.pass, 0, "shot " + std::to_string(shot.pass) + ' ' + shot.text});
  for (const auto& mark : script.marks)
    lines.push_back({mark.pass, 1, "mark " + std::to_string(mark.pass) + ' ' + mark.text});
  // The sort is stable, so entries of the same pass and kind keep their order from the script.
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    return a.pass != b.pass ? a.pass < b.pass : a.order < b.order;
  });
  for (const auto& line : lines) out << line.text << '\n';
  // The end line is always written last, after every other entry, whatever its pass.
  out << "end " << script.endPass << '\n';
}

}  // namespace testsupport
