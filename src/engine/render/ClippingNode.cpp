/*
 * Draws the stencil subtree and then the node's own children between the renderer's clip calls.
 * The stencil is not visited as a child, so each lifecycle event is passed on to it by hand, and
 * the running checks keep it from entering or exiting twice.
 */
#include "engine/render/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace eng {

ClippingNode* ClippingNode::create() {
    return eng::create<ClippingNode>();
}
ClippingNode* ClippingNode::create(Node* stencil) {
    return eng::create<ClippingNode>(stencil);
}

bool ClippingNode::init() {
    return Node::init();
}

bool ClippingNode::init(Node* stencil) {
    if (!init())
        return false;
    setStencil(stencil);
    return true;
}

ClippingNode::~ClippingNode() = default;

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_ == stencil)
        return;
    // The old stencil gets both exit events before its reference is dropped, as the assignment
    // below may destroy it.
    if (stencil_ && stencil_->isRunning()) {
        stencil_->onExitTransitionDidStart();
        stencil_->onExit();
    }
    stencil_ = stencil;
    if (stencil_ && isRunning())
        stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning())
        stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_)
        stencil_->onEnterTransitionDidFinish();
}

// Leaving mirrors entering: the stencil goes first, then the node.
void ClippingNode::onExitTransitionDidStart() {
    if (stencil_)
        stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning())
        stencil_->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer& renderer, const glm::mat4& parentTransform, std::uint32_t parentFlags) {
    if (!isVisible())
        return;
    if (!stencil_ || !stencil_->isVisible()) {
        // Nothing to clip by: a normal clip shows nothing, an inverted one shows everything.
        if (inverted_)
            Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // The stencil is drawn under this node's transform, so it must also hear that this transform
    // changed.
    std::uint32_t flags = parentFlags | (isTransformDirty() ? kNodeFlagTransformDirty : 0u);
    glm::mat4 transform = parentTransform * getNodeToParentTransform();
    renderer.beginClip(inverted_, alphaThreshold_);
    stencil_->visit(renderer, transform, flags);
    renderer.beginClipContent();
    // Takes the parent's transform, unlike the stencil above, because `transform` already includes
    // this node's own.
    Node::visit(renderer, parentTransform, parentFlags);
    renderer.endClip();
}

}  // namespace eng
