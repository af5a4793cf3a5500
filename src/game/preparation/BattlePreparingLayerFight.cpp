/*
 * Runs the Fight button's route from team preparation into a battle, and the buying of stamina and
 * team slots. A Fight press gathers the attempts left and the stamina cost for the kind of battle;
 * toBattleField() then refuses with a notice or a dialog, or goes on to the loading. An arena
 * match first passes two chained cloud requests, the player's record and then an opponent. Stamina
 * and slots share one pop dialog whose content and OK action follow m_nDialogKind, so that field
 * is set before the dialog is shown. Diamonds open a slot at once, a paid slot opens when update()
 * finds its purchase report, and both end in unlockCardSlotPaid().
 */
#include <limits>

#include "data/Chapter.h"
#include "data/Player.h"
#include "data/TrialConfig.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/system/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "menu/MainMenuScene.h"
#include "menu/TessaruneLoading.h"
#include "menu/TheTrialLayer.h"
#include "platform/JniUtil.h"
#include "preparation/BattlePreparePvPInfoLayer.h"
#include "preparation/BattlePreparingLayer.h"
#include "shop/ShopLayer.h"
#include "ui/common/PopDialogContentFactory.h"
#include "ui/common/PopDialogLayer.h"
#include "ui/common/ToastLayer.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

constexpr const char* kFightName = "Button_fight";
constexpr const char* kLeaderName = "Button_reselect_leader";
constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr const char* kFightSound = "Audio/MainMenu/fight";
constexpr const char* kPaidSound = "Audio/MainMenu/mission_ok_click";
constexpr int kNoticeZ = 305;
constexpr int kDialogZ = 305;
constexpr int kShopNoticeZ = 10000;
constexpr int kSlotNoticeZ = 9999;
constexpr int kCloudNoticeZ = 201;
/// From this arena score on, a team of one or two cards is matched as if it were stronger.
constexpr int kSeasonedArenaScore = 31;
constexpr int kLoneCardFactor = 2;
constexpr float kPairFactor = 1.5f;

constexpr int kFightStep = 5;
constexpr int kLastFightStep = 21;
constexpr int kDirectRoadLastStep = 6;
constexpr int kDirectRoadLastStage = 4;
constexpr const char* kTutorLevel = "tutor2";
/// Hard and hell stages without an entry in their attempt list have all their attempts.
constexpr int kFullAttempts = 3;
constexpr int kTrialCostBase = 5;

constexpr int kStaminaPrice = 50;
constexpr int kStaminaBought = 50;

enum DialogKind { DIALOG_BUY_STAMINA = 0, DIALOG_UNLOCK_SLOT = 1 };
/// The slot that is bought with diamonds, and the paid products of the later two.
constexpr int kDiamondSlotCount = 3;
constexpr int kFirstPaidProduct = 12;
/// A reported purchase index above this unlocks the next slot.
constexpr int kSlotPurchaseIndex = 10;
constexpr float kUnlockScale = 0.9f;
constexpr int kUnlockZ = 1;
constexpr const char* kUnlockImage = "unlock_slot.png";
constexpr const char* kUnlockImageEnglish = "en_unlock_slot.png";
constexpr const char* kUnlockItem = "unlock-slot";

Player& player() {
    return *Player::getInstance();
}

/// Attempts left on the current campaign stage: unlimited on normal, from the profile's lists otherwise.
int campaignAttempts() {
    // Stage 1 is entry 0. A stage of 0 would wrap to a huge index, which the size check below
    // turns into the full attempts instead of a read outside the list.
    const auto entry = static_cast<std::size_t>(Chapter::getCurStage() - 1);
    const std::vector<int>* list = nullptr;
    if (Chapter::s_gameDifficulty == Chapter::HARD)
        list = &player().ClearChance;
    else if (Chapter::s_gameDifficulty == Chapter::HELL)
        list = &player().HellClearChance;
    // Normal difficulty has no list; 1 is enough to pass the attempts check in toBattleField().
    if (!list)
        return 1;
    return entry < list->size() ? (*list)[entry] : kFullAttempts;
}

}  // namespace

void BattlePreparingLayer::buttonClicked(eng::Object* sender, eng::ui::TouchEventType type) {
    auto* button = dynamic_cast<eng::ui::Button*>(sender);
    if (type != eng::ui::TouchEventType::Ended || !button)
        return;
    if (button->getName() == kLeaderName) {
        // Switched off before the rotation starts, so a quick second press cannot rotate the team
        // twice.
        m_pLeaderButton->setTouchEnabled(false);
        reselectLeader();
    } else if (button->getName() == kFightName) {
        fight();
    }
}

void BattlePreparingLayer::fight() {
    Util::playSound(kClickSound);
    if (m_slotViews.empty()) {
        showNotice(this, kNoticeZ, ToastLayer::NO_CARD);
        return;
    }
    if (m_kind == STAGE) {
        // Read once, because the comparison after nextStep() must still see the step on which the
        // button was pressed.
        const int step = Tutorial::s_tutorialStep;
        if (step == kFightStep || step == kLastFightStep) {
            if (m_pHub)
                Tutorial::hideClickTip(m_pHub);
            Tutorial::nextStep();
            if (step == kFightStep)
                eng::Analytics::finishLevel(kTutorLevel);
        }
        toBattleField(campaignAttempts(), Chapter::getCurStageStaminaCost());
    } else if (m_kind == TRIAL) {
        // The stamina cost grows with the difficulty: difficulty 2 costs 2 + 5 = 7.
        toBattleField(TrialConfig::getTrialChanceLeft(), TheTrialLayer::getDifficulty() + kTrialCostBase);
    } else if (m_kind == ARENA) {
        // Without the arena panel the attempts count as 0, so the press ends in the no-chance
        // notice. The match itself costs no stamina.
        toBattleField(m_pPvPInfoLayer ? m_pPvPInfoLayer->getPvPChanceNum() : 0, 0);
    }
}

bool BattlePreparingLayer::isStaminaEnough(int cost) {
    return player().Stamina >= cost;
}

// Attempts are checked before stamina, so a player short of both sees only the notice about
// attempts. Stamina is compared here but not deducted.
void BattlePreparingLayer::toBattleField(int attempts, int staminaCost) {
    if (attempts < 1) {
        showNotice(this, kNoticeZ, ToastLayer::NO_CHANCE);
        return;
    }
    if (!isStaminaEnough(staminaCost)) {
        m_nDialogKind = DIALOG_BUY_STAMINA;
        Util::showPopDialog(m_pHub ? static_cast<eng::Node*>(m_pHub) : this, this, kDialogZ,
                            PopDialogLayer::OK_AND_CANCEL);
        return;
    }
    if (m_kind == ARENA) {
        MainMenuScene* hub = arenaHub();
        // An empty ID means that the player has no cloud record yet, so one is created first and
        // its callback goes on to the opponent search. With an ID the same callback is called
        // directly as a success. Either way the fight sound plays without waiting for an opponent.
        if (player().ID.empty())
            createPlayer(
                getCurrentChosenCards(), s_nTeamGS,
                [this](bool ok, void* payload) { createPlayerCallback(ok, payload); }, hub);
        else
            createPlayerCallback(true, nullptr);
        Util::playSound(kFightSound);
        return;
    }
    // Progress up to normal stage 4 counts as early: a trial then spends its attempt right here,
    // and the skill layer below is skipped.
    const bool earlyProgress = player().getNormalStage() <= kDirectRoadLastStage;
    if (m_kind == TRIAL) {
        if (earlyProgress)
            refreshTrialChance();
        // Set before the branch below, so it holds whether the battle loads directly or the skill
        // layer comes first.
        MainMenuScene::s_showLayerType = MainMenuScene::REOPEN_TRIAL;
    }
    // From normal stage 5 on, with a tutorial step above 6 and a hub, the hub's skill layer takes
    // over and this method neither loads the battle nor plays the fight sound.
    if (Tutorial::s_tutorialStep > kDirectRoadLastStep && !earlyProgress && m_pHub) {
        m_pHub->showBuySkillLayer();
        return;
    }
    TessaruneLoading::loading(
        TessaruneLoading::LoadingLayer::HubToBattle,
        MainMenuScene::s_ptrMainMenu ? static_cast<eng::Node*>(MainMenuScene::s_ptrMainMenu) : getParent());
    Util::playSound(kFightSound);
}

// Prefers the live hub to the one this screen was given. The result can be null, which is why
// getPvPEnemyCallback() falls back to the parent node.
MainMenuScene* BattlePreparingLayer::arenaHub() const {
    return MainMenuScene::s_ptrMainMenu ? MainMenuScene::s_ptrMainMenu : m_pHub;
}

// With an arena score of 31 or more, one card of gear score 400 is matched at 800, and two cards
// totalling 401 at 601, since the fraction of 601.5 is cut off. A score of 30, or a team of three
// or more, leaves the value unchanged.
int BattlePreparingLayer::matchGearScore(int teamGearScore, std::size_t teamSize, int arenaScore) {
    if (arenaScore < kSeasonedArenaScore)
        return teamGearScore;
    if (teamSize == 1)
        return teamGearScore * kLoneCardFactor;
    if (teamSize == 2)
        return static_cast<int>(static_cast<float>(teamGearScore) * kPairFactor);
    return teamGearScore;
}

void BattlePreparingLayer::createPlayerCallback(bool ok, void* /*payload*/) {
    if (!ok) {
        showNotice(this, kCloudNoticeZ, ToastLayer::CONNECT_TO_NET_FAILED);
        return;
    }
    const int gearScore = matchGearScore(s_nTeamGS, m_chosenCards.size(), player().PvPScore);
    getPvPEnemyFromCloud(
        BattlePreparePvPInfoLayer::getPvpPrediction(), gearScore,
        [this](bool found, void* payload) { getPvPEnemyCallback(found, payload); }, arenaHub());
}

void BattlePreparingLayer::getPvPEnemyCallback(bool ok, void* /*payload*/) {
    if (!ok) {
        showNotice(this, kCloudNoticeZ, ToastLayer::CONNECT_TO_NET_FAILED);
        return;
    }
    // The attempt is spent only once an opponent has been found, so a failed request costs the
    // player nothing.
    if (m_pPvPInfoLayer)
        m_pPvPInfoLayer->setPvPChanceNum(m_pPvPInfoLayer->getPvPChanceNum() - 1);
    TessaruneLoading::loading(TessaruneLoading::LoadingLayer::HubToArena,
                              arenaHub() ? static_cast<eng::Node*>(arenaHub()) : getParent());
}

void BattlePreparingLayer::showStaminaNotEnoughPopDialog() {
    m_nDialogKind = DIALOG_BUY_STAMINA;
    Util::showPopDialog(this, this, kDialogZ, PopDialogLayer::OK_AND_CANCEL);
}

// With 50 diamonds or more the trade is made and saved before the hub redraws its numbers. With
// less, the shop opens for the shortfall: 30 diamonds ask for 20 more. Without a hub a shortfall
// does nothing.
void BattlePreparingLayer::handleBuyStamina() {
    const int diamonds = player().getDiamond();
    if (diamonds >= kStaminaPrice) {
        player().updateDiamond(-kStaminaPrice);
        player().updateStamina(kStaminaBought, true);
        player().save2Flash();
        if (m_pHub)
            m_pHub->refreshUI();
        return;
    }
    if (!m_pHub)
        return;
    showNotice(m_pHub, kShopNoticeZ, ToastLayer::DIAMOND_NOT_ENOUGH);
    // The missing amount is handed over before the shop is shown, while this method still knows
    // it.
    ShopLayer::setDirectPay(ShopLayer::ShopPopDilogType::DIAMOND, kStaminaPrice - diamonds);
    m_pHub->showShopLayer();
}

void BattlePreparingLayer::refreshTrialChance() {
    Player::setTrialChance(std::max(0, Player::getTrialChance() - 1));
    player().save2Flash();
}

// ----- Slots -----

void BattlePreparingLayer::createUnlockButton() {
    // With all slots open the button is never created, so m_pUnlockButton stays null and
    // placeUnlockButton() has to allow for that.
    if (m_nUnlockedSlots >= kSlotCount)
        return;
    const char* image = Util::sUseEnglish ? kUnlockImageEnglish : kUnlockImage;
    m_pUnlockButton = eng::ui::Button::create(image, image);
    m_pUnlockButton->setName("Button_unlock_slot");
    m_pUnlockButton->setScale(kUnlockScale);
    m_pUnlockButton->addTouchEventListener([this](eng::ui::Widget* sender, eng::ui::TouchEventType type) {
        unlockCardSlotButtonTouchEvent(sender, type);
    });
    m_pRoot->addChild(m_pUnlockButton, kUnlockZ);
    placeUnlockButton();
}

void BattlePreparingLayer::placeUnlockButton() {
    if (!m_pUnlockButton)
        return;
    // The button is hidden rather than removed, so the pointer to it stays valid. Returning here
    // also keeps the index below inside the six slot images.
    if (m_nUnlockedSlots >= kSlotCount) {
        m_pUnlockButton->setTouchEnabled(false);
        m_pUnlockButton->setVisible(false);
        return;
    }
    // The count of open slots is also the zero-based index of the first locked one: with 3 open,
    // index 3 is the fourth slot.
    if (eng::ui::ImageView* image = m_slotImages[m_nUnlockedSlots])
        m_pUnlockButton->setPosition(image->getPosition());
}

void BattlePreparingLayer::unlockCardSlotButtonTouchEvent(eng::Object* /*sender*/,
                                                          eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended)
        return;
    m_nDialogKind = DIALOG_UNLOCK_SLOT;
    Util::showPopDialog(m_pHub ? static_cast<eng::Node*>(m_pHub) : this, this, kDialogZ,
                        PopDialogLayer::OK_AND_CANCEL);
    Util::playSound(kClickSound);
}

void BattlePreparingLayer::handleBuyCardSlot() {
    const int unlocked = m_nUnlockedSlots;
    if (unlocked >= kSlotCount)
        return;
    if (unlocked == kDiamondSlotCount) {
        const int price = UNLOCK_COST[static_cast<std::size_t>(unlocked)];
        if (player().getDiamond() >= price) {
            player().updateDiamond(-price);
            unlockCardSlotPaid();
        } else if (m_pHub) {
            showNotice(m_pHub, kSlotNoticeZ, ToastLayer::DIAMOND_NOT_ENOUGH);
        }
        return;
    }
    // Only starts the payment; the slot stays locked until update() takes the report. With 4 slots
    // open the product is 12 + 4 - 3 - 1 = 12, with 5 open it is 13.
    JniUtil::payment(kFirstPaidProduct + unlocked - kDiamondSlotCount - 1);
}

// Takes reports with an index of 11 or more and leaves lower ones alone. A call opens at most one
// slot, so a further report waits for a later call.
void BattlePreparingLayer::update(float /*dt*/) {
    if (ShopLayer::s_paymentsDone.take(kSlotPurchaseIndex + 1, std::numeric_limits<int>::max()) ==
        PaymentReports::kNone)
        return;
    // A purchase reported once every slot is open has nothing to unlock: it is dropped, and the save keeps
    // it from waiting again after a relaunch.
    if (m_nUnlockedSlots >= kSlotCount) {
        player().save2Flash();
        return;
    }
    unlockCardSlotPaid();
    Util::playSound(kPaidSound);
}

// The common end of both purchases; the price must already be paid, as nothing is charged here.
// With all slots open it changes nothing.
void BattlePreparingLayer::unlockCardSlotPaid() {
    const int unlocked = m_nUnlockedSlots;
    if (unlocked >= kSlotCount)
        return;
    const int cost = UNLOCK_COST[static_cast<std::size_t>(unlocked)];
    // The fourth slot is paid in diamonds, so its 200 must not enter the money total; the later
    // two add 2 and 5.
    if (unlocked != kDiamondSlotCount)
        player().addShopSpendMoney(cost);
    if (eng::ui::ImageView* image = m_slotImages[static_cast<std::size_t>(unlocked)]) {
        image->loadTexture(kStoneFrame);
        image->setColor(eng::Color3B::WHITE);
    }
    // The count is raised first because placeUnlockButton() reads it to find the next locked slot.
    // The profile gets the new count before the save, which also stores the diamonds that
    // handleBuyCardSlot() took.
    m_nUnlockedSlots = unlocked + 1;
    placeUnlockButton();
    player().CardSlot = m_nUnlockedSlots;
    player().save2Flash();
    if (m_pHub)
        m_pHub->refreshUI();
    // Uses the raised count, so the fourth slot is reported as unlock-slot1 and the sixth as
    // unlock-slot3.
    eng::Analytics::buy(kUnlockItem + std::to_string(m_nUnlockedSlots - kDiamondSlotCount), 1, cost);
}

// The slot price is looked up with the index held to 5, since six open slots would otherwise read
// past the end of the price table.
eng::Ref<eng::Node> BattlePreparingLayer::createPopDialogContent() {
    if (m_nDialogKind == DIALOG_UNLOCK_SLOT)
        return PopDialogContentFactory::createContent(
            PopDialogContentFactory::BUY_CARD_SLOT,
            UNLOCK_COST[static_cast<std::size_t>(std::min(m_nUnlockedSlots, kSlotCount - 1))]);
    return PopDialogContentFactory::createContent(PopDialogContentFactory::NO_STAMINA, 0);
}

void BattlePreparingLayer::popDialogOkButtonClicked() {
    if (m_nDialogKind == DIALOG_UNLOCK_SLOT)
        handleBuyCardSlot();
    else
        handleBuyStamina();
}
