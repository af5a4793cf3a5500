#pragma once

#include <functional>

#include "engine/ui/Layout.h"
#include "engine/ui/LayoutDesc.h"

namespace eng::ui {

/// A panel whose children live in an inner container that the player drags within the view's clipped
/// rectangle: vertically, horizontally or both. The inner container is never smaller than the view;
/// resizing it keeps its top at the top of the view. Positions are given in percent: 0 % is the top (or
/// the left), 100 % the bottom (or the right). With bounce on, a drag may pull the content past its edge
/// and it springs back; with inertia on, the content glides on after a fling. A drag that starts on a
/// child widget is taken over once it has moved a few points: the child's touch then ends in a cancel.
///
/// Adding, removing and looking up children act on the inner container, whatever the type of the
/// pointer the view is reached through; to add a node to the view itself (a bar over the content) call
/// `Widget::addChild`, and reach the inner container itself through `getInnerContainer`.
/// The scroll view calls its own
/// (overridable) `setContentSize`, `setInnerContainerSize` and `setDirection` while it initialises, so
/// that a subclass can follow the sizes from the start.
class ScrollView : public Layout {
  public:
    using Direction = ScrollDirection;
    enum class EventType {
        ScrollToTop,
        ScrollToBottom,
        ScrollToLeft,
        ScrollToRight,
        Scrolling,
        BounceTop,
        BounceBottom,
        BounceLeft,
        BounceRight,
        ContainerMoved,
        AutoscrollEnded,
    };
    using EventCallback = std::function<void(ScrollView* sender, EventType type)>;

    /// How far, in points, a touch moves before the scroll view takes a child's drag over.
    static constexpr float kTakeOverDistance = 8;

    static ScrollView* create();
    bool init() override;

    virtual void setDirection(Direction direction);
    [[nodiscard]] Direction getDirection() const { return direction_; }

    [[nodiscard]] Layout* getInnerContainer() const { return inner_.get(); }
    /// Never smaller than the view; keeps the content's top at the top of the view.
    virtual void setInnerContainerSize(const Size& size);
    [[nodiscard]] Size getInnerContainerSize() const;
    [[nodiscard]] Vec2 getInnerContainerPosition() const;
    void setContentSize(const Size& size) override;

    void jumpToTop();
    void jumpToBottom();
    /// 0 is the top, 100 the bottom.
    void jumpToPercentVertical(float percent);
    /// 0 is the left, 100 the right.
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(Vec2 percent);
    void scrollToBottom(float seconds, bool attenuated = true);
    void scrollToRight(float seconds, bool attenuated = true);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated = true);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated = true);
    /// Where the content stands now, in percent of its scroll range (0 top or left).
    [[nodiscard]] float getScrolledPercentVertical() const;
    [[nodiscard]] float getScrolledPercentHorizontal() const;
    void stopAutoScroll();

    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    [[nodiscard]] bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool enabled) { inertia_ = enabled; }
    /// The view's own thin bar that shows where the content stands.
    void setScrollBarEnabled(bool enabled);

    /// A touch is dragging the content now.
    [[nodiscard]] bool isDragging() const { return dragging_; }
    /// The content moves by itself (inertia, bounce-back or a `scrollTo`).
    [[nodiscard]] bool isAutoScrolling() const { return autoScrolling_; }
    /// The gliding speed in points per second; 0 when the content rests.
    [[nodiscard]] float getScrollSpeed() const;

    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    // The content's children. A node of the view's own (added with `Widget::addChild`) is removed from
    // the view when it is named to `removeChild`.
    void addChild(Node* child) override;
    void addChild(Node* child, int z) override;
    void addChild(Node* child, int z, int tag) override;
    void addChild(Node* child, int z, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeChildByName(const std::string& name, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    [[nodiscard]] const std::vector<Ref<Node>>& getChildren() const override;
    [[nodiscard]] std::size_t getChildrenCount() const override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    void update(float dt) override;
    [[nodiscard]] std::string_view getWidgetClassName() const override { return "ScrollView"; }

  protected:
    void dispatchEvent(EventType type);

  private:
    /// The lowest and highest positions of the inner container (its lower-left corner in the view).
    [[nodiscard]] Vec2 minPosition() const;
    [[nodiscard]] Vec2 maxPosition() const;
    [[nodiscard]] Vec2 clampToBounds(Vec2 position) const;
    [[nodiscard]] Vec2 alongAxes(Vec2 delta) const;
    void placeInner(Vec2 position);
    void fitInnerToView(Size inner);
    void beginDrag(Vec2 point, int touchId);
    void dragTo(Vec2 point);
    void endDrag();
    void startAutoScroll(Vec2 target, float seconds, bool attenuated);
    void glide(float dt);
    void autoScroll(float dt);
    void updateScrollBar(float dt);
    void reportEdges(Vec2 before, Vec2 after);

    Ref<Layout> inner_;
    Direction direction_ = Direction::Vertical;
    bool bounce_ = false;
    bool inertia_ = true;
    bool scrollBar_ = false;
    bool dragging_ = false;
    int dragTouch_ = -1;
    bool takingOver_ = false;
    Vec2 lastPoint_;
    Vec2 pendingDelta_;
    Vec2 velocity_;
    bool gliding_ = false;
    bool autoScrolling_ = false;
    Vec2 autoStart_, autoTarget_;
    float autoElapsed_ = 0, autoDuration_ = 0;
    bool autoAttenuated_ = true;
    Ref<Layout> bar_;
    float barIdle_ = 0;
    EventCallback eventCallback_;
};

}  // namespace eng::ui
