// What the battle scene's touches move and make: the dragged unit and fire ball, the battlefield's scroll,
// the units raised at the end of a card drag, and the fire ball's cast and price.

#include <algorithm>
#include <cstdint>
#include <string>

#include "battle/AffordableUnits.h"
#include "battle/BattleLayer.h"
#include "battle/LaneTip.h"
#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "battle/Skill.h"
#include "battle/Unit.h"
#include "data/Player.h"
#include "engine/armature/Armature.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Event.h"
#include "engine/system/Analytics.h"
#include "engine/ui/TextAtlas.h"
#include "platform/JniUtil.h"

namespace {

constexpr const char* kFireBallImage = "game_fireball.png";
/// The unit dragged from a card is drawn translucent, a ghost of the one it will raise.
constexpr std::uint8_t kDragUnitOpacity = 170;
/// The visible width is measured at this design height when the largest scroll is worked out.
constexpr float kScrollDesignHeight = 640;
/// What the usage records name a fire ball, and the price they give it.
constexpr const char* kFireBallItem = "firball";
constexpr int kFireBallRecordAmount = 1;
constexpr int kFireBallRecordPrice = 10;
constexpr const char* kUseItemEvent = "USE_ITEM";
constexpr const char* kItemIdKey = "ITEMID";
/// The dashboard's count of fire balls owned.
constexpr const char* kFireBallCountLabel = "AtlasLabel_mine_skill_num";

/// How far left the battlefield may scroll: the part of it wider than the screen.
[[nodiscard]] float largestScroll() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    return std::max(0.0f, MainGame::kFieldWidth - visible.width * visible.height / kScrollDesignHeight);
}

}  // namespace

// ----- The dragged unit and fire ball -----

void MainGame::createDragCardByIndex(int index, const eng::Vec2& position) {
    Unit* unit = m_chosenCards[static_cast<std::size_t>(index)]->createDragUnitInMainGame();
    if (!unit)
        return;
    if (unit->body)
        unit->body->setOpacity(kDragUnitOpacity);
    unit->setPosition(position);
    addChild(unit, kDragImageZ);
    m_pDragUnit = unit;
}

void MainGame::updateDragCardPosition(const eng::Vec2& position) {
    if (m_pDragUnit)
        m_pDragUnit->setPosition(position);
}

void MainGame::removeDragCard() {
    if (!m_pDragUnit)
        return;
    m_pDragUnit->removeFromParent();
    m_pDragUnit = nullptr;
}

void MainGame::createSkillImage(const eng::Vec2& position) {
    eng::Sprite* image = eng::Sprite::createWithSpriteFrameName(kFireBallImage);
    if (!image)
        return;
    image->setPosition(position);
    addChild(image, kDragImageZ);
    m_pSkillImage = image;
}

void MainGame::updateSkillImagePosition(const eng::Vec2& position) {
    if (m_pSkillImage)
        m_pSkillImage->setPosition(position);
}

void MainGame::removeSkillImage() {
    if (!m_pSkillImage)
        return;
    m_pSkillImage->removeFromParent();
    m_pSkillImage = nullptr;
}

// ----- Scrolling -----

void MainGame::handleScrollScene(eng::Touch* touch) {
    hideMyFortBeAttackedWarnning();
    // Worked out on every move: the window can be resized during a battle.
    const float x = m_pBattleLayer->getPositionX() + touch->getDelta().x;
    m_pBattleLayer->setPositionX(std::clamp(x, -largestScroll(), 0.0f));
}

// ----- The end of a card drag -----

void MainGame::handleCreateMyUnit(eng::Touch* touch) {
    const int cost = selectedCardCost();
    const auto price = static_cast<float>(cost);
    const float ore = getMineNumber();
    const eng::Vec2 point = m_pBattleLayer->convertTouchPositionToBattlePosition(touch->getLocation());
    const int offered = m_pBattleLayer->getCreateUnitNum(point, price);
    if (offered != LaneTip::NO_UNIT) {
        const int count = affordableUnits(ore, price, offered);
        cardCd(m_nSelectedCard, count);
        m_pBattleLayer->createMyUnit(m_chosenCards, m_nSelectedLane, m_nSelectedCard, count);
    }
    m_nSelectedLane = BattleLayer::NO_LANE;
}

// ----- The fire ball -----

bool MainGame::handleShowSkillEffect(eng::Touch* touch) {
    return m_pBattleLayer->showSkillEffect(touch, m_nSelectedLane);
}

bool MainGame::canPayFireBall() {
    const Player* player = Player::getInstance();
    return player->SkillFireNum >= 1 ||
           player->getDiamond() >= Skill::getSkillNeedDiamond(Skill::SKILL_FIRE_BALL);
}

void MainGame::chargeFireBall() {
    Player* player = Player::getInstance();
    if (player->SkillFireNum >= 1)
        --player->SkillFireNum;
    else
        player->updateDiamond(-Skill::getSkillNeedDiamond(Skill::SKILL_FIRE_BALL));
    player->save2Flash();
    eng::Analytics::buy(kFireBallItem, kFireBallRecordAmount, kFireBallRecordPrice);
    JniUtil::eventLog(kUseItemEvent, kItemIdKey, kFireBallItem);
    m_pDashBoard->refreshSkillBoard();
    if (auto* count = dynamic_cast<eng::ui::TextAtlas*>(m_pDashBoard->getWidget(kFireBallCountLabel)))
        count->setString(std::to_string(player->SkillFireNum));
}
