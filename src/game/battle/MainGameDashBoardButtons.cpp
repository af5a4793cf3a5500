// The dashboard's buttons, its battle-item board and the defence stage's ore bonus.

#include <string>

#include "battle/BattleLayer.h"
#include "battle/Fort.h"
#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "battle/MainGameDashBoardTables.h"
#include "battle/Skill.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/system/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "platform/JniUtil.h"
#include "shop/VipLayer.h"
#include "ui/common/ToastLayer.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

using namespace dashboard;

namespace {

// Turns touches on the dashboard's buttons into battle actions, sells and applies the two battle
// items, keeps the item board up to date and pays out the defence stage's ore bonus. Touches
// arrive in one handler, which passes them on by sender. An item click first takes payment from
// the stock or the diamonds, then saves the profile, applies the effect and redraws the board. The
// profile singleton and the running battle hold the shared state, and the helpers that reach the
// fort or the ore allow for there being no battle.
constexpr float kCameraTime = 0.3f;
constexpr float kTipRemovalDelay = 2;
constexpr const char* kTipRemovalKey = "dashboard_remove_image_tips";

// Null when no battle is running, so callers test the result before using it.
Fort* myFort() {
    return battle() ? battle()->getFort(Fort::FORT_TYPE_MINE) : nullptr;
}

float timeScale() {
    return eng::Director::getInstance()->getScheduler()->getTimeScale();
}

// Drops the ore silently when there is no battle or it has no battle layer yet.
void addOre(float amount) {
    if (BattleLayer* field = battle() ? battle()->getBattleLayer() : nullptr)
        field->updateMineNumber(amount);
}

/// Shows a count board, or in its place a price image tinted by whether the diamonds pay for it.
void showCountOrPrice(eng::ui::ImageView* board, eng::ui::ImageView* price, eng::ui::TextAtlas* priceNum,
                      bool owned, bool priceShown, int type) {
    board->setVisible(owned);
    // At most one of the two images is visible. With nothing owned and `priceShown` false, both
    // are hidden and the price text stays as it was.
    price->setVisible(!owned && priceShown);
    if (owned || !priceShown)
        return;
    const int diamonds = Skill::getSkillNeedDiamond(type);
    priceNum->setSpacing(kCountSpacing);
    priceNum->setString(std::to_string(diamonds));
    // Having exactly the price is enough: with a price of 20, 20 diamonds give white and 19 give
    // grey.
    price->setColor(Player::getInstance()->getDiamond() >= diamonds ? kWhite : kGrey);
}

// The caller passes the same price whether the item came from the stock or was paid for in
// diamonds.
void recordItemUse(const char* item, double price) {
    eng::Analytics::buy(item, 1, price);
    JniUtil::eventLog(kUseItemEvent, kItemKey, item);
}

/// Takes one owned item, or its price in diamonds; false when neither is there.
bool payForItem(int& owned, int type) {
    // `owned` refers to the count in the profile itself, so the decrement changes the player's
    // stock directly. Stock is used before diamonds, a refusal changes nothing, and saving the
    // profile is left to the caller.
    Player& player = *Player::getInstance();
    if (owned > 0) {
        --owned;
        return true;
    }
    const int price = Skill::getSkillNeedDiamond(type);
    if (player.getDiamond() < price)
        return false;
    player.updateDiamond(-price);
    return true;
}

}  // namespace

void MainGameDashBoard::buttonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type) {
    // Only the release of a touch counts, and only while the battle runs, so the code below can
    // use `battle()` without testing it again.
    if (type != eng::ui::TouchEventType::Ended || !battle() ||
        battle()->getGameState() != MainGame::GAME_STATE_RUNNING)
        return;
    // The two item handlers return early because they refresh the board and play the click sound
    // themselves, and stay silent on a refusal. Falling through would play the sound twice.
    if (sender == m_pAddCastleHpButton) {
        addCastleHpClicked();
        return;
    }
    if (sender == m_pAddMineButton) {
        addMineClicked();
        return;
    }
    if (sender == m_pPauseButton)
        pauseClick();
    else if (sender == m_pSpeedUpButton)
        speedUpClicked();
    else if (sender == m_pMyFortButton)
        battle()->moveCameraToTheFort(true, kCameraTime);
    else if (sender == m_pEnemyFortButton)
        battle()->moveCameraToTheFort(false, kCameraTime);
    else if (sender == m_pOvercomeButton)
        counterChartClicked();
    refreshSkillBoard();
    Util::playSound(kClickSound);
}

void MainGameDashBoard::speedUpClicked() {
    Player& player = *Player::getInstance();
    // The first click while the tip is up marks it as seen and saves that. This comes before the
    // permission check below, so the tip is used up even if the speed-up is then refused.
    if (battle()->isAutoFightTipShown() && !player.AutoFightTip) {
        // The image tips go with the auto-fight tip, once the profile remembers it.
        MainGame* scene = battle();
        scene->scheduleOnce([scene](float) { Tutorial::hideImageTip(scene); }, kTipRemovalDelay,
                            kTipRemovalKey);
        player.AutoFightTip = true;
        player.save2Flash();
        battle()->setAutoFightTipShown(false);
    }
    const bool english = Util::sUseEnglish;
    // The scheduler's time scale serves as the on/off state. Any scale other than the exact
    // auto-fight speed counts as off, so the click then tries to switch on.
    if (timeScale() != battle()->getAutoFightSpeed()) {
        // Either condition is enough: the VIP level, or full stars on this stage at the current
        // difficulty. Switching back to normal speed needs neither.
        const bool allowed =
            VipLayer::getCurVipLv() >= kAutoFightVipLevel ||
            Util::getStageStarNumber(Chapter::s_gameDifficulty, Chapter::getCurStage()) >= kFullStars;
        if (!allowed) {
            const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
            Util::showToastLayer(this, kVipToastZ,
                                 convertToNodeSpace({visible.width / 2, visible.height / 2}),
                                 ToastLayer::NEED_VIP_FOR_AUTO);
            return;
        }
        MainGame::setDirectorSpeed(battle()->getAutoFightSpeed());
        m_pSpeedUpButton->loadTextureNormal(english ? kSpeedUpOnEn : kSpeedUpOn);
        player.AutoFight = true;
    } else {
        MainGame::setDirectorSpeed(battle()->getNormalSpeed());
        m_pSpeedUpButton->loadTextureNormal(english ? kSpeedUpOffEn : kSpeedUpOff);
        player.AutoFight = false;
    }
}

void MainGameDashBoard::addCastleHpClicked() {
    Player& player = *Player::getInstance();
    if (!payForItem(player.SkillGetCastleHpNum, Skill::SKILL_GET_CASTLE_HP)) {
        handleNoSkillNoDiamond();
        return;
    }
    // Saved right after payment, before the effect, so the stored profile already reflects the
    // spent item or diamonds.
    player.save2Flash();
    m_pAddCastleHpButton->setVisible(false);
    m_pCastleSkillBoard->setVisible(false);
    m_pCastleSkillNum->setString(std::to_string(player.SkillGetCastleHpNum));
    if (Fort* fort = myFort()) {
        fort->setHp(fort->getMaxHp());
        updateMyFortHp(fort->getMaxHp(), fort->getMaxHp());
    }
    // The hit points are back at the maximum, so the low-health warning is cleared together with
    // the colour of both figures.
    m_bMyFortWarned = false;
    m_pMyFortHp->setColor(kWhite);
    m_pMyFortMaxHp->setColor(kWhite);
    recordItemUse(kRepairItem, kRepairPrice);
    refreshSkillBoard();
    Util::playSound(kClickSound);
}

void MainGameDashBoard::addMineClicked() {
    Player& player = *Player::getInstance();
    // Read before the payment, which lowers the count; afterwards a pack just used up could not be
    // told from one bought with diamonds.
    const bool owned = player.SkillGetMineNum > 0;
    if (!payForItem(player.SkillGetMineNum, Skill::SKILL_GET_MINE)) {
        handleNoSkillNoDiamond();
        return;
    }
    player.save2Flash();
    // Up to this stage the board offers no price for packs, so the button goes with the last one.
    // A stock of 1 falls to 0 and hides it; a stock of 2 falls to 1 and keeps it.
    if (owned && player.getNormalStage() <= kFirstStageWithOrePack && player.SkillGetMineNum == 0)
        m_pAddMineButton->setVisible(false);
    m_pFireBallSkillNum->setString(std::to_string(player.SkillGetMineNum));
    addOre(kOrePackOre);
    recordItemUse(kOrePackItem, kOrePackPrice);
    refreshSkillBoard();
    Util::playSound(kClickSound);
}

void MainGameDashBoard::counterChartClicked() {
    // Raised before the dialog opens, so that the flag already stands if the dialog asks for its
    // content at once.
    m_bCounterChartPending = true;
    Util::showPopDialog(this, this, kPopDialogTag, PopDialogLayer::OK_ONLY);
}

void MainGameDashBoard::refreshSkillBoard() {
    const Player& player = *Player::getInstance();
    showCountOrPrice(m_pFireSkillBoard, m_pFirePrice, m_pFirePriceNum, player.SkillFireNum >= 1, true,
                     Skill::SKILL_FIRE_BALL);
    // This also runs during set-up, so a missing battle, battle layer or fort simply counts as not
    // hurt, and neither repair image is shown.
    const Fort* fort = battle() && battle()->getBattleLayer() ? myFort() : nullptr;
    const bool hurt =
        fort && static_cast<float>(fort->getHp()) < kRepairShare * static_cast<float>(fort->getMaxHp());
    if (hurt) {
        showCountOrPrice(m_pCastleSkillBoard, m_pAddCastleHpPrice, m_pAddCastleHpPriceNum,
                         player.SkillGetCastleHpNum > 0, true, Skill::SKILL_GET_CASTLE_HP);
    } else {
        m_pCastleSkillBoard->setVisible(false);
        m_pAddCastleHpPrice->setVisible(false);
    }
    const bool packs = player.SkillGetMineNum >= 1;
    showCountOrPrice(m_pFireBallSkillBoard, m_pAddMinePrice, m_pAddMinePriceNum, packs,
                     player.getNormalStage() > kFirstStageWithOrePack, Skill::SKILL_GET_MINE);
    if (packs)
        m_pFireBallSkillNum->setString(std::to_string(player.SkillGetMineNum));
}

void MainGameDashBoard::showDefenseMineAction() {
    Fort* fort = myFort();
    if (m_bDefenseBonusGiven || !isDefenseStage() || !fort)
        return;
    // Set before any change, so a second call cannot cut the fort again. Both hit point values are
    // read before the cuts, which bases the ore on the uncut maximum.
    m_bDefenseBonusGiven = true;
    const int maxHp = fort->getMaxHp();
    const int hp = fort->getHp();
    addOre(static_cast<float>(maxHp) / kOreShareOfFort);
    const int divisor =
        Chapter::getCurStage() <= kEarlyDefenseLastStage ? kEarlyDefenseDivisor : kLateDefenseDivisor;
    // Integer division drops the remainder: a maximum of 1000 with a divisor of 3 would become
    // 333.
    const int newMax = maxHp / divisor;
    fort->setMaxHp(newMax);
    fort->setHp(hp / divisor);
    // Read after the bonus was added, so the figure counts up to the new total, with any fraction
    // of ore cut off.
    const int ore = static_cast<int>(battle()->getMineNumber());
    Util::runNumberChangeAction(m_pMineNum, ore, kCountSeconds);
    Util::runNumberChangeAction(m_pMyFortHp, newMax, kCountSeconds);
    Util::runNumberChangeAction(m_pMyFortMaxHp, newMax, kCountSeconds);
    flyOreIcon();
}

void MainGameDashBoard::flyOreIcon() {
    eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(kMineIcon);
    if (!icon)
        return;
    icon->setPosition(kOreFlightStart);
    addChild(icon, kOreFlightZ);
    // `MoveTo` starts from wherever the icon is, so each flight ends by putting it back at the
    // start. Without that, the repeats would have no distance left to cover.
    auto* flight = eng::Sequence::create(eng::MoveTo::create(kOreFlightTime, kOreFlightEnd),
                                         eng::Place::create(kOreFlightStart));
    icon->runAction(
        eng::Sequence::create(eng::Repeat::create(flight, kOreFlights), eng::RemoveSelf::create()));
}
