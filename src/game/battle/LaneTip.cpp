/*
 * Shows across a lane how many units the ore at hand can pay for, with a bar that fills as ore
 * grows and numbered zones to point at. The sprites are built once in init, from images chosen by
 * the kind of field. showInLane then moves the node and stores the unit cost and the zone
 * rectangles, which the bar refill and getSelectedNum depend on. Picking a count and enlarging its
 * number are separate calls, so the caller passes the result of getSelectedNum on to
 * showNumTipAction.
 */
#include "battle/LaneTip.h"

#include <algorithm>
#include <string>

#include "battle/BattleLayer.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

namespace {
/// The units the full bar stands for.
constexpr float kFullBarUnits = 3;
constexpr eng::Vec2 kLeftMiddle{0, 0.5f};
constexpr eng::Vec2 kFillFromLeft{0, 0};
// Full change along x and none along y: the percentage alters the bar's width while its height
// stays whole.
constexpr eng::Vec2 kFillSideways{1, 0};

// The band and marker are loaded as image files, while the separator and numbers are looked up as
// sprite frames, so those frames must be loaded before the tip is made.
struct TipImages {
    const char* band;
    const char* marker;
    const char* separator;
    const char* numberPrefix;
};
constexpr TipImages kThreeLaneImages{"Game/lane_tip_for_3_lan.png", "Game/lane_tip_for_3_lan_small.png",
                                     "lane_tip_for_trial_fenge.png", "lane_trial_"};
constexpr TipImages kFiveLaneImages{"Game/lane_tip.png", "Game/lane_tip_small.png", "lane_tip_fenge.png", ""};

const TipImages& imagesFor(bool threeLanes) {
    return threeLanes ? kThreeLaneImages : kFiveLaneImages;
}
}  // namespace

LaneTip* LaneTip::create() {
    return eng::create<LaneTip>();
}

bool LaneTip::init() {
    if (!eng::Node::init())
        return false;
    const bool threeLanes = MainGame::isThreeLaneField();
    createBar(threeLanes);
    createSeparators(threeLanes);
    createNumbers(threeLanes);
    return true;
}

void LaneTip::createBar(bool threeLanes) {
    const TipImages& images = imagesFor(threeLanes);
    barBackground = eng::Sprite::create(images.band);
    barBackground->setScaleX(barLength);
    barBackground->setColor(DARK_COLOR);
    barBackground->setOpacity(BACKGROUND_OPACITY);
    addChild(barBackground);
    const eng::Size band = barBackground->getContentSize();

    progressBar = eng::ProgressTimer::create(eng::Sprite::create(images.band));
    progressBar->setType(eng::ProgressTimer::Type::Bar);
    progressBar->setMidpoint(kFillFromLeft);
    progressBar->setBarChangeRate(kFillSideways);
    progressBar->setColor(BRIGHT_COLOR);
    progressBar->setOpacity(BAR_OPACITY);
    progressBar->setAnchorPoint(kLeftMiddle);
    progressBar->setPosition(0, band.height * 0.5f);
    // As a child of the band, the bar inherits its horizontal stretch, so positions in here are in
    // the band's unstretched size.
    barBackground->addChild(progressBar);

    barMarker = eng::Sprite::create(images.marker);
    barMarker->setColor(BRIGHT_COLOR);
    barMarker->setOpacity(BAR_OPACITY);
    barMarker->setAnchorPoint(kLeftMiddle);
    barMarker->setPosition(progressBar->getContentSize().width * progressBar->getPercentage() / 100,
                           band.height * 0.5f);
    barBackground->addChild(barMarker);
}

void LaneTip::createSeparators(bool threeLanes) {
    const char* frame = imagesFor(threeLanes).separator;
    firstSeparator = eng::Sprite::createWithSpriteFrameName(frame);
    secondSeparator = eng::Sprite::createWithSpriteFrameName(frame);
    const std::array<std::pair<eng::Sprite*, float>, 2> placed{
        {{firstSeparator, FIRST_SEPARATOR_X}, {secondSeparator, SECOND_SEPARATOR_X}}};
    for (auto [separator, x] : placed) {
        if (!separator)
            continue;
        separator->setPosition(x, 0);
        addChild(separator, SEPARATOR_Z);
    }
}

void LaneTip::createNumbers(bool threeLanes) {
    const std::string prefix = imagesFor(threeLanes).numberPrefix;
    for (int zone = 0; zone < ZONE_COUNT; ++zone) {
        // Zone 0 shows number 1: "lane_trial_1.png" on a three-lane field, plain "1.png"
        // otherwise.
        eng::Sprite* number =
            eng::Sprite::createWithSpriteFrameName(prefix + std::to_string(zone + 1) + ".png");
        numbers[zone] = number;
        if (!number)
            continue;
        number->setAnchorPoint(NUMBER_ANCHOR);
        // The middle of the zone, half a zone width right of its left edge.
        number->setPosition(static_cast<float>(ZONE_OFFSETS[zone] + static_cast<int>(ZONE_WIDTH) / 2), 0);
        addChild(number, NUMBER_Z);
    }
}

void LaneTip::showInLane(int laneIndex, float laneCentreY, float cost) {
    if (laneIndex == NO_LANE) {
        hideTip();
        return;
    }
    // Staying on the same lane changes nothing, so a new cost or scroll is taken up only on a move
    // to another lane or after hideTip, which clears the shown lane.
    if (laneIndex == shownLane)
        return;
    shownLane = laneIndex;
    unitCost = cost;
    // Centred on the screen, whatever the battlefield's scroll.
    const float scroll = getParent() ? getParent()->getPositionX() : 0;
    // With a visible width of 960 and the parent scrolled to -200, x becomes 480 + 200 = 680,
    // which lands at 480 on the screen.
    setPosition(eng::Director::getInstance()->getVisibleSize().width / 2 - scroll, laneCentreY);
    // Must follow setPosition, since the rectangles are worked out from the node's new position.
    updateTipRect();
    setVisible(true);
}

void LaneTip::hideTip() {
    setVisible(false);
    shownLane = NO_LANE;
}

// The rectangles are in the parent's coordinates, so points given to getSelectedNum must be too.
void LaneTip::updateTipRect() {
    const eng::Vec2& at = getPosition();
    for (int zone = 0; zone < ZONE_COUNT; ++zone)
        zones[zone] = {at.x + static_cast<float>(ZONE_OFFSETS[zone]), at.y - ZONE_HEIGHT / 2, ZONE_WIDTH,
                       ZONE_HEIGHT};
}

// Tries the largest count first. With most 3, cost 50 and ore 120, 150 is too much but 100 is
// covered, so the answer is 2.
int LaneTip::affordableCount(int most, float cost, float ore) {
    for (int count = most; count >= 1; --count)
        if (ore >= static_cast<float>(count) * cost)
            return count;
    return NO_UNIT;
}

int LaneTip::getSelectedNum(const eng::Vec2& point, float cost, float ore) const {
    // A point shared by two zones counts for the lower one.
    for (int zone = 0; zone < ZONE_COUNT; ++zone)
        if (zones[zone].containsPoint(point))
            return affordableCount(zone + 1, cost, ore);
    // Left of the zones counts as the first and right of them as the last, at any height; a point
    // above or below them, within their span, selects nothing.
    if (point.x < zones.front().getMinX())
        return affordableCount(1, cost, ore);
    if (point.x > zones.back().getMaxX())
        return affordableCount(ZONE_COUNT, cost, ore);
    return NO_UNIT;
}

void LaneTip::showNumTipAction(int count, bool affordable) {
    const bool offered = affordable && count >= 1 && count <= ZONE_COUNT;
    for (int zone = 0; zone < ZONE_COUNT; ++zone) {
        eng::Sprite* number = numbers[zone];
        if (!number)
            continue;
        // With nothing on offer the numbers snap back to rest size without animation, cutting
        // short any pop still running.
        if (!offered) {
            number->stopAllActions();
            number->setScale(NUMBER_REST_SCALE);
        } else if (zone + 1 == count) {
            showScaleAction(number, NUMBER_OFFER_SCALE, true);
        } else {
            showScaleAction(number, NUMBER_REST_SCALE, false);
        }
    }
}

void LaneTip::showScaleAction(eng::Node* node, float scale, bool pop) {
    const float current = node->getScale();
    // During the overshoot the node is larger than its target, so a repeated pop is ignored and
    // the settling finishes; before that, a repeat restarts the growth from the current size.
    if (pop && scale >= current) {
        node->stopAllActions();
        node->runAction(eng::Sequence::create(eng::ScaleTo::create(POP_UP_TIME, scale + POP_OVERSHOOT),
                                              eng::ScaleTo::create(POP_SETTLE_TIME, scale)));
    } else if (!pop && scale <= current) {
        node->stopAllActions();
        node->runAction(eng::ScaleTo::create(SHRINK_TIME, scale));
    }
}

void LaneTip::onUpdate(float /*dt*/) {
    const auto* field = dynamic_cast<const BattleLayer*>(getParent());
    // Under a parent that is not a BattleLayer the ore counts as 0.
    updateTipScale(field ? field->getMineNumber() : 0.0f);
}

void LaneTip::updateTipScale(float ore) {
    const eng::Size band = barBackground->getContentSize();
    const float bandWidth = band.width * barBackground->getScaleX();
    // A cost of nothing pays for every unit: the bar is full.
    const float share = unitCost > 0 ? ore / (kFullBarUnits * unitCost) * barLength : barLength;
    // At cost 40 the full bar stands for 120 ore, so 60 ore gives half of barLength. The marker's
    // share of the band's width is then taken off, because the marker is drawn rightwards from
    // where the fill ends.
    const float filled = std::min(barLength, share) - barMarker->getContentSize().width / bandWidth;
    progressBar->setPercentage(filled * 100);
    barMarker->setPosition(filled * band.width, band.height / 2);
}
