/*
 * Turns a text table of portraits into framed pictures of posed rigs inside an SVG sheet.
 * readPortraits parses the table, portraitsToDraw keeps the rows whose rigs exist, portraitFrames
 * makes their frame entries, and withPortraits then writes a group for each baked row into the
 * sheet's document, under the id its frame entry carries. A figure is rebuilt from its baked JSON
 * and atlases, posed bone by bone, measured on a small probe surface and drawn again at the scale
 * that fits. Rows and grounds carry their line so that a SourceError can point at it.
 * drawBakedFigure reuses the posing without a table.
 */
#include "Portrait.h"

#include "Rig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "Raster.h"

namespace bake {

namespace {

using Json = nlohmann::json;

// Accepts plain decimals such as '12', '-0.5', '3.' or '.5' and rejects exponents, a leading '+'
// and the empty string. The whole text has to match, because std::stod alone would read '12px' as
// 12.
double number(const std::string& text, const fs::path& file, int line, const std::string& what) {
    static const std::regex pattern(R"(-?(\d+\.?\d*|\.\d+))");
    if (!std::regex_match(text, pattern))
        throw SourceError(file, line, what + " '" + text + "' is not a number");
    return std::stod(text);
}

/// `pose=MOVEMENT@FRAME zoom=Z shift=DX,DY`, any of them, in any order.
void readOptions(const std::string& text, PortraitRow& row, const fs::path& file) {
    // Splitting at whitespace means that no option may hold a space. A repeated option overwrites
    // the earlier one, and options left out keep the defaults of PortraitRow.
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        auto eq = word.find('=');
        std::string key = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
        // 'pose=attack@12' sets movement 'attack' and frame 12. Without an '@', or with nothing
        // before it, the word falls through to the last branch. Whether the movement exists and
        // lasts that long is checked in framedFigure, once the rig is loaded.
        if (key == "pose" && value.find('@') != std::string::npos && value.find('@') > 0) {
            row.movement = value.substr(0, value.find('@'));
            row.at = number(value.substr(value.find('@') + 1), file, row.line, "the pose's frame");
            if (row.at < 0)
                throw SourceError(file, row.line, "the pose's frame must not be below 0");
        } else if (key == "zoom") {
            row.zoom = number(value, file, row.line, "zoom");
            if (row.zoom <= 0)
                throw SourceError(file, row.line, "zoom must be above 0");
        } else if (key == "shift") {
            auto xy = splitFields(value, ',');
            if (xy.size() != 2)
                throw SourceError(file, row.line, "shift is 'DX,DY'");
            row.dx = number(xy[0], file, row.line, "shift");
            row.dy = number(xy[1], file, row.line, "shift");
        } else {
            throw SourceError(file, row.line,
                              "'" + word + "' is none of pose=MOVEMENT@FRAME, zoom=Z, shift=DX,DY");
        }
    }
}

// ---- the baked armature, posed -----------------------------------------------------------------------

struct Bone {
    // An empty parent marks a root. The `display` of a pose is an index into `displays`.
    std::string name, parent;
    std::vector<std::string> displays;
    // Fills in what a keyframe leaves out, and is the whole pose when a movement has no track for
    // the bone.
    Pose rest;
};

Pose readPose(const Json& j, const Pose& base) {
    Pose p = base;
    p.x = j.value("x", base.x);
    p.y = j.value("y", base.y);
    p.rotation = j.value("rotation", base.rotation);
    p.scaleX = j.value("scaleX", base.scaleX);
    p.scaleY = j.value("scaleY", base.scaleY);
    p.skewX = j.value("skewX", base.skewX);
    p.skewY = j.value("skewY", base.skewY);
    p.opacity = j.value("opacity", base.opacity);
    p.display = j.value("display", base.display);
    p.z = j.value("z", base.z);
    return p;
}

/// The bone's pose at `frame` of a track of keyframes (absent fields are the rest pose's).
Pose sample(const Bone& bone, const Json* track, double frame) {
    if (!track || !track->is_array() || track->empty())
        return bone.rest;
    const Json& keys = *track;
    // At or before the first key its pose holds, with no blend from the rest pose; past the last
    // key the last one holds. The search below needs the keys in ascending frame order.
    if (frame <= keys.front().value("frame", 0.0))
        return readPose(keys.front(), bone.rest);
    // Finds the segment with f0 <= frame < f1. With keys at 0, 10 and 30, frame 15 skips the first
    // segment and takes the second, whose progress before easing is (15 - 10) / 20 = 0.25.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        double f0 = keys[i].value("frame", 0.0), f1 = keys[i + 1].value("frame", 0.0);
        if (frame >= f1)
            continue;
        // The easing belongs to the key that opens the segment. The lower bound on the divisor
        // rules out a division by zero.
        double t =
            ease(keys[i].value("easing", std::string("linear")), (frame - f0) / std::max(1e-9, f1 - f0));
        Pose p = readPose(keys[i], bone.rest), q = readPose(keys[i + 1], bone.rest);
        return mix(p, q, t);
    }
    return readPose(keys.back(), bone.rest);
}

/// A baked armature with its atlas cut back into untrimmed pictures (2 pixels a point).
class Figure {
  public:
    // `table` and `line` serve the error messages: they point at the row that asked for the rig.
    Figure(const fs::path& armatureFile, const fs::path& table, int line) {
        if (!fs::exists(armatureFile))
            throw SourceError(table, line, "the rig is not baked: " + armatureFile.string() + " is missing");
        Json json;
        try {
            json = Json::parse(readFile(armatureFile));
        } catch (const std::exception& e) {
            throw SourceError(table, line,
                              "cannot read the baked rig " + armatureFile.string() + ": " + e.what());
        }
        for (const auto& b : json.at("bones")) {
            Bone bone;
            bone.name = b.at("name").get<std::string>();
            if (b.contains("parent") && b["parent"].is_string())
                bone.parent = b["parent"].get<std::string>();
            for (const auto& d : b.value("displays", Json::array()))
                bone.displays.push_back(d.get<std::string>());
            bone.rest = readPose(b, Pose{});
            bone.rest.z = b.value("z", 0.0);
            bones_.push_back(std::move(bone));
        }
        movements_ = json.at("movements");
        // Atlas paths are relative to the armature's folder. std::map::merge keeps an entry
        // already there, so a picture name found in two atlases comes from the first.
        for (const auto& atlas : json.value("atlases", Json::array()))
            pictures_.merge(cutAtlas(armatureFile.parent_path() / atlas.at("plist").get<std::string>(),
                                     armatureFile.parent_path() / atlas.at("image").get<std::string>()));
    }

    // The pointer leads into movements_, so it must not outlive the Figure. Null means that no
    // movement has the name.
    const Json* movement(const std::string& name) const {
        for (const auto& m : movements_)
            if (m.value("name", "") == name)
                return &m;
        return nullptr;
    }

    /// Draws the pose in the rig's space (y up, a unit a point) into `cr`; shadows are left out unless
    /// asked for, since a portrait's ground has its own.
    void draw(cairo_t* cr, const Json& movement, double frame, bool shadows = false) const {
        // pose() yields bones in file order, while painting goes from low z to high. The stable
        // sort keeps file order among bones of equal z, so the later one covers the earlier.
        std::vector<Posed> order = pose(movement, frame);
        std::stable_sort(order.begin(), order.end(),
                         [](const Posed& a, const Posed& b) { return a.pose.z < b.pose.z; });
        for (const Posed& item : order) {
            const std::string* name = shown(item);
            if (!name || (!shadows && fs::path(*name).stem() == "shadow"))
                continue;
            auto picture = pictures_.find(*name);
            if (picture == pictures_.end())
                continue;
            cairo_save(cr);
            cairo_transform(cr, &item.world);
            // Pictures have two pixels a point and rows running down, the rig one unit a point and
            // y running up, hence half size and a flip. A picture of 40 by 60 pixels covers 20 by
            // 30 units, centred on the joint by the offset of -w/2, -h/2.
            cairo_scale(cr, 0.5, -0.5);
            double w = widthOf(picture->second), h = heightOf(picture->second);
            cairo_set_source_surface(cr, picture->second.get(), -w / 2, -h / 2);
            cairo_paint_with_alpha(cr, std::clamp(item.pose.opacity, 0.0, 255.0) / 255.0);
            cairo_restore(cr);
        }
    }

    /// Where the first bone that shows a shadow has its joint at `frame`, in the rig's space: the point
    /// the figure stands on (a flier's shadow lies below it). The origin if no bone shows one.
    std::pair<double, double> shadowAt(const Json& movement, double frame) const {
        // Goes through the bones in file order, not by z. A shadow hidden at this frame is passed
        // over, since shown() looks at the posed display.
        for (const Posed& item : pose(movement, frame)) {
            const std::string* name = shown(item);
            if (name && fs::path(*name).stem() == "shadow")
                return {item.world.x0, item.world.y0};
        }
        return {0, 0};
    }

  private:
    /// A bone at one frame: its pose and its transform in the rig's space.
    struct Posed {
        // Points into bones_, so a Posed is valid only while its Figure lives.
        const Bone* bone;
        Pose pose;
        cairo_matrix_t world;
    };

    /// Every bone at `frame` of the movement, in bone order (parents before children).
    std::vector<Posed> pose(const Json& movement, double frame) const {
        std::map<std::string, cairo_matrix_t> world;
        std::vector<Posed> posed;
        // The conditional yields a copy, which the const reference keeps alive to the end of the
        // function; the track iterators below point into it.
        const Json& tracks = movement.contains("bones") ? movement["bones"] : Json::object();
        for (const Bone& bone : bones_) {
            auto track = tracks.find(bone.name);
            Pose p = sample(bone, track == tracks.end() ? nullptr : &*track, frame);
            cairo_matrix_t m = local(p);
            // cairo applies the first factor first: the bone's own transform, then the parent's,
            // which is already in the rig's space. A parent not yet in `world` is ignored and the
            // bone placed as a root, so bones_ has to list parents first.
            if (!bone.parent.empty() && world.count(bone.parent))
                cairo_matrix_multiply(&m, &m, &world.at(bone.parent));
            world[bone.name] = m;
            posed.push_back({&bone, p, m});
        }
        return posed;
    }

    /// The picture the bone shows in its pose, or null when it shows none.
    static const std::string* shown(const Posed& item) {
        // A negative display hides the bone, and an index past the end of its list counts as
        // hidden too.
        const int display = item.pose.display;
        if (display < 0 || display >= static_cast<int>(item.bone->displays.size()))
            return nullptr;
        return &item.bone->displays[static_cast<size_t>(display)];
    }

    std::vector<Bone> bones_;
    Json movements_;
    std::map<std::string, Surface> pictures_;
};

/// The box of the pose's ink in rig units (y up): left, bottom, right, top.
struct Ink {
    double left = 0, bottom = 0, right = 0, top = 0;
};

// Finds the ink by drawing the figure small and scanning the pixels, which accounts for rotation,
// transparency and empty picture borders alike. The probe is 2 * 900 * 0.25 = 450 pixels a side
// with the rig's origin in the middle, so a pixel stands for 4 units and ink beyond 900 units is
// cut off.
Ink measure(const Figure& figure, const Json& movement, double frame) {
    constexpr double kReach = 900, kScale = 0.25;  // rig units each way from the origin; pixels a unit
    int side = static_cast<int>(2 * kReach * kScale);
    Surface probe = makeSurface(side, side);
    {
        auto cr = makeContext(probe);
        cairo_translate(cr.get(), side / 2.0, side / 2.0);
        cairo_scale(cr.get(), kScale, -kScale);
        figure.draw(cr.get(), movement, frame);
    }
    // cairo may hold back drawing, so the surface has to be flushed before its memory is read
    // directly.
    cairo_surface_flush(probe.get());
    const unsigned char* data = cairo_image_surface_get_data(probe.get());
    int stride = cairo_image_surface_get_stride(probe.get());
    int minX = side, minY = side, maxX = -1, maxY = -1;
    for (int y = 0; y < side; ++y) {
        // The stride may exceed the bytes a row of pixels needs, so rows are found through it. The
        // top byte of a pixel is its alpha; 16 of 255 or less does not count as ink, which keeps
        // faint edges from widening the box.
        auto row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < side; ++x)
            if ((row[x] >> 24) > 16) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    }
    // No ink at all: the box of zeros makes framedFigure report that the pose draws nothing.
    if (maxX < 0)
        return {};
    // Converts pixel indexes to units around the centre, 225, with y up again. The + 1 and - 1
    // reach the far edge of the last pixel: columns 200 to 249 give left (200 - 225) / 0.25 = -100
    // and right (250 - 225) / 0.25 = 100.
    return {(minX - side / 2.0) / kScale, (side / 2.0 - maxY - 1) / kScale, (maxX + 1 - side / 2.0) / kScale,
            (side / 2.0 - minY) / kScale};
}

// Packs three bytes into 24 bits and writes them as four digits of 6 bits, with '=' for digits
// that a short last group cannot fill: the single byte 'M' becomes 'TQ=='.
std::string base64(const std::string& bytes) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            n |= static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

// portraitFrames and withPortraits both call this, so the id of a frame entry equals that of its
// group in the document. 'ui/big-boss.png' gives 'portrait-big_boss'.
std::string idOf(const PortraitRow& row) {
    std::string id = "portrait-";
    for (char c : fs::path(row.frame).stem().string())
        id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return id;
}

/// The posed figure, framed: the whole ink box fits the portrait at zoom 1, standing on its bottom margin
/// with its middle on the portrait's middle; zoomed taller than the portrait, it grows from its top.
Surface framedFigure(const Figure& figure, const PortraitTable& table, const PortraitRow& row) {
    const Json* movement = figure.movement(row.movement);
    if (!movement)
        throw SourceError(table.file, row.line, "the rig has no movement '" + row.movement + "'");
    // A movement without a duration counts as 0 long, so only frame 0 passes.
    if (row.at > movement->value("duration", 0.0))
        throw SourceError(table.file, row.line,
                          "frame " + std::to_string(static_cast<int>(row.at)) + " lies beyond movement '" +
                              row.movement + "'");
    Ink ink = measure(figure, *movement, row.at);
    double inkW = ink.right - ink.left, inkH = ink.top - ink.bottom;
    if (inkW <= 0 || inkH <= 0)
        throw SourceError(table.file, row.line, "the pose draws nothing");
    constexpr double kMargin = 4;
    // The tighter side decides. In the default box of 88 by 94, the margins leave 80 by 86 points;
    // ink of 100 by 172 units gets min(0.8, 0.5) = 0.5.
    double fit = std::min((table.width - 2 * kMargin) / inkW, (table.height - 2 * kMargin) / inkH);
    // With that ink, zoom 0.5 gives a figure 43 points tall with its top at 94 - 4 - 43 = 47, so
    // the feet stay at 90. Zoom 2 gives 172 points, the difference turns negative and the top is
    // held at 4.
    double s = fit * row.zoom;
    // The figure stands on the bottom margin; one zoomed taller than the box keeps its top a margin below
    // the box's and loses its feet.
    double top = std::max(kMargin, table.height - kMargin - inkH * s);
    // The size is rounded to whole pixels; withPortraits stretches the image back to the exact
    // size in points.
    Surface picture = makeSurface(static_cast<int>(std::lround(table.width * kDensity)),
                                  static_cast<int>(std::lround(table.height * kDensity)));
    auto cr = makeContext(picture);
    cairo_scale(cr.get(), kDensity, kDensity);
    // Puts the middle of the ink at width / 2 and its top at `top`, both moved by the shift. The
    // shift is in points with y down, and as it comes before the scale by s, zoom does not enlarge
    // it.
    cairo_translate(cr.get(), table.width / 2 + row.dx - (ink.left + inkW / 2) * s,
                    top + row.dy + ink.top * s);
    cairo_scale(cr.get(), s, -s);
    figure.draw(cr.get(), *movement, row.at);
    return picture;
}

}  // namespace

PortraitTable readPortraits(const fs::path& file) {
    PortraitTable table;
    table.file = file;
    std::istringstream in(readFile(file));
    std::string raw;
    std::set<std::string> frames;
    // One pass from top to bottom, so a ground has to stand above the rows that use it. Blank
    // lines and '#' comments are counted too, which keeps the line numbers in errors true to the
    // file.
    for (int line = 1; std::getline(in, raw); ++line) {
        std::string content = trim(raw);
        if (content.empty() || content[0] == '#')
            continue;
        auto fields = splitFields(content, '|');
        if (content.rfind("@units", 0) == 0) {
            table.units = trim(content.substr(6));
            if (table.units.empty() || fields.size() != 1)
                throw SourceError(file, line, "'@units FOLDER' names one folder of the rigs");
        } else if (content.rfind("@size", 0) == 0) {
            std::istringstream size(content.substr(5));
            std::string w, h, more;
            // A missing height leaves `h` empty and fails in number(); a third word lands in
            // `more` and is refused.
            size >> w >> h >> more;
            table.width = number(w, file, line, "width");
            table.height = number(h, file, line, "height");
            if (!more.empty() || table.width <= 0 || table.height <= 0)
                throw SourceError(file, line, "'@size WIDTH HEIGHT' in points, both above 0");
        } else if (content.rfind("@ground", 0) == 0) {
            if (fields.size() < 2 || fields.size() > 3 || trim(fields[0].substr(7)).empty() ||
                fields[1].empty())
                throw SourceError(file, line, "a ground is '@ground NAME | under [| over]'");
            std::string name = trim(fields[0].substr(7));
            // emplace leaves an existing entry alone and reports false, which is how a repeated
            // name is caught. The stored line lets withPortraits point here when the sheet lacks
            // an id.
            if (!table.grounds
                     .emplace(name, PortraitGround{fields[1], fields.size() == 3 ? fields[2] : "", line})
                     .second)
                throw SourceError(file, line, "ground '" + name + "' is given twice");
        } else {
            if (fields.size() < 3 || fields.size() > 4 || fields[0].empty() || fields[1].empty())
                throw SourceError(file, line, "a portrait is 'frame | rig | ground [| options]'");
            PortraitRow row;
            row.frame = fields[0];
            row.rig = fields[1];
            row.ground = fields[2];
            row.line = line;
            // An empty ground field fails here too, since a ground cannot have an empty name.
            if (!table.grounds.count(row.ground))
                throw SourceError(file, line, "no ground '" + row.ground + "' above this line");
            if (fields.size() == 4)
                readOptions(fields[3], row, file);
            if (!frames.insert(row.frame).second)
                throw SourceError(file, line, "frame '" + row.frame + "' is given twice");
            table.rows.push_back(std::move(row));
        }
    }
    return table;
}

std::vector<PortraitRow> portraitsToDraw(const PortraitTable& table, const fs::path& rigs,
                                         std::vector<std::string>& unlisted) {
    // Built from the whole table, so a rig counts as listed as soon as a row names it.
    std::set<std::string> named;
    for (const auto& row : table.rows) named.insert(row.rig);
    unlisted.clear();
    if (!table.units.empty() && fs::is_directory(rigs / table.units))
        for (const auto& entry : fs::recursive_directory_iterator(rigs / table.units)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".rig")
                continue;
            // Under `rigs`, 'units/red/knight.rig' becomes 'units/red/knight', the form in which
            // rows name rigs. generic_string gives '/' as the separator on Windows too, so the
            // comparison holds there.
            fs::path rig = fs::relative(entry.path(), rigs);
            rig.replace_extension();
            if (!named.count(rig.generic_string()))
                unlisted.push_back(rig.generic_string());
        }
    // Directory iteration has no fixed order; sorting makes the list repeatable.
    std::sort(unlisted.begin(), unlisted.end());
    std::vector<PortraitRow> rows;
    for (const auto& row : table.rows)
        if (fs::exists(rigs / (row.rig + ".rig")))
            rows.push_back(row);
    return rows;
}

std::vector<FrameSource> portraitFrames(const PortraitTable& table, const std::vector<PortraitRow>& rows) {
    std::vector<FrameSource> frames;
    for (const auto& row : rows) {
        FrameSource frame;
        frame.name = row.frame;
        frame.id = idOf(row);
        frame.line = row.line;
        frame.hasBox = true;
        // Matches the area withPortraits draws into. Portraits share this place in the document,
        // so the id is what tells them apart.
        frame.box = {0, 0, table.width, table.height};
        frames.push_back(frame);
    }
    return frames;
}

SheetSource withPortraits(const SheetSource& sheet, const PortraitTable& table,
                          const std::vector<PortraitRow>& rows, const fs::path& assets) {
    SheetSource out = sheet;
    std::string elements;
    for (const auto& row : rows) {
        // at() throws for an unknown name, so the rows must come from this table, where
        // readPortraits has checked their grounds.
        const auto& ground = table.grounds.at(row.ground);
        // The ids are looked for as plain text, so they have to be written with double quotes and
        // no spaces around the '='. This comes before the armature check, so a wrong ground is
        // reported even for a rig that did not bake.
        for (const auto& id : {ground.under, ground.over})
            if (!id.empty() && sheet.document.find("id=\"" + id + "\"") == std::string::npos)
                throw SourceError(table.file, ground.line, "the sheet defines no '" + id + "'");
        fs::path armature = assets / (row.rig + ".ExportJson");
        if (!fs::exists(armature)) {
            // The rig failed to bake, and says so itself: its card goes without a portrait until it bakes.
            std::erase_if(out.frames, [&](const FrameSource& f) { return f.name == row.frame; });
            continue;
        }
        Figure figure(armature, table.file, row.line);
        Surface picture = framedFigure(figure, table, row);
        std::ostringstream e;
        e << "<g id=\"" << idOf(row) << "\">";
        // SVG paints in document order, which puts this layer beneath the figure and `over` on top
        // of it.
        e << "<use href=\"#" << ground.under << "\"/>";
        e << "<image x=\"0\" y=\"0\" width=\"" << table.width << "\" height=\"" << table.height
          << "\" preserveAspectRatio=\"none\" href=\"data:image/png;base64,"
          << base64(encodeImage(picture, "figure.png")) << "\"/>";
        if (!ground.over.empty())
            e << "<use href=\"#" << ground.over << "\"/>";
        e << "</g>";
        elements += e.str();
    }
    // Searching from the back finds the end of the outermost element even if the document nests
    // others.
    auto end = out.document.rfind("</svg>");
    if (end == std::string::npos)
        throw SourceError(sheet.file, 0, "the sheet's document has no end");
    out.document.insert(end, elements);
    return out;
}

void drawBakedFigure(cairo_t* cr, const fs::path& armature, const std::string& movement, double frame) {
    Figure figure(armature, armature, 0);
    const Json* m = figure.movement(movement);
    // An object without 'bones' gives no tracks, which leaves each bone in its rest pose.
    static const Json kRest = Json::object();
    auto [x, y] = figure.shadowAt(m ? *m : kRest, frame);
    cairo_save(cr);
    // Moves the shadow's joint onto the caller's origin. Without a shadow the offset is 0, 0 and
    // the rig's own origin stays there.
    cairo_translate(cr, -x, -y);
    figure.draw(cr, m ? *m : kRest, frame, true);
    cairo_restore(cr);
}

void writePortraitContact(const SheetSource& sheet, const PortraitTable& table,
                          const std::vector<PortraitRow>& rows, const fs::path& path) {
    SheetSource only = sheet;
    std::set<std::string> names;
    for (const auto& row : rows) names.insert(row.frame);
    std::erase_if(only.frames, [&](const FrameSource& f) { return !names.count(f.name); });
    // The decltype only names the result type and calls nothing, so with no frames left the map is
    // empty and renderPictures is not run.
    auto pictures = only.frames.empty() ? decltype(renderPictures(only)){} : renderPictures(only);
    constexpr int kColumns = 7, kGap = 12;
    int cellW = static_cast<int>(std::lround(table.width * kDensity)) + kGap;
    int cellH = static_cast<int>(std::lround(table.height * kDensity)) + kGap;
    int count = static_cast<int>(only.frames.size());
    // The row count is rounded up: 15 frames need (15 + 6) / 7 = 3 rows. The max keeps one row of
    // height when there are no frames, and the extra gap closes the right and bottom edges.
    Surface contact =
        makeSurface(kColumns * cellW + kGap, std::max(1, (count + kColumns - 1) / kColumns) * cellH + kGap);
    auto cr = makeContext(contact);
    cairo_set_source_rgb(cr.get(), 0.16, 0.36, 0.54);
    cairo_paint(cr.get());
    // Counts drawn pictures, not table rows, so a portrait left out leaves no hole. Index 9 goes
    // to column 9 % 7 = 2 and row 9 / 7 = 1, both from 0.
    int i = 0;
    for (const auto& row : rows) {
        auto picture = pictures.find(row.frame);
        if (picture == pictures.end())
            continue;
        cairo_set_source_surface(cr.get(), picture->second.get(), kGap + (i % kColumns) * cellW,
                                 kGap + (i / kColumns) * cellH);
        cairo_paint(cr.get());
        ++i;
    }
    writeFile(path, encodeImage(contact, path));
}

}  // namespace bake
