/*
 * Draws the battle's minimap and keeps its icons in step with the units and gates they stand for.
 * Setup builds the background first, because the walls, the view frame and the scroll factor are
 * all computed from its measured width. Each update lets the icons poll their unit or gate, then
 * drops the ones that marked themselves finished, then slides the view frame to the battlefield
 * layer's scroll. An icon finds its place by asking the radar to convert a battlefield position.
 * The icon list holds plain pointers to child nodes, so list and scene tree must change together.
 */
#include "battle/UnitRadar.h"

#include <cmath>
#include <iterator>

#include "battle/BattleLayer.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "battle/WarpGate.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

namespace {

/// The battlefield layer's scroll, 0 or negative; 0 outside a battle.
float battlefieldScroll() {
    const MainGame* game = MainGame::getInstance();
    const BattleLayer* field = game ? game->getBattleLayer() : nullptr;
    return field ? field->getPositionX() : 0;
}

}  // namespace

// ----- The radar -----

UnitRadar* UnitRadar::create() {
    return eng::create<UnitRadar>();
}

bool UnitRadar::init() {
    if (!eng::Node::init())
        return false;
    if (MainGame::isThreeLaneField())
        m_laneRows.assign(std::begin(kThreeLaneRows), std::end(kThreeLaneRows));
    else
        m_laneRows.assign(std::begin(kFiveLaneRows), std::end(kFiveLaneRows));
    if (!createBackground() || !createWalls() || !createViewFrame())
        return false;
    // With a background 345 wide this is (345 - 40) / 1600, about 0.19 radar points per scrolled
    // battlefield point.
    m_fFrameFactor = (m_pBackground->getContentSize().width - kFrameTravelMargin) / kFieldWidth;
    setScale(1);
    return true;
}

bool UnitRadar::createBackground() {
    m_pBackground = eng::Sprite::createWithSpriteFrameName(
        MainGame::isThreeLaneField() ? kThreeLaneBackgroundImage : kBackgroundImage);
    m_pLaneTip = eng::Sprite::createWithSpriteFrameName(kLaneTipImage);
    if (!m_pBackground || !m_pLaneTip)
        return false;
    addChild(m_pBackground, kBackgroundZ);
    m_pLaneTip->setScaleY(kLaneTipScaleY);
    m_pLaneTip->setVisible(false);
    addChild(m_pLaneTip, kLaneTipZ);
    return true;
}

bool UnitRadar::createWalls() {
    eng::Sprite* own = eng::Sprite::createWithSpriteFrameName(kOwnWallImage);
    eng::Sprite* enemy = eng::Sprite::createWithSpriteFrameName(kEnemyWallImage);
    if (!own || !enemy)
        return false;
    const float halfBackground = m_pBackground->getContentSize().width / 2;
    // The wall is inset by its whole width plus 3, and the enemy wall mirrors this: with a
    // background 345 wide and walls 10 wide they stand at -159.5 and 159.5.
    own->setPosition(own->getContentSize().width - halfBackground + kWallInset, kWallY);
    enemy->setPosition(halfBackground - enemy->getContentSize().width - kWallInset, kWallY);
    enemy->setFlippedX(true);
    addChild(own, kWallZ);
    addChild(enemy, kWallZ);
    return true;
}

bool UnitRadar::createViewFrame() {
    m_pViewFrame = eng::Sprite::createWithSpriteFrameName(kViewFrameImage);
    if (!m_pViewFrame)
        return false;
    const eng::Size background = m_pBackground->getContentSize();
    const float visibleWidth = eng::Director::getInstance()->getVisibleSize().width;
    m_pViewFrame->setAnchorPoint({0, 0});
    // The frame covers the same share of the strip as the screen does of the field. A background
    // 345 wide and a visible width of 800 give 350 / 1600 * 800 = 175 points; dividing by the
    // picture's own width turns that into a scale.
    m_pViewFrame->setScaleX((background.width + kFrameInset) / kFieldWidth * visibleWidth /
                            m_pViewFrame->getContentSize().width);
    m_pViewFrame->setPosition(frameHomeX(), kFrameBottom - background.height / 2);
    addChild(m_pViewFrame, kViewFrameZ);
    return true;
}

float UnitRadar::frameHomeX() const {
    return kFrameInset - m_pBackground->getContentSize().width / 2;
}

void UnitRadar::addIcon(UnitRadarIcon* icon) {
    if (!icon)
        return;
    int z = kGateIconZ;
    if (icon->getKind() == UnitRadarIcon::RADAR_ICON_UNIT)
        z = icon->getUnit() && icon->getUnit()->boss ? kBossIconZ : kUnitIconZ;
    addChild(icon, z);
    m_icons.push_back(icon);
}

void UnitRadar::onUpdate(float dt) {
    // Icons only mark themselves finished here; removing them inside this loop would invalidate
    // its iterator.
    for (UnitRadarIcon* icon : m_icons) icon->onUpdate(dt);
    removeFinishedIcons();
    moveViewFrame(battlefieldScroll());
}

void UnitRadar::removeFinishedIcons() {
    for (auto it = m_icons.begin(); it != m_icons.end();) {
        if ((*it)->isFinished()) {
            (*it)->removeFromParent();
            // The iterator is read for the last time before the erase, which hands back the next
            // element, so only the other branch advances.
            it = m_icons.erase(it);
        } else {
            ++it;
        }
    }
}

void UnitRadar::moveViewFrame(float battlefieldX) {
    // The scroll runs from 0 downwards while the frame moves right, hence the absolute value.
    m_pViewFrame->setPositionX(frameHomeX() + std::fabs(battlefieldX) * m_fFrameFactor);
}

eng::Vec2 UnitRadar::convertBattlePositionToRadarPosition(const eng::Vec2& position,
                                                          const eng::Node* node) const {
    // Field x 0 maps to -182.5, 800 to -10 and 1600 to 162.5, measured from the radar's centre.
    const float x = position.x / (kFieldWidth / kWidth) - kWidth / 2 - kFieldShift;
    const auto* lane = node ? dynamic_cast<const Lane*>(node->getParent()) : nullptr;
    // Without a lane as parent the position falls into row 0; a lane index outside the rows gives
    // y 0 instead.
    const int index = lane ? lane->getLaneIndex() : 0;
    const bool known = index >= 0 && index < static_cast<int>(m_laneRows.size());
    return {x, known ? static_cast<float>(m_laneRows[static_cast<std::size_t>(index)]) : 0.0f};
}

void UnitRadar::showRadarLaneTip(int laneIndex) {
    // Also catches a lane that this field lacks, such as index 4 when there are three rows.
    if (laneIndex < 0 || laneIndex >= static_cast<int>(m_laneRows.size())) {
        hideRadarLaneTip();
        return;
    }
    m_pLaneTip->setPosition(0, static_cast<float>(m_laneRows[static_cast<std::size_t>(laneIndex)]));
    m_pLaneTip->setVisible(true);
}

void UnitRadar::hideRadarLaneTip() {
    m_pLaneTip->setVisible(false);
}

void UnitRadar::hideRadarIconsWhenGameComplete() {
    const MainGame* game = MainGame::getInstance();
    if (game && game->isGameComplete())
        hideRadarIconsForResult(game->isSuccess());
}

void UnitRadar::hideRadarIconsForResult(bool won) {
    // Comparing the side with this flag picks the losers: after a win it is false, so units with
    // isEnemy() true differ from it and are hidden. An icon's update shows it again while its unit
    // lives, so the hiding lasts only if updates have stopped.
    const bool lost = !won;
    for (UnitRadarIcon* icon : m_icons) {
        const Unit* unit = icon->getUnit();
        const bool gate = icon->getKind() == UnitRadarIcon::RADAR_ICON_WARP_GATE;
        // After a loss the player's dots go, after a win the enemy's.
        if (gate || (unit && unit->isEnemy() != lost))
            icon->setVisible(false);
    }
}

// ----- The icons -----

UnitRadarIcon* UnitRadarIcon::create(UnitRadar* radar, Unit* unit, RadarIconType kind, WarpGate* gate) {
    return eng::create<UnitRadarIcon>(radar, unit, kind, gate);
}

bool UnitRadarIcon::init(UnitRadar* radar, Unit* unit, RadarIconType kind, WarpGate* gate) {
    if (!eng::Node::init())
        return false;
    m_pRadar = radar;
    m_pUnit = unit;
    m_pGate = gate;
    m_kind = kind;
    // Set before the sprite is made, which may lower it for an enemy boss, and before the first
    // pulse, which reads it.
    m_fBaseScale = kBaseScale;
    setVisible(false);
    // The null checks must come first, since choosing the picture dereferences the unit.
    if ((kind == RADAR_ICON_UNIT && !unit) || (kind == RADAR_ICON_WARP_GATE && !gate) || !createIconSprite())
        return false;
    if (kind == RADAR_ICON_UNIT)
        runScaleAction();
    return true;
}

bool UnitRadarIcon::isEnemyBoss() const {
    return m_pUnit && m_pUnit->boss && m_pUnit->isEnemy();
}

bool UnitRadarIcon::createIconSprite() {
    if (m_kind == RADAR_ICON_WARP_GATE) {
        m_pSprite = eng::Sprite::createWithSpriteFrameName(kGateImage);
        if (!m_pSprite)
            return false;
        m_pSprite->runAction(
            eng::RepeatForever::create(eng::RotateBy::create(kGateTurnTime, kGateTurnDegrees)));
        addChild(m_pSprite);
        return true;
    }
    const bool enemy = m_pUnit->isEnemy();
    const char* image =
        enemy ? (m_pUnit->boss ? kEnemyBossImage : kEnemyImage) : (m_pUnit->boss ? kOwnBossImage : kOwnImage);
    if (isEnemyBoss())
        m_fBaseScale = kEnemyBossScale;
    m_pSprite = eng::Sprite::createWithSpriteFrameName(image);
    if (!m_pSprite)
        return false;
    m_pSprite->setScale(m_fBaseScale);
    addChild(m_pSprite);
    return true;
}

void UnitRadarIcon::onUpdate(float /*dt*/) {
    // Once finished, the borrowed unit or gate is not touched again.
    if (m_bFinished)
        return;
    if (m_kind == RADAR_ICON_WARP_GATE)
        updateGate();
    else
        updateUnit();
}

void UnitRadarIcon::updateGate() {
    if (m_pGate->isDestroyed()) {
        m_bFinished = true;
        return;
    }
    setVisible(true);
    setPosition(m_pRadar->convertBattlePositionToRadarPosition(m_pGate->getPosition(), m_pGate));
}

void UnitRadarIcon::updateUnit() {
    if (m_pUnit->requestedState == Unit::UNIT_STATE_DEAD) {
        m_bFinished = true;
        return;
    }
    // Shown anew each frame, so a unit that steps back from beyond the field's edge reappears.
    setVisible(true);
    const bool enemy = m_pUnit->isEnemy();
    eng::Vec2 front = m_pUnit->getPosition();
    // An own unit inside the enemy fortress is off the strip, though still followed.
    if (!enemy && front.x > UnitRadar::kFieldWidth)
        setVisible(false);
    // The dot marks the leading edge: at x 1000 with half width 40 an own unit is drawn for 1040,
    // an enemy for 960. The edge test above uses the unshifted centre.
    front.x += enemy ? -m_pUnit->halfWidth : m_pUnit->halfWidth;
    setPosition(m_pRadar->convertBattlePositionToRadarPosition(front, m_pUnit));
    if ((m_pUnit->boss || m_pUnit->requestedState == Unit::UNIT_STATE_NORMAL_ATTACK) && !m_bPulsing)
        runScaleAction();
}

void UnitRadarIcon::runScaleAction() {
    const float amplitude = m_pUnit && m_pUnit->boss ? kBossPulseAmplitude : kPulseAmplitude;
    // Blocks a second pulse until the closing callback clears it; overlapping scale actions would
    // fight over the node's scale.
    m_bPulsing = true;
    // An ordinary unit goes to 1.3 and then 0.9, an enemy boss to 1.0 and then 0.8. The node rests
    // at the lower value until the next pulse.
    runAction(eng::Sequence::create(eng::ScaleTo::create(kPulseHalfTime, m_fBaseScale + amplitude),
                                    eng::ScaleTo::create(kPulseHalfTime, m_fBaseScale - amplitude),
                                    eng::CallFunc::create([this] { m_bPulsing = false; })));
}
