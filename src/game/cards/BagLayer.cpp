#include "cards/BagLayer.h"

#include <algorithm>

#include "cards/CardView.h"
#include "data/Player.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

namespace {

constexpr const char* kPageFrame = "panel_parchment.png";
constexpr eng::Rect kPageInsets{18, 18, 28, 28};
constexpr int kColumns = 5;
constexpr float kCellWidth = 112;
constexpr float kCellHeight = 134;
/// The grid's margins inside the page.
constexpr float kMarginX = 15;
constexpr float kMarginY = 12;
constexpr const char* kLongPressKey = "bag_long_press";
/// A pressed widget is drawn this opaque until the press ends.
constexpr std::uint8_t kPressedOpacity = 180;
constexpr std::uint8_t kOpaque = 255;

/// Whether the touch lies on the widget's board.
bool touches(const CardView* view, const eng::Touch* touch) {
    const eng::Sprite* board = view->getBoard();
    if (!board)
        return false;
    return board->getBoundingBox().containsPoint(view->convertToNodeSpace(touch->getLocation()));
}

}  // namespace

BagLayer* BagLayer::createBagLayer(int type) {
    if (type != BAG_TYPE_TEAM_PICKING)
        return nullptr;
    return eng::create<BagLayer>();
}

bool BagLayer::init() {
    if (!eng::Layer::init())
        return false;
    setContentSize({kWidth, kHeight});
    createPage();
    return true;
}

void BagLayer::onExit() {
    // The registered widgets outlive the grid: let go of them and of the listeners this grid gave them.
    for (CardView* view : m_views) {
        view->getEventDispatcher()->removeEventListenersForTarget(view);
        view->setOpacity(kOpaque);
    }
    m_pScrollView->getInnerContainer()->removeAllChildrenWithCleanup(false);
    m_views.clear();
    eng::Layer::onExit();
}

void BagLayer::createPage() {
    auto* page = eng::ui::ImageView::create(kPageFrame);
    page->setScale9Enabled(true);
    page->setCapInsets(kPageInsets);
    page->setContentSize({kWidth, kHeight});
    page->setPosition({kWidth / 2, kHeight / 2});
    addChild(page);

    m_pScrollView = eng::ui::ScrollView::create();
    m_pScrollView->setName(kScrollViewName);
    m_pScrollView->setDirection(eng::ui::ScrollView::Direction::Vertical);
    m_pScrollView->setContentSize({kWidth - 2 * kMarginX, kHeight - 2 * kMarginY});
    m_pScrollView->setPosition({kMarginX, kMarginY});
    addChild(m_pScrollView, 1);
}

void BagLayer::refreshCardView() {
    while (CardView::registerNextCardInBox()) {
    }
    for (CardView* view : m_views) {
        view->getEventDispatcher()->removeEventListenersForTarget(view);
        view->removeFromParentAndCleanup(false);
    }
    m_views.assign(CardView::s_lCardViews.begin(), CardView::s_lCardViews.end());
    layOut();
}

void BagLayer::layOut() {
    const eng::Size view = m_pScrollView->getContentSize();
    const int rows = (static_cast<int>(m_views.size()) + kColumns - 1) / kColumns;
    const float height = std::max(view.height, rows * kCellHeight);
    m_pScrollView->setInnerContainerSize({view.width, height});
    const float gap = (view.width - kColumns * kCellWidth) / kColumns;
    for (std::size_t n = 0; n < m_views.size(); ++n) {
        CardView* card = m_views[n];
        const auto column = static_cast<float>(n % kColumns);
        const auto row = static_cast<float>(n / kColumns);
        card->setCardViewType(CardView::CARD_VIEW_TYPE_BAG);
        card->showCardViewTick(card->m_bChosen);
        card->setPosition(
            {gap / 2 + (column + 0.5f) * (kCellWidth + gap), height - (row + 0.5f) * kCellHeight});
        m_pScrollView->addChild(card);
        attachTouch(card);
    }
}

void BagLayer::attachTouch(CardView* view) {
    // A fresh listener replaces whatever listener the widget carried before.
    view->getEventDispatcher()->removeEventListenersForTarget(view);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this, view](eng::Touch* touch, eng::Event*) {
        const eng::Rect frame{{0, 0}, m_pScrollView->getContentSize()};
        if (!touches(view, touch) ||
            !frame.containsPoint(m_pScrollView->convertToNodeSpace(touch->getLocation())))
            return false;
        m_pPressed = view;
        m_bLongPressed = false;
        m_bMovedAway = false;
        view->setOpacity(kPressedOpacity);
        scheduleOnce([this](float dt) { longPressCheck(dt); }, CARD_LONG_PRESS_TIME, kLongPressKey);
        return true;
    };
    listener->onTouchMoved = [this, view](eng::Touch* touch, eng::Event*) {
        if (touch->getLocation().distance(touch->getStartLocation()) > kCellWidth / 4 ||
            !touches(view, touch)) {
            m_bMovedAway = true;
            unschedule(kLongPressKey);
        }
    };
    listener->onTouchEnded = [this, view](eng::Touch* touch, eng::Event*) {
        unschedule(kLongPressKey);
        view->setOpacity(kOpaque);
        if (m_bLongPressed || m_bMovedAway || !touches(view, touch) || !m_onPress)
            return;
        m_onPress(view, false);
    };
    listener->onTouchCancelled = [this, view](eng::Touch*, eng::Event*) {
        unschedule(kLongPressKey);
        view->setOpacity(kOpaque);
    };
    view->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, view);
}

void BagLayer::longPressCheck(float /*dt*/) {
    if (!m_pPressed || m_bMovedAway)
        return;
    m_bLongPressed = true;
    m_pPressed->setOpacity(kOpaque);
    if (m_onPress)
        m_onPress(m_pPressed, true);
}
