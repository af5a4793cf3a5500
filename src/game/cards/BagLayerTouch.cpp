/*
 * Turns touches on a card widget into a tap or a long press, both passed on to
 * handleCardViewPressed. attachTouch wires a listener to a widget; the began handler records where
 * the widget stood, and the later handlers compare that with where it stands now, so a scrolled
 * grid cancels the tap. The long press is a timer under one key, started on touch-down while
 * picking a team and unscheduled by movement, release or cancel. Once it fires, m_bLongPressed
 * keeps the release from counting as a tap too.
 */
#include <cmath>

#include "cards/BagLayer.h"
#include "cards/CardView.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "menu/MainMenuScene.h"
#include "ui/common/TScrollView.h"
#include "ui/common/Tutorial.h"

namespace {

using Screen = MainMenuScene::Screen;

constexpr const char* kLongPressKey = "bag_long_press";
constexpr float kPressedScale = 1.05f;
constexpr float kPressSeconds = 0.01f;
constexpr float kReleaseSeconds = 0.1f;
/// A long press before this tutorial step does nothing.
constexpr int kFirstLongPressStep = 6;

bool inside(const CardView* widget, const eng::Touch* touch) {
    const eng::Rect bounds{{0, 0}, widget->getContentSize()};
    return bounds.containsPoint(widget->convertToNodeSpace(touch->getLocation()));
}

void scaleBack(CardView* widget, float seconds) {
    widget->stopAllActions();
    widget->runAction(eng::ScaleTo::create(seconds, 1.0f));
}

}  // namespace

eng::Vec2 BagLayer::worldPositionOf(const CardView* widget) {
    const eng::Node* parent = widget->getParent();
    return parent ? parent->convertToWorldSpace(widget->getPosition()) : widget->getPosition();
}

// Card touches are ignored while the card detail is open, but work again once the upgrade or
// evolve screen is open as well.
bool BagLayer::isMuted() const {
    const MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    return hub && hub->isOpen(Screen::CardDisplay) && !hub->isOpen(Screen::CardUpgrade) &&
           !hub->isOpen(Screen::CardEvolve);
}

// Measures the widget's travel, not the finger's: a finger sliding within a card on a still grid
// remains a tap. m_currentPosition must be updated before the call.
bool BagLayer::gridMoved() const {
    return std::abs(m_startPosition.y - m_currentPosition.y) >= kDragDistance;
}

void BagLayer::attachTouch(CardView* widget) {
    // A fresh listener replaces any that the widget carried before, another screen's included.
    widget->getEventDispatcher()->removeEventListenersForTarget(widget);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this, widget](eng::Touch* touch, eng::Event*) {
        return cardTouchBegan(widget, touch);
    };
    listener->onTouchMoved = [this, widget](eng::Touch* touch, eng::Event*) {
        cardTouchMoved(widget, touch);
    };
    listener->onTouchEnded = [this, widget](eng::Touch* touch, eng::Event*) {
        cardTouchEnded(widget, touch);
    };
    listener->onTouchCancelled = [this, widget](eng::Touch*, eng::Event*) {
        if (isMuted())
            return;
        unschedule(kLongPressKey);
        scaleBack(widget, kReleaseSeconds);
    };
    widget->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, widget);
}

bool BagLayer::cardTouchBegan(CardView* widget, eng::Touch* touch) {
    if (isMuted())
        return false;
    m_bLongPressed = false;
    m_bMoved = false;
    if (!inside(widget, touch))
        return false;
    m_pPressed = widget;
    m_startPosition = worldPositionOf(widget);
    m_currentPosition = m_startPosition;
    // A card partly scrolled out of the grid still has its full bounds, so the touch height is
    // also checked against the visible band, in the background's space.
    const float height = m_pBackground->convertToNodeSpace(touch->getLocation()).y;
    if (height < kTouchBandBottom || height > m_pGrid->getContentSize().height + kTouchBandBottom)
        return false;
    widget->stopAllActions();
    widget->runAction(eng::ScaleTo::create(kPressSeconds, kPressedScale));
    if (m_type == BAG_TYPE_TEAM_PICKING)
        scheduleOnce([this](float dt) { longPressCheck(dt); }, CARD_LONG_PRESS_TIME, kLongPressKey);
    m_nScrollEvent = -1;
    return true;
}

void BagLayer::cardTouchMoved(CardView* widget, eng::Touch* touch) {
    if (isMuted())
        return;
    m_currentPosition = worldPositionOf(widget);
    // Leaving the card ends the long press but does not set m_bMoved, so a finger that comes back
    // and lifts inside the card can still tap.
    if (!inside(widget, touch)) {
        scaleBack(widget, kReleaseSeconds);
        unschedule(kLongPressKey);
        return;
    }
    if (gridMoved()) {
        m_bMoved = true;
        unschedule(kLongPressKey);
    }
}

void BagLayer::cardTouchEnded(CardView* widget, eng::Touch* touch) {
    if (isMuted())
        return;
    unschedule(kLongPressKey);
    if (!inside(widget, touch)) {
        scaleBack(widget, kReleaseSeconds);
        return;
    }
    m_currentPosition = worldPositionOf(widget);
    // m_bMoved remembers a drag that has returned to its start; gridMoved catches a shift since
    // the last move event.
    if (m_bMoved || gridMoved()) {
        scaleBack(widget, kReleaseSeconds);
        return;
    }
    scaleBack(widget, kReleaseSeconds);
    if (!m_bLongPressed)
        handleCardViewPressed(widget, false);
}

void BagLayer::longPressCheck(float /*dt*/) {
    CardView* widget = m_pPressed;
    if (!widget || isMuted())
        return;
    m_currentPosition = worldPositionOf(widget);
    // Returning here leaves m_bLongPressed false, so the release still counts as a tap.
    if ((m_nScrollEvent != -1 && gridMoved()) || Tutorial::s_tutorialStep < kFirstLongPressStep)
        return;
    m_bLongPressed = true;
    handleCardViewPressed(widget, true);
}
