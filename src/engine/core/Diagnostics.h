#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng {

/// What kind of asset a report is about.
enum class AssetKind {
    File,
    Image,
    Frame,
    Atlas,
    Layout,
    Widget,
    Armature,
    Movement,
    Sound,
    Music,
    Font,
    Glyph,
    TextKey,
    Shader,
    Particle,
};

[[nodiscard]] std::string_view assetKindName(AssetKind kind);

/// Reports an asset that was asked for and not found (a missing sprite frame, a widget name that a
/// layout lacks, a glyph that no font has). Never throws; the caller goes on with its fallback.
void reportMissing(AssetKind kind, std::string_view name);

/// Reports an asset that exists but cannot be used: `file` names it, `what` says what is wrong
/// ("line 12: unknown widget class 'Buton'"). Printed to standard error and passed to the listener.
void reportBadAsset(AssetKind kind, std::string_view file, std::string_view what);

/// Who hears the reports (the driver, tests). `bad` is false for a missing asset, true for a broken one.
using AssetListener =
    std::function<void(AssetKind kind, const std::string& name, const std::string& what, bool bad)>;
void setAssetListener(AssetListener listener);

}  // namespace eng
