/*
 * Renders labels into an offscreen surface and judges them by the pixels that come back. A test
 * adds labels to the fixture's scene, draws a frame, and then measures the box around pixels of a
 * chosen colour or samples single points, in world points with y up. The measurements read a
 * stored copy of the last frame, so every change to a label needs another `drawFrame` before it
 * shows. The second fixture adds a generated digit strip on which each cell's colour tells the
 * digit.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Diagnostics.h"
#include "engine/io/FileUtils.h"
#include "engine/render/GLView.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/Font.h"
#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Must exist on the machine: `SetUp` copies it under the file name that the labels ask for.
constexpr const char* kQuicksandBold = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
constexpr float kDensity = 2;  // pixels per point of the test window
// In points; at two pixels a point the surface is 480 x 240 pixels.
constexpr Size kDesign{240, 120};

// Held as ints, so differences between channels can go below zero without wrapping.
struct Pixel {
    int r, g, b;
};

/// A box in world points (y up) around the pixels that pass a test; empty when none does.
struct Ink {
    // The limits start inverted so that the first pixel sets all four. While the box is empty its
    // width and height are hugely negative, so check `empty` before relying on them.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    int count = 0;
    [[nodiscard]] bool empty() const { return count == 0; }
    [[nodiscard]] float width() const { return maxX - minX; }
    [[nodiscard]] float height() const { return maxY - minY; }
    [[nodiscard]] float midX() const { return (minX + maxX) / 2; }
    [[nodiscard]] float midY() const { return (minY + maxY) / 2; }
};

/// Draws a scene of labels into an offscreen surface at twice the point size and reads it back.
class LabelRenderTest : public testing::Test {
  protected:
    void SetUp() override {
        // One surface for the whole program: tearing a GL context down makes the driver drop bookkeeping
        // that leak checkers then count.
        static GLView* shared =
            GLView::createOffscreen(int(kDesign.width * kDensity), int(kDesign.height * kDensity)).release();
        // `release` gave up ownership, so the view stays alive until the program ends and `view_`
        // merely borrows it.
        view_ = shared;
        ASSERT_TRUE(view_) << "no offscreen GL context";
        Director* director = Director::getInstance();
        director->setOpenGLView(view_);
        director->setDesignResolutionSize(kDesign.width, kDesign.height, ResolutionPolicy::FixedHeight);
        // The tests' arithmetic assumes this density, so a different one stops the test here
        // instead of failing later in confusing ways.
        ASSERT_FLOAT_EQ(director->getPixelsPerPoint(), kDensity);
        // The process id keeps test programs running at the same time out of each other's folders.
        root_ = fs::temp_directory_path() / ("marvolt-text-render-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "fonts");
        fs::copy_file(kQuicksandBold, root_ / "fonts/ARLRDBD.TTF", fs::copy_options::overwrite_existing);
        FileUtils::getInstance().setSearchPaths({root_.string()});
        FontCache::getInstance().clear();
        scene_ = Scene::create();
        director->runWithScene(scene_);
    }

    void TearDown() override {
        // The fixture's own reference goes first, so it does not keep the scene alive past the
        // director's shutdown.
        scene_.reset();
        Director::getInstance()->end();
        TextureCache::getInstance().removeAllTextures();
        // The view outlives the test, so a changed background would otherwise show in the next
        // one.
        view_->getRenderer().setClearColor(Color4F{0, 0, 0, 1});
        FileUtils::getInstance().setSearchPaths({});
        fs::remove_all(root_);
    }

    Label* add(Label* label, Vec2 position) {
        label->setPosition(position);
        scene_->addChild(label);
        return label;
    }

    // Runs one whole director frame, then copies the surface into `frame_`.
    void drawFrame() {
        Director::getInstance()->mainLoop(1.0f / 60);
        frame_ = view_->getRenderer().readPixels();
    }

    [[nodiscard]] int drawCalls() const { return view_->getRenderer().getDrawCalls(); }

    // Image rows run from the top while y runs up, hence the flip: (120, 60) is column 240 and row
    // 240 - 1 - 120 = 119. There is no range check, so x must be in 0 to below 240 and y in 0 to
    // below 120.
    [[nodiscard]] Pixel at(float x, float y) const {
        int px = int(x * kDensity), py = frame_.getHeight() - 1 - int(y * kDensity);
        const std::uint8_t* p = &frame_.getPixels()[(std::size_t(py) * frame_.getWidth() + px) * 4];
        return {p[0], p[1], p[2]};
    }

    /// The ink of the pixels that pass `test`, within `region` (world points) when it is given.
    [[nodiscard]] Ink ink(const std::function<bool(Pixel)>& test, const Rect& region = Rect{}) const {
        Ink box;
        // A region without width, such as the default, means the whole frame.
        bool whole = region.size.width <= 0;
        for (int py = 0; py < frame_.getHeight(); ++py) {
            for (int px = 0; px < frame_.getWidth(); ++px) {
                float x = float(px) / kDensity,
                      y = float(frame_.getHeight() - py) / kDensity;  // pixel's top-left
                // Tests the pixel's centre, a quarter point in from its corner. Regions that meet
                // at x 120 thus share no pixel: the centres on either side are 119.75 and 120.25.
                if (!whole && !region.containsPoint({x + 0.25f, y - 0.25f}))
                    continue;
                const std::uint8_t* p = &frame_.getPixels()[(std::size_t(py) * frame_.getWidth() + px) * 4];
                if (!test({p[0], p[1], p[2]}))
                    continue;
                // Pixels are areas half a point wide, so the far edges are included: a single
                // matching pixel gives a box of 0.5 x 0.5, not of zero size.
                box.minX = std::min(box.minX, x), box.maxX = std::max(box.maxX, x + 1 / kDensity);
                box.minY = std::min(box.minY, y - 1 / kDensity), box.maxY = std::max(box.maxY, y);
                ++box.count;
            }
        }
        return box;
    }

    static bool white(Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }
    // The low threshold also takes in the soft edges of glyphs, which `white` leaves out, so `lit`
    // boxes can be slightly larger.
    static bool lit(Pixel p) { return p.r > 60 || p.g > 60 || p.b > 60; }
    static bool red(Pixel p) { return p.r > 200 && p.g < 60 && p.b < 60; }
    static bool green(Pixel p) { return p.g > 200 && p.r < 60 && p.b < 60; }

    static TTFConfig config(int size) {
        TTFConfig c;
        c.fontFilePath = "fonts/ARLRDBD.TTF";
        c.fontSize = size;
        return c;
    }

    GLView* view_ = nullptr;
    Ref<Scene> scene_;
    Image frame_;
    fs::path root_;
};

TEST_F(LabelRenderTest, GlyphsFillTheLabelsBoxInOneDrawCall) {
    Label* label = add(Label::createWithTTF(config(30), "Hello Rider"), {120, 60});
    drawFrame();
    Rect box = label->getBoundingBox();
    Ink text = ink(lit);
    ASSERT_FALSE(text.empty());
    // The point of slack leaves room for soft edges and for strokes that reach slightly past the
    // measured box.
    EXPECT_GE(text.minX, box.getMinX() - 1);
    EXPECT_LE(text.maxX, box.getMaxX() + 1);
    EXPECT_GE(text.minY, box.getMinY() - 1);
    EXPECT_LE(text.maxY, box.getMaxY() + 1);
    // Without the lower limits, tiny or clipped text would also pass the checks that it stays
    // inside.
    EXPECT_GT(text.width(), box.size.width * 0.85f);
    EXPECT_GT(text.height(), 30 * 0.6f);  // cap height and the descender-less letters of "Hello Rider"
    EXPECT_EQ(drawCalls(), 1);
}

TEST_F(LabelRenderTest, ColourOpacityAndTextColourTintTheGlyphs) {
    Label* label = add(Label::createWithTTF(config(40), "HHH"), {120, 60});
    label->setTextColor(Color4B{255, 255, 0, 255});
    label->setColor(Color3B{255, 0, 255});
    drawFrame();
    Ink tinted = ink(red);  // yellow text in a magenta tint leaves red
    // At four pixels per square point this is at least 50 square points of ink, far more than
    // stray edge pixels.
    EXPECT_GT(tinted.count, 200);
    label->setOpacity(0);
    drawFrame();
    EXPECT_TRUE(ink(lit).empty());
}

TEST_F(LabelRenderTest, OutlineSurroundsTheGlyphsAndShadowFollowsThem) {
    add(Label::createWithTTF(config(30), "Lv"), {60, 60});
    Label* outlined = add(Label::createWithTTF(config(30), "Lv"), {180, 60});
    outlined->enableOutline(Color4B{255, 0, 0, 255}, 2);
    drawFrame();
    // Each label has one half of the window to itself, so the plain one serves as the measure for
    // the outlined one.
    Ink plain = ink(lit, Rect{0, 0, 120, 120});
    Ink ring = ink(red, Rect{120, 0, 120, 120});
    Ink inner = ink(white, Rect{120, 0, 120, 120});
    ASSERT_FALSE(ring.empty());
    // The ring is the plain glyphs grown by 2 points on every side, around white glyphs of the plain size.
    EXPECT_NEAR(ring.width(), plain.width() + 4, 1.01f);
    // Two points on each of two sides add 4. The tolerance is two pixels, since either edge may
    // round to a neighbouring pixel.
    EXPECT_NEAR(ring.height(), plain.height() + 4, 1.01f);
    EXPECT_NEAR(inner.width(), plain.width(), 1.01f);
    // Each centre is taken relative to its label's position, which shows that the outline grows
    // evenly and does not shift the text.
    EXPECT_NEAR(ring.midX() - 180, plain.midX() - 60, 0.51f);
    EXPECT_EQ(drawCalls(), 1);

    // The outline has to go first, or its red ring would cover part of the shadow and take the
    // place of the plain glyph edges.
    outlined->disableEffect();
    outlined->enableShadow(Color4B{0, 255, 0, 255}, Size{4, -3});
    drawFrame();
    Ink shadow = ink(green, Rect{120, 0, 120, 120});
    Ink glyphs = ink(white, Rect{120, 0, 120, 120});
    ASSERT_FALSE(shadow.empty());
    // The glyphs cover the shadow where they overlap, so compare the far edges.
    EXPECT_NEAR(shadow.maxX - glyphs.maxX, 4, 0.51f);
    EXPECT_NEAR(shadow.minY - glyphs.minY, -3, 0.51f);
}

TEST_F(LabelRenderTest, TrailingSpacesMoveCentredTextLeft) {
    add(Label::createWithTTF("88", "fonts/ARLRDBD.TTF", 24, Size{200, 40}, TextHAlignment::Center),
        {120, 90});
    Label* spaced =
        add(Label::createWithTTF("88      ", "fonts/ARLRDBD.TTF", 24, Size{200, 40}, TextHAlignment::Center),
            {120, 30});
    drawFrame();
    Ink bare = ink(lit, Rect{0, 60, 240, 60});
    Ink padded = ink(lit, Rect{0, 0, 240, 60});
    ASSERT_FALSE(bare.empty());
    EXPECT_NEAR(bare.midX(), 120, 1.5f);
    // Labels without a fixed width are as wide as their text, so the difference is the width of
    // the six spaces alone.
    float spaces = Label::createWithTTF("88      ", "fonts/ARLRDBD.TTF", 24)->getContentSize().width -
                   Label::createWithTTF("88", "fonts/ARLRDBD.TTF", 24)->getContentSize().width;
    // The line is centred with its spaces included, so the visible digits move left by half their
    // width.
    EXPECT_NEAR(bare.midX() - padded.midX(), spaces / 2, 1.01f);
    EXPECT_EQ(spaced->getStringNumLines(), 1);
}

TEST_F(LabelRenderTest, DimensionsSetTheTextFromTheTopUnlessAlignedOtherwise) {
    Label* label = add(Label::createWithTTF("Top", "fonts/ARLRDBD.TTF", 20, Size{200, 100}), {120, 60});
    drawFrame();
    Ink top = ink(lit);
    EXPECT_GT(top.maxY, 110 - 8);  // the box spans y 10 to 110
    // The box of 200 points is centred on x 120 and spans 20 to 220. Text starts at its left edge
    // by default.
    EXPECT_NEAR(top.minX, 20, 3);
    // The new alignment has to lay out a label that has already been drawn; the text moves to the
    // opposite corner of the same box.
    label->setAlignment(TextHAlignment::Right, TextVAlignment::Bottom);
    drawFrame();
    Ink bottom = ink(lit);
    EXPECT_LT(bottom.minY, 10 + 8);
    EXPECT_NEAR(bottom.maxX, 220, 3);
}

TEST_F(LabelRenderTest, FallbackGlyphsAndOtherLabelsShareTheDrawCall) {
    for (int i = 0; i < 6; ++i) {
        // Six sizes from 18 to 23, two scripts, one outline and one shadow: none of these
        // differences may split the batch.
        Label* label = add(Label::createWithTTF(config(18 + i), i % 2 ? "步兵 Rider" : "Lv 12"),
                           {60.0f + 20 * i, 20.0f + 15 * i});
        if (i == 3)
            label->enableOutline(Color4B{0, 0, 255, 255}, 1);
        if (i == 4)
            label->enableShadow();
    }
    drawFrame();
    EXPECT_EQ(drawCalls(), 1);
    // The Chinese characters come from the system font and show: their ink is well left of "Rider"'s.
    EXPECT_GT(ink(lit).count, 500);
}

TEST_F(LabelRenderTest, SizesInPointsHoldAtEveryDensity) {
    Label* label = add(Label::createWithTTF(config(26), "Footman overcomes Shooter 步兵"), {120, 60});
    // Measured at two pixels a point, before the change of density below.
    Size sharp = label->getContentSize();
    // The same window showing a design twice as large: one pixel a point.
    Director::getInstance()->setDesignResolutionSize(kDesign.width * 2, kDesign.height * 2,
                                                     ResolutionPolicy::FixedHeight);
    // The middle of the doubled design, so the label is again centred in the window.
    label->setPosition(kDesign.width, kDesign.height);
    drawFrame();
    EXPECT_NEAR(label->getContentSize().width, sharp.width, 0.01f);
    EXPECT_NEAR(label->getContentSize().height, sharp.height, 0.01f);
    // `ink` still divides by the fixed density of 2 although a point is now one pixel, so the text
    // measures half its real width.
    EXPECT_GT(ink(lit).width(), sharp.width * 0.85f / 2);  // drawn at half the pixels per point
}

TEST_F(LabelRenderTest, LabelsDrawTheSameAfterTheContextIsLost) {
    add(Label::createWithTTF(config(30), "Rider 骑兵"), {120, 60});
    drawFrame();
    Ink before = ink(lit);
    // Nothing is done to the label afterwards: the textures it draws from have to come back
    // without its help.
    view_->recreateContext();
    drawFrame();
    // The exact pixel count is compared, so a missing or altered glyph would show.
    EXPECT_EQ(ink(lit).count, before.count);
    // A label made afterwards adds its glyphs to the rebuilt page.
    add(Label::createWithTTF(config(20), "Chariot"), {120, 20});
    drawFrame();
    // The new label sits below y 40 and the old one above, so each can be checked by itself.
    EXPECT_EQ(ink(lit, Rect{0, 40, 240, 80}).count, before.count);
    EXPECT_FALSE(ink(lit, Rect{0, 0, 240, 40}).empty());
}

TEST_F(LabelRenderTest, AdditiveLabelsAddToWhatIsBeneath) {
    // A grey background makes the two blend modes differ; on black, adding and covering would give
    // the same red.
    view_->getRenderer().setClearColor(Color4F{0.5f, 0.5f, 0.5f, 1});
    Label* label = add(Label::createWithTTF(config(60), "I"), {120, 60});
    label->setTextColor(Color4B{255, 0, 0, 255});
    drawFrame();
    // The label's position is its centre, where the stem of the "I" covers the background
    // completely.
    Pixel covered = at(label->getPositionX(), label->getPositionY());
    label->setBlendFunc(BlendFunc::ADDITIVE);
    drawFrame();
    Pixel added = at(label->getPositionX(), label->getPositionY());
    EXPECT_GT(covered.r, 240);
    EXPECT_LT(covered.g, 20);
    EXPECT_GT(added.r, 240);
    // Red adds nothing to green, so the background's 0.5 x 255, about 128, shows through, while
    // the red channel is cut off at 255.
    EXPECT_NEAR(added.g, 128, 3);
}

/// Character maps: ten cells of 10 x 20 points, each filled with its own colour, written as a PNG of twice
/// the point size like the baked art.
class LabelAtlasTest : public LabelRenderTest {
  protected:
    void SetUp() override {
        LabelRenderTest::SetUp();
        // A failed ASSERT in the base `SetUp` returns from that function only, so it has to be
        // checked for here before the folder is used.
        if (HasFatalFailure())
            return;
        float d = Texture2D::getAssetDensity();
        int cw = int(10 * d), ch = int(20 * d);
        std::vector<std::uint8_t> rgba(std::size_t(cw * 10) * ch * 4);
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw * 10; ++x) {
                std::uint8_t* p = &rgba[(std::size_t(y) * cw * 10 + x) * 4];
                // Red encodes the cell: digit 2 is written as 20 + 2 x 20 = 60 and read back as
                // (60 - 20 + 10) / 20 = 2. The 10 makes the integer division round to the nearest
                // step, so small colour errors do no harm. The constant green tells a cell from
                // the black background.
                p[0] = std::uint8_t(20 + 20 * (x / cw)), p[1] = 200, p[2] = 0, p[3] = 255;
            }
        Image image;
        image.initWithRawData(rgba.data(), cw * 10, ch);
        ASSERT_TRUE(image.saveToPNG((root_ / "digits.png").string()));
    }

    // The cell colour's red identifies the digit.
    static int digitAt(Pixel p) { return p.g > 150 ? (p.r - 20 + 10) / 20 : -1; }
};

TEST_F(LabelAtlasTest, DigitsSitSideBySideWithTheirSpacing) {
    LabelAtlas* atlas = LabelAtlas::create("0129", "digits.png", 10, 20, U'0');
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->getContentSize(), (Size{40, 20}));
    atlas->setSpacing(-3);
    // Spacing counts between digits only: 4 x 10 - 3 x 3 = 31, and with a spacing of 4 it is 40 +
    // 12 = 52.
    EXPECT_EQ(atlas->getContentSize(), (Size{31, 20}));
    atlas->setSpacing(4);
    EXPECT_EQ(atlas->getContentSize(), (Size{52, 20}));
    EXPECT_EQ(atlas->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    // Anchored at the corner, digit i begins at x 100 + 14 i, which keeps the sampling below
    // simple.
    atlas->setAnchorPoint({0, 0});
    atlas->setPosition({100, 50});
    scene_->addChild(atlas);
    drawFrame();
    int expected[] = {0, 1, 2, 9};
    // Samples the middle of each cell: 5 points in from its left edge, and 10 up from y 50.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(digitAt(at(100 + 14.0f * i + 5, 60)), expected[i]) << i;
    // The first cell ends at 110 and the second begins at 114, so 112 must show background.
    EXPECT_EQ(digitAt(at(100 + 12, 60)), -1);  // the gap of the spacing
    EXPECT_EQ(drawCalls(), 1);
}

TEST_F(LabelAtlasTest, AMapInAnAtlasFrameReadsItsOwnCells) {
    // A frame holding cells 2 to 9 of the map, as an atlas would store it.
    Texture2D* texture = TextureCache::getInstance().addImage("digits.png");
    ASSERT_TRUE(texture);
    float d = Texture2D::getAssetDensity();
    // The rectangle is in pixels, hence the density: it skips two cells of 10 points and takes the
    // next eight.
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect{20 * d, 0, 80 * d, 20 * d});
    // The start character belongs to the frame, not to the texture: the frame's first cell is "2",
    // so "9" is its eighth.
    LabelAtlas* atlas = LabelAtlas::createWithFrame("2901", frame, 10, 20, U'2');
    EXPECT_EQ(atlas->getContentSize(), (Size{20, 20}));  // "0" and "1" lie before the frame's first cell
    atlas->setPosition({120, 60});
    scene_->addChild(atlas);
    drawFrame();
    // Two digits of 10 points centred on 120 span 110 to 130, with their middles at 115 and 125.
    EXPECT_EQ(digitAt(at(115, 60)), 2);
    EXPECT_EQ(digitAt(at(125, 60)), 9);
}

TEST_F(LabelAtlasTest, CharactersTheMapLacksAreSkippedQuietly) {
    std::vector<std::string> reports;
    setAssetListener(
        [&](AssetKind, const std::string& name, const std::string&, bool) { reports.push_back(name); });
    // "/" and ":" are the characters just before "0" and just after "9", so they test both ends of
    // the map. Only "1" and "2" remain, which gives a width of 20.
    LabelAtlas* atlas = LabelAtlas::create("1a/2:", "digits.png", 10, 20, U'0');
    EXPECT_EQ(atlas->getContentSize(), (Size{20, 20}));
    atlas->setString("");
    EXPECT_EQ(atlas->getContentSize(), Size{});
    atlas->setString("7");
    atlas->setPosition({120, 60});
    atlas->setColor(Color3B{0, 255, 255});  // tints like any node: the red goes
    scene_->addChild(atlas);
    drawFrame();
    Pixel p = at(120, 60);
    // The tint multiplies each channel: the cell's red of 160 becomes 0, while its green of 200
    // stays.
    EXPECT_LT(p.r, 10);
    EXPECT_GT(p.g, 150);
    // The listener refers to the local `reports`, so it has to be removed before the test returns.
    setAssetListener(nullptr);
    EXPECT_TRUE(reports.empty());
}

}  // namespace
