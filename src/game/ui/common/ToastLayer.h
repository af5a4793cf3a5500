#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Layer.h"

namespace eng {
class Label;
class Scale9Sprite;
}  // namespace eng

/// A transient notice: one line of white text on a dark plate that fades in, stays two seconds, fades out
/// and removes itself. Only one notice exists at a time; asking for another while one shows gives
/// nothing, and there is no queue. Shown through `Util::showToastLayer`; its parent owns it, and it goes
/// with its parent if that closes first. The text is a key of the text table (`TextTable`) in the current
/// language, with an optional suffix, or the caller's own text.
class ToastLayer : public eng::Layer {
  public:
    /// Every notice is a text notice.
    enum ToastLayerType : std::int32_t { TEXT = 0 };

    /// A new notice, or null while another one shows. With `raw` the key is the text itself; else the
    /// text is the key's value (empty for an empty key) followed by `suffix`.
    [[nodiscard]] static ToastLayer* create(const std::string& key, bool raw, const std::string& suffix);
    bool init(const std::string& text);
    ~ToastLayer() override;

    void onExit() override;

    [[nodiscard]] const std::string& getText() const { return text_; }
    [[nodiscard]] eng::Label* getLabel() const { return label_; }
    [[nodiscard]] eng::Scale9Sprite* getBackground() const { return background_; }

    /// True from the creation of a notice until it removes itself, leaves the scene or is dropped.
    static inline bool s_isShowingToastLayer = false;

    static constexpr float FADE_IN_SECONDS = 0.5f;
    static constexpr float HOLD_SECONDS = 2.0f;
    static constexpr float FADE_OUT_SECONDS = 0.5f;
    static constexpr int FONT_SIZE = 30;

    // The notice keys of the text table.
    static const std::string COIN_NOT_ENOUGH;
    static const std::string DIAMOND_NOT_ENOUGH;
    static const std::string STAMINA_NOT_ENOUGH;
    static const std::string RANK_NOT_ENOUGH;
    static const std::string ALREADY_MAX_LV;
    static const std::string NO_CARD;
    static const std::string MISSION_UNDONE;
    static const std::string NO_CHANCE;
    static const std::string STAGE_NOT_PASS;
    static const std::string SWEEP_CONDITION;
    static const std::string NEED_RANK_12;
    static const std::string NEED_RANK_24;
    static const std::string NEED_NORMAL_CLEARED;
    static const std::string NEED_NORMAL_CHAPTRE6;
    static const std::string NEED_LASTER_CHAPTER_CLEARED;
    static const std::string NEED_UNLOCK_RANK;
    static const std::string TRIAL_FOOTMAN_OPEN_TIP;
    static const std::string TRIAL_RIDER_OPEN_TIP;
    static const std::string TRIAL_SHOOTER_OPEN_TIP;
    static const std::string EVOLVE_LACK_CARD;
    static const std::string EVOLVE_USE_DIAMOND_LACK_CARD;
    static const std::string SELL_LAST_CARD;
    static const std::string CONNECT_TO_NET_FAILED;
    static const std::string EVOLVE_NO_5_STARS;
    static const std::string CAN_NOT_UPGRADE;
    static const std::string NO_AUTO_CARD_4_UPGRADE;
    static const std::string CARD_LEVEL_MAX;
    static const std::string NEED_VIP_FOR_AUTO;
    static const std::string CARD_LEVEL_AND_STARS_MAX;
    static const std::string GET_MONTH_CARD_ERROR;
    static const std::string BUY_MONTH_CARD_OK;
    static const std::string BUY_GIFT_PACK_OK;
    static const std::string INVALID_GIFT_CODE;
    static const std::string HAS_BOUGHT_MONTH_CARD;
    static const std::string HAS_OWN_VIP;
    static const std::string HAS_CHANGED_NAME;
    static const std::string COIN;
    static const std::string NEED;
    static const std::string NEED_RANK_8;
    static const std::string NEED_RANK_3;
    static const std::string NEED_RANK_6;
    static const std::string LOGIN_REWARD;
    static const std::string LOGIN;
    static const std::string TRIAL_ENDLESS_OPEN_TIP;
    static const std::string NO_SKILL;
    static const std::string CANT_CHANGE_NAME;
    static const std::string CARD_EVOLVE_LV_NOT_ENOUTH;
    static const std::string WAIT_FOR_NETWORK;
    static const std::string ONLY_RIDER;
    static const std::string ONLY_FOOTMAN;
    static const std::string ONLY_SHOOTER;
    static const std::string PUMPKIN_CANNOT_BE_SELECTED;

  private:
    /// Builds the label and the plate of a notice of the kind and starts their animation.
    void initWithType(ToastLayerType type);
    /// The end of the animation: the notice removes itself.
    void finish();
    void releaseFlag();

    ToastLayerType type_ = TEXT;
    std::string text_;
    eng::Label* label_ = nullptr;
    eng::Scale9Sprite* background_ = nullptr;
    /// Whether this notice holds `s_isShowingToastLayer`, so that only it clears the flag.
    bool holdsFlag_ = false;
};
