/*
 * Opens and closes the modal dialog and the grey layer beneath it, and supplies their pop-in
 * animation. Opening builds the dialog, adds it to the parent, animates it, and only then slips
 * the grey layer in one z-step lower. The dialog remembers that layer, which is how closing finds
 * it again. Both are placed in screen terms by subtracting the parent's own position.
 */
#include "engine/actions/Actions.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Widget.h"
#include "ui/common/PopDialogLayer.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

constexpr float kPopInStartFactor = 0.01f;
constexpr float kPopInOvershoot = 1.05f;
constexpr float kPopInGrowSeconds = 0.15f;
constexpr float kPopInSettleSeconds = 0.1f;

constexpr const char* kGrayLayerImage = "UI/MainMenu/bg_gray_layer.png";
constexpr std::uint8_t kGrayLayerOpacity = 160;
/// The layer is this much larger than the visible area, so that a parent displaced by up to a quarter
/// of the screen is still covered.
constexpr float kGrayLayerOversize = 1.5f;
// Half of the extra size, (1.5 - 1) / 2, so the layer sticks out equally on both sides: a visible
// width of 1000 gives a layer 1500 wide, from -250 to 1250.
constexpr float kGrayLayerShift = 0.25f;
/// The image overlaps the visible width by this much, against a seam at the edges.
constexpr float kGrayImageOverlap = 10;

eng::Size visibleSize() {
    return eng::Director::getInstance()->getVisibleSize();
}

}  // namespace

PopDialogLayer* Util::showPopDialog(eng::Node* parent, PopDialogParent* owner, int tag,
                                    PopDialogLayer::PopDialogType buttons) {
    if (!parent)
        return nullptr;
    // Built before anything is added, so a layout that fails leaves the parent untouched.
    PopDialogLayer* dialog = PopDialogLayer::create(parent, owner, buttons);
    if (!dialog)
        return nullptr;
    dialog->setTag(tag);
    float x = (visibleSize().width - dialog->getContentSize().width) / 2;
    dialog->setPosition(eng::Vec2{x, 0} - parent->getPosition());
    parent->addChild(dialog, tag);
    showPopAction(dialog, kPopInStartFactor, 1.0f);
    // The tag doubles as z-order: a dialog with tag 1 gets its grey layer at 0, beneath it
    // although added later.
    dialog->setGrayLayer(showGrayLayer(parent, tag - 1, true, false));
    return dialog;
}

void Util::hidePopDialog(PopDialogLayer* dialog, eng::Node* parent) {
    if (!dialog)
        return;
    // Keeps the dialog alive until the function returns, since the parent's removal may drop the
    // last other reference.
    eng::Ref<PopDialogLayer> held(dialog);
    if (eng::LayerColor* gray = dialog->getGrayLayer())
        gray->removeFromParentAndCleanup(true);
    if (parent)
        parent->removeChild(dialog, true);
    else
        dialog->removeFromParentAndCleanup(true);
}

eng::LayerColor* Util::showGrayLayer(eng::Node* parent, int tag, bool dim, bool showImage) {
    if (!parent)
        return nullptr;
    eng::Size visible = visibleSize();
    eng::Size size{visible.width * kGrayLayerOversize, visible.height * kGrayLayerOversize};
    eng::LayerColor* layer =
        eng::LayerColor::create(eng::Color4B{0, 0, 0, kGrayLayerOpacity}, size.width, size.height);
    layer->setTag(tag);
    eng::Vec2 centre{size.width / 2, size.height / 2};

    if (eng::Sprite* image = eng::Sprite::create(kGrayLayerImage)) {
        eng::Size imageSize = image->getContentSize();
        image->setPosition(centre);
        // An image without a size keeps its own scale, which avoids a division by zero.
        if (imageSize.width > 0 && imageSize.height > 0)
            image->setScale((visible.width + kGrayImageOverlap) / imageSize.width,
                            visible.height / imageSize.height);
        image->setVisible(showImage);
        layer->addChild(image);
    }
    // A bare touchable widget swallows every touch inside it: nothing beneath is reachable.
    eng::ui::Widget* shield = eng::ui::Widget::create();
    shield->setContentSize(visible);
    shield->setPosition(centre);
    shield->setTouchEnabled(true);
    layer->addChild(shield);

    layer->setPosition(-(parent->getPositionX() + visible.width * kGrayLayerShift),
                       -(parent->getPositionY() + visible.height * kGrayLayerShift));
    parent->addChild(layer, tag);
    // Made transparent rather than invisible or absent, so that the touch shield stays in place.
    if (!dim)
        layer->setOpacity(0);
    return layer;
}

void Util::showPopAction(eng::Node* node, float startFactor, float scale) {
    if (!node)
        return;
    // Until the tutorial is finished the node takes its final size at once, without animation.
    if (Tutorial::s_tutorialStep < Tutorial::kFinishedStep) {
        node->setScale(scale);
        return;
    }
    // For the dialog (0.01 and 1) the scale runs from 0.01 to 1.05 in 0.15 s, then back to 1 in
    // 0.1 s.
    node->setScale(startFactor * scale);
    node->runAction(eng::Sequence::create(eng::ScaleTo::create(kPopInGrowSeconds, kPopInOvershoot * scale),
                                          eng::ScaleTo::create(kPopInSettleSeconds, scale)));
}
