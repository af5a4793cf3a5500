#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Types.h"
#include "engine/scene/Node.h"
#include "engine/text/TextTypes.h"

namespace eng {

class LabelRenderData;

/// A line or block of text drawn from a TrueType font: the font, its size in points, the text colour,
/// alignment, an optional wrap width or fixed dimensions, line height and spacing, an outline and a shadow.
/// Glyphs come from the shared glyph atlas, rasterised at the window's density; those the font lacks come
/// from the system font one by one, and a glyph no font has is reported and drawn as the font's blank box.
/// Invalid UTF-8 shows the replacement character.
///
/// The content size is valid as soon as the label exists and after every setter: it is the box of the
/// laid-out text (grown by the outline and the shadow), or the dimensions when they are set. Labels anchor
/// at their centre. The node's colour tints the glyphs (not their outline or shadow), its opacity fades all
/// three, and actions apply as to any node.
/// A label draws its glyphs, outlines and shadow as quads of one texture, so it costs one draw call at most,
/// and labels that share an atlas page share it.
///
/// Made with `create...` and held like any node.
class Label : public Node {
  public:
    /// The shared-configuration form: the font, size and outline come from `config`. A `maxLineWidth` of 0
    /// does not wrap.
    [[nodiscard]] static Label* createWithTTF(const TTFConfig& config, std::string_view text,
                                              TextHAlignment hAlignment = TextHAlignment::Left,
                                              float maxLineWidth = 0);
    /// A font file and a size. Dimensions of (0, 0) size the label to its text; a width alone wraps at it
    /// and the height follows the text; both fix the content size and place the text by the alignments.
    [[nodiscard]] static Label* createWithTTF(std::string_view text, std::string_view fontFile,
                                              float fontSize, const Size& dimensions = Size{},
                                              TextHAlignment hAlignment = TextHAlignment::Left,
                                              TextVAlignment vAlignment = TextVAlignment::Top);
    /// As above with a font name; a name that is not a font file (or is empty) means the system font.
    [[nodiscard]] static Label* createWithSystemFont(std::string_view text, std::string_view fontName,
                                                     float fontSize, const Size& dimensions = Size{},
                                                     TextHAlignment hAlignment = TextHAlignment::Left,
                                                     TextVAlignment vAlignment = TextVAlignment::Top);
    /// An empty label in the system font at 12 points.
    [[nodiscard]] static Label* create();

    Label();
    ~Label() override;
    bool init() override;
    bool init(const TTFConfig& config, std::string_view text, TextHAlignment hAlignment, float maxLineWidth);

    // ----- Text and font -----
    void setString(std::string_view text);
    [[nodiscard]] const std::string& getString() const { return text_; }
    /// Number of lines after wrapping; 0 for an empty text.
    [[nodiscard]] int getStringNumLines() const;
    /// Takes the font, size and outline of the record (the outline keeps its colour).
    void setTTFConfig(const TTFConfig& config);
    [[nodiscard]] const TTFConfig& getTTFConfig() const { return config_; }
    /// A font file, or a name that means the system font. A font file that cannot be found or read is
    /// reported and the system font is used.
    void setFontName(std::string_view fontName);
    [[nodiscard]] const std::string& getFontName() const { return config_.fontFilePath; }
    /// In points.
    void setFontSize(float size);
    [[nodiscard]] float getFontSize() const { return fontSize_; }

    // ----- Colour -----
    /// The glyphs' own colour, tinted further by the node's displayed colour and opacity. White by default.
    void setTextColor(const Color4B& color);
    [[nodiscard]] const Color4B& getTextColor() const { return textColor_; }
    /// `BlendFunc::ADDITIVE` adds the glyphs to what lies beneath (glowing text) instead of covering it.
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    [[nodiscard]] const BlendFunc& getBlendFunc() const { return blend_; }

    // ----- Layout -----
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    void setVerticalAlignment(TextVAlignment vAlignment);
    [[nodiscard]] TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    /// Wraps lines longer than this many points: Latin text at spaces (a word longer than a line at any
    /// letter), Chinese between any two characters. 0 does not wrap. Dimensions with a width take precedence.
    void setMaxLineWidth(float width);
    /// A fixed content size; (0, 0) lets the text size the label, a width alone wraps at it.
    void setDimensions(float width, float height);
    [[nodiscard]] Size getDimensions() const { return dimensions_; }
    /// Distance between the baselines of two lines, in points; the font's own line height until set.
    void setLineHeight(float height);
    [[nodiscard]] float getLineHeight() const;
    /// Extra room between lines, in points (negative pulls them together).
    void setLineSpacing(float spacing);

    // ----- Effects -----
    /// An outline of `width` points around every glyph, drawn beneath the glyphs. A width of 0 removes it.
    void enableOutline(const Color4B& color, int width = 1);
    /// A copy of the glyphs (with their outline) beneath them, moved by `offset` points (y up).
    void enableShadow(const Color4B& color = Color4B{0, 0, 0, 255}, const Size& offset = Size{2, -2});
    /// Removes outline and shadow.
    void disableEffect();
    [[nodiscard]] bool hasOutline() const { return outlineWidth_ > 0; }
    [[nodiscard]] bool hasShadow() const { return shadow_; }

    // ----- Node -----
    void draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) override;

  protected:
    void updateColor() override;

  private:
    void relayout();
    void chooseFonts();
    void placeBlock();
    void prepareGlyphs(std::string_view text);
    void placeGlyphs();
    void buildQuads();

    std::string text_;
    TTFConfig config_;
    float fontSize_ = 12;
    Color4B textColor_{255, 255, 255, 255};
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    float maxLineWidth_ = 0;
    Size dimensions_;
    float lineHeight_ = 0;  // 0: the font's own
    float lineSpacing_ = 0;
    int outlineWidth_ = 0;
    Color4B outlineColor_{0, 0, 0, 255};
    bool shadow_ = false;
    Color4B shadowColor_{0, 0, 0, 255};
    Size shadowOffset_;
    std::unique_ptr<LabelRenderData> data_;
};

}  // namespace eng
