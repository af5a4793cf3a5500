/*
 * Decodes a PNG held in memory into RGBA rows through libpng, passing each to a sink from one
 * reused buffer. readPngRows checks the signature, then readHeader must run before readRows, since
 * it sets the conversions that fix the row size. Both share one Source, from which readBytes feeds
 * libpng and into which onError writes the message that the caller's error string is built from.
 */
#include "engine/render/PngRows.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

namespace eng::detail {

namespace {

/// The reader's state that libpng's callbacks reach. Plain data: libpng leaves a failing call by a long jump,
/// which runs no destructor on the way.
struct Source {
    const std::uint8_t* bytes = nullptr;
    std::size_t length = 0;
    std::size_t at = 0;
    char error[128] = {};
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // `at` never passes `length`, so the subtraction cannot wrap; comparing `at + count` with
    // `length` could overflow.
    if (count > source->length - source->at)
        png_error(png, "the file ends inside the picture");
    std::memcpy(out, source->bytes + source->at, count);
    source->at += count;
}

void onError(png_structp png, png_const_charp message) {
    auto* source = static_cast<Source*>(png_get_error_ptr(png));
    // Copies at most 127 characters; the zeroed array keeps its last byte as the terminator when a
    // message is cut.
    std::strncpy(source->error, message ? message : "unreadable", sizeof source->error - 1);
    png_longjmp(png, 1);
}

void onWarning(png_structp /*png*/, png_const_charp /*message*/) {}

struct Header {
    png_uint_32 width = 0, height = 0;
    bool interlaced = false;
};

/// Reads the header and asks libpng for 8-bit RGBA rows. False when libpng failed.
bool readHeader(png_structp png, png_infop info, Header* header) {
    // Each function that calls libpng sets its own jump target, because a jump into a function
    // that has returned is undefined.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &header->width, &header->height, &depth, &colour, &interlace, nullptr, nullptr);
    header->interlaced = interlace != PNG_INTERLACE_NONE;
    if (depth == 16)
        png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparency)
        png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Only pictures with neither an alpha channel nor a tRNS chunk get the opaque filler byte; the
    // others already have a fourth channel.
    if ((colour & PNG_COLOR_MASK_ALPHA) == 0 && !transparency)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    // Guards the caller's row buffer: a picture 100 pixels wide must give exactly 400 bytes. The
    // error jumps back to the setjmp above, so the function returns false.
    if (png_get_rowbytes(png, info) != png_size_t(header->width) * 4)
        png_error(png, "the rows do not come out as RGBA");
    return true;
}

/// Hands every row to the sink through `row`, a buffer of one row. False when libpng failed.
bool readRows(png_structp png, const Header& header, png_bytep row, PngRowSink* sink) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    for (png_uint_32 y = 0; y < header.height; ++y) {
        png_read_row(png, row, nullptr);
        sink->row(int(y), row);
    }
    return true;
}

}  // namespace

PngRowsResult readPngRows(const std::uint8_t* bytes, std::size_t length, PngRowSink& sink,
                          std::string& error) {
    constexpr std::size_t kSignature = 8;
    if (!bytes || length < kSignature || png_sig_cmp(bytes, 0, kSignature) != 0)
        return PngRowsResult::NotHandled;
    // Reading starts at 0, not past the signature, because libpng was not told that it had been
    // checked and reads it again.
    Source source{bytes, length, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return PngRowsResult::Failed;
    }
    png_set_read_fn(png, &source, readBytes);
    Header header;
    PngRowsResult result = PngRowsResult::Failed;
    // Pictures wider or taller than any texture are refused before a row is made for them.
    constexpr png_uint_32 kLargestSide = 1u << 15;
    if (!readHeader(png, info, &header)) {
        error = std::string("not a readable PNG: ") + source.error;
    } else if (header.interlaced) {
        result = PngRowsResult::NotHandled;
    } else if (header.width == 0 || header.height == 0 || header.width > kLargestSide ||
               header.height > kLargestSide) {
        error = "not a readable PNG: its size is out of range";
    } else {
        // Owned here, outside the frames a long jump leaves, so it is freed even when readRows
        // fails.
        std::vector<png_byte> row(std::size_t(header.width) * 4);
        sink.begin(int(header.width), int(header.height));
        // A failure part-way leaves the sink with begin and perhaps some rows already delivered.
        if (readRows(png, header, row.data(), &sink))
            result = PngRowsResult::Read;
        else
            error = std::string("not a readable PNG: ") + source.error;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

}  // namespace eng::detail
