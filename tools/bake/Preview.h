#pragma once

#include <string>

#include "Common.h"
#include "Layout.h"

namespace bake {

/// Draws a baked layout file as the screen would show it at its design size, for the contact sheets:
/// pictures from the baked atlases and images under `assets`, texts in their fonts. For `english`, a
/// frame with an `en_` twin shows the twin, as the game swaps them. Nine-slices are drawn stretched.
void writeLayoutPreview(const std::string& layoutJson, const fs::path& assets, bool english,
                        const FrameIndex& index, const fs::path& path);

}  // namespace bake
