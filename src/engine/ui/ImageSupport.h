#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace eng::ui::detail {

/// The picture of a widget image: a frame of a loaded atlas, or a whole image file through the texture
/// cache. Null when it cannot be found; the caches report it (a missing frame, a missing image).
[[nodiscard]] SpriteFrame* loadFrame(const std::string& name, bool fromFrame);

/// A rectangle from (0, 0) to `size` in one colour, for backgrounds and clipping stencils.
[[nodiscard]] Quad rectangleQuad(const Size& size, Color4B color);

/// What draws one widget image: a sprite, or a nine-slice with the given centre patch. The renderer
/// stretches to `size`; a sprite is scaled to it, a nine-slice resized. Anchored at its centre and placed
/// at the centre of `size`. Flips mirror it about its centre.
class ImageRenderer {
  public:
    /// Replaces the picture (null: nothing shows). Keeps the kind, size and flips.
    void setFrame(SpriteFrame* frame);
    [[nodiscard]] SpriteFrame* getFrame() const { return frame_.get(); }
    void setScale9(bool enabled, const Rect& insets);
    void setFlipped(bool x, bool y);
    /// The picture's own size; zero without one.
    [[nodiscard]] Size imageSize() const;
    /// Lays the renderer out over a widget of `size`.
    void layout(const Size& size);
    /// The node to draw; rebuilt when the kind changes, so fetch it after each change.
    [[nodiscard]] Node* node() const { return node_.get(); }

  private:
    void rebuild();

    Ref<SpriteFrame> frame_;
    Ref<Node> node_;
    bool scale9_ = false;
    Rect insets_;
    bool flipX_ = false, flipY_ = false;
    Size size_;
};

}  // namespace eng::ui::detail
