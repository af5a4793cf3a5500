#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

namespace eng {

/// Shows part of a sprite by a percentage (clamped to 0..100): a radial sweep clockwise about the midpoint,
/// or a bar that grows from the midpoint along the bar-change rate ((1, 0) fills sideways, (0, 1) upwards,
/// (1, 1) both). Midpoint and rate are fractions of the sprite. Content size is the sprite's; anchors at
/// its centre. Holds its sprite, which it draws in its place (the sprite is not a child).
class ProgressTimer : public Node {
  public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);
    bool init(Sprite* sprite);

    void setType(Type type);
    [[nodiscard]] Type getType() const { return type_; }
    void setPercentage(float percentage);
    [[nodiscard]] float getPercentage() const { return percentage_; }
    /// Clamped to 0..1 each way.
    void setMidpoint(const Vec2& midpoint);
    void setBarChangeRate(const Vec2& rate);
    /// Sweeps anticlockwise (radial) instead.
    void setReverseDirection(bool reverse);

    void setSprite(Sprite* sprite);
    [[nodiscard]] Sprite* getSprite() const { return sprite_; }

    void draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) override;
    /// The shown part in node space, as drawn (a triangle is a quad with its last two corners equal).
    [[nodiscard]] const std::vector<Quad>& getQuads() const { return quads_; }

  protected:
    void updateColor() override;
    void updateQuads();

  private:
    [[nodiscard]] Vertex vertexAt(Vec2 fraction) const;
    void buildBar();
    void buildRadial();

    Ref<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    bool reverse_ = false;
    std::vector<Quad> quads_;
};

}  // namespace eng
