// Unit effects: debuff timing, ticks, slowing and renewal; the red flash; floating numbers and their draw
// order; the hit-point bar's visibility; death effects and the stain's z order; the kinds' sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/Unit.h"
#include "battle/UnitEventHelper.h"
#include "engine/armature/Armature.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/TextAtlas.h"
#include "support/RunningRoot.h"
#include "util/Util.h"

namespace {

// The kinds are copied into plain ints so that case tables, loops over kinds and comparisons with
// debuffType all work on one type.
constexpr int kPoison = Unit::UNIT_DEBUFF_POISON;
constexpr int kBurn = Unit::UNIT_DEBUFF_BURN;
constexpr int kIce = Unit::UNIT_DEBUFF_ICE;
constexpr int kStun = Unit::UNIT_DEBUFF_STUN;

// Two clocks are driven by hand here. updateDebuffState moves a debuff's time, ticks and end,
// while tickBy moves the engine's actions, such as the flash, the rising numbers, the bar's
// timeout and the stain. Advancing one leaves the other where it was, so a test has to pick the
// clock its expectation depends on, or use upkeep for both.
class UnitEffectsTest : public eng::test::RunningRootTest {
  protected:
    void SetUp() override {
        // The base goes first because it prepares the running root that spawn adds to. The two
        // statics below outlive a test and some tests change them, so they are set again each
        // time; from 2000, the first number shown gets z order 2001.
        RunningRootTest::SetUp();
        Util::sUseEnglish = false;
        Unit::s_nDamageNumberZ = 2000;
    }

    /// A lane unit of the kind on the running root, with a body and `hp` hit points.
    Unit* spawn(int camp, int index, int hp = 1000, int mode = 1, bool enemy = false, int speedBonus = 0) {
        // Mode 1 is a lane and mode 2 the arena. Both fields are set before the armature is
        // loaded, and the hit points are written after it, so the exact `hp` asked for is what the
        // loss figures are measured against. The root keeps the unit alive; the returned pointer
        // is only borrowed.
        Unit* unit = Unit::createUnit(camp, index, enemy, 1, 1, speedBonus);
        unit->mode = mode;
        unit->arena = mode == 2;
        unit->loadUnitArmature(enemy);
        unit->maxHp = hp;
        unit->hp = hp;
        root_->addChild(unit);
        return unit;
    }

    /// Runs the debuff upkeep in frames of `dt` for `seconds` (and the actions alike), recording the hit
    /// points lost at each frame that lost any as {frame, amount}.
    static std::vector<std::pair<int, int>> upkeep(Unit* unit, float dt, int frames) {
        // The time covered is dt * frames, so 0.25 and 12 make three seconds. Frames count from 1
        // in each call, which means a second call on the same unit starts its numbering again. The
        // debuff moves before the actions within a frame, and a frame without a change in hit
        // points leaves no entry.
        std::vector<std::pair<int, int>> losses;
        for (int f = 1; f <= frames; ++f) {
            const int before = unit->hp;
            unit->updateDebuffState(dt);
            tickBy(dt, 1);
            if (unit->hp != before)
                losses.emplace_back(f, before - unit->hp);
        }
        return losses;
    }

    /// Runs the actions for `seconds` in steps of 0.05 s, plus the step in which new actions start.
    static void settle(float seconds) { tickBy(0.05f, static_cast<int>(seconds / 0.05f + 0.5f) + 1); }

    // Looks at direct children only and keeps the order of getChildren, which the wrap check in
    // the numbers test relies on. The pointers are borrowed: a label that has finished and left
    // the root must not be used again, so tests fetch the list anew.
    static std::vector<eng::ui::TextAtlas*> labelsOf(eng::Node* parent) {
        std::vector<eng::ui::TextAtlas*> found;
        for (const auto& child : parent->getChildren())
            if (auto* label = dynamic_cast<eng::ui::TextAtlas*>(child.get()))
                found.push_back(label);
        return found;
    }
};

using Losses = std::vector<std::pair<int, int>>;

TEST_F(UnitEffectsTest, PoisonAndBurnTickByTheirStepsAndEnd) {
    struct Case {
        const char* what;
        int type;
        float dt;
        int frames;
        Losses losses;
        int lastFrame;  // the frame on which the debuff ends
    };
    // At 1000 hit points the loss is about 100 a second, scaled by the time the tick really took:
    // 0.5 s gives 50, 22 frames of 0.0233 s give 51.3, cut to 51. In the last row two seconds are
    // over on frame 86 (85 frames make 1.98 s), while a fourth tick would need frame 88.
    const Case cases[] = {
        {"poison in quarter seconds", kPoison, 0.25f, 10, {{2, 50}, {4, 50}, {6, 50}, {8, 50}}, 8},
        {"burn in quarter seconds", kBurn, 0.25f, 10, {{2, 50}, {4, 50}, {6, 50}, {8, 50}}, 8},
        // 60 frames a second at time scale 1.4: ticks of 22 frames (0.513 s) take 51, the fourth never comes.
        {"poison at 60 fps x 1.4", kPoison, 1.4f / 60.0f, 100, {{22, 51}, {44, 51}, {66, 51}}, 86},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unit* unit = spawn(0, 0);
        unit->gainDebuff(c.type);
        EXPECT_TRUE(unit->debuffed);
        EXPECT_EQ(unit->debuffType, c.type);
        EXPECT_EQ(unit->debuffTurns, 3);
        int endedOn = 0;
        Losses losses;
        for (int f = 1; f <= c.frames; ++f) {
            const int before = unit->hp;
            // Only the debuff clock runs in this loop, so the end of the debuff and the removal of
            // its picture are shown not to depend on actions. In the quarter-second rows the
            // fourth tick and the end share frame 8, so the tick has to be taken before the debuff
            // is dropped.
            unit->updateDebuffState(c.dt);
            if (unit->hp != before)
                losses.emplace_back(f, before - unit->hp);
            // Only the first frame without the debuff is kept; a debuff that never ended would
            // leave 0 and fail the comparison.
            if (!unit->debuffed && endedOn == 0)
                endedOn = f;
        }
        EXPECT_EQ(losses, c.losses);
        EXPECT_EQ(endedOn, c.lastFrame);
        EXPECT_EQ(unit->debuffType, -1);
        // The 60 fps row ends 20 frames after its last tick, with about 0.47 s gathered towards
        // the next. That remainder has to be cleared, or a later poison would tick early.
        EXPECT_FLOAT_EQ(unit->debuffTickTime, 0);
        EXPECT_EQ(unit->body->getChildByTag(Unit::DEBUFF_EFFECT_TAG), nullptr);
    }
}

TEST_F(UnitEffectsTest, PoisonAfterIceTakesOnlyItsOwnShare) {
    // Three seconds of ice, then poison: the ice must not have stored up tick time.
    Unit* unit = spawn(1, 3);
    unit->gainDebuff(kIce);
    // Twelve quarter seconds are three seconds, less than the 3.5 s that ice lasts in a lane, so
    // the poison arrives while the ice is still on and replaces it. Had the three seconds been
    // carried over, the first poison tick would come early and cost far more than 50.
    EXPECT_TRUE(upkeep(unit, 0.25f, 12).empty());
    unit->gainDebuff(kPoison);
    EXPECT_EQ(upkeep(unit, 0.25f, 10), (Losses{{2, 50}, {4, 50}, {6, 50}, {8, 50}}));
    EXPECT_EQ(unit->hp, 800);

    // Ten seconds of ice renewed before it melts, and of stun, change nothing either.
    Unit* other = spawn(1, 3);
    // Even passes give ice and odd ones stun, each for 2.5 s. The ice is replaced with a second
    // left to run, while the stun runs out on its tenth frame, so both a replaced and a finished
    // debuff are covered before the burn.
    for (int i = 0; i < 4; ++i) {
        other->gainDebuff(i % 2 ? kStun : kIce);
        EXPECT_TRUE(upkeep(other, 0.25f, 10).empty());
    }
    other->gainDebuff(kBurn);
    EXPECT_EQ(upkeep(other, 0.25f, 2), (Losses{{2, 50}}));
    EXPECT_EQ(other->hp, 950);
}

TEST_F(UnitEffectsTest, ANewDebuffReplacesTheOldAndRestartsItsTime) {
    Unit* unit = spawn(0, 0);
    unit->gainDebuff(kPoison);
    // One second of poison takes two ticks and leaves 900. The renewed poison then runs its full
    // two seconds and takes four more, ending at 700. Two poisons side by side would show larger
    // losses in a frame, and added time would show more than four ticks.
    EXPECT_EQ(upkeep(unit, 0.25f, 4), (Losses{{2, 50}, {4, 50}}));
    unit->gainDebuff(kPoison);  // at 1 s: two more seconds, not a second poison
    EXPECT_FLOAT_EQ(unit->debuffTimeLeft, 2.0f);
    EXPECT_EQ(upkeep(unit, 0.25f, 10), (Losses{{2, 50}, {4, 50}, {6, 50}, {8, 50}}));
    EXPECT_EQ(unit->hp, 700);
    EXPECT_FALSE(unit->debuffed);

    // Stun replaces poison: its picture and tint go, the stun's own picture comes.
    unit->gainDebuff(kPoison);
    EXPECT_EQ(unit->body->getColor(), Unit::COLOR_POISON);
    unit->gainDebuff(kStun);
    EXPECT_EQ(unit->debuffType, kStun);
    EXPECT_EQ(unit->debuffTurns, 1);
    EXPECT_EQ(unit->body->getColor(), (eng::Color3B{255, 255, 255}));
    tickBy(0.01f, 1);  // the replaced picture leaves at once
    int pictures = 0;
    // The children are counted by tag because getChildByTag would return a single match and hide a
    // leftover poison picture beside the stun's.
    for (const auto& child : unit->body->getChildren())
        pictures += child->getTag() == Unit::DEBUFF_EFFECT_TAG ? 1 : 0;
    EXPECT_EQ(pictures, 1);
    // Still the full 2.5 s although an engine step has run, since only updateDebuffState uses up
    // the debuff's time.
    EXPECT_FLOAT_EQ(unit->debuffTimeLeft, 2.5f);
}

TEST_F(UnitEffectsTest, IceSlowsALaneUnitAndAnyDebuffCostsItsSpeedBonus) {
    Unit* unit = spawn(1, 3, 1000, 1, false, 12);  // musketeer: base speed 60
    // 60 + 12 = 72. Ice halves the speed with the bonus still in it, giving 36 rather than 30, and
    // the bonus is missing only when the ice ends and the speed returns to 60.
    EXPECT_EQ(unit->speed, 72);
    unit->gainDebuff(kIce);
    EXPECT_EQ(unit->body->getColor(), Unit::COLOR_ICE);
    EXPECT_EQ(unit->body->getChildByTag(Unit::DEBUFF_EFFECT_TAG), nullptr);  // no block in lanes
    int endedOn = 0;
    // Sixteen frames leave two to spare over the expected fourteen, so a debuff that lasts too
    // long fails on endedOn instead of looping on.
    for (int f = 1; f <= 16 && endedOn == 0; ++f) {
        unit->updateDebuffState(0.25f);
        if (unit->debuffed) {
            EXPECT_EQ(unit->speed, 36);
            EXPECT_FLOAT_EQ(unit->body->getAnimation()->getSpeedScale(), 0.6f);
        } else {
            endedOn = f;
        }
    }
    EXPECT_EQ(endedOn, 14);  // 3.5 s
    EXPECT_EQ(unit->speed, 60);
    EXPECT_FLOAT_EQ(unit->body->getAnimation()->getSpeedScale(), 1.0f);
    EXPECT_EQ(unit->body->getColor(), (eng::Color3B{255, 255, 255}));

    Unit* stunned = spawn(0, 0, 1000, 1, false, 10);
    stunned->gainDebuff(kStun);
    // Stun takes the bonus of 10 at once, without waiting for its end as ice does.
    EXPECT_EQ(stunned->speed, 53);
}

TEST_F(UnitEffectsTest, StunStopsAnAttackAndHoldsIdle) {
    Unit* unit = spawn(0, 0);
    // These four fields put the unit in the middle of a normal attack. The stun has to undo all of
    // it: the shown state falls back to idle, and both flags return to true so that the broken-off
    // attack does not leave the unit marked as busy.
    unit->requestedState = Unit::UNIT_STATE_NORMAL_ATTACK;
    unit->shownState = Unit::UNIT_STATE_NORMAL_ATTACK;
    unit->ready = false;
    unit->mayChooseAttack = false;
    unit->gainDebuff(kStun);
    EXPECT_EQ(unit->shownState, Unit::UNIT_STATE_IDLE);
    EXPECT_TRUE(unit->ready);
    EXPECT_TRUE(unit->mayChooseAttack);
    for (int f = 1; f <= 9; ++f) {
        // Asking for a walk before each update plays the part of other code that wants the unit to
        // move. The upkeep has to override the request on each stunned frame, not just once when
        // the stun lands. Nine frames make 2.25 s; the tenth reaches 2.5 s and frees the unit.
        unit->requestedState = Unit::UNIT_STATE_WALK;
        unit->updateDebuffState(0.25f);
        EXPECT_EQ(unit->requestedState, Unit::UNIT_STATE_IDLE) << f;
    }
    EXPECT_TRUE(unit->debuffed);
    unit->updateDebuffState(0.25f);  // 2.5 s
    EXPECT_FALSE(unit->debuffed);
}

TEST_F(UnitEffectsTest, ImmuneUnitsShowTheBadgeAndKeepTheirPace) {
    for (const bool english : {false, true}) {
        Util::sUseEnglish = english;
        Unit* unit = spawn(2, 0, 1000, 1, false, 5);
        unit->immune = true;
        // Counted before the debuff so that the badge shows up as exactly one more child, and so
        // that its removal can be checked by the count coming back. The badge was added last,
        // which is why it is taken from the back of the list.
        const auto before = unit->getChildrenCount();
        unit->gainDebuff(kIce);
        EXPECT_FALSE(unit->debuffed);
        EXPECT_EQ(unit->debuffType, -1);
        // The bonus of 5 is still included: a refused debuff must not cost it, unlike an accepted
        // one.
        EXPECT_EQ(unit->speed, 85);
        EXPECT_EQ(unit->body->getColor(), (eng::Color3B{255, 255, 255}));
        ASSERT_EQ(unit->getChildrenCount(), before + 1);
        auto* badge = dynamic_cast<eng::Sprite*>(unit->getChildren().back().get());
        ASSERT_NE(badge, nullptr);
        EXPECT_FLOAT_EQ(badge->getScale(), 0.6f);
        EXPECT_EQ(badge->getPosition(), unit->hpBarBackground->getPosition());
        settle(0.5f);
        EXPECT_NEAR(badge->getPosition().y, unit->hpBarBackground->getPosition().y + 60, 0.01f);
        // The two settle calls run 11 and 21 steps, 1.6 s in all, just past the 1.5 s fade.
        settle(1.0f);  // faded out over 1.5 s and removed
        EXPECT_EQ(unit->getChildrenCount(), before);
    }
}

TEST_F(UnitEffectsTest, AFallenUnitTakesNoDebuff) {
    // A shot can reach a unit in the frame it fell, before its lane lets it go.
    for (const bool immune : {false, true}) {
        for (const int type : {kPoison, kBurn, kIce, kStun}) {
            SCOPED_TRACE(std::to_string(type) + (immune ? " immune" : ""));
            Unit* unit = spawn(0, 0);
            unit->immune = immune;
            // 5000 against 1000 hit points kills within the call, so the dead state can be
            // asserted without running a frame. The child counts are taken after the blow, so
            // whatever the death itself adds or removes is not blamed on gainDebuff.
            unit->beAttacked(5000, false, 0.2f);
            ASSERT_EQ(unit->requestedState, Unit::UNIT_STATE_DEAD);
            const auto children = unit->getChildrenCount();
            const auto bodyChildren = unit->body->getChildrenCount();
            unit->gainDebuff(type);
            EXPECT_FALSE(unit->debuffed);
            EXPECT_EQ(unit->debuffType, -1);
            EXPECT_EQ(unit->requestedState, Unit::UNIT_STATE_DEAD);
            EXPECT_EQ(unit->body->getColor(), (eng::Color3B{255, 255, 255}));
            EXPECT_EQ(unit->body->getChildByTag(Unit::DEBUFF_EFFECT_TAG), nullptr);
            EXPECT_EQ(unit->body->getChildrenCount(), bodyChildren);
            EXPECT_EQ(unit->getChildrenCount(), children) << "no immune badge either";
        }
    }
}

TEST_F(UnitEffectsTest, DebuffPicturesSitByKind) {
    struct Case {
        const char* what;
        int camp, index, type;
        bool arena;
        float x, y, scale;
    };
    // Offsets from the point the figure stands on, across, and from a share of the body's height, up.
    const Case cases[] = {
        {"poison, two-handed", 0, 1, kPoison, false, 0, -20, 1.0f},
        {"poison, dragon", 2, 6, kPoison, false, 0, -150, 1.1f},
        {"burn, siege ram", 3, 5, kBurn, false, -20, 70, 1.35f},
        {"burn, scorpion", 3, 1, kBurn, false, 0, 60, 1.2f},
        {"burn, cannon", 3, 2, kBurn, false, 0, 30, 1.2f},
        {"burn, war elephant", 2, 5, kBurn, false, 0, 30, 1.7f},
        {"stun, crossbowman", 1, 0, kStun, false, 0, -25, 0.8f},
        {"stun, war elephant", 2, 5, kStun, false, 0, 0, 0.85f * 1.5f},
        {"stun, dragon", 2, 6, kStun, false, 0, -340, 0.85f},
        {"ice block, scorpion", 3, 1, kIce, true, 0, 35, 1.2f * 1.2f},
        {"ice block, siege ram", 3, 5, kIce, true, -20, 25, 1.35f * 1.2f},
        {"ice block, dragon", 2, 6, kIce, true, 0, -180, 2.0f * 1.2f},
        {"ice block, swordsman", 0, 0, kIce, true, 0, 0, 0.9f * 1.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unit* unit = spawn(c.camp, c.index, 1000, c.arena ? 2 : 1);
        unit->gainDebuff(c.type);
        eng::Node* picture = unit->body->getChildByTag(Unit::DEBUFF_EFFECT_TAG);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getLocalZOrder(), Unit::DEBUFF_EFFECT_TAG);
        // The tag serves three purposes: it finds the picture among the body's children, is its z
        // order, and marks the action running on it. Changing it for one use affects the others.
        EXPECT_NE(picture->getActionByTag(Unit::DEBUFF_EFFECT_TAG), nullptr);
        // Each kind hangs from its own share of the body's height: half for poison, a third for
        // burn, the full height for stun, an eighth for ice. On a body 240 high, burn on a
        // scorpion sits at 240 / 3 + 60 = 140.
        const float share = c.type == kPoison ? 0.5f
                            : c.type == kBurn ? 1.0f / 3.0f
                            : c.type == kStun ? 1.0f
                                              : 0.125f;
        const float h = unit->body->getContentSize().height;
        EXPECT_NEAR(picture->getPosition().x, unit->body->getAnchorPointInPoints().x + c.x, 1e-3f);
        EXPECT_NEAR(picture->getPosition().y, h * share + c.y, 1e-3f);
        EXPECT_FLOAT_EQ(picture->getScale(), c.scale);
        if (c.type == kIce) {
            EXPECT_EQ(unit->debuffTurns, 1);
            // Arena ice stops the animation outright, where lane ice only slows it to 0.6.
            // Clearing the effect must therefore resume it as well as drop the turn count, or the
            // figure would stay frozen.
            EXPECT_TRUE(unit->body->getAnimation()->isPaused());
            unit->clearCurrentDebuffEffect();
            EXPECT_FALSE(unit->body->getAnimation()->isPaused());
            EXPECT_EQ(unit->debuffTurns, 0);
        }
    }
}

TEST_F(UnitEffectsTest, RedFlashSparesFrozenPoisonedAndBurningUnits) {
    Unit* plain = spawn(0, 0);
    plain->turnRedAfterNormalATK();
    EXPECT_EQ(plain->body->getColor(), (eng::Color3B{255, 0, 0}));
    // The flash is over within three steps, 0.15 s, and leaves the body white.
    tickBy(0.05f, 3);
    EXPECT_EQ(plain->body->getColor(), (eng::Color3B{255, 255, 255}));

    // An ice or poison arrow hurts first and then tints: the fading flash must not wash the tint out.
    for (const int type : {kPoison, kIce}) {
        Unit* unit = spawn(0, 0);
        unit->beAttacked(10, false, 0.2f);
        unit->gainDebuff(type);
        // Five steps outlast the flash begun by the hit, so a fade to white that was still running
        // would have replaced the tint by now.
        settle(0.2f);
        EXPECT_EQ(unit->body->getColor(), type == kIce ? Unit::COLOR_ICE : Unit::COLOR_POISON) << type;
    }

    for (const int type : {kPoison, kBurn, kIce}) {
        SCOPED_TRACE(type);
        Unit* unit = spawn(0, 0);
        unit->gainDebuff(type);
        const eng::Color3B before = unit->body->getColor();
        // The opposite order to the loop above: the debuff is already on when the hit lands, and
        // then no flash starts at all. The colour is compared with the one before the hit, so the
        // check holds for each kind whatever its tint.
        unit->beAttacked(10, false, 0.2f);
        EXPECT_EQ(unit->body->getColor(), before);
        EXPECT_NE(unit->body->getColor(), (eng::Color3B{255, 0, 0}));
    }
}

TEST_F(UnitEffectsTest, NumberPicturesBadgesAndScales) {
    struct Case {
        bool heal, counter, critical;
        const char* digits;
        const char* badge;
        float scale;
    };
    // For the digits, healing outranks critical and critical outranks counter. The badge depends
    // on critical alone, so plain hits and heals get a name too; showing it is a separate
    // decision. Either flag raises the scale from 0.6 to 0.7, and both together raise it no
    // further.
    const Case cases[] = {
        {false, false, false, "Game/dmg_num.png", "fatal_image.png", 0.6f},
        {false, true, false, "Game/mortal_attack_num.png", "fatal_image.png", 0.7f},
        {false, false, true, "Game/dmg_num_crit.png", "critical_image.png", 0.7f},
        {false, true, true, "Game/dmg_num_crit.png", "critical_image.png", 0.7f},
        {true, false, false, "Game/heal_num.png", "fatal_image.png", 0.6f},
        {true, false, true, "Game/heal_num.png", "critical_image.png", 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.digits) + " " + c.badge);
        EXPECT_EQ(Unit::getDamageNumResource(c.heal, c.counter, c.critical), c.digits);
        Util::sUseEnglish = false;
        EXPECT_EQ(Unit::getDamageImgResource(false, c.counter, c.critical), c.badge);
        Util::sUseEnglish = true;
        EXPECT_EQ(Unit::getDamageImgResource(false, c.counter, c.critical), std::string("en_") + c.badge);
        EXPECT_FLOAT_EQ(Unit::getDamageNumScale(c.heal, c.counter, c.critical), c.scale);
    }
    // The immune flag wins over critical. The name is the English one because the loop left the
    // language switched on.
    EXPECT_EQ(Unit::getDamageImgResource(true, true, true), "en_immune_image.png");
}

TEST_F(UnitEffectsTest, NumbersRiseInDrawOrderAndWrap) {
    Unit* unit = spawn(0, 0);
    unit->setPosition(300, 200);
    // A zero amount shows nothing and uses up no z order: the next number still gets 2001.
    unit->showDamageNumber(false, 0, false);
    EXPECT_TRUE(labelsOf(root_.get()).empty());

    unit->showDamageNumber(true, 123, true);  // a critical counter hit: the critical badge under the number
    auto labels = labelsOf(root_.get());
    ASSERT_EQ(labels.size(), 1u);
    eng::ui::TextAtlas* first = labels.front();
    EXPECT_EQ(first->getLocalZOrder(), 2001);
    EXPECT_EQ(first->getString(), "123");
    EXPECT_FLOAT_EQ(first->getScale(), 0.5f);
    // The start point varies from one number to the next, up to 20 across and 31 up, so only its
    // range is checked. The lift is cut to a whole number: a body 100 high gives 33.3 + 20, hence
    // 53. Later heights are measured from the start actually read.
    EXPECT_GE(first->getPosition().x, 300);
    EXPECT_LE(first->getPosition().x, 320);
    const auto lift = static_cast<float>(static_cast<int>(unit->body->getContentSize().height / 3 + 20));
    EXPECT_GE(first->getPosition().y, 200 + lift);
    EXPECT_LE(first->getPosition().y, 231 + lift);
    ASSERT_EQ(first->getChildrenCount(), 1u);
    // A negative z order draws the badge beneath its parent's digits.
    EXPECT_EQ(first->getChildren().front()->getLocalZOrder(), -1);
    const float startY = first->getPosition().y;
    // Three steps, one to start and two of movement: the number has grown from 0.5 to 1.1 times
    // its final 0.7 and risen 10. Four more steps bring it back to 0.7 and 30 above the start.
    settle(0.1f);
    EXPECT_NEAR(first->getScale(), 0.7f * 1.1f, 1e-4f);
    EXPECT_NEAR(first->getPosition().y, startY + 10, 1e-3f);
    tickBy(0.05f, 4);
    EXPECT_NEAR(first->getScale(), 0.7f, 1e-4f);
    EXPECT_NEAR(first->getPosition().y, startY + 30, 1e-3f);
    EXPECT_EQ(labelsOf(root_.get()).size(), 1u);
    tickBy(0.05f, 2);  // waits 0.1 s, then leaves
    EXPECT_TRUE(labelsOf(root_.get()).empty());

    unit->showDamageNumber(false, -40, false);  // a heal shows 40, no badge
    labels = labelsOf(root_.get());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels.front()->getString(), "40");
    EXPECT_EQ(labels.front()->getChildrenCount(), 0u);
    EXPECT_EQ(labels.front()->getLocalZOrder(), 2002);

    // The next number takes 2 instead of 10002. No step has run since the heal, so the 40 is still
    // there with 2002, and the 5 stands ahead of it in the list because of its lower z order.
    Unit::s_nDamageNumberZ = 10001;
    unit->showDamageNumber(false, 5, false);
    labels = labelsOf(root_.get());
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels.front()->getString(), "5");
    EXPECT_EQ(labels.front()->getLocalZOrder(), 2);
}

TEST_F(UnitEffectsTest, HitPointBarShowsForThreeSecondsAfterEachHit) {
    Unit* unit = spawn(0, 0);
    EXPECT_FALSE(unit->hpBarBackground->isVisible());
    unit->beAttacked(250, false, 0.2f);
    EXPECT_TRUE(unit->hpBarBackground->isVisible());
    settle(0.2f);
    EXPECT_NEAR(unit->hpBar->getScaleX(), 0.75f, 1e-4f);
    tickBy(0.05f, 35);                   // 2 s
    unit->beAttacked(250, false, 0.2f);  // a new hit restarts the three seconds
    // 55 steps are 2.75 s after the second hit and 4.75 s after the first, so the bar is visible
    // only if the second hit restarted the wait. Seven more steps reach 3.1 s and it is gone.
    tickBy(0.05f, 55);
    EXPECT_TRUE(unit->hpBarBackground->isVisible());
    tickBy(0.05f, 7);
    EXPECT_FALSE(unit->hpBarBackground->isVisible());
    EXPECT_NEAR(unit->hpBar->getScaleX(), 0.5f, 1e-4f);

    // 500 + 900 would be 1400; the result is held at 1000.
    unit->beAttacked(-900, false, 0.2f);  // heals never overfill
    EXPECT_EQ(unit->hp, 1000);

    Unit* boss = spawn(0, 0);
    boss->setBoss();
    boss->beAttacked(10, false, 0.2f);
    // Five seconds pass, well beyond the three after which an ordinary lane unit's bar hides. A
    // boss keeps its bar until death, and an arena unit has it from the start.
    tickBy(0.5f, 10);
    EXPECT_TRUE(boss->hpBarBackground->isVisible());
    boss->beAttacked(boss->hp, false, 0.2f);
    EXPECT_FALSE(boss->hpBarBackground->isVisible());

    Unit* arena = spawn(0, 0, 1000, 2);
    EXPECT_TRUE(arena->hpBarBackground->isVisible());  // from creation
    arena->beAttacked(10, false, 0.2f);
    tickBy(0.5f, 10);
    EXPECT_TRUE(arena->hpBarBackground->isVisible());
}

TEST_F(UnitEffectsTest, DeathRunsOnceWithBloodBelowTheUnit) {
    // The prototype is never added to the root, so a Ref has to keep it alive while the unit
    // points at it. Two living units make a repeated death visible: the count would drop to 0
    // instead of staying at 1.
    eng::Ref<Unit> prototype(Unit::createUnit(0, 0, false, 1, 1, 0));
    prototype->livingUnits = 2;
    Unit* unit = spawn(0, 0, 1000);
    unit->prototype = prototype.get();
    unit->setPosition(400, 150);
    unit->setLocalZOrder(-150);
    unit->gainDebuff(kPoison);
    unit->beAttacked(960, false, 0.2f);
    // The hit leaves 40, so the tick of 50 overshoots and the hit points must stop at 0. The death
    // happens inside the debuff's own update, which therefore has to cope with the debuff being
    // cleared while it ticks.
    upkeep(unit, 0.25f, 2);  // the tick of 50 kills
    EXPECT_EQ(unit->hp, 0);
    EXPECT_EQ(unit->requestedState, Unit::UNIT_STATE_DEAD);
    EXPECT_FALSE(unit->debuffed);
    EXPECT_EQ(unit->debuffType, -1);
    EXPECT_EQ(unit->body->getChildByTag(Unit::DEBUFF_EFFECT_TAG), nullptr);
    EXPECT_EQ(prototype->livingUnits, 1);
    EXPECT_FALSE(unit->hpBarBackground->isVisible());
    unit->unitIsDead();  // a second call (a walk-off) changes nothing
    unit->beAttacked(10, false, 0.2f);
    EXPECT_EQ(prototype->livingUnits, 1);

    eng::Sprite* blood = nullptr;
    int stains = 0;
    for (const auto& child : root_->getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child.get());
        // The stain is recognised by standing exactly where the unit stands. Counting the matches
        // proves that the repeated death and the late hit added no second one.
        if (sprite && sprite->getPosition() == unit->getPosition()) {
            blood = sprite;
            ++stains;
        }
    }
    ASSERT_EQ(stains, 1);
    EXPECT_EQ(blood->getLocalZOrder(), -151);
    EXPECT_FALSE(blood->isVisible());
    // The stain exists from the moment of death but stays hidden at first: not yet visible after
    // 0.35 s, visible after 0.45 s. The last step of upkeep has already started its actions.
    tickBy(0.05f, 7);
    EXPECT_FALSE(blood->isVisible());
    tickBy(0.05f, 2);
    EXPECT_TRUE(blood->isVisible());

    // Chariots leave no stain.
    Unit* cannon = spawn(3, 2, 10);
    const auto before = root_->getChildrenCount();
    cannon->beAttacked(10, false, 0.2f);
    EXPECT_EQ(root_->getChildrenCount(), before + 1);  // only the number
}

TEST_F(UnitEffectsTest, AttackSoundsFollowEachKindsCounters) {
    const std::string base = "Audio/BattleField/Unit/";
    struct Case {
        const char* what;
        int camp, index;
        std::vector<int> blows;  // attack types in order
        std::vector<std::string> heard;
    };
    // Blow type 0 is a normal attack and 1 a skill; an empty string means a silent blow. The zhuge
    // keeps separate counts, heard on one normal blow in three and one skill blow in six: in its
    // second row skill blows 1 and 7 sound, and the normal blow between them does not disturb the
    // count.
    const Case cases[] = {
        {"crossbowman", 1, 0, {0, 1}, {"archery_attack", "archery_skill"}},
        {"zhuge: normal blows 1, 2, 3, 1", 1, 5, {0, 0, 0, 0}, {"zhuge_attack", "", "", "zhuge_attack"}},
        {"zhuge: skill blows of their own",
         1,
         5,
         {1, 0, 1, 1, 1, 1, 1, 1},
         {"zhuge_attack", "zhuge_attack", "", "", "", "", "", "zhuge_attack"}},
        {"cavalry musketeer", 2, 3, {1, 1, 1, 0}, {"", "", "horse_musket_shot", "horse_musket_shot"}},
        {"war chariot", 3, 0, {0, 1}, {"cavalry_attack", "cavalry_skill"}},
        {"monk", 0, 3, {0, 1}, {"priest_attack", "priest_skill"}},
        {"cannon", 3, 2, {0, 1}, {"cannon_shot", "cannon_shot"}},
        {"siege ram", 3, 5, {0}, {"siege_attack"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new unit for each row, because the counts live in its eventHelper and earlier blows
        // would shift the pattern.
        Unit* unit = spawn(c.camp, c.index);
        std::vector<std::string> heard;
        for (const int blow : c.blows) {
            const std::string name = unit->eventHelper.attackSound(blow);
            // A silent blow is handled apart, since substr with a start beyond the end of an empty
            // string throws.
            heard.push_back(name.empty() ? "" : name.substr(base.size()));
        }
        EXPECT_EQ(heard, c.heard);
    }

    // The samurai's counter counts every blow; skill blows are heard only when it stands at 1.
    Unit* samurai = spawn(0, 4);
    std::vector<bool> heard;
    // The count goes round in three: blows 1 and 4 are skills at the start of a round and sound, 2
    // and 5 are silent. The third is a normal blow, which is heard at its place in the round and
    // still moves the count on.
    for (const int blow : {1, 1, 0, 1, 1}) heard.push_back(!samurai->eventHelper.attackSound(blow).empty());
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true, true, false}));
    const std::string swing = spawn(2, 4)->eventHelper.attackSound(0);
    EXPECT_TRUE(swing == base + "attack_1" || swing == base + "attack_2" || swing == base + "attack_3")
        << swing;

    // All dragons share one count: every second blow roars.
    UnitEventHelper::s_nDragonAttackCount = 0;
    Unit* dragonA = spawn(2, 6);
    Unit* dragonB = spawn(2, 6);
    EXPECT_FALSE(dragonA->eventHelper.attackSound(1).empty());
    EXPECT_TRUE(dragonB->eventHelper.attackSound(1).empty());
    EXPECT_FALSE(dragonB->eventHelper.attackSound(1).empty());

    // The crossbowman's archery sound is not among the sounds its battle preloads.
    const auto& preload = Unit::s_mBattleSoundsByBattleUnits.at({1, 0});
    EXPECT_EQ(std::count(preload.begin(), preload.end(), base + "archery_attack"), 0);
    EXPECT_EQ(Unit::s_mBattleSoundsByBattleUnits.count({3, 4}), 0u);  // the pumpkin never fights
    EXPECT_EQ(Unit::s_mBattleSoundsByBattleUnits.size(), 26u);
}

TEST_F(UnitEffectsTest, DeathCriesByKind) {
    const std::string base = "Audio/BattleField/Unit/";
    struct Case {
        int camp, index;
        const char* cry;
    };
    const Case cases[] = {{2, 6, "dragon_die"},    {2, 5, "elephant_dead"}, {2, 4, "camel_dead"},
                          {2, 1, "horse_dead"},    {3, 6, "cavalry_dead"},  {3, 0, "cavalry_dead"},
                          {3, 3, "catapult_dead"}, {3, 5, "catapult_dead"}};
    for (const Case& c : cases) EXPECT_EQ(spawn(c.camp, c.index)->eventHelper.deadSound(), base + c.cry);
    const std::string human = spawn(1, 2)->eventHelper.deadSound();
    // "human_dead_" has 11 characters, and what follows is the number of the cry. The number may
    // be any from 1 to 4, so the prefix and the range are checked instead of one fixed name.
    EXPECT_EQ(human.substr(0, base.size() + 11), base + "human_dead_");
    const int n = std::stoi(human.substr(base.size() + 11));
    EXPECT_TRUE(n >= 1 && n <= 4) << human;
}

}  // namespace
