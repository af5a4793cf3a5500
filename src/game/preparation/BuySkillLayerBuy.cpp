/*
 * Handles what the player presses in the shop: buying goods, switching boosts on and off, and
 * starting the battle. buttonClicked finds which widget was pressed and passes its index to buy or
 * toggleEquip, which read the matching row of `kGoods`. Counts and money live in the `Player`
 * profile, the equip flags are the ones the rows point at, and the hub is refreshed after a
 * change. fight takes the stamina, the attempt and the equipped boosts, and saves before it hands
 * over to the loading screen.
 */
#include <algorithm>
#include <vector>

#include "battle/MainGame.h"
#include "data/Chapter.h"
#include "engine/scene/Director.h"
#include "engine/system/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"
#include "menu/TessaruneLoading.h"
#include "menu/TheTrialLayer.h"
#include "platform/JniUtil.h"
#include "preparation/BattlePreparePvEInfoLayer.h"
#include "preparation/BattlePreparingLayer.h"
#include "preparation/BuySkillLayer.h"
#include "preparation/BuySkillLayerTables.h"
#include "shop/ShopLayer.h"
#include "ui/common/ToastLayer.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

using buyskill::kGoods;

constexpr int kNoticeZ = 10000;
// Added to the trial's difficulty to give its stamina cost: difficulty 3 costs 3 + 5 = 8.
constexpr int kTrialCostBase = 5;
constexpr int kBoughtAmount = 1;
constexpr const char* kUseItemEvent = "USE_ITEM";
constexpr const char* kItemIdKey = "ITEMID";

Player& player() {
    return *Player::getInstance();
}

}  // namespace

void BuySkillLayer::buttonClicked(eng::Object* sender, eng::ui::TouchEventType type) {
    auto* button = dynamic_cast<eng::ui::Button*>(sender);
    // Past this check `button` is not null, so the null `equip` of an item can never match it in
    // the loop below.
    if (type != eng::ui::TouchEventType::Ended || !button)
        return;
    Util::playSound(buyskill::kClickSound);
    if (button == m_pFightButton) {
        fight();
        return;
    }
    for (int n = 0; n < GOODS_COUNT; ++n) {
        const auto goods = static_cast<Goods>(n);
        if (button == m_widgets[goods].buy)
            buy(goods);
        else if (button == m_widgets[goods].equip)
            toggleEquip(goods);
    }
}

// Having exactly the price is enough. The money leaves the profile here, before the goods are
// added, so a caller that gets true has to credit the goods and save both together.
bool BuySkillLayer::checkMonkeyEnough(bool coin, int price) {
    const int have = coin ? player().getCoin() : player().getDiamond();
    if (have >= price) {
        if (coin)
            player().updateCoin(-price);
        else
            player().updateDiamond(-price);
        return true;
    }
    // Without the hub there is nowhere to show the notice or the store, so the purchase is just
    // refused.
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    if (!hub)
        return false;
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 centre =
        eng::Director::getInstance()->getVisibleOrigin() + eng::Vec2{size.width / 2, size.height / 2};
    Util::showToastLayer(hub, kNoticeZ, centre,
                         coin ? ToastLayer::COIN_NOT_ENOUGH : ToastLayer::DIAMOND_NOT_ENOUGH);
    // The store is told the shortfall, not the price: with 650 coins against a price of 800 it
    // gets 150.
    if (Tutorial::isFinished()) {
        ShopLayer::setDirectPay(
            coin ? ShopLayer::ShopPopDilogType::COIN : ShopLayer::ShopPopDilogType::DIAMOND, price - have);
        hub->showShopLayer();
    }
    return false;
}

// Pays `m_prices`, the price held by the layer, while the report below sends the row's own
// `reportedPrice`. One save after the count has grown stores the payment and the goods together.
void BuySkillLayer::buy(Goods goods) {
    const buyskill::GoodsRow& row = kGoods[goods];
    if (!checkMonkeyEnough(row.coins, m_prices[goods]))
        return;
    player().*row.count += kBoughtAmount;
    player().save2Flash();
    m_widgets[goods].count->setString(std::to_string(player().*row.count));
    // Only boosts have a flag. A bought boost is reported and equipped straight away; an item is
    // done once its count is shown.
    if (row.equipped) {
        eng::Analytics::buy(row.reportedItem, kBoughtAmount, row.reportedPrice);
        JniUtil::eventLog(kUseItemEvent, kItemIdKey, row.reportedItem);
        showGoods(goods);
        *row.equipped = true;
        setEquipLook(goods, true);
    }
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->refreshUI();
}

// For boosts only, since it dereferences the row's flag. The flag changes in memory and is not
// saved here.
void BuySkillLayer::toggleEquip(Goods goods) {
    bool& equipped = *kGoods[goods].equipped;
    equipped = !equipped;
    setEquipLook(goods, equipped);
    // Equipping the boss boost is what the pointer asks for, so it goes as soon as that is done.
    if (goods == BOSS && equipped && MainMenuScene::s_ptrMainMenu)
        Tutorial::hideClickTip(MainMenuScene::s_ptrMainMenu);
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->refreshUI();
}

void BuySkillLayer::freeButtonClicked(eng::Object* /*sender*/, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::Ended)
        JniUtil::showOfferwall();
}

// ----- Fight -----

void BuySkillLayer::fight() {
    // All that the battle costs is taken before the loading starts, and the save below covers the
    // stamina and the boosts in one go.
    reduceStaminaForBattle(staminaCost());
    takeAttempt();
    // Stops at `kBoostCount` because the rows after it have a null `equipped`.
    for (int n = 0; n < kBoostCount; ++n)
        if (*kGoods[n].equipped)
            player().*kGoods[n].count -= 1;
    player().save2Flash();
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    TessaruneLoading::loading(TessaruneLoading::LoadingLayer::HubToBattle,
                              hub ? static_cast<eng::Node*>(hub) : getParent());
    Util::playSound(buyskill::kFightSound);
    if (hub)
        hub->refreshUI();
}

int BuySkillLayer::staminaCost() {
    if (MainGame::s_mainGameType == MainGame::MAIN_GAME_TRIAL)
        return TheTrialLayer::getDifficulty() + kTrialCostBase;
    return Chapter::getCurStageStaminaCost();
}

void BuySkillLayer::reduceStaminaForBattle(int cost) {
    // A cost equal to the stamina left can still be paid.
    if (player().Stamina >= cost)
        player().updateStamina(-cost, false);
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->updateStaminaTimeCountDown();
}

void BuySkillLayer::takeAttempt() {
    if (MainGame::s_mainGameType == MainGame::MAIN_GAME_TRIAL) {
        BattlePreparingLayer::refreshTrialChance();
        return;
    }
    // Normal stages have no limit on attempts, so nothing is counted.
    if (Chapter::s_gameDifficulty == Chapter::NORMAL)
        return;
    // The stage panel of the open team preparation counts the attempt, shows it and saves.
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    // The slot holds a general screen pointer; the cast gives null when no team preparation is
    // there, and the attempt is then stored directly.
    auto* preparation =
        hub ? dynamic_cast<BattlePreparingLayer*>(*hub->getScreenSlot(MainMenuScene::Screen::BattlePreparing))
            : nullptr;
    if (BattlePreparePvEInfoLayer* panel = preparation ? preparation->getInfoLayer() : nullptr) {
        panel->updateClearChance(-1);
        return;
    }
    spendStageAttempt();
}

void BuySkillLayer::spendStageAttempt() {
    const std::vector<int>& list =
        Chapter::s_gameDifficulty == Chapter::HELL ? player().HellClearChance : player().ClearChance;
    // The lists count from stage 1 at index 0. A stage past the end of its list has no entry yet
    // and counts as having all its attempts: with two entries, stage 3 gives index 2, so
    // kFullAttempts - 1 is stored.
    const auto entry = static_cast<std::size_t>(Chapter::getCurStage() - 1);
    const int left = entry < list.size() ? list[entry] : BattlePreparePvEInfoLayer::kFullAttempts;
    // Never goes below zero, even when no attempt was left.
    BattlePreparePvEInfoLayer::storeStageAttempts(std::max(0, left - 1));
    player().save2Flash();
}
