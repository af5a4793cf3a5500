#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace eng {
class LabelAtlas;
}

namespace eng::ui {

/// A number or short text drawn from a character-map image: characters of `itemSize` in a row, starting
/// with `startChar`. A spacing (negative too) is added between characters; characters the map lacks are
/// skipped. Takes the text's size; untouchable unless switched on.
class TextAtlas : public Widget {
  public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& value, const std::string& charMapFile, float itemWidth,
                             float itemHeight, char startChar);
    bool init() override;

    void setProperty(const std::string& value, const std::string& charMapFile, float itemWidth,
                     float itemHeight, char startChar);
    void setString(const std::string& value);
    [[nodiscard]] const std::string& getString() const { return value_; }
    void setSpacing(float spacing);
    [[nodiscard]] float getSpacing() const { return spacing_; }

    [[nodiscard]] LabelAtlas* getVirtualRenderer() const { return label_.get(); }
    [[nodiscard]] std::string_view getWidgetClassName() const override { return "AtlasLabel"; }
    [[nodiscard]] std::string getShownText() const override { return value_; }

  protected:
    void onSizeChanged() override;
    [[nodiscard]] Size getVirtualRendererSize() const override;

  private:
    void rebuildLabel();

    Ref<LabelAtlas> label_;
    std::string value_;
    std::string charMap_;
    Size itemSize_;
    char startChar_ = '0';
    float spacing_ = 0;
};

}  // namespace eng::ui
