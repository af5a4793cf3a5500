#pragma once

#include <vector>

#include "Common.h"

namespace bake {

/// Bakes one rig source (`.rig`): its parts sheet becomes the rig's atlas, its bones and the movements of
/// its body plan (`.motion`, shared by every kind of that plan and varied by the rig) become the armature
/// file. `output` is the armature's path under `assets` without extension; `rigs` is the folder that
/// `motion` lines count from. Writes a strip of every movement under `contact`. Returns the files written.
std::vector<fs::path> bakeRig(const fs::path& rig, const fs::path& rigs, const fs::path& output,
                              const std::string& library, const fs::path& libraryFile, const fs::path& assets,
                              const fs::path& contact);

/// The files a rig reads besides itself (its parts and its motion), for the manifest's hash.
[[nodiscard]] std::vector<fs::path> rigInputs(const fs::path& rig, const fs::path& rigs);

/// How far along a keyframe's easing (`linear`, `hold`, `sineIn`, `quadOut`, `backIn`...) is at t in [0, 1].
[[nodiscard]] double ease(const std::string& easing, double t);

}  // namespace bake
