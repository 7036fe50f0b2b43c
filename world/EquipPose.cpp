#include "world/EquipPose.h"

// Stand-in tables; the values come with the heroine's drawing.
const EquipPoseTable& weaponPoseTable() {
  static const EquipPoseTable table{};
  return table;
}

const EquipPoseTable& shieldPoseTable() {
  static const EquipPoseTable table{};
  return table;
}
