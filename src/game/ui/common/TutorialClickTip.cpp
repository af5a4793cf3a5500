/*
 * Puts up and takes down the click tip that steers the player to one control. showClickTip raises
 * the back key's shield, adds an inverted clipping overlay to the layer, cuts a hole over the
 * target and adds the ring and arrow beside the overlay as children of the same layer. When
 * dimming, a full-screen sprite inside the overlay claims the touches that miss the hole. The
 * overlay counts its live instances and lowers the shield when the last one exits, while
 * hideClickTip lowers it directly and removes the parts by tag.
 */
#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "menu/MainMenuScene.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/Tutorial.h"
#include "ui/common/TutorialTables.h"

namespace {

constexpr const char* kHoleFrame = "toast_layer_bg.png";
/// The plate's centre patch: corners of 14 round a 90-point square.
constexpr eng::Rect kHoleInsets{14, 14, 62, 62};
constexpr const char* kCircleFrame = "tutorial_circle.png";
constexpr const char* kArrowFrame = "tutorial_arrow_down.png";
constexpr std::uint8_t kDimOpacity = 80;
constexpr float kCircleSmall = 0.8f;
constexpr float kCircleLarge = 0.9f;
constexpr float kPulseSeconds = 0.5f;
constexpr float kArrowScale = 0.5f;
constexpr float kArrowBob = 20;
constexpr float kArrowTurn = 180;

/// The darkened screen of a click tip. The back key's tutorial shield stays up while any of these is in
/// the running tree, and falls when the last one leaves it, however its screen was closed.
class ClickTipOverlay : public eng::ClippingNode {
  public:
    void onEnter() override {
        eng::ClippingNode::onEnter();
        ++s_live;
    }
    void onExit() override {
        eng::ClippingNode::onExit();
        // With two overlays in the tree, the first to leave takes the count from 2 to 1 and the
        // shield stays up; the second brings it to 0.
        if (--s_live == 0)
            BackkeyInterface::s_bTutorialShield = false;
    }

  private:
    static inline int s_live = 0;
};

bool isHubFunctionIcon(const eng::Node* target) {
    const MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    return hub && hub->isFunctionIcon(target);
}

/// The hole's size and centre for the current step, before the offset of corner-placed targets.
void fitHole(const eng::Node* target, eng::Size& size, eng::Vec2& centre) {
    const auto* fit = std::ranges::find(kTutorialHoleFits, Tutorial::s_tutorialStep, &TutorialHoleFit::step);
    // An entry for the current step wins over the general scale for hub icons. Its size scale
    // applies to both sides and its height scale then to the height alone: 100 x 80 with factors
    // 1.5 and 0.5 becomes 150 x 60.
    if (fit != kTutorialHoleFits.end()) {
        size = size * fit->sizeScale;
        size.height *= fit->heightScale;
        centre += eng::Vec2{fit->dx, fit->dy};
    } else if (isHubFunctionIcon(target)) {
        size = size * kFunctionIconHoleScale;
    }
}

/// The colour layer that darkens the screen, and (only when dimming) the full-screen sprite that holds
/// the touches outside the hole.
eng::Sprite* addShade(eng::ClippingNode* overlay, bool dimScreen) {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    auto* shade = eng::LayerColor::create(eng::Color4B(0, 0, 0, kDimOpacity), visible.width, visible.height);
    // The sprite has no picture; its content size is set by hand to span the screen.
    auto* touchTarget = eng::Sprite::create();
    touchTarget->setContentSize(visible);
    touchTarget->setPosition(visible.width / 2, visible.height / 2);
    if (dimScreen)
        shade->addChild(touchTarget);
    else
        shade->setOpacity(0);
    overlay->addChild(shade, 1);
    return touchTarget;
}

eng::Scale9Sprite* addHole(eng::ClippingNode* overlay, eng::Size size, eng::Vec2 centre) {
    auto* hole = eng::Scale9Sprite::createWithSpriteFrameName(kHoleFrame, kHoleInsets);
    hole->setContentSize(size);
    hole->setPosition(centre);
    // The wrapping node stays at the origin, so the hole's position and bounding box read as
    // overlay coordinates, which the touch test relies on.
    auto* stencil = eng::Node::create();
    stencil->addChild(hole);
    overlay->setStencil(stencil);
    return hole;
}

/// Claims every touch that lands outside the hole, so that only the hole reaches the target.
void holdTouchesOutside(eng::Node* touchTarget, eng::ClippingNode* overlay, eng::Scale9Sprite* hole) {
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Weak references, because the listener does not own these nodes; once either is gone, touches
    // are let through.
    eng::WeakRef<eng::Node> overlayRef(overlay);
    eng::WeakRef<eng::Node> holeRef(hole);
    listener->onTouchBegan = [overlayRef, holeRef](eng::Touch* touch, eng::Event*) {
        eng::Node* clip = overlayRef.get();
        eng::Node* shape = holeRef.get();
        if (!clip || !shape)
            return false;
        // Returning true claims the touch, and swallowing then keeps it from the controls below.
        // The test uses the hole's rectangle, so its rounded corners count as inside.
        return !shape->getBoundingBox().containsPoint(clip->convertToNodeSpace(touch->getLocation()));
    };
    touchTarget->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, touchTarget);
}

eng::Sprite* addCircle(eng::Node* layer, eng::Vec2 centre) {
    auto* circle = eng::Sprite::createWithSpriteFrameName(kCircleFrame);
    circle->setTag(Tutorial::kClickTipCircleTag);
    circle->setPosition(centre);
    layer->addChild(circle, Tutorial::kPointerZ);
    circle->runAction(
        eng::RepeatForever::create(eng::Sequence::create(eng::ScaleTo::create(kPulseSeconds, kCircleSmall),
                                                         eng::ScaleTo::create(kPulseSeconds, kCircleLarge))));
    return circle;
}

eng::Sprite* addArrow(eng::Node* layer, eng::Vec2 centre, float reach, Tutorial::ArrowPosition where) {
    auto* arrow = eng::Sprite::createWithSpriteFrameName(kArrowFrame);
    arrow->setTag(Tutorial::kClickTipArrowTag);
    arrow->setScale(kArrowScale);
    // Anchored at the middle of its lower edge, the arrow's tip sits on the given point, and the
    // half turn for the lower position pivots about that tip.
    arrow->setAnchorPoint({0.5f, 0});
    if (where == Tutorial::ARROW_ABOVE) {
        arrow->setPosition(centre + eng::Vec2{0, reach});
    } else {
        arrow->setPosition(centre - eng::Vec2{0, reach});
        arrow->setRotation(kArrowTurn);
    }
    layer->addChild(arrow, Tutorial::kPointerZ);
    arrow->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::MoveBy::create(kPulseSeconds, {0, -kArrowBob}),
                              eng::MoveBy::create(kPulseSeconds, {0, kArrowBob}))));
    return arrow;
}

}  // namespace

void Tutorial::showClickTip(eng::Node* layer, eng::Node* target, bool centreFromCorner, bool dimScreen,
                            ArrowPosition arrow) {
    if (!layer || !target)
        return;
    // Raised only after the null checks, so a rejected call does not leave the back key shielded.
    BackkeyInterface::s_bTutorialShield = true;

    auto* overlay = eng::create<ClickTipOverlay>();
    // Inverted, the stencil removes the shade where the hole is; otherwise the shade would show
    // only there.
    overlay->setInverted(true);
    overlay->setAlphaThreshold(0);
    overlay->setTag(kClickTipOverlayTag);
    // Added before any position is converted, so that the overlay's node space already includes
    // the layer's own placement.
    layer->addChild(overlay, kOverlayZ);
    eng::Sprite* touchTarget = addShade(overlay, dimScreen);

    eng::Size size = target->getContentSize();
    // Taken from the target's size before fitHole changes it, so a scaled hole stays centred on
    // the target. A 100 x 60 target placed by its corner at (200, 300) gets its centre at (250,
    // 330), plus any shift from the table.
    const eng::Vec2 cornerOffset =
        centreFromCorner ? eng::Vec2{size.width / 2, size.height / 2} : eng::Vec2{};
    const eng::Node* space = target->getParent();
    const eng::Vec2 world = space ? space->convertToWorldSpace(target->getPosition()) : target->getPosition();
    eng::Vec2 position = overlay->convertToNodeSpace(world);
    fitHole(target, size, position);
    const eng::Vec2 centre = position + cornerOffset;

    eng::Scale9Sprite* hole = addHole(overlay, size, centre);
    holdTouchesOutside(touchTarget, overlay, hole);
    eng::Sprite* circle = addCircle(layer, centre);
    // Half the taller of hole and ring, cut to whole points, keeps the arrow clear of both: a hole
    // 75 high with a ring of 120 gives 60, a hole of 151 gives 75.
    const float reach = std::trunc(std::max(size.height, circle->getContentSize().height) / 2);
    eng::Sprite* pointer = addArrow(layer, centre, reach, arrow);

    // Hub icons use fixed heights for arrow and hole and keep the computed x. The ring is hidden,
    // not left out, because its size was needed for the reach.
    if (isHubFunctionIcon(target)) {
        circle->setVisible(false);
        pointer->setPositionY(kFunctionIconArrowY);
        hole->setPositionY(kFunctionIconHoleY);
    }
}

void Tutorial::hideClickTip(eng::Node* layer) {
    // Comes before the null check, so the shield falls even when there is no layer to clear.
    BackkeyInterface::s_bTutorialShield = false;
    if (!layer)
        return;
    for (int tag : {kClickTipOverlayTag, kClickTipArrowTag, kClickTipCircleTag})
        layer->removeChildByTag(tag, true);
}
