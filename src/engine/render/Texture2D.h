#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class Image;

/// An image uploaded to the GPU. Its pixels are RGBA, 8 bits a channel, colours multiplied by alpha.
/// `getContentSize` is in points: pixels divided by the texture's density, which is the asset density
/// (2: art is baked at twice the point size) for loaded images, and whatever the creator gave for
/// textures made from pixels (text is rasterised at the window's density).
///
/// A loaded image may be stored smaller than its file (`setPixelsPerPoint`); its pixel sizes, which frames
/// count in, stay those of the file.
///
/// A texture keeps what it needs to rebuild itself after the graphics context is lost: the file it came
/// from, or a copy of its pixels. `recreateAll` rebuilds every live texture. Textures belong to the engine's
/// thread and live while someone holds them; the texture cache holds those it loaded.
class Texture2D : public Object {
  public:
    enum class Filter { Linear, Nearest };
    /// Whether a loaded image keeps smaller copies of itself for being drawn smaller than it is stored.
    enum class Mipmaps : bool { No, Yes };

    ~Texture2D() override;

    /// Uploads a decoded image, shrunk or not (`Image::shrink`); its sizes are those it was decoded at.
    /// `sourcePath` (the full path) is how the texture rebuilds itself; without one it keeps a copy of the
    /// pixels. Mipmaps are the image's levels when it made them, else made here.
    bool init(const Image& image, const std::string& sourcePath = {}, Mipmaps mipmaps = Mipmaps::No);
    /// Uploads RGBA pixels, row 0 at the top, `width * height * 4` bytes. `premultiplied` tells whether the
    /// colours are already multiplied by alpha; they are multiplied here otherwise.
    bool init(const std::uint8_t* rgba, int width, int height, float density, bool premultiplied = true);
    /// Replaces the pixels (same rules as `init`); the size may change. Keeps the texture's identity.
    bool update(const std::uint8_t* rgba, int width, int height, float density, bool premultiplied = true);

    /// The size in the pixels of the file (which frames count in), whatever is stored.
    [[nodiscard]] int getPixelsWide() const { return width_; }
    [[nodiscard]] int getPixelsHigh() const { return height_; }
    [[nodiscard]] float getDensity() const { return density_; }
    /// The size in points.
    [[nodiscard]] Size getContentSize() const;
    [[nodiscard]] Size getContentSizeInPixels() const { return {float(width_), float(height_)}; }
    /// True when every pixel has full alpha: a quad of it at full opacity hides whatever lies beneath.
    [[nodiscard]] bool isOpaque() const { return opaque_; }
    [[nodiscard]] std::uint32_t getName() const { return name_; }
    /// The GL name to draw with: a texture let go (`letGo`) loads its file again first.
    std::uint32_t bindForDrawing();
    /// The full path of the file it was loaded from; empty for textures made from pixels.
    [[nodiscard]] const std::string& getPath() const { return path_; }
    /// The graphics memory it takes, its smaller levels included; none while let go.
    [[nodiscard]] std::size_t getStoredBytes() const;
    [[nodiscard]] bool isMipmapped() const { return mipmapped_; }

    /// Frees the graphics memory of a texture loaded from a file while nothing draws it (a scene hidden for
    /// good under a loading screen); its sizes stay, and its next `bindForDrawing` loads the file again as it
    /// was stored. Textures made from pixels keep theirs. True when memory was freed.
    bool letGo();
    [[nodiscard]] bool isLetGo() const { return letGo_; }

    /// The density of loaded images, pixels per point. 2 unless set (tests use 1).
    static float getAssetDensity();
    static void setAssetDensity(float density);
    /// The window's pixels per point (1 until set). A loaded image is stored halved as many times as still
    /// leaves a texel for each pixel it covers when drawn at its size: art of density 2 keeps a quarter of
    /// its pixels in a window of 1 pixel per point, and looks as it would when sampled from its full size.
    /// When that changes, the textures loaded from files load again at the new size.
    static void setPixelsPerPoint(float pixelsPerPoint);
    /// Thread-safe. How many times an image loaded now is halved.
    static int getLoadHalvings();

    /// Rebuilds the GL object of every live texture, after the context was lost and made anew.
    static void recreateAll();
    /// A 1 x 1 white texture for untextured quads (colour layers, progress fills). Lives to the end.
    static Texture2D* white();

  private:
    /// Uploads level 0 and, when the texture is mipmapped, the smaller `levels` an image made (or has the GL
    /// make them when it made none).
    bool upload(const std::uint8_t* premultipliedRgba,
                const std::vector<std::vector<std::uint8_t>>* levels = nullptr);
    void applyFilter();
    bool recreate();
    /// Reads the file again at the current halvings, into the same GL object.
    bool reload();
    static void updateLoadHalvings();

    std::uint32_t name_ = 0;
    int width_ = 0;
    int height_ = 0;
    int storedWidth_ = 0;
    int storedHeight_ = 0;
    int halvings_ = 0;  // of the stored pixels against the file's
    float density_ = 1;
    Filter filter_ = Filter::Linear;
    bool mipmapped_ = false;
    bool opaque_ = false;
    bool letGo_ = false;
    std::string path_;
    std::vector<std::uint8_t> keptPixels_;  // premultiplied; only for textures without a file
};

}  // namespace eng
