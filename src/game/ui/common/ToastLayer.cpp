/*
 * Builds a notice that fades in, holds, fades out and removes itself, with a static flag keeping a
 * second one from being created meanwhile. Util::showToastLayer asks create for a notice and hands
 * it to the parent; init takes the flag and starts the animation. The flag is given back by
 * whichever comes first: the end of the animation, leaving the scene, or destruction.
 */
#include "ui/common/ToastLayer.h"

#include <new>

#include "engine/actions/Actions.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/text/Label.h"
#include "util/GameConstants.h"
#include "util/TextTable.h"
#include "util/Util.h"

namespace {

constexpr int kPlateZ = 0;
constexpr int kLabelZ = 1;
constexpr const char* kPlateFrame = "toast_layer_bg.png";
/// The plate's centre patch: a 90 x 90 frame with corners of 14.
constexpr eng::Rect kPlateInsets{14, 14, 62, 62};
/// The plate is this much wider and higher than its text.
constexpr float kPlatePaddingX = 50;
constexpr float kPlatePaddingY = 30;

/// Fade in, hold, fade out: the same timing for the label and the plate.
eng::Sequence* fadeInHoldOut(eng::CallFunc* then = nullptr) {
    // The three parts last 0.5 + 2 + 0.5 = 3 seconds. Each call builds new actions, since the
    // label and the plate run their own sequence.
    auto* in = eng::FadeIn::create(ToastLayer::FADE_IN_SECONDS);
    auto* hold = eng::DelayTime::create(ToastLayer::HOLD_SECONDS);
    auto* out = eng::FadeOut::create(ToastLayer::FADE_OUT_SECONDS);
    return then ? eng::Sequence::create(in, hold, out, then) : eng::Sequence::create(in, hold, out);
}

}  // namespace

ToastLayer* ToastLayer::create(const std::string& key, bool raw, const std::string& suffix) {
    if (s_isShowingToastLayer)
        return nullptr;
    std::string text;
    if (raw) {
        text = key;
    } else {
        // An empty key skips the lookup, leaving just the suffix; raw text above ignores the
        // suffix.
        if (!key.empty())
            text = TextTable::text(key);
        text += suffix;
    }
    return eng::create<ToastLayer>(text);
}

bool ToastLayer::init(const std::string& text) {
    if (!eng::Layer::init())
        return false;
    text_ = text;
    // Taken only once the base init has succeeded, so a failed notice never holds the flag.
    s_isShowingToastLayer = true;
    holdsFlag_ = true;
    initWithType(TEXT);
    return true;
}

ToastLayer::~ToastLayer() {
    // A notice made and dropped without ever showing must not silence every later one.
    if (holdsFlag_)
        s_isShowingToastLayer = false;
}

void ToastLayer::initWithType(ToastLayerType type) {
    type_ = type;
    GameConstants::s_ttfConifg.fontSize = FONT_SIZE;
    label_ = eng::Label::createWithTTF(GameConstants::s_ttfConifg, text_, eng::TextHAlignment::Center);
    label_->setTextColor(eng::Color4B{eng::Color3B::WHITE});
    addChild(label_, kLabelZ);

    background_ = eng::Scale9Sprite::createWithSpriteFrameName(kPlateFrame, kPlateInsets);
    eng::Size textSize = label_->getContentSize();
    // A text of 200 x 36 gets a plate of 250 x 66, which leaves 25 points at each side and 15
    // above and below.
    background_->setContentSize(eng::Size{textSize.width + kPlatePaddingX, textSize.height + kPlatePaddingY});
    addChild(background_, kPlateZ);

    label_->setOpacity(0);
    background_->setOpacity(0);
    // Only the label's sequence carries the callback, so finish runs once for the pair.
    label_->runAction(fadeInHoldOut(eng::CallFunc::create([this] { finish(); })));
    background_->runAction(fadeInHoldOut());
}

void ToastLayer::finish() {
    // Released before the removal, which may destroy this object; no member may be touched after
    // it.
    releaseFlag();
    removeFromParentAndCleanup(true);
}

void ToastLayer::onExit() {
    eng::Layer::onExit();
    releaseFlag();
}

void ToastLayer::releaseFlag() {
    if (!holdsFlag_)
        return;
    holdsFlag_ = false;
    s_isShowingToastLayer = false;
}

void Util::showToastLayer(eng::Node* parent, int zOrder, const eng::Vec2& position, const std::string& key,
                          bool raw, const std::string& suffix) {
    if (!parent)
        return;
    ToastLayer* notice = ToastLayer::create(key, raw, suffix);
    if (!notice)
        return;
    notice->setPosition(position);
    parent->addChild(notice, zOrder);
}
