#include "engine/render/Image.h"

#include <algorithm>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Diagnostics.h"
#include "engine/io/FileUtils.h"
#include "engine/render/PngRows.h"

namespace eng {

namespace {

// Lazy initialisation of the decoders is not thread-safe; do it once before any decoding.
void initDecoders() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

/// Multiplies the colours of `count` RGBA pixels by their alpha, in place. True when all of them had full
/// alpha.
bool premultiply(std::uint8_t* p, std::size_t count) {
    bool opaque = true;
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        const unsigned a = p[3];
        if (a == 255)
            continue;
        opaque = false;
        if (a == 0) {  // most of a sheet: its empty space
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c) p[c] = std::uint8_t((p[c] * a + 127) / 255);
    }
    return opaque;
}

/// Appends `count` RGBA pixels to `out`, multiplying their colours by alpha on the way. True when all of
/// them had full alpha.
bool appendPremultiplied(const std::uint8_t* from, std::size_t count, std::vector<std::uint8_t>& out) {
    const std::size_t start = out.size();
    out.insert(out.end(), from, from + count * 4);
    return premultiply(out.data() + start, count);
}

constexpr std::size_t kRgba = 4;
constexpr std::size_t kRgb = 3;

/// One row of the next smaller level: each pixel the mean of the 2 x 2 that rows `row0` and `row1` of
/// `width` pixels give it, as RGBA. An odd last column is left out; a 1-wide row averages down only.
void halveRows(const std::uint8_t* row0, const std::uint8_t* row1, int width, std::size_t bytesPerPixel,
               std::uint8_t* to) {
    const int w = std::max(1, width / 2);
    const std::size_t dx = width > 1 ? bytesPerPixel : 0;
    const std::size_t channels = std::min(bytesPerPixel, kRgba);
    int x = 0;
#if defined(__SSE2__)
    // Most of decoding a large sheet is spent here: two RGBA pixels out of each 4 x 2, in 16-bit lanes.
    if (bytesPerPixel == kRgba && width > 1) {
        constexpr int kPixelsOut = 2;
        const __m128i zero = _mm_setzero_si128(), rounding = _mm_set1_epi16(2);
        for (; x + kPixelsOut <= w; x += kPixelsOut, to += kPixelsOut * kRgba) {
            const std::size_t at = std::size_t(2 * x) * kRgba;
            const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + at));
            const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + at));
            // Pixels 0 and 1 of both rows in the low half, 2 and 3 in the high half.
            const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(upper, zero), _mm_unpacklo_epi8(lower, zero));
            const __m128i high =
                _mm_add_epi16(_mm_unpackhi_epi8(upper, zero), _mm_unpackhi_epi8(lower, zero));
            // Each pair's two pixels added: out pixel 0 in the low 64 bits, out pixel 1 in the high.
            const __m128i pairs = _mm_add_epi16(_mm_unpacklo_epi64(low, high), _mm_unpackhi_epi64(low, high));
            const __m128i mean = _mm_srli_epi16(_mm_add_epi16(pairs, rounding), 2);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(mean, zero));
        }
    }
#endif
    for (; x < w; ++x, to += kRgba) {
        const std::size_t a = std::size_t(2 * x) * bytesPerPixel, b = a + dx;
        for (std::size_t c = 0; c < channels; ++c)
            to[c] = std::uint8_t((row0[a + c] + row0[b + c] + row1[a + c] + row1[b + c] + 2) / 4);
        if (channels < kRgba)
            to[3] = 255;
    }
}

/// The next smaller level of RGBA pixels, or of opaque RGB ones, whose rows lie `pitch` bytes apart, as RGBA:
/// half the size (rounded down, at least 1), every pixel the mean of the 2 x 2 it covers. An odd last row or
/// column is left out: a 1-wide side averages along the other only.
std::vector<std::uint8_t> halved(const std::uint8_t* from, int width, int height, std::size_t pitch,
                                 std::size_t bytesPerPixel = kRgba) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    std::vector<std::uint8_t> level(std::size_t(w) * h * kRgba);
    const std::size_t dy = height > 1 ? pitch : 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row0 = from + std::size_t(2 * y) * pitch;
        halveRows(row0, row0 + dy, width, bytesPerPixel, level.data() + std::size_t(y) * w * kRgba);
    }
    return level;
}

/// Takes a PNG's rows as they are read: premultiplied, and kept whole or halved at once, so that a picture
/// stored halved never exists at its full size.
class PremultipliedRows : public detail::PngRowSink {
  public:
    PremultipliedRows(std::vector<std::uint8_t>& pixels, bool halve) : pixels_(pixels), halve_(halve) {}

    void begin(int width, int height) override {
        width_ = width, height_ = height;
        const int w = halve_ ? std::max(1, width / 2) : width, h = halve_ ? std::max(1, height / 2) : height;
        pixels_.assign(std::size_t(w) * h * kRgba, 0);
        if (halve_)
            upper_.resize(std::size_t(width) * kRgba);
    }

    void row(int y, std::uint8_t* rgba) override {
        opaque_ = premultiply(rgba, std::size_t(width_)) && opaque_;
        if (!halve_) {
            std::copy_n(rgba, std::size_t(width_) * kRgba, pixels_.data() + std::size_t(y) * width_ * kRgba);
            return;
        }
        const int w = std::max(1, width_ / 2);
        if (height_ == 1) {
            halveRows(rgba, rgba, width_, kRgba, pixels_.data());
        } else if (y % 2 == 0) {
            std::copy_n(rgba, upper_.size(), upper_.data());
        } else if (y / 2 < height_ / 2) {
            halveRows(upper_.data(), rgba, width_, kRgba, pixels_.data() + std::size_t(y / 2) * w * kRgba);
        }
    }

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] bool opaque() const { return opaque_; }

  private:
    std::vector<std::uint8_t>& pixels_;
    bool halve_;
    int width_ = 0, height_ = 0;
    bool opaque_ = true;
    std::vector<std::uint8_t> upper_;  // the even row waiting for the odd one beneath it
};

}  // namespace

bool Image::initWithFile(std::string_view file, int halvings) {
    auto& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(file);
    if (path.empty()) {
        reportMissing(AssetKind::Image, file);
        *this = Image();
        return false;
    }
    auto bytes = files.getDataFromFile(path);
    if (!initWithData(bytes.data(), bytes.size(), file, halvings))
        return false;
    path_ = path;
    return true;
}

bool Image::initWithData(const std::uint8_t* bytes, std::size_t length, std::string_view name, int halvings) {
    std::string error;
    if (decode(bytes, length, error, halvings))
        return true;
    reportBadAsset(AssetKind::Image, name, error);
    return false;
}

bool Image::decode(const std::uint8_t* bytes, std::size_t length, std::string& error, int halvings) {
    initDecoders();
    *this = Image();
    if (!bytes || length == 0) {
        error = "empty file";
        return false;
    }
    // PNGs are read row by row: each row is premultiplied, and halved with the next, as it arrives.
    PremultipliedRows sink(pixels_, halvings > 0);
    switch (detail::readPngRows(bytes, length, sink, error)) {
        case detail::PngRowsResult::Read:
            width_ = sourceWidth_ = sink.width();
            height_ = sourceHeight_ = sink.height();
            opaque_ = sink.opaque();
            if (halvings > 0) {
                width_ = std::max(1, width_ / 2);
                height_ = std::max(1, height_ / 2);
            }
            shrink(halvings - 1);
            return true;
        case detail::PngRowsResult::Failed:
            *this = Image();
            return false;
        case detail::PngRowsResult::NotHandled:
            break;
    }
    pixels_.clear();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(length));
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded) {
        error = std::string("not a readable PNG or JPEG: ") + IMG_GetError();
        return false;
    }
    // PNGs with alpha arrive as RGBA already: read them in place rather than through a converted copy. So
    // are opaque pictures (JPEGs) when they are halved on the way.
    const bool threeChannels = decoded->format->format == SDL_PIXELFORMAT_RGB24 && halvings > 0;
    SDL_Surface* rgba = decoded;
    if (decoded->format->format != SDL_PIXELFORMAT_RGBA32 && !threeChannels) {
        rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(decoded);
        if (!rgba) {
            error = std::string("cannot convert pixels: ") + SDL_GetError();
            return false;
        }
    }
    width_ = sourceWidth_ = rgba->w;
    height_ = sourceHeight_ = rgba->h;
    SDL_LockSurface(rgba);
    auto* rows = static_cast<std::uint8_t*>(rgba->pixels);
    const auto pitch = static_cast<std::size_t>(rgba->pitch);
    opaque_ = true;
    if (halvings > 0) {
        // The decoder's surface is ours: premultiplied where it lies, it is the source of the first halving.
        for (int y = 0; y < height_ && !threeChannels; ++y)
            opaque_ = premultiply(rows + std::size_t(y) * pitch, std::size_t(width_)) && opaque_;
        pixels_ = halved(rows, width_, height_, pitch, threeChannels ? kRgb : kRgba);
        width_ = std::max(1, width_ / 2);
        height_ = std::max(1, height_ / 2);
    } else {
        pixels_.reserve(std::size_t(width_) * height_ * 4);
        for (int y = 0; y < height_; ++y)
            opaque_ =
                appendPremultiplied(rows + std::size_t(y) * pitch, std::size_t(width_), pixels_) && opaque_;
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    shrink(halvings - 1);
    return true;
}

void Image::initWithRawData(const std::uint8_t* rgba, int width, int height) {
    width_ = sourceWidth_ = width;
    height_ = sourceHeight_ = height;
    pixels_.clear();
    pixels_.reserve(std::size_t(width) * height * 4);
    opaque_ = appendPremultiplied(rgba, std::size_t(width) * height, pixels_);
    path_.clear();
}

void Image::buildMipmaps() {
    mipmaps_.clear();
    const std::uint8_t* from = pixels_.data();
    int width = width_, height = height_;
    while (!pixels_.empty() && (width > 1 || height > 1)) {
        mipmaps_.push_back(halved(from, width, height, std::size_t(width) * 4));
        from = mipmaps_.back().data();
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
}

void Image::shrink(int halvings) {
    mipmaps_.clear();
    for (int i = 0; i < halvings && !pixels_.empty(); ++i) {
        pixels_ = halved(pixels_.data(), width_, height_, std::size_t(width_) * 4);
        width_ = std::max(1, width_ / 2);
        height_ = std::max(1, height_ / 2);
    }
}

bool Image::saveToPNG(const std::string& path) const {
    if (empty())
        return false;
    std::vector<std::uint8_t> straight = pixels_;
    for (std::size_t i = 0; i + 3 < straight.size(); i += 4) {
        unsigned a = straight[i + 3];
        if (a == 255 || a == 0)
            continue;
        for (int c = 0; c < 3; ++c)
            straight[i + c] = std::uint8_t(std::min(255u, (straight[i + c] * 255 + a / 2) / a));
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), width_, height_, 32,
                                                              width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace eng
