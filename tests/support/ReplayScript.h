// A recorded run of the game on the headless host, as a readable text file:
// the random seed, the keys held (from which main-loop pass to which), the
// passes whose frames are compared with golden pictures, the milestones the
// run passed and the pass it ends on. Playing it back means holding the same
// keys on a host with the same seed; nothing else drives the game.
//
//   seed 20261215
//   key 71 71 Down          # held from pass 71 to pass 71
//   shot 70 replay_title    # the frame presented in pass 70
//   mark 912 dungeon 1 floor 1 ended
//   end 4000                # Escape is held in this pass
//
// '#' starts a comment; blank lines are skipped.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace platform {
class HeadlessHost;
}

namespace testsupport {

struct ReplayScript {
  struct Hold {
    int first = 0;
    int last = 0;
    int key = 0;  // a platform::key code
    bool operator==(const Hold&) const = default;
  };
  // Something at one pass: a shot's golden name or a milestone's text.
  struct AtPass {
    int pass = 0;
    std::string text;
    bool operator==(const AtPass&) const = default;
  };

  std::uint64_t seed = 1;
  std::vector<Hold> holds;
  std::vector<AtPass> shots;
  std::vector<AtPass> marks;
  int endPass = 0;

  // Adds a hold of one pass, joined to a hold of the same key that ends in
  // the pass before.
  void holdFor(int key, int pass);
  // Every hold, and Escape in the end pass, given to the host.
  void applyTo(platform::HeadlessHost& host) const;
};

// The key's name in the file ("Z", "Down", ...); empty for a key the format
// does not name.
std::string replayKeyName(int key);

// Reads a script; false with `error` naming the line and what is wrong.
bool readReplayScript(std::istream& in, ReplayScript& script, std::string& error);
void writeReplayScript(std::ostream& out, const ReplayScript& script);

}  // namespace testsupport
