/*
 * Wraps one item instance as a floor unit. The constructor puts the instance into the floor state
 * and picks the floor picture of its category, which draw loads on first use. update moves a
 * thrown item by its velocity, stops it at walls, and otherwise attacks the monsters around it,
 * answering 1 on a hit so the owning table deletes it.
 */
#include "world/items/Item.h"

#include "frame/Camera.h"
#include "frame/Projection.h"
#include "frame/ResourceCatalog.h"
#include "platform/Platform.h"
#include "world/World.h"
#include "world/monsters/MonsterList.h"
#include "world/units/AttackDataList.h"
#include "world/units/BattleUnit.h"

namespace {

// The feet of the floor picture: this far above its bottom edge.
constexpr int kPictureFeet = 10;

const ResourceEntry* floorPictureOf(ItemId id) {
  switch (itemCategory(id)) {
    case kHpPotionCategory:
    case kEtherCategory:
    case kEnergyDrinkCategory:
    case kElixirCategory:
    case kMaxHpDrinkCategory:
    // The six drink categories share one pot picture; any other category gives null, and draw then
    // shows nothing.
    case kStatusPotionCategory: return &resource(AssetId::PotItem);
    case kBookCategory: return &resource(AssetId::BookItem);
    case kShieldCategory: return &resource(AssetId::ShieldItem);
    case kSwordCategory: return &resource(AssetId::SwordItem);
    default: return nullptr;
  }
}

}  // namespace

Item::Item(World& home, std::unique_ptr<ItemSauce> carried, double startX, double startY)
    : Unit(home, startX, startY, kRadius), sauce(std::move(carried)) {
  if (sauce != nullptr) {
    sauce->enterFloorState();
    pictureEntry_ = floorPictureOf(sauce->id);
  }
  collisionFlags = kStopAtWalls;
  thrower = nullptr;
  sprite = &picture_;
  updateDepth();
}

Item::~Item() {
  sprite = nullptr;
  picture_.unload();
}

void Item::updateDepth() {
  // With yaw 0 (cosYaw 1, sinYaw 0), an item at y = 100 gets depth 98, two below a unit at the
  // same spot.
  if (world.camera != nullptr) depth = static_cast<int>(world.camera->cosYaw * y - world.camera->sinYaw * x - 2);
}

void Item::draw(ScreenContext& context) {
  if (pictureEntry_ == nullptr) return;
  if (!picture_.loaded) picture_.load(*pictureEntry_);
  SetBlendMode(platform::BlendMode::None, 255);
  int w = 0;
  int h = 0;
  picture_.size(&w, &h);
  // The anchor (w / 2, h − 10) puts the picture's centre column, 10 pixels above its bottom edge,
  // at (x, y).
  drawProjectedSprite(context, picture_, w / 2, h - kPictureFeet, 0, x, y, 0, 1);
}

int Item::update() {
  if (isResting()) return 0;
  // A nonzero move means a wall was touched: the zeroed velocity makes isResting true, so later
  // calls return at once, and the thrower is cleared.
  if (move(vx, vy) != 0) {
    thrower = nullptr;
    vx = 0;
    vy = 0;
    return 0;
  }
  if (sauce == nullptr || world.monsters == nullptr) return 0;
  const int isPlayer = thrower != nullptr && thrower->isPlayer() ? 1 : 0;
  std::shared_ptr<AttackDataList> list = sauce->makeAttack(isPlayer, thrower);
  // The attack circle is 20 × 0.5 = 10 pixels around the item; the list made for this one attack
  // is released right after.
  const int result = world.monsters->attackAll(1, nullptr, x, y, radius * kAttackRadiusShare, list);
  sauce->releaseAttack(list);
  if (result == 0) return 0;
  // A nonzero result both grants the thrower that much experience and makes the caller delete the
  // item.
  if (thrower != nullptr) thrower->gainExp(result, true);
  sauce->playSound();
  return 1;
}
