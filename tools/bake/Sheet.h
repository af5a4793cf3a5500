#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <cairo.h>

#include "Common.h"

namespace bake {

/// How a caption looks: its size in points, a fill running from `top` to `bottom`, and the dark stroke
/// drawn beneath it.
struct CaptionStyle {
    std::string name;
    double size = 28;
    uint32_t top = 0xffffff, bottom = 0xffffff;
    uint32_t stroke = 0x3a2213;
    double strokeWidth = 6.5;
};

/// One row of the caption table: the frame gets the Chinese text, its `en_` twin the English one.
struct Caption {
    std::string frame;
    std::string style;
    std::string english, chinese;
    int line = 0;
};

/// The caption table, read whole: styles by name and the captions by frame name.
struct CaptionTable {
    fs::path file;
    std::map<std::string, CaptionStyle> styles;
    std::map<std::string, Caption> byFrame;
};
[[nodiscard]] CaptionTable readCaptions(const fs::path& file);

/// A box in points: where a frame lies in its sheet's document.
struct Box {
    double x = 0, y = 0, w = 0, h = 0;
};

/// One frame of a sheet: the element that draws it and how it is stored.
struct FrameSource {
    std::string name;  // the name the game asks for
    std::string id;    // the element's id in the sheet
    int line = 0;
    bool hasBox = false;  // a `data-box` given by the artist, else the element's ink box
    Box box;
    bool trim = true;                     // nine-slice plates and tiles are stored whole, edges extruded
    bool centred = false;                 // a rig part: its box is centred on the joint at 0,0
    double captionDx = 0, captionDy = 0;  // the caption's shift from the box's centre, in points (y down)
};

/// A parsed sheet. `output` is its path under the assets without extension ("UI/MainMenu/mainmenu_btns");
/// an atlas sheet writes `output.plist` and `output.png`, an image sheet writes each frame as its own
/// file in the folder of `output`, named by the frame.
struct SheetSource {
    fs::path file;
    fs::path output;
    bool atlas = true;
    std::vector<FrameSource> frames;
    std::string document;  // the SVG with the shared library's definitions added
};

/// Reads a sheet, adding the `<defs>` of `library` (may be empty), and checks it: malformed XML, frames
/// named twice, references to ids that neither the sheet nor the library defines.
[[nodiscard]] SheetSource readSheet(const fs::path& file, const fs::path& output, const std::string& library,
                                    const fs::path& libraryFile);

/// The fonts captions are drawn with.
struct CaptionFonts {
    fs::path english, chinese;
};

/// Renders a sheet at 2 pixels a point and writes its files under `assets`, the atlas's contact sheet
/// under `contact`. Returns the paths written, relative to `assets`.
std::vector<fs::path> bakeSheet(const SheetSource& sheet, const CaptionTable& captions,
                                const CaptionFonts& fonts, const fs::path& assets, const fs::path& contact);

/// Renders each frame's untrimmed picture, without captions: what contact sheets draw figures with.
[[nodiscard]] std::map<std::string, std::shared_ptr<cairo_surface_t>> renderPictures(
    const SheetSource& sheet);

/// Draws `text` centred in a box of `w` x `h` points (y down): the dark stroke beneath, then the fill, then
/// a hairline of the fill's own top colour to keep the letters crisp. Text too wide for the box shrinks.
void drawText(cairo_t* cr, const CaptionStyle& style, const std::string& text, const fs::path& font, double w,
              double h);

/// Pixels a point in every baked picture.
constexpr double kDensity = 2.0;

}  // namespace bake
