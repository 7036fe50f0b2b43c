// The player of the recording run: after every presented frame it reads the
// game (the mode on top, the menus, the floor and what lies on it) and
// chooses the keys of the next pass, which it both holds on the host and
// writes into the script. It only ever presses keys. Its way through the
// game: a new game from the title, the opening, every floor of the first
// dungeon (the first monster met fought until it dies and later ones when
// they come close, the first two items walked over, the first drink drunk
// from the menu once she is hurt, the stairs taken), the clear scene, the
// village with one item deposited in the barn, and the second dungeon
// until its first floor is in play. Fast is held through scenes, fades,
// walks and fights, never while a window takes input. It also names the
// passes whose frames become golden pictures.
#pragma once

#include <cstddef>
#include <string>

#include "support/ReplayScript.h"

namespace platform {
class Canvas;
class HeadlessHost;
}  // namespace platform
class MenuWindow;
class World;

class ReplayAutopilot {
 public:
  ReplayAutopilot(platform::HeadlessHost& host, testsupport::ReplayScript& script)
      : host_(host), script_(script) {}

  // Called with each presented frame, in the pass that presented it.
  void step(int pass, const platform::Canvas& frame);

  // The run reached its goal and the end pass is set.
  bool finished() const { return finished_; }
  // Why the autopilot gave up, or empty.
  const std::string& failure() const { return failure_; }

 private:
  enum class Goal { Fight, PickUp, Drink, Stairs };

  void press(int key);
  void hold(int key);
  void shot(const std::string& name);
  void stepTitle();
  void stepScene(const platform::Canvas& frame);
  void stepDungeon();
  void stepDungeonMenu(World& world);
  void stepVillage();
  // Moves the cursor of `menu` to `row` and decides; false while the menu
  // still opens.
  bool choose(MenuWindow& menu, int row);
  // Toward (x, y) along the floor's open cells; true when already there.
  bool walkTo(World& world, double x, double y, double near);
  void holdToward(World& world, double dx, double dy);
  void fail(const std::string& why);

  platform::HeadlessHost& host_;
  testsupport::ReplayScript& script_;
  int pass_ = 0;
  // Passes to let go by before the next choice, so that a press is seen as
  // a fresh one and a menu has taken it.
  int waitUntil_ = 0;
  bool finished_ = false;
  std::string failure_;

  bool titleShot_ = false;
  int titleKeys_ = 0;
  int playSince_ = -1;
  int playFloorKey_ = -1;
  bool floorShot_ = false;
  bool fightShot_ = false;
  bool clearShot_ = false;
  int clearLitAt_ = -1;
  bool menuShot_ = false;
  bool villageShot_ = false;
  bool barnShot_ = false;
  bool drunk_ = false;
  bool deposited_ = false;
  bool depositMarked_ = false;
  int lastSceneDecide_ = -100;
  int lastX_ = 0;
  int lastY_ = 0;
  int stillSince_ = 0;
  std::size_t bagSize_ = 0;
  int pickedUp_ = 0;
};
