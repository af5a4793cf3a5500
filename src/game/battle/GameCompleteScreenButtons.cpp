// The result screen's buttons, its sound and tutorial pointers, and the pop-ups that follow it.
#include <iostream>
#include <map>
#include <utility>

#include "arena/PvPLayer.h"
#include "battle/GameCompleteLayer.h"
#include "battle/MainGame.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "menu/MainMenuScene.h"
#include "menu/RankLevelUpLayer.h"
#include "menu/TessaruneLoading.h"
#include "menu/TheTrialLayer.h"
#include "platform/JniUtil.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

constexpr int kLoadingBattleToHub = static_cast<int>(TessaruneLoading::LoadingLayer::BattleToHub);
constexpr int kLoadingArenaToHub = static_cast<int>(TessaruneLoading::LoadingLayer::ArenaToHub);
/// The gift-pack offers (`GiftBagLayer::GiftBagLayerType`).
constexpr int kNewPlayerPack = 0;
constexpr int kBigPack = 1;
constexpr int kMonthCard = 2;
constexpr int kNewPlayerPackMaxRank = 5;
// Both ends of the spending range count, so 20 and 29 lead to the month card and 30 does not.
constexpr int kMonthCardSpendFrom = 20;
constexpr int kMonthCardSpendTo = 29;
/// The lucky draw opens from this furthest normal stage on, this long after the screen opened.
constexpr int kLuckyDrawFromStage = 3;
constexpr float kLuckyDrawDelay = 1.5f;
constexpr float kLuckyDrawDelayAfterLevels = 2.5f;
/// The rating dialog follows the lucky draw after these stages.
constexpr int kRatingStages[] = {10, 15};
constexpr int kPromotionPeriod = 3;
constexpr int kRatingSkipRemainder = 2;
constexpr float kPopupCloseDelay = 0.05f;
constexpr float kPopupStartFactor = 0.01f;
constexpr float kSoundDelay = 0.1f;

constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr const char* kBackSound = "Audio/MainMenu/back_click";
constexpr const char* kWinSound = "Audio/BattleField/battle_win";
constexpr const char* kLoseSound = "Audio/BattleField/battle_lose";

// The makers are shared by all result screens. Keeping the map inside a function creates it on
// first use, so a maker can be registered during static initialisation too.
std::map<GameCompleteLayer::Popup, GameCompleteLayer::PopupFactory>& popupFactories() {
    static std::map<GameCompleteLayer::Popup, GameCompleteLayer::PopupFactory> factories;
    return factories;
}
std::function<void()>& sweepCloser() {
    static std::function<void()> close;
    return close;
}

}  // namespace

// A second call for the same kind replaces the earlier maker.
void GameCompleteLayer::setPopupFactory(Popup kind, PopupFactory factory) {
    popupFactories()[kind] = std::move(factory);
}

void GameCompleteLayer::setSweepCloser(std::function<void()> close) {
    sweepCloser() = std::move(close);
}

void GameCompleteLayer::closeByBackKey() {
    continueButtonClicked();
}

// Stores which menu layer to reopen and starts the loading screen. The layer is recorded first, so
// it is already set when loading begins.
void GameCompleteLayer::leave(int reopen, int loading) {
    MainMenuScene::s_showLayerType = reopen;
    // Results of the battle scene load over the scene; the others over whatever holds the result.
    MainGame* game = hasBattlefield() ? MainGame::getInstance() : nullptr;
    // Without a battle scene, or when it is already gone, loading starts from this screen's
    // parent.
    eng::Node* from = game ? static_cast<eng::Node*>(game) : getParent();
    TessaruneLoading::loading(static_cast<TessaruneLoading::LoadingLayer>(loading), from);
}

void GameCompleteLayer::continueButtonClicked() {
    // A sweep has no battle to leave, so its result is closed by the registered closer and no
    // loading starts. If none is registered, only the sound plays.
    if (m_type == GAME_COMPLETE_PVE_CLEAR) {
        Util::playSound(kBackSound);
        if (sweepCloser())
            sweepCloser()();
        return;
    }
    Util::playSound(kClickSound);
    if (isInBattlePvP(m_type)) {
        if (PvPLayer* arena = PvPLayer::s_ptrPvPLayer)
            arena->clearFirework();
        leave(MainMenuScene::REOPEN_ARENA, kLoadingArenaToHub);
        return;
    }
    if (isInBattlePvE(m_type))
        if (MainGame* game = MainGame::getInstance())
            game->clearFirework();
    // Only a stage battle after the tutorial leads to the stage map. Otherwise the present
    // s_showLayerType is handed to leave, which writes the same value back and so keeps an earlier
    // choice.
    const bool toStageMap = isInBattlePvE(m_type) && Tutorial::isFinished();
    leave(toStageMap ? static_cast<int>(MainMenuScene::REOPEN_STAGE_MAP) : MainMenuScene::s_showLayerType,
          kLoadingBattleToHub);
}

void GameCompleteLayer::upgradeCastleButtonClicked() {
    Util::playSound(kClickSound);
    // From the arena the upgrade leads to the bag, in line with the card upgrade button shown
    // there; other results lead to the castle.
    if (isInBattlePvP(m_type)) {
        leave(MainMenuScene::REOPEN_BAG, kLoadingArenaToHub);
        return;
    }
    // Removes the pointer that showTutorialPointers may have put on this button after a lost
    // stage.
    if (isInBattlePvE(m_type))
        Tutorial::hideClickTip(this);
    leave(MainMenuScene::REOPEN_CASTLE, kLoadingBattleToHub);
}

void GameCompleteLayer::drawCardButtonClicked() {
    Util::playSound(kClickSound);
    leave(MainMenuScene::REOPEN_CARD_SHOP, isInBattlePvP(m_type) ? kLoadingArenaToHub : kLoadingBattleToHub);
}

void GameCompleteLayer::giftButtonClicked() {
    Util::playSound(kClickSound);
    const Player* player = Player::getInstance();
    // The big pack is the fallback, and the newcomer's pack is tested first. At rank 5 without
    // that pack, a spending of 25 still offers it; at rank 6 the same spending offers the month
    // card.
    int type = kBigPack;
    if (!player->HasGetNewPlayerGiftBag && player->Rank <= kNewPlayerPackMaxRank)
        type = kNewPlayerPack;
    else if (player->ShopTotalSpend >= kMonthCardSpendFrom && player->ShopTotalSpend <= kMonthCardSpendTo)
        type = kMonthCard;
    showGiftBagLayer(type);
}

// ----- Pop-ups -----

bool GameCompleteLayer::ownsPopup(const eng::Node* popup) const {
    // A pop-up counts as open only while it is a child of this layer, so one that was removed in
    // another way can be opened again.
    return popup && popup->getParent() == this;
}

// Makes a pop-up with the registered maker, adds it at `z` and plays its pop-in. Returns null when
// there is no maker or the maker returns null, and the caller's slot then ends up empty.
eng::Layer* GameCompleteLayer::openPopup(Popup kind, int type, int z) {
    const auto found = popupFactories().find(kind);
    if (found == popupFactories().end() || !found->second) {
        std::cerr << "result screen: no maker of pop-up " << static_cast<int>(kind) << "\n";
        return nullptr;
    }
    eng::Layer* popup = found->second(this, type);
    if (!popup)
        return nullptr;
    addChild(popup, z);
    Util::showPopAction(popup, kPopupStartFactor, 1);
    return popup;
}

// Removes a pop-up after 0.05 seconds by an action on the pop-up itself. The slot is captured by
// reference, so it has to be a member that outlives the wait, not a local.
void GameCompleteLayer::closePopupLater(eng::WeakRef<eng::Node>& slot) {
    eng::Node* popup = slot.get();
    if (!ownsPopup(popup))
        return;
    popup->runAction(
        eng::Sequence::create(eng::DelayTime::create(kPopupCloseDelay), eng::CallFunc::create([popup, &slot] {
                                  // The slot may hold a newer pop-up by now; it is cleared only if
                                  // it still points to this one.
                                  if (slot.get() == popup)
                                      slot = nullptr;
                                  // The pop-up runs this action, so it is never null here.
                                  popup->removeFromParent();  // NOLINT(clang-analyzer-core.CallAndMessage)
                              })));
}

void GameCompleteLayer::showLuckyDrawLayer() {
    if (ownsPopup(m_pLuckyDrawLayer.get()))
        return;
    m_pLuckyDrawLayer = openPopup(Popup::LuckyDraw, 0, kLuckyDrawZ);
}

// Closes the draw like the other pop-ups, but first opens what comes next: the rating dialog after
// a won stage 10 or 15 if HasRateGame is 0, otherwise the promotion check.
void GameCompleteLayer::hideLuckyDrawLayer() {
    eng::Node* draw = m_pLuckyDrawLayer.get();
    if (!ownsPopup(draw))
        return;
    draw->runAction(eng::Sequence::create(
        eng::DelayTime::create(kPopupCloseDelay), eng::CallFunc::create([this, draw] {
            const int stage = Chapter::getCurStage();
            const bool ratingStage = stage == kRatingStages[0] || stage == kRatingStages[1];
            if (m_type == GAME_COMPLETE_PVE_SUCCESS && ratingStage &&
                Player::getInstance()->HasRateGame == 0) {
                showRateLayer();
                // The rating dialog counts as a showing, except where that would use up the
                // promotion's turn. From 1 the counter goes to 2; at 2 it stays, so the next
                // eligible showPromotion reaches 3 and shows one.
                if (s_nShowTimes % kPromotionPeriod != kRatingSkipRemainder)
                    ++s_nShowTimes;
            } else {
                showPromotion();
            }
            if (m_pLuckyDrawLayer.get() == draw)
                m_pLuckyDrawLayer = nullptr;
            // The draw runs this action, so it is never null here.
            draw->removeFromParent();  // NOLINT(clang-analyzer-core.CallAndMessage)
        })));
}

void GameCompleteLayer::showRateLayer() {
    if (ownsPopup(m_pRateLayer.get()))
        return;
    m_pRateLayer = openPopup(Popup::Rate, 0, kPopupZ);
}

void GameCompleteLayer::hideRateLayer() {
    closePopupLater(m_pRateLayer);
}

void GameCompleteLayer::showGiftBagLayer(int type) {
    if (ownsPopup(m_pGiftBagLayer.get()))
        return;
    m_pGiftBagLayer = openPopup(Popup::GiftBag, type, kPopupZ);
}

void GameCompleteLayer::hideGiftBagLayer() {
    closePopupLater(m_pGiftBagLayer);
}

void GameCompleteLayer::showLevelUpAction() {
    RankLevelUpLayer::showRankLvUpLayer(this);
}

void GameCompleteLayer::showPromotion() {
    // Won stages count, and won trials unless they are endless. Other results return before the
    // counter changes, so they do not bring the next promotion closer.
    const bool eligible = m_type == GAME_COMPLETE_PVE_SUCCESS ||
                          (m_type == GAME_COMPLETE_TRIAL_SUCCESS && !TheTrialLayer::isNoEndTrial());
    if (!eligible || !Player::getInstance()->ShouldShowAD())
        return;
    ++s_nShowTimes;
    // Every third count shows a promotion: 3, 6, 9 and so on.
    if (s_nShowTimes % kPromotionPeriod == 0)
        JniUtil::showPromotion();
}

// ----- What follows the entry -----

void GameCompleteLayer::playResultSound() {
    // A sweep leaves this null and makes no sound; the remaining kinds are the losses.
    const char* sound = nullptr;
    if (m_type == GAME_COMPLETE_PVE_SUCCESS || m_type == GAME_COMPLETE_PVP_SUCCESS ||
        m_type == GAME_COMPLETE_TRIAL_SUCCESS)
        sound = kWinSound;
    else if (m_type != GAME_COMPLETE_PVE_CLEAR)
        sound = kLoseSound;
    if (sound)
        runAction(eng::Sequence::create(eng::DelayTime::create(kSoundDelay),
                                        eng::CallFunc::create([sound] { Util::playSound(sound); })));
}

void GameCompleteLayer::showTutorialPointers(bool firstTimeLost) {
    if (m_type != GAME_COMPLETE_PVE_FAILED)
        return;
    if (firstTimeLost)
        Tutorial::showClickTip(this, getWidget("Button_upgrade"), false, false, Tutorial::ARROW_ABOVE);
    // This test is separate from the one above: the draw button gets its pointer once more than
    // one loss has been counted.
    if (s_nLoseTimes > 1)
        Tutorial::showClickTip(this, getWidget("Button_envolve"), false, false, Tutorial::ARROW_ABOVE);
}

void GameCompleteLayer::scheduleLuckyDraw() {
    // The furthest stage is read before this win opened the next one: the first win of stage 2 opens none.
    if (m_type != GAME_COMPLETE_PVE_SUCCESS || m_nFurthestStageBefore < kLuckyDrawFromStage)
        return;
    // After gained levels the draw waits a second longer, which leaves time for the rank bar and
    // the level-up display.
    const float delay = m_bLevelsGained ? kLuckyDrawDelayAfterLevels : kLuckyDrawDelay;
    runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                    eng::CallFunc::create([this] { showLuckyDrawLayer(); })));
}
