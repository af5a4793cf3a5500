#include "engine/render/SpriteFrame.h"

namespace eng {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                            const Vec2& offsetInPixels, const Size& originalSizeInPixels) {
    return create<SpriteFrame>(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    if (!texture)
        return nullptr;
    Size size = texture->getContentSizeInPixels();
    return createWithTexture(texture, Rect(0, 0, size.width, size.height));
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                       const Size& originalSizeInPixels) {
    if (!texture)
        return false;
    texture_ = texture;
    rectInPixels_ = rectInPixels;
    rotated_ = rotated;
    offsetInPixels_ = offsetInPixels;
    originalSizeInPixels_ = originalSizeInPixels.width > 0 && originalSizeInPixels.height > 0
                                ? originalSizeInPixels
                                : rectInPixels.size;
    return true;
}

Rect SpriteFrame::getRect() const {
    float d = texture_->getDensity();
    return {rectInPixels_.origin / d, rectInPixels_.size * (1 / d)};
}

Vec2 SpriteFrame::getOffset() const {
    return offsetInPixels_ / texture_->getDensity();
}

Size SpriteFrame::getOriginalSize() const {
    return originalSizeInPixels_ * (1 / texture_->getDensity());
}

Vec2 SpriteFrame::texCoordAt(float x, float y) const {
    float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
    const Rect& r = rectInPixels_;
    // Texture rows count from the top; the frame's y counts up from its bottom.
    if (!rotated_)
        return {(r.origin.x + x) / tw, (r.origin.y + r.size.height - y) / th};
    // Stored turned 90 degrees clockwise: the upright bottom-left corner lands on the stored top-left, the
    // upright left edge runs along the stored top, so upright (x, y) sits at stored column y, row x.
    return {(r.origin.x + y) / tw, (r.origin.y + x) / th};
}

}  // namespace eng
