#pragma once

#include <string>
#include <vector>

#include "Common.h"
#include "Layout.h"

namespace bake {

/// Draws a baked layout file as the screen would show it at its design size, for the contact sheets:
/// pictures from the baked atlases and images under `assets`, texts in their fonts. For `english`, a
/// frame with an `en_` twin shows the twin, as the game swaps them. Nine-slices are drawn stretched.
void writeLayoutPreview(const std::string& layoutJson, const fs::path& assets, bool english,
                        const FrameIndex& index, const fs::path& path);

/// The line-up of a folder of rigs: each baked armature in the first pose of its `idle`, shadow included,
/// at half size on a ground line, in cells as wide as the movement strips. `rigs` are the armatures' paths
/// under `assets` without extension; a row holds the rigs of one body plan (the folder under the first)
/// in name order, and the rows follow in name order. A rig whose armature is missing (its bake failed) leaves
/// its cell empty.
void writeRigLineup(const fs::path& assets, const std::vector<fs::path>& rigs, const fs::path& path);

}  // namespace bake
