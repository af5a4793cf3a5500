#pragma once

#include <cairo.h>

#include <map>
#include <memory>
#include <string>

#include "Common.h"

namespace bake {

/// A Cairo image surface (premultiplied ARGB, 32 bits a pixel) that destroys itself.
using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

[[nodiscard]] Surface makeSurface(int width, int height);
[[nodiscard]] Context makeContext(const Surface& surface);
[[nodiscard]] Surface copySurface(const Surface& surface);
[[nodiscard]] inline int widthOf(const Surface& s) {
    return cairo_image_surface_get_width(s.get());
}
[[nodiscard]] inline int heightOf(const Surface& s) {
    return cairo_image_surface_get_height(s.get());
}
[[nodiscard]] bool isOpaque(const Surface& surface);

/// The encoded file: PNG, or JPEG (quality 90) for `.jpg` and `.jpeg` paths.
[[nodiscard]] std::string encodeImage(const Surface& surface, const fs::path& path);
[[nodiscard]] Surface decodePng(const std::string& bytes);
/// Any image SDL_image reads (JPEG included); null when it cannot.
[[nodiscard]] Surface decodeImage(const std::string& bytes);
/// A grey checkerboard, so that transparent pixels show in contact sheets.
void paintChecker(cairo_t* cr, int width, int height);

/// The frames of a baked atlas (`plist` beside its `image`), each cut back into its untrimmed picture, by
/// frame name. Throws `SourceError` when `plist` is not a property list.
[[nodiscard]] std::map<std::string, Surface> cutAtlas(const fs::path& plist, const fs::path& image);

}  // namespace bake
