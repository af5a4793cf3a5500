/*
 * Packs rasterised glyphs onto square pages of pixels in memory and turns a page into a texture
 * when a draw asks for it. A request for a text looks for one page that already holds its glyphs,
 * then tries to fill the newest page, then moves to fresh pages, which may empty the atlas first.
 * Pixels written during layout wait for upload behind the page's dirty flag. The generation count
 * tells holders that their placements have gone stale.
 */
#include "engine/text/GlyphAtlas.h"

#include <cmath>
#include <numeric>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#pragma GCC diagnostic pop

#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/text/Font.h"

namespace eng {
namespace {
// Clear pixels around every glyph, so that filtering never picks up a neighbour.
constexpr int kPadding = 1;
}  // namespace

// The packer keeps pointers into `nodes`, so a page must stay where it was built; the atlas holds
// its pages by pointer.
struct GlyphAtlas::Page {
    stbrp_context packer{};
    std::vector<stbrp_node> nodes;
    std::vector<std::uint8_t> rgba;
    std::unordered_map<GlyphKey, AtlasGlyph, GlyphKeyHash> glyphs;
    Ref<Texture2D> texture;
    bool dirty = true;
    int index = 0;

    explicit Page(int i) : nodes(kPageSize), rgba(std::size_t(kPageSize) * kPageSize * 4, 0), index(i) {
        stbrp_init_target(&packer, kPageSize, kPageSize, nodes.data(), static_cast<int>(nodes.size()));
    }

    [[nodiscard]] const AtlasGlyph* find(const GlyphKey& key) const {
        auto it = glyphs.find(key);
        return it == glyphs.end() ? nullptr : &it->second;
    }

    void blit(const GlyphBitmap& bitmap, int x, int y) {
        for (int row = 0; row < bitmap.height; ++row) {
            for (int col = 0; col < bitmap.width; ++col) {
                std::uint8_t c = bitmap.coverage[std::size_t(row) * bitmap.width + col];
                std::uint8_t* p = &rgba[(std::size_t(y + row) * kPageSize + (x + col)) * 4];
                // White times coverage: 128 gives (128, 128, 128, 128), half-transparent white
                // already multiplied by its alpha.
                p[0] = p[1] = p[2] = p[3] = c;
            }
        }
        dirty = true;
    }
};

GlyphAtlas& GlyphAtlas::getInstance() {
    // Never destroyed: its textures must not outlive the GL context into the exit of the process.
    static auto* atlas = new GlyphAtlas();
    return *atlas;
}

GlyphAtlas::GlyphAtlas() = default;
GlyphAtlas::~GlyphAtlas() = default;

GlyphKey GlyphAtlas::keyOf(const Request& request) {
    constexpr float kOutlineUnitsPerPixel = 64;
    // An outline of 1.5 pixels gives 96. Widths that round to the same 64th share a bitmap, the
    // one rasterised first on that page.
    return {request.font->id(), request.glyph,
            static_cast<int>(std::lround(request.outline * kOutlineUnitsPerPixel))};
}

int GlyphAtlas::pageCount() const {
    return static_cast<int>(pages_.size());
}

const std::vector<std::uint8_t>& GlyphAtlas::pixels(int page) const {
    return pages_.at(page)->rgba;
}

GlyphAtlas::Page& GlyphAtlas::newPage() {
    // The count is read before the push, so a page's index equals its position in the list.
    pages_.push_back(std::make_unique<Page>(pageCount()));
    return *pages_.back();
}

bool GlyphAtlas::pageHolds(const Page& page, const std::vector<Request>& requests) const {
    for (const Request& r : requests)
        if (!page.find(keyOf(r)))
            return false;
    return true;
}

// False means that the page has no room; nothing is recorded then, so the request can be tried on
// another page.
bool GlyphAtlas::add(Page& page, const Request& request, AtlasGlyph& out) {
    GlyphKey key = keyOf(request);
    if (const AtlasGlyph* found = page.find(key)) {
        out = *found;
        return true;
    }
    GlyphBitmap bitmap;
    // A glyph that fails to render is recorded with zero size, so this page does not rasterise it
    // again and it draws nothing.
    if (!request.font->rasterise(request.glyph, request.outline, bitmap))
        bitmap = {};
    out = AtlasGlyph{page.index, 0, 0, 0, 0, bitmap.left, bitmap.top};
    if (bitmap.width > 0 && bitmap.height > 0) {
        stbrp_rect rect{};
        // A 20 by 30 bitmap reserves 22 by 32 and starts one pixel inside, so neighbours lie at
        // least two pixels apart.
        rect.w = bitmap.width + 2 * kPadding;
        rect.h = bitmap.height + 2 * kPadding;
        if (rect.w > kPageSize || rect.h > kPageSize) {
            bitmap = {};  // larger than a page: drawn as nothing rather than cut
        } else {
            if (!stbrp_pack_rects(&page.packer, &rect, 1) || !rect.was_packed)
                return false;
            out.x = rect.x + kPadding;
            out.y = rect.y + kPadding;
            out.width = bitmap.width;
            out.height = bitmap.height;
            page.blit(bitmap, out.x, out.y);
        }
    }
    page.glyphs.emplace(key, out);
    return true;
}

std::vector<AtlasGlyph> GlyphAtlas::place(const std::vector<Request>& requests) {
    std::vector<AtlasGlyph> placed(requests.size());
    if (requests.empty())
        return placed;
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) {
        if (!pageHolds(**it, requests))
            continue;
        for (std::size_t i = 0; i < requests.size(); ++i) placed[i] = *(*it)->find(keyOf(requests[i]));
        return placed;
    }
    // Fill the newest page; whatever does not fit goes, with the rest of the text, onto fresh pages.
    std::vector<std::size_t> all(requests.size());
    std::iota(all.begin(), all.end(), std::size_t{0});
    Page& newest = pages_.empty() ? newPage() : *pages_.back();
    // The full list is passed on, not just the leftovers, because a restart drops the page that
    // the others were just put on. For the same reason `newest` must not be used after this call.
    if (!addAll(newest, requests, all, placed).empty())
        placeOnFreshPages(requests, all, placed);
    return placed;
}

std::vector<std::size_t> GlyphAtlas::addAll(Page& page, const std::vector<Request>& requests,
                                            const std::vector<std::size_t>& which,
                                            std::vector<AtlasGlyph>& placed) {
    std::vector<std::size_t> left;
    // A glyph that fails does not end the loop, as a smaller one later may still fit.
    for (std::size_t i : which)
        if (!add(page, requests[i], placed[i]))
            left.push_back(i);
    return left;
}

// The whole text on a fresh page when it fits there, the rest on the pages after it.
void GlyphAtlas::placeOnFreshPages(const std::vector<Request>& requests, std::vector<std::size_t> pending,
                                   std::vector<AtlasGlyph>& placed) {
    if (mayStartAgain()) {
        clear();
        restarted_ = true;
        lastRestartFrame_ = Director::getInstance()->getTotalFrames();
    }
    while (!pending.empty()) {
        std::vector<std::size_t> left = addAll(newPage(), requests, pending, placed);
        if (left.size() == pending.size())
            break;  // cannot happen: every glyph fits on an empty page
        pending.swap(left);
    }
}

bool GlyphAtlas::mayStartAgain() const {
    constexpr std::uint64_t kFramesBetweenRestarts = 60;
    if (pageCount() < maxPages_)
        return false;
    // After a restart at frame 100 the next is allowed from frame 160; until then the pages grow
    // past the maximum. The flag lets the first restart happen at any frame.
    return !restarted_ ||
           Director::getInstance()->getTotalFrames() >= lastRestartFrame_ + kFramesBetweenRestarts;
}

Texture2D* GlyphAtlas::texture(int index) {
    Page& page = *pages_.at(index);
    if (!page.texture) {
        page.texture = create<Texture2D>(page.rgba.data(), kPageSize, kPageSize, 1.0f, true);
        page.dirty = false;
    } else if (page.dirty) {
        // A failed update leaves the page dirty, so the next call uploads it again.
        page.dirty = !page.texture->update(page.rgba.data(), kPageSize, kPageSize, 1.0f, true);
    }
    return page.texture.get();
}

void GlyphAtlas::clear() {
    pages_.clear();
    // Page numbers start again from 0, so an old placement could name a new page with other
    // glyphs; the changed count is what reveals it.
    ++generation_;
}

}  // namespace eng
