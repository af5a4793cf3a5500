/*
 * Finds pictures by name and wraps each in a node that fits a widget's size. ImageRenderer
 * remembers frame, kind, insets, flips and size, so that rebuild can replace the node at any time
 * and layout can restore its geometry. Owners must therefore fetch node() again after setFrame or
 * setScale9.
 */
#include "engine/ui/ImageSupport.h"

#include "engine/core/Diagnostics.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace eng::ui::detail {

// A texture cached under this name counts as present even when no such file exists. A file that is
// there but yields no texture returns null without the missing-image report.
SpriteFrame* loadFrame(const std::string& name, bool fromFrame) {
    if (name.empty())
        return nullptr;
    if (fromFrame)
        return SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    // An image that is not there is missing, not broken: the driver tells the two apart.
    if (!TextureCache::getInstance().getTextureForKey(name) && !FileUtils::getInstance().isFileExist(name)) {
        reportMissing(AssetKind::Image, name);
        return nullptr;
    }
    Texture2D* texture = TextureCache::getInstance().addImage(name);
    return texture ? SpriteFrame::createWithTexture(texture) : nullptr;
}

Quad rectangleQuad(const Size& size, Color4B color) {
    Quad q;
    q.bl = {0, 0, color, 0, 0};
    q.br = {size.width, 0, color, 1, 0};
    q.tl = {0, size.height, color, 0, 1};
    q.tr = {size.width, size.height, color, 1, 1};
    return q;
}

void ImageRenderer::setFrame(SpriteFrame* frame) {
    frame_ = frame;
    rebuild();
}

void ImageRenderer::setScale9(bool enabled, const Rect& insets) {
    // The node_ test lets the first call build a node even when the settings equal the defaults.
    if (scale9_ == enabled && insets_ == insets && node_)
        return;
    scale9_ = enabled;
    insets_ = insets;
    rebuild();
}

void ImageRenderer::setFlipped(bool x, bool y) {
    flipX_ = x;
    flipY_ = y;
    layout(size_);
}

Size ImageRenderer::imageSize() const {
    return frame_ ? frame_->getOriginalSize() : Size{};
}

void ImageRenderer::rebuild() {
    if (scale9_) {
        auto* nine = frame_ ? Scale9Sprite::createWithSpriteFrame(frame_, insets_) : Scale9Sprite::create();
        node_ = nine;
    } else {
        Sprite* sprite = frame_ ? Sprite::createWithSpriteFrame(frame_) : nullptr;
        node_ = sprite ? sprite : Sprite::create();
    }
    layout(size_);
}

void ImageRenderer::layout(const Size& size) {
    // Stored even without a node, so that a later rebuild uses it.
    size_ = size;
    if (!node_)
        return;
    Size image = imageSize();
    node_->setAnchorPoint({0.5f, 0.5f});
    node_->setPosition(size.width / 2, size.height / 2);
    float sx = 1, sy = 1;
    if (scale9_) {
        node_->setContentSize(size);
    } else {
        // A sprite 50 wide on a widget 200 wide gets scale 4, or -4 when flipped. An empty picture
        // keeps scale 1, which avoids dividing by zero.
        sx = image.width > 0 ? size.width / image.width : 1;
        sy = image.height > 0 ? size.height / image.height : 1;
    }
    node_->setScale(flipX_ ? -sx : sx, flipY_ ? -sy : sy);
}

}  // namespace eng::ui::detail
