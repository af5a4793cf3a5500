#pragma once

#include <array>

#include "ui/common/BackkeyInterface.h"

namespace eng::ui {
class Button;
class ImageView;
class Widget;
enum class TouchEventType;
}  // namespace eng::ui

class GameCompleteLayer;

/// The five-star rating dialog that a won campaign stage's result screen shows over itself after the lucky
/// draw. Four or five stars and OK send the player to the host's store rating; fewer stars offer feedback.
/// OK records in the profile that the game was rated (`HasRateGame`), so the dialog is not offered again;
/// feedback alone does not. It has no close button: it closes through OK, once stars are chosen, or through
/// feedback, by asking its result screen (`GameCompleteLayer::hideRateLayer`). Made only by the result
/// screen's pop-up factory.
class RateLayer : public BackkeyInterface {
  public:
    static constexpr const char* kLayoutFile = "UI/MainMenu/RateLayer/RateLayer_1.ExportJson";
    static constexpr int kStarCount = 5;
    /// From this many stars OK asks the host to rate; below it feedback is offered.
    static constexpr int kRatingStars = 4;

    /// Registers the dialog's maker with the result screen (once, at start-up).
    static void registerPopup();
    [[nodiscard]] static RateLayer* create();
    bool init() override;

    void buttonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type);

    void setOwner(GameCompleteLayer* owner) { m_pOwner = owner; }
    [[nodiscard]] int getStars() const { return m_nStars; }
    [[nodiscard]] eng::ui::Button* getOkButton() const { return m_pOk; }
    [[nodiscard]] eng::ui::Button* getFeedbackButton() const { return m_pFeedback; }
    [[nodiscard]] eng::ui::ImageView* getLitStar(int stars) const { return m_litStars.at(stars - 1); }

  private:
    void initWidgets();
    void chooseStars(int stars);
    void close();

    GameCompleteLayer* m_pOwner = nullptr;
    eng::ui::Button* m_pOk = nullptr;
    eng::ui::Button* m_pFeedback = nullptr;
    eng::ui::Button* m_pStore = nullptr;
    std::array<eng::ui::Button*, kStarCount> m_starButtons{};
    std::array<eng::ui::ImageView*, kStarCount> m_litStars{};
    int m_nStars = 0;
    bool m_bReady = false;
};
