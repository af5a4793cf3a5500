#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"

using namespace eng;

namespace {

/// Placement on the pages alone, without drawing: large glyphs of the system font fill pages quickly.
class GlyphAtlasTest : public testing::Test {
  protected:
    void SetUp() override {
        atlas_.clear();
        font_ = FontCache::getInstance().systemFont(300);
        ASSERT_TRUE(font_);
    }
    void TearDown() override {
        atlas_.setMaxPages(GlyphAtlas::kDefaultMaxPages);
        atlas_.clear();
        Director::getInstance()->end();
    }

    [[nodiscard]] GlyphAtlas::Request request(char32_t c, float outline = 0) const {
        return {font_.get(), font_->glyphIndex(c), outline};
    }

    // Coverage of the placed bitmap's pixels, summed.
    [[nodiscard]] long inkOf(const AtlasGlyph& g) const {
        const std::vector<std::uint8_t>& px = atlas_.pixels(g.page);
        long sum = 0;
        for (int y = g.y; y < g.y + g.height; ++y)
            for (int x = g.x; x < g.x + g.width; ++x)
                sum += px[(std::size_t(y) * GlyphAtlas::kPageSize + x) * 4 + 3];
        return sum;
    }

    GlyphAtlas& atlas_ = GlyphAtlas::getInstance();
    std::shared_ptr<Font> font_;
};

TEST_F(GlyphAtlasTest, GlyphsLandOnThePageWithTheirInkAndAreFoundAgain) {
    std::vector<AtlasGlyph> first = atlas_.place({request(U'步'), request(U'步', 6), request(U' ')});
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].page, 0);
    EXPECT_GT(inkOf(first[0]), 0);
    // The outlined glyph is the plain one grown by the outline on every side.
    EXPECT_NEAR(first[1].width, first[0].width + 12, 2);
    EXPECT_NEAR(first[1].left, first[0].left - 6, 1);
    EXPECT_GT(inkOf(first[1]), inkOf(first[0]));
    EXPECT_EQ(first[2].width, 0);  // a space has no ink and takes no room
    std::vector<AtlasGlyph> again = atlas_.place({request(U'步')});
    EXPECT_EQ(again[0].x, first[0].x);
    EXPECT_EQ(again[0].y, first[0].y);
    EXPECT_EQ(atlas_.pageCount(), 1);
}

TEST_F(GlyphAtlasTest, OneRequestStaysOnOnePageCopyingGlyphsFromOlderOnes) {
    std::u32string text = U"步兵克制射手骑兵战车建筑";
    std::vector<GlyphAtlas::Request> all;
    for (char32_t c : text) all.push_back(request(c));
    // Fill the first page with glyphs one at a time until it spills over.
    std::size_t n = 0;
    while (atlas_.pageCount() < 2 && n < all.size()) (void)atlas_.place({all[n++]});
    ASSERT_EQ(atlas_.pageCount(), 2) << "the glyphs are too small to fill a page";
    // The first glyphs lie on the first page, the last one placed on the second: asked for together, the
    // first ones are copied beside it.
    std::vector<AtlasGlyph> together = atlas_.place({all[0], all[1], all[n - 1]});
    for (const AtlasGlyph& g : together) EXPECT_EQ(g.page, 1);
    for (const AtlasGlyph& g : together) EXPECT_GT(inkOf(g), 0);
}

TEST_F(GlyphAtlasTest, PastTheMostPagesItStartsAgainButNeverThrashes) {
    atlas_.setMaxPages(2);
    std::uint64_t generation = atlas_.generation();
    char32_t next = 0x4E00;
    auto fillUntilPages = [&](int pages) {
        while (atlas_.pageCount() < pages && atlas_.generation() == generation)
            (void)atlas_.place({request(next++)});
    };
    fillUntilPages(2);
    ASSERT_EQ(atlas_.pageCount(), 2);
    // The glyph that needs a third page starts the atlas again, with that glyph on its only page.
    while (atlas_.generation() == generation) {
        std::vector<AtlasGlyph> placed = atlas_.place({request(next++)});
        if (atlas_.generation() != generation) {
            EXPECT_EQ(atlas_.pageCount(), 1);
            EXPECT_EQ(placed[0].page, 0);
            EXPECT_GT(inkOf(placed[0]), 0);
        }
    }
    // Soon after a restart it grows instead.
    generation = atlas_.generation();
    fillUntilPages(3);
    EXPECT_EQ(atlas_.pageCount(), 3);
    EXPECT_EQ(atlas_.generation(), generation);
    // A second later it may start again.
    for (int i = 0; i < 61; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    int pages = atlas_.pageCount();
    while (atlas_.generation() == generation && atlas_.pageCount() == pages)
        (void)atlas_.place({request(next++)});
    EXPECT_NE(atlas_.generation(), generation);
    EXPECT_EQ(atlas_.pageCount(), 1);
}

}  // namespace
