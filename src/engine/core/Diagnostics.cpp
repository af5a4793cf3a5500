/*
 * Passes asset problems to one replaceable listener. A broken asset is also printed to standard
 * error, whereas a missing one is silent unless somebody listens.
 */
#include "engine/core/Diagnostics.h"

#include <cstdio>
#include <string>

namespace eng {
namespace {
// Built on first use, so a report or a registration made during static initialization finds it
// ready.
AssetListener& listener() {
    static AssetListener instance;
    return instance;
}
}  // namespace

std::string_view assetKindName(AssetKind kind) {
    // With no `default`, a compiler can warn when a new kind lacks its case; the final return
    // covers values outside the enum.
    switch (kind) {
        case AssetKind::File:
            return "file";
        case AssetKind::Image:
            return "image";
        case AssetKind::Frame:
            return "frame";
        case AssetKind::Atlas:
            return "atlas";
        case AssetKind::Layout:
            return "layout";
        case AssetKind::Widget:
            return "widget";
        case AssetKind::Armature:
            return "armature";
        case AssetKind::Movement:
            return "movement";
        case AssetKind::Sound:
            return "sound";
        case AssetKind::Music:
            return "music";
        case AssetKind::Font:
            return "font";
        case AssetKind::Glyph:
            return "glyph";
        case AssetKind::TextKey:
            return "text key";
        case AssetKind::Shader:
            return "shader";
        case AssetKind::Particle:
            return "particle";
    }
    return "asset";
}

void reportMissing(AssetKind kind, std::string_view name) {
    if (listener())
        listener()(kind, std::string(name), std::string(), false);
}

void reportBadAsset(AssetKind kind, std::string_view file, std::string_view what) {
    // A `string_view` need not end in a null, hence the explicit lengths and the temporary string
    // for the kind.
    std::fprintf(stderr, "marvolt: %s %.*s: %.*s\n", std::string(assetKindName(kind)).c_str(),
                 static_cast<int>(file.size()), file.data(), static_cast<int>(what.size()), what.data());
    if (listener())
        listener()(kind, std::string(file), std::string(what), true);
}

void setAssetListener(AssetListener l) {
    listener() = std::move(l);
}

}  // namespace eng
