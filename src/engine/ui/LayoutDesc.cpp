/*
 * Turns the JSON text of a layout file into a checked tree of plain descriptions, without building
 * a widget. `parseLayout` parses the text, checks the top-level members and hands the root to
 * `readWidget`, which calls itself for the children. A `Reader` wraps one JSON object, looks up
 * and checks its members, and remembers the names it was asked for so that `rejectUnknown` can
 * refuse the rest; that call must therefore follow the last lookup on the object. A failure
 * travels as an exception up to `parseLayout`, so the first one ends the read and no partial
 * layout is returned.
 */
#include "engine/ui/LayoutDesc.h"

#include <array>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace eng::ui {

namespace {

using json = nlohmann::ordered_json;

/// Text larger than this is a mistake in the file, and would ask the glyph atlas for huge glyphs.
constexpr float kMaxFontSize = 512;
/// Deeper nesting is a damaged file; the reader stops before it could exhaust the stack.
constexpr int kMaxDepth = 64;
/// The longest text a text field may be limited to, in characters.
constexpr int kMaxTextLength = 1 << 20;
/// The only version of the format so far.
constexpr int kFormatVersion = 1;

// Read in both directions by `widgetClassName` and `widgetClassFromName`. A class left out of the
// table cannot be named in a file, and the array size must grow with a new entry.
constexpr std::array<std::pair<WidgetClass, std::string_view>, 9> kClassNames{{
    {WidgetClass::Widget, "Widget"},
    {WidgetClass::Panel, "Panel"},
    {WidgetClass::Button, "Button"},
    {WidgetClass::ImageView, "ImageView"},
    {WidgetClass::Label, "Label"},
    {WidgetClass::AtlasLabel, "AtlasLabel"},
    {WidgetClass::TextField, "TextField"},
    {WidgetClass::ScrollView, "ScrollView"},
    {WidgetClass::LoadingBar, "LoadingBar"},
}};

/// Thrown inside the reader only; `parseLayout` turns it into the error text.
struct LayoutError {
    // The complete message, location included; `parseLayout` hands it on unchanged.
    std::string what;
};

/// Where in the file a value sits, for messages: "root/children[2] 'Button_ok'".
class Reader {
  public:
    // Keeps a reference to the object, not a copy, so the parsed document must outlive the reader.
    Reader(const json& object, std::string where) : object_(object), where_(std::move(where)) {}

    // Joins location, member and reason, as in "root 'Menu': size: a size cannot be negative"; an
    // empty member is left out. As it never returns, callers may use the value they tested
    // straight after the check.
    [[noreturn]] void fail(std::string_view member, std::string_view what) const {
        std::string text = where_;
        if (!member.empty())
            text += ": " + std::string(member);
        throw LayoutError{text + ": " + std::string(what)};
    }

    // Notes the name even when the member is absent, since asking is what makes a name known to
    // `rejectUnknown`. The pointer leads into the document. A member written as JSON null is
    // present, so it comes back non-null and then fails the type checks instead of taking the
    // fallback.
    [[nodiscard]] const json* find(std::string_view member) {
        seen_.insert(std::string(member));
        auto it = object_.find(member);
        return it == object_.end() ? nullptr : &*it;
    }

    /// Every member must be one the reader asked for: a misspelt member is an error, not a silent default.
    void rejectUnknown() const {
        // Meaningful only once all lookups on this object are done: a member not yet asked for
        // would be reported as unknown.
        for (const auto& [key, value] : object_.items())
            if (!seen_.count(key))
                fail(key, "unknown member");
    }

    // Whole numbers pass too, so 2 and 2.0 read alike.
    [[nodiscard]] float number(std::string_view member, float fallback) {
        const json* v = typed(member, &json::is_number, "expected a number");
        return v ? v->get<float>() : fallback;
    }
    // Refuses numbers written with a fraction, even 3.0, because the JSON library stores those as
    // floating point.
    [[nodiscard]] int integer(std::string_view member, int fallback) {
        const json* v = typed(member, &json::is_number_integer, "expected an integer");
        if (!v)
            return fallback;
        // The library keeps non-negative integers as unsigned 64-bit values, so these are compared
        // unsigned; read as signed, a huge one could wrap to a negative and pass. 3000000000
        // exceeds 2147483647 and fails here, before the narrowing cast.
        constexpr auto lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        bool inRange = v->is_number_unsigned() ? v->get<std::uint64_t>() <= std::uint64_t(hi)
                                               : v->get<std::int64_t>() >= lo && v->get<std::int64_t>() <= hi;
        if (!inRange)
            fail(member, "the integer is out of range");
        return static_cast<int>(v->get<std::int64_t>());
    }
    // The fallback goes through the same test, so it must lie within `lo` to `hi`, both of which
    // are allowed. An opacity of 300 gives "expected 0 to 255, got 300".
    [[nodiscard]] int integerIn(std::string_view member, int fallback, int lo, int hi) {
        int n = integer(member, fallback);
        if (n < lo || n > hi)
            fail(member, "expected " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " +
                             std::to_string(n));
        return n;
    }
    [[nodiscard]] bool boolean(std::string_view member, bool fallback) {
        const json* v = typed(member, &json::is_boolean, "expected true or false");
        return v ? v->get<bool>() : fallback;
    }
    // Keeps "absent" apart from "false", so that the widget class's own default can stand when the
    // file is silent.
    [[nodiscard]] std::optional<bool> optionalBoolean(std::string_view member) {
        if (!object_.contains(member)) {
            // `boolean` is not called on this path, so the name has to be noted by hand.
            seen_.insert(std::string(member));
            return std::nullopt;
        }
        return boolean(member, false);
    }
    // With the default fallback an absent member and an empty text look the same; callers that
    // need a value test for empty.
    [[nodiscard]] std::string text(std::string_view member, std::string fallback = {}) {
        const json* v = typed(member, &json::is_string, "expected a text");
        return v ? v->get<std::string>() : std::move(fallback);
    }

    /// An array of exactly `count` numbers.
    [[nodiscard]] std::optional<std::vector<float>> numbers(std::string_view member, std::size_t count,
                                                            std::string_view shape) {
        // A wrong type, a wrong count and an element that is not a number give the same message,
        // built from `shape`. An absent member is no error and yields nothing.
        const json* v = find(member);
        if (!v)
            return std::nullopt;
        if (!v->is_array() || v->size() != count)
            fail(member, "expected " + std::string(shape));
        std::vector<float> out;
        for (const auto& n : *v) {
            if (!n.is_number())
                fail(member, "expected " + std::string(shape));
            out.push_back(n.get<float>());
        }
        return out;
    }
    [[nodiscard]] std::optional<Vec2> point(std::string_view member) {
        auto n = numbers(member, 2, "[x, y]");
        if (!n)
            return std::nullopt;
        return Vec2{(*n)[0], (*n)[1]};
    }
    [[nodiscard]] std::optional<Size> size(std::string_view member) {
        auto n = numbers(member, 2, "[width, height]");
        if (!n)
            return std::nullopt;
        // Zero is allowed here; `readAtlasLabel` adds its own stricter test.
        if ((*n)[0] < 0 || (*n)[1] < 0)
            fail(member, "a size cannot be negative");
        return Size{(*n)[0], (*n)[1]};
    }
    [[nodiscard]] std::optional<Color3B> color3(std::string_view member) {
        auto n = numbers(member, 3, "[r, g, b] from 0 to 255");
        if (!n)
            return std::nullopt;
        return Color3B{channel(member, (*n)[0]), channel(member, (*n)[1]), channel(member, (*n)[2])};
    }
    [[nodiscard]] std::optional<Color4B> color4(std::string_view member) {
        auto n = numbers(member, 4, "[r, g, b, a] from 0 to 255");
        if (!n)
            return std::nullopt;
        return Color4B{channel(member, (*n)[0]), channel(member, (*n)[1]), channel(member, (*n)[2]),
                       channel(member, (*n)[3])};
    }
    [[nodiscard]] ImageRef image(std::string_view member) {
        const json* v = find(member);
        if (!v)
            return {};
        // Exactly one member may be present, so giving both "frame" and "file", or adding a third
        // name, fails here without a nested reader. The test also has to come before the lookup
        // below, because indexing a const JSON object with a missing key is undefined.
        if (!v->is_object() || v->size() != 1 || !(v->contains("frame") || v->contains("file")))
            fail(member, "expected {\"frame\": name} or {\"file\": path}");
        bool frame = v->contains("frame");
        const json& name = frame ? (*v)["frame"] : (*v)["file"];
        if (!name.is_string() || name.get<std::string>().empty())
            fail(member, "the image name is empty");
        return frame ? ImageRef::frame(name.get<std::string>()) : ImageRef::file(name.get<std::string>());
    }
    // Matches the text exactly, case included. A value that is not a text falls through to the
    // same error as an unknown name, which lists the table in order: "expected one of none,
    // vertical, horizontal, both". The fallback is returned without being looked up.
    template <class E, std::size_t N>
    [[nodiscard]] E choice(std::string_view member, E fallback,
                           const std::array<std::pair<E, std::string_view>, N>& names) {
        const json* v = find(member);
        if (!v)
            return fallback;
        if (v->is_string())
            for (const auto& [value, name] : names)
                if (name == v->get<std::string>())
                    return value;
        std::string allowed;
        for (const auto& [value, name] : names) allowed += (allowed.empty() ? "" : ", ") + std::string(name);
        fail(member, "expected one of " + allowed);
    }

    [[nodiscard]] const json& object() const { return object_; }
    [[nodiscard]] const std::string& where() const { return where_; }

  private:
    /// The member, or null when it is absent; a member of another JSON type fails with `expected`.
    const json* typed(std::string_view member, bool (json::*isType)() const noexcept,
                      std::string_view expected) {
        // `isType` is a pointer to one of the library's own type tests, which lets the scalar
        // readers share this check.
        const json* v = find(member);
        if (v && !(v->*isType)())
            fail(member, expected);
        return v;
    }
    // The range is tested before the cast, since converting an out-of-range float to a byte is
    // undefined. Fractions are cut off, so 127.9 becomes 127.
    std::uint8_t channel(std::string_view member, float v) const {
        if (v < 0 || v > 255)
            fail(member, "a colour channel lies from 0 to 255");
        return static_cast<std::uint8_t>(v);
    }

    const json& object_;
    std::string where_;
    // Filled by `find` and `optionalBoolean`, read by `rejectUnknown`.
    std::set<std::string, std::less<>> seen_;
};

// In this table and the next three, the texts are the spellings a file must use, and their order
// is the order shown in the error message.
constexpr std::array<std::pair<HAlign, std::string_view>, 3> kHAligns{
    {{HAlign::Left, "left"}, {HAlign::Center, "center"}, {HAlign::Right, "right"}}};
constexpr std::array<std::pair<VAlign, std::string_view>, 3> kVAligns{
    {{VAlign::Top, "top"}, {VAlign::Center, "center"}, {VAlign::Bottom, "bottom"}}};
constexpr std::array<std::pair<ScrollDirection, std::string_view>, 4> kDirections{
    {{ScrollDirection::None, "none"},
     {ScrollDirection::Vertical, "vertical"},
     {ScrollDirection::Horizontal, "horizontal"},
     {ScrollDirection::Both, "both"}}};
constexpr std::array<std::pair<BarDirection, std::string_view>, 2> kBarDirections{
    {{BarDirection::LeftToRight, "leftToRight"}, {BarDirection::RightToLeft, "rightToLeft"}}};

// Reads the members that are legal for every class. Anchor, size, touch and cascade settings stay
// optional in the result, so that the builder can leave the class's own values alone when the file
// does not mention them.
void readCommon(Reader& r, WidgetDesc& d) {
    d.name = r.text("name");
    d.tag = r.integer("tag", -1);
    d.position = r.point("position").value_or(Vec2{});
    d.anchor = r.point("anchor");
    d.size = r.size("size");
    // A single number scales both axes: 1.5 gives {1.5, 1.5}. Anything else has to be [x, y].
    if (const json* s = r.find("scale"); s && s->is_number()) {
        d.scale = {s->get<float>(), s->get<float>()};
    } else if (s) {
        // The member is known to exist here, so `point` either returns a value or throws, and
        // `value()` cannot find it empty.
        d.scale = r.point("scale").value();
    }
    d.rotation = r.number("rotation", 0);
    d.flipX = r.boolean("flipX", false);
    d.flipY = r.boolean("flipY", false);
    d.visible = r.boolean("visible", true);
    d.z = r.integer("z", 0);
    // The range check makes the narrowing lossless.
    d.opacity = static_cast<std::uint8_t>(r.integerIn("opacity", 255, 0, 255));
    d.color = r.color3("color").value_or(Color3B::WHITE);
    d.touchEnabled = r.optionalBoolean("touchEnabled");
    d.cascadeColor = r.optionalBoolean("cascadeColor");
    d.cascadeOpacity = r.optionalBoolean("cascadeOpacity");
}

// Buttons call their main image "normal" and the others call it "image". The wrong one of the two
// is never asked for, so it ends as an unknown member.
void readImages(Reader& r, WidgetDesc& d, bool button) {
    d.image = r.image(button ? "normal" : "image");
    if (button) {
        d.pressed = r.image("pressed");
        d.disabled = r.image("disabled");
    }
    // The presence of the insets is itself the switch for nine-patch drawing; there is no separate
    // flag in the file.
    if (auto insets = r.numbers("scale9", 4, "[x, y, width, height] of the centre patch")) {
        d.scale9 = true;
        d.capInsets = Rect((*insets)[0], (*insets)[1], (*insets)[2], (*insets)[3]);
        if (d.capInsets.size.width < 0 || d.capInsets.size.height < 0)
            r.fail("scale9", "the centre patch cannot have a negative size");
    }
}

// `textMember` differs by class: a button's text is its "title", while labels and text fields use
// "text".
void readText(Reader& r, TextDesc& t, std::string_view textMember) {
    t.text = r.text(textMember);
    t.font = r.text("font");
    // The fallback is the value already in `t`, which is 20 in a fresh `TextDesc`.
    t.fontSize = r.number("fontSize", t.fontSize);
    if (t.fontSize <= 0 || t.fontSize > kMaxFontSize)
        r.fail("fontSize", "expected a size above 0 and at most " + std::to_string(int(kMaxFontSize)));
    t.color = r.color3("textColor").value_or(Color3B::WHITE);
    t.area = r.size("area").value_or(Size{});
    t.hAlign = r.choice("hAlign", HAlign::Left, kHAligns);
    t.vAlign = r.choice("vAlign", VAlign::Top, kVAligns);
    if (const json* o = r.find("outline")) {
        if (!o->is_object())
            r.fail("outline", "expected {\"color\": [r, g, b, a], \"size\": n}");
        // The nested object gets its own reader, with its own set of seen names and a longer
        // location, so a misspelling inside it is reported as "root 'Ok': outline: ...".
        Reader outline(*o, r.where() + ": outline");
        // An empty outline object is valid and means opaque black at size 1. With no outline
        // object at all the colour stays unset and the size 0.
        t.outlineColor = outline.color4("color").value_or(Color4B{0, 0, 0, 255});
        t.outlineSize = outline.integerIn("size", 1, 0, 64);
        outline.rejectUnknown();
    }
}

void readBackground(Reader& r, WidgetDesc& d) {
    d.backgroundColor = r.color3("backgroundColor");
    d.backgroundOpacity = static_cast<std::uint8_t>(r.integerIn("backgroundOpacity", 255, 0, 255));
    // The default depends on the class: on for a scroll view, off for a panel. `d.kind` must
    // therefore be set before this runs.
    d.clipping = r.boolean("clipping", d.kind == WidgetClass::ScrollView);
    readImages(r, d, false);
}

// A scroll view accepts everything a panel does, then its own members. An absent "innerSize" stays
// unset and is settled when the widget is built.
void readScrollView(Reader& r, WidgetDesc& d) {
    readBackground(r, d);
    d.direction = r.choice("direction", ScrollDirection::Vertical, kDirections);
    d.innerSize = r.size("innerSize");
    d.bounce = r.boolean("bounce", false);
    d.inertia = r.boolean("inertia", true);
    d.scrollBar = r.boolean("scrollBar", false);
}

void readAtlasLabel(Reader& r, WidgetDesc& d) {
    d.text.text = r.text("text");
    d.charMap = r.text("charMap");
    if (d.charMap.empty())
        r.fail("charMap", "an atlas label needs its character map image");
    // An absent size becomes zero and fails the next test, which makes the member required.
    d.itemSize = r.size("itemSize").value_or(Size{});
    if (d.itemSize.width <= 0 || d.itemSize.height <= 0)
        r.fail("itemSize", "expected the [width, height] of one character, above 0");
    std::string start = r.text("startChar", "0");
    // Counts bytes, so a character that takes several bytes in UTF-8 is refused; the value must
    // fit one `char`.
    if (start.size() != 1)
        r.fail("startChar", "expected one character");
    d.startChar = start[0];
    d.spacing = r.number("spacing", 0);
}

void readTextField(Reader& r, WidgetDesc& d) {
    readText(r, d.text, "text");
    d.placeholder = r.text("placeholder");
    // 0, also the default, means no limit.
    d.maxLength = r.integerIn("maxLength", 0, 0, kMaxTextLength);
    d.password = r.boolean("password", false);
}

void readLoadingBar(Reader& r, WidgetDesc& d) {
    readImages(r, d, false);
    d.barDirection = r.choice("barDirection", BarDirection::LeftToRight, kBarDirections);
    // Out-of-range values are pulled in rather than refused, unlike opacity: 130 becomes 100 and
    // -5 becomes 0.
    d.percent = clampf(r.number("percent", 100), 0, 100);
}

// Each class asks only for its own members, so one that belongs to another class, such as
// "percent" on a button, is later refused by `rejectUnknown`. A new member must be read here or in
// `readCommon` before a file may use it.
void readClassMembers(Reader& r, WidgetDesc& d) {
    switch (d.kind) {
        case WidgetClass::Widget:
            break;
        case WidgetClass::Panel:
            readBackground(r, d);
            break;
        case WidgetClass::ScrollView:
            readScrollView(r, d);
            break;
        case WidgetClass::Button:
            readImages(r, d, true);
            readText(r, d.text, "title");
            break;
        case WidgetClass::ImageView:
            readImages(r, d, false);
            break;
        case WidgetClass::Label:
            readText(r, d.text, "text");
            break;
        case WidgetClass::AtlasLabel:
            readAtlasLabel(r, d);
            break;
        case WidgetClass::TextField:
            readTextField(r, d);
            break;
        case WidgetClass::LoadingBar:
            readLoadingBar(r, d);
            break;
    }
}

// Reads one widget and its subtree, depth first. The root has depth 0, so depth 64 is still
// accepted and 65 throws.
WidgetDesc readWidget(const json& value, const std::string& where, int depth) {
    if (depth > kMaxDepth)
        throw LayoutError{where + ": widgets nested deeper than " + std::to_string(kMaxDepth)};
    if (!value.is_object())
        throw LayoutError{where + ": expected a widget object"};
    // The name is fetched ahead of the reader so that even an error about "class" can show it. A
    // name that is not a text is passed over here and reported by `readCommon`. The label also
    // prefixes the children's: "root 'Menu'/children[2] 'Button_ok'".
    std::string label = where;
    if (auto it = value.find("name"); it != value.end() && it->is_string())
        label += " '" + it->get<std::string>() + "'";
    Reader r(value, label);

    WidgetDesc d;
    std::string className = r.text("class");
    if (className.empty())
        r.fail("class", "missing");
    auto kind = widgetClassFromName(className);
    if (!kind)
        r.fail("class", "unknown widget class '" + className + "'");
    // Set before the class members are read, because they are chosen by it.
    d.kind = *kind;

    readCommon(r, d);
    readClassMembers(r, d);
    if (const json* children = r.find("children")) {
        if (!children->is_array())
            r.fail("children", "expected an array of widgets");
        for (std::size_t i = 0; i < children->size(); ++i)
            d.children.push_back(
                readWidget((*children)[i], label + "/children[" + std::to_string(i) + "]", depth + 1));
    }
    // Comes after "children" has been looked up, the last member asked for.
    r.rejectUnknown();
    return d;
}

/// "line L, column C" of a byte offset, for JSON syntax errors.
std::string lineAndColumn(std::string_view text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// "format" is required, as an absent one reads as an empty text and fails. "version" may be left
// out and then counts as 1.
void checkFormat(Reader& top) {
    std::string format = top.text("format");
    if (format != "layout")
        top.fail("format", "expected \"layout\"");
    int version = top.integer("version", kFormatVersion);
    if (version != kFormatVersion)
        top.fail("version", "only version " + std::to_string(kFormatVersion) + " is known, got " +
                                std::to_string(version));
}

// No list means no atlases. One bad or empty entry fails the whole file instead of being skipped.
std::vector<std::string> readAtlases(Reader& top) {
    std::vector<std::string> atlases;
    const json* list = top.find("atlases");
    if (!list)
        return atlases;
    if (!list->is_array())
        top.fail("atlases", "expected an array of .plist paths");
    for (const auto& a : *list) {
        if (!a.is_string() || a.get<std::string>().empty())
            top.fail("atlases", "expected an array of .plist paths");
        atlases.push_back(a.get<std::string>());
    }
    return atlases;
}

}  // namespace

std::string_view widgetClassName(WidgetClass kind) {
    for (const auto& [value, name] : kClassNames)
        if (value == kind)
            return name;
    return "Widget";
}

// An exact, case-sensitive match: "button" finds nothing.
std::optional<WidgetClass> widgetClassFromName(std::string_view name) {
    for (const auto& [value, n] : kClassNames)
        if (n == name)
            return value;
    return std::nullopt;
}

// On success `error` is left as it was, so callers must go by the returned optional.
std::optional<LayoutDesc> parseLayout(std::string_view text, std::string& error) {
    // Declared outside both try blocks, because the readers below refer into it. The result holds
    // its own copies and does not depend on it after the return.
    json document;
    try {
        document = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        error = lineAndColumn(text, e.byte) + ": not valid JSON";
        return std::nullopt;
    }
    try {
        if (!document.is_object())
            throw LayoutError{"the file must hold one JSON object"};
        Reader top(document, "layout");
        checkFormat(top);
        LayoutDesc layout;
        // An absent design size becomes zero.
        layout.designSize = top.size("designSize").value_or(Size{});
        layout.atlases = readAtlases(top);
        const json* root = top.find("root");
        if (!root)
            top.fail("root", "missing");
        // "root" has been looked up by now, so misspelt top-level members are reported before any
        // widget is read.
        top.rejectUnknown();
        layout.root = readWidget(*root, "root", 0);
        return layout;
    } catch (const LayoutError& e) {
        error = e.what;
    } catch (const json::exception& e) {
        // Catches what the JSON library itself throws during the reading, so its exceptions also
        // end as an error text.
        error = std::string("unexpected value: ") + e.what();
    }
    return std::nullopt;
}

}  // namespace eng::ui
