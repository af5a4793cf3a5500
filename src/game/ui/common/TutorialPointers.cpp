/*
 * Puts the tutorial's pointers on the screen and takes them off again: a finger that drags from
 * one point to another, picture tips, and a pulsing marker on a control. Each pointer is a child
 * node found again by its tag, so no reference to it is kept here. The finger and the marker have
 * fixed tags, while picture tips take theirs from a running counter and record them in
 * `m_vImageTags`, through which they are later hidden, faded or looked up.
 */
#include <algorithm>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "menu/MainMenuScene.h"
#include "ui/common/Tutorial.h"

namespace {

constexpr const char* kFingerFrame = "tutorial_finger.png";
constexpr float kFingerPress = -20;
constexpr float kFingerRestAngle = -10;
// One round of the drag tip lasts 0.2 + 0.1 + 1.5 + 0.2 = 2 seconds: press, hold, drag, stay
// hidden.
constexpr float kPressSeconds = 0.2f;
constexpr float kHoldSeconds = 0.1f;
constexpr float kDragSeconds = 1.5f;
constexpr float kGoneSeconds = 0.2f;

constexpr float kImageFadeSeconds = 3;

constexpr const char* kMarkerFrame = "CompleteSpot.png";
constexpr float kMarkerScale = 1.2f;
constexpr float kSmallMarkerScale = 0.8f;
constexpr float kMarkerSwell = 1.3f;
constexpr float kMarkerBeatSeconds = 0.1f;
constexpr float kMarkerRestSeconds = 2;

/// The layer's children that carry an image-tip tag.
std::vector<eng::Node*> imageTipsOf(eng::Node* layer) {
    // Gathered into a list of their own, so that a caller can remove tips without changing the
    // children while they are being walked. The pointers are borrowed from the layer.
    std::vector<eng::Node*> tips;
    if (!layer)
        return tips;
    for (const auto& child : layer->getChildren())
        if (std::ranges::find(Tutorial::m_vImageTags, child->getTag()) != Tutorial::m_vImageTags.end())
            tips.push_back(child.get());
    return tips;
}

}  // namespace

void Tutorial::showDragTip(eng::Node* layer, eng::Vec2 from, eng::Vec2 to) {
    if (!layer)
        return;
    auto* finger = eng::Sprite::createWithSpriteFrameName(kFingerFrame);
    finger->setTag(kDragTipTag);
    finger->setAnchorPoint({0.5f, 0.5f});
    // The fingertip is at the picture's left edge, towards the top: the offsets put it on the points.
    const eng::Size size = finger->getContentSize();
    from.x += size.width / 2;
    to.x += size.width / 2;
    to.y += size.height / 2;
    finger->setPosition(from);
    layer->addChild(finger, kPointerZ);

    eng::WeakRef<eng::Node> fingerRef(finger);
    // `RotateBy` is relative, so each round has to set the angle back; otherwise the finger would
    // turn 20 degrees further every time.
    auto* again = eng::CallFunc::create([fingerRef, from] {
        if (eng::Node* node = fingerRef.get()) {
            node->setPosition(from);
            node->setRotation(kFingerRestAngle);
            node->setVisible(true);
        }
    });
    finger->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::RotateBy::create(kPressSeconds, kFingerPress),
                              eng::DelayTime::create(kHoldSeconds), eng::MoveTo::create(kDragSeconds, to),
                              eng::Hide::create(), eng::DelayTime::create(kGoneSeconds), again)));
}

void Tutorial::hideDragTip(eng::Node* layer) {
    if (layer)
        layer->removeChildByTag(kDragTipTag, true);
}

void Tutorial::showImageTip(eng::Node* layer, eng::Vec2 position, int z, eng::Sprite* sprite) {
    if (!layer || !sprite)
        return;
    // The counter goes up after each tip, so a later tip has a higher tag; `getShownImageTip`
    // relies on that order.
    m_vImageTags.push_back(s_imageTag);
    sprite->setPosition(position);
    sprite->setTag(s_imageTag);
    layer->addChild(sprite, z);
    ++s_imageTag;
}

void Tutorial::hideImageTip(eng::Node* layer) {
    for (eng::Node* tip : imageTipsOf(layer)) tip->removeFromParentAndCleanup(true);
}

void Tutorial::fadeOutImageTip(eng::Node* layer) {
    // Only starts the fade: the tips stay children of the layer, and `getShownImageTip` still
    // finds them until they are removed.
    for (eng::Node* tip : imageTipsOf(layer)) tip->runAction(eng::FadeOut::create(kImageFadeSeconds));
}

eng::Node* Tutorial::getShownImageTip(eng::Node* layer) {
    const std::vector<eng::Node*> tips = imageTipsOf(layer);
    // The highest tag is the newest tip: of tips tagged 5 and 7, the one tagged 7 is returned.
    const auto last = std::ranges::max_element(tips, {}, [](const eng::Node* tip) { return tip->getTag(); });
    return last == tips.end() ? nullptr : *last;
}

void Tutorial::showUnlockClickTip(eng::Node* /*parent*/, eng::Node* target, eng::Vec2 position) {
    if (!target || target->getChildByTag(kUnlockTipTag))
        return;
    auto* marker = eng::Sprite::createWithSpriteFrameName(kMarkerFrame);
    marker->setTag(kUnlockTipTag);
    marker->setPosition(position);
    const MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    // The swell is a factor of the base scale: a small marker pulses between 0.8 and 1.04, the
    // others between 1.2 and 1.56. Without a hub the larger base is used.
    const float base = hub && hub->isSmallMarkerButton(target) ? kSmallMarkerScale : kMarkerScale;
    marker->setScale(base);
    target->addChild(marker, kPointerZ);
    marker->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(kMarkerBeatSeconds, kMarkerSwell * base),
        eng::ScaleTo::create(kMarkerBeatSeconds, base), eng::DelayTime::create(kMarkerRestSeconds))));
}

void Tutorial::hideUnlockClickTip(eng::Node* node) {
    // The marker is a child of the control itself, so this needs the node that was passed as
    // `target`.
    if (node)
        node->removeChildByTag(kUnlockTipTag, true);
}
