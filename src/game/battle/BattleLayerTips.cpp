// What the battlefield shows while the player drags: the lane tip of a card, the counter faces over the
// enemies of the lane, and the fire ball's lane highlight and its cast.
#include "battle/BattleLayer.h"
#include "battle/Lane.h"
#include "battle/LaneTip.h"
#include "battle/Skill.h"
#include "battle/Unit.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Event.h"

namespace {

constexpr const char* kSkillArrowImage = "Game/lane_skill_tip.png";

/// For ever: back to the first arrow's place, and on to the end in a fixed time.
void loopSkillArrow(eng::Sprite* arrow, float y) {
    // Place takes no time, so an arrow that reaches the end reappears at the front at once. The
    // front is the first arrow's x for each arrow, wherever that arrow started.
    arrow->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::Place::create({BattleLayer::SKILL_ARROW_X.front(), y}),
        eng::MoveTo::create(BattleLayer::SKILL_ARROW_LOOP_TIME, {BattleLayer::SKILL_ARROW_END_X, y}))));
}

}  // namespace

// ----- Lane tip -----

void BattleLayer::showLaneTip(int laneIndex, float unitCost, int /*count*/) {
    if (laneIndex == NO_LANE) {
        hideLaneTip();
        return;
    }
    // A repeated lane is dropped here, so a new unitCost takes effect only once the lane changes
    // or the tip has been hidden. The cast turns a negative index into a huge one, which the range
    // test then refuses.
    if (laneIndex == m_nLaneTipLane || !m_pLaneTip || static_cast<std::size_t>(laneIndex) >= m_lanes.size())
        return;
    m_nLaneTipLane = laneIndex;
    // The tip centres itself on the screen, whatever the battlefield's scroll.
    m_pLaneTip->showInLane(laneIndex, m_lanes[static_cast<std::size_t>(laneIndex)]->getCentre().y, unitCost);
}

void BattleLayer::hideLaneTip() {
    if (m_pLaneTip)
        m_pLaneTip->hideTip();
    // Both lanes are forgotten together. If either were kept, dragging back into the same lane
    // would look like a repeat and its tip would stay away.
    m_nLaneTipLane = NO_LANE;
    m_nNumberTipLane = NO_LANE;
}

int BattleLayer::getLaneTipLane() const {
    return m_nLaneTipLane;
}

int BattleLayer::getCreateUnitNum(const eng::Vec2& point, float unitCost) const {
    if (!m_pLaneTip)
        return LaneTip::NO_UNIT;
    // The count depends on the mine held at this moment, so the same point can give another number
    // a little later.
    return m_pLaneTip->getSelectedNum(point, unitCost, m_mine.getMineNumber());
}

void BattleLayer::showLaneUnitNumberTip(int laneIndex, float unitCost, int count) {
    if (laneIndex == NO_LANE || count == LaneTip::NO_UNIT) {
        // Only the lane is cleared. The old count and affordability may stay, since the lane no
        // longer matches and the next real tip is shown in full.
        m_nNumberTipLane = NO_LANE;
        return;
    }
    // Having exactly the price is enough: 3 units at 30 are affordable with 90 in the mine.
    const bool affordable = m_mine.getMineNumber() >= static_cast<float>(count) * unitCost;
    // Affordability is part of the comparison because the mine changes while the finger rests.
    // Lane and count alone would leave the tip in its old state.
    if (laneIndex == m_nNumberTipLane && count == m_nNumberTipCount && affordable == m_bNumberTipAffordable)
        return;
    m_nNumberTipLane = laneIndex;
    m_nNumberTipCount = count;
    m_bNumberTipAffordable = affordable;
    if (m_pLaneTip)
        m_pLaneTip->showNumTipAction(count, affordable);
}

// ----- Counter faces -----

void BattleLayer::showEnemyUnitFace(int laneIndex, const Unit* draggedUnit) {
    if (laneIndex == NO_LANE) {
        hideEnemyUnitFace(m_nFaceLane);
        return;
    }
    if (laneIndex == m_nFaceLane || static_cast<std::size_t>(laneIndex) >= m_lanes.size())
        return;
    // The old lane's faces go before m_nFaceLane is overwritten, as that field is the sole record
    // of where they were shown.
    hideEnemyUnitFace(m_nFaceLane);
    m_nFaceLane = laneIndex;
    for (const eng::Ref<Unit>& unit : m_lanes[static_cast<std::size_t>(laneIndex)]->getEnemyUnits())
        unit->showUnitFace(draggedUnit);
}

void BattleLayer::hideEnemyUnitFace(int laneIndex) {
    if (laneIndex < 0 || static_cast<std::size_t>(laneIndex) >= m_lanes.size())
        return;
    for (const eng::Ref<Unit>& unit : m_lanes[static_cast<std::size_t>(laneIndex)]->getEnemyUnits())
        unit->hideUnitFace();
    // Hiding some other lane leaves the record alone, so the lane that still shows faces can be
    // cleared later.
    if (laneIndex == m_nFaceLane)
        m_nFaceLane = NO_LANE;
}

// ----- The fire ball -----

void BattleLayer::showSkillLaneTip(int laneIndex) {
    if (!m_pSkillLaneTip)
        return;
    if (laneIndex == NO_LANE || static_cast<std::size_t>(laneIndex) >= m_lanes.size()) {
        hideSkillLaneTip();
        return;
    }
    // Arrows are built only when the tip comes into view. While it stays visible and moves between
    // lanes, they run on without a restart.
    if (!m_pSkillLaneTip->isVisible())
        addSkillArrows();
    if (laneIndex == m_nSkillLaneTipLane)
        return;
    m_nSkillLaneTipLane = laneIndex;
    m_pSkillLaneTip->setPosition(screenCentreX(),
                                 m_lanes[static_cast<std::size_t>(laneIndex)]->getCentre().y);
    m_pSkillLaneTip->setVisible(true);
}

void BattleLayer::hideSkillLaneTip() {
    if (m_pSkillLaneTip)
        m_pSkillLaneTip->setVisible(false);
    removeSkillArrows();
    m_nSkillLaneTipLane = NO_LANE;
}

void BattleLayer::addSkillArrows() {
    // Clearing first keeps a second call from doubling the arrows.
    removeSkillArrows();
    const float y = m_pSkillLaneTip->getContentSize().height / 2;
    for (const float x : SKILL_ARROW_X) {
        eng::Sprite* arrow = eng::Sprite::create(kSkillArrowImage);
        if (!arrow)
            continue;
        arrow->setOpacity(SKILL_TIP_OPACITY);
        arrow->setPosition(x, y);
        // First to the end at the arrows' speed, then round and round.
        const float firstRun = (SKILL_ARROW_END_X - x) / SKILL_ARROW_SPEED;
        // Equal speed means an arrow twice as far from the end takes twice as long. The arrows
        // therefore arrive one after another and enter their equally long loops staggered, not in
        // a bunch.
        arrow->runAction(
            eng::Sequence::create(eng::MoveTo::create(firstRun, {SKILL_ARROW_END_X, y}),
                                  eng::CallFunc::create([arrow, y] { loopSkillArrow(arrow, y); })));
        m_pSkillLaneTip->addChild(arrow);
        m_skillArrows.push_back(arrow);
    }
}

void BattleLayer::removeSkillArrows() {
    for (eng::Sprite* arrow : m_skillArrows) arrow->removeFromParent();
    m_skillArrows.clear();
}

bool BattleLayer::showSkillEffect(const eng::Touch* touch, int laneIndex) {
    // A fire ball still on show is hidden before the new cast is checked, so a refused cast also
    // ends the old effect's display.
    if (m_pFireBall && m_pFireBall->isVisible())
        m_pFireBall->setVisible(false);
    if (!m_pFireBall || !touch || !m_battleRect.containsPoint(touch->getLocation()) || laneIndex < 0 ||
        static_cast<std::size_t>(laneIndex) >= m_lanes.size())
        return false;
    m_pFireBall->showEffect(m_lanes, laneIndex);
    return true;
}
