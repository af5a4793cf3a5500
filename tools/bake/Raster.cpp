/*
 * Holds the bake tools' pictures as Cairo surfaces and carries them to and from encoded bytes. PNG
 * goes through Cairo's stream callbacks, while JPEG output and the general decoder go through SDL,
 * whose pixels have the same 32-bit layout. Encoders return the bytes and leave the writing of
 * files to the caller. The two decoders fail differently: `decodePng` throws, `decodeImage`
 * returns a null surface that the caller must test. Code here that touches pixels directly flushes
 * the surface first.
 */
#include "Raster.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace bake {

Surface makeSurface(int width, int height) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), &cairo_surface_destroy);
    // Cairo reports failure through the status of the surface it returns, not through null. The
    // surface already has its owner here, so throwing releases it.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                                 " image");
    return surface;
}

Context makeContext(const Surface& surface) {
    return Context(cairo_create(surface.get()), &cairo_destroy);
}

Surface copySurface(const Surface& surface) {
    Surface copy = makeSurface(widthOf(surface), heightOf(surface));
    auto cr = makeContext(copy);
    // SOURCE replaces colour and alpha together instead of blending them over the target.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr.get(), surface.get(), 0, 0);
    cairo_paint(cr.get());
    return copy;
}

bool isOpaque(const Surface& surface) {
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    // Rows are found by the stride, which may be wider than the pixels. The alpha is the top byte
    // of each native-endian word, and the first pixel below 255 settles the answer. A surface
    // without pixels counts as opaque.
    for (int y = 0; y < heightOf(surface); ++y) {
        auto row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < widthOf(surface); ++x)
            if ((row[x] >> 24) != 0xff)
                return false;
    }
    return true;
}

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The position of a PNG read within `bytes`. It only refers to the string, which must outlive the
// read.
struct Reader {
    const std::string& bytes;
    size_t at = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<Reader*>(closure);
    // Cairo wants exactly `length` bytes, so a truncated file ends in a read error instead of a
    // partial copy.
    if (reader->at + length > reader->bytes.size())
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

std::string encodeJpeg(const Surface& surface) {
    // SDL_image keeps global state for its JPEG codec, so one picture at a time.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    cairo_surface_flush(surface.get());
    // SDL borrows Cairo's pixels here without copying them, so `surface` has to stay alive until
    // `SDL_FreeSurface`.
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(surface.get()), widthOf(surface), heightOf(surface), 32,
        cairo_image_surface_get_stride(surface.get()), SDL_PIXELFORMAT_ARGB8888);
    // A JPEG is never larger than the raw pixels plus its headers.
    std::vector<char> buffer(static_cast<size_t>(widthOf(surface)) * heightOf(surface) * 4 + 65536);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // The 0 keeps the stream open after saving, so that its position can still be read as the
    // length of the file.
    int failed = IMG_SaveJPG_RW(pixels, out, 0, 90);
    Sint64 written = SDL_RWtell(out);
    SDL_RWclose(out);
    SDL_FreeSurface(pixels);
    if (failed || written <= 0)
        throw std::runtime_error(std::string("cannot write JPEG: ") + IMG_GetError());
    return std::string(buffer.data(), static_cast<size_t>(written));
}

}  // namespace

std::string encodeImage(const Surface& surface, const fs::path& path) {
    std::string ext = path.extension().string();
    if (ext == ".jpg" || ext == ".jpeg")
        return encodeJpeg(surface);
    std::string bytes;
    cairo_surface_write_to_png_stream(surface.get(), appendBytes, &bytes);
    return bytes;
}

Surface decodePng(const std::string& bytes) {
    Reader reader{bytes};
    Surface surface(cairo_image_surface_create_from_png_stream(readBytes, &reader), &cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("not a PNG image");
    return surface;
}

Surface decodeImage(const std::string& bytes) {
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands the stream over to SDL_image, which closes it whether or not the load succeeds.
    SDL_Surface* loaded = IMG_Load_RW(in, 1);
    if (!loaded)
        return Surface(nullptr, &cairo_surface_destroy);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb)
        return Surface(nullptr, &cairo_surface_destroy);
    Surface out = makeSurface(argb->w, argb->h);
    cairo_surface_flush(out.get());
    unsigned char* data = cairo_image_surface_get_data(out.get());
    int stride = cairo_image_surface_get_stride(out.get());
    for (int y = 0; y < argb->h; ++y) {
        auto* from = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(argb->pixels) +
                                                       y * argb->pitch);
        auto* to = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < argb->w; ++x) {
            uint32_t p = from[x], a = p >> 24;
            // SDL's colours are straight and Cairo's are premultiplied. Adding 127 rounds to the
            // nearest value: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100, and alpha
            // 255 leaves a colour unchanged.
            auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
            to[x] = (a << 24) | (premultiply((p >> 16) & 255) << 16) | (premultiply((p >> 8) & 255) << 8) |
                    premultiply(p & 255);
        }
    }
    // Cairo has to be told that its pixels were written behind its back.
    cairo_surface_mark_dirty(out.get());
    SDL_FreeSurface(argb);
    return out;
}

void paintChecker(cairo_t* cr, int width, int height) {
    // Cells are painted whole, so the last column and row can reach up to 15 pixels past `width`
    // and `height`.
    constexpr int kCell = 16;
    for (int y = 0; y < height; y += kCell)
        for (int x = 0; x < width; x += kCell) {
            double grey = ((x / kCell + y / kCell) % 2) ? 0.62 : 0.74;
            cairo_set_source_rgb(cr, grey, grey, grey);
            cairo_rectangle(cr, x, y, kCell, kCell);
            cairo_fill(cr);
        }
}

std::map<std::string, Surface> cutAtlas(const fs::path& plist, const fs::path& image) {
    Surface atlas = decodePng(readFile(image));
    pugi::xml_document doc;
    std::string text = readFile(plist);
    if (!doc.load_string(text.c_str()))
        throw SourceError(plist, 0, "is not a property list");
    pugi::xml_node frames;
    // In a property list a key and its value are siblings, so the value is the element after the
    // key. Without a `frames` key the node stays empty and so does the result.
    for (auto key = doc.child("plist").child("dict").child("key"); key; key = key.next_sibling("key"))
        if (std::string(key.text().get()) == "frames")
            frames = key.next_sibling("dict");
    std::map<std::string, Surface> pictures;
    for (auto key = frames.child("key"); key; key = key.next_sibling("key")) {
        std::map<std::string, double> f;
        auto dict = key.next_sibling("dict");
        for (auto k = dict.child("key"); k; k = k.next_sibling("key"))
            f[k.text().get()] = k.next_sibling().text().as_double();
        int sw = static_cast<int>(f["sourceWidth"]), sh = static_cast<int>(f["sourceHeight"]);
        double w = f["width"], h = f["height"];
        // The offset runs from the centre of the untrimmed picture to the centre of the trimmed
        // one, with y up, hence the minus. A 60x40 frame of a 100x80 source at offset (5, 10)
        // lands at left 20 + 5 = 25, top 20 - 10 = 10.
        double left = (sw - w) / 2 + f["offsetX"], top = (sh - h) / 2 - f["offsetY"];
        Surface picture = makeSurface(std::max(1, sw), std::max(1, sh));
        auto cr = makeContext(picture);
        // The whole atlas is shifted until the frame's corner falls on (left, top); the rectangle
        // then keeps the neighbouring frames out.
        cairo_set_source_surface(cr.get(), atlas.get(), left - f["x"], top - f["y"]);
        cairo_rectangle(cr.get(), left, top, w, h);
        cairo_fill(cr.get());
        pictures.emplace(key.text().get(), std::move(picture));
    }
    return pictures;
}

}  // namespace bake
