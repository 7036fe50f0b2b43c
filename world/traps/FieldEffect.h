// What lies fixed on a floor cell and acts when the heroine touches it: the
// stairs (`FloorPort`) or one of five traps. The floor's `FieldEffectList`
// owns them, steps them and fires the ones she touches.
//
// A trap fires by announcing itself, playing its switch sound and putting an
// attack effect with the kind's attack list into the effect pool, where it
// becomes the focused effect: the world waits for it (update-mask bit 0x10,
// cleared by the pool when it has played). A depression trap also makes the
// list run it alone for three steps (bit 0x08).
#pragma once

#include <array>
#include <memory>

#include "frame/DX_Se.h"
#include "frame/DX_Texture.h"

class AttackDataList;
class ScreenContext;
class World;

class FieldEffect {
 public:
  enum FieldEffectKind : int {
    kStairs = 0,
    kMine = 1,
    kBooster = 2,
    kDecelerator = 3,
    kPoisonSwamp = 4,
    kDepression = 5,
    kKinds = 6,
  };
  // Asks `create` for a random trap.
  static constexpr int kRandomTrap = -1;

  // Values of `state`.
  static constexpr int kHidden = -1;
  static constexpr int kArmed = 0;
  // A touch sets this many steps before the effect is armed again; they
  // count only while she is off it.
  static constexpr int kRearmSteps = 10;

  static constexpr int kContactRadius = 8;
  // Reach of a trap's attack effect around the trap.
  static constexpr double kAttackReach = 64;

  // Kind 0 makes the stairs, any other kind a trap of that kind; -1 draws
  // the kind first (1 to 5, equally likely). A trap then draws whether it
  // starts hidden. The stairs' glow joins the world's draw list, so the
  // world must have its floor map.
  static std::unique_ptr<FieldEffect> create(World& home, double atX, double atY, int kind);

  // A trap starts hidden five times in six (one draw); the stairs are always
  // shown and draw nothing. The switch sound loads now, the picture at the
  // first draw.
  FieldEffect(World& home, double atX, double atY, int ofKind);
  virtual ~FieldEffect();
  FieldEffect(const FieldEffect&) = delete;
  FieldEffect& operator=(const FieldEffect&) = delete;

  // Fires the effect; run only by the list when she steps onto it armed.
  virtual void trigger();
  // One list step: the re-arming count goes down, and after a firing the
  // steps since are counted. True on the third step after the firing (the
  // depression trap has then run alone long enough).
  virtual bool update();

  // The picture laid flat, centred on the effect: nothing while hidden or
  // outside the camera's view, dimmed while re-arming. The brightness is
  // left as set here.
  void draw(ScreenContext& context);

  bool isHidden() const { return state < 0; }

  // The world the effect lies in; not owned.
  World& world;
  DX_Texture picture;
  DX_Se switchSound;
  // Position in floor pixels (a tile's centre).
  double x = 0;
  double y = 0;
  // -1 hidden (still armed), 0 armed and shown, above 0 the steps until it
  // is armed again.
  int state = kArmed;
  // 0 until the first firing; 1 at every firing, then counted up by update.
  int triggerCount = 0;
  int kind = kStairs;
  // Contact radius: she touches the effect when her circle overlaps this.
  int radius = kContactRadius;
};

// The attack each kind's effect applies, by kind (the stairs' list is
// empty). Shared by every trap of the kind and never changed.
const std::array<std::shared_ptr<AttackDataList>, FieldEffect::kKinds>& trapAttackLists();
