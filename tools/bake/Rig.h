#pragma once

#include <cairo.h>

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

/// A bone's pose in its parent's space, y up, as the armature format keeps it: position, clockwise turn in
/// degrees, scale, shear in degrees, opacity 0-255, the shown picture (negative: none) and the draw order.
struct Pose {
    double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, skewX = 0, skewY = 0, opacity = 255;
    int display = 0;
    double z = 0;
};

/// The pose a fraction `t` of the way from `p` to `q`; the picture and the draw order stay `p`'s.
[[nodiscard]] Pose mix(const Pose& p, const Pose& q, double t);

/// The bone's transform in its parent's space, y up: scale, shear, clockwise turn, then the move.
[[nodiscard]] cairo_matrix_t local(const Pose& p);

/// How far along a keyframe's easing (`linear`, `hold`, `sineIn`, `quadOut`, `backIn`...) is at t in [0, 1].
[[nodiscard]] double ease(const std::string& easing, double t);

}  // namespace bake
