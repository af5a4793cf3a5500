#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng::ui {

/// The kinds of widget that a layout file can name, by its "class" member.
enum class WidgetClass {
    Widget,      ///< "Widget": a bare widget, an invisible touch area
    Panel,       ///< "Panel": a `Layout`
    Button,      ///< "Button"
    ImageView,   ///< "ImageView"
    Label,       ///< "Label": a `Text`
    AtlasLabel,  ///< "AtlasLabel": a `TextAtlas`
    TextField,   ///< "TextField"
    ScrollView,  ///< "ScrollView"
    LoadingBar,  ///< "LoadingBar"
};

[[nodiscard]] std::string_view widgetClassName(WidgetClass kind);
[[nodiscard]] std::optional<WidgetClass> widgetClassFromName(std::string_view name);

/// An image a widget shows: a frame of a loaded atlas, or a loose image file. Empty names nothing.
struct ImageRef {
    enum class Source { None, Frame, File };
    Source source = Source::None;
    std::string name;

    [[nodiscard]] bool empty() const { return source == Source::None || name.empty(); }
    static ImageRef frame(std::string n) { return {Source::Frame, std::move(n)}; }
    static ImageRef file(std::string n) { return {Source::File, std::move(n)}; }
    bool operator==(const ImageRef&) const = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
/// Numbered as the game's code numbers them: 1 is vertical.
enum class ScrollDirection { None = 0, Vertical = 1, Horizontal = 2, Both = 3 };
enum class BarDirection { LeftToRight, RightToLeft };

/// Text settings shared by labels, text fields and button titles.
struct TextDesc {
    std::string text;
    std::string font;  ///< a font file; empty means the system font
    float fontSize = 20;
    Color3B color = Color3B::WHITE;
    Size area;  ///< zero: the text sets its own size
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    std::optional<Color4B> outlineColor;
    int outlineSize = 0;
};

/// One widget of a layout file and its subtree, as read and checked, before anything is built.
/// Members left absent in the file keep the defaults of the widget's class (see `docs/formats/layout.md`).
struct WidgetDesc {
    WidgetClass kind = WidgetClass::Widget;
    std::string name;
    int tag = -1;
    Vec2 position;
    std::optional<Vec2> anchor;  ///< absent: the class's own anchor
    std::optional<Size> size;    ///< absent: sized by its image or text
    Vec2 scale{1, 1};
    float rotation = 0;
    bool flipX = false;
    bool flipY = false;
    bool visible = true;
    int z = 0;
    std::uint8_t opacity = 255;
    Color3B color = Color3B::WHITE;
    std::optional<bool> touchEnabled;  ///< absent: the class's default
    std::optional<bool> cascadeColor;
    std::optional<bool> cascadeOpacity;

    // Images: the main image (image view, panel background, loading bar) and a button's three.
    ImageRef image;
    ImageRef pressed;
    ImageRef disabled;
    bool scale9 = false;
    Rect capInsets;

    TextDesc text;  ///< label, text field, button title

    // Panels and scroll views.
    std::optional<Color3B> backgroundColor;
    std::uint8_t backgroundOpacity = 255;
    bool clipping = false;
    ScrollDirection direction = ScrollDirection::Vertical;
    std::optional<Size> innerSize;
    bool bounce = false;
    bool inertia = true;
    bool scrollBar = false;

    // Atlas labels.
    std::string charMap;
    Size itemSize;
    char startChar = '0';
    float spacing = 0;

    // Text fields.
    std::string placeholder;
    int maxLength = 0;  ///< 0: unlimited
    bool password = false;

    // Loading bars.
    BarDirection barDirection = BarDirection::LeftToRight;
    float percent = 100;

    std::vector<WidgetDesc> children;
};

/// A whole layout file.
struct LayoutDesc {
    Size designSize;
    std::vector<std::string> atlases;  ///< ".plist" atlases to load before building
    WidgetDesc root;
};

/// Reads the text of a layout file. On failure returns nothing and sets `error` to what is wrong and where
/// ("line 3, column 14: ..." for broken JSON, "root/children/2 'Button_ok': size: expected [w, h]").
[[nodiscard]] std::optional<LayoutDesc> parseLayout(std::string_view text, std::string& error);

}  // namespace eng::ui
