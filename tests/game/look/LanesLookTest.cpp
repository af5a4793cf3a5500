// Both lane fields with units walking in every lane and the lane tip over one of them, at the widths the
// game runs on, in both languages.
#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleLayer.h"
#include "battle/Lane.h"
#include "battle/LaneTip.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "engine/armature/Armature.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "game/look/BattleLookFixture.h"

namespace {

using look::worldRect;

/// The lane the tip is shown over, the card's cost and the ore: two units on offer in zone 3.
constexpr int kTipLane = 1;
constexpr float kUnitCost = 10;
constexpr float kOre = 25;

class LanesLookTest : public BattleLookTest {
  protected:
    /// The tip over a lane, with the ore for two units on offer in zone 3, as a card dragged there shows it.
    void showTip() {
        Lane* lane = lanes()[kTipLane];
        field()->updateMineNumber(kOre - field()->getMineNumber());
        field()->showLaneTip(kTipLane, kUnitCost, 0);
        LaneTip* tip = field()->getLaneTip();
        tip->updateTipScale(kOre);
        const eng::Vec2 drop{tip->getPositionX() + 250, lane->getCentre().y};
        const int count = field()->getCreateUnitNum(drop, kUnitCost);
        EXPECT_EQ(count, 2);
        field()->showLaneUnitNumberTip(kTipLane, kUnitCost, count);
        run(0.4f);
    }

    /// The tip lies inside its lane, centred on the screen, its numbers inside their zones and the
    /// separators between them.
    void checkTip(float width) {
        Lane* lane = lanes()[kTipLane];
        const LaneTip* tip = field()->getLaneTip();
        const eng::Rect laneRect = lane->getLaneRect();
        const eng::Rect band = worldRect(tip->getBarBackground());
        EXPECT_NEAR(band.getMidX(), width / 2, 0.5f);
        EXPECT_GE(band.getMinY(), laneRect.getMinY() - 0.5f);
        EXPECT_LE(band.getMaxY(), laneRect.getMaxY() + 0.5f);
        EXPECT_GE(band.getMinX(), 0);
        EXPECT_LE(band.getMaxX(), width);
        for (int count = 1; count <= 3; ++count) {
            SCOPED_TRACE(count);
            const eng::Rect number = worldRect(tip->getNumber(count));
            const eng::Rect zone = tip->getZone(count);
            EXPECT_GT(number.size.width, 10);
            EXPECT_GE(number.getMinX(), zone.getMinX());
            EXPECT_LE(number.getMaxX(), zone.getMaxX());
            // Resting numbers stay inside the lane; the one on offer, popped, may reach a little past it.
            const float slack = count == 2 ? laneRect.size.height * 0.1f : 0.5f;
            EXPECT_GE(number.getMinY(), laneRect.getMinY() - slack);
            EXPECT_LE(number.getMaxY(), laneRect.getMaxY() + slack);
        }
        for (int which : {0, 1}) {
            const eng::Rect separator = worldRect(tip->getSeparator(which));
            EXPECT_GE(separator.getMinY(), band.getMinY() - 0.5f);
            EXPECT_LE(separator.getMaxY(), band.getMaxY() + 0.5f);
        }
        const eng::Rect marker = worldRect(tip->getBarMarker());
        EXPECT_NEAR(marker.getMaxX(), band.getMinX() + band.size.width * kOre / (3 * kUnitCost), 1);
    }

    /// Each lane's units stand on its feet line, inside the lane, and lower lanes draw over higher ones.
    void checkUnits() {
        for (Lane* lane : lanes()) {
            SCOPED_TRACE(lane->getLaneIndex());
            for (Lane::UnitList* list : {&lane->getMyUnits(), &lane->getEnemyUnits()}) {
                ASSERT_EQ(list->size(), 1u);
                Unit* unit = list->front();
                const float feet =
                    lane->getMySpawnPoint().y + static_cast<float>(Lane::getChariotOffset(unit));
                EXPECT_EQ(unit->getPositionY(), feet);
                EXPECT_GE(unit->getPositionY(), lane->getLaneRect().getMinY());
                EXPECT_LE(unit->getPositionY(), lane->getLaneRect().getMaxY());
            }
            if (lane->getLaneIndex() > 0) {
                EXPECT_LT(lane->getLocalZOrder(), lanes()[lane->getLaneIndex() - 1]->getLocalZOrder());
            }
        }
    }
};

TEST_F(LanesLookTest, BothFieldsWithTheTipAtBothWidths) {
    struct Field {
        int pveType;
        const char* name;
    };
    for (const char* language : {"en", "zh"}) {
        for (int width : {1136, 960}) {
            for (const Field f : {Field{MainGame::PVE_TYPE_THREE_LANES, "three"},
                                  Field{MainGame::PVE_TYPE_FIVE_LANES, "five"}}) {
                SCOPED_TRACE(std::string(language) + " " + std::to_string(width) + " " + f.name);
                start(language, width, 640);
                buildField(f.pveType);
                ASSERT_EQ(lanes().size(), static_cast<std::size_t>(Lane::getMaxLaneNumber()));
                raiseArmies(420, 820);
                run(0.2f);
                showTip();
                const float visible = eng::Director::getInstance()->getVisibleSize().width;
                checkTip(visible);
                checkUnits();
                EXPECT_EQ(takeMissingAsset(), "");
                shot(std::string("lanes_") + f.name + "_" + std::to_string(width));
            }
        }
    }
}

}  // namespace
