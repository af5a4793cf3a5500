#include "RenderFixture.h"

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

TEST_F(TextureCacheTest, AFileTextureDrawnSmallSamplesItsSmallerLevelsWhetherLoadedNowOrOnAWorker) {
    // Red and blue one-pixel stripes: drawn at a quarter size, the levels blend them; a missing or
    // incomplete level would sample black, and level 0 alone would alias to one of the two colours.
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "loaded on a worker" : "loaded at once");
        const std::string file = async ? "stripes-async.png" : "stripes.png";
        writeImage(file, 32, 32, [](int x, int) { return x % 2 ? kBlue : kRed; });
        Texture2D* texture = nullptr;
        if (async) {
            cache().addImageAsync(file, [&](Texture2D* t) { texture = t; });
            ASSERT_TRUE(runFramesUntil([&] { return texture != nullptr; }));
        } else {
            texture = cache().addImage(file);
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

}  // namespace
}  // namespace eng::test
