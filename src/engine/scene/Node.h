#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scheduler;

/// Flags passed down the drawing traversal: what changed above a node since the last frame.
enum NodeFlags : std::uint32_t {
    kNodeFlagNone = 0,
    /// The node-to-world transform changed; cached world data (vertices, culling boxes) must be rebuilt.
    kNodeFlagTransformDirty = 1u << 0,
    /// The content size changed.
    kNodeFlagContentSizeDirty = 1u << 1,
};

/// A callback run by the scheduler; the argument is the scaled time since its last run, in seconds.
using ScheduleCallback = std::function<void(float dt)>;

/// Passed as `repeat` to fire a timer until it is unscheduled.
inline constexpr unsigned kRepeatForever = 0xffffffffu;

/// An element of the scene graph. A node holds its children (`Ref<Node>`) and borrows its parent, so a tree
/// lives as long as its root is held: by the director while it is the running scene, by whoever keeps a
/// `Ref` otherwise. A node never added anywhere works on its own (it can run actions once it enters a tree,
/// convert coordinates, hold children) and dies with the frame unless held.
///
/// Lifetime: adding a child to a running parent sends `onEnter` inside the add; otherwise enter waits until
/// the parent enters. Removing a running child sends `onExitTransitionDidStart` and then `onExit` through its
/// subtree, and `cleanup` after that when asked. While a node is out of a running tree its actions,
/// schedules and event listeners are asleep; they wake when it enters again. A node destroyed with children
/// clears their parent link, and its own actions, schedules and listeners go with it. A node may remove
/// itself or an ancestor from inside its own action, event or touch handler: the dispatchers hold it for
/// the length of the call.
///
/// Drawing: `visit` draws the children of negative z first, then the node (`draw`), then the others; equal
/// z keeps the order of addition. Invisible nodes are not visited, but still run their actions and
/// schedules and receive their plain listeners' events.
///
/// Geometry: positions are in the parent's space, in points, y up. The anchor point, in fractions of the
/// content size, is where the position sits and what the node turns and scales about. Plain nodes anchor at
/// (0, 0). Rotation is clockwise in degrees and not wrapped.
class Node : public Object {
  public:
    Node();
    static Node* create();
    /// Sets up a fresh node; subclasses extend it and return false to fail creation.
    virtual bool init();
    ~Node() override;

    // ----- Hierarchy -----
    // Adding, removing and listing children are virtual so that a container can keep its children
    // elsewhere (a scroll view's live in its inner container), whatever the type of the pointer it is
    // reached through. The look-ups and the other removals go through them.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    virtual void addChild(Node* child, int z, const std::string& name);
    /// Removes a direct child; `cleanup` also stops the subtree's actions and schedules. Not a child:
    /// nothing.
    virtual void removeChild(Node* child, bool cleanup = true);
    /// Removes the first direct child with the tag, if any.
    void removeChildByTag(int tag, bool cleanup = true);
    /// Removes the first direct child with the name, if any.
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    /// The first direct child with the tag, or null.
    [[nodiscard]] Node* getChildByTag(int tag) const;
    /// The first node with the name in the subtree below this one (depth first, children in order), or null.
    [[nodiscard]] Node* getChildByName(std::string_view name) const;
    template <class T>
    [[nodiscard]] T* getChildByName(std::string_view name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    /// Children in drawing order (sorted by z, then order of addition).
    [[nodiscard]] virtual const std::vector<Ref<Node>>& getChildren() const;
    [[nodiscard]] virtual std::size_t getChildrenCount() const { return children_.size(); }
    [[nodiscard]] Node* getParent() const { return parent_; }
    /// Changes the z; the new z takes effect among the siblings at the next drawing or look-up.
    void setLocalZOrder(int z);
    [[nodiscard]] int getLocalZOrder() const { return z_; }
    void setTag(int tag) { tag_ = tag; }
    [[nodiscard]] int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& getName() const { return name_; }

    // ----- Lifetime -----
    /// The node entered a running tree. Overrides call the base first.
    virtual void onEnter();
    /// The transition that showed this node's scene has ended (at once when no transition ran).
    virtual void onEnterTransitionDidFinish();
    /// The node is about to leave its running tree.
    virtual void onExitTransitionDidStart();
    /// The node left its running tree. Overrides call the base.
    virtual void onExit();
    /// Stops the actions and schedules of the node and of its subtree. Listeners stay (asleep while out).
    virtual void cleanup();
    /// True between `onEnter` and `onExit`.
    [[nodiscard]] bool isRunning() const { return running_; }

    // ----- Geometry -----
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    [[nodiscard]] const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    [[nodiscard]] float getPositionX() const { return position_.x; }
    [[nodiscard]] float getPositionY() const { return position_.y; }
    /// Fractions of the content size; values outside 0..1 work.
    virtual void setAnchorPoint(const Vec2& anchor);
    [[nodiscard]] const Vec2& getAnchorPoint() const { return anchor_; }
    [[nodiscard]] Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    [[nodiscard]] const Size& getContentSize() const { return contentSize_; }
    /// When set, the position places the lower-left corner, while turning and scaling stay about the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    /// The x scale; meaningful when both scales are equal.
    [[nodiscard]] float getScale() const { return scaleX_; }
    [[nodiscard]] float getScaleX() const { return scaleX_; }
    [[nodiscard]] float getScaleY() const { return scaleY_; }
    /// Clockwise degrees, not wrapped. Sets both rotation skews.
    virtual void setRotation(float degrees);
    [[nodiscard]] float getRotation() const { return rotationX_; }
    /// Turns the node's y axis alone (clockwise degrees); 180 mirrors the node left to right.
    virtual void setRotationSkewY(float degrees);
    [[nodiscard]] float getRotationSkewY() const { return rotationY_; }
    /// Shear in degrees.
    virtual void setSkewX(float degrees);
    [[nodiscard]] float getSkewX() const { return skewX_; }
    virtual void setSkewY(float degrees);
    [[nodiscard]] float getSkewY() const { return skewY_; }
    /// A turn about the vertical axis through the anchor, in degrees; past 90 the back face shows (mirrored).
    virtual void setVerticalRotation(float degrees);
    [[nodiscard]] float getVerticalRotation() const { return verticalRotation_; }

    virtual void setVisible(bool visible);
    [[nodiscard]] bool isVisible() const { return visible_; }
    /// True when this node and every ancestor are visible: what widgets test before taking a touch.
    [[nodiscard]] bool isVisibleInTree() const;

    // ----- Colour and opacity -----
    virtual void setOpacity(std::uint8_t opacity);
    [[nodiscard]] std::uint8_t getOpacity() const { return realOpacity_; }
    /// The opacity drawn: the node's own times the displayed opacity of a parent that cascades.
    [[nodiscard]] std::uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const Color3B& color);
    [[nodiscard]] const Color3B& getColor() const { return realColor_; }
    [[nodiscard]] const Color3B& getDisplayedColor() const { return displayedColor_; }
    /// Off by default: children keep their own opacity.
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual void setCascadeColorEnabled(bool enabled);
    /// Recomputes the displayed opacity from the parent's, and passes it on when cascading.
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // ----- Transforms -----
    [[nodiscard]] const glm::mat4& getNodeToParentTransform() const;
    [[nodiscard]] glm::mat4 getNodeToWorldTransform() const;
    [[nodiscard]] glm::mat4 getWorldToNodeTransform() const;
    [[nodiscard]] Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    [[nodiscard]] Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// As above, measured from the anchor point rather than the lower-left corner.
    [[nodiscard]] Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    [[nodiscard]] Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    /// The node's content rectangle in the parent's space (the box around it when turned).
    [[nodiscard]] virtual Rect getBoundingBox() const;

    // ----- Drawing -----
    /// Draws the node and its subtree; `parentFlags` carries `NodeFlags` from above.
    virtual void visit(Renderer& renderer, const glm::mat4& parentTransform, std::uint32_t parentFlags);
    /// Draws the node alone. Plain nodes draw nothing.
    virtual void draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) {}
    /// Sorts the children into drawing order when a z changed or a child was added.
    void sortAllChildren();

    // ----- Actions (run by the director's action manager) -----
    /// Starts the action on this node. It starts ticking on the next frame, once the node is running.
    Action* runAction(Action* action);
    /// Stops the first action with the tag.
    void stopActionByTag(int tag);
    void stopAllActions();
    [[nodiscard]] Action* getActionByTag(int tag) const;
    [[nodiscard]] std::size_t getNumberOfRunningActions() const;

    // ----- Schedules (run by the director's scheduler; scaled by its time scale) -----
    /// Calls `update(dt)` every frame, in the order of scheduling among all nodes.
    void scheduleUpdate();
    void unscheduleUpdate();
    /// Called each frame after `scheduleUpdate`.
    virtual void update(float dt) {}
    /// A timer: every `interval` seconds (0: every frame), first after one interval. Re-scheduling a key
    /// changes its interval.
    void schedule(ScheduleCallback callback, float interval, const std::string& key);
    /// Every frame.
    void schedule(ScheduleCallback callback, const std::string& key);
    /// First after `delay`, then every `interval`, `repeat + 1` times in all (`kRepeatForever`: endless).
    void schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    /// Once, after `delay`.
    void scheduleOnce(ScheduleCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    [[nodiscard]] bool isScheduled(const std::string& key) const;
    /// Stops every timer and the per-frame update of this node (not of its children).
    void unscheduleAllCallbacks();
    /// Pauses this node's actions, schedules and listeners (not its children's).
    virtual void pause();
    virtual void resume();

    /// Where the node's actions, schedules and listeners live; the director's by default.
    [[nodiscard]] Scheduler* getScheduler() const { return scheduler_; }
    [[nodiscard]] ActionManager* getActionManager() const { return actionManager_; }
    [[nodiscard]] EventDispatcher* getEventDispatcher() const { return dispatcher_; }

  protected:
    /// Called when the displayed colour or opacity changed; drawable nodes refresh their vertices.
    virtual void updateColor() {}
    /// Called when the transform, size or anchor changed.
    void markTransformDirty();
    /// True when the node-to-parent transform changed since the last `visit` of this node.
    [[nodiscard]] bool isTransformDirty() const { return (dirtyFlags_ & kNodeFlagTransformDirty) != 0; }

  private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    [[nodiscard]] std::vector<Ref<Node>> childrenSnapshot() const { return children_; }
    /// What this node passes down to a child: its displayed opacity (colour) when cascading, else full.
    [[nodiscard]] std::uint8_t parentOpacityFor(const Node* child) const;
    [[nodiscard]] Color3B parentColorFor(const Node* child) const;
    void forgetActions();
    void computeNodeToParent() const;
    ScheduleCallback heldCallback(ScheduleCallback callback);

    Node* parent_ = nullptr;
    mutable std::vector<Ref<Node>> children_;
    mutable bool childrenSorted_ = true;
    int z_ = 0;
    std::uint64_t arrival_ = 0;
    int tag_ = -1;
    std::string name_;
    bool running_ = false;
    bool transitionFinished_ = false;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    bool ignoreAnchorForPosition_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    float rotationX_ = 0, rotationY_ = 0;
    float skewX_ = 0, skewY_ = 0;
    float verticalRotation_ = 0;
    bool visible_ = true;
    mutable glm::mat4 nodeToParent_{1.0f};
    mutable bool nodeToParentDirty_ = true;
    std::uint32_t dirtyFlags_ = kNodeFlagTransformDirty | kNodeFlagContentSizeDirty;

    std::uint8_t realOpacity_ = 255, displayedOpacity_ = 255;
    Color3B realColor_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

    Scheduler* scheduler_;
    ActionManager* actionManager_;
    EventDispatcher* dispatcher_;
};

/// The tag of nodes given none.
inline constexpr int kInvalidTag = -1;

}  // namespace eng
