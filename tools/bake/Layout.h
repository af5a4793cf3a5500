#pragma once

#include <map>
#include <set>
#include <string>

#include "Common.h"

namespace bake {

/// What the sheets provide, for checking the names that layouts use: frame name -> its atlas's `.plist`
/// path under the assets, and the loose image files.
struct FrameIndex {
    std::map<std::string, std::string> frames;
    std::set<std::string> files;
};

/// Translates one terse layout source (`.layout`) into the layout file's JSON text. `root` is the folder
/// `include` lines count from. Throws SourceError with file and line on any fault, including an image
/// that no sheet provides.
[[nodiscard]] std::string translateLayout(const fs::path& file, const fs::path& root,
                                          const FrameIndex& index);

}  // namespace bake
