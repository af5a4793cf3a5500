#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace eng {

class SpriteFrame;
class Texture2D;

/// A short text, usually a number, drawn from a character-map image: cells of `itemWidth` x `itemHeight`
/// points, left to right and then top to bottom, the first showing `startChar` and each next cell the next
/// character code. `spacing` points (negative too) go between characters. A character the map has no cell
/// for is skipped: it takes no room and is not reported. The content size is the row of drawn cells.
/// Anchors at its centre; colour, opacity and actions apply as to any node. All cells are quads of one
/// texture, drawn in one call.
class LabelAtlas : public Node {
  public:
    /// `charMapFile` is an image file found through the asset search path.
    [[nodiscard]] static LabelAtlas* create(std::string_view text, std::string_view charMapFile,
                                            float itemWidth, float itemHeight, char32_t startChar);
    /// The character map is a sprite frame (it may be rotated in its atlas).
    [[nodiscard]] static LabelAtlas* createWithFrame(std::string_view text, SpriteFrame* frame,
                                                     float itemWidth, float itemHeight, char32_t startChar);

    LabelAtlas();
    ~LabelAtlas() override;
    bool init() override;
    bool init(std::string_view text, std::string_view charMapFile, float itemWidth, float itemHeight,
              char32_t startChar);
    bool init(std::string_view text, SpriteFrame* frame, float itemWidth, float itemHeight,
              char32_t startChar);

    void setString(std::string_view text);
    [[nodiscard]] const std::string& getString() const { return text_; }
    /// Points between neighbouring characters; negative draws them closer.
    void setSpacing(float spacing);
    [[nodiscard]] float getSpacing() const { return spacing_; }
    [[nodiscard]] Texture2D* getTexture() const;

    void draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) override;

  protected:
    void updateColor() override;

  private:
    struct Cell {
        Rect source;  // in the map, points from its top-left corner
        float x;      // left edge in the label
    };
    struct StoredPart;
    void relayout();
    [[nodiscard]] bool cellQuad(const Cell& cell, const StoredPart& part, Color4B colour, Quad& out) const;

    std::string text_;
    Ref<SpriteFrame> frame_;
    Ref<Texture2D> texture_;
    Size itemSize_;
    char32_t startChar_ = U'0';
    float spacing_ = 0;
    std::vector<Cell> cells_;
};

}  // namespace eng
