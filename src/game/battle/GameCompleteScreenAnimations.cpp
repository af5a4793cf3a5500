// The result screen's animations: the pop-in, rolling figures, landing stars, the shake, the rank bar and
// the cards.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "battle/GameCompleteLayer.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ProgressActions.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"

namespace {

// The pop-in starts at a tenth of full size and takes 0.37 seconds in its three steps.
constexpr float kPopStartScale = 0.1f;
constexpr float kPopGrowTime = 0.15f;
constexpr float kPopSettleFactor = 0.95f;
constexpr float kPopSettleTime = 0.12f;
constexpr float kPopBackTime = 0.1f;

constexpr float kExperienceRollTime = 1;
constexpr float kCoinRollTime = 1.5f;
constexpr float kDiamondRollTime = 1;
// The shortest time between two changes of a rolling figure. It limits the number of actions made
// for large amounts.
constexpr float kMinRollStep = 0.05f;
// The same colour is defined again beside the layout code for the light; change both together, or
// the light and the figures of a loss no longer match.
constexpr eng::Color3B kLossTint{92, 115, 160};
constexpr const char* kMinusFrame = "game_complete_minus.png";

constexpr float kFirstStarDelay = 0.5f;
constexpr float kStarInterval = 0.3f;
constexpr float kStarStartScale = 3.5f;
constexpr float kStarRestScale = 1.1f;
constexpr float kStarLandTime = 0.3f;
constexpr std::uint8_t kAlmostClear = 1;

constexpr float kShakeDistance = 10;
constexpr float kShakeTime = 0.02f;

// The time for a whole level; part of a level takes the same part of this time, so the bar moves
// at one speed.
constexpr float kBarSecondsPerLevel = 2;
constexpr float kFullBar = 100;

constexpr float kCardInterval = 0.2f;
constexpr float kCardStartScale = 0.85f;
constexpr float kCardRestScale = 0.75f;
constexpr float kCardGrowTime = 0.2f;
// The dropped card's offsets add up to zero: it starts 150 to the right, slides 160 to the left
// and settles back by 10. Changing one of the three leaves the card beside its placeholder.
constexpr float kDropStartOffset = 150;
constexpr float kDropScale = 0.7f;
constexpr float kDropDelay = 1;
constexpr float kSweepDropDelay = 0.5f;
constexpr float kDropSlideTime = 0.2f;
constexpr float kDropSlide = -160;
constexpr float kDropSettle = 10;
constexpr float kDropSettleTime = 0.042f;

constexpr const char* kRecordFrame = "en_game_complete_new_record.png";
constexpr eng::Vec2 kRecordPosition{260, 480};
constexpr float kRecordStartScale = 2.5f;
constexpr float kRecordDelay = 0.4f;
constexpr float kRecordLandTime = 0.4f;

/// A sprite or widget lands: it fades in while it shrinks to `scale`, easing back in.
eng::FiniteTimeAction* land(float time, float scale) {
    // Fade and shrink run together. The shrink starts from whatever scale the node has, so the
    // caller sets the large starting scale beforehand.
    return eng::Spawn::create(eng::FadeIn::create(time),
                              eng::EaseBackIn::create(eng::ScaleTo::create(time, scale)));
}

}  // namespace

// Grows the layer to `scale`, dips to 95 percent of it and returns. The argument is the final
// resting scale of the whole screen.
void GameCompleteLayer::showPopAction(float scale) {
    setScale(kPopStartScale);
    runAction(eng::Sequence::create(eng::ScaleTo::create(kPopGrowTime, scale),
                                    eng::ScaleTo::create(kPopSettleTime, kPopSettleFactor * scale),
                                    eng::ScaleTo::create(kPopBackTime, scale)));
}

void GameCompleteLayer::showReward(int stars, int experience, int coins, int diamonds) {
    (void)stars;
    // The arena's loss shows its score change as a figure beside the minus sign.
    showNumberAddAction(atlas("AtlasLabel_xp"), std::abs(experience), kExperienceRollTime);
    // Coins and diamonds go in with their sign, unlike the experience above, so a negative amount
    // would stay at 0.
    showNumberAddAction(atlas("AtlasLabel_total_coin"), coins, kCoinRollTime);
    showNumberAddAction(atlas("AtlasLabel_total_diamond"), diamonds, kDiamondRollTime);
    // The rank is written at once; runRankBar writes it again each time the bar completes a level.
    atlas("AtlasLabel_rank")->setString(std::to_string(Player::getInstance()->Rank));
    if (m_type == GAME_COMPLETE_PVE_FAILED || m_type == GAME_COMPLETE_PVP_FAILED ||
        m_type == GAME_COMPLETE_TRIAL_FAILED)
        showLossTints();
}

void GameCompleteLayer::showLossTints() {
    for (const char* name :
         {"AtlasLabel_xp", "AtlasLabel_total_coin", "AtlasLabel_total_diamond", "AtlasLabel_rank",
          "Image_rank_lv_win", "Image_xp_plus", "Image_coin_plus", "Image_diamond_plus", "Image_pvp_plus"})
        getWidget(name)->setColor(kLossTint);
    // Together with the absolute value in showReward, the minus sign makes a lost arena's score
    // read as a deduction.
    if (m_type == GAME_COMPLETE_PVP_FAILED)
        image("Image_pvp_plus")->loadTexture(kMinusFrame);
}

// Rolls a label from 0 up to `amount` over `duration` by a chain of short waits and updates. An
// amount of zero or less leaves the label at "0".
void GameCompleteLayer::showNumberAddAction(eng::ui::TextAtlas* label, int amount, float duration) {
    label->setString("0");
    resetCurrentLabelNum(label);
    if (amount <= 0)
        return;
    // Small amounts go up by one a step: 4 in one second gives 4 steps of 0.25 seconds. Larger
    // ones are held to 0.05 seconds a step: 100 in one second gives 20 steps of 5.
    const float step = std::max(duration / static_cast<float>(amount), kMinRollStep);
    const int steps = static_cast<int>(duration / step);
    const float increment = static_cast<float>(amount) / (duration / step);
    std::vector<eng::FiniteTimeAction*> actions;
    for (int i = 0; i < steps; ++i) {
        actions.push_back(eng::DelayTime::create(step));
        actions.push_back(eng::CallFunc::create([this, label, increment] {
            // Only the shown text is cut to a whole number; the running value keeps its fraction.
            // With 30 in one second the increment is 1.5 and the label reads 1, 3, 4, 6.
            label->setString(std::to_string(static_cast<int>(getCurrentLabelNum(label, increment))));
        }));
    }
    // The last action writes the exact amount, which makes up for a step count cut to a whole
    // number and for float rounding.
    actions.push_back(eng::CallFunc::create([this, label, amount] {
        label->setString(std::to_string(amount));
        resetCurrentLabelNum(label);
    }));
    label->runAction(eng::Sequence::createWithVector(actions));
}

// Adds `step` to the label's running value and returns the sum, so each call changes state. Values
// are kept per label, which lets the three figures roll at the same time.
float GameCompleteLayer::getCurrentLabelNum(eng::ui::TextAtlas* label, float step) {
    return m_labelValues[label] += step;
}

void GameCompleteLayer::resetCurrentLabelNum(eng::ui::TextAtlas* label) {
    m_labelValues[label] = 0;
}

// Lands the stars one by one, shaking the layer at each landing. Continue takes no touches from
// the start until the last star is down.
void GameCompleteLayer::showStar(int stars) {
    eng::ui::Button* next = button("Button_continue");
    next->setTouchEnabled(false);
    // At least one star lands, even when `stars` is 0, because the landing is also what turns
    // Continue back on.
    const int shown = std::max(stars, 1);
    for (int i = 0; i < shown && i < static_cast<int>(m_starImages.size()); ++i) {
        eng::ui::ImageView* star = m_starImages[static_cast<std::size_t>(i)];
        const bool last = i == shown - 1;
        // Star i starts after 0.5 + 0.3 * i seconds and lands 0.3 seconds later, so with three
        // stars the last one is down after 1.4 seconds.
        star->runAction(eng::Sequence::create(
            eng::DelayTime::create(kFirstStarDelay + kStarInterval * static_cast<float>(i)),
            eng::CallFunc::create([star] {
                // The large, nearly clear starting state is set just before the landing, as the
                // fade and shrink start from it.
                star->setVisible(true);
                star->setOpacity(kAlmostClear);
                star->setScale(kStarStartScale);
            }),
            land(kStarLandTime, kStarRestScale), eng::CallFunc::create([this, next, last] {
                shakeLayer();
                if (last)
                    next->setTouchEnabled(true);
            })));
    }
}

// Both moves are relative and cancel out, so the layer ends where it was even if something else
// moves it meanwhile.
void GameCompleteLayer::shakeLayer() {
    runAction(eng::Sequence::create(eng::MoveBy::create(kShakeTime, {0, -kShakeDistance}),
                                    eng::MoveBy::create(kShakeTime, {0, kShakeDistance})));
}

// Runs the bar from the old experience to the player's present one. The player must already hold
// the new rank and experience, while the old values come in as arguments.
void GameCompleteLayer::runRankBar(int levels, int oldExperience, int oldNeed) {
    if (!m_pRankBar)
        return;
    const Player* player = Player::getInstance();
    const int need = player->getNextLevelExp();
    const float gathered = need > 0 ? static_cast<float>(player->CurrentLvExp) / static_cast<float>(need) : 0;
    // Without a new level the bar goes straight to its new share, at once and without
    // m_rankBarDelay. Going from 25 to 75 percent takes one second.
    if (levels <= 0) {
        const float from = m_pRankBar->getPercentage();
        m_pRankBar->runAction(
            eng::ProgressTo::create((gathered - from / kFullBar) * kBarSecondsPerLevel, gathered * kFullBar));
        return;
    }
    // Runs at each full bar: it empties the bar for the next fill, refreshes the rank and opens
    // the level-up display.
    auto levelUp = [this] {
        m_pRankBar->setPercentage(0);
        atlas("AtlasLabel_rank")->setString(std::to_string(Player::getInstance()->Rank));
        showLevelUpAction();
    };
    // The part of the old level still to be filled: with 30 of 120 it is 0.75, which takes 1.5
    // seconds.
    const float firstFill =
        oldNeed > 0 ? static_cast<float>(oldNeed - oldExperience) / static_cast<float>(oldNeed) : 0;
    std::vector<eng::FiniteTimeAction*> steps;
    steps.push_back(eng::DelayTime::create(m_rankBarDelay));
    steps.push_back(eng::ProgressTo::create(firstFill * kBarSecondsPerLevel, kFullBar));
    steps.push_back(eng::CallFunc::create(levelUp));
    // The first level was filled above, so the loop starts at 1: three levels give two more full
    // runs.
    for (int i = 1; i < levels; ++i) {
        steps.push_back(eng::ProgressFromTo::create(kBarSecondsPerLevel, 0, kFullBar));
        steps.push_back(eng::CallFunc::create(levelUp));
    }
    // The last levelUp left the bar at 0, so this fills just the share gathered in the present
    // level.
    steps.push_back(eng::ProgressTo::create(kBarSecondsPerLevel * gathered, gathered * kFullBar));
    m_pRankBar->runAction(eng::Sequence::createWithVector(steps));
}

// Makes a hidden view of a card at the place of `at`, moved by `dx`. The view becomes a child of
// this layer, so the position goes from the placeholder's parent through world space into the
// layer's own. Returns null if the card makes no view.
CardView* GameCompleteLayer::placeCardView(Card* card, int kind, eng::Node* at, float dx) {
    CardView* view = card->createCardView(static_cast<CardView::CardViewType>(kind), false);
    if (!view)
        return nullptr;
    const eng::Vec2 world = at->getParent()->convertToWorldSpace(at->getPosition());
    view->setPosition(convertToNodeSpace(world) + eng::Vec2{dx, 0});
    view->setVisible(false);
    addChild(view, kCardViewZ);
    return view;
}

void GameCompleteLayer::showCardViews(int cardExperience) {
    m_resultCardViews.clear();
    for (std::size_t i = 0; i < m_chosenCards.size() && i < m_cardImages.size(); ++i) {
        // An empty slot is skipped without closing the gap, so the other cards keep their own
        // placeholders.
        if (!m_chosenCards[i] || !m_cardImages[i])
            continue;
        CardView* view = placeCardView(m_chosenCards[i], CardView::CARD_VIEW_TYPE_XP, m_cardImages[i], 0);
        if (!view)
            continue;
        // Also without experience: a card at its level cap then shows that it has reached it.
        view->updateXP(static_cast<float>(cardExperience));
        view->setScale(kCardStartScale);
        // The delay follows the slot: 0.2 seconds for the first, 0.6 for the third. The view then
        // shrinks from 0.85 to 0.75.
        view->runAction(
            eng::Sequence::create(eng::DelayTime::create(kCardInterval * static_cast<float>(i + 1)),
                                  eng::Show::create(), eng::ScaleTo::create(kCardGrowTime, kCardRestScale)));
        m_resultCardViews.push_back(view);
    }
    if (!m_pDropCard)
        return;
    m_pDropCardView = placeCardView(m_pDropCard.get(), CardView::CARD_VIEW_TYPE_DROP,
                                    getWidget("Image_drop_card_1"), kDropStartOffset);
    if (!m_pDropCardView)
        return;
    // The view already has its final scale, so the landing below leaves its size as it is and
    // serves for the fade-in.
    m_pDropCardView->setScale(kDropScale);
    m_pDropCardView->setOpacity(0);
    const float delay = m_type == GAME_COMPLETE_PVE_CLEAR ? kSweepDropDelay : kDropDelay;
    m_pDropCardView->runAction(
        eng::Sequence::create(eng::DelayTime::create(delay), eng::Show::create(),
                              eng::Spawn::create(land(kDropSlideTime, kDropScale),
                                                 eng::MoveBy::create(kDropSlideTime, {kDropSlide, 0})),
                              eng::MoveBy::create(kDropSettleTime, {kDropSettle, 0})));
}

void GameCompleteLayer::showNoEndTrialNewRewordTip() {
    eng::Sprite* mark = eng::Sprite::createWithSpriteFrameName(kRecordFrame);
    if (!mark)
        return;
    mark->setPosition(kRecordPosition);
    mark->setOpacity(kAlmostClear);
    mark->setScale(kRecordStartScale);
    addChild(mark, kRecordMarkZ);
    // The mark shrinks from 2.5 times its size to normal while fading in, and the layer shakes
    // once it has landed.
    mark->runAction(eng::Sequence::create(eng::DelayTime::create(kRecordDelay), land(kRecordLandTime, 1),
                                          eng::CallFunc::create([this] { shakeLayer(); })));
}
