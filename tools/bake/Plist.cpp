/*
 * Writes a property-list value as XML text, appending everything to one string. Dictionaries and
 * values call each other down the tree, with the depth passed along for indentation.
 */
#include "Plist.h"

#include <cstdio>

#include "Common.h"

namespace bake {

namespace {

// Keeps six significant digits, so 0.25 stays `0.25` and 1234567 becomes `1.23457e+06`.
std::string formatReal(double number) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", number);
    return buffer;
}

void write(std::string& out, const PlistValue& value, int depth);

// The opening tag gets no indentation because it follows its key on the same line; only the
// closing tag starts a line.
void writeDict(std::string& out, const PlistValue::Dict& dict, int depth) {
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    out += "<dict>\n";
    for (const auto& [key, item] : dict) {
        out += indent + "  <key>" + xmlEscape(key) + "</key>";
        write(out, item, depth + 1);
        out += "\n";
    }
    out += indent + "</dict>";
}

void write(std::string& out, const PlistValue& value, int depth) {
    struct Visitor {
        std::string& out;
        int depth;
        void operator()(const std::string& text) { out += "<string>" + xmlEscape(text) + "</string>"; }
        void operator()(int64_t number) { out += "<integer>" + std::to_string(number) + "</integer>"; }
        void operator()(double number) { out += "<real>" + formatReal(number) + "</real>"; }
        void operator()(bool flag) { out += flag ? "<true/>" : "<false/>"; }
        void operator()(const PlistValue::Dict& dict) { writeDict(out, dict, depth); }
    };
    // The visitor needs an overload for each type the variant can hold.
    std::visit(Visitor{out, depth}, value.value);
}

}  // namespace

std::string writePlist(const PlistValue::Dict& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    // The root's closing tag comes without a line break, hence the one added next.
    writeDict(out, root, 0);
    out += "\n</plist>\n";
    return out;
}

}  // namespace bake
