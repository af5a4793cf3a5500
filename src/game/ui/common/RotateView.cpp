/*
 * Shows two images side by side as one wide map that the player turns about a pivot by dragging,
 * and that glides on after a quick release. Touches arrive directly or, when they start on a child
 * widget, through `interceptTouchEvent`; both routes feed `pressed`, `moved` and `released`. Drags
 * and glides both end in `turnBy`, which alone applies the rotation limits. `update` times the
 * press and advances the glide, so it must stay scheduled.
 */
#include "ui/common/RotateView.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Event.h"
#include "ui/common/Tutorial.h"

RotateView* RotateView::create(eng::Sprite* left, eng::Sprite* right) {
    // The allocation yields null instead of throwing, and a view that fails to initialise is
    // deleted here, so the caller gets either an autoreleased view or null.
    auto* view = new (std::nothrow) RotateView();
    if (view && view->initWithImages(left, right)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool RotateView::initWithImages(eng::Sprite* left, eng::Sprite* right) {
    // Stored before `init` runs, because `placeImages` reads both; a null image ends the attempt
    // before that.
    m_pLeftImage = left;
    m_pRightImage = right;
    return left && right && init();
}

bool RotateView::init() {
    if (!Layout::init())
        return false;
    // Both limits 0, the lowest as negative zero: the map stays upright.
    m_fLowestRotation = -0.0f;
    m_fHighestRotation = 0.0f;
    m_fDeceleration = 0;
    m_fTouchTime = 0;
    // Rotation turns a node about its anchor, so the anchor is set to the same fractions from
    // which `moved` derives its pivot.
    setAnchorPoint({kPivotX, kPivotY});
    placeImages();
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

void RotateView::placeImages() {
    const eng::Size left = m_pLeftImage->getContentSize();
    const eng::Size right = m_pRightImage->getContentSize();
    setContentSize({left.width + right.width, left.height});
    const eng::Size size = getContentSize();
    m_pLeftImage->setPosition(left.width / 2, size.height / 2 - kImageDrop);
    // The right image is pulled left by `kImageOverlap`, covering the joint between the two. The
    // content size still counts both full widths, and the height of the left image alone.
    m_pRightImage->setPosition(size.width - right.width / 2 - kImageOverlap, size.height / 2 - kImageDrop);
    addChild(m_pLeftImage);
    addChild(m_pRightImage);
}

// ----- Touches -----

bool RotateView::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    Layout::onTouchBegan(touch, event);
    m_touchBegan = touch->getLocation();
    pressed();
    // Once the tutorial is finished, any direct press enables turning; while the flag is off,
    // `moved` and `turnBy` do nothing.
    if (Tutorial::isFinished())
        m_bEnabled = true;
    return true;
}

void RotateView::onTouchMoved(eng::Touch* touch, eng::Event* event) {
    Layout::onTouchMoved(touch, event);
    moved(touch->getPreviousLocation(), touch->getLocation());
}

void RotateView::onTouchEnded(eng::Touch* touch, eng::Event* event) {
    Layout::onTouchEnded(touch, event);
    m_touchEnded = touch->getLocation();
    released();
}

void RotateView::onTouchCancelled(eng::Touch* touch, eng::Event* event) {
    Layout::onTouchCancelled(touch, event);
}

void RotateView::interceptTouchEvent(eng::ui::TouchEventType type, eng::ui::Widget* sender,
                                     eng::Touch* touch) {
    const eng::Vec2 location = touch->getLocation();
    switch (type) {
        case eng::ui::TouchEventType::Began:
            m_touchBegan = location;
            pressed();
            break;
        case eng::ui::TouchEventType::Moved:
            // Measured from where the press began, so a slightly unsteady finger still counts as a
            // press on the button.
            if (sender->getTouchBeganPosition().distance(location) > kChildDragDistance) {
                // The drag turns the map: the button's release becomes a cancel.
                sender->setHighlighted(false);
                moved(touch->getPreviousLocation(), location);
            }
            break;
        case eng::ui::TouchEventType::Ended:
        case eng::ui::TouchEventType::Canceled:
            m_touchEnded = location;
            released();
            break;
    }
}

// ----- Turning -----

void RotateView::pressed() {
    // Restarts the clock that `update` advances, so the release speed covers this press only.
    m_fTouchTime = 0;
    m_bPressed = true;
}

void RotateView::moved(eng::Vec2 previous, eng::Vec2 current) {
    if (!m_bEnabled)
        return;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 pivot{kPivotX * visible.width, kPivotY * getContentSize().height};
    const eng::Vec2 from = pivot - previous;
    const eng::Vec2 to = pivot - current;
    const float cross = from.x * to.y - from.y * to.x;
    // The angle between the two finger positions as seen from the pivot, without a sign. With
    // `from` (0, 100) and `to` (100, 100), cross is -10000 and dot 10000, giving a quarter of pi.
    // The sign comes from the horizontal movement instead: here the finger went left, so the turn
    // is negative.
    const float angle = std::atan2(std::fabs(cross), from.dot(to));
    const float turn = angle * kTurnPerRadian;
    turnBy(previous.x > current.x ? -turn : turn);
}

void RotateView::turnBy(float degrees) {
    if (!m_bEnabled)
        return;
    // Steps past a limit stop on it: with limits -10 and 10, a map at 8 turned by 5 rests at 10.
    float rotation = getRotation() + degrees;
    if (rotation > m_fHighestRotation)
        rotation = m_fHighestRotation;
    else if (rotation < m_fLowestRotation)
        rotation = m_fLowestRotation;
    setRotation(rotation);
}

void RotateView::released() {
    // A press no longer than `kShortestFling` starts no glide. Otherwise the speed is the average
    // over the whole press: 300 units across in 0.5 s make 600 per second, before the cap.
    if (m_fTouchTime > kShortestFling) {
        const float dx = m_touchEnded.x - m_touchBegan.x;
        const DIRECTION direction = dx < 0 ? LEFT : RIGHT;
        startFling(direction, std::min(std::fabs(dx) / m_fTouchTime, kFastestFling));
        m_fTouchTime = 0;
    }
    m_bPressed = false;
}

void RotateView::startFling(DIRECTION direction, float speed) {
    // Must come first: it zeroes the start speed and the elapsed time, which the lines below then
    // set up for the new glide.
    stopFling();
    m_eDirection = direction;
    m_fStartSpeed = speed;
    m_fDeceleration = kFlingDeceleration;
    m_bTurningOn = true;
}

void RotateView::stopFling() {
    m_bTurningOn = false;
    m_fStartSpeed = 0;
    m_fInertiaTime = 0;
}

void RotateView::update(float dt) {
    if (m_bTurningOn)
        glide(dt);
    if (m_bPressed)
        m_fTouchTime += dt;
}

void RotateView::glide(float dt) {
    const float before = m_fInertiaTime;
    m_fInertiaTime += dt;
    // Ends the glide at the moment the speed would reach zero, so it cannot run backwards. A start
    // speed of 500 with a deceleration of -1000, for instance, lasts 0.5 s.
    if (m_fStartSpeed + m_fDeceleration * m_fInertiaTime <= 0) {
        stopFling();
        return;
    }
    // The mean speed over the frame.
    const float speed = m_fStartSpeed + m_fDeceleration * (2 * before + dt) / 2;
    // Using the mean speed makes the distance covered independent of the frame rate. The direction
    // enters as a number, so the values of `LEFT` and `RIGHT` affect the turn itself.
    turnBy(speed * dt * static_cast<float>(m_eDirection) / kTurnPerRadian);
}
