#pragma once

#include <array>
#include <string>

#include "ui/common/BackkeyInterface.h"

namespace eng {
class Object;
namespace ui {
class Button;
class ImageView;
class TextAtlas;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

/// The pre-battle shop, the last screen before a campaign or trial battle. The player buys and equips the
/// four boosts of the coming battle (the `Skill` equip flags) and buys the three battle items; its Fight
/// button takes the stamina and the attempt, spends the equipped boosts, saves and starts the battle through
/// the loading screen. Team preparation opens it on the hub's stack, one per fight attempt; the back key
/// closes it and spends nothing.
class BuySkillLayer : public BackkeyInterface {
  public:
    static constexpr const char* kLayoutFile = "UI/MainMenu/BuySkillLayer/BuySkillLayer_1.ExportJson";
    /// The four boosts, then the three items, in the order of the goods table.
    enum Goods { EXP, PROPERTY, SPEED, BOSS, FIRE_BALL, MINE, WALL, GOODS_COUNT };
    static constexpr int kBoostCount = 4;
    /// The buy buttons' caption image carries this tag.
    static constexpr int kBuyCaptionTag = 764574;

    /// Registers the screen's factory with the hub (once, at start-up).
    static void registerScreen();
    /// The shop with its fixed prices; null on failure.
    [[nodiscard]] static BuySkillLayer* create();
    bool init() override;

    /// The touch handler of the Fight, buy and equip buttons (acts on touch ended).
    void buttonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    /// Takes the price in coins (`coin`) or diamonds when there is enough; otherwise the notice and, after
    /// the tutorial, the store on the shortfall. The caller saves.
    [[nodiscard]] bool checkMonkeyEnough(bool coin, int price);
    /// Takes the stamina when there is enough; the hub's countdown is realigned in every case.
    static void reduceStaminaForBattle(int cost);
    void freeButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);

    [[nodiscard]] eng::ui::Button* getBuyButton(Goods goods) const { return m_widgets[goods].buy; }
    [[nodiscard]] eng::ui::Button* getEquipButton(Goods goods) const { return m_widgets[goods].equip; }
    [[nodiscard]] eng::ui::TextAtlas* getCountLabel(Goods goods) const { return m_widgets[goods].count; }
    [[nodiscard]] eng::ui::TextAtlas* getPriceLabel(Goods goods) const { return m_widgets[goods].price; }
    [[nodiscard]] eng::ui::Button* getFightButton() const { return m_pFightButton; }
    [[nodiscard]] eng::ui::Button* getFreeButton() const { return m_pFreeButton; }

  private:
    /// The widgets of one goods; `equip` and `currency` are null for the items.
    struct GoodsWidgets {
        eng::ui::Button* buy = nullptr;
        eng::ui::Button* equip = nullptr;
        eng::ui::TextAtlas* price = nullptr;
        eng::ui::TextAtlas* count = nullptr;
        eng::ui::ImageView* currency = nullptr;
    };

    [[nodiscard]] bool bindWidgets(eng::ui::Widget* root);
    [[nodiscard]] bool bindGoods(eng::ui::Widget* root, Goods goods);
    void initWidgets();
    void showGoods(Goods goods);
    void setEquipLook(Goods goods, bool equipped);
    void useEnglishImages(eng::ui::Widget* root);
    void addSwords();
    void addOfferwallButton();
    [[nodiscard]] static bool grantsFreeBossBoost();
    void pointAtFreeBossBoost();
    /// Each frame while the boss boost's pointer shows: lifts it once another screen covers the shop.
    void watchBossPointer();

    void buy(Goods goods);
    void toggleEquip(Goods goods);
    void fight();
    /// One attempt of the trial kind, or of the hard or hell stage, spent and saved.
    static void takeAttempt();
    static void spendStageAttempt();
    [[nodiscard]] static int staminaCost();

    std::array<int, GOODS_COUNT> m_prices{};
    std::array<GoodsWidgets, GOODS_COUNT> m_widgets{};
    eng::ui::Button* m_pFightButton = nullptr;
    eng::ui::Button* m_pFreeButton = nullptr;
};
