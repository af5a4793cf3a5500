/*
 * Adds a scroll bar to the engine's scroll view and keeps it in step with the content. The size
 * and direction setters run the base version first and then resetBar, which reads the new values
 * back to set the bar's length, place and visibility. Each update then moves the bar along with
 * the content and, with auto-hiding on, starts a fade when movement begins or ends.
 */
#include "ui/common/TScrollView.h"

#include "engine/actions/ActionInterval.h"
#include "engine/render/Scale9Sprite.h"

namespace {
// The stretched rows of "scroll_bar.png": its caps stay whole.
constexpr eng::Rect kBarInsets{4, 12, 3, 3};
constexpr float kHorizontalBarRotation = 90;

/// The bar's length: the visible share of the content, or the whole view while the content is empty.
float barLength(float view, float inner) {
    // A view of 400 over content of 1000 gives 400 * 400 / 1000 = 160; the test also avoids a
    // division by zero.
    return inner > 0 ? view * view / inner : view;
}
}  // namespace

TScrollView* TScrollView::create() {
    return eng::create<TScrollView>();
}

bool TScrollView::init() {
    if (!ScrollView::init())
        return false;
    m_pBar = eng::Scale9Sprite::createWithSpriteFrameName(BAR_FRAME, kBarInsets);
    if (!m_pBar)
        return false;
    const float height = getContentSize().height;
    m_pBar->setContentSize({kBarWidth, barLength(height, getInnerContainerSize().height)});
    // On the view itself, so that it stays in place while the content scrolls under it: the scroll view's own
    // addChild would put it into the content.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call)
    Widget::addChild(m_pBar, kBarZ, kBarTag);
    resetBar();
    return true;
}

void TScrollView::setAutoHidden(bool autoHidden) {
    m_bAutoHidden = autoHidden;
    if (autoHidden && m_pBar)
        m_pBar->setVisible(false);
}

void TScrollView::setIsShowBar(bool showBar) {
    m_bShowBar = showBar;
    if (showBar)
        resetBar();
    else if (m_pBar)
        m_pBar->setVisible(false);
}

void TScrollView::setContentSize(const eng::Size& size) {
    ScrollView::setContentSize(size);
    resetBar();
}

void TScrollView::setDirection(Direction direction) {
    ScrollView::setDirection(direction);
    resetBar();
}

void TScrollView::setInnerContainerSize(const eng::Size& size) {
    ScrollView::setInnerContainerSize(size);
    resetBar();
}

void TScrollView::resetBar() {
    // The overridden setters may run before init has made the bar, so a null bar is a normal case
    // here.
    if (!m_pBar)
        return;
    const eng::Size view = getContentSize();
    const eng::Size inner = getInnerContainerSize();
    const Direction direction = getDirection();
    if (direction == Direction::Horizontal && inner.width > 0) {
        // The length stays in the bar's height for both directions; the quarter turn below lays it
        // along the x axis.
        m_pBar->setContentSize({kBarWidth, barLength(view.width, inner.width)});
        m_pBar->setPosition(0, kHorizontalBarY);
        m_pBar->setAnchorPoint({0, 0});
        m_pBar->setRotation(kHorizontalBarRotation);
    } else if (direction == Direction::Vertical && inner.height > 0) {
        m_pBar->setContentSize({kBarWidth, barLength(view.height, inner.height)});
        m_pBar->setPosition(view.width, inner.height);
        m_pBar->setAnchorPoint({1, 1});
    }
    if (!m_bShowBar) {
        m_pBar->setVisible(false);
        return;
    }
    // The comparison is strict: with a view of 400, content of 419 counts as fitting and content
    // of 420 does not. Directions other than these two leave the flag and the visibility as they
    // were.
    if (direction == Direction::Vertical)
        m_bContentFit = inner.height < view.height + kFitSlack;
    else if (direction == Direction::Horizontal)
        m_bContentFit = inner.width < view.width + kFitSlack;
    else
        return;
    m_pBar->setVisible(!m_bContentFit && !m_bAutoHidden);
}

void TScrollView::update(float dt) {
    ScrollView::update(dt);
    if (!m_bShowBar || !m_pBar || m_bContentFit)
        return;
    followContent();
    if (m_bAutoHidden)
        fadeBar();
}

void TScrollView::followContent() {
    const eng::Size view = getContentSize();
    const eng::Size inner = getInnerContainerSize();
    const eng::Vec2 offset = getInnerContainerPosition();
    // The bar hangs from its top edge, hence its own height in the sum. With view 400, content
    // 1000 and bar 160, an offset of -600 gives 160 + 240 = 400, the top of the view; offset 0
    // gives 160, so the bar rests on the bottom.
    if (getDirection() == Direction::Vertical && inner.height > 0)
        m_pBar->setPositionY(m_pBar->getContentSize().height + -offset.y / inner.height * view.height);
    else if (getDirection() == Direction::Horizontal && inner.width > 0)
        m_pBar->setPositionX(-offset.x / inner.width * view.width);
}

void TScrollView::fadeBar() {
    const bool moving = isDragging() || getScrollSpeed() > 0;
    // m_bBarShown remembers which fade was started last, so one action runs per change of state
    // and not one per frame.
    if (moving && !m_bBarShown) {
        m_pBar->setVisible(true);
        m_pBar->setOpacity(0);
        m_pBar->runAction(eng::FadeIn::create(kBarFadeSeconds));
        m_bBarShown = true;
    } else if (!moving && m_bBarShown) {
        m_pBar->runAction(eng::FadeOut::create(kBarFadeSeconds));
        m_bBarShown = false;
    }
}
