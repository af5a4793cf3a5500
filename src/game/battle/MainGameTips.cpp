// The battle scene's tips: the tutorial's first battle, the auto-fight tip and the mode tips.

#include <algorithm>

#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "battle/MainGameTables.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/system/Analytics.h"
#include "engine/ui/ImageView.h"
#include "ui/common/Tutorial.h"

namespace {

using namespace main_game;

eng::Size visibleSize() {
    return eng::Director::getInstance()->getVisibleSize();
}

bool isNarrowForTutorial() {
    return visibleSize().width < kNarrowTutorialWidth;
}

/// The profile's flag that a mode's tip has been shown, null for a mode without a tip.
bool* modeTipFlag(int mode) {
    // The pointer leads into the player's live profile, so the write in showGameModeTip marks the
    // tip as shown there.
    Player* player = Player::getInstance();
    switch (mode) {
        case MainGame::PVE_TYPE_DEFENSE:
            return &player->DefenseTip;
        case MainGame::PVE_TYPE_WARP_GATE:
            return &player->WrapGateTip;
        case MainGame::PVE_TYPE_BOSS:
            return &player->BossModeTip;
        default:
            return nullptr;
    }
}

const char* modeTipImage(int mode) {
    switch (mode) {
        case MainGame::PVE_TYPE_DEFENSE:
            return kDefenseTip;
        case MainGame::PVE_TYPE_WARP_GATE:
            return kWarpGateTip;
        case MainGame::PVE_TYPE_BOSS:
            return kBossTip;
        default:
            return nullptr;
    }
}

/// Early boss, defence and warp-gate stages repeat their tip until they have three stars.
bool repeatsModeTip(int stage) {
    const int stars = Util::getStageStarNumber(Chapter::s_gameDifficulty, stage);
    constexpr int kTens = 10;
    // Only the last digit of the stage is matched, so stage 23 is looked up as 3, and all three
    // tests must hold.
    return std::ranges::find(kRepeatTipStages, stage % kTens) != kRepeatTipStages.end() &&
           stage <= kRepeatTipLastStage && stars <= kRepeatTipMaxStars;
}

}  // namespace

// Shifts the tip sideways by a share of its own width, so tips of different sizes can line up by
// an edge. At x 100, a tip 200 wide goes to 200 with a share of 0.5, to 0 with -0.5, and stays at
// 100 with 0.
void MainGame::showImageTip(const char* name, const eng::Vec2& at, float widthShare) {
    eng::Sprite* tip = eng::Sprite::createWithSpriteFrameName(localisedImage(name));
    if (!tip)
        return;
    const float width = tip->getContentSize().width;
    Tutorial::showImageTip(this, {at.x + width * widthShare, at.y}, kImageTipZ, tip);
}

// ----- The tutorial's first battle -----

void MainGame::showTutorialInMainGame() {
    const eng::Size visible = visibleSize();
    const float centre = visible.width / 2;
    // Shows the tip of the current step and never advances the step; advanceTutorialOnTouch does
    // that before it calls here.
    switch (Tutorial::s_tutorialStep) {
        case kTutorialOreStep:
            eng::Analytics::startLevel(kTutorialAnalyticsLevel);
            // A positive share moves the tip right from the left margin, a negative one moves it
            // left from near the centre; the skill step mirrors this on the right.
            if (isNarrowForTutorial())
                showImageTip(kOreTip, {kNarrowTipMargin, kNarrowTipY}, 0.5f);
            else
                showImageTip(kOreTip, {centre - kOreTipShiftX, kOreTipY}, -0.5f);
            break;
        case kTutorialSkillStep:
            if (isNarrowForTutorial())
                showImageTip(kSkillTip, {visible.width - kNarrowTipMargin, kNarrowTipY}, -0.5f);
            else
                showImageTip(kSkillTip, {centre + kSkillTipShiftX, kSkillTipY}, 0.5f);
            break;
        case kTutorialDragStep:
            // updateTutorialTips tests this flag on each running frame; without it the tip would
            // be made again every frame while the ore suffices.
            m_bStep8TipShown = true;
            showTutorialDragTip(kDragTip);
            break;
        case kTutorialDragAgainStep:
            m_bStep9TipShown = true;
            showTutorialDragTip(kDragAgainTip);
            break;
        default:
            break;
    }
}

void MainGame::showTutorialDragTip(const char* image) {
    if (m_pDashBoard && !m_pDashBoard->getSlotImages().empty()) {
        const eng::ui::ImageView* slot = m_pDashBoard->getSlotImages().front();
        // The slot's position is relative to its parent, so the parent converts it to the world
        // coordinates that the drag tip starts from.
        const eng::Vec2 from = slot->getParent() ? slot->getParent()->convertToWorldSpace(slot->getPosition())
                                                 : slot->getPosition();
        Tutorial::showDragTip(this, from, from + eng::Vec2{kDragFingerX, kDragFingerY});
    }
    showImageTip(image, {visibleSize().width / 2 - kDragTipShiftX, kDragTipY}, 0.5f);
}

void MainGame::updateTutorialStep() {
    // A step already at or past the end is left alone, so a repeated call neither moves it back
    // nor finishes the analytics level again.
    if (Tutorial::s_tutorialStep >= kTutorialBattleDoneStep)
        return;
    Tutorial::s_tutorialStep = kTutorialBattleDoneStep;
    Player::getInstance()->TutorialStep = kTutorialBattleDoneStep;
    Tutorial::hideDragTip(this);
    Tutorial::hideImageTip(this);
    eng::Analytics::finishLevel(kTutorialAnalyticsLevel);
}

// ----- Tips of the campaign -----

void MainGame::showAutoFightTip() {
    if (s_mainGameType != MAIN_GAME_CAMPAIGN)
        return;
    const int stars = Util::getStageStarNumber(Chapter::s_gameDifficulty, Chapter::getCurStage());
    if (stars < kFullStars || Player::getInstance()->AutoFightTip)
        return;
    // The profile's AutoFightTip stays unset here: the next touch sets and saves it in
    // advanceTutorialOnTouch, so a battle left untouched does not use the tip up.
    m_bAutoFightTipShown = true;
    showImageTip(kAutoFightTip, {visibleSize().width / 2 - kAutoFightTipShiftX, kAutoFightTipY}, -0.5f);
}

void MainGame::showGameModeTip() {
    if (s_mainGameType != MAIN_GAME_CAMPAIGN || Chapter::s_gameDifficulty != Chapter::NORMAL ||
        m_bModeTipShown)
        return;
    bool* flag = modeTipFlag(s_PvEType);
    const char* image = modeTipImage(s_PvEType);
    // A repeating stage shows its tip even when the flag is already true; the image test below
    // still rules out modes without a tip.
    const bool due = (flag && !*flag) || repeatsModeTip(Chapter::getCurStage());
    if (!due || !image)
        return;
    if (flag)
        *flag = true;
    // Stops a second display in this battle and tells advanceTutorialOnTouch that there is a tip
    // to take away.
    m_bModeTipShown = true;
    const eng::Size visible = visibleSize();
    if (s_PvEType != PVE_TYPE_DEFENSE) {
        showImageTip(image, {visible.width / 2, visible.height / 2 + kModeTipRaise}, 0);
        return;
    }
    eng::Vec2 at{visible.width / 2 - kDefenseTipShiftX, visible.height - kDefenseTipBelowTop};
    if (visible.width <= kNarrowTipWidth)
        at += eng::Vec2{kNarrowDefenseTipShiftX, kNarrowDefenseTipShiftY};
    showImageTip(image, at, 0);
}
