/*
 * Draws sprites, colour layers, nine-patch plates and progress timers, and checks either the
 * pixels read back or the corners of the quads a node builds, which need no drawing. A test writes
 * a small picture, loads it by name and places it so that the probed points fall clearly inside or
 * outside. The three suite names are aliases of one fixture class, yet each suite has its own
 * start and end, and the texture cache is emptied in between.
 */
#include "RenderFixture.h"

#include <set>
#include <utility>

#include <SDL_image.h>

#include "engine/render/LayerColor.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace eng::test {
namespace {

using SpriteTest = RenderTest;

// 16 x 16: red on the left half, blue on the right.
std::string twoColours() {
    // The picture differs only from left to right, so a mirrored drawing shows up as swapped
    // colours.
    return RenderTest::writeImage("two.png", 16, 16, [](int x, int) { return x < 8 ? kRed : kBlue; });
}

TEST_F(SpriteTest, AnchorsAtItsCentreAndDrawsItsImage) {
    Ref<Sprite> sprite = Sprite::create(twoColours());
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    sprite->setPosition(32, 32);
    Image frame = drawFrame(sprite);
    // Centred on 32, the 16 points run from 24 to 40: 26 lies in the left half, 37 in the right
    // half and 20 outside.
    EXPECT_TRUE(near(pixel(frame, 26, 32), kRed));
    EXPECT_TRUE(near(pixel(frame, 37, 32), kBlue));
    EXPECT_TRUE(near(pixel(frame, 20, 32), kBlack));
}

// Half a turn of Y skew points the x axis the other way and leaves y alone, which reverses the
// winding of the quad. If back faces were culled, both probes would find the black clear colour
// instead.
TEST_F(SpriteTest, FlippingAndAYSkewOfHalfATurnMirrorThePictureAndTheBackFaceShows) {
    const std::pair<const char*, void (*)(Sprite&)> mirrors[] = {
        {"flipped", [](Sprite& sprite) { sprite.setFlippedX(true); }},
        {"y skew of 180", [](Sprite& sprite) { sprite.setRotationSkewY(180); }},
    };
    for (const auto& [name, mirror] : mirrors) {
        SCOPED_TRACE(name);
        Ref<Sprite> sprite = Sprite::create(twoColours());
        sprite->setPosition(32, 32);
        mirror(*sprite);
        Image frame = drawFrame(sprite);
        EXPECT_TRUE(near(pixel(frame, 26, 32), kBlue));
        EXPECT_TRUE(near(pixel(frame, 37, 32), kRed));
    }
}

TEST_F(SpriteTest, SizesAreInPointsWhateverTheImageDensity) {
    // A 32 x 32 pixel image made for two pixels a point: 16 x 16 points, drawn as such on this 1:1 surface.
    writeImage("dense.png", 32, 32, [](int x, int) { return x < 16 ? kRed : kBlue; });
    // The density is a static setting shared by all textures, so it is raised for this one load
    // and put back at once; otherwise later pictures would come out at half their size.
    Texture2D::setAssetDensity(2);
    Ref<Sprite> sprite = Sprite::create("dense.png");
    Texture2D::setAssetDensity(1);
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
    sprite->setPosition(32, 32);
    Image frame = drawFrame(sprite);
    // 32 pixels at two a point make 16 points, from 24 to 40. The outer probes at 22 and 41 would
    // be coloured if the picture were drawn at its pixel size, from 16 to 48.
    EXPECT_TRUE(near(pixel(frame, 25, 32), kRed));
    EXPECT_TRUE(near(pixel(frame, 38, 32), kBlue));
    EXPECT_TRUE(near(pixel(frame, 22, 32), kBlack));
    EXPECT_TRUE(near(pixel(frame, 41, 32), kBlack));
}

TEST_F(SpriteTest, ColourAndOpacityTintTheQuad) {
    writeSolid("white.png", 8, 8, Color4B(255, 255, 255, 255));
    Ref<Sprite> sprite = Sprite::create("white.png");
    sprite->setPosition(32, 32);
    sprite->setColor(Color3B{255, 0, 0});
    sprite->setOpacity(128);
    Image frame = drawFrame(sprite);
    // White tinted red at opacity 128 adds 128 of red to the black clear; the alpha is 255 because
    // the surface beneath was already opaque.
    EXPECT_TRUE(near(pixel(frame, 32, 32), Color4B(128, 0, 0, 255)));
}

TEST_F(SpriteTest, WithoutATextureItHasASizeAndDrawsNothing) {
    Ref<Sprite> sprite = Sprite::create();
    sprite->setContentSize({20, 10});
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    drawFrame(sprite);
    EXPECT_EQ(renderer().getQuadCount(), 0u);
}

TEST_F(SpriteTest, AMissingOrBrokenImageIsReportedAsSuchAndGivesAnEmptySprite) {
    Ref<Sprite> sprite = Sprite::create("nowhere/missing.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "missing:" + std::string(assetKindName(AssetKind::Image)) + ":nowhere/missing.png");

    writeText("garbage.png", "this is not a picture");
    Ref<Sprite> broken = Sprite::create("garbage.png");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->getTexture(), nullptr);
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix.
    EXPECT_EQ(reports.back().rfind("bad:", 0), 0u) << reports.back();  // found, but not a picture
    EXPECT_NE(reports.back().find("garbage.png"), std::string::npos);
}

TEST_F(SpriteTest, JpegImagesLoadToo) {
    std::vector<std::uint8_t> rgb(16 * 16 * 3, 0);
    for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i + 2] = 255;
    // The surface uses the vector's memory without copying it, so the vector has to outlive it. A
    // row is 16 pixels of 3 bytes, hence the pitch of 48.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), 16, 16, 24, 48, SDL_PIXELFORMAT_RGB24);
    ASSERT_EQ(IMG_SaveJPG(surface, (folder() + "/blue.jpg").c_str(), 95), 0);
    SDL_FreeSurface(surface);
    Ref<Sprite> sprite = Sprite::create("blue.jpg");
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
    sprite->setPosition(32, 32);
    // JPEG is lossy, so the blue may come back slightly off; 8 is the tolerance for that.
    EXPECT_TRUE(near(pixel(drawFrame(sprite), 32, 32), kBlue, 8));
}

TEST_F(SpriteTest, TrimmedFrameSitsInsideItsFullSize) {
    Texture2D* texture = TextureCache::getInstance().addImage(writeSolid("trim.png", 8, 8, kRed));
    // The drawn 8 x 8 part of a 20 x 20 picture, moved 3 right and 2 up from the centre.
    Ref<SpriteFrame> frame =
        SpriteFrame::createWithTexture(texture, Rect(0, 0, 8, 8), false, Vec2(3, 2), Size(20, 20));
    Ref<Sprite> sprite = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
    const Quad& q = sprite->getQuad();
    // The margin left by trimming is (20 - 8) / 2 = 6 on each side. Adding the offset gives 6 + 3
    // = 9 from the left and 6 + 2 = 8 from the bottom, and the far corner lies 8 further on.
    EXPECT_FLOAT_EQ(q.bl.x, 9);
    EXPECT_FLOAT_EQ(q.bl.y, 8);
    EXPECT_FLOAT_EQ(q.tr.x, 17);
    EXPECT_FLOAT_EQ(q.tr.y, 16);
}

TEST_F(SpriteTest, ColourLayerIsBlackAndOpaqueByDefault) {
    Ref<LayerColor> layer = LayerColor::create();
    EXPECT_EQ(layer->getColor(), Color3B::BLACK);
    EXPECT_EQ(layer->getOpacity(), 255);
    // White, so that anything drawn at opacity 0 would stand out against the black clear.
    layer->setColor(Color3B::WHITE);
    layer->setOpacity(0);
    Image frame = drawFrame(layer);
    EXPECT_TRUE(near(pixel(frame, 10, 10), kBlack));
}

using Scale9Test = RenderTest;

TEST_F(Scale9Test, CornersKeepTheirSizeAndTheCapInsetsAreTheCentre) {
    Texture2D* texture = TextureCache::getInstance().addImage(writeSolid("plate.png", 90, 90, kRed));
    Ref<Scale9Sprite> plate =
        Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture), Rect(14, 14, 62, 62));
    plate->setContentSize({200, 100});
    const auto& quads = plate->getQuads();
    ASSERT_EQ(quads.size(), 9u);
    std::set<float> xs, ys;
    // Neighbouring patches share their edges, so the nine quads leave just four different values
    // on each axis.
    for (const Quad& q : quads) xs.insert({q.bl.x, q.tr.x}), ys.insert({q.bl.y, q.tr.y});
    // The right cap is 90 - 14 - 62 = 14, so the centre ends at 200 - 14 = 186 across and 100 - 14
    // = 86 up.
    EXPECT_EQ(xs, (std::set<float>{0, 14, 186, 200}));
    EXPECT_EQ(ys, (std::set<float>{0, 14, 86, 100}));
    // The corner patch maps to the picture's corner and no more.
    const Quad& corner = quads[0];
    // Texture coordinates run from 0 to 1 over the 90 pixels, so a cap of 14 takes 14/90 of them.
    EXPECT_FLOAT_EQ(corner.tr.u - corner.bl.u, 14.0f / 90);

    // Insets count y from the picture's top; uneven ones tell the two ways apart.
    plate->setCapInsets(Rect(10, 5, 20, 70));  // left 10, right 60, top 5, bottom 15
    xs.clear(), ys.clear();
    for (const Quad& q : plate->getQuads()) xs.insert({q.bl.x, q.tr.x}), ys.insert({q.bl.y, q.tr.y});
    // Across, the right cap of 60 starts at 200 - 60 = 140. Upwards, the bottom cap of 15 comes
    // first and the top one of 5 starts at 95; with y counted the wrong way the edges would be 5
    // and 85.
    EXPECT_EQ(xs, (std::set<float>{0, 10, 140, 200}));
    EXPECT_EQ(ys, (std::set<float>{0, 15, 95, 100}));

    // Smaller than the caps: the caps shrink in proportion and no patch turns inside out.
    plate->setContentSize({14, 100});
    // Caps of 10 and 60 do not fit into 14; scaled by 14/70 they are 2 and 12, with nothing left
    // between them. Equal edges are therefore allowed here, crossed ones are not.
    for (const Quad& q : plate->getQuads()) EXPECT_LE(q.bl.x, q.tr.x);
}

TEST_F(Scale9Test, ACentreWithNoWidthOrHeightIsKeptAndItsLineStretches) {
    Texture2D* texture = TextureCache::getInstance().addImage(writeSolid("bar.png", 90, 30, kRed));
    // A centre of no width at x 14 stretches horizontally only; the height keeps its own insets.
    Ref<Scale9Sprite> bar =
        Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture), Rect(14, 10, 0, 10));
    bar->setContentSize({200, 30});
    std::set<float> xs, ys;
    for (const Quad& q : bar->getQuads()) xs.insert({q.bl.x, q.tr.x}), ys.insert({q.bl.y, q.tr.y});
    // The right cap is 90 - 14 - 0 = 76 wide and starts at 200 - 76 = 124. The height equals the
    // picture's own 30, so those edges stay at its thirds.
    EXPECT_EQ(xs, (std::set<float>{0, 14, 124, 200}));
    EXPECT_EQ(ys, (std::set<float>{0, 10, 20, 30}));
    ASSERT_EQ(bar->getQuads().size(), 9u);  // the middle column is a line of pixels, stretched
    // Index 4 of nine is the centre patch whether they are ordered by rows or by columns.
    const Quad& middle = bar->getQuads()[4];
    EXPECT_FLOAT_EQ(middle.bl.x, 14);
    EXPECT_FLOAT_EQ(middle.tr.x, 124);
    EXPECT_FLOAT_EQ(middle.bl.u, middle.tr.u);

    // Only the all-zero rectangle means "unset": the middle thirds.
    bar->setCapInsets(Rect());
    xs.clear();
    for (const Quad& q : bar->getQuads()) xs.insert({q.bl.x, q.tr.x});
    // A third of 90 is 30, so the caps end at 30 and start at 200 - 30 = 170.
    EXPECT_EQ(xs, (std::set<float>{0, 30, 170, 200}));
}

TEST_F(Scale9Test, TrimmedFramesAreSlicedAsTheirWholePicture) {
    // A 30 x 30 picture of which only the middle 10 x 10 is stored (the rest was transparent).
    Texture2D* texture = TextureCache::getInstance().addImage(writeSolid("core.png", 10, 10, kRed));
    Ref<SpriteFrame> frame =
        SpriteFrame::createWithTexture(texture, Rect(0, 0, 10, 10), false, {}, Size(30, 30));
    Ref<Scale9Sprite> plate = Scale9Sprite::createWithSpriteFrame(frame, Rect(10, 10, 10, 10));
    EXPECT_EQ(plate->getContentSize(), Size(30, 30));
    plate->setContentSize({60, 40});
    // Only the centre patch holds stored pixels; it stretches over the middle of the new size.
    ASSERT_EQ(plate->getQuads().size(), 1u);
    const Quad& q = plate->getQuads()[0];
    // The cap insets are counted in the full 30 x 30 picture, so the trimmed margins of 10 still
    // act as caps: the centre runs from 10 to 60 - 10 = 50 across and to 40 - 10 = 30 up. The
    // stored pixels fill the texture, so u spans 0 to 1.
    EXPECT_FLOAT_EQ(q.bl.x, 10);
    EXPECT_FLOAT_EQ(q.tr.x, 50);
    EXPECT_FLOAT_EQ(q.bl.y, 10);
    EXPECT_FLOAT_EQ(q.tr.y, 30);
    EXPECT_FLOAT_EQ(q.bl.u, 0);
    EXPECT_FLOAT_EQ(q.tr.u, 1);
}

TEST_F(Scale9Test, AMissingFrameIsReportedAndDrawsNothing) {
    Ref<Scale9Sprite> plate =
        Scale9Sprite::createWithSpriteFrameName("absent_plate.png", Rect(14, 14, 62, 62));
    ASSERT_TRUE(plate);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("absent_plate.png"), std::string::npos);
    // Layout has to go on working without a picture, so the size set here is kept though no quad
    // is made.
    plate->setContentSize({40, 20});
    EXPECT_EQ(plate->getContentSize(), Size(40, 20));
    drawFrame(plate);
    EXPECT_EQ(renderer().getQuadCount(), 0u);
}

TEST_F(Scale9Test, ColourAndOpacityReachEveryPatch) {
    Texture2D* texture = TextureCache::getInstance().addImage(
        writeSolid("plate-white.png", 30, 30, Color4B(255, 255, 255, 255)));
    Ref<Scale9Sprite> plate =
        Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture), Rect(10, 10, 10, 10));
    plate->setContentSize({60, 60});
    plate->setPosition(32, 32);
    plate->setColor(Color3B{0, 255, 0});
    plate->setOpacity(128);
    Image frame = drawFrame(plate);
    // The plate covers 2 to 62 with caps of 10, so the probes hit two opposite corners, the centre
    // and the bottom edge.
    for (auto [x, y] : {std::pair{4, 4}, {32, 32}, {60, 60}, {32, 4}})
        EXPECT_TRUE(near(pixel(frame, x, y), Color4B(0, 128, 0, 255))) << x << "," << y;
}

using ProgressTest = RenderTest;

TEST_F(ProgressTest, PercentageIsClamped) {
    // Scale9Test uses the name bar.png for a 90 x 30 picture; this one loads at its own size
    // because the cache was emptied when that suite ended.
    Ref<ProgressTimer> timer = ProgressTimer::create(Sprite::create(writeSolid("bar.png", 20, 10, kRed)));
    // One value above the range, one below it, and one inside that must come back unchanged.
    for (auto [given, kept] : {std::pair{150.0f, 100.0f}, {-5.0f, 0.0f}, {42.0f, 42.0f}}) {
        timer->setPercentage(given);
        EXPECT_FLOAT_EQ(timer->getPercentage(), kept);
    }
}

TEST_F(ProgressTest, BarFillsFromTheMidpointAlongTheRate) {
    Ref<ProgressTimer> timer = ProgressTimer::create(Sprite::create(writeSolid("bar.png", 20, 10, kRed)));
    timer->setType(ProgressTimer::Type::Bar);
    timer->setMidpoint({0, 0});
    timer->setBarChangeRate({1, 0});
    timer->setPercentage(25);
    ASSERT_EQ(timer->getQuads().size(), 1u);
    const Quad& q = timer->getQuads()[0];
    // A quarter of the 20 points is 5, growing from the left edge. The rate is 0 in y, so the bar
    // keeps its full height of 10.
    EXPECT_FLOAT_EQ(q.bl.x, 0);
    EXPECT_FLOAT_EQ(q.tr.x, 5);
    EXPECT_FLOAT_EQ(q.tr.y, 10);

    timer->setMidpoint({1, 0});  // from the right
    // The same 5 points now end at the right edge and start at 20 - 5 = 15. The quads follow the
    // new midpoint without the percentage being set again.
    EXPECT_FLOAT_EQ(timer->getQuads()[0].bl.x, 15);
    EXPECT_FLOAT_EQ(timer->getQuads()[0].tr.x, 20);
}

TEST_F(ProgressTest, RadialSweepsClockwiseFromTheTop) {
    Ref<ProgressTimer> timer = ProgressTimer::create(Sprite::create(writeSolid("disc.png", 40, 40, kRed)));
    timer->setPosition(32, 32);
    timer->setPercentage(25);  // the upper right quarter
    Image quarter = drawFrame(timer);
    // The disc covers 12 to 52 around 32, and the probes at 22 and 42 sit ten points from its
    // centre lines, one in each quarter, away from the edges of the sweep.
    EXPECT_TRUE(near(pixel(quarter, 42, 42), kRed));
    EXPECT_TRUE(near(pixel(quarter, 22, 42), kBlack));
    EXPECT_TRUE(near(pixel(quarter, 42, 22), kBlack));

    timer->setPercentage(75);  // all but the upper left
    Image most = drawFrame(timer);
    EXPECT_TRUE(near(pixel(most, 42, 22), kRed));
    EXPECT_TRUE(near(pixel(most, 22, 22), kRed));
    EXPECT_TRUE(near(pixel(most, 22, 42), kBlack));

    // The percentage stays at 75, so the open quarter moves to the other side of the top: the
    // upper left is now filled first and the upper right is left out.
    timer->setReverseDirection(true);  // anticlockwise: all but the upper right
    Image reversed = drawFrame(timer);
    EXPECT_TRUE(near(pixel(reversed, 22, 42), kRed));
    EXPECT_TRUE(near(pixel(reversed, 42, 42), kBlack));
}

}  // namespace
}  // namespace eng::test
