#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace eng::detail {

/// Receives a PNG's rows one at a time as 8-bit RGBA, straight (not multiplied by alpha), top row first.
class PngRowSink {
  public:
    virtual ~PngRowSink() = default;
    /// Called once, before the first row, with the picture's size.
    virtual void begin(int width, int height) = 0;
    /// Row `y`, `width` pixels; the sink may change them in place. The bytes are valid during the call only.
    virtual void row(int y, std::uint8_t* rgba) = 0;
};

enum class PngRowsResult {
    Read,        // every row went to the sink
    NotHandled,  // not a PNG this reader takes row by row (an interlaced one): decode it whole instead
    Failed,      // a malformed file; `error` says what is wrong
};

/// Reads a non-interlaced PNG in memory row by row, so that a caller who keeps a smaller copy never holds
/// the whole picture. Palette, grey and 16-bit pictures arrive as 8-bit RGBA like the others.
PngRowsResult readPngRows(const std::uint8_t* bytes, std::size_t length, PngRowSink& sink,
                          std::string& error);

}  // namespace eng::detail
