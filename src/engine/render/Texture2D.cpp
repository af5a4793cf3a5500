#include "engine/render/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <string_view>

#include "engine/render/GL.h"
#include "engine/render/Image.h"

namespace eng {

namespace {

std::set<Texture2D*>& liveTextures() {
    static std::set<Texture2D*> textures;
    return textures;
}

float g_assetDensity = 2;

/// Whether every pixel of RGBA bytes has full alpha; text and sheets fail at their first, empty pixel.
bool hasFullAlpha(const std::vector<std::uint8_t>& rgba) {
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255)
            return false;
    return true;
}
float g_pixelsPerPoint = 1;
std::atomic<int> g_loadHalvings{1};
/// Below a quarter of the file's size a stored image would be blurred in any window worth drawing.
constexpr int kMostHalvings = 2;

}  // namespace

Texture2D::~Texture2D() {
    liveTextures().erase(this);
    if (name_) {
        GLuint name = name_;
        glDeleteTextures(1, &name);
    }
}

float Texture2D::getAssetDensity() {
    return g_assetDensity;
}
void Texture2D::setAssetDensity(float density) {
    g_assetDensity = density > 0 ? density : 1;
    updateLoadHalvings();
}

void Texture2D::setPixelsPerPoint(float pixelsPerPoint) {
    g_pixelsPerPoint = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
    updateLoadHalvings();
}

int Texture2D::getLoadHalvings() {
    return g_loadHalvings.load(std::memory_order_relaxed);
}

void Texture2D::updateLoadHalvings() {
    // A little below the exact ratio still counts: a window a pixel short of its size keeps the smaller copy.
    constexpr float kTolerance = 0.99f;
    int halvings = 0;
    float stored = g_assetDensity;
    while (halvings < kMostHalvings && stored / 2 >= g_pixelsPerPoint * kTolerance) {
        stored /= 2;
        ++halvings;
    }
    if (g_loadHalvings.exchange(halvings) == halvings)
        return;
    for (Texture2D* texture : liveTextures())
        if (!texture->path_.empty() && !texture->letGo_ && texture->halvings_ != halvings)
            texture->reload();
}

namespace {

bool canMipmap(int width, int height) {
    auto pot = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    if (pot(width) && pot(height))
        return true;
    static const bool npot = [] {
        const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return ext && std::string_view(ext).find("GL_OES_texture_npot") != std::string_view::npos;
    }();
    return npot;
}

}  // namespace

Size Texture2D::getContentSize() const {
    return {float(width_) / density_, float(height_) / density_};
}

std::size_t Texture2D::getStoredBytes() const {
    if (letGo_)
        return 0;
    const std::size_t level0 = std::size_t(storedWidth_) * storedHeight_ * 4;
    // Each smaller level is a quarter of the one before: together a third of the first.
    return mipmapped_ ? level0 + level0 / 3 : level0;
}

bool Texture2D::init(const Image& image, const std::string& sourcePath, Mipmaps mipmaps) {
    if (image.empty())
        return false;
    width_ = image.getSourceWidth();
    height_ = image.getSourceHeight();
    storedWidth_ = image.getWidth();
    storedHeight_ = image.getHeight();
    halvings_ = 0;
    while (halvings_ < kMostHalvings && std::max(1, width_ >> halvings_) > storedWidth_) ++halvings_;
    density_ = g_assetDensity;
    opaque_ = image.isOpaque();
    path_ = sourcePath;
    if (path_.empty())
        keptPixels_ = image.getPixels();
    mipmapped_ = mipmaps == Mipmaps::Yes && !path_.empty() && canMipmap(storedWidth_, storedHeight_);
    liveTextures().insert(this);
    return upload(image.getPixels().data(), &image.getMipmaps());
}

bool Texture2D::init(const std::uint8_t* rgba, int width, int height, float density, bool premultiplied) {
    liveTextures().insert(this);
    return update(rgba, width, height, density, premultiplied);
}

bool Texture2D::update(const std::uint8_t* rgba, int width, int height, float density, bool premultiplied) {
    if (!rgba || width <= 0 || height <= 0)
        return false;
    width_ = storedWidth_ = width;
    height_ = storedHeight_ = height;
    halvings_ = 0;
    mipmapped_ = false;
    letGo_ = false;
    density_ = density > 0 ? density : 1;
    path_.clear();
    if (premultiplied) {
        keptPixels_.assign(rgba, rgba + std::size_t(width) * height * 4);
        opaque_ = hasFullAlpha(keptPixels_);
    } else {
        Image image;
        image.initWithRawData(rgba, width, height);
        keptPixels_ = image.getPixels();
        opaque_ = image.isOpaque();
    }
    return upload(keptPixels_.data());
}

bool Texture2D::upload(const std::uint8_t* premultipliedRgba,
                       const std::vector<std::vector<std::uint8_t>>* levels) {
    if (!name_) {
        GLuint name = 0;
        glGenTextures(1, &name);
        name_ = name;
    }
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The filter goes first: a driver that sees a mipmapping filter at the first upload may set aside room
    // for levels that a texture without them never fills.
    applyFilter();
    // Images arrive with row 0 at the top; texture coordinate v = 0 then names the top row.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, storedWidth_, storedHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 premultipliedRgba);
    if (mipmapped_ && levels && !levels->empty()) {
        int width = storedWidth_, height = storedHeight_, level = 0;
        for (const std::vector<std::uint8_t>& pixels : *levels) {
            width = std::max(1, width / 2);
            height = std::max(1, height / 2);
            glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels.data());
        }
    } else if (mipmapped_) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    return checkGLError("texture upload");
}

void Texture2D::applyFilter() {
    bool linear = filter_ == Filter::Linear;
    GLint min = linear ? (mipmapped_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
}

bool Texture2D::recreate() {
    name_ = 0;  // the old name died with the old context
    if (letGo_)
        return true;  // loads when it is next drawn
    if (!keptPixels_.empty())
        return upload(keptPixels_.data());
    return reload();
}

bool Texture2D::reload() {
    Image image;
    const int halvings = getLoadHalvings();
    if (path_.empty() || !image.initWithFile(path_, halvings))
        return false;
    width_ = image.getSourceWidth();
    height_ = image.getSourceHeight();
    halvings_ = halvings;
    storedWidth_ = image.getWidth();
    storedHeight_ = image.getHeight();
    opaque_ = image.isOpaque();
    if (mipmapped_)
        image.buildMipmaps();
    return upload(image.getPixels().data(), &image.getMipmaps());
}

bool Texture2D::letGo() {
    if (path_.empty() || letGo_ || !name_)
        return false;
    GLuint name = name_;
    glDeleteTextures(1, &name);
    name_ = 0;
    letGo_ = true;
    return true;
}

std::uint32_t Texture2D::bindForDrawing() {
    if (letGo_) {
        letGo_ = false;
        // The pixels as they were stored: the file again, at the halvings it had.
        if (!reload())
            letGo_ = true;
    }
    return name_;
}

void Texture2D::recreateAll() {
    for (Texture2D* texture : liveTextures()) texture->recreate();
}

Texture2D* Texture2D::white() {
    static Texture2D* texture = [] {
        auto* t = new Texture2D();
        const std::uint8_t pixel[4] = {255, 255, 255, 255};
        t->init(pixel, 1, 1, 1, true);
        return t;  // kept to the end of the process
    }();
    return texture;
}

}  // namespace eng
