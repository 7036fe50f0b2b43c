// The stairs and the making of field effects, without pictures: what
// `create` draws and makes, the stairs' question, the floor's end on "yes"
// and nothing on "no", and when the stairs ask again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/world/BattleWorldFixture.h"
#include "tests/world/FieldEffectHost.h"
#include "world/traps/FieldEffect.h"
#include "world/traps/FieldEffectList.h"
#include "world/traps/FloorPort.h"

namespace {

// The stairs show this text as a line and also ask it as a question.
const std::string kQuestion = "次の階層に移動しますか？";

class FloorPortTest : public battletest::BattleWorld {
 protected:
  void SetUp() override {
    BattleWorld::SetUp();
    // The scene is the host that fired field effects report lines, questions and floor ends to.
    world->host = &scene;
    world->fieldEffects = makeInWorld<FieldEffectList>(*world);
  }

  FieldEffectList& list() { return *world->fieldEffects; }
  // The glow is the stairs' portEffect member, found in the floor's draw list by its address.
  bool glowInDrawList(const FloorPort& stairs) const {
    const auto& entries = world->floorMap->drawList.entries();
    return std::find(entries.begin(), entries.end(), &stairs.portEffect) != entries.end();
  }

  FieldEffectHost scene;
};

// For a random trap the first draw picks the kind (0 mine, 2 decelerator, 4 depression) and the
// second picks whether it hides (0 armed, 1 or 5 hidden). A poison swamp draws only the hide
// choice, and the stairs draw nothing at all.
TEST_F(FloorPortTest, CreateDrawsTheKindOfARandomTrapThenWhetherItHides) {
  struct Case {
    int kind;
    std::vector<int> draws;
    int madeKind;
    int state;
    std::vector<int> bounds;
    int radius;
  };
  const Case cases[] = {
      {FieldEffect::kRandomTrap, {0, 0}, FieldEffect::kMine, FieldEffect::kArmed, {4, 5}, 8},
      {FieldEffect::kRandomTrap, {4, 5}, FieldEffect::kDepression, FieldEffect::kHidden, {4, 5}, 8},
      {FieldEffect::kRandomTrap, {2, 1}, FieldEffect::kDecelerator, FieldEffect::kHidden, {4, 5}, 8},
      {FieldEffect::kPoisonSwamp, {0}, FieldEffect::kPoisonSwamp, FieldEffect::kArmed, {5}, 8},
      {FieldEffect::kStairs, {3, 3}, FieldEffect::kStairs, FieldEffect::kArmed, {}, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + ", first draw " + std::to_string(c.draws[0]));
    script(c.draws);
    std::unique_ptr<FieldEffect> made = FieldEffect::create(*world, 500, 600, c.kind);
    EXPECT_EQ(made->kind, c.madeKind);
    EXPECT_EQ(made->state, c.state);
    EXPECT_EQ(made->radius, c.radius);
    EXPECT_EQ(made->triggerCount, 0);
    EXPECT_EQ(made->x, 500);
    EXPECT_EQ(made->y, 600);
    EXPECT_EQ(random.bounds, c.bounds);
    // Only the stairs kind is made as a FloorPort.
    EXPECT_EQ(dynamic_cast<FloorPort*>(made.get()) != nullptr, c.madeKind == FieldEffect::kStairs);
    EXPECT_FALSE(made->picture.loaded) << "pictures wait for the first draw";
  }
}

TEST_F(FloorPortTest, TheStairsGlowStandsInTheDrawListAsLongAsTheStairs) {
  // Making the stairs puts their glow in the draw list, and clearing the list takes out exactly
  // that one entry.
  list().effects.push_back(FieldEffect::create(*world, 500, 500, FieldEffect::kStairs));
  const auto& stairs = static_cast<const FloorPort&>(*list().effects[0]);
  EXPECT_TRUE(glowInDrawList(stairs));
  EXPECT_EQ(stairs.portEffect.x, 500);
  EXPECT_EQ(stairs.portEffect.y, 500);
  const std::size_t withGlow = world->floorMap->drawList.entries().size();
  list().clear();
  EXPECT_EQ(world->floorMap->drawList.entries().size(), withGlow - 1);
}

// She steps onto the stairs and is asked; her answer is in when the list
// steps next (the scene steps only the window while it is open).
TEST_F(FloorPortTest, YesEndsTheFloorOnTheNextStepAndNoLeavesHerStanding) {
  struct Case {
    const char* name;
    int answer;
    int floorEnds;
  };
  const Case cases[] = {{"はい", 0, 1}, {"いいえ or cancel", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene = FieldEffectHost();
    list().clear();
    list().effects.push_back(FieldEffect::create(*world, 500, 500, FieldEffect::kStairs));
    Character& heroine = addPlayer(500, 500);

    // Her first contact shows the question and asks it, but the floor does not end yet.
    list().update();
    EXPECT_EQ(scene.lines, std::vector<std::string>{kQuestion});
    EXPECT_EQ(scene.questions, std::vector<std::string>{kQuestion});
    EXPECT_EQ(scene.floorEnds, 0) << "not before she has answered";

    // Answer 0 ends the floor and answer 1 does not, and the answer is read on the next list step.
    scene.answer = c.answer;
    list().update();
    EXPECT_EQ(scene.floorEnds, c.floorEnds);
    // Thirty more steps on the stairs neither act on the answer again nor ask again, because the
    // stairs stay in their re-arm state while she stands there.
    for (int i = 0; i < 30; ++i) list().update();
    EXPECT_EQ(scene.floorEnds, c.floorEnds) << "the answer is acted on once";
    EXPECT_EQ(scene.questions.size(), 1u) << "no new question while she stands on the stairs";
    EXPECT_EQ(scene.mask, 0) << "the stairs hold nothing still";

    // Each step counts down before it looks at her: back on them after
    // eight steps away is too early, after ten they are armed.
    heroine.x += 100;
    for (int i = 0; i < 8; ++i) list().update();
    heroine.x -= 100;
    list().update();
    EXPECT_EQ(scene.questions.size(), 1u) << "back too early";
    heroine.x += 100;
    for (int i = 0; i < 10; ++i) list().update();
    // Ten steps away bring the stairs back to kArmed, so her return asks again.
    EXPECT_EQ(list().effects[0]->state, FieldEffect::kArmed);
    heroine.x -= 100;
    list().update();
    EXPECT_EQ(scene.questions.size(), 2u) << "asked again after ten steps away";
  }
}

// Her radius is 20: the stairs (16) reach her centre closer than 36 px, a
// trap (8) closer than 28 px, both strictly.
TEST_F(FloorPortTest, TheStairsAskOnlyWhenHerCircleOverlapsTheirs) {
  struct Case {
    double dx, dy;
    bool asks;
  };
  // The diagonals: (25, 25) is about 35.36 px away and asks, while (26, 26) is about 36.77 px away
  // and does not.
  const Case cases[] = {{35.9, 0, true}, {36, 0, false}, {0, -35.9, true},
                        {0, 36, false},  {25, 25, true}, {26, 26, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
    scene = FieldEffectHost();
    list().clear();
    list().effects.push_back(FieldEffect::create(*world, 500, 500, FieldEffect::kStairs));
    addPlayer(500 + c.dx, 500 + c.dy);
    list().update();
    EXPECT_EQ(scene.questions.size(), c.asks ? 1u : 0u);
    // Contact moves the stairs to kRearmSteps, and no contact leaves them armed.
    EXPECT_EQ(list().effects[0]->state, c.asks ? FieldEffect::kRearmSteps : FieldEffect::kArmed);
  }
}

TEST_F(FloorPortTest, WithoutAHeroineOrAHostNothingFires) {
  list().effects.push_back(FieldEffect::create(*world, 500, 500, FieldEffect::kStairs));
  // With no player the update fires nothing.
  list().update();
  EXPECT_TRUE(scene.questions.empty());
  // Without a host, contact still moves the stairs to kRearmSteps, but no question reaches the
  // scene.
  world->host = nullptr;
  addPlayer(500, 500);
  list().update();
  list().update();
  EXPECT_EQ(list().effects[0]->state, FieldEffect::kRearmSteps);
  EXPECT_TRUE(scene.questions.empty());
}

}  // namespace
