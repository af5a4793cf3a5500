// The battlefield's set-up, its per-frame step, its geometry, its ore and its fortresses.
#include "battle/BattleLayer.h"

#include "battle/Fort.h"
#include "battle/Lane.h"
#include "battle/LaneTip.h"
#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "battle/Skill.h"
#include "battle/Unit.h"
#include "battle/WarpGate.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "util/Util.h"

namespace {

/// The themes whose battlefields are Persian and Japanese; every other one is Chinese.
constexpr int kPersianThemes[] = {2, 5};
constexpr int kJapaneseThemes[] = {3, 6};
constexpr std::array<const char*, 2> kChinaImages{"china_1.jpg", "china_2.jpg"};
constexpr std::array<const char*, 2> kPersianImages{"bosi_1.jpg", "bosi_2.jpg"};
constexpr std::array<const char*, 2> kJapaneseImages{"riben_1.jpg", "riben_2.jpg"};
constexpr int kFirstTheme = 1;

constexpr const char* kSkillLaneTipImage = "Game/lane_tip.png";
constexpr const char* kThreeLaneSkillLaneTipImage = "Game/lane_tip_for_3_lan.png";

// The array reference fixes each list at two themes, so adding a third to a group needs a change
// here as well as in the list.
bool isThemeOf(int theme, const int (&themes)[2]) {
    return theme == themes[0] || theme == themes[1];
}

}  // namespace

BattleLayer* BattleLayer::create() {
    return eng::create<BattleLayer>();
}

BattleLayer::BattleLayer() = default;

// Defaulted here, where Fort is a complete type: the header only forward-declares it, and
// unique_ptr needs the full class to delete a fortress. A destructor defaulted in the header would
// fail to compile wherever Fort is not defined.
BattleLayer::~BattleLayer() = default;

bool BattleLayer::init() {
    if (!eng::Layer::init())
        return false;
    createFireBall();
    m_battleRect = {BATTLE_RECT_X, BATTLE_RECT_Y, BATTLE_RECT_WIDTH,
                    static_cast<float>(Lane::getMaxLaneNumber() * Lane::getLaneHeight())};
    createBackground();
    createLanes();
    createForts();
    createLaneTips();
    // The gate goes into one of the lanes, so createLanes must have run before this.
    if (MainGame::s_PvEType == MainGame::PVE_TYPE_WARP_GATE)
        placeWarpGate();
    return true;
}

void BattleLayer::onEnter() {
    eng::Layer::onEnter();
    updateFortHpNumber(Fort::FORT_TYPE_MINE);
    updateFortHpNumber(Fort::FORT_TYPE_ENEMY);
}

// ----- Set-up -----

void BattleLayer::createFireBall() {
    m_pFireBall = Skill::create(Skill::SKILL_FIRE_BALL);
    if (!m_pFireBall)
        return;
    m_pFireBall->setVisible(false);
    addChild(m_pFireBall, FIRE_BALL_Z);
}

int BattleLayer::drawTheme() {
    // In a trial each call draws anew, so one battle must take its theme once and keep it, as
    // createBackground does by handing the drawn value to MainGame.
    if (MainGame::s_mainGameType == MainGame::MAIN_GAME_TRIAL)
        return Util::random(kFirstTheme, THEME_COUNT);
    return Chapter::s_nCurChapter;
}

std::array<const char*, 2> BattleLayer::getBackgroundImages(int theme) {
    if (isThemeOf(theme, kPersianThemes))
        return kPersianImages;
    if (isThemeOf(theme, kJapaneseThemes))
        return kJapaneseImages;
    return kChinaImages;
}

void BattleLayer::createBackground() {
    const int theme = drawTheme();
    if (MainGame* game = MainGame::getInstance())
        game->setBattleTheme(theme);
    const std::array<const char*, 2> images = getBackgroundImages(theme);
    eng::Sprite* first = eng::Sprite::create(images[0]);
    eng::Sprite* second = eng::Sprite::create(images[1]);
    // Both pictures are needed: if either is null, neither is added and the field stays without a
    // background, though the theme has already been passed to MainGame.
    if (!first || !second)
        return;
    first->setAnchorPoint({0, 0});
    first->setPosition(0, 0);
    second->setAnchorPoint({0, 0});
    // The second picture lies one z order below the first, so the overlap is hidden under the
    // first's right edge: a first picture 1024 wide puts the second at x 1021.
    second->setPosition(first->getContentSize().width - BACKGROUND_OVERLAP, 0);
    addChild(first, FIRST_BACKGROUND_Z);
    addChild(second, SECOND_BACKGROUND_Z);
}

void BattleLayer::createLanes() {
    const int count = Lane::getMaxLaneNumber();
    for (int i = 0; i < count; ++i) {
        Lane* lane = Lane::create(i);
        if (!lane)
            continue;
        lane->setPosition(0, 0);
        // With five lanes, lane 0 gets z 9 and lane 4 gets z 5; with three, they run from 7 to 5.
        // The last lane is therefore still above the fire-ball node and the lane tips.
        addChild(lane, count - i + LANE_BASE_Z);
        m_lanes.push_back(lane);
    }
}

void BattleLayer::createForts() {
    m_pMyFort.reset(Fort::create(Fort::FORT_TYPE_MINE, this));
    m_pEnemyFort.reset(Fort::create(Fort::FORT_TYPE_ENEMY, this));
    // The hidden fortress still exists: getFort returns it and onUpdate goes on advancing it. Code
    // for a defence stage must therefore test the stage, not a null pointer.
    if (m_pEnemyFort && MainGame::s_PvEType == MainGame::PVE_TYPE_DEFENSE)
        m_pEnemyFort->hide();
}

void BattleLayer::createLaneTips() {
    // Half the visible width is the middle of the screen only while the layer's x is 0; on a
    // scrolled field, screenCentreX gives the matching point.
    const float centre = eng::Director::getInstance()->getVisibleSize().width / 2;
    m_pLaneTip = LaneTip::create();
    if (m_pLaneTip) {
        m_pLaneTip->setVisible(false);
        m_pLaneTip->setPosition(centre, 0);
        m_pLaneTip->updateTipRect();
        addChild(m_pLaneTip, LANE_TIP_Z);
    }
    m_pSkillLaneTip =
        eng::Sprite::create(MainGame::isThreeLaneField() ? kThreeLaneSkillLaneTipImage : kSkillLaneTipImage);
    if (m_pSkillLaneTip) {
        m_pSkillLaneTip->setOpacity(SKILL_TIP_OPACITY);
        m_pSkillLaneTip->setColor(SKILL_TIP_COLOR);
        m_pSkillLaneTip->setVisible(false);
        m_pSkillLaneTip->setPosition(centre, 0);
        addChild(m_pSkillLaneTip, SKILL_LANE_TIP_Z);
    }
}

// ----- Per frame -----

void BattleLayer::onUpdate(float dt) {
    for (Lane* lane : m_lanes) lane->onUpdate(dt);
    m_mine.onUpdate(dt);
    if (m_pLaneTip && m_pLaneTip->isVisible())
        m_pLaneTip->onUpdate(dt);
    if (m_pMyFort)
        m_pMyFort->onUpdate(dt);
    if (m_pEnemyFort)
        m_pEnemyFort->onUpdate(dt);
}

// ----- Geometry -----

int BattleLayer::getSelectedLane(const eng::Vec2& point) const {
    for (const Lane* lane : m_lanes)
        if (lane->isPointInLaneRect(point))
            return lane->getLaneIndex();
    return NO_LANE;
}

eng::Vec2 BattleLayer::convertTouchPositionToBattlePosition(const eng::Vec2& point) const {
    return {point.x - getPositionX(), point.y};
}

float BattleLayer::screenCentreX() const {
    // Subtracting the layer's x keeps the point in the middle of the screen: a width of 960 with
    // the layer at −300 gives 480 + 300 = 780.
    return eng::Director::getInstance()->getVisibleSize().width / 2 - getPositionX();
}

// ----- Ore, fortresses and units -----

bool BattleLayer::isMineEnough(const Card* card) const {
    if (!card || !card->prototype)
        return false;
    // Truncating means a fraction of ore buys nothing: 99.9 counts as 99 and does not pay a cost
    // of 100.
    return static_cast<int>(m_mine.getMineNumber()) >= card->prototype->getMineCost();
}

// The layer keeps ownership, so callers must not delete the result. It is null when that fortress
// could not be made.
Fort* BattleLayer::getFort(int type) const {
    return type == Fort::FORT_TYPE_ENEMY ? m_pEnemyFort.get() : m_pMyFort.get();
}

void BattleLayer::updateFortHpNumber(int type) {
    const Fort* fort = getFort(type);
    MainGame* game = MainGame::getInstance();
    MainGameDashBoard* board = game ? game->getDashBoard() : nullptr;
    // A call made while the fortress, game or dashboard is missing is dropped, not kept for later;
    // the next call passes the values current at that time.
    if (!fort || !board)
        return;
    if (type == Fort::FORT_TYPE_ENEMY)
        board->updateEnemyFortHp(fort->getHp(), fort->getMaxHp());
    else
        board->updateMyFortHp(fort->getHp(), fort->getMaxHp());
}

void BattleLayer::hideWarpGate(int laneIndex) {
    // NO_LANE (−1) and indexes past the last lane end here, so a caller may pass a lane it has not
    // checked.
    if (laneIndex < 0 || static_cast<std::size_t>(laneIndex) >= m_lanes.size())
        return;
    if (WarpGate* gate = m_lanes[static_cast<std::size_t>(laneIndex)]->getWarpGate())
        gate->runHideAction();
}

int BattleLayer::getTotalUnitNum(UnitType side) const {
    std::size_t total = 0;
    for (Lane* lane : m_lanes)
        total += side == UNIT_TYPE_ENEMY ? lane->getEnemyUnits().size() : lane->getMyUnits().size();
    return static_cast<int>(total);
}
