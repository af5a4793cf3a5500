/*
 * Drives a lane tip in the running game and checks its three tap zones, its pictures, its ore bar,
 * the number animations, and showing and hiding. Most tests get their tip from makeTip, call one
 * of its methods and compare the result with hand-worked coordinates or scales. Animated results
 * need run() to let game time pass before they are read. The lane mode is a static that makeTip
 * sets and TearDown puts back, and the field node stands in for the scrolling battlefield that
 * carries the tip.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/Lane.h"
#include "battle/LaneTip.h"
#include "battle/MainGame.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "game/look/LookFixture.h"
#include "menu/TheTrialLayer.h"

namespace {

constexpr float kTipX = 568;
constexpr float kTipY = 300;

/// A lane tip on a battlefield-sized node in the running game, with its zones computed at (568, 300).
class LaneTipTest : public LookTest {
  protected:
    void SetUp() override { start("en"); }
    void TearDown() override {
        // These statics outlive a test, so a lane mode chosen through makeTip would otherwise
        // carry over into the next one.
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
        TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
        LookTest::TearDown();
    }

    // The lane mode is set and the sprite frames are loaded before the tip is created, because its
    // pictures depend on both. The zones are worked out from the tip's position, so updateTipRect
    // has to follow setPosition.
    LaneTip* makeTip(int pveType = MainGame::PVE_TYPE_FIVE_LANES) {
        MainGame::s_PvEType = pveType;
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("Game/game_images.plist");
        field_ = eng::Node::create();
        show(field_);
        LaneTip* tip = LaneTip::create();
        EXPECT_NE(tip, nullptr);
        field_->addChild(tip, 2);
        tip->setPosition(kTipX, kTipY);
        tip->updateTipRect();
        EXPECT_EQ(takeMissingAsset(), "");
        return tip;
    }

    // Parent of the tip made last; a second makeTip in the same test replaces it. Moving it plays
    // the part of scrolling.
    eng::Node* field_ = nullptr;
};

TEST_F(LaneTipTest, ZonesSplitTheTipInThree) {
    LaneTip* tip = makeTip();
    // The whole tip is 776 wide, so it starts 388 left of its centre. Zone 1 runs from 180 to 439
    // and zone 2 from 439 to 698, while zone 3 already starts at 697: the last two share a strip
    // one unit wide.
    EXPECT_EQ(tip->getZone(1), (eng::Rect{kTipX - 388, kTipY - 42.7f, 259, 85.4f}));
    EXPECT_EQ(tip->getZone(2), (eng::Rect{kTipX - 129, kTipY - 42.7f, 259, 85.4f}));
    EXPECT_EQ(tip->getZone(3), (eng::Rect{kTipX + 129, kTipY - 42.7f, 259, 85.4f}));
    // The zones follow the tip.
    tip->setPosition(100, 200);
    tip->updateTipRect();
    EXPECT_EQ(tip->getZone(3).origin, (eng::Vec2{229, 200 - 42.7f}));
}

TEST_F(LaneTipTest, TheCountOnOfferIsTheZonesAsFarAsTheOrePays) {
    LaneTip* tip = makeTip();
    // The expected count is the smaller of the zone number and the whole units the ore buys, and
    // -1, not 0, when it buys none.
    struct Case {
        const char* where;
        float x, y, ore;
        int count;
    };
    const float mid = kTipY;
    const Case cases[] = {
        // 25 ore at a cost of 10: zone 3 offers two, leaving 5.
        {"zone 3, 25 ore", kTipX + 250, mid, 25, 2},
        {"zone 3, 35 ore", kTipX + 250, mid, 35, 3},
        {"zone 3, 20 ore", kTipX + 250, mid, 20, 2},
        {"zone 2, 20 ore", kTipX, mid, 20, 2},
        {"zone 1, 20 ore", kTipX - 250, mid, 20, 1},
        {"zone 2, 10 ore", kTipX, mid, 10, 1},
        {"zone 3, 9.9 ore", kTipX + 250, mid, 9.9f, -1},
        {"zone 1, 5 ore", kTipX - 250, mid, 5, -1},
        // Beyond either end, at any height.
        {"left of zone 1, high", kTipX - 500, mid + 200, 35, 1},
        {"left of zone 1, poor", kTipX - 500, mid - 200, 5, -1},
        {"right of zone 3, low", kTipX + 500, 0, 35, 3},
        {"right of zone 3, 25 ore", kTipX + 500, mid + 300, 25, 2},
        // Above or below within their span: none.
        {"above zone 2", kTipX, mid + 43, 35, -1},
        {"below zone 1", kTipX - 250, mid - 43, 35, -1},
        // Shared edges count for the lower zone.
        {"edge of zones 1 and 2", kTipX - 129, mid, 35, 1},
        {"overlap of zones 2 and 3", kTipX + 129.5f, mid, 35, 2},
        {"left end of zone 3's own part", kTipX + 130.5f, mid, 35, 3},
        {"right end of zone 3", kTipX + 388, mid, 35, 3},
        {"top of zone 3", kTipX + 250, mid + 42.6f, 35, 3},
    };
    // The cost stays at 10. With 9.9 ore not even one unit is paid for, giving -1. At 129.5 right
    // of the centre the point lies in both zone 2 and zone 3, and the lower one wins.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(tip->getSelectedNum({c.x, c.y}, 10, c.ore), c.count);
    }
}

TEST_F(LaneTipTest, PicturesStandWhereTheZonesAre) {
    for (int pveType : {MainGame::PVE_TYPE_FIVE_LANES, MainGame::PVE_TYPE_THREE_LANES}) {
        SCOPED_TRACE(pveType);
        LaneTip* tip = makeTip(pveType);
        const bool three = pveType == MainGame::PVE_TYPE_THREE_LANES;
        // The three-lane field has taller lanes, so the pictures must fit 108 there and 72 with
        // five lanes.
        const float laneHeight = three ? 108 : 72;
        eng::Sprite* band = tip->getBarBackground();
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->getPosition(), (eng::Vec2{0, 0}));
        EXPECT_EQ(band->getColor(), LaneTip::DARK_COLOR);
        EXPECT_EQ(band->getOpacity(), 130);
        // The band spans the three zones and stays inside its lane.
        EXPECT_NEAR(band->getContentSize().width, 776, 3);
        EXPECT_LE(band->getContentSize().height, laneHeight);
        // With the check above, the band's height must lie between 54 and 72 for five lanes, and
        // between 81 and 108 for three.
        EXPECT_GE(band->getContentSize().height, laneHeight * 0.75f);
        eng::ProgressTimer* bar = tip->getProgressBar();
        EXPECT_EQ(bar->getColor(), LaneTip::BRIGHT_COLOR);
        EXPECT_EQ(bar->getOpacity(), 200);
        EXPECT_EQ(bar->getAnchorPoint(), (eng::Vec2{0, 0.5f}));
        EXPECT_EQ(bar->getPosition(), (eng::Vec2{0, band->getContentSize().height / 2}));
        EXPECT_EQ(tip->getBarMarker()->getContentSize().height, band->getContentSize().height);
        for (int which : {0, 1}) {
            ASSERT_NE(tip->getSeparator(which), nullptr);
            EXPECT_EQ(tip->getSeparator(which)->getLocalZOrder(), 1);
        }
        // The separators have offsets of their own and do not sit exactly on the zone borders,
        // which are at -129 and 129.
        EXPECT_EQ(tip->getSeparator(0)->getPosition(), (eng::Vec2{-129.5f, 0}));
        EXPECT_EQ(tip->getSeparator(1)->getPosition(), (eng::Vec2{126.5f, 0}));
        // The zone centres rounded down to whole units: -258.5 gives -259, 0.5 gives 0 and 258.5
        // gives 258.
        const float middles[] = {-259, 0, 258};
        for (int count = 1; count <= 3; ++count) {
            eng::Sprite* number = tip->getNumber(count);
            ASSERT_NE(number, nullptr) << count;
            EXPECT_EQ(number->getPosition(), (eng::Vec2{middles[count - 1], 0}));
            EXPECT_EQ(number->getAnchorPoint(), (eng::Vec2{0.5f, 0.4f}));
            EXPECT_EQ(number->getLocalZOrder(), 4);
            // Even popped past 1.4 a number stays inside its zone.
            EXPECT_LT(number->getContentSize().width * 1.7f, 259) << count;
            // The anchor at 0.4 leaves 0.6 of the height above it, so this compares the popped
            // number's reach above its anchor with the lane.
            EXPECT_LT(number->getContentSize().height * 1.7f * 0.6f, laneHeight) << count;
        }
    }
}

TEST_F(LaneTipTest, TheBarFillsWithTheOreForThreeUnits) {
    LaneTip* tip = makeTip();
    tip->setUnitCost(10);
    const float bandWidth = tip->getBarBackground()->getContentSize().width;
    const float markerShare = tip->getBarMarker()->getContentSize().width / bandWidth;
    const float bandMiddle = tip->getBarBackground()->getContentSize().height / 2;
    struct Case {
        float ore, share;
    };
    // Three units cost 30, so 15 ore is a share of 0.5 and 6 ore is 0.2; from 30 on the share
    // stays at 1.
    for (const Case c : {Case{15, 0.5f}, Case{40, 1}, Case{30, 1}, Case{6, 0.2f}}) {
        SCOPED_TRACE(c.ore);
        tip->updateTipScale(c.ore);
        // The marker's own width is taken off the share, because the marker sits at the end of the
        // filled part and its right edge is what shows the amount.
        const float filled = c.share - markerShare;
        EXPECT_FLOAT_EQ(tip->getProgressBar()->getPercentage(), filled * 100);
        EXPECT_FLOAT_EQ(tip->getBarMarker()->getPositionX(), filled * bandWidth);
        EXPECT_EQ(tip->getBarMarker()->getPositionY(), bandMiddle);
    }
    // Full: the marker's right edge meets the bar's right end.
    tip->updateTipScale(1000);
    EXPECT_FLOAT_EQ(tip->getBarMarker()->getPositionX() + tip->getBarMarker()->getContentSize().width,
                    bandWidth);
    // No ore: the bar is empty, the marker at its start.
    tip->updateTipScale(0);
    // Taking the marker's share from zero would give a negative figure, so the percentage has to
    // stop at 0.
    EXPECT_EQ(tip->getProgressBar()->getPercentage(), 0);
}

TEST_F(LaneTipTest, TheOfferedNumberPopsAndTheOthersShrink) {
    LaneTip* tip = makeTip();
    // Starting from 1 gives the pop room to grow to 1.4 and the others room to shrink to 0.7.
    for (int count = 1; count <= 3; ++count) tip->getNumber(count)->setScale(1);
    tip->showNumTipAction(2, true);
    run(0.07f);
    EXPECT_GT(tip->getNumber(2)->getScale(), 1.4f);  // past its rest on the way up
    // By now 0.27 seconds have passed and the overshoot has settled back.
    run(0.2f);
    EXPECT_FLOAT_EQ(tip->getNumber(1)->getScale(), 0.7f);
    EXPECT_FLOAT_EQ(tip->getNumber(2)->getScale(), 1.4f);
    EXPECT_FLOAT_EQ(tip->getNumber(3)->getScale(), 0.7f);

    // Another count moves the pop over.
    tip->showNumTipAction(3, true);
    run(0.2f);
    EXPECT_FLOAT_EQ(tip->getNumber(2)->getScale(), 0.7f);
    EXPECT_FLOAT_EQ(tip->getNumber(3)->getScale(), 1.4f);

    // Not affordable: every number rests at once, with no animation.
    for (int count : {2, -1, 4}) {
        // Starts a pop and leaves it unfinished, so that the next call has a running animation to
        // cancel.
        tip->showNumTipAction(3, true);
        run(0.02f);
        // 2 and -1 are passed as not affordable; 4 is passed as affordable but has no number to
        // pop. All three must end the same way.
        tip->showNumTipAction(count, count == 4);
        for (int n = 1; n <= 3; ++n)
            EXPECT_FLOAT_EQ(tip->getNumber(n)->getScale(), 0.7f) << count << " " << n;
        // A pop that was still running would move the scale again during this time.
        run(0.2f);
        for (int n = 1; n <= 3; ++n)
            EXPECT_FLOAT_EQ(tip->getNumber(n)->getScale(), 0.7f) << count << " " << n;
    }
}

TEST_F(LaneTipTest, APopRunsOnlyUpwardsAndAShrinkOnlyDownwards) {
    LaneTip* tip = makeTip();
    eng::Sprite* number = tip->getNumber(1);
    number->setScale(1.5f);
    // Already larger than the target of 1.4, the number must not be pulled down by a pop; below,
    // 0.5 must likewise not grow to 0.7.
    LaneTip::showScaleAction(number, 1.4f, true);
    run(0.2f);
    EXPECT_FLOAT_EQ(number->getScale(), 1.5f);
    number->setScale(0.5f);
    LaneTip::showScaleAction(number, 0.7f, false);
    run(0.2f);
    EXPECT_FLOAT_EQ(number->getScale(), 0.5f);
}

TEST_F(LaneTipTest, ShowingCentresTheTipOverTheLaneAndHidingForgetsIt) {
    LaneTip* tip = makeTip();
    tip->setVisible(false);
    field_->setPositionX(-300);  // the battlefield scrolled right
    // The tip is placed in the field's coordinates, so the screen centre lies at centre minus the
    // field's x: centre + 300 after a scroll of -300.
    const float centre = eng::Director::getInstance()->getVisibleSize().width / 2;

    tip->showInLane(1, 204, 10);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->getShownLane(), 1);
    EXPECT_EQ(tip->getPosition(), (eng::Vec2{centre + 300, 204}));
    // showInLane has to recompute the zones itself, as the test does not call updateTipRect here.
    EXPECT_EQ(tip->getZone(1).origin.x, centre + 300 - 388);
    EXPECT_EQ(tip->getUnitCost(), 10);

    // The same lane again changes nothing, even after a scroll.
    field_->setPositionX(-100);
    // Placing the tip anew would give centre + 100 and a cost of 12; the old values show that the
    // call was ignored.
    tip->showInLane(1, 204, 12);
    EXPECT_EQ(tip->getPositionX(), centre + 300);
    EXPECT_EQ(tip->getUnitCost(), 10);

    // Hidden, the tip forgets its lane: the next drag into that same lane shows it, placed and counted anew.
    tip->hideTip();
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(tip->getShownLane(), LaneTip::NO_LANE);
    tip->showInLane(1, 204, 12);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->getPositionX(), centre + 100);
    EXPECT_EQ(tip->getZone(3).origin.x, centre + 100 + 129);
    EXPECT_EQ(tip->getUnitCost(), 12);

    // Asking for no lane works like hideTip.
    tip->showInLane(LaneTip::NO_LANE, 0, 0);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(tip->getShownLane(), LaneTip::NO_LANE);
}

}  // namespace
