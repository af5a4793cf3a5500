// Units carrying each debuff and showing each hit effect on the battlefield, in both languages.
#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleLayer.h"
#include "battle/Fort.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/Sprite.h"
#include "engine/ui/TextAtlas.h"
#include "game/look/BattleLookFixture.h"

namespace {

using look::worldRect;

/// Over the lanes and the fortresses' fronts, so that units placed near a wall stay in sight.
constexpr int kStageZ = Fort::kFrontZ + 1;

class UnitEffectsLookTest : public BattleLookTest {
  protected:
    /// The battlefield with a stage of its own over the lanes, on which units stand where the test puts
    /// them.
    void open(const std::string& language) {
        start(language);
        buildField(MainGame::PVE_TYPE_FIVE_LANES);
        stage = eng::Node::create();
        field()->addChild(stage, kStageZ);
    }

    /// A unit of the kind standing on the field at (x, y), drawn at its battle scale.
    Unit* place(int camp, int index, float x, float y, bool enemy = false, int mode = 1) {
        const int slot = Unit::slotOf(camp, index);
        const std::string file = std::string(Unit::ARMATURE_FILE[slot]) + ".ExportJson";
        EXPECT_TRUE(eng::ArmatureDataManager::getInstance().addArmatureFileInfo(file)) << file;
        Unit* unit = Unit::createUnit(camp, index, enemy, 1, 1, 0);
        unit->mode = mode;
        unit->arena = mode == 2;
        unit->loadUnitArmature(enemy);
        unit->body->setScale(Card::UNIT_ARMATURE_SCALE[slot]);
        unit->setPosition(x, y);
        stage->addChild(unit, static_cast<int>(-y));
        return unit;
    }

    /// The debuff picture sits on its unit: a real frame, its centre within the figure's width.
    static void expectOnFigure(const Unit* unit, const char* what) {
        SCOPED_TRACE(what);
        auto* picture = dynamic_cast<eng::Sprite*>(unit->body->getChildByTag(Unit::DEBUFF_EFFECT_TAG));
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->getSpriteFrame(), nullptr);
        const eng::Rect art = worldRect(picture);
        const eng::Rect figure = worldRect(unit->body);
        EXPECT_GT(art.size.width, 8);
        EXPECT_GE(art.getMidX(), figure.getMinX()) << art.getMidX() << " " << figure.getMinX();
        EXPECT_LE(art.getMidX(), figure.getMaxX()) << art.getMidX() << " " << figure.getMaxX();
        EXPECT_GE(art.getMidY(), figure.getMinY() - 10);
        EXPECT_LE(art.getMidY(), figure.getMaxY() + 40);
    }

    eng::Node* stage = nullptr;
};

TEST_F(UnitEffectsLookTest, EachDebuffOnTheField) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        open(language);
        Unit* poisoned = place(0, 0, 150, 300);
        Unit* burning = place(2, 0, 330, 300);
        Unit* frozen = place(1, 3, 510, 300);
        Unit* stunned = place(0, 1, 690, 300, true);
        Unit* block = place(0, 0, 870, 300, false, 2);
        Unit* ram = place(3, 5, 300, 120);
        Unit* elephant = place(2, 5, 700, 120, true);
        stunned->requestedState = stunned->shownState = Unit::UNIT_STATE_NORMAL_ATTACK;
        stunned->body->getAnimation()->play(Unit::ARMATURE_MOVEMENT_NAMES[Unit::UNIT_STATE_NORMAL_ATTACK]);
        poisoned->gainDebuff(Unit::UNIT_DEBUFF_POISON);
        burning->gainDebuff(Unit::UNIT_DEBUFF_BURN);
        frozen->gainDebuff(Unit::UNIT_DEBUFF_ICE);
        stunned->gainDebuff(Unit::UNIT_DEBUFF_STUN);
        block->gainDebuff(Unit::UNIT_DEBUFF_ICE);
        ram->gainDebuff(Unit::UNIT_DEBUFF_BURN);
        elephant->gainDebuff(Unit::UNIT_DEBUFF_STUN);
        run(0.35f);
        for (Unit* unit : {poisoned, burning, frozen, stunned, block, ram, elephant})
            unit->updateDebuffState(0.01f);

        expectOnFigure(poisoned, "poison");
        expectOnFigure(burning, "burn");
        expectOnFigure(stunned, "stun");
        expectOnFigure(block, "ice block");
        expectOnFigure(ram, "burning ram");
        expectOnFigure(elephant, "stunned elephant");
        EXPECT_EQ(frozen->body->getColor(), Unit::COLOR_ICE);
        EXPECT_EQ(poisoned->body->getColor(), Unit::COLOR_POISON);
        EXPECT_TRUE(block->body->getAnimation()->isPaused());
        EXPECT_EQ(stunned->body->getAnimation()->getCurrentMovementID(), "idle");  // the attack is cut short
        // The stun circles over the head, the ice block stands round the feet.
        const eng::Rect head = worldRect(stunned->body);
        EXPECT_GT(worldRect(stunned->body->getChildByTag(Unit::DEBUFF_EFFECT_TAG)).getMidY(), head.getMidY());
        const eng::Rect feet = worldRect(block->body);
        EXPECT_LT(worldRect(block->body->getChildByTag(Unit::DEBUFF_EFFECT_TAG)).getMidY(), feet.getMidY());

        shot("unit_effects_debuffs");
        EXPECT_EQ(takeMissingAsset(), "");
        TearDown();
    }
}

TEST_F(UnitEffectsLookTest, HitsNumbersAndDeath) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        open(language);
        Unit* struck = place(0, 0, 180, 280, true);
        Unit* healed = place(0, 3, 420, 280);
        Unit* aimer = place(1, 3, 620, 150);
        Unit* target = place(2, 1, 660, 280, true);
        Unit* immune = place(2, 6, 880, 330);
        Unit* dying = place(0, 4, 300, 120);
        immune->immune = true;
        aimer->targets.emplace_back(target);

        struck->lastHitCritical = true;
        struck->beAttacked(1234, true, 0.2f);
        Unit::playUnitBeAttackedEffect(struck, nullptr, -1);
        target->beAttacked(87, true, 0.2f);
        healed->playHPRecoverAction();
        healed->lastHitCritical = false;
        healed->hp = 100;
        healed->beAttacked(-45, false, 0.2f);
        aimer->playAimTargetEffect();
        immune->gainDebuff(Unit::UNIT_DEBUFF_ICE);
        dying->beAttacked(dying->hp, false, 0.2f);
        run(0.15f);

        // Every number is a whole row of digits inside the screen, its badge beside it.
        int numbers = 0;
        for (const auto& child : stage->getChildren()) {
            auto* label = dynamic_cast<eng::ui::TextAtlas*>(child.get());
            if (!label)
                continue;
            ++numbers;
            const eng::Rect box = worldRect(label);
            EXPECT_GT(box.size.width, 10);
            EXPECT_GE(box.getMinX(), 0);
            EXPECT_LE(box.getMaxX(), kDesignWidth);
            EXPECT_LE(box.getMaxY(), kDesignHeight);
        }
        EXPECT_EQ(numbers, 4);  // the dying unit shows its last number too
        EXPECT_FALSE(struck->hpBarBackground->isVisible() && struck->hp <= 0);
        EXPECT_TRUE(target->hpBarBackground->isVisible());
        EXPECT_FALSE(immune->debuffed);
        shot("unit_effects_hits");
        run(0.35f);
        shot("unit_effects_death");
        EXPECT_EQ(takeMissingAsset(), "");
        TearDown();
    }
}

}  // namespace

namespace {

TEST_F(UnitEffectsLookTest, SoundsOnlyFromUnitsOnScreen) {
    open("en");
    struct Case {
        float fieldX, unitX;
        bool inScreen;
    };
    // The field scrolls: what counts is where the unit is drawn, strictly inside the visible width.
    const Case cases[] = {{0, 150, true},   {0, 0, false},     {0, 1135, true},
                          {0, 1136, false}, {-500, 600, true}, {-500, 400, false}};
    Unit* unit = place(0, 0, 0, 300);
    for (const Case& c : cases) {
        stage->setPositionX(c.fieldX);
        unit->setPositionX(c.unitX);
        EXPECT_EQ(unit->isUnitInScreen(), c.inScreen) << c.fieldX << " " << c.unitX;
    }
    Unit* loose = Unit::createUnit(0, 0, false, 1, 1, 0);
    EXPECT_FALSE(loose->isUnitInScreen());  // on no field at all
}

}  // namespace
