#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/render/GLProgram.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace eng {

/// A picture on screen: a texture, a part of one or an atlas frame, drawn as one quad. It anchors at its
/// centre and its content size is the picture's size in points (a trimmed frame's full size). A sprite
/// without a texture has a size (zero unless set) and draws nothing. It holds its texture and frame.
///
/// A missing file or frame is reported (the file utilities, the frame cache) and gives a sprite without a
/// texture rather than null, so that a missing picture never takes a screen down.
///
/// A sprite draws with the engine's program unless given its own (`setGLProgramState`): a custom fragment
/// shader, also on a sprite made from an atlas frame.
class Sprite : public Node {
  public:
    /// No texture.
    static Sprite* create();
    /// An image file, or a frame name after '#' ("#coin.png").
    static Sprite* create(const std::string& file);
    static Sprite* createWithSpriteFrameName(const std::string& name);
    /// Null when `frame` is null.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// Null when `texture` is null.
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated = false);

    bool init() override;
    bool init(const std::string& file) { return initWithFile(file); }
    bool init(SpriteFrame* frame) { return initWithSpriteFrame(frame); }
    bool init(Texture2D* texture) { return initWithTexture(texture); }
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithSpriteFrameName(const std::string& name);
    /// False when `frame` is null.
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    /// False when `texture` is null.
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated);

    /// Shows another frame; the content size becomes the frame's. Null keeps the current one.
    virtual void setSpriteFrame(SpriteFrame* frame);
    /// By name, from the frame cache (a missing one is reported and changes nothing).
    void setSpriteFrame(const std::string& name);
    /// The frame shown (a frame of the whole texture for sprites made from one).
    [[nodiscard]] SpriteFrame* getSpriteFrame() const { return frame_; }
    [[nodiscard]] bool isFrameDisplayed(SpriteFrame* frame) const { return frame_ == frame; }

    /// Shows the whole texture (or nothing for null); the content size becomes the texture's.
    virtual void setTexture(Texture2D* texture);
    void setTexture(const std::string& file);
    [[nodiscard]] Texture2D* getTexture() const { return texture_; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    [[nodiscard]] bool isFlippedX() const { return flippedX_; }
    [[nodiscard]] bool isFlippedY() const { return flippedY_; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    [[nodiscard]] const BlendFunc& getBlendFunc() const { return blend_; }

    /// The program the sprite draws with; null means the engine's.
    void setGLProgramState(GLProgramState* state) { programState_ = state; }
    void setGLProgram(GLProgram* program);
    [[nodiscard]] GLProgramState* getGLProgramState() const { return programState_; }

    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) override;

    /// The quad in node space, as it is drawn (for subclasses and tests).
    [[nodiscard]] const Quad& getQuad() const { return quad_; }

  protected:
    void updateColor() override;
    /// Rebuilds the quad's corners and texture coordinates from the frame, size and flips.
    void updateQuad();

  private:
    Ref<Texture2D> texture_;
    Ref<SpriteFrame> frame_;
    Ref<GLProgramState> programState_;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    bool flippedX_ = false;
    bool flippedY_ = false;
    Quad quad_;
};

}  // namespace eng
