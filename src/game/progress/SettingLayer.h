#pragma once

#include <string>
#include <vector>

#include "cloud/Networker.h"
#include "engine/ui/EditBox.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/PopDialogParent.h"

namespace eng {
class Object;
namespace ui {
class Button;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

/// The settings screen: the music and sound switches (kept in the profile), the feedback hand-over to the
/// host, the customer-service texts and the gift-code exchange. A typed code is checked by the cloud; an
/// accepted one grants the coins, diamonds, card and team slot that its reward text names, shows them in a
/// dialog and plays the card reveal for a card. Opened on the hub's stack from the player's head icon,
/// built on each opening and closed by its close button or the back key.
class SettingLayer : public BackkeyInterface,
                     public Networker,
                     public eng::ui::EditBoxDelegate,
                     public PopDialogParent {
  public:
    enum SettingLayerType { SETTING_PANEL = 0 };

    static constexpr const char* kLayoutFile = "UI/MainMenu/SettingLayer/SettingLayer_1.ExportJson";
    static constexpr int kMaxCodeLength = 24;

    /// The coins and diamonds granted by the gift code just redeemed, shown by the reward dialog, which
    /// then clears them.
    static inline int s_nCoinCount = 0;
    static inline int s_nDiamondCount = 0;

    /// A gift reward text read field by field: "coins,diamonds,card[,slot]". Amounts that are negative or
    /// no number read as 0; a card that names none of the kinds is no card; stars are held to 1-5 and the
    /// level to at least 1.
    struct GiftReward {
        bool valid = false;  ///< at least the three first fields
        int coins = 0;
        int diamonds = 0;
        bool hasCard = false;
        int camp = 0;
        int kind = 0;
        int stars = 1;
        int level = 1;
        bool hasSlot = false;
        int slot = 0;
    };
    [[nodiscard]] static GiftReward readGiftReward(const std::string& text);

    /// Registers the screen's factory with the hub (once, at start-up).
    static void registerScreen();
    [[nodiscard]] static SettingLayer* create(int type);
    bool init() override;

    void buttonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    void handleExchangeGiftCode(const std::string& code);
    /// The cloud's answer to a code: (success, `Networker::ExchangeResult` or null).
    void onExchangeGiftCodeResult(bool success, void* payload);
    /// Grants an accepted reward text.
    void grantGift(const std::string& rewardText);

    eng::Ref<eng::Node> createPopDialogContent() override;
    void popDialogOkButtonClicked() override {}

    [[nodiscard]] eng::ui::EditBox* getEditBox() const { return m_pEditBox; }
    [[nodiscard]] eng::ui::Button* getMusicButton() const { return m_pMusicButton; }
    [[nodiscard]] eng::ui::Button* getSoundButton() const { return m_pSoundButton; }

  private:
    [[nodiscard]] bool initWidgets();
    void decorate(eng::Node* panel, const eng::Vec2& frame, const eng::Vec2& title, const eng::Vec2& inset);
    void styleCustomerService();
    void createEditBox();
    void useLanguage();
    void showSwitches();
    void switchMusic();
    void switchSound();
    void grantCard(const GiftReward& reward);
    void grantSlot(int slot);
    void showNotice(const std::string& key);

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Button* m_pMusicButton = nullptr;
    eng::ui::Button* m_pSoundButton = nullptr;
    eng::ui::EditBox* m_pEditBox = nullptr;
};
