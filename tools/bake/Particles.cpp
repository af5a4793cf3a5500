/*
 * Reads a recipe line by line and turns each setting into an entry of a property-list dictionary.
 * A table gives the kind of every known setting; the kind sets how many words the line needs and
 * how they are checked and converted. The entries keep the recipe's order and go to the plist
 * writer at the end, so a fault on any line stops the translation before there is output.
 */
#include "Particles.h"

#include <map>
#include <sstream>

#include "Plist.h"

namespace bake {

namespace {

enum class Kind { Integer, Real, Colour, Bool, Text };

// Built on the first call and shared afterwards. A name missing from this table is refused, so a
// new setting has to be entered here.
const std::map<std::string, Kind>& keys() {
    static const std::map<std::string, Kind> table = [] {
        std::map<std::string, Kind> t = {
            {"maxParticles", Kind::Integer}, {"additive", Kind::Bool}, {"texture", Kind::Text}};
        for (const char* real : {"duration",        "emissionRate",       "lifespan",     "lifespanVar",
                                 "angle",           "angleVar",           "speed",        "speedVar",
                                 "gravityX",        "gravityY",           "radialAccel",  "radialAccelVar",
                                 "tangentialAccel", "tangentialAccelVar", "positionVarX", "positionVarY",
                                 "startSize",       "startSizeVar",       "endSize",      "endSizeVar",
                                 "startSpin",       "startSpinVar",       "endSpin",      "endSpinVar"})
            t[real] = Kind::Real;
        for (const char* colour : {"startColor", "startColorVar", "endColor", "endColorVar"})
            t[colour] = Kind::Colour;
        return t;
    }();
    return table;
}

// `used` catches trailing characters that `stod` would ignore, as in `5px`. Its own exceptions,
// for no number or one out of range, are swallowed so that every failure ends in the one error
// that names the line.
double real(const std::string& text, const fs::path& file, int line) {
    try {
        size_t used = 0;
        double v = std::stod(text, &used);
        if (used == text.size())
            return v;
    } catch (const std::exception&) {
    }
    throw SourceError(file, line, "'" + text + "' is not a number");
}

/// The most particles a system may hold, as the engine takes them.
constexpr int kMaxParticles = 10000;
// Gives the order of the words on a colour line, the keys written for them and, by its length, the
// number of words expected.
constexpr const char* kChannels[] = {"r", "g", "b", "a"};

/// The value of a setting of `kind` from the words after its name, checked as the engine would.
PlistValue settingValue(Kind kind, const std::vector<std::string>& w, const fs::path& recipe,
                        const fs::path& relative, const std::set<std::string>& images, int line) {
    // Indexes `w` without checking its size; the caller must have matched the word count to the
    // kind.
    switch (kind) {
        case Kind::Integer: {
            double v = real(w[1], recipe, line);
            // The limits and the message are those of `maxParticles`, the one integer setting;
            // another of this kind would be held to them too. 1 and 10000 pass, 0 and 1.5 do not.
            if (v != static_cast<int>(v) || v < 1 || v > kMaxParticles)
                throw SourceError(
                    recipe, line,
                    "maxParticles is a whole number from 1 to " + std::to_string(kMaxParticles));
            return static_cast<int>(v);
        }
        case Kind::Real: {
            double v = real(w[1], recipe, line);
            if (w[0] == "lifespan" && v <= 0)
                throw SourceError(recipe, line, "lifespan must be above 0");
            return v;
        }
        case Kind::Colour: {
            PlistValue::Dict colour;
            // Word 0 is the setting's name, so channel `c` is word `c + 1`: `startColor 1 0.5 0 1`
            // gives r 1, g 0.5, b 0 and a 1.
            for (std::size_t c = 0; c < std::size(kChannels); ++c) {
                double v = real(w[c + 1], recipe, line);
                if (v < 0 || v > 1)
                    throw SourceError(recipe, line, "colour channels lie from 0 to 1");
                colour.emplace_back(kChannels[c], v);
            }
            return colour;
        }
        case Kind::Bool:
            if (w[1] != "true" && w[1] != "false")
                throw SourceError(recipe, line, "'" + w[0] + "' is true or false");
            return w[1] == "true";
        case Kind::Text:
            // Joins the name to the output's folder: for an output `fx/fire.plist`, the texture
            // `fire.png` is looked up as `fx/fire.png`. The generic form uses forward slashes on
            // every platform. The value written is the bare name, not the joined path.
            if (!images.count((relative.parent_path() / w[1]).generic_string()))
                throw SourceError(recipe, line,
                                  "no sheet writes the image '" + w[1] + "' beside the particle file");
            return w[1];
    }
    throw SourceError(recipe, line, "'" + w[0] + "' has no kind");
}

}  // namespace

// Settings that the recipe leaves out are left out of the result too; no default is filled in.
std::string translateParticles(const fs::path& recipe, const fs::path& relative,
                               const std::set<std::string>& images) {
    PlistValue::Dict out;
    std::set<std::string> seen;
    std::istringstream in(readFile(recipe));
    std::string raw;
    for (int line = 1; std::getline(in, raw); ++line) {
        std::vector<std::string> w = recipeWords(raw);
        if (w.empty())
            continue;
        auto kind = keys().find(w[0]);
        if (kind == keys().end())
            throw SourceError(recipe, line, "no particle setting '" + w[0] + "'");
        // The dictionary is a plain list and would take the same key twice, so repeats are caught
        // here.
        if (!seen.insert(w[0]).second)
            throw SourceError(recipe, line, "'" + w[0] + "' is set twice");
        // The name, then one value, or the four channels of a colour.
        size_t count = kind->second == Kind::Colour ? 1 + std::size(kChannels) : 2;
        // Has to stand before the conversion, which relies on the words being there.
        if (w.size() != count)
            throw SourceError(
                recipe, line,
                "'" + w[0] + "' takes " + (kind->second == Kind::Colour ? "r g b a" : "one value"));
        out.emplace_back(w[0], settingValue(kind->second, w, recipe, relative, images, line));
    }
    return writePlist(out);
}

}  // namespace bake
