/*
 * Builds the star rating dialog from its layout and turns taps into a rating, a feedback request
 * or a closed dialog. One listener, buttonClicked, serves the whole dialog; it tells the named
 * buttons apart by pointer and reads a star's number from its tag. A star tap goes through
 * chooseStars, which stores the count and unlocks OK, and that count then decides what OK and
 * feedback do. Taking the dialog down is left to the result screen that owns it.
 */
#include "rewards/RateLayer.h"

#include <string>

#include "battle/GameCompleteLayer.h"
#include "data/Player.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "platform/JniUtil.h"
#include "ui/common/ButtonLook.h"
#include "util/Util.h"

namespace {

using eng::ui::Helper;
using eng::ui::TouchEventType;

constexpr const char* kClickSound = "Audio/MainMenu/button_click";

}  // namespace

void RateLayer::registerPopup() {
    GameCompleteLayer::setPopupFactory(GameCompleteLayer::Popup::Rate,
                                       [](GameCompleteLayer* owner, int) -> eng::Layer* {
                                           RateLayer* layer = create();
                                           // Creation can fail, so the owner is set only on a
                                           // layer that exists. Without an owner close() does
                                           // nothing.
                                           if (layer)
                                               layer->setOwner(owner);
                                           return layer;
                                       });
}

RateLayer* RateLayer::create() {
    return eng::create<RateLayer>();
}

bool RateLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    initWidgets();
    // m_bReady is set as the last step of initWidgets, so a missing layout, button or star picture
    // makes init fail.
    return m_bReady;
}

void RateLayer::initWidgets() {
    eng::ui::Widget* root = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!root)
        return;
    addChild(root);
    setContentSize(root->getContentSize());
    m_pFeedback = Helper::bind<eng::ui::Button>(root, "Button_feedback");
    m_pOk = Helper::bind<eng::ui::Button>(root, "Button_ok");
    m_pStore = Helper::bind<eng::ui::Button>(root, "Button_googleplay");
    if (!m_pFeedback || !m_pOk || !m_pStore)
        return;
    const auto listener = [this](eng::ui::Widget* sender, TouchEventType type) {
        buttonClicked(sender, type);
    };
    for (eng::ui::Button* button : {m_pFeedback, m_pOk, m_pStore}) button->addTouchEventListener(listener);
    for (int i = 0; i < kStarCount; ++i) {
        const std::string number = std::to_string(i + 1);
        auto* star = Helper::bind<eng::ui::Button>(root, "Button_star_bg_" + number);
        auto* lit = Helper::bind<eng::ui::ImageView>(root, "Image_star_" + number);
        if (!star || !lit)
            return;
        star->addTouchEventListener(listener);
        // Tags count from 1 and the arrays from 0: the third star has tag 3 and its picture sits
        // at index 2.
        star->setTag(i + 1);
        lit->setVisible(false);
        m_starButtons[static_cast<std::size_t>(i)] = star;
        m_litStars[static_cast<std::size_t>(i)] = lit;
    }
    // OK stays locked until chooseStars has run, so it cannot send a rating of 0.
    setButtonUsable(m_pOk, false);
    m_bReady = true;
}

// With 3 stars, pictures 1 to 3 show, 4 and 5 hide, and feedback appears because 3 is below
// kRatingStars.
void RateLayer::chooseStars(int stars) {
    m_nStars = stars;
    for (int i = 1; i <= kStarCount; ++i) m_litStars[static_cast<std::size_t>(i - 1)]->setVisible(i <= stars);
    // Once offered, feedback stays: a player who first chose few stars may still want to write.
    if (stars < kRatingStars)
        m_pFeedback->setVisible(true);
    setButtonUsable(m_pOk, true);
}

void RateLayer::close() {
    if (m_pOwner)
        m_pOwner->hideRateLayer();
}

void RateLayer::buttonClicked(eng::ui::Widget* sender, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    const std::string stars = std::to_string(m_nStars);
    if (sender == m_pOk) {
        // Recorded for any star count and saved before the host is called: 2 stars only log an
        // event, 4 ask for a store rating.
        Player::getInstance()->HasRateGame = 1;
        Player::getInstance()->save2Flash();
        if (m_nStars < kRatingStars)
            JniUtil::eventLog("RATE_FAIL", "STARS", stars);
        else
            JniUtil::rateGame();
        close();
    } else if (sender == m_pFeedback) {
        JniUtil::feedback();
        if (m_nStars < kRatingStars)
            JniUtil::eventLog("RATE_FAIL", "STARS", stars);
        close();
    } else if (sender != m_pStore) {
        chooseStars(sender->getTag());
    }
    // The owner may have dropped the dialog in close(), so this step uses a constant and no
    // member.
    Util::playSound(kClickSound);
}
