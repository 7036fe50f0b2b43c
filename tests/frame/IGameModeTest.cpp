// The mode base's guard: whatever order the owners call `enter` and `leave`
// in, a mode's own hooks alternate, entering first, so nothing is loaded
// twice or released without having been made.
#include <gtest/gtest.h>

#include <string>

#include "frame/IGameMode.h"

namespace {

class HookLog : public IGameMode {
 public:
  std::string hooks;

 private:
  void onEnter() override { hooks += 'E'; }
  void onLeave() override { hooks += 'L'; }
};

TEST(GameModeGuard, HooksRunOncePerEntryWhateverTheCalls) {
  struct Case {
    const char* calls;  // e enter, l leave
    const char* hooks;
    bool enteredAfter;
  };
  const Case cases[] = {
      {"", "", false},
      {"e", "E", true},
      {"ee", "E", true},
      {"l", "", false},
      {"el", "EL", false},
      {"elll", "EL", false},
      {"eele", "ELE", true},
      {"lelel", "ELEL", false},
  };
  for (const Case& c : cases) {
    HookLog mode;
    for (const char* call = c.calls; *call != '\0'; ++call) {
      if (*call == 'e') {
        mode.enter();
      } else {
        mode.leave();
      }
    }
    EXPECT_EQ(mode.hooks, c.hooks) << "calls \"" << c.calls << "\"";
    EXPECT_EQ(mode.isEntered(), c.enteredAfter) << "calls \"" << c.calls << "\"";
  }
}

}  // namespace
