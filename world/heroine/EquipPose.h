// Where the heroine holds her weapon and her shield in each pose of her body
// sheet, for each of the two drawn views: whether the item is drawn behind
// her body or in front of it, which row of the item's own sheet is shown, its
// offset from her ground point (for the unmirrored view), its turn in
// degrees, and whether it is turned a further half turn.
#pragma once

#include <array>

struct EquipPose {
  // 1: drawn before the body (behind her); 0: after it (in front).
  int order = 0;
  int cell = 0;
  int dx = 0;
  int dy = 0;
  int angle = 0;
  int flip = 0;
};

// Indexed [pose row][view].
using EquipPoseTable = std::array<std::array<EquipPose, 2>, 22>;

const EquipPoseTable& weaponPoseTable();
const EquipPoseTable& shieldPoseTable();
