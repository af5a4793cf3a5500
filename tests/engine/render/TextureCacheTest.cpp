#include "RenderFixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/system/MainThreadQueue.h"

namespace eng::test {
namespace {

class TextureCacheTest : public RenderTest {
  protected:
    void TearDown() override {
        cache().removeAllTextures();
        RenderTest::TearDown();
    }
    static TextureCache& cache() { return TextureCache::getInstance(); }

    // Runs "frames" (drains of the engine-thread queue) until `done` holds; the worker needs real time.
    template <class Done>
    static bool runFramesUntil(Done done) {
        for (int frame = 0; frame < 2000 && !done(); ++frame) {
            MainThreadQueue::instance().drain();
            if (!done())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
};

TEST_F(TextureCacheTest, AsyncLoadCallsBackOnceOnALaterFrame) {
    writeSolid("async.png", 4, 4, kRed);
    int calls = 0;
    Texture2D* loaded = nullptr;
    cache().addImageAsync("async.png", [&](Texture2D* t) { ++calls, loaded = t; });
    EXPECT_EQ(calls, 0);  // never inside the call
    ASSERT_TRUE(runFramesUntil([&] { return calls > 0; }));
    for (int i = 0; i < 3; ++i) MainThreadQueue::instance().drain();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded, cache().getTextureForKey("async.png"));
    EXPECT_EQ(cache().getTextureFilePath(loaded), folder() + "/async.png");
    EXPECT_EQ(loaded->getPixelsWide(), 4);

    // Already cached: still a later frame, still once.
    int cachedCalls = 0;
    cache().addImageAsync("async.png", [&](Texture2D* t) { cachedCalls += t == loaded; });
    EXPECT_EQ(cachedCalls, 0);
    MainThreadQueue::instance().drain();
    MainThreadQueue::instance().drain();
    EXPECT_EQ(cachedCalls, 1);
}

TEST(ImageMipmapTest, EachLevelHalvesTheOneBeforeAndAveragesWhatItCovers) {
    // 5 x 3, premultiplied grey levels 0, 40, 80, ... along each row, the rows 0, 1, 2 apart.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) rgba.insert(rgba.end(), {std::uint8_t(40 * x + y), 0, 0, 255});
    Image image;
    image.initWithRawData(rgba.data(), 5, 3);
    image.buildMipmaps();
    const auto& levels = image.getMipmaps();
    ASSERT_EQ(levels.size(), 2u);  // 2 x 1, then 1 x 1
    ASSERT_EQ(levels[0].size(), 2u * 1 * 4);
    ASSERT_EQ(levels[1].size(), 1u * 1 * 4);
    EXPECT_EQ(levels[0][0], (0 + 40 + 1 + 41 + 2) / 4);  // rows 0 and 1, columns 0 and 1
    EXPECT_EQ(levels[0][4], (80 + 120 + 81 + 121 + 2) / 4);
    EXPECT_EQ(levels[0][3], 255);
    EXPECT_EQ(levels[1][0], (levels[0][0] + levels[0][4] + levels[0][0] + levels[0][4] + 2) / 4);
}

TEST_F(TextureCacheTest, AMipmappedTextureDrawnSmallSamplesItsSmallerLevelsWhetherLoadedNowOrOnAWorker) {
    // Red and blue one-pixel stripes: drawn at a quarter size, the levels blend them; a missing or
    // incomplete level would sample black, and level 0 alone would alias to one of the two colours.
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "loaded on a worker" : "loaded at once");
        const std::string file = async ? "stripes-async.png" : "stripes.png";
        writeImage(file, 32, 32, [](int x, int) { return x % 2 ? kBlue : kRed; });
        Texture2D* texture = nullptr;
        if (async) {
            cache().addImageAsync(
                file, [&](Texture2D* t) { texture = t; }, Texture2D::Mipmaps::Yes);
            ASSERT_TRUE(runFramesUntil([&] { return texture != nullptr; }));
        } else {
            texture = cache().addImage(file, Texture2D::Mipmaps::Yes);
        }
        ASSERT_TRUE(texture);
        Ref<Sprite> sprite = Sprite::createWithTexture(texture);
        sprite->setScale(0.25f);
        sprite->setPosition(32, 32);
        Image frame = drawFrame(sprite);
        EXPECT_TRUE(near(pixel(frame, 32, 32), Color4B{128, 0, 128, 255}, 8))
            << int(pixel(frame, 32, 32).r) << "," << int(pixel(frame, 32, 32).b);
    }
}

TEST_F(TextureCacheTest, RequestsForOneFileWhileItLoadsEachGetTheirCallback) {
    writeSolid("shared.png", 4, 4, kBlue);
    writeSolid("other.png", 4, 4, kGreen);
    std::map<std::string, int> calls;
    cache().addImageAsync("shared.png", [&](Texture2D*) { ++calls["first"]; });
    cache().addImageAsync("shared.png", [&](Texture2D*) { ++calls["second"]; });
    cache().addImageAsync("other.png", [&](Texture2D*) { ++calls["other"]; });
    ASSERT_TRUE(runFramesUntil([&] { return calls.size() == 3; }));
    for (int i = 0; i < 3; ++i) MainThreadQueue::instance().drain();
    EXPECT_EQ(calls, (std::map<std::string, int>{{"first", 1}, {"other", 1}, {"second", 1}}));
    EXPECT_EQ(cache().size(), 2u);
}

TEST_F(TextureCacheTest, LoadsDecodedTogetherAreHandedOutInTheOrderAskedWhicheverWorkerFinishedFirst) {
    // The large file first, so that the small ones tend to finish before it on the other workers.
    const std::vector<std::string> files = {"large.png", "a.png", "b.png", "c.png", "d.png", "e.png"};
    writeSolid(files[0], 512, 512, kRed);
    for (std::size_t i = 1; i < files.size(); ++i) writeSolid(files[i], 2, 2, kGreen);
    std::vector<std::string> order;
    for (const std::string& file : files)
        cache().addImageAsync(file, [&order, file](Texture2D* t) { order.push_back(t ? file : "null"); });
    for (int wait = 0; wait < 5000 && cache().loadsInWorker() > 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(cache().loadsInWorker(), 0);
    ASSERT_TRUE(runFramesUntil([&] { return order.size() == files.size(); }));
    EXPECT_EQ(order, files);
}

TEST_F(TextureCacheTest, LoadsCompleteInTheOrderAskedWhileAnEarlierOneIsStillDecoding) {
    // Frames run while the large file decodes: the small ones, done first, wait for it.
    const std::vector<std::string> files = {"huge.png", "f.png", "g.png"};
    writeSolid(files[0], 2048, 2048, kRed);
    for (std::size_t i = 1; i < files.size(); ++i) writeSolid(files[i], 2, 2, kGreen);
    std::vector<std::string> order;
    for (const std::string& file : files)
        cache().addImageAsync(file, [&order, file](Texture2D* t) { order.push_back(t ? file : "null"); });
    ASSERT_TRUE(runFramesUntil([&] { return order.size() == files.size(); }));
    EXPECT_EQ(order, files);
}

TEST_F(TextureCacheTest, FailedAsyncLoadsReportAndCallBackWithNull) {
    writeText("junk.png", "not an image");
    int calls = 0;
    bool allNull = true;
    auto callback = [&](Texture2D* t) { ++calls, allNull = allNull && t == nullptr; };
    cache().addImageAsync("absent.png", callback);
    cache().addImageAsync("junk.png", callback);
    ASSERT_TRUE(runFramesUntil([&] { return calls == 2; }));
    EXPECT_TRUE(allNull);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].rfind("missing:", 0), 0u) << reports[0];
    EXPECT_NE(reports[0].find("absent.png"), std::string::npos);
    EXPECT_NE(reports[1].find("junk.png"), std::string::npos);
    EXPECT_EQ(reports[1].rfind("bad:", 0), 0u);
}

TEST_F(TextureCacheTest, RemovedTexturesStayValidForTheirHolders) {
    Ref<Texture2D> held = cache().addImage(writeSolid("keep.png", 4, 4, kRed));
    ASSERT_TRUE(held);
    EXPECT_EQ(cache().addImage("keep.png"), held.get());  // cached
    cache().removeTexture(held);
    EXPECT_EQ(cache().getTextureForKey("keep.png"), nullptr);
    EXPECT_EQ(held->getPixelsWide(), 4);
    EXPECT_NE(cache().addImage("keep.png"), nullptr);  // loads anew
    ReleasePool::current().drain();                    // the end of the frame: only the cache holds it
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().size(), 0u);
}

TEST_F(TextureCacheTest, UnusedTexturesGoLongestAskedForFirstDownToWhatMayBeKept) {
    for (const char* name : {"a.png", "b.png", "c.png"}) writeSolid(name, 4, 4, kRed);
    constexpr std::size_t kOne = 4 * 4 * 4;
    cache().addImage("a.png");
    Ref<Texture2D> held = cache().addImage("b.png");
    cache().addImage("c.png");
    cache().addImage("a.png");  // asked for again: now the most recent of the unheld
    ReleasePool::current().drain();
    EXPECT_EQ(cache().getStoredBytes(), 3 * kOne);

    cache().removeUnusedTextures(kOne);
    EXPECT_EQ(cache().getTextureForKey("c.png"), nullptr);
    EXPECT_NE(cache().getTextureForKey("a.png"), nullptr);
    cache().removeUnusedTextures(0);
    EXPECT_EQ(cache().getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(cache().getTextureForKey("b.png"), held.get());  // held: never let go
    EXPECT_EQ(cache().getStoredBytes(), kOne);
}

TEST_F(TextureCacheTest, TexturesLetGoLoadAgainAsTheyWereWhenDrawn) {
    Texture2D* hidden = cache().addImage(writeSolid("hidden.png", 8, 8, kBlue));
    Texture2D* kept = cache().addImage(writeSolid("kept.png", 8, 8, kGreen));
    const std::uint8_t white[4] = {255, 255, 255, 255};
    Ref<Texture2D> fromPixels = create<Texture2D>(white, 1, 1, 1.0f);
    ASSERT_TRUE(hidden && kept && fromPixels);
    Ref<Sprite> sprite = Sprite::createWithTexture(hidden);
    sprite->setPosition(16, 16);
    const std::size_t hiddenBytes = hidden->getStoredBytes();

    const std::size_t freed =
        cache().letGoOfTextures([&](const Texture2D& texture) { return &texture == kept; });
    EXPECT_EQ(freed, hiddenBytes);
    EXPECT_TRUE(hidden->isLetGo());
    EXPECT_EQ(hidden->getStoredBytes(), 0u);
    EXPECT_FALSE(kept->isLetGo());
    EXPECT_FALSE(fromPixels->letGo());                // pixels without a file have nothing to come back from
    EXPECT_EQ(hidden->getContentSize(), Size(8, 8));  // what frames and layouts count in stays

    // Drawn again, it comes back from its file before the frame shows it.
    const Image frame = drawFrame(sprite);
    EXPECT_TRUE(near(pixel(frame, 16, 16), kBlue)) << pixel(frame, 16, 16);
    EXPECT_FALSE(hidden->isLetGo());
    EXPECT_EQ(hidden->getStoredBytes(), hiddenBytes);

    // Let go and held by nobody, it leaves the cache whatever may be kept, so that a later request loads it
    // afresh; one that holds its memory stays.
    sprite = nullptr;
    ReleasePool::current().drain();  // the end of the frame: only the cache holds it
    cache().letGoOfTextures([&](const Texture2D& texture) { return &texture == kept; });
    cache().removeUnusedTextures(std::size_t(1) << 30);
    EXPECT_EQ(cache().getTextureForKey("hidden.png"), nullptr);
    EXPECT_EQ(cache().getTextureForKey("kept.png"), kept);
}

TEST_F(TextureCacheTest, AnImageDrawnAtHalfItsPixelsIsStoredHalvedAndDrawsTheSameAtAnyDensity) {
    constexpr Color4B kWhite{255, 255, 255, 255};
    // 16 x 16 pixels of art at 2 pixels a point: quarters red, green (top), blue, white (bottom), 8 x 8
    // points on a surface of a pixel a point.
    const auto quarters = [=](int x, int y) {
        return y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kWhite);
    };
    Texture2D::setAssetDensity(2);
    Texture2D::setPixelsPerPoint(1);
    Texture2D* texture = cache().addImage(writeImage("quarters.png", 16, 16, quarters));
    ASSERT_TRUE(texture);
    const auto drawsTheQuarters = [&] {
        // The frame of the green quarter, counted in the file's pixels, and the whole picture.
        Ref<Sprite> whole = Sprite::createWithTexture(texture);
        Ref<Sprite> green = Sprite::createWithTexture(texture, Rect(8, 0, 8, 8));
        whole->setPosition(16, 16);
        green->setPosition(48, 48);
        Ref<Node> root = Node::create();
        root->addChild(whole);
        root->addChild(green);
        const Image frame = drawFrame(root);
        EXPECT_EQ(whole->getContentSize(), Size(8, 8));
        EXPECT_EQ(green->getContentSize(), Size(4, 4));
        EXPECT_TRUE(near(pixel(frame, 14, 18), kRed)) << pixel(frame, 14, 18);
        EXPECT_TRUE(near(pixel(frame, 18, 18), kGreen)) << pixel(frame, 18, 18);
        EXPECT_TRUE(near(pixel(frame, 14, 14), kBlue)) << pixel(frame, 14, 14);
        EXPECT_TRUE(near(pixel(frame, 18, 14), kWhite)) << pixel(frame, 18, 14);
        EXPECT_TRUE(near(pixel(frame, 47, 47), kGreen)) << pixel(frame, 47, 47);
        EXPECT_TRUE(near(pixel(frame, 49, 49), kGreen)) << pixel(frame, 49, 49);
    };
    EXPECT_EQ(texture->getPixelsWide(), 16);
    EXPECT_EQ(texture->getStoredBytes(), 8u * 8 * 4);
    drawsTheQuarters();
    // A window twice as dense draws it at its full size: it loads again whole, as the same texture.
    Texture2D::setPixelsPerPoint(2);
    EXPECT_EQ(texture->getStoredBytes(), 16u * 16 * 4);
    drawsTheQuarters();
    Texture2D::setPixelsPerPoint(1);
    EXPECT_EQ(texture->getStoredBytes(), 8u * 8 * 4);
    Texture2D::setAssetDensity(1);
}

/// Colours of `width` x `height` pixels, straight with alpha (RGBA) and opaque (RGB), each pixel its own.
struct TestPicture {
    std::vector<std::uint8_t> rgba, rgb;
};

TestPicture testPicture(int width, int height) {
    TestPicture picture;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto r = std::uint8_t(30 * x), g = std::uint8_t(35 * y), b = std::uint8_t(200 - 20 * y);
            picture.rgba.insert(picture.rgba.end(), {r, g, b, std::uint8_t(255 - 13 * x - 11 * y)});
            picture.rgb.insert(picture.rgb.end(), {r, g, b});
        }
    return picture;
}

TEST(ImageShrinkTest, DecodingHalvedGivesTheImageThatShrinkingTheWholeOneGives) {
    // Straight colours with alpha in a PNG (read row by row: the halving must average premultiplied colours
    // either way) and opaque ones in a JPEG (halved from its three channels without a four-channel copy).
    // Odd sides leave their last row or column out; a side of one pixel averages along the other only.
    const struct {
        int width, height, halvings, halvedWidth, halvedHeight;
    } cases[] = {{6, 4, 1, 3, 2}, {7, 5, 1, 3, 2}, {1, 5, 1, 1, 2}, {6, 1, 1, 3, 1}, {9, 7, 2, 2, 1}};
    const std::string png = testing::TempDir() + "shrink-source.png";
    const std::string jpeg = testing::TempDir() + "shrink-source.jpg";
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.halvings << " halvings");
        TestPicture picture = testPicture(c.width, c.height);
        Image source;
        source.initWithRawData(picture.rgba.data(), c.width, c.height);
        ASSERT_TRUE(source.saveToPNG(png));
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(picture.rgb.data(), c.width, c.height, 24,
                                                                  c.width * 3, SDL_PIXELFORMAT_RGB24);
        ASSERT_EQ(IMG_SaveJPG(surface, jpeg.c_str(), 95), 0);
        SDL_FreeSurface(surface);
        for (const std::string& path : {png, jpeg}) {
            SCOPED_TRACE(path);
            const auto bytes = FileUtils::getInstance().getDataFromFile(path);
            Image whole, halved;
            std::string error;
            ASSERT_TRUE(whole.decode(bytes.data(), bytes.size(), error)) << error;
            ASSERT_TRUE(halved.decode(bytes.data(), bytes.size(), error, c.halvings)) << error;
            whole.buildMipmaps();
            const std::vector<std::uint8_t> level = whole.getMipmaps()[std::size_t(c.halvings - 1)];
            whole.shrink(c.halvings);
            EXPECT_EQ(whole.getWidth(), c.halvedWidth);
            EXPECT_EQ(whole.getHeight(), c.halvedHeight);
            EXPECT_EQ(whole.getSourceWidth(), c.width);
            EXPECT_EQ(whole.getPixels(), level);
            EXPECT_EQ(halved.getPixels(), level);
            EXPECT_EQ(halved.getWidth(), c.halvedWidth);
            EXPECT_EQ(halved.getSourceHeight(), c.height);
            EXPECT_EQ(halved.isOpaque(), path == jpeg);
        }
    }
    std::filesystem::remove(png);
    std::filesystem::remove(jpeg);
}

TEST(ImageDecodeTest, ACutOffOrDamagedPngFailsWithTheReasonAndLeavesTheImageEmpty) {
    const std::string png = testing::TempDir() + "cut-off.png";
    TestPicture picture = testPicture(64, 48);
    Image source;
    source.initWithRawData(picture.rgba.data(), 64, 48);
    ASSERT_TRUE(source.saveToPNG(png));
    const auto bytes = FileUtils::getInstance().getDataFromFile(png);
    std::filesystem::remove(png);
    std::vector<std::uint8_t> damaged(bytes.begin(), bytes.end());
    damaged[damaged.size() / 2] ^= 0xFF;  // inside the picture's data: its check sum no longer holds
    const std::vector<std::uint8_t> cutOff(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2));
    for (const auto& broken : {cutOff, damaged})
        for (int halvings : {0, 1}) {
            Image image;
            std::string error;
            EXPECT_FALSE(image.decode(broken.data(), broken.size(), error, halvings));
            EXPECT_TRUE(image.empty());
            EXPECT_NE(error.find("PNG"), std::string::npos) << error;
        }
}

}  // namespace
}  // namespace eng::test
