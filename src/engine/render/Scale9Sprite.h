#pragma once

#include <array>
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace eng {

/// A nine-slice picture: the frame is cut by its cap insets into a centre patch, four edges and four
/// corners; corners keep their size, edges stretch one way and the centre both ways to fill the content
/// size. The cap insets are the centre patch, in points within the frame's picture, y counted from its top as
/// image editors count; the all-zero rectangle means the middle third each way, and a centre of no
/// width or height is a line of pixels stretched. Anchors at its centre. Colour and
/// opacity reach every patch.
///
/// A missing file or frame is reported (the file utilities, the frame cache) and gives a nine-slice without
/// a picture, which keeps its size and draws nothing, rather than null.
class Scale9Sprite : public Node {
  public:
    static Scale9Sprite* create();
    /// An image file.
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = {});
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = {});
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = {});

    bool init() override;
    bool init(SpriteFrame* frame, const Rect& capInsets);
    bool initWithFile(const std::string& file, const Rect& capInsets);
    bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets);

    /// Changes the picture; the content size stays unless it was never set.
    void setSpriteFrame(SpriteFrame* frame);
    [[nodiscard]] SpriteFrame* getSpriteFrame() const { return frame_; }
    void setCapInsets(const Rect& capInsets);
    [[nodiscard]] const Rect& getCapInsets() const { return capInsets_; }
    /// The picture's own size in points.
    [[nodiscard]] Size getOriginalSize() const;

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    [[nodiscard]] const BlendFunc& getBlendFunc() const { return blend_; }

    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) override;

    /// The patches in node space, as drawn: up to nine (empty ones are left out).
    [[nodiscard]] const std::vector<Quad>& getQuads() const { return quads_; }

  protected:
    void updateColor() override;
    void updatePatches();
    void addPatch(const Rect& source, const Rect& target, const Rect& part);

  private:
    Ref<SpriteFrame> frame_;
    Rect capInsets_;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<Quad> quads_;
};

}  // namespace eng
