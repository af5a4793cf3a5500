#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Node.h"

namespace eng {
class Renderer;
}  // namespace eng

namespace eng::ui {

enum class TouchEventType { Began, Moved, Ended, Canceled };

class Widget;
using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;
using ClickCallback = std::function<void(Widget* sender)>;

/// The base of every user-interface widget: a node that takes touches inside its size, reports them to
/// its callbacks and passes them on to its ancestor widgets, so that a scroll view can take a drag over.
/// Widgets anchor at their centre. A widget takes no touch while it or an ancestor is hidden, and only
/// inside the clipping rectangle of every clipping ancestor; opacity does not matter. Touches are tested
/// against the widget's transformed rectangle, so scale and rotation count; a widget scaled to 0 is hit
/// nowhere. Its touch listener is the engine's ordinary one at scene-graph priority, so widgets and plain
/// listeners share one order, the reverse of drawing. A bare touchable widget swallows what it takes.
/// Widgets take no touches until switched on; buttons, text boxes and scroll views switch themselves on.
///
/// Widgets may hold renderers of their own (images, titles). They are drawn with the widget, in front of
/// its children of negative z and behind the others, follow its colour and opacity, and are not among
/// its children. Owned like any node: by its parent, or by a `Ref`.
class Widget : public Node {
  public:
    static Widget* create();
    bool init() override;
    ~Widget() override;

    // Touch switches.
    /// Whether the widget takes touches at all. Switching it off changes nothing the player sees, so a
    /// button can stay in its pressed image; only a press under way is let go, as it will hear no release.
    virtual void setTouchEnabled(bool enabled);
    [[nodiscard]] bool isTouchEnabled() const { return touchEnabled_; }
    /// A widget that swallows keeps the touches it takes from listeners beneath it (the default).
    void setSwallowTouches(bool swallow);
    [[nodiscard]] bool isSwallowTouches() const { return swallowTouches_; }
    /// Whether its touches are also handed to its ancestor widgets (the default).
    void setPropagateTouchEvents(bool propagate) { propagateTouches_ = propagate; }

    /// A disabled widget ignores touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    /// False shows the disabled look (a button's disabled image) without changing touches.
    void setBright(bool bright);
    [[nodiscard]] bool isBright() const { return bright_; }
    /// The pressed look, set while a touch is down inside the widget.
    void setHighlighted(bool highlighted);
    [[nodiscard]] bool isHighlighted() const { return highlighted_; }

    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    /// Called on a release inside the widget, after the touch callback's `Ended`.
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    /// Whether the point in world space lies inside the widget's transformed rectangle.
    [[nodiscard]] virtual bool hitTest(Vec2 worldPoint) const;
    /// Whether every clipping ancestor's visible rectangle contains the point.
    [[nodiscard]] bool isClippingParentContainsPoint(Vec2 worldPoint) const;

    /// World-space points of the current or last touch.
    [[nodiscard]] Vec2 getTouchBeganPosition() const { return touchBegan_; }
    [[nodiscard]] Vec2 getTouchMovePosition() const { return touchMoved_; }
    [[nodiscard]] Vec2 getTouchEndPosition() const { return touchEnded_; }

    /// Called on each ancestor widget with the touches of a descendant (`sender`). The default does
    /// nothing; scroll views take a drag over by clearing the sender's highlight, which makes its release
    /// a cancel.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    /// The touch handlers. Overrides call the widget's own first.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    /// With `true` (the default for images and texts) the widget takes the size of what it shows; with
    /// `false` it keeps a size of its own, and loading an image leaves it unchanged.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    [[nodiscard]] bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    /// A size set here counts as the widget's own: it stops images from resizing the widget.
    void setContentSize(const Size& size) override;

    virtual void setFlippedX(bool flipped);
    virtual void setFlippedY(bool flipped);
    [[nodiscard]] bool isFlippedX() const { return flippedX_; }
    [[nodiscard]] bool isFlippedY() const { return flippedY_; }

    /// The nearest ancestor that is a widget, or null.
    [[nodiscard]] Widget* getWidgetParent() const;
    [[nodiscard]] Vec2 getWorldPosition() const;

    /// The layout file this widget is the root of; empty for widgets made in code and inner widgets.
    void setLayoutFile(std::string file) { layoutFile_ = std::move(file); }
    [[nodiscard]] const std::string& getLayoutFile() const { return layoutFile_; }

    /// What the widget is and shows, for tools that describe a screen (the driver's tree): its class as
    /// a layout file names it, the image it shows now and the text it shows now (empty when none).
    [[nodiscard]] virtual std::string_view getWidgetClassName() const { return "Widget"; }
    [[nodiscard]] virtual std::string getShownImage() const { return {}; }
    [[nodiscard]] virtual std::string getShownText() const { return {}; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    /// Draws the widget's own renderers, in the node's own place among its children.
    void draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) override;

  protected:
    /// Draws the widget and its subtree only inside its own rectangle.
    void visitClipped(Renderer& renderer, const glm::mat4& parentTransform, std::uint32_t parentFlags);
    /// Passes the displayed colour and opacity on to the widget's renderers.
    void updateColor() override;
    /// Adds a renderer of the widget's own; z orders it among the others.
    void addProtectedChild(Node* renderer, int z = 0);
    void removeProtectedChild(Node* renderer);

    /// Called whenever the widget's size changes, to lay its renderers out again.
    virtual void onSizeChanged() {}
    /// Called when the press state (normal, pressed, disabled) may have changed.
    virtual void onPressStateChanged() {}
    /// The size that the widget's content asks for, used while `ignoreContentAdaptWithSize` holds.
    [[nodiscard]] virtual Size getVirtualRendererSize() const { return getContentSize(); }
    /// Adapts the widget's size to its content after an image or text changed.
    void updateContentSizeWithRenderer();
    /// Adapts the size after the images were switched to nine-slices or back. A nine-slice is there to
    /// stretch: once the widget has a size, it keeps it rather than the picture's.
    void adaptSizeToScale9(bool scale9);

    /// Hands a touch event to the ancestor widgets (`interceptTouchEvent`), when propagation is on.
    void propagateTouchEvent(TouchEventType type, Touch* touch);
    /// Calls the touch callback (and the click callback for `Ended`).
    void sendTouchEvent(TouchEventType type);

    bool ignoreSize_ = false;

  private:
    void updateTouchListener();

    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool propagateTouches_ = true;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool pressing_ = false;  // a touch claimed by this widget is under way
    bool flippedX_ = false;
    bool flippedY_ = false;
    Size customSize_;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    Ref<EventListenerTouchOneByOne> listener_;
    std::vector<Ref<Node>> protected_;
    std::string layoutFile_;
};

}  // namespace eng::ui
