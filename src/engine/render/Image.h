#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// A decoded PNG or JPEG in memory: RGBA, 8 bits a channel, row 0 at the top, colours multiplied by alpha.
/// Plain data, safe to make on any thread (the texture cache decodes on a worker).
class Image {
  public:
    /// Decodes a file found through the file utilities. A missing or malformed file is reported with
    /// `reportBadAsset(AssetKind::Image, file, ...)` and gives false; the image is then empty. `halvings`
    /// shrinks it on the way, as `decode` does.
    bool initWithFile(std::string_view file, int halvings = 0);
    /// Decodes bytes in memory; `name` is the file named in reports.
    bool initWithData(const std::uint8_t* bytes, std::size_t length, std::string_view name, int halvings = 0);
    /// The same without a report: what is wrong goes into `error` (for decoding off the engine's thread).
    /// `halvings` shrinks the picture on the way, as `shrink` does; a PNG, read row by row, is never held at
    /// its full size then.
    bool decode(const std::uint8_t* bytes, std::size_t length, std::string& error, int halvings = 0);
    /// Takes RGBA pixels as they are (not premultiplied: they are multiplied here).
    void initWithRawData(const std::uint8_t* rgba, int width, int height);

    [[nodiscard]] int getWidth() const { return width_; }
    [[nodiscard]] int getHeight() const { return height_; }
    /// The size as decoded, before any `shrink`.
    [[nodiscard]] int getSourceWidth() const { return sourceWidth_; }
    [[nodiscard]] int getSourceHeight() const { return sourceHeight_; }
    [[nodiscard]] bool empty() const { return pixels_.empty(); }
    [[nodiscard]] const std::vector<std::uint8_t>& getPixels() const { return pixels_; }
    /// True when every pixel has full alpha (a JPEG, or a PNG without a see-through pixel).
    [[nodiscard]] bool isOpaque() const { return opaque_; }
    /// Works out the smaller copies that a mipmapped texture samples: each level half the size of the one
    /// before (rounded down, at least 1), down to 1 x 1, every pixel the mean of the 2 x 2 it covers. Costly
    /// for a large sheet, so the texture cache does it on its worker rather than leaving it to the GPU.
    void buildMipmaps();
    /// Halves the image `halvings` times the way `buildMipmaps` makes its levels, for a texture that is
    /// never drawn at more than that share of its size: it then keeps a quarter of the pixels for each
    /// halving and looks the same. Drops the levels made before.
    void shrink(int halvings);
    /// The levels `buildMipmaps` made, level 1 first; empty before.
    [[nodiscard]] const std::vector<std::vector<std::uint8_t>>& getMipmaps() const { return mipmaps_; }
    /// The full path the image was read from, empty otherwise.
    [[nodiscard]] const std::string& getPath() const { return path_; }

    /// Writes the image as PNG (colours divided back by alpha). False when it cannot be written.
    [[nodiscard]] bool saveToPNG(const std::string& path) const;

  private:
    int width_ = 0;
    int height_ = 0;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    std::vector<std::uint8_t> pixels_;
    bool opaque_ = false;
    std::vector<std::vector<std::uint8_t>> mipmaps_;
    std::string path_;
};

}  // namespace eng
