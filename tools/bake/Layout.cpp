/*
 * Parses an indented description of widgets and writes it out as JSON. Reading comes first: lines
 * are split into tokens, tokens become a tree of nodes, and pieces from the source and its
 * includes land in one shared map. Building then walks the tree, puts the piece's widget wherever
 * a piece is used, and checks and converts members through the class tables. Since reading ends
 * before building starts, a piece may be used above the line that defines it. Building also
 * gathers the atlases of the frames it meets, so the atlas list is complete only after the whole
 * tree is built.
 */
#include "Layout.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <regex>
#include <sstream>
#include <string_view>

namespace bake {

namespace {

/// The design size of a layout whose source names none.
constexpr int kDefaultDesignWidth = 960;
constexpr int kDefaultDesignHeight = 640;
/// What an image reference that names a file rather than a frame starts with.
constexpr std::string_view kFilePrefix = "file:";

using Json = nlohmann::ordered_json;

// Decides both how a member's text is checked and the JSON shape it takes; `Translator::value` has
// one case for each kind, so a new kind needs a case there.
enum class Kind { Number, Integer, Bool, Text, Pair, Scale, Colour, Image, Rect, Outline, Choice };

// One member that a widget line may set; `name` is also the key written to the JSON.
struct Member {
    const char* name;
    Kind kind;
    // Read for `Kind::Choice` alone; the empty default lets the other kinds leave it out.
    std::vector<std::string> choices = {};
};

// Members that every class accepts. They are looked up before the class's own, so an entry of the
// same name in a class table would never be reached.
const std::vector<Member> kCommon = {
    {"tag", Kind::Integer},       {"position", Kind::Pair},     {"anchor", Kind::Pair},
    {"size", Kind::Pair},         {"scale", Kind::Scale},       {"rotation", Kind::Number},
    {"flipX", Kind::Bool},        {"flipY", Kind::Bool},        {"visible", Kind::Bool},
    {"z", Kind::Integer},         {"opacity", Kind::Integer},   {"color", Kind::Colour},
    {"touchEnabled", Kind::Bool}, {"cascadeColor", Kind::Bool}, {"cascadeOpacity", Kind::Bool}};

// Used by both Panel and ScrollView, so a member added here reaches the two of them.
const std::vector<Member> kPanel = {{"backgroundColor", Kind::Colour},
                                    {"backgroundOpacity", Kind::Integer},
                                    {"image", Kind::Image},
                                    {"scale9", Kind::Rect},
                                    {"clipping", Kind::Bool}};
const std::vector<Member> kText = {
    {"text", Kind::Text},        {"font", Kind::Text}, {"fontSize", Kind::Number},
    {"textColor", Kind::Colour}, {"area", Kind::Pair}, {"hAlign", Kind::Choice, {"left", "center", "right"}}};

// Copies the lists one after another, keeping their order, so that a class can extend a shared
// list with its own members.
std::vector<Member> join(std::initializer_list<std::vector<Member>> parts) {
    std::vector<Member> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Maps each class a source may name to the members it takes beyond the common ones. Widget has an
// empty list and so takes the common members only.
const std::map<std::string, std::vector<Member>>& classes() {
    static const std::map<std::string, std::vector<Member>> table = {
        {"Widget", {}},
        {"Panel", kPanel},
        {"ScrollView", join({kPanel,
                             {{"direction", Kind::Choice, {"vertical", "horizontal", "both", "none"}},
                              {"innerSize", Kind::Pair},
                              {"bounce", Kind::Bool},
                              {"inertia", Kind::Bool},
                              {"scrollBar", Kind::Bool}}})},
        {"Button",
         {{"normal", Kind::Image},
          {"pressed", Kind::Image},
          {"disabled", Kind::Image},
          {"scale9", Kind::Rect},
          {"title", Kind::Text},
          {"font", Kind::Text},
          {"fontSize", Kind::Number},
          {"textColor", Kind::Colour}}},
        {"ImageView", {{"image", Kind::Image}, {"scale9", Kind::Rect}}},
        {"Label",
         join({kText, {{"vAlign", Kind::Choice, {"top", "center", "bottom"}}, {"outline", Kind::Outline}}})},
        {"AtlasLabel",
         {{"text", Kind::Text},
          {"charMap", Kind::Text},
          {"itemSize", Kind::Pair},
          {"startChar", Kind::Text},
          {"spacing", Kind::Number}}},
        {"TextField",
         join(
             {kText, {{"placeholder", Kind::Text}, {"maxLength", Kind::Integer}, {"password", Kind::Bool}}})},
        {"LoadingBar",
         {{"image", Kind::Image},
          {"scale9", Kind::Rect},
          {"barDirection", Kind::Choice, {"leftToRight", "rightToLeft"}},
          {"percent", Kind::Number}}},
    };
    return table;
}

// Short spellings, replaced by the full name before lookup. `pos` and `position` therefore set the
// same JSON key, and the later of the two on a line wins.
const std::map<std::string, std::string> kAliases = {
    {"pos", "position"}, {"rot", "rotation"}, {"touch", "touchEnabled"}, {"bg", "backgroundColor"}};

/// One source line: its indentation and its tokens, quotes removed.
struct Line {
    int number = 0;
    // Counted in levels, not blanks: four leading blanks give 2.
    int indent = 0;
    std::vector<std::string> tokens;
};

// Quotes group characters but do not split tokens, so `text="Play now"` comes out as the single
// token `text=Play now`. `any` records that a token has begun even if it holds no characters yet,
// which is how `""` yields an empty token instead of vanishing.
std::vector<std::string> tokenize(const std::string& text, const fs::path& file, int number) {
    std::vector<std::string> tokens;
    std::string token;
    bool quoted = false, any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            // Inside quotes a backslash and an n give a line break, and a backslash before another
            // character gives that character, so `\"` is a plain quote mark. Outside quotes a
            // backslash is an ordinary character.
            if (c == '\\' && i + 1 < text.size()) {
                char next = text[++i];
                token += next == 'n' ? '\n' : next;
            } else if (c == '"') {
                quoted = false;
            } else {
                token += c;
            }
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == ' ' || c == '\t') {
            if (any)
                tokens.push_back(token);
            token.clear();
            // Resetting this makes a run of several blanks end just one token.
            any = false;
        } else if (c == '#' && !any) {
            // Only a `#` at the start of a token opens a comment, so `color=#ff8000` keeps its
            // value without quotes.
            break;  // a comment runs to the end of the line
        } else {
            token += c;
            any = true;
        }
    }
    // The text holds a single line, so a quoted text can't run on to the next one; a break in it
    // is written as an escape.
    if (quoted)
        throw SourceError(file, number, "a quoted text is not closed");
    if (any)
        tokens.push_back(token);
    return tokens;
}

// Blank and comment lines are dropped but still counted, so the numbers kept match the source in
// error messages.
std::vector<Line> readLines(const fs::path& file) {
    std::vector<Line> lines;
    std::istringstream in(readFile(file));
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        // `getline` leaves the carriage return of a CRLF line end, which would otherwise stick to
        // the last token.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        size_t indent = raw.find_first_not_of(' ');
        if (indent == std::string::npos)
            continue;
        if (raw[indent] == '\t')
            throw SourceError(file, number, "indent with spaces, not tabs");
        auto tokens = tokenize(raw.substr(indent), file, number);
        // This comes before the check for even indentation, so a line with only a comment may be
        // indented by an odd number of blanks.
        if (tokens.empty())
            continue;
        if (indent % 2)
            throw SourceError(file, number, "indent by two spaces a level");
        lines.push_back({number, static_cast<int>(indent / 2), std::move(tokens)});
    }
    return lines;
}

/// A widget line as written, before pieces are expanded.
struct Node {
    // Kept per node because errors surface while building, when a piece from an included file is
    // mixed with nodes of other files.
    fs::path file;
    int line = 0;
    std::string head;  // a class, or "+piece"
    std::string name;
    // Tells a name written as `""` from no name at all; both leave `name` empty.
    bool hasName = false;
    // A list rather than a map: it keeps the written order and repeats, and the last value of a
    // repeated member wins when applied.
    std::vector<std::pair<std::string, std::string>> members;
    std::vector<Node> children;
};

// Holds the state of one translation. `run` adds to the pieces, includes and atlases without
// clearing them, so an object serves for one layout.
class Translator {
  public:
    // The index is kept by reference and must outlive the translator; the root path is the
    // translator's own copy.
    Translator(const fs::path& root, const FrameIndex& index) : root_(root), index_(index) {}

    std::string run(const fs::path& file) {
        Node tree;
        bool hasRoot = false;
        readFile_(file, &tree, &hasRoot);
        // An empty source, or one with only pieces and settings, ends up here.
        if (!hasRoot)
            throw SourceError(file, 0, "has no root widget");
        // The ordered JSON type keeps keys as inserted, so the assignments below fix their order
        // in the output.
        Json out;
        out["format"] = "layout";
        out["version"] = 1;
        out["designSize"] = design_;
        // Must run before `atlases_` is copied into the output, because looking up frames during
        // the build is what fills it.
        Json root = build(tree, {});
        // Atlases named by `atlas` lines follow those found through frames, and ones already
        // listed are not repeated.
        for (const auto& atlas : extraAtlases_) addAtlas(atlas);
        out["atlases"] = atlases_;
        out["root"] = std::move(root);
        return out.dump(1) + "\n";
    }

  private:
    // `tree` and `hasRoot` are null for an included file, which is how a root widget there is told
    // apart and refused.
    void readFile_(const fs::path& file, Node* tree, bool* hasRoot) {
        // The path is recorded before the file is read, so a second include of it, or a circle of
        // includes, returns at once and its pieces are not defined twice. The canonical form makes
        // different spellings of one path count as the same file.
        if (!included_.insert(fs::weakly_canonical(file)).second)
            return;
        auto lines = readLines(file);
        size_t i = 0;
        while (i < lines.size()) {
            const Line& line = lines[i];
            // `readNode` consumes a widget's deeper lines itself, so an indented line seen here
            // hangs below something that takes no children, such as an `atlas` line.
            if (line.indent != 0)
                throw SourceError(file, line.number, "indented more than the line above allows");
            const std::string& word = line.tokens[0];
            if (word == "include" || word == "atlas" || word == "design") {
                topLevel(file, line);
                ++i;
            } else if (word == "piece") {
                if (line.tokens.size() != 2)
                    throw SourceError(file, line.number,
                                      "a piece is 'piece NAME', its widget indented below");
                // `readNode` reads its first line without a bounds check, so the line below has to
                // be known to exist, one level in, before stepping on to it.
                if (i + 1 >= lines.size() || lines[i + 1].indent != 1)
                    throw SourceError(file, line.number,
                                      "piece '" + line.tokens[1] + "' has no widget below it");
                ++i;
                Node piece = readNode(file, lines, i, 1);
                // Reading stops at the first line no deeper than the piece's widget, so a line
                // still indented here is a second widget beside it.
                if (i < lines.size() && lines[i].indent >= 1)
                    throw SourceError(file, lines[i].number, "a piece holds one widget");
                // All files share one set of piece names, so a clash between two includes is also
                // an error.
                if (!pieces_.emplace(line.tokens[1], std::move(piece)).second)
                    throw SourceError(file, line.number, "piece '" + line.tokens[1] + "' is defined twice");
            } else {
                if (!tree)
                    throw SourceError(file, line.number, "an included file holds only pieces");
                if (*hasRoot)
                    throw SourceError(file, line.number, "a layout has one root widget");
                *tree = readNode(file, lines, i, 0);
                *hasRoot = true;
            }
        }
    }

    // Handles the one-line settings. A right word with the wrong number of arguments matches none
    // of the branches and falls to the error at the end.
    void topLevel(const fs::path& file, const Line& line) {
        const auto& t = line.tokens;
        if (t[0] == "include" && t.size() == 2) {
            fs::path included = root_ / t[1];
            if (!fs::exists(included))
                throw SourceError(file, line.number, "no such file to include: " + t[1]);
            // Included files are read on the spot, so their `design` line counts as standing here:
            // one further down in the including file replaces it.
            readFile_(included, nullptr, nullptr);
        } else if (t[0] == "atlas" && t.size() == 2) {
            // Taken as written, without a lookup in the index, and held back until the tree is
            // built.
            extraAtlases_.push_back(t[1]);
        } else if (t[0] == "design" && t.size() == 3) {
            design_ = {number(parseNumber(t[1], file, line.number)),
                       number(parseNumber(t[2], file, line.number))};
        } else {
            throw SourceError(file, line.number,
                              "'" + t[0] + "' takes " + (t[0] == "design" ? "two" : "one") + " argument" +
                                  (t[0] == "design" ? "s" : ""));
        }
    }

    // Reads the widget at `lines[i]` with everything below it, and leaves `i` at the first line
    // that belongs to neither. With `indent` 0 and following lines at levels 1, 2, 1 and 0, it
    // takes the first three, the level 2 line through a nested call, and stops at the last.
    Node readNode(const fs::path& file, const std::vector<Line>& lines, size_t& i, int indent) {
        const Line& line = lines[i++];
        Node node;
        node.file = file;
        node.line = line.number;
        node.head = line.tokens[0];
        size_t first = 1;
        // The second token is a name unless it holds `=`. Quotes are gone by now, so a name can't
        // contain that sign even when quoted.
        if (line.tokens.size() > 1 && line.tokens[1].find('=') == std::string::npos) {
            node.name = line.tokens[1];
            node.hasName = true;
            first = 2;
        }
        for (size_t t = first; t < line.tokens.size(); ++t) {
            // Splits at the first `=`, so a value may contain more of them: `text=a=b` sets `text`
            // to `a=b`. A token that starts with the sign has no member name and is refused.
            auto eq = line.tokens[t].find('=');
            if (eq == std::string::npos || eq == 0)
                throw SourceError(file, line.number, "'" + line.tokens[t] + "' is not member=value");
            node.members.emplace_back(line.tokens[t].substr(0, eq), line.tokens[t].substr(eq + 1));
        }
        while (i < lines.size() && lines[i].indent > indent) {
            if (lines[i].indent != indent + 1)
                throw SourceError(file, lines[i].number, "indented more than one level below its parent");
            node.children.push_back(readNode(file, lines, i, indent + 1));
        }
        return node;
    }

    /// The widget's JSON; `overrides` come from the line that used a piece and win over the piece's own.
    Json build(const Node& node, const std::vector<const Node*>& users) {
        // Members and children of a line that uses a piece are not handled here; the line joins
        // the chain and is applied once a real class is reached.
        if (!node.head.empty() && node.head[0] == '+') {
            auto piece = pieces_.find(node.head.substr(1));
            if (piece == pieces_.end())
                throw SourceError(node.file, node.line, "no piece '" + node.head.substr(1) + "'");
            if (users.size() > 16)
                throw SourceError(node.file, node.line, "pieces use each other in a circle");
            // The chain runs from the outermost use to the innermost. It points at nodes in the
            // tree and in `pieces_`, neither of which changes during the build.
            auto chain = users;
            chain.push_back(&node);
            return build(piece->second, chain);
        }
        auto cls = classes().find(node.head);
        if (cls == classes().end())
            throw SourceError(node.file, node.line, "no widget class '" + node.head + "'");
        Json widget;
        widget["class"] = node.head;
        std::string name = node.name;
        for (const Node* user : users)
            if (user->hasName)
                name = user->name;
        if (!name.empty())
            widget["name"] = name;
        // The widget's own members go in first, then those of the users from the innermost
        // outwards, each overwriting the last. If a piece sets `opacity=100`, a piece built on it
        // sets 150 and the layout's line sets 200, the result is 200.
        apply(widget, node, cls->second);
        for (auto it = users.rbegin(); it != users.rend(); ++it) apply(widget, **it, cls->second);
        Json children = Json::array();
        // Children start with an empty chain, since the members on a line that uses a piece apply
        // to the piece's top widget and not to what lies inside it.
        for (const auto& child : node.children) children.push_back(build(child, {}));
        // Lines indented below the use of a piece become further children, after the piece's own.
        for (const Node* user : users)
            for (const auto& child : user->children) children.push_back(build(child, {}));
        if (!children.empty())
            widget["children"] = std::move(children);
        return widget;
    }

    // Checks each written value, even one that a later call replaces, and reports a fault at the
    // line that wrote it. `widget` must already carry its class, which the error message reads.
    void apply(Json& widget, const Node& node, const std::vector<Member>& own) {
        for (const auto& [written, text] : node.members) {
            auto alias = kAliases.find(written);
            std::string name = alias == kAliases.end() ? written : alias->second;
            const Member* member = find(kCommon, name);
            if (!member)
                member = find(own, name);
            if (!member)
                throw SourceError(
                    node.file, node.line,
                    "a " + widget["class"].get<std::string>() + " has no member '" + written + "'");
            widget[name] = value(*member, text, node);
        }
    }

    // Returns a pointer into the given table, or null when it has no such name, which lets the
    // caller try one table after the other.
    static const Member* find(const std::vector<Member>& members, const std::string& name) {
        for (const auto& m : members)
            if (name == m.name)
                return &m;
        return nullptr;
    }

    // The pattern is stricter than `stod`, which would skip leading blanks, accept `inf` or hex,
    // and ignore trailing letters. `5`, `-.5`, `5.` and `1e3` pass; `+5` and `5px` do not.
    static double parseNumber(const std::string& text, const fs::path& file, int line) {
        static const std::regex number(R"(-?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)");
        if (!std::regex_match(text, number))
            throw SourceError(file, line, "'" + text + "' is not a number");
        return std::stod(text);
    }

    // Stores a whole value as an integer, so that `2.0` is written as `2`, while 2.5 stays a real
    // number.
    static Json number(double value) {
        if (value == static_cast<double>(static_cast<int64_t>(value)) && std::abs(value) < 1e15)
            return static_cast<int64_t>(value);
        return value;
    }

    // Demands exactly `count` fields; `what` ends the error message. Blanks around the commas are
    // trimmed, so a quoted `"10, 20"` is a valid pair.
    static std::vector<double> numbers(const std::string& text, size_t count, const Node& node,
                                       const char* what) {
        auto fields = splitFields(text, ',');
        if (fields.size() != count)
            throw SourceError(node.file, node.line, "'" + text + "' is not " + what);
        std::vector<double> values;
        values.reserve(fields.size());
        for (const auto& f : fields) values.push_back(parseNumber(f, node.file, node.line));
        return values;
    }

    // Gives three channels for six digits and four for eight, so a reader can tell whether alpha
    // was written. `#ff8000` becomes 255, 128, 0, and `#ff800080` adds 128.
    Json colour(const std::string& text, const Node& node) {
        static const std::regex hex("#([0-9a-fA-F]{6})([0-9a-fA-F]{2})?");
        std::smatch m;
        if (!std::regex_match(text, m, hex))
            throw SourceError(node.file, node.line, "'" + text + "' is not a colour (#rrggbb or #rrggbbaa)");
        uint32_t rgb = static_cast<uint32_t>(std::stoul(m[1].str(), nullptr, 16));
        Json out = {(rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255};
        if (m[2].matched)
            out.push_back(std::stoul(m[2].str(), nullptr, 16));
        return out;
    }

    // Beyond checking the name, a frame enters its atlas in the layout's list; a `file:` reference
    // does not touch that list.
    Json image(const std::string& text, const Node& node) {
        if (text.rfind(kFilePrefix, 0) == 0) {
            std::string path = text.substr(kFilePrefix.size());
            if (!index_.files.count(path))
                throw SourceError(node.file, node.line, "no sheet provides the image file '" + path + "'");
            return {{"file", path}};
        }
        auto frame = index_.frames.find(text);
        if (frame == index_.frames.end())
            throw SourceError(node.file, node.line, "no sheet provides the frame '" + text + "'");
        addAtlas(frame->second);
        return {{"frame", text}};
    }

    // Keeps the order of first use, so the same source and index give the same list.
    void addAtlas(const std::string& atlas) {
        for (const auto& a : atlases_)
            if (a == atlas)
                return;
        atlases_.push_back(atlas);
    }

    Json value(const Member& member, const std::string& text, const Node& node) {
        switch (member.kind) {
            case Kind::Number:
                return number(parseNumber(text, node.file, node.line));
            case Kind::Integer: {
                double v = parseNumber(text, node.file, node.line);
                // A value with a fraction doesn't survive the round trip: 1.5 becomes 1 and is
                // refused, while `3.0` passes as 3.
                if (v != static_cast<double>(static_cast<int32_t>(v)))
                    throw SourceError(node.file, node.line,
                                      member.name + std::string(" must be a 32-bit integer"));
                return static_cast<int64_t>(v);
            }
            case Kind::Bool:
                if (text != "true" && text != "false")
                    throw SourceError(node.file, node.line, member.name + std::string(" is true or false"));
                return text == "true";
            case Kind::Text:
                return text;
            case Kind::Pair: {
                auto v = numbers(text, 2, node, "two numbers 'x,y'");
                return {number(v[0]), number(v[1])};
            }
            case Kind::Scale:
                // One number stays a single number, and a text with a comma is handed on as a
                // pair: `2` gives 2, `2,1.5` gives a list of both. The member's name goes along to
                // the second call.
                if (text.find(',') == std::string::npos)
                    return number(parseNumber(text, node.file, node.line));
                return value({member.name, Kind::Pair}, text, node);
            case Kind::Rect: {
                auto v = numbers(text, 4, node, "four numbers 'x,y,w,h'");
                return {number(v[0]), number(v[1]), number(v[2]), number(v[3])};
            }
            case Kind::Colour:
                return colour(text, node);
            case Kind::Image:
                return image(text, node);
            case Kind::Outline: {
                // The size follows the last comma. `#000000,2` gives the colour 0, 0, 0, 255 and
                // the size 2, since an outline's colour is always written with alpha and a missing
                // one counts as opaque.
                auto comma = text.rfind(',');
                if (comma == std::string::npos)
                    throw SourceError(node.file, node.line, "outline is '#rrggbbaa,size'");
                Json c = colour(text.substr(0, comma), node);
                if (c.size() == 3)
                    c.push_back(255);
                return {{"color", c},
                        {"size", number(parseNumber(text.substr(comma + 1), node.file, node.line))}};
            }
            case Kind::Choice:
                for (const auto& choice : member.choices)
                    if (text == choice)
                        return text;
                throw SourceError(node.file, node.line, "'" + text + "' is not a choice of " + member.name);
        }
        // Not reached by the kinds above, each of which returns or throws.
        return nullptr;
    }

    fs::path root_;
    const FrameIndex& index_;
    std::set<fs::path> included_;
    // Filled while reading and only looked up while building.
    std::map<std::string, Node> pieces_;
    std::vector<std::string> extraAtlases_;
    // Starts as an array so that a layout without atlases writes an empty list, not null.
    Json atlases_ = Json::array();
    Json design_ = {kDefaultDesignWidth, kDefaultDesignHeight};
};

}  // namespace

// A new translator for each call keeps pieces and atlases of one layout out of the next.
std::string translateLayout(const fs::path& file, const fs::path& root, const FrameIndex& index) {
    return Translator(root, index).run(file);
}

}  // namespace bake
