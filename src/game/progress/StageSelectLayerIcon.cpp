/*
 * Draws one stage's card and turns a touch on it into the choice of that stage. `init` stores the
 * stage and works out reference points from the card's size, and `createIcon` then lays the
 * sprites on them, with the pressed, selected and sword sprites hidden until needed. A tap passes
 * the lock check, writes the stage into statics of `Chapter` and `StageSelectLayer`, asks the hub
 * for team preparation and hands the icon back to the map, which moves the selection. The lock
 * picture follows the icon's own difficulty, while the tap checks the current one.
 */
#include <array>
#include <string>

#include "battle/MainGame.h"
#include "cards/BagLayer.h"
#include "cards/CardView.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "menu/MainMenuScene.h"
#include "progress/StageSelectLayer.h"
#include "ui/common/Tutorial.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

constexpr const char* kCardFrame = "stage_card_bg.png";
constexpr float kPortraitScale = 0.6f;
constexpr int kPortraitZ = 2;
constexpr int kBossRingEvery = 5;
constexpr eng::Vec2 kRingShift{-1, -1};
constexpr int kRingZ = 3;
constexpr eng::Vec2 kLockShift{-1, 3};
constexpr int kLockZ = 2;
constexpr int kNameSize = 18;
constexpr float kNameWidth = 200;
constexpr eng::Vec2 kNameShift{0, -89};
constexpr eng::Color4B kNameColour{77, 38, 6, 255};
constexpr int kNameZ = 5;
// The length of this list also caps the stars drawn. The middle star stands 7 higher than the
// outer two.
constexpr std::array<eng::Vec2, 3> kStarPositions = {{{23, 98}, {49, 105}, {75, 98}}};
constexpr int kStarZ = 5;
constexpr eng::Vec2 kPressedShift{-1, -6};
constexpr eng::Vec2 kSelectedShift{-1, -5};
constexpr float kSelectedScale = 1.05f;
constexpr int kPressedZ = -1;
constexpr int kSelectedZ = -2;
constexpr float kOverlayLift = 4;
constexpr const char* kSwordFrame = "mainmenu_sword.png";
// The anchor is the point a sword turns about. The two mirror each other, 0.18 against 1 - 0.82,
// to match the left sword's flipped picture.
constexpr eng::Vec2 kLeftSwordAnchor{0.18f, 0.166f};
constexpr eng::Vec2 kRightSwordAnchor{0.82f, 0.166f};
constexpr eng::Vec2 kLeftSwordAt{34, 70};
constexpr eng::Vec2 kRightSwordAt{66, 70};
constexpr int kSwordZ = 6;
constexpr eng::Vec2 kBadgeAt{0, 110};
constexpr int kBadgeZ = 6;
constexpr float kBlinkSeconds = 0.5f;
constexpr float kSwingRest = 2;
/// The swing of a selected stage's swords: (seconds, share of the full swing) steps.
constexpr std::array<std::pair<float, float>, 6> kSwing = {
    {{0.2f, 1}, {0.1f, 0}, {0.15f, 1}, {0.08f, 0}, {0.15f, 1}, {0.08f, 0}}};
constexpr float kSwingDegrees = 90;
constexpr int kTutorialMapStep = 19;
constexpr const char* kClickSound = "Audio/MainMenu/button_click";

/// The badge of a stage's special mode (`MainGame::getPveType`), or null for a plain one.
const char* modeBadge(int type) {
    switch (type) {
        case MainGame::PVE_TYPE_DEFENSE:
            return "stage_defense_icon.png";
        case MainGame::PVE_TYPE_BOSS:
            return "stage_boss_icon.png";
        case MainGame::PVE_TYPE_WARP_GATE:
            return "stage_warp_gate_icon.png";
        case MainGame::PVE_TYPE_DRAGONS:
            return "stage_dragon_icon.png";
        default:
            return nullptr;
    }
}

// The parent owns the new sprite; the returned pointer is only good while the sprite stays its
// child.
eng::Sprite* addSprite(eng::Node* parent, const char* frame, eng::Vec2 at, int z) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

}  // namespace

// The icon comes back autoreleased, so the caller has to add it to a parent soon;
// `refreshStageIcons` does so at once.
StageIcon* StageIcon::create(StageSelectLayer* map, int chapter, int mission, int difficulty) {
    auto* icon = new StageIcon();
    if (!icon->init(map, chapter, mission, difficulty)) {
        delete icon;
        return nullptr;
    }
    icon->autorelease();
    return icon;
}

bool StageIcon::init(StageSelectLayer* map, int chapter, int mission, int difficulty) {
    if (!Button::init(kCardFrame, kCardFrame, "", true))
        return false;
    // The stage fields must be set before `createIcon`, because the star lookup, ring, portrait,
    // name, badge and lock are all found through `getStageNumber`.
    m_pMap = map;
    m_nChapter = chapter;
    m_nMission = mission;
    m_nDifficulty = difficulty;
    setAnchorPoint({0.5f, 0.5f});
    const eng::Size size = getContentSize();
    m_centre = {size.width / 2, size.height / 2};
    m_topCentre = {size.width / 2, size.height};
    m_overlayCentre = {size.width / 2, size.height / 2 + kOverlayLift};
    setTouchEnabled(true);
    // Lets the touch travel on to the scroll view, so a drag that starts on an icon can still move
    // the row.
    setSwallowTouches(false);
    addTouchEventListener([this](eng::ui::Widget* sender, eng::ui::TouchEventType type) {
        stageButtonTouchEvent(sender, type);
    });
    createIcon(Util::getStageStarNumber(difficulty, getStageNumber()));
    return true;
}

// Counts from 1 across the chapters: with fifteen stages each, chapter 2, mission 5 is 20.
int StageIcon::getStageNumber() const {
    return (m_nChapter - 1) * Chapter::kStagesPerChapter + m_nMission;
}

// The progress stage itself is open: with a progress of 7, stage 7 can be played and stage 8 is
// locked. A difficulty other than hard or hell is measured by the normal progress.
bool StageIcon::isLockedIn(int difficulty) const {
    const Player* player = Player::getInstance();
    const int progress = difficulty == Chapter::HARD   ? player->getHardStage()
                         : difficulty == Chapter::HELL ? player->getHellStage()
                                                       : player->getNormalStage();
    return getStageNumber() > progress;
}

void StageIcon::createIcon(int stars) {
    addPortrait();
    const char* ring =
        getStageNumber() % kBossRingEvery == 0 ? "stage_icon_hard.png" : "stage_icon_circle.png";
    m_pRing = addSprite(this, ring, m_centre + kRingShift, kRingZ);
    m_pLock = addSprite(this, "stage_icon_lock.png", m_centre + kLockShift, kLockZ);
    addName();
    addStars(stars);
    addOverlaysAndSwords();
    addModeBadge();
    // Set once while the icon is built, so progress made later shows only after the map builds its
    // icons again.
    m_pLock->setVisible(isLockedIn(m_nDifficulty));
}

void StageIcon::addPortrait() {
    // The table starts at 0, so stage 1 reads entry 0. The first enemy in the list gives the
    // portrait; with an empty list there is none and `getPortrait` returns null.
    const Chapter::EnemyList& enemies = Chapter::MISSION_ENEMY[getStageNumber() - 1];
    if (enemies.empty())
        return;
    const std::string frame = CardView::getHeadResource(enemies.front().first, enemies.front().second);
    m_pPortrait = addSprite(this, frame.c_str(), m_centre, kPortraitZ);
    m_pPortrait->setScale(kPortraitScale);
}

void StageIcon::addName() {
    const auto& names = Util::sUseEnglish ? Chapter::MISSION_NAME_EN : Chapter::MISSION_NAME;
    // This font setup is shared, so the size must be set just before the label is made, and it
    // stays at 18 for whoever uses the setup next without setting their own.
    GameConstants::s_ttfConifg.fontSize = kNameSize;
    m_pName = eng::Label::createWithTTF(GameConstants::s_ttfConifg,
                                        Util::ws2Utf8(names[getStageNumber() - 1].first));
    m_pName->setAlignment(eng::TextHAlignment::Center);
    m_pName->setMaxLineWidth(kNameWidth);
    m_pName->setTextColor(kNameColour);
    m_pName->setPosition(m_topCentre + kNameShift);
    addChild(m_pName, kNameZ);
}

// Fills from the left: 2 stars take the first two places, 0 draws none and 5 still draws three.
void StageIcon::addStars(int stars) {
    for (int s = 0; s < stars && s < static_cast<int>(kStarPositions.size()); ++s)
        m_stars.push_back(addSprite(this, "card_star.png", kStarPositions[s], kStarZ));
}

void StageIcon::addOverlaysAndSwords() {
    m_pPressed = addSprite(this, "stage_icon_pressed.png", m_overlayCentre + kPressedShift, kPressedZ);
    m_pPressed->setVisible(false);
    m_pSelected = addSprite(this, "stage_icon_selected.png", m_overlayCentre + kSelectedShift, kSelectedZ);
    m_pSelected->setScale(kSelectedScale);
    m_pSelected->setVisible(false);
    m_pLeftSword = addSprite(this, kSwordFrame, kLeftSwordAt, kSwordZ);
    m_pLeftSword->setFlippedX(true);
    m_pLeftSword->setAnchorPoint(kLeftSwordAnchor);
    m_pLeftSword->setVisible(false);
    m_pRightSword = addSprite(this, kSwordFrame, kRightSwordAt, kSwordZ);
    m_pRightSword->setAnchorPoint(kRightSwordAnchor);
    m_pRightSword->setVisible(false);
}

// A plain stage has no badge sprite at all, so `getModeBadge` can return null.
void StageIcon::addModeBadge() {
    if (const char* badge = modeBadge(MainGame::getPveType(getStageNumber())))
        m_pModeBadge = addSprite(this, badge, kBadgeAt, kBadgeZ);
}

void StageIcon::showPressed(bool shown) {
    m_pPressed->setVisible(shown);
}

// The pressed look is taken off before the tap is handled, including the one a pointing map put on
// when it was built.
void StageIcon::stageButtonTouchEvent(eng::Object* /*sender*/, eng::ui::TouchEventType type) {
    switch (type) {
        case eng::ui::TouchEventType::Began:
            showPressed(true);
            break;
        case eng::ui::TouchEventType::Ended:
            showPressed(false);
            handleButtonEnded();
            // A card detail open beneath refreshes the collection when it closes.
            BagLayer::s_bNeedRefresh = true;
            break;
        case eng::ui::TouchEventType::Canceled:
            showPressed(false);
            // A short drag that the scroll view took over still counts as a tap.
            if (getTouchBeganPosition().distance(getTouchEndPosition()) < kTapSlop)
                handleButtonEnded();
            break;
        default:
            break;
    }
}

void StageIcon::handleButtonEnded() {
    // A tap on a locked stage ends here without a sound or a change to the recorded stage.
    if (isLockedIn(Chapter::s_gameDifficulty))
        return;
    // Recorded before the hub is called, so the screen it opens can already read the chosen stage.
    Chapter::s_nCurMission = m_nMission;
    Chapter::s_nCurChapter = m_nChapter;
    StageSelectLayer::s_lastSelectStage = getStageNumber();
    if (Tutorial::s_tutorialStep == kTutorialMapStep) {
        Tutorial::nextStep();
        Tutorial::hideClickTip(m_pMap);
    }
    // Without a hub no preparation screen opens, but the stage is still remembered and the click
    // still sounds.
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->showBattlePreparingLayer(0);
    m_pMap->rememberStage(this);
    Util::playSound(kClickSound);
}

void StageIcon::showIconSelectedTip() {
    // Stopping first keeps a second call from running two blink loops on one sprite.
    m_pSelected->stopAllActions();
    m_pSelected->setVisible(true);
    m_pSelected->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::FadeOut::create(kBlinkSeconds), eng::FadeIn::create(kBlinkSeconds))));
    // Opposite signs make the swords turn in opposite directions.
    swing(m_pLeftSword, -kSwingDegrees);
    swing(m_pRightSword, kSwingDegrees);
}

// The sprites are only stopped and hidden, not removed, so `showIconSelectedTip` can use them
// again.
void StageIcon::hideIconSelectedTip() {
    for (eng::Sprite* part : {m_pSelected, m_pLeftSword, m_pRightSword}) {
        part->stopAllActions();
        part->setVisible(false);
    }
}

void StageIcon::swing(eng::Sprite* sword, float degrees) {
    sword->stopAllActions();
    // Starting from 0 clears the angle left by a swing that was stopped half way.
    sword->setRotation(0);
    sword->setVisible(true);
    std::vector<eng::FiniteTimeAction*> steps;
    steps.reserve(kSwing.size() + 1);
    // Each step turns to a fixed angle, not by an amount: for the left sword -90, 0, -90, 0, -90,
    // 0. The last share is 0, so every round begins at rest; the steps take 0.76 seconds and the
    // pause 2, which makes a round of 2.76.
    for (const auto& [seconds, share] : kSwing)
        steps.push_back(eng::RotateTo::create(seconds, degrees * share));
    steps.push_back(eng::DelayTime::create(kSwingRest));
    sword->runAction(eng::RepeatForever::create(eng::Sequence::createWithVector(steps)));
}
