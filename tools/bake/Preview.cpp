/*
 * Paints baked assets into single images: a lineup of rigs on ground lines, and a layout drawn as
 * a tree of widgets. For a layout, Painter walks the JSON from its root and draws each visible
 * widget inside its parent's transform. It asks Pictures for the images, which reads atlases on
 * demand and caches the results. Missing assets leave blanks instead of stopping the preview. The
 * FrameIndex is held by reference and has to outlive the painter. The lineup leaves the posing to
 * drawBakedFigure.
 */
#include "Preview.h"

#include <cairo-ft.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "Portrait.h"
#include "Raster.h"
#include "Sheet.h"

namespace bake {

namespace {

/// The font size of a label that gives none, as the engine's widgets take it.
constexpr double kDefaultFontSize = 20;

using Json = nlohmann::json;
using Picture = std::shared_ptr<cairo_surface_t>;

/// The untrimmed pictures of the frames and images a layout uses, read back from the baked files.
class Pictures {
  public:
    Pictures(const fs::path& assets, const FrameIndex& index) : assets_(assets), index_(index) {}

    // The index tells which atlas holds the frame, so an atlas is cut when one of its frames is
    // first asked for. Null means that the frame is not indexed or its atlas did not yield it.
    Picture frame(const std::string& name) {
        auto atlas = index_.frames.find(name);
        if (atlas == index_.frames.end())
            return nullptr;
        load(atlas->second);
        auto found = frames_.find(name);
        return found == frames_.end() ? nullptr : found->second;
    }

    Picture file(const std::string& path) {
        auto found = files_.find(path);
        if (found != files_.end())
            return found->second;
        // Stays null if the file is missing or cannot be decoded. The null is cached like a
        // picture, so the path is not tried again.
        Picture picture;
        fs::path full = assets_ / path;
        if (fs::exists(full)) {
            Surface decoded = decodeImage(readFile(full));
            if (decoded)
                picture = share(std::move(decoded));
        }
        return files_[path] = picture;
    }

  private:
    // release() gives up the surface without destroying it, and the deleter takes over that duty
    // when the last Picture goes.
    static Picture share(Surface s) { return Picture(s.release(), &cairo_surface_destroy); }

    void load(const std::string& plist) {
        // The name is recorded before the work, so a missing or broken atlas is tried once and not
        // again for each of its frames.
        if (!loaded_.insert(plist).second)
            return;
        fs::path image = assets_ / fs::path(plist).replace_extension(".png");
        if (!fs::exists(assets_ / plist) || !fs::exists(image))
            return;
        try {
            for (auto& [name, picture] : cutAtlas(assets_ / plist, image))
                frames_[name] = share(std::move(picture));
        } catch (const SourceError&) {
            // A broken atlas leaves its frames blank in the preview; its own bake reports it.
        }
    }

    fs::path assets_;
    const FrameIndex& index_;
    std::set<std::string> loaded_;
    std::map<std::string, Picture> frames_, files_;
};

// Takes a plain number for any index, so a 'scale' of 2 serves both axes. Null, a short array or
// another type gives the fallback.
double num(const Json& v, size_t i, double fallback) {
    if (v.is_array() && v.size() > i)
        return v[i].get<double>();
    if (v.is_number())
        return v.get<double>();
    return fallback;
}

class Painter {
  public:
    Painter(const fs::path& assets, bool english, const FrameIndex& index)
        : pictures_(assets, index), assets_(assets), english_(english), index_(index) {}

    void widget(cairo_t* cr, const Json& w) {
        // Returning here hides the children as well.
        if (!w.value("visible", true))
            return;
        std::string cls = w.value("class", "Widget");
        Picture picture = imageOf(w, cls);
        // Pixels to points. This natural size stands in for whatever part of 'size' the layout
        // leaves out.
        double pw = picture ? cairo_image_surface_get_width(picture.get()) / kDensity : 0;
        double ph = picture ? cairo_image_surface_get_height(picture.get()) / kDensity : 0;
        double width = num(w.value("size", Json()), 0, pw), height = num(w.value("size", Json()), 1, ph);
        bool panel = cls == "Panel" || cls == "ScrollView";
        double ax = num(w.value("anchor", Json()), 0, panel ? 0 : 0.5),
               ay = num(w.value("anchor", Json()), 1, panel ? 0 : 0.5);
        cairo_save(cr);
        // The order matters: position, rotation, scale, then the anchor offset, so that turning
        // and scaling pivot on the anchor. A widget of 100 by 40 with anchor 0.5 has its lower
        // left corner at -50, -20 from its position. The children are drawn before the final
        // restore, so their positions count from that corner.
        cairo_translate(cr, num(w.value("position", Json()), 0, 0), num(w.value("position", Json()), 1, 0));
        // With y up, cairo turns counterclockwise for positive angles; the minus makes positive
        // degrees turn clockwise.
        cairo_rotate(cr, -w.value("rotation", 0.0) * M_PI / 180);
        cairo_scale(cr, num(w.value("scale", Json()), 0, 1),
                    num(w.value("scale", Json()), 1, num(w.value("scale", Json()), 0, 1)));
        cairo_translate(cr, -ax * width, -ay * height);
        double alpha = w.value("opacity", 255) / 255.0;
        if (panel && w.contains("backgroundColor")) {
            const auto& c = w["backgroundColor"];
            cairo_set_source_rgba(cr, c[0].get<double>() / 255, c[1].get<double>() / 255,
                                  c[2].get<double>() / 255,
                                  alpha * w.value("backgroundOpacity", 255) / 255.0);
            cairo_rectangle(cr, 0, 0, width, height);
            cairo_fill(cr);
        }
        // An empty size is skipped because a scale of 0 would put the cairo context into a lasting
        // error state.
        if (picture && width > 0 && height > 0) {
            cairo_save(cr);
            cairo_translate(cr, 0, height);
            // Picture rows run down from the top edge, hence the flip. The picture is pw *
            // kDensity pixels wide, so this factor makes it exactly `width` points.
            cairo_scale(cr, width / pw / kDensity, -height / ph / kDensity);
            cairo_set_source_surface(cr, picture.get(), 0, 0);
            cairo_paint_with_alpha(cr, alpha);
            cairo_restore(cr);
        }
        std::string text = w.value(cls == "Button" ? "title" : "text", "");
        if (!text.empty() && cls != "AtlasLabel")
            label(cr, w, text, width, height);
        for (const auto& child : w.value("children", Json::array())) widget(cr, child);
        cairo_restore(cr);
    }

  private:
    Picture imageOf(const Json& w, const std::string& cls) {
        const char* member = cls == "Button" ? "normal" : "image";
        if (!w.contains(member))
            return nullptr;
        const Json& image = w[member];
        if (image.contains("file"))
            return pictures_.file(image["file"]);
        // With English on, 'ok' becomes 'en_ok' if the index has that frame and stays 'ok'
        // otherwise. Pictures given by 'file' are not switched.
        std::string name = image.value("frame", "");
        if (english_ && index_.frames.count("en_" + name))
            name = "en_" + name;
        return pictures_.frame(name);
    }

    void label(cairo_t* cr, const Json& w, const std::string& text, double width, double height) {
        std::string font = w.value("font", "");
        fs::path file = assets_ / (font.empty() ? "fonts/wqy-microhei.ttc" : font);
        CaptionStyle style;
        style.size = w.value("fontSize", kDefaultFontSize);
        uint32_t rgb = 0xffffff;
        if (w.contains("textColor")) {
            const auto& c = w["textColor"];
            // Packs [255, 128, 0] into 0xff8000.
            rgb = (c[0].get<uint32_t>() << 16) | (c[1].get<uint32_t>() << 8) | c[2].get<uint32_t>();
        }
        style.top = style.bottom = rgb;
        style.strokeWidth = 0;
        // Without an 'area' the box is estimated: 10 ASCII letters at size 20 get 20 * 0.6 * 10 =
        // 120 by 26 points, or the widget's size where that is larger.
        double boxW = num(w.value("area", Json()), 0, std::max(width, style.size * 0.6 * text.size()));
        double boxH = num(w.value("area", Json()), 1, std::max(height, style.size * 1.3));
        cairo_save(cr);
        // Goes to the top left corner of a box centred on the widget, then turns y down again for
        // drawText.
        cairo_translate(cr, (width - boxW) / 2, (height + boxH) / 2);
        cairo_scale(cr, 1, -1);
        if (fs::exists(file))
            drawText(cr, style, text, file, boxW, boxH);
        cairo_restore(cr);
    }

    Pictures pictures_;
    fs::path assets_;
    bool english_;
    const FrameIndex& index_;
};

}  // namespace

void writeRigLineup(const fs::path& assets, const std::vector<fs::path>& rigs, const fs::path& path) {
    constexpr int kCellW = 200, kCellH = 240, kGround = 200;
    constexpr double kPaper[] = {0.93, 0.95, 0.9}, kGroundLine[] = {0.6, 0.66, 0.55};
    std::map<std::string, std::vector<fs::path>> plans;
    for (const auto& rig : rigs) {
        // Groups by the second path component, for paths of three or more: 'units/flier/bat' goes
        // to 'flier', 'units/bat' to the unnamed group. The map sorts the groups, so the unnamed
        // one is the top row.
        auto part = rig.begin();
        std::string plan = std::distance(rig.begin(), rig.end()) > 2 ? (++part)->string() : "";
        plans[plan].push_back(rig);
    }
    // Starting at 1 keeps the surface from having no width when there are no rigs.
    size_t columns = 1;
    for (auto& [plan, members] : plans) {
        std::sort(members.begin(), members.end());
        columns = std::max(columns, members.size());
    }
    Surface sheet = makeSurface(static_cast<int>(columns) * kCellW,
                                static_cast<int>(std::max<size_t>(1, plans.size())) * kCellH);
    auto cr = makeContext(sheet);
    cairo_set_source_rgb(cr.get(), kPaper[0], kPaper[1], kPaper[2]);
    cairo_paint(cr.get());
    int row = 0;
    for (const auto& [plan, members] : plans) {
        for (size_t i = 0; i < members.size(); ++i) {
            cairo_save(cr.get());
            cairo_translate(cr.get(), static_cast<double>(i) * kCellW + kCellW / 2.0, row * kCellH + kGround);
            cairo_set_source_rgb(cr.get(), kGroundLine[0], kGroundLine[1], kGroundLine[2]);
            cairo_rectangle(cr.get(), -kCellW / 2.0 + 4, 0, kCellW - 8, 1);
            cairo_fill(cr.get());
            // Half size with y up: the 200 pixels above the ground line hold a figure of up to 400
            // units.
            cairo_scale(cr.get(), 0.5, -0.5);
            fs::path armature = assets / members[i];
            // Appended, not put in place of an extension, so a dot in the rig's name survives.
            armature += ".ExportJson";
            if (fs::exists(armature))  // a rig that failed to bake says so itself; its cell stays empty
                drawBakedFigure(cr.get(), armature, "idle", 0);
            cairo_restore(cr.get());
        }
        ++row;
    }
    writeFile(path, encodeImage(sheet, path));
}

void writeLayoutPreview(const std::string& layoutJson, const fs::path& assets, bool english,
                        const FrameIndex& index, const fs::path& path) {
    Json layout = Json::parse(layoutJson);
    double w = num(layout.value("designSize", Json()), 0, 960),
           h = num(layout.value("designSize", Json()), 1, 640);
    Surface sheet = makeSurface(static_cast<int>(w), static_cast<int>(h));
    auto cr = makeContext(sheet);
    paintChecker(cr.get(), static_cast<int>(w), static_cast<int>(h));
    // Moves the origin to the lower left corner before the flip; in the reverse order the layout
    // would land off the surface.
    cairo_translate(cr.get(), 0, h);
    cairo_scale(cr.get(), 1, -1);  // the layout's points, y up
    Painter(assets, english, index).widget(cr.get(), layout["root"]);
    writeFile(path, encodeImage(sheet, path));
}

}  // namespace bake
