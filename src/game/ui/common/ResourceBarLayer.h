#pragma once

#include <cstdint>

#include "engine/scene/Layer.h"
#include "ui/common/PopDialogParent.h"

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

/// How one of the two resource bars differs from the other.
struct ResourceBarStyle {
    const char* layoutFile;
    /// Character spacing of the digit labels.
    float coinSpacing;
    float diamondSpacing;
    float staminaSpacing;
    float totalStaminaSpacing;
    float countdownSpacing;
    /// The pulse swells a label to `pulseScale` and settles it at `restScale`, where its digits rest.
    float pulseScale;
    float restScale;
    /// Whether the countdown to the next stamina point can show at all.
    bool hasCountdown;
    /// Whether the back button shows when the bar is built.
    bool showsBackButton;
};

/// The body that both resource bars share: the player's coins, diamonds and stamina (current over full)
/// with plus buttons that open the store or offer stamina for diamonds, and a countdown to the next
/// stamina point. The bar is a full-screen layer holding its layout; every value it shows is read from the
/// profile when `refreshUI` runs. The hub creates one bar of each kind, keeps them for its whole life,
/// refreshes them after every change and ticks the countdown once a second; the bars exist only while the
/// hub does. Buying stamina goes through the pop-up dialog, whose owner the bar is.
class ResourceBarLayer : public eng::Layer, public PopDialogParent {
  public:
    /// What the dialog selector asks for: the buy-stamina content.
    static constexpr std::int32_t BUY_STAMINA_DIALOG = 0;
    /// The tag (and z-order) of the buy-stamina dialog on the bar.
    static constexpr int BUY_STAMINA_DIALOG_TAG = 1;
    /// Stamina for diamonds: this many points for this many diamonds.
    static constexpr int STAMINA_BOUGHT = 50;
    static constexpr int STAMINA_PRICE = 50;
    /// The z-order of the not-enough-diamonds notice on the hub.
    static constexpr int NOTICE_Z = 10000;
    /// Seconds of each half of the pulse.
    static constexpr float PULSE_SECONDS = 0.2f;

    bool init() override;

    /// Writes the profile's stamina, full stamina, diamonds and coins into the labels.
    void refreshUI();
    /// Shows the countdown when asked while stamina is below full and no screen is open on the hub;
    /// hides it in every other case.
    void showStaminaRecoverTime(bool show);
    /// Writes the countdown as two digits each; hides it once stamina is full or a screen is open.
    void updateStaminaRecoverTime(int minutes, int seconds);
    /// Buys stamina for diamonds, or with too few sends the player to the store with the shortfall.
    void handleBuyStamina();
    /// The bar's pulse, on any node: a swell and a settle back to the digits' resting scale.
    void showScaleAction(eng::Node* node);

    void addCoinButtonCallback(eng::Object* sender, eng::ui::TouchEventType type);
    void addDiamondButtonCallback(eng::Object* sender, eng::ui::TouchEventType type);
    void addStaminaButtonCallback(eng::Object* sender, eng::ui::TouchEventType type);
    void handleLayerBackCallBack(eng::Object* sender, eng::ui::TouchEventType type);

    eng::Ref<eng::Node> createPopDialogContent() override;
    void popDialogOkButtonClicked() override;
    void popDialogCancelButtonClicked() override;

    [[nodiscard]] const ResourceBarStyle& getStyle() const { return m_style; }
    [[nodiscard]] eng::ui::Widget* getRoot() const { return m_pRoot; }
    [[nodiscard]] eng::ui::Button* getBackButton() const { return m_pBackButton; }
    [[nodiscard]] eng::ui::TextAtlas* getCoinLabel() const { return m_pCoinNum; }
    [[nodiscard]] eng::ui::TextAtlas* getDiamondLabel() const { return m_pDiamondNum; }
    [[nodiscard]] eng::ui::TextAtlas* getStaminaLabel() const { return m_pStaminaNum; }
    [[nodiscard]] eng::ui::TextAtlas* getTotalStaminaLabel() const { return m_pTotalStaminaNum; }
    [[nodiscard]] eng::ui::TextAtlas* getMinuteLabel() const { return m_pMinuteNum; }
    [[nodiscard]] eng::ui::TextAtlas* getSecondLabel() const { return m_pSecondNum; }
    [[nodiscard]] eng::ui::ImageView* getColonImage() const { return m_pColon; }

  protected:
    explicit ResourceBarLayer(const ResourceBarStyle& style) : m_style(style) {}

  private:
    [[nodiscard]] bool loadLayout();
    [[nodiscard]] bool bindWidgets();
    void setSpacings();
    void bindTouches();
    void setCountdownVisible(bool visible);
    static void openStoreOnRelease(eng::ui::TouchEventType type);
    void sendToStoreForDiamonds();
    void buyStamina();
    [[nodiscard]] static bool countdownAllowed();

    const ResourceBarStyle& m_style;
    eng::ui::Widget* m_pRoot = nullptr;
    // The widgets belong to the layout.
    eng::ui::TextAtlas* m_pMinuteNum = nullptr;
    eng::ui::TextAtlas* m_pSecondNum = nullptr;
    eng::ui::ImageView* m_pColon = nullptr;
    eng::ui::Button* m_pBackButton = nullptr;
    eng::ui::TextAtlas* m_pCoinNum = nullptr;
    eng::ui::TextAtlas* m_pDiamondNum = nullptr;
    eng::ui::TextAtlas* m_pStaminaNum = nullptr;
    std::int32_t m_nDialogType = BUY_STAMINA_DIALOG;
    eng::ui::Button* m_pAddCoinButton = nullptr;
    eng::ui::Button* m_pAddDiamondButton = nullptr;
    eng::ui::Button* m_pAddStaminaButton = nullptr;
    eng::ui::TextAtlas* m_pTotalStaminaNum = nullptr;
    eng::ui::ImageView* m_pCoinPlate = nullptr;
    eng::ui::ImageView* m_pDiamondPlate = nullptr;
    eng::ui::ImageView* m_pStaminaPlate = nullptr;
};
