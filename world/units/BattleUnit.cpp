/*
 * The base every fighting unit shares. It applies attack lists (hit test, damage, heals, TP and
 * statuses), counts status timers down each frame, and runs the four-state machine through the
 * subclasses' enter and update hooks. It also advances frame animations and draws the sprite with
 * a status tint and the notice and sleep signs. Messages, sounds and map effects go through the
 * world and are skipped when the world lacks a host, battle resources or an effect pool. update is
 * the per-frame entry; it calls subStep once, twice or not at all.
 */
#include "world/units/BattleUnit.h"

#include <algorithm>
#include <cmath>

#include "frame/Projection.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "world/IWorldHost.h"
#include "world/World.h"
#include "world/effects/EffectPool.h"

namespace {

// The signs stand this many pixels above the ground point.
constexpr int kSignHeight = 40;
// The "!" shows while the notice timer is 1 to this less one.
constexpr int kNoticeFrames = 60;
// A killed unit's hurt time: the length of its dying blink.
constexpr int kDeathHurtFrames = 30;
// The tint of a status changes every this many frames when two are shown.
constexpr int kTintPeriod = 32;

// Poison shows green and lethargy red; with both active, updateTint alternates between them.
constexpr UnitTint kPoisonTint{100, 255, 100};
constexpr UnitTint kLethargyTint{255, 100, 100};

// Guards the status arrays: any other kind has exposure 0 and is ignored by applyStatus.
bool isStatusKind(int kind) { return kind >= 0 && kind < kStatusKinds; }

// A name followed by its particle; the heroine's lines begin without either.
std::string named(const std::string& name, const char* particle) {
  // With an empty name the line starts at its verb, so "name + particle" never leaves a stray
  // particle.
  return name.empty() ? std::string() : name + particle;
}

}  // namespace

// Each unit starts with its own empty attack list, which subclasses fill in init.
BattleUnit::BattleUnit(World& home, double startX, double startY, double bodyRadius)
    : Unit(home, startX, startY, bodyRadius), attackList(std::make_shared<AttackDataList>()) {
  resetDefaults();
}

void BattleUnit::resetDefaults() {
  hurtTimer = 0;
  noticeTimer = 0;
  tint = UnitTint{};
  std::fill(std::begin(statusTimers), std::end(statusTimers), 0);
  // Every status lands at full chance until a subclass lowers its exposure.
  std::fill(std::begin(statusExposures), std::end(statusExposures), 1.0);
  hit = 0.9;
  exposure = 0.95;
}

double BattleUnit::statusExposure(int kind) const {
  return isStatusKind(kind) ? statusExposures[kind] : 0.0;
}

// ---- Attacks ----

int BattleUnit::receiveAttackInRange(double cx, double cy, double reach,
                                     std::shared_ptr<AttackDataList> list) {
  // The test uses centre distance against body radius plus reach, and the boundary itself is
  // outside.
  const double dx = x - cx;
  const double dy = y - cy;
  const double r = radius + reach;
  if (dx * dx + dy * dy >= r * r) return 0;
  return receiveAttack(std::move(list), true);
}

int BattleUnit::receiveAttack(std::shared_ptr<AttackDataList> list, bool report) {
  // A dying unit blinks on, still in reach; hitting it again would report
  // the kill (and give its experience) twice.
  if (hp <= 0) return 0;
  // Any attack asks a sleeper to wake, even when every entry misses or nothing is reported.
  if (state == kAsleep) setState(kIdle);

  int landed = 0;
  for (int i = 0; i < list->count; ++i) {
    const AttackData& entry = list->entries[i];
    const bool isTp = (entry.flags & AttackFlag::TpChange) != 0;
    // TpChange is tested first, so an entry carrying both bits only changes TP.
    const bool isStatus = !isTp && (entry.flags & AttackFlag::Status) != 0;

    const int r = GetRandomUpTo(65536);
    const double exposed = isStatus ? statusExposure(static_cast<int>(entry.value)) : hitExposure();
    // Worked: exposure 0.95 and accuracy 1.0 give a bar of 62259.2, so draws up to 62259 land.
    // Accuracy 999 clears any draw whenever the exposure is above 0.
    bool missed = !(exposed * entry.accuracy * 65536 > r);

    if (!missed) {
      if (entry.effectKind >= 0) showEffect(entry.effectKind);
      // Set for heals, statuses and zero damage too, so none of these sounds a miss.
      landed = 1;
      if (isTp) {
        changeTp(-entry.value, report);
        continue;
      }
      if (isStatus) {
        applyStatus(static_cast<int>(entry.value), entry.frames);
        continue;
      }

      double amount = 0;
      if ((entry.flags & AttackFlag::Percent) != 0) {
        amount = hp * entry.value / 100;
      } else if ((entry.flags & AttackFlag::Fixed) != 0) {
        amount = entry.value;
      } else if (entry.value > 0) {
        // Worked: value 20 against defence 10 gives t = 30 and g = 900/110 + 20 - 5 ≈ 23.18. A
        // draw of 15 keeps it at 100 percent; a draw of 0 takes 85 percent, about 19.7.
        const double d = defence();
        // The whole part of value + 10, squared wide: deep floors' blows pass
        // 46,330, whose square no int holds. Below that it is the same number.
        const double t = std::trunc(entry.value + 10);
        const double g = t * t / (d + 100) + entry.value - d * 0.5;
        amount = (GetRandomUpTo(30) + 85) * g / 100;
      }

      // A negative value heals -value points, whatever the Percent or Fixed bits say.
      if (entry.value < 0) {
        heal(-entry.value, report);
        continue;
      }

      // No damage counts as a miss for the stop rule, but landed stays 1.
      if (amount <= 0) {
        missed = true;
      } else {
        // Whole HP shown before minus after. HP 10.3 losing 0.5 shows 1, while HP 10.9 losing 0.5
        // shows 0.
        const int shown = static_cast<int>(hp) - static_cast<int>(hp - amount);
        hp -= amount;
        if (shown == 0) {
          // The fraction stays taken, but nothing shows.
          missed = true;
        } else {
          if (report) {
            const bool byPlayer = (entry.flags & AttackFlag::ByPlayer) != 0;
            writeMessage(byPlayer ? named(name(), "に") + std::to_string(shown) + "ポイントのダメージを与えた"
                                  : named(name(), "は") + std::to_string(shown) + "ポイントのダメージを受けた");
          }
          // The death line is written even when report is false, so a poison tick's kill is
          // announced. The rest of the list is skipped and the caller receives the experience.
          if (hp < 1) {
            hp = 0;
            writeMessage(named(name(), "は") + "力尽きた");
            hurtTimer = kDeathHurtFrames;
            setState(kHurt);
            return exp;
          }
          // Frames 0 deals damage without stunning; otherwise updateHurt holds the unit for that
          // many frames.
          if (entry.frames != 0) {
            hurtTimer = entry.frames;
            setState(kHurt);
          }
        }
      }
    }
    // Under kStopWhenFirstMisses, a zero-damage first entry ends the list just as a failed hit
    // test does.
    if (missed && list->stopsAfterMiss(i)) break;
  }

  // The miss sound and effect play only when nothing at all landed and the attack is reported.
  if (landed == 0 && report) {
    playSound(&BattleResources::miss);
    showEffect(EffectPool::kMiss);
  }
  return landed;
}

void BattleUnit::heal(double amount, bool report) {
  // HP already above the maximum (a record from an older build may hold it)
  // is neither lowered nor reported as a negative recovery.
  if (hp + amount > maxHp) amount = std::max(0.0, maxHp - hp);
  hp += amount;
  if (report) {
    writeMessage(named(name(), "の") + "HPが" + std::to_string(static_cast<int>(amount)) + "ポイント回復した");
    playSound(&BattleResources::cure);
  }
}

void BattleUnit::raiseMaxHp(double amount, bool report) {
  // The new maximum is truncated (100 + 2.7 becomes 102), while the message shows the truncated
  // amount; HP itself is unchanged.
  maxHp = static_cast<int>(maxHp + amount);
  if (report) {
    writeMessage(named(name(), "の") + "最大HPが" + std::to_string(static_cast<int>(amount)) +
                 "ポイント増加した");
    playSound(&BattleResources::cure);
  }
}

// Adds silently; report is ignored.
void BattleUnit::gainExp(int amount, bool /*report*/) { exp += amount; }

void BattleUnit::applyStatus(int kind, int frames) {
  if (!isStatusKind(kind)) return;
  // The timer is replaced, not extended, so a second poisoning restarts the count from the new
  // duration.
  statusTimers[kind] = frames;
  static constexpr const char* kLines[kStatusKinds] = {"加速状態になった", "スロウにかかった", "毒に犯された",
                                                       "気力が低下した"};
  // Both tables follow StatusKind order: haste, slow, poison, lethargy.
  static constexpr DX_Se BattleResources::* kSounds[kStatusKinds] = {
      &BattleResources::speedUp, &BattleResources::slow, &BattleResources::poison, &BattleResources::depression};
  writeMessage(named(name(), "は") + kLines[kind]);
  playSound(kSounds[kind]);
}

// ---- States ----

int BattleUnit::setState(int s) {
  int refused = 0;
  switch (s) {
    case kIdle:
      refused = enterIdle();
      break;
    case kAttack:
      refused = enterAttack();
      break;
    case kHurt:
      refused = enterHurt();
      break;
    case kAsleep:
      refused = enterAsleep();
      break;
    default:
      return -1;
  }
  // A nonzero answer from the enter hook refuses the change, leaving state and stateFrame as they
  // were.
  if (refused == 0) {
    state = s;
    stateFrame = 0;
  }
  // Returns 0 whether or not the hook refused; only an unknown state gives -1.
  return 0;
}

int BattleUnit::updateState() {
  switch (state) {
    case kIdle:
      return updateIdle();
    case kAttack:
      return updateAttack();
    case kHurt:
      return updateHurt();
    case kAsleep:
      return updateAsleep();
    default:
      return -1;
  }
}

int BattleUnit::updateHurt() {
  // The unit stays hurt until stateFrame reaches hurtTimer; a kill's 30 frames hold it 30 steps
  // before idle.
  if (stateFrame < hurtTimer) return 0;
  setState(kIdle);
  return 1;
}

// ---- The frame step ----

int BattleUnit::update() {
  // Timers fall before the ticks, so a 240-frame poisoning ticks on 239 frames: the frame that
  // takes it from 1 to 0 does not tick.
  for (int& timer : statusTimers) {
    if (timer > 0) --timer;
  }
  // Ticks are not reported, but a tick can still kill.
  if (statusTimers[kStatusPoison] > 0) receiveAttack(poisonTickAttack(), false);
  if (statusTimers[kStatusLethargy] > 0) receiveAttack(tpDrainTickAttack(), false);

  const bool haste = statusTimers[kStatusHaste] > 0;
  const bool slow = statusTimers[kStatusSlow] > 0;
  int steps = 1;
  // Haste and slow together cancel out, leaving one step.
  if (haste && !slow) steps = 2;
  // Slowed alone, the unit acts on the frames that leave the timer even.
  if (slow && !haste) steps = statusTimers[kStatusSlow] % 2 == 0 ? 1 : 0;

  updateTint();

  int result = 0;
  // The results are OR-ed, so the caller sees a 1 from either step; with no steps the answer is 0.
  for (int i = 0; i < steps; ++i) result |= subStep();
  return result;
}

void BattleUnit::updateTint() {
  UnitTint colours[2];
  int shown = 0;
  if (statusTimers[kStatusPoison] > 0) colours[shown++] = kPoisonTint;
  if (statusTimers[kStatusLethargy] > 0) colours[shown++] = kLethargyTint;
  if (shown == 0) {
    tint = UnitTint{};
    return;
  }
  // Lethargy's timer drives the choice when both are shown. Timer 100 gives 100/32 = 3, and 3 mod
  // 2 = 1 picks the lethargy tint.
  const int timer = statusTimers[kStatusLethargy] > 0 ? statusTimers[kStatusLethargy] : statusTimers[kStatusPoison];
  tint = colours[(timer / kTintPeriod) % shown];
}

int BattleUnit::subStep() {
  ++stateFrame;
  // End times count from animBase, the time at which the current round of the animation began.
  const int t = stateFrame - animBase;
  if (!animation.empty()) {
    const AnimFrame& current = animation[animIndex];
    // At most one frame advances per step. Worked: a single 32-frame entry wraps at t = 33, moving
    // animBase to 32.
    if (current.endTime < t) {
      if (animIndex + 1 == static_cast<int>(animation.size())) {
        animBase += current.endTime;
        animIndex = 0;
      } else {
        ++animIndex;
      }
    }
    if (sprite != nullptr) sprite->setChip(0, animation[animIndex].cell);
  }
  return updateState();
}

// ---- Animations ----

void BattleUnit::setAnimation(int count, int firstCell, int step, int mode) {
  animIndex = 0;
  animBase = 0;
  count = std::max(count, 0);
  // A way back needs at least two frames to turn between.
  if (mode == 1 && count < 2) mode = 0;
  if (mode == 0) {
    animation.resize(count);
  } else if (mode == 1) {
    animation.resize(2 * count - 2);
  } else {
    // Any other mode keeps the present size and rewrites only the first count entries.
    count = std::min(count, static_cast<int>(animation.size()));
  }
  for (int i = 0; i < count; ++i) animation[i] = {step * (i + 1), firstCell + i};
  if (mode == 1) {
    for (int i = count; i < 2 * count - 2; ++i) animation[i] = {step * (i + 1), firstCell + 2 * count - 2 - i};
  }
  if (!animation.empty()) showCell(animation[0].cell);
}

void BattleUnit::setAnimationTimes(int count, int firstCell, std::span<const int> endTimes) {
  animIndex = 0;
  animBase = 0;
  count = std::clamp(count, 0, static_cast<int>(endTimes.size()));
  // The end times are taken as given, and no cell is shown until the next step.
  animation.resize(count);
  for (int i = 0; i < count; ++i) animation[i] = {endTimes[i], firstCell + i};
}

void BattleUnit::setAnimationScaled(int firstCell, std::span<const int> endTimes, double factor, int count) {
  animIndex = 0;
  animBase = 0;
  count = std::clamp(count, 0, static_cast<int>(endTimes.size()));
  animation.resize(count);
  double sum = 0;
  int before = 0;
  for (int i = 0; i < count; ++i) {
    sum += endTimes[i];
    // The scaled running sum is rounded down before taking differences, so rounding does not
    // drift. Times 7 and 7 at factor 1.5 become 10 and 11.
    const int upTo = static_cast<int>(factor * sum);
    animation[i] = {upTo - before, firstCell + i};
    before = upTo;
  }
}

void BattleUnit::setAnimationFrames(int count, std::span<const int> endTimes, std::span<const int> cells) {
  animIndex = 0;
  animBase = 0;
  // Clamped to the shorter span, so neither span is read past its end.
  count = std::clamp(count, 0, static_cast<int>(std::min(endTimes.size(), cells.size())));
  animation.resize(count);
  for (int i = 0; i < count; ++i) animation[i] = {endTimes[i], cells[i]};
}

void BattleUnit::showCell(int cell) {
  if (sprite != nullptr) sprite->setChip(0, cell);
}

// ---- Drawing ----

void BattleUnit::draw(ScreenContext& context) {
  // A killed unit keeps blinking through updates but is no longer drawn once isAlive turns false.
  if (isAlive()) drawWithStatus(context);
}

void BattleUnit::drawWithStatus(ScreenContext& context) {
  SetBlendMode(platform::BlendMode::None, 255);
  // The tint is reset after the sprite, so the signs are drawn at normal brightness.
  context.setBright(tint.red, tint.green, tint.blue);
  drawSprite(context);
  context.resetBright();

  BattleResources* shared = world.battleResources;
  if (shared == nullptr) return;
  auto drawSign = [&](DX_Texture& sign) {
    // A sign that failed to load is skipped rather than drawn.
    if (!sign.loaded) return;
    int w = 0;
    int h = 0;
    sign.size(&w, &h);
    drawProjectedSprite(context, sign, w / 2, h + kSignHeight, 0, x, y, 0.0, 1);
  };
  // The notice timer is read here only; it shows on values 1 to 59.
  if (noticeTimer > 0 && noticeTimer < kNoticeFrames) drawSign(shared->notice);
  if (state == kAsleep) {
    // Each of the three sleep chips lasts 32 state frames, cycling 0, 1, 2.
    shared->sleep.setChip(0, (stateFrame / 32) % 3);
    drawSign(shared->sleep);
  }
}

// ---- Through the world ----

void BattleUnit::writeMessage(const std::string& line) const {
  if (world.host != nullptr) world.host->writeMessage(line);
}

void BattleUnit::playSound(DX_Se BattleResources::* which) const {
  if (world.battleResources != nullptr) (world.battleResources->*which).play(platform::PlayKind::Once);
}

void BattleUnit::showEffect(int kind) const {
  if (world.effects != nullptr) world.effects->spawn(x, y, kind);
}
