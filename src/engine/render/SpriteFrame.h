#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"

namespace eng {

/// A picture within a texture: a frame of an atlas, or a whole image. Rectangles, offsets and sizes are
/// kept in the texture's pixels and also given in points. A trimmed frame stores only its drawn part
/// (`rect`); `originalSize` is the picture's full size and `offset` moves the stored part from the centre of
/// it (y up). A rotated frame is stored in the texture turned 90 degrees clockwise; its `rect` gives the
/// upright size. A frame holds its texture; it stays valid for whoever holds it after its cache forgets it.
class SpriteFrame : public Object {
  public:
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated = false,
                                          const Vec2& offsetInPixels = {},
                                          const Size& originalSizeInPixels = {});
    /// The whole texture.
    static SpriteFrame* createWithTexture(Texture2D* texture);

    bool init(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
              const Size& originalSizeInPixels);

    [[nodiscard]] Texture2D* getTexture() const { return texture_; }
    [[nodiscard]] const Rect& getRectInPixels() const { return rectInPixels_; }
    [[nodiscard]] const Vec2& getOffsetInPixels() const { return offsetInPixels_; }
    [[nodiscard]] const Size& getOriginalSizeInPixels() const { return originalSizeInPixels_; }

    /// The same in points (pixels divided by the texture's density).
    [[nodiscard]] Rect getRect() const;
    [[nodiscard]] Vec2 getOffset() const;
    [[nodiscard]] Size getOriginalSize() const;

    /// Texture coordinates (0..1) of a point of the upright frame's stored part, given in pixels from its
    /// lower-left corner (y up). Rotation is taken care of.
    [[nodiscard]] Vec2 texCoordAt(float xPixels, float yPixels) const;

  private:
    Ref<Texture2D> texture_;
    Rect rectInPixels_;
    bool rotated_ = false;
    Vec2 offsetInPixels_;
    Size originalSizeInPixels_;
};

}  // namespace eng
