#pragma once

#include <set>
#include <string>

#include "Common.h"

namespace bake {

/// Translates a particle recipe (`.particles`: one `key value...` a line) into the particle file's
/// property list. Keys, types and ranges are checked as the engine's loader checks them, and the texture
/// must be an image that a sheet writes (`images`: paths under the assets) beside the output `relative`.
[[nodiscard]] std::string translateParticles(const fs::path& recipe, const fs::path& relative,
                                             const std::set<std::string>& images);

}  // namespace bake
