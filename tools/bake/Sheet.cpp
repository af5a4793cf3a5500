/*
 * Turns an SVG sheet and a caption table into finished pictures. readCaptions and readSheet parse
 * and check their sources, throwing a SourceError on the first fault; readSheet also merges the
 * shared library into the document it hands on. bakeSheet renders the frames through one Renderer,
 * draws captions, trims and sorts them, then packs an atlas or writes separate images, while
 * renderPictures stops after the rendering. Boxes are in points until Renderer::render turns them
 * into pixels with kDensity. Rendered frames point back into the SheetSource, which must outlive
 * them.
 */
#include "Sheet.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <librsvg/rsvg.h>
#include <pugixml.hpp>
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>

#include "Plist.h"
#include "Raster.h"

namespace bake {

// ---- captions --------------------------------------------------------------------------------------

namespace {

// The whole text has to match, so exactly six hex digits reach stoul and it can neither fail nor
// overflow. Red ends up in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, the layout that
// channel expects.
uint32_t parseColour(const std::string& text, const fs::path& file, int line) {
    static const std::regex hex("#([0-9a-fA-F]{6})");
    std::smatch match;
    if (!std::regex_match(text, match, hex))
        throw SourceError(file, line, "'" + text + "' is not a colour like #3a2213");
    return static_cast<uint32_t>(std::stoul(match[1].str(), nullptr, 16));
}

// Accepts a text only when stod uses up all of it: "12px" stops after two characters and is
// refused. "nan" and "inf" do parse, so isfinite turns them away. What stod throws for a missing
// or too large number is swallowed, so that every failure ends in the one error with file and
// line.
double parseNumber(const std::string& text, const fs::path& file, int line, const char* what) {
    try {
        size_t used = 0;
        double value = std::stod(text, &used);
        if (used == text.size() && std::isfinite(value))
            return value;
    } catch (const std::exception&) {
    }
    throw SourceError(file, line, std::string(what) + " '" + text + "' is not a number");
}

// Relies on readCaptions having counted five fields and seen the '@' that substr drops from the
// name.
CaptionStyle readStyle(const std::vector<std::string>& fields, const fs::path& file, int line) {
    // @name | size | top [bottom] | stroke | stroke width
    CaptionStyle style;
    style.name = fields[0].substr(1);
    style.size = parseNumber(fields[1], file, line, "size");
    // One colour leaves bottom empty and gives a flat fill, the same at both ends. An empty field
    // leaves top empty as well, which parseColour refuses.
    std::istringstream fill(fields[2]);
    std::string top, bottom;
    fill >> top >> bottom;
    style.top = parseColour(top, file, line);
    style.bottom = bottom.empty() ? style.top : parseColour(bottom, file, line);
    style.stroke = parseColour(fields[3], file, line);
    style.strokeWidth = parseNumber(fields[4], file, line, "stroke width");
    // A stroke width of 0 is allowed: such a caption has no outline, and drawText then leaves out
    // the fine inner line too.
    if (style.size <= 0 || style.strokeWidth < 0)
        throw SourceError(file, line, "size must be above 0 and stroke width not below 0");
    return style;
}

}  // namespace

// Reads the rows once from top to bottom, so a style has to stand above the first caption that
// uses it. A repeated style or frame is an error and does not replace the earlier one.
CaptionTable readCaptions(const fs::path& file) {
    CaptionTable table;
    table.file = file;
    for (const auto& [line, fields] : readRows(file)) {
        // Each row needs at least one field. If that field is empty, index 0 reads the string's
        // terminating null, and the row goes on to the caption checks.
        if (fields[0][0] == '@') {
            if (fields.size() != 5)
                throw SourceError(file, line,
                                  "a style is '@name | size | top [bottom] | stroke | stroke width'");
            auto style = readStyle(fields, file, line);
            if (!table.styles.emplace(style.name, style).second)
                throw SourceError(file, line, "style '" + style.name + "' is defined twice");
            continue;
        }
        if (fields.size() != 4)
            throw SourceError(file, line, "a caption is 'frame | style | English | Chinese'");
        Caption caption{fields[0], fields[1], unescapeNewlines(fields[2]), unescapeNewlines(fields[3]), line};
        // renderFrames later fetches the style with at(), which would throw without file or line
        // if this check were missing.
        if (!table.styles.count(caption.style))
            throw SourceError(file, line, "no style '" + caption.style + "' above this line");
        // drawText needs at least one line: with an empty text its lines.size() - 1 would wrap
        // round to a huge unsigned number.
        if (caption.english.empty() || caption.chinese.empty())
            throw SourceError(file, line, "a caption needs both texts");
        if (!table.byFrame.emplace(caption.frame, caption).second)
            throw SourceError(file, line, "frame '" + caption.frame + "' is captioned twice");
    }
    return table;
}

namespace {

/// The caption fonts, opened once. FreeType faces are not safe to share between threads, so captions
/// are drawn one at a time.
class FontFaces {
  public:
    // The language builds a function-local static once, even when several threads arrive here
    // together.
    static FontFaces& instance() {
        static FontFaces* faces = new FontFaces;  // lives to the end: Cairo caches fonts made from it
        return *faces;
    }
    // Locked by the caller, not by face(): the lock has to cover the drawing with the face as well
    // as the lookup.
    std::mutex mutex;
    // Call it with the mutex held. The cache keeps the returned face, so callers must not destroy
    // it.
    cairo_font_face_t* face(const fs::path& path) {
        auto found = faces_.find(path);
        if (found != faces_.end())
            return found->second;
        FT_Face ft = nullptr;
        // Index 0 takes the first face of a font collection. A failure stores nothing in the
        // cache, so the next call tries the file again.
        if (FT_New_Face(library_, path.c_str(), 0, &ft) != 0)
            throw SourceError(path, 0, "is not a font that FreeType can read");
        // Cairo does not take over the FT_Face, which has to live as long as the cairo face made
        // from it. Both are therefore kept for good.
        cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, 0);
        faces_.emplace(path, face);
        return face;
    }

  private:
    FontFaces() { FT_Init_FreeType(&library_); }
    FT_Library library_ = nullptr;
    std::map<fs::path, cairo_font_face_t*> faces_;
};

/// One channel, 0 to 1, of a 0xRRGGBB colour; `shift` picks it (16 red, 8 green, 0 blue).
double channel(uint32_t rgb, int shift) {
    // For 0x3a2213 and shift 8 the shifted value is 0x3a22, its low byte is 0x22 or 34, and 34 /
    // 255 gives about 0.133.
    return ((rgb >> shift) & 255) / 255.0;
}

void setRgb(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, channel(rgb, 16), channel(rgb, 8), channel(rgb, 0));
}

/// Room left free beside a caption's outline, in pixels.
constexpr double kCaptionMargin = 4;
/// Baseline to baseline, in font sizes.
constexpr double kLineSpacing = 1.15;
/// Where the first baseline sits below the top of the block, in ascents.
constexpr double kBaselineDrop = 0.92;
/// Where the gradient starts above the first baseline, in ascents.
constexpr double kGradientRise = 0.8;
/// The width of the fine line of the top colour drawn over the fill's edge.
constexpr double kInnerLineWidth = 0.6;

/// Sets the font face without hinting, so that a caption draws the same at any place.
void setUnhintedFont(cairo_t* cr, cairo_font_face_t* face) {
    cairo_set_font_face(cr, face);
    auto* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // With unrounded metrics a line's advance grows in proportion to the font size, which the
    // single shrinking step of fitFontSize counts on.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // The context copies the options, so they can be destroyed straight away.
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

/// Sets the style's font size, shrunk where the widest line would not fit `w` with its outline; returns it.
double fitFontSize(cairo_t* cr, const CaptionStyle& style, const std::vector<std::string>& lines, double w) {
    // Measures with the font face and options already set on the context, so setUnhintedFont has
    // to run first.
    double size = style.size;
    cairo_set_font_size(cr, size);
    double widest = 0;
    for (const auto& line : lines) {
        cairo_text_extents_t ext;
        cairo_text_extents(cr, line.c_str(), &ext);
        // The advance is measured, not the ink, because drawText centres each line by its advance.
        widest = std::max(widest, ext.x_advance);
    }
    double room = w - style.strokeWidth - kCaptionMargin;
    // The second test keeps text without any advance from being a divisor.
    if (widest > room && widest > 0) {
        size *= room / widest;
        cairo_set_font_size(cr, size);
    }
    return size;
}

/// Fills the current path with the style's top-to-bottom gradient over `top`..`bottom`, keeping the path.
void fillWithGradient(cairo_t* cr, const CaptionStyle& style, double top, double bottom) {
    // Only the vertical span counts. Cairo continues a gradient's end colours beyond its ends, so
    // parts of letters above top or below bottom are still filled.
    auto* gradient = cairo_pattern_create_linear(0, top, 0, bottom);
    for (auto [offset, rgb] : {std::pair{0.0, style.top}, std::pair{1.0, style.bottom}})
        cairo_pattern_add_color_stop_rgb(gradient, offset, channel(rgb, 16), channel(rgb, 8),
                                         channel(rgb, 0));
    cairo_set_source(cr, gradient);
    // The path has to survive, since drawText strokes it once more after this fill.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gradient);
}

}  // namespace

// Centres the text in a box of w by h at the context's origin. All lines form one path that is
// painted three times: the outline, the gradient over the outline's inner half, and a fine line on
// the edge. The order matters, as a stroke drawn after the fill would cover the inside of the
// letters.
void drawText(cairo_t* cr, const CaptionStyle& style, const std::string& text, const fs::path& font, double w,
              double h) {
    auto& faces = FontFaces::instance();
    // Held until the function returns, because measuring and tracing the letters both go through
    // the shared FreeType face.
    std::lock_guard lock(faces.mutex);
    cairo_save(cr);
    setUnhintedFont(cr, faces.face(font));

    std::vector<std::string> lines;
    std::istringstream in(text);
    // A blank line in the middle counts as a line of its own, while a newline at the very end adds
    // none.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    double size = fitFontSize(cr, style, lines, w);
    // Has to follow fitFontSize, since the extents belong to the size now set.
    cairo_font_extents_t font_ext;
    cairo_font_extents(cr, &font_ext);
    double lineHeight = size * kLineSpacing;
    // The last line counts with its ascent only. With size 40, ascent 36, two lines and h 120,
    // lines are 46 apart and the block is 82 high, so the first baseline is at 19 + 33.12 = 52.12
    // and the second at 98.12.
    double blockHeight = lineHeight * (lines.size() - 1) + font_ext.ascent;
    double baseline = (h - blockHeight) / 2 + font_ext.ascent * kBaselineDrop;
    // The current path is not part of what cairo_save keeps, so anything the caller left in it
    // would be painted along with the text.
    cairo_new_path(cr);
    for (size_t i = 0; i < lines.size(); ++i) {
        cairo_text_extents_t ext;
        cairo_text_extents(cr, lines[i].c_str(), &ext);
        cairo_move_to(cr, (w - ext.x_advance) / 2, baseline + i * lineHeight);
        cairo_text_path(cr, lines[i].c_str());
    }
    // Round joins keep a wide outline from growing spikes at the sharp corners of letters.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setRgb(cr, style.stroke);
    cairo_set_line_width(cr, style.strokeWidth);
    cairo_stroke_preserve(cr);
    // One gradient spans all the lines and does not start again on each. It ends at the last
    // baseline, so descenders take the bottom colour.
    fillWithGradient(cr, style, baseline - font_ext.ascent * kGradientRise,
                     baseline + lineHeight * (lines.size() - 1));
    setRgb(cr, style.top);
    cairo_set_line_width(cr, kInnerLineWidth);
    // Both branches leave the path empty, which cairo_restore would not do.
    if (style.strokeWidth > 0)
        cairo_stroke(cr);
    else
        cairo_new_path(cr);
    cairo_restore(cr);
}

namespace {

// ---- reading sheets ----------------------------------------------------------------------------------

const std::set<std::string> kNotFrames = {"defs", "style", "title", "desc", "metadata", "sodipodi:namedview"};

// A data-frame name is taken as it stands, with no extension added. Otherwise the id "btn_ok"
// becomes "btn_ok.png" and "bg.jpg" stays. The match is case-sensitive, so "bg.PNG" becomes
// "bg.PNG.png".
std::string frameName(const pugi::xml_node& node) {
    if (auto name = node.attribute("data-frame"))
        return name.value();
    std::string id = node.attribute("id").value();
    static const std::regex hasExtension(R"(.*\.(png|jpg|jpeg)$)");
    return std::regex_match(id, hasExtension) ? id : id + ".png";
}

// Adds the ids of everything below the node, not the node's own, to a set that readSheet fills
// from both the sheet and the library.
void collectIds(const pugi::xml_node& node, std::set<std::string>& ids) {
    for (auto child : node.children()) {
        if (auto id = child.attribute("id"))
            ids.insert(id.value());
        collectIds(child, ids);
    }
}

/// Every `#id` that an element refers to, by `href` or `url(#id)`, with its line.
void checkReferences(const pugi::xml_node& node, const std::set<std::string>& ids, const fs::path& file,
                     const std::string& text) {
    // Searches every attribute, so it also finds references within a style attribute, several in
    // one value if need be. The text of style elements is not searched.
    static const std::regex url(R"(url\(\s*#([^)\s]+)\s*\))");
    for (auto child : node.children()) {
        for (auto attribute : child.attributes()) {
            std::string name = attribute.name(), value = attribute.value();
            std::vector<std::string> targets;
            // Only references within the document count; an href that does not begin with '#' is
            // not checked.
            if ((name == "href" || name == "xlink:href") && !value.empty() && value[0] == '#')
                targets.push_back(value.substr(1));
            for (auto it = std::sregex_iterator(value.begin(), value.end(), url);
                 it != std::sregex_iterator(); ++it)
                targets.push_back((*it)[1].str());
            // The line is worked out from the node's byte offset, so text must be the string this
            // very document was parsed from.
            for (const auto& target : targets)
                if (!ids.count(target))
                    throw SourceError(file, lineAt(text, child.offset_debug()),
                                      "<" + std::string(child.name()) + "> refers to '#" + target +
                                          "', which is defined neither here nor in the library");
        }
        checkReferences(child, ids, file, text);
    }
}

// The four numbers are points, separated by blanks: "0,0,40,20" fails at its first comma. The
// position may be negative, the size may not be zero.
Box parseBox(const std::string& text, const fs::path& file, int line) {
    std::istringstream in(text);
    Box box;
    if (!(in >> box.x >> box.y >> box.w >> box.h) || box.w <= 0 || box.h <= 0)
        throw SourceError(file, line,
                          "data-box '" + text + "' is not 'x y width height' with a positive size");
    return box;
}

pugi::xml_document parseXml(const std::string& text, const fs::path& file) {
    pugi::xml_document doc;
    // By default text made only of blanks is dropped. The extra flag keeps it where it is an
    // element's sole content, so that a tspan holding one space is still there when readSheet
    // saves the document.
    auto result =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result)
        throw SourceError(file, lineAt(text, result.offset),
                          std::string("malformed SVG: ") + result.description());
    if (std::string(doc.document_element().name()) != "svg")
        throw SourceError(file, 1, "the root element is not <svg>");
    return doc;
}

/// Reads one top-level element of a sheet as a frame, with its box, trimming and caption offsets.
FrameSource readFrame(const pugi::xml_node& node, bool atlas, const std::string& text, const fs::path& file) {
    FrameSource frame;
    frame.name = frameName(node);
    frame.id = node.attribute("id").value();
    // Set before the attributes are parsed, because their errors report this line.
    frame.line = lineAt(text, node.offset_debug());
    if (auto box = node.attribute("data-box")) {
        frame.hasBox = true;
        frame.box = parseBox(box.value(), file, frame.line);
    }
    // Any value but "no" trims, and so does a missing one. Frames of a sheet baked as separate
    // images keep their whole box.
    frame.trim = atlas && std::string(node.attribute("data-trim").as_string("yes")) != "no";
    if (auto dx = node.attribute("data-caption-dx"))
        frame.captionDx = parseNumber(dx.value(), file, frame.line, "data-caption-dx");
    if (auto dy = node.attribute("data-caption-dy"))
        frame.captionDy = parseNumber(dy.value(), file, frame.line, "data-caption-dy");
    return frame;
}

}  // namespace

// Checks the references before the merge, while byte offsets still lead to lines in the text as
// written. The document it returns is the merged SVG as text, which Renderer parses again.
SheetSource readSheet(const fs::path& file, const fs::path& output, const std::string& library,
                      const fs::path& libraryFile) {
    SheetSource sheet;
    sheet.file = file;
    sheet.output = output;
    std::string text = readFile(file);
    auto doc = parseXml(text, file);
    auto root = doc.document_element();
    // Any value but "images", or none, makes an atlas.
    sheet.atlas = std::string(root.attribute("data-bake").as_string("atlas")) != "images";
    if (!root.attribute("width") || !root.attribute("height"))
        throw SourceError(file, lineAt(text, root.offset_debug()), "the <svg> needs a width and a height");

    // The ids of both documents are gathered before either is checked, so the library may refer to
    // ids that the sheet defines as well as the other way round.
    std::set<std::string> ids;
    collectIds(root, ids);
    pugi::xml_document libraryDoc;
    if (!library.empty()) {
        libraryDoc = parseXml(library, libraryFile);
        collectIds(libraryDoc.document_element(), ids);
        checkReferences(libraryDoc.document_element(), ids, libraryFile, library);
    }
    checkReferences(root, ids, file, text);

    std::set<std::string> names;
    for (auto node : root.children()) {
        // An element without an id is passed over even if it has a data-frame, because Renderer
        // can address a layer only by its id.
        if (node.type() != pugi::node_element || kNotFrames.count(node.name()) || !node.attribute("id"))
            continue;
        FrameSource frame = readFrame(node, sheet.atlas, text, file);
        // Names are compared after frameName has worked on them, so the ids "a" and "a.png" clash
        // here although they differ in the SVG.
        if (!names.insert(frame.name).second)
            throw SourceError(file, frame.line, "frame '" + frame.name + "' is defined twice in this sheet");
        sheet.frames.push_back(std::move(frame));
    }
    if (sheet.frames.empty())
        throw SourceError(file, 0, "has no frames: give top-level elements an id");

    // The shared library goes first, so that the sheet's own definitions and styles can build on it.
    if (!library.empty()) {
        // Fixed before the loop: each copy goes in front of this node and behind the copies before
        // it, which keeps the library's own order. The node exists, since the sheet has at least
        // one frame by now.
        auto first = root.first_child();
        for (auto node : libraryDoc.document_element().children()) {
            std::string name = node.name();
            if (name == "defs" || name == "style")
                root.insert_copy_before(node, first);
        }
    }
    std::ostringstream merged;
    // Raw output adds no indentation or line breaks, which could show up as spaces inside text
    // elements.
    doc.save(merged, "", pugi::format_raw);
    sheet.document = merged.str();
    return sheet;
}

// ---- rendering --------------------------------------------------------------------------------------

namespace {

struct RsvgDeleter {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using Handle = std::unique_ptr<RsvgHandle, RsvgDeleter>;

// Takes over the error and frees it, after copying the message out of it.
std::string takeError(GError* error) {
    std::string message = error ? error->message : "unknown error";
    if (error)
        g_error_free(error);
    return message;
}

/// A frame as rendered: its untrimmed picture and the part that is stored.
struct Rendered {
    // Borrowed from the sheet's frames, which must neither move nor go while this is in use.
    const FrameSource* source = nullptr;
    std::string name;
    // Stays at full size; the trim fields only mark a part of it. frameEntry needs the full size
    // for its offsets.
    Surface picture{nullptr, &cairo_surface_destroy};
    int trimX = 0, trimY = 0, trimW = 0, trimH = 0;
    // Set for frames that keep their whole box; compose then has their edges repeated in the
    // padding.
    bool extrude = false;
    int x = 0, y = 0;  // place in the atlas
};

// Parses the sheet once and draws its frames one layer at a time. It keeps a reference to the
// sheet, so the sheet must outlive it. Boxes go in and out in the SVG's user coordinates, while
// librsvg counts from the viewport's corner; origin_ is the difference between the two.
class Renderer {
  public:
    explicit Renderer(const SheetSource& sheet) : sheet_(sheet) {
        GError* error = nullptr;
        handle_.reset(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(sheet.document.data()),
                                                sheet.document.size(), &error));
        if (!handle_)
            throw SourceError(sheet.file, 0, "librsvg cannot read it: " + takeError(error));
        gdouble w = 0, h = 0;
        // Sizes in percent have no pixel size of their own and end here.
        if (!rsvg_handle_get_intrinsic_size_in_pixels(handle_.get(), &w, &h))
            throw SourceError(sheet.file, 0, "the <svg> needs a width and a height in plain units");
        viewport_ = {0, 0, w, h};
        RsvgRectangle viewBox{};
        gboolean hasWidth, hasHeight, hasViewBox;
        RsvgLength width, height;
        rsvg_handle_get_intrinsic_dimensions(handle_.get(), &hasWidth, &width, &hasHeight, &height,
                                             &hasViewBox, &viewBox);
        if (hasViewBox) {
            // A viewBox of another size would scale the drawing and break the fixed number of
            // pixels to a point. Its corner may lie anywhere: "-50 -50 100 100" on a 100 by 100
            // sheet gives an origin of (-50, -50).
            if (std::abs(viewBox.width - w) > 1e-6 || std::abs(viewBox.height - h) > 1e-6)
                throw SourceError(sheet.file, 0,
                                  "the viewBox must have the size of the <svg>: units are points");
            origin_ = {viewBox.x, viewBox.y, 0, 0};
        }
    }

    /// The frame's box in points: the artist's, or the element's ink.
    Box boxOf(const FrameSource& frame) {
        if (frame.hasBox)
            return frame.box;
        RsvgRectangle ink{}, logical{};
        GError* error = nullptr;
        std::string id = "#" + frame.id;
        if (!rsvg_handle_get_geometry_for_layer(handle_.get(), id.c_str(), &viewport_, &ink, &logical,
                                                &error))
            throw SourceError(sheet_.file, frame.line, "librsvg cannot measure it: " + takeError(error));
        if (ink.width <= 0 || ink.height <= 0)
            throw SourceError(sheet_.file, frame.line, "frame '" + frame.name + "' draws nothing");
        // The ink is measured from the viewport's corner, so adding the origin gives user
        // coordinates: with an origin of -50, ink at 30 lies at -20.
        Box box{ink.x + origin_.x, ink.y + origin_.y, ink.width, ink.height};
        if (frame.centred) {
            // The box is made symmetric about the user origin by taking the farther edge on each
            // axis. Ink from -10 to 30.2 gives a half width of 30.2, or 60.4 pixels at 2 a point,
            // which is rounded up to 61 and gives a box from -30.5 to 30.5.
            double halfW = std::max(std::abs(box.x), std::abs(box.x + box.w));
            double halfH = std::max(std::abs(box.y), std::abs(box.y + box.h));
            // Whole pixels on each side, so that the joint falls on the picture's exact centre.
            halfW = std::ceil(halfW * kDensity) / kDensity;
            halfH = std::ceil(halfH * kDensity) / kDensity;
            box = {-halfW, -halfH, 2 * halfW, 2 * halfH};
        }
        return box;
    }

    Surface render(const FrameSource& frame, const Box& box) {
        // Edges move outwards to whole pixels: x 10.2 and width 5 cover 20.4 to 30.4, so columns
        // 20 to 30 are drawn, 11 in all. The small tolerance keeps a rounding error such as
        // 9.9999999 from adding an empty column.
        int left = static_cast<int>(std::floor(box.x * kDensity + 1e-6));
        int top = static_cast<int>(std::floor(box.y * kDensity + 1e-6));
        int right = static_cast<int>(std::ceil((box.x + box.w) * kDensity - 1e-6));
        int bottom = static_cast<int>(std::ceil((box.y + box.h) * kDensity - 1e-6));
        Surface surface = makeSurface(std::max(1, right - left), std::max(1, bottom - top));
        auto cr = makeContext(surface);
        cairo_scale(cr.get(), kDensity, kDensity);
        // librsvg draws the viewport's corner at the context's origin. Adding origin_ takes the
        // user coordinates back into account, and subtracting left and top brings the box's corner
        // to pixel (0, 0).
        cairo_translate(cr.get(), -left / kDensity + origin_.x, -top / kDensity + origin_.y);
        GError* error = nullptr;
        std::string id = "#" + frame.id;
        // Draws only the element with this id and what it contains, so neighbours that overlap the
        // box stay out of the picture.
        if (!rsvg_handle_render_layer(handle_.get(), cr.get(), id.c_str(), &viewport_, &error))
            throw SourceError(sheet_.file, frame.line, "librsvg cannot draw it: " + takeError(error));
        return surface;
    }

  private:
    const SheetSource& sheet_;
    Handle handle_;
    RsvgRectangle viewport_{};
    Box origin_;  // the user coordinates of the viewport's top-left corner
};

/// Finds the box of the frame's visible pixels; false when it has none.
bool findTrim(Rendered& frame) {
    const Surface& s = frame.picture;
    cairo_surface_flush(s.get());
    const unsigned char* data = cairo_image_surface_get_data(s.get());
    int stride = cairo_image_surface_get_stride(s.get());
    int w = widthOf(s), h = heightOf(s);
    // The limits start outside the picture, so if no pixel is visible maxX is still -1 after the
    // loop.
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        // Pixels are read as 32-bit words with alpha in the top byte. Any alpha above 0 counts, so
        // faint smoothed edges belong to the box.
        auto row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x)
            if (row[x] >> 24) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    }
    if (maxX < 0)
        return false;
    frame.trimX = minX;
    frame.trimY = minY;
    // Both ends belong to the box: columns 3 to 7 make a width of 5.
    frame.trimW = maxX - minX + 1;
    frame.trimH = maxY - minY + 1;
    return true;
}

Rendered made(const FrameSource& source, std::string name, Surface picture) {
    Rendered frame;
    frame.source = &source;
    frame.name = std::move(name);
    frame.picture = std::move(picture);
    return frame;
}

// Clear pixels on each side of a frame. extrude writes into the innermost of them, so this must
// not drop below 1.
constexpr int kPadding = 2;

constexpr int kSmallestSide = 16, kLargestSide = 4096;
constexpr int kCutBlock = 16;

std::vector<std::pair<int, int>> atlasShapes() {
    // Every power-of-two shape, however flat: a strip of wide borders needs a wide, low texture, and
    // texture memory is what the game runs short of. Of equal areas the squarer comes first, then the
    // narrower.
    std::vector<std::pair<int, int>> sizes;
    for (int w = kSmallestSide; w <= kLargestSide; w *= 2)
        for (int h = kSmallestSide; h <= kLargestSide; h *= 2) sizes.emplace_back(w, h);
    // For an area of 4096 the order is 64 x 64, 32 x 128, 128 x 32, 16 x 256, 256 x 16.
    std::stable_sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
        long areaA = long(a.first) * a.second, areaB = long(b.first) * b.second;
        if (areaA != areaB)
            return areaA < areaB;
        int longA = std::max(a.first, a.second), longB = std::max(b.first, b.second);
        if (longA != longB)
            return longA < longB;
        return a.first < b.first;
    });
    return sizes;
}

/// Packs the frames into the smallest power-of-two atlas, trying sizes by growing area, and cuts it to the
/// blocks of 16 pixels its frames reach into. Returns the atlas size.
std::pair<int, int> pack(std::vector<Rendered>& frames, const fs::path& file) {
    static const auto sizes = atlasShapes();
    long area = 0;
    int widest = 0, tallest = 0;
    for (const auto& f : frames) {
        area += long(f.trimW + 2 * kPadding) * (f.trimH + 2 * kPadding);
        widest = std::max(widest, f.trimW + 2 * kPadding);
        tallest = std::max(tallest, f.trimH + 2 * kPadding);
    }
    for (auto [w, h] : sizes) {
        // Quick tests that rule out hopeless shapes; passing them does not mean that the frames
        // fit, which only the packer finds out. Frames are not rotated, so width and height are
        // tested separately.
        if (long(w) * h < area || w < widest || h < tallest)
            continue;
        std::vector<stbrp_rect> rects(frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            rects[i].id = static_cast<int>(i);
            rects[i].w = frames[i].trimW + 2 * kPadding;
            rects[i].h = frames[i].trimH + 2 * kPadding;
        }
        // With as many nodes as the target is wide, stb_rect_pack does not have to round widths
        // up.
        std::vector<stbrp_node> nodes(static_cast<size_t>(w));
        stbrp_context context;
        stbrp_init_target(&context, w, h, nodes.data(), w);
        // Gives 0 when even one frame found no place. Positions are copied to the frames only
        // after a full success, so a failed shape leaves no trace in them.
        if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())))
            continue;
        int usedW = 0, usedH = 0;
        for (const auto& r : rects) {
            // The place is that of the stored pixels, inside the padding: a rectangle at 0 puts
            // its frame at 2.
            frames[static_cast<size_t>(r.id)].x = r.x + kPadding;
            frames[static_cast<size_t>(r.id)].y = r.y + kPadding;
            usedW = std::max(usedW, r.x + r.w);
            usedH = std::max(usedH, r.y + r.h);
        }
        // The texture ends where its frames do: every pixel of it is decoded, zeroed and uploaded by the
        // game, used or not. Whole blocks keep the first mipmap levels exact halves.
        auto cut = [](int used, int side) {
            // Rounds up to a whole block: 130 used pixels become 144.
            return std::min(side, (used + kCutBlock - 1) / kCutBlock * kCutBlock);
        };
        return {cut(usedW, w), cut(usedH, h)};
    }
    throw SourceError(file, 0, "its frames do not fit in a 4096 x 4096 atlas: split the sheet");
}

/// Copies the stored block's edge pixels one pixel outwards, so that a stretched plate never samples the
/// transparent gap beside it.
void extrude(unsigned char* data, int stride, const Rendered& f) {
    auto pixel = [&](int x, int y) -> uint32_t& { return reinterpret_cast<uint32_t*>(data + y * stride)[x]; };
    int x0 = f.x, y0 = f.y, x1 = f.x + f.trimW - 1, y1 = f.y + f.trimH - 1;
    for (int x = x0; x <= x1; ++x) {
        pixel(x, y0 - 1) = pixel(x, y0);
        pixel(x, y1 + 1) = pixel(x, y1);
    }
    // Runs over the two rows just added as well, so the corners are filled too. Doing the columns
    // first would leave the corners empty.
    for (int y = y0 - 1; y <= y1 + 1; ++y) {
        pixel(x0 - 1, y) = pixel(x0, y);
        pixel(x1 + 1, y) = pixel(x1, y);
    }
}

Surface compose(const std::vector<Rendered>& frames, int w, int h) {
    Surface atlas = makeSurface(w, h);
    {
        auto cr = makeContext(atlas);
        // Copies colour and alpha as they are, without blending them into the atlas.
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        for (const auto& f : frames) {
            // Shifts the picture so that its trimmed corner lands on the frame's place; with x 2
            // and trimX 5 it starts at -3. The rectangle then holds back the rest, which could run
            // into neighbouring frames.
            cairo_set_source_surface(cr.get(), f.picture.get(), f.x - f.trimX, f.y - f.trimY);
            cairo_rectangle(cr.get(), f.x, f.y, f.trimW, f.trimH);
            cairo_fill(cr.get());
        }
    }
    // Pixels are changed directly from here on: pending drawing has to be written out first, and
    // cairo has to be told of the change afterwards.
    cairo_surface_flush(atlas.get());
    unsigned char* data = cairo_image_surface_get_data(atlas.get());
    int stride = cairo_image_surface_get_stride(atlas.get());
    for (const auto& f : frames)
        if (f.extrude)
            extrude(data, stride, f);
    cairo_surface_mark_dirty(atlas.get());
    return atlas;
}

// The offsets lead from the centre of the full picture to the centre of the stored part, in
// pixels, y up. A 100 x 60 picture stored from (10, 5) at 40 x 20 gives -20 and 15; an untrimmed
// frame gives 0 and 0.
PlistValue::Dict frameEntry(const Rendered& f) {
    int sw = widthOf(f.picture), sh = heightOf(f.picture);
    double offsetX = (f.trimX + f.trimW / 2.0) - sw / 2.0;
    double offsetY = sh / 2.0 - (f.trimY + f.trimH / 2.0);
    return {{"x", f.x},           {"y", f.y},           {"width", f.trimW},  {"height", f.trimH},
            {"offsetX", offsetX}, {"offsetY", offsetY}, {"sourceWidth", sw}, {"sourceHeight", sh}};
}

void writeContact(const Surface& atlas, const std::vector<Rendered>& frames, const fs::path& path) {
    int w = widthOf(atlas), h = heightOf(atlas);
    Surface sheet = makeSurface(w, h);
    auto cr = makeContext(sheet);
    paintChecker(cr.get(), w, h);
    cairo_set_source_surface(cr.get(), atlas.get(), 0, 0);
    cairo_paint(cr.get());
    cairo_set_source_rgba(cr.get(), 0.9, 0.1, 0.5, 0.8);
    cairo_set_line_width(cr.get(), 1);
    for (const auto& f : frames) {
        // The half pixel centres the line on the ring of pixels just outside the frame, so it lies
        // in the padding and covers nothing that is stored.
        cairo_rectangle(cr.get(), f.x - 0.5, f.y - 0.5, f.trimW + 1, f.trimH + 1);
        cairo_stroke(cr.get());
    }
    writeFile(path, encodeImage(sheet, path));
}

/// Draws a captioned frame's texts over its picture: the Chinese one on `picture`, the English one on
/// `english`, a copy of it.
void drawCaptions(const FrameSource& source, const Caption& caption, const CaptionStyle& style,
                  const CaptionFonts& fonts, Surface& picture, Surface& english) {
    for (auto [surface, text, font] : {std::tuple{&picture, &caption.chinese, &fonts.chinese},
                                       std::tuple{&english, &caption.english, &fonts.english}}) {
        auto cr = makeContext(*surface);
        // From here on font sizes, stroke widths and the caption offsets are in points, which is
        // why drawText gets the surface's size divided by the density.
        cairo_scale(cr.get(), kDensity, kDensity);
        cairo_translate(cr.get(), source.captionDx, source.captionDy);
        drawText(cr.get(), style, *text, *font, widthOf(*surface) / kDensity, heightOf(*surface) / kDensity);
    }
}

/// Renders every frame of the sheet, a captioned one twice ("en_" before the English one's name), trimmed
/// to what it draws unless it keeps its box, in name order.
std::vector<Rendered> renderFrames(const SheetSource& sheet, const CaptionTable& captions,
                                   const CaptionFonts& fonts) {
    Renderer renderer(sheet);
    std::vector<Rendered> frames;
    for (const auto& source : sheet.frames) {
        Surface picture = renderer.render(source, renderer.boxOf(source));
        if (auto caption = captions.byFrame.find(source.name); caption != captions.byFrame.end()) {
            // The copy has to be made before any caption is drawn, or the English picture would
            // carry the Chinese text as well.
            Surface english = copySurface(picture);
            drawCaptions(source, caption->second, captions.styles.at(caption->second.style), fonts, picture,
                         english);
            frames.push_back(made(source, "en_" + source.name, std::move(english)));
        }
        frames.push_back(made(source, source.name, std::move(picture)));
    }
    for (auto& f : frames) {
        // Trimming comes after the captions, so text that reaches past the artwork is kept. Each
        // frame is tested, even one whose trim values are replaced below.
        if (!findTrim(f))
            throw SourceError(sheet.file, f.source->line, "frame '" + f.name + "' draws nothing");
        if (!f.source->trim) {
            f.trimX = f.trimY = 0;
            f.trimW = widthOf(f.picture);
            f.trimH = heightOf(f.picture);
            f.extrude = true;
        }
    }
    // Sorting makes the order of the output independent of the order of elements in the sheet.
    std::sort(frames.begin(), frames.end(),
              [](const Rendered& a, const Rendered& b) { return a.name < b.name; });
    return frames;
}

/// Writes each frame as an image of its own beside the sheet's output.
std::vector<fs::path> writeImages(const SheetSource& sheet, const std::vector<Rendered>& frames,
                                  const fs::path& assets) {
    std::vector<fs::path> written;
    for (const auto& f : frames) {
        // Only the folder of the sheet's output is used; the file name comes from the frame.
        fs::path relative = sheet.output.parent_path() / f.name;
        // JPEG has no alpha channel, so transparency would be lost without notice.
        if ((relative.extension() == ".jpg" || relative.extension() == ".jpeg") && !isOpaque(f.picture))
            throw SourceError(sheet.file, f.source->line,
                              "frame '" + f.name + "' is stored as JPEG but is not opaque everywhere");
        // The whole picture is written; the trim values matter only for an atlas.
        writeFile(assets / relative, encodeImage(f.picture, relative));
        written.push_back(relative);
    }
    return written;
}

/// Packs the frames into one atlas image with its property list, and its contact sheet.
std::vector<fs::path> writeAtlas(const SheetSource& sheet, std::vector<Rendered>& frames,
                                 const fs::path& assets, const fs::path& contact) {
    // Has to come first: it sets each frame's place, which compose, frameEntry and writeContact
    // read.
    auto [w, h] = pack(frames, sheet.file);
    Surface atlas = compose(frames, w, h);
    fs::path image = sheet.output;
    // Appends to the name and does not replace an extension, so an output called "ui.v2" becomes
    // "ui.v2.png".
    image += ".png";
    fs::path plist = sheet.output;
    plist += ".plist";
    PlistValue::Dict entries;
    for (const auto& f : frames) entries.emplace_back(f.name, frameEntry(f));
    // The texture is named without its folder, as the list and the image are written side by side.
    PlistValue::Dict root{{"frames", entries},
                          {"metadata", PlistValue::Dict{{"texture", image.filename().string()}}}};
    writeFile(assets / image, encodeImage(atlas, image));
    writeFile(assets / plist, writePlist(root));
    writeContact(atlas, frames, contact / image);
    return {plist, image};
}

}  // namespace

// The pictures keep their full box, so a centred frame still has its joint in the middle, the
// point by which drawPose in RigPoses.cpp places each picture.
std::map<std::string, std::shared_ptr<cairo_surface_t>> renderPictures(const SheetSource& sheet) {
    Renderer renderer(sheet);
    std::map<std::string, std::shared_ptr<cairo_surface_t>> pictures;
    for (const auto& frame : sheet.frames)
        pictures[frame.name] = std::shared_ptr<cairo_surface_t>(
            renderer.render(frame, renderer.boxOf(frame)).release(), &cairo_surface_destroy);
    return pictures;
}

// The returned paths are relative to assets. The contact sheet, made only for an atlas, is not
// among them.
std::vector<fs::path> bakeSheet(const SheetSource& sheet, const CaptionTable& captions,
                                const CaptionFonts& fonts, const fs::path& assets, const fs::path& contact) {
    std::vector<Rendered> frames = renderFrames(sheet, captions, fonts);
    return sheet.atlas ? writeAtlas(sheet, frames, assets, contact) : writeImages(sheet, frames, assets);
}

}  // namespace bake
