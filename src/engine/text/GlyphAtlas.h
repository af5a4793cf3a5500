#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class Font;
class Texture2D;

/// A glyph of one font at one pixel size, plain or grown by an outline (in 1/64 pixels).
struct GlyphKey {
    int fontId = 0;
    unsigned glyph = 0;
    int outline64 = 0;

    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const {
        return std::hash<std::uint64_t>()((std::uint64_t(unsigned(k.fontId)) << 40) ^
                                          (std::uint64_t(k.glyph) << 12) ^
                                          std::uint64_t(unsigned(k.outline64)));
    }
};

/// Where a glyph's bitmap lies on its page, in pixels from the page's top-left corner, and how it sits on
/// the pen (`left` right of it, `top` above the baseline). An inkless glyph has a zero size.
struct AtlasGlyph {
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int left = 0, top = 0;
};

/// The glyphs of every label, rasterised on square pages that each become one texture: white, the coverage
/// in the alpha (premultiplied). Glyphs of all fonts, sizes and outlines share the pages, so a label, its
/// fallback glyphs, outline and shadow, and other labels placed on the same page draw in one call. A label
/// asks for all its glyphs at once and gets them on one page whenever they fit on one (copying glyphs from
/// older pages when needed). Pages live until `clear`, or until a new page would pass the most pages kept:
/// the atlas then starts again empty (labels place their glyphs again as they draw), unless it did so within
/// the last second, when it grows instead, so that a screen that needs more pages never thrashes. A texture
/// rebuilds itself after a lost context. Engine thread only.
class GlyphAtlas {
  public:
    static constexpr int kPageSize = 1024;
    static constexpr int kDefaultMaxPages = 8;

    struct Request {
        const Font* font = nullptr;
        unsigned glyph = 0;
        float outline = 0;  // pixels
    };

    static GlyphAtlas& getInstance();
    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// One placement for each request, in order; all on one page when they fit on a page.
    [[nodiscard]] std::vector<AtlasGlyph> place(const std::vector<Request>& requests);

    [[nodiscard]] int pageCount() const;
    /// The page's texture, with every glyph placed so far uploaded. Needs the GL context.
    [[nodiscard]] Texture2D* texture(int page);
    /// The page's pixels: RGBA, premultiplied white, row 0 at the top.
    [[nodiscard]] const std::vector<std::uint8_t>& pixels(int page) const;
    /// Changes whenever `clear` drops the pages, so that holders of placements know to ask again.
    [[nodiscard]] std::uint64_t generation() const { return generation_; }
    /// Drops every page (labels place their glyphs again when they next draw).
    void clear();
    void setMaxPages(int pages) { maxPages_ = pages; }

  private:
    struct Page;
    [[nodiscard]] static GlyphKey keyOf(const Request& request);
    [[nodiscard]] bool pageHolds(const Page& page, const std::vector<Request>& requests) const;
    [[nodiscard]] bool add(Page& page, const Request& request, AtlasGlyph& out);
    /// Adds the requests numbered in `which` to the page; gives back those that did not fit.
    [[nodiscard]] std::vector<std::size_t> addAll(Page& page, const std::vector<Request>& requests,
                                                  const std::vector<std::size_t>& which,
                                                  std::vector<AtlasGlyph>& placed);
    void placeOnFreshPages(const std::vector<Request>& requests, std::vector<std::size_t> pending,
                           std::vector<AtlasGlyph>& placed);
    Page& newPage();
    [[nodiscard]] bool mayStartAgain() const;

    std::vector<std::unique_ptr<Page>> pages_;
    std::uint64_t generation_ = 1;
    int maxPages_ = kDefaultMaxPages;
    std::uint64_t lastRestartFrame_ = 0;
    bool restarted_ = false;
};

}  // namespace eng
