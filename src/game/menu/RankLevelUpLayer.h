#pragma once

#include <array>

#include "ui/common/BackkeyInterface.h"

namespace eng {
class LayerColor;
class Node;
namespace ui {
class Button;
class ImageView;
class Text;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

/// The level-up notice: a small pop-up over the screen where team experience was gained (the battle
/// result, the missions screen) that shows team level, stamina, stamina cap and the castle's level cap
/// before and after, and the feature the new level unlocks. It lives from `showRankLvUpLayer` to its close,
/// by its button or the back key (in a battle too), and owns the grey layer it puts beneath itself.
class RankLevelUpLayer : public BackkeyInterface {
  public:
    static constexpr const char* kLayoutFile = "UI/MainMenu/RankLevelUpLayer/RankLevelUpLayer_1.ExportJson";
    static constexpr int kNoticeZ = 9999;
    static constexpr int kGrayLayerZ = 9998;
    /// The team levels that open a feature.
    static constexpr int kArenaLevel = 3;
    static constexpr int kTrialLevel = 20;
    static constexpr int kTextCount = 14;

    /// The four values before and after the experience: team level, stamina, stamina cap, castle level cap.
    static inline int s_nPreRankLv = 0;
    static inline int s_nPreStamina = 0;
    static inline int s_nPreStaminaLimit = 0;
    static inline int s_nPreCityLv = 0;
    static inline int s_nCurrentRankLv = 0;
    static inline int s_nCurrentStamina = 0;
    static inline int s_nCurrentStaminaLimit = 0;
    static inline int s_nCurrentCityLv = 0;

    /// Records the "before" values; callers call it right before they add team experience.
    static void getPreStatus();
    /// Records the "after" values.
    static void getCurrentStatus();
    /// Opens the notice on `parent` (at its origin, z 9999) over a grey layer at z 9998, popping in.
    static RankLevelUpLayer* showRankLvUpLayer(eng::Node* parent);

    [[nodiscard]] static RankLevelUpLayer* create();
    bool init() override;
    void initWidgets();
    void setAllLabelStrings();
    void rankLvUpCloseButtonCallback(eng::ui::Widget* sender, eng::ui::TouchEventType type);

    [[nodiscard]] eng::ui::Button* getCloseButton() const { return m_pCloseButton; }
    [[nodiscard]] eng::LayerColor* getGrayLayer() const { return m_pGrayLayer; }

  protected:
    void closeByBackKey() override;
    [[nodiscard]] bool closesInBattle() const override { return true; }

  private:
    void bindTexts(eng::ui::Widget* root);
    void styleTexts();
    void addBackdrop(eng::ui::Widget* root);
    void useEnglishTexts();
    void close();

    // The fourteen texts, in the order of `texts`: four captions, then the before and after figures.
    eng::ui::Text* m_pRankLvLabel = nullptr;
    eng::ui::Text* m_pStaminaLabel = nullptr;
    eng::ui::Text* m_pStaminaLimitLabel = nullptr;
    eng::ui::Text* m_pCityLvLabel = nullptr;
    eng::ui::Text* m_pPreLvLabel = nullptr;
    eng::ui::Text* m_pCurrentLvLabel = nullptr;
    eng::ui::Text* m_pPreStaminaLabel = nullptr;
    eng::ui::Text* m_pCurrentStaminaLabel = nullptr;
    eng::ui::Text* m_pPreStaminaLimitLabel = nullptr;
    eng::ui::Text* m_pCurrentStaminaLimitLabel = nullptr;
    eng::ui::Text* m_pPreCityLvLimitLabel = nullptr;
    eng::ui::Text* m_pCurrentCityLimitLabel = nullptr;
    std::array<eng::ui::Text*, kTextCount> m_texts{};
    eng::ui::Button* m_pCloseButton = nullptr;
    eng::ui::Text* m_pUnlockLabel = nullptr;
    eng::ui::Text* m_pUnlockDetail = nullptr;
    eng::LayerColor* m_pGrayLayer = nullptr;
    eng::ui::ImageView* m_pTitle = nullptr;
};
