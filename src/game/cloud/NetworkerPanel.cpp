/*
 * Covers the screen with a shade that swallows touches and shows a spinner beside a short label,
 * and takes it away again. Shade, blocker and panel are nested, so removing the shade by its tag
 * removes the rest too. No pointer is kept: the node and the tag are the only link between the two
 * calls.
 */
#include "cloud/Networker.h"
#include "engine/actions/Actions.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/Widget.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

constexpr std::uint8_t kShadeOpacity = 120;
constexpr float kPanelWidth = 300;
constexpr float kPanelHeight = 88;
constexpr int kLabelFontSize = 26;
/// The spinner turns 60 degrees every 0.2 s: one turn in 1.2 s.
constexpr float kSpinStepSeconds = 0.2f;
constexpr float kSpinStepDegrees = 60;

}  // namespace

void Networker::createWaittingPan(eng::Node* node) {
    if (!node)
        return;
    auto* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();
    const eng::Vec2 centre{origin.x + visible.width / 2, origin.y + visible.height / 2};

    // A shade over the whole screen, wherever the node stands.
    auto* shade = eng::LayerColor::create();
    shade->setOpacity(kShadeOpacity);
    shade->setContentSize(eng::Size{visible.width * 2, visible.height * 2});
    // The shade becomes a child of the node, so the node's position is subtracted: for a node at
    // (100, 50) it goes to (-100, -50). Only the position is cancelled, not a scale or a rotation.
    const eng::Vec2& at = node->getPosition();
    shade->setPosition(-at.x, -at.y);

    // Takes every touch, so that the screen underneath hears none.
    auto* blocker = eng::ui::Widget::create();
    // Has to be off before the size is set, or the widget would take its size from its content.
    blocker->ignoreContentAdaptWithSize(false);
    blocker->setContentSize(visible);
    blocker->setAnchorPoint(eng::Vec2{0.5f, 0.5f});
    blocker->setPosition(centre);
    blocker->setTouchEnabled(true);
    blocker->setSwallowTouches(true);
    shade->addChild(blocker);

    // Without the panel picture the shade and the blocker still go up, so touches stay blocked.
    if (auto* panel =
            eng::Scale9Sprite::createWithSpriteFrameName("toast_layer_bg.png", eng::Rect(14, 14, 62, 62))) {
        panel->setContentSize(eng::Size{kPanelWidth, kPanelHeight});
        panel->setAnchorPoint(eng::Vec2{0.5f, 0.5f});
        panel->setPosition(visible.width / 2, visible.height / 2);
        blocker->addChild(panel);

        if (auto* spinner = eng::Sprite::createWithSpriteFrameName("net_connection_bar.png")) {
            spinner->setPosition(50, 44);
            spinner->runAction(
                eng::RepeatForever::create(eng::RotateBy::create(kSpinStepSeconds, kSpinStepDegrees)));
            panel->addChild(spinner, 1);
        }

        // The font settings are shared, so this size stays in them for the next user.
        GameConstants::s_ttfConifg.fontSize = kLabelFontSize;
        const char* text = Util::sUseEnglish ? "Connecting..." : "正在连接网络...";
        if (auto* label =
                eng::Label::createWithTTF(GameConstants::s_ttfConifg, text, eng::TextHAlignment::Left)) {
            // Anchored at its left edge, the text starts at x 80 in either language, whatever its
            // length.
            label->setAnchorPoint(eng::Vec2{0, 0.5f});
            label->setPosition(80, 44);
            panel->addChild(label, 1);
        }
    }

    node->addChild(shade, WAITING_PANEL_Z, WAITING_PANEL_TAG);
}

void Networker::removeWaittingPan(eng::Node* node) {
    if (!node)
        return;
    node->removeChildByTag(WAITING_PANEL_TAG, true);
}
