/*
 * Loads small atlases written to the test folder and checks both the frame data and the drawn
 * pixels. The fixture writes a plist with three frames over one red and green texture; tests take
 * it through the SpriteFrameCache and TextureCache singletons and read back sizes, loaded state or
 * a rendered image. Problems arrive as strings in the inherited `reports`. Whether an unused atlas
 * may go depends on who still holds its frames and texture, so the release pool is drained before
 * the cache is asked to drop it.
 */
#include "RenderFixture.h"

#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace eng::test {
namespace {

class AtlasTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        // 32 x 32: the top half red, the bottom half green; the stored block of the rotated frame (8 wide,
        // 16 tall at x 16) is red on top and green below too.
        writeImage("sheet/atlas.png", 32, 32, [](int, int y) { return y < 16 ? kRed : kGreen; });
        // The turned frame gives its upright size, 16 by 8, but is stored 8 by 16 from (16, 8) to
        // (24, 24). The colours change at y 16, so its first 8 stored rows are red and its last 8
        // green. The trimmed frame is 8 by 8 pixels cut from a 12 by 10 source and lies wholly in
        // the green half.
        writeText("sheet/atlas.plist", plist(R"(
            <key>red.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
              <key>width</key><integer>16</integer><key>height</key><integer>16</integer></dict>
            <key>trimmed green.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>16</integer>
              <key>width</key><integer>8</integer><key>height</key><integer>8</integer>
              <key>offsetX</key><real>2</real><key>offsetY</key><real>-1</real>
              <key>sourceWidth</key><integer>12</integer><key>sourceHeight</key><integer>10</integer></dict>
            <key>turned.png</key><dict><key>x</key><integer>16</integer><key>y</key><integer>8</integer>
              <key>width</key><integer>16</integer><key>height</key><integer>8</integer>
              <key>rotated</key><true/></dict>)",
                                             "atlas.png"));
    }
    void TearDown() override {
        // The cache is a singleton, so frames left in it would be found by the next test; they go
        // before the base fixture is torn down.
        SpriteFrameCache::getInstance().removeSpriteFrames();
        RenderTest::TearDown();
    }
    // Wraps the frame entries in the smallest plist these tests need. The texture name is taken
    // relative to the plist's own folder: atlas.png in sheet/atlas.plist becomes sheet/atlas.png.
    static std::string plist(const std::string& frames, const std::string& texture) {
        return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>frames</key><dict>)" +
               frames + "</dict><key>metadata</key><dict><key>texture</key><string>" + texture +
               "</string></dict></dict></plist>";
    }
    SpriteFrameCache& cache() { return SpriteFrameCache::getInstance(); }
};

TEST_F(AtlasTest, FramesCarryRectOffsetSourceSizeAndTexture) {
    cache().addSpriteFramesWithFile("sheet/atlas.plist");
    EXPECT_TRUE(reports.empty()) << reports.front();
    SpriteFrame* red = cache().getSpriteFrameByName("red.png");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->getRectInPixels(), Rect(0, 0, 16, 16));
    EXPECT_EQ(TextureCache::getInstance().getTextureFilePath(red->getTexture()),
              folder() + "/sheet/atlas.png");

    SpriteFrame* trimmed = cache().getSpriteFrameByName("trimmed green.png");
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->getOffset(), Vec2(2, -1));
    EXPECT_EQ(trimmed->getOriginalSize(), Size(12, 10));
    // The sprite takes the size of the untrimmed source, so trimming does not change a layout
    // built on it.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("trimmed green.png")->getContentSize(), Size(12, 10));
}

TEST_F(AtlasTest, RotatedFrameDrawsUpright) {
    cache().addSpriteFramesWithFile("sheet/atlas.plist");
    Ref<Sprite> sprite = Sprite::create("#turned.png");
    EXPECT_EQ(sprite->getContentSize(), Size(16, 8));
    // Centred at x 32 and 16 wide, the sprite covers x 24 to 40. The probes at 27 and 37 fall well
    // inside its left and right halves, away from the seam at 32.
    sprite->setPosition(32, 32);
    Image frame = drawFrame(sprite);
    // Stored red on top and green below, turned back upright: red on the left, green on the right.
    EXPECT_TRUE(near(pixel(frame, 27, 32), kRed));
    EXPECT_TRUE(near(pixel(frame, 37, 32), kGreen));
}

TEST_F(AtlasTest, LoadingTwiceIsHarmlessAndRemovedFramesStayValidForTheirHolders) {
    cache().addSpriteFramesWithFile("sheet/atlas.plist");
    cache().addSpriteFramesWithFile("sheet/atlas.plist");
    EXPECT_EQ(cache().size(), 3u);
    // Taken before the removals, so the sprite is what keeps its frame and texture alive once both
    // caches have dropped them.
    Ref<Sprite> held = Sprite::create("#red.png");
    cache().removeSpriteFramesFromFile("sheet/atlas.plist");
    TextureCache::getInstance().removeTextureForKey("sheet/atlas.png");
    EXPECT_EQ(cache().findSpriteFrame("red.png"), nullptr);
    EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded("sheet/atlas.plist"));
    held->setPosition(32, 32);
    Image frame = drawFrame(held);
    EXPECT_TRUE(near(pixel(frame, 32, 32), kRed));
}

TEST_F(AtlasTest, AReloadableAtlasGoesOnceNothingDrawsFromItAndComesBackWhole) {
    writeSolid("sheet/kept.png", 8, 8, kBlue);
    writeText("sheet/kept.plist", plist(R"(<key>kept.png</key><dict><key>x</key><integer>0</integer>
        <key>y</key><integer>0</integer><key>width</key><integer>8</integer><key>height</key>
        <integer>8</integer></dict>)",
                                        "kept.png"));
    // What is released at the end of a frame counts only after it: as the engine does, let go after it.
    auto releaseUnused = [this] {
        ReleasePool::current().drain();
        cache().removeUnusedSpriteFrames();
    };
    cache().addReloadableSpriteFrames("sheet/atlas.plist");
    cache().addSpriteFramesWithFile("sheet/kept.plist");  // loaded the usual way: it stays
    // A bare pointer holds nothing; it stays valid below because the atlas or byTexture keeps the
    // texture.
    Texture2D* texture = cache().getSpriteFrameByName("red.png")->getTexture();
    {
        // In use while a sprite holds one of its frames, or a sprite holds its texture alone.
        Ref<Sprite> byFrame = Sprite::create("#turned.png");
        releaseUnused();
        EXPECT_TRUE(cache().isSpriteFramesWithFileLoaded("sheet/atlas.plist"));
        // byTexture is made before byFrame goes, so the atlas is never without a user; the next
        // check then shows that holding the texture alone is enough.
        Ref<Sprite> byTexture = Sprite::createWithTexture(texture);
        byFrame = nullptr;
        releaseUnused();
        EXPECT_TRUE(cache().isSpriteFramesWithFileLoaded("sheet/atlas.plist"));
    }
    // Both sprites left with the block, so the three atlas frames may go now: four in the cache
    // become one.
    releaseUnused();
    EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded("sheet/atlas.plist"));
    EXPECT_EQ(cache().size(), 1u);  // kept.png alone
    EXPECT_TRUE(cache().isSpriteFramesWithFileLoaded("sheet/kept.plist"));
    // Its texture is now held by the texture cache alone, which may let it go too.
    TextureCache::getInstance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("sheet/atlas.png"), nullptr);
    EXPECT_NE(TextureCache::getInstance().getTextureForKey("sheet/kept.png"), nullptr);

    cache().addReloadableSpriteFrames("sheet/atlas.plist");
    EXPECT_EQ(cache().size(), 4u);
    Ref<Sprite> sprite = Sprite::create("#turned.png");
    sprite->setPosition(32, 32);
    Image frame = drawFrame(sprite);
    EXPECT_TRUE(near(pixel(frame, 27, 32), kRed));
    EXPECT_TRUE(near(pixel(frame, 37, 32), kGreen));

    // Asked for the usual way as well, it stays.
    sprite = nullptr;
    // An ordinary load on top of a reloadable one wins: the atlas has no user here, yet the
    // release leaves it.
    cache().addSpriteFramesWithFile("sheet/atlas.plist");
    releaseUnused();
    EXPECT_TRUE(cache().isSpriteFramesWithFileLoaded("sheet/atlas.plist"));
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(AtlasTest, AFrameOfAnAtlasLetGoBringsItBackButNotOneRemovedForGood) {
    // A screen that stays open may build more of itself from its atlas after the atlas was let go.
    cache().addReloadableSpriteFrames("sheet/atlas.plist");
    ReleasePool::current().drain();
    cache().removeUnusedSpriteFrames();
    TextureCache::getInstance().removeUnusedTextures();
    ASSERT_FALSE(cache().isSpriteFramesWithFileLoaded("sheet/atlas.plist"));
    // Looking up one name reloads the atlas it belonged to, all three frames, without a report.
    // The cache must therefore remember the frame names of an atlas it let go.
    Ref<Sprite> sprite = Sprite::createWithSpriteFrameName("turned.png");
    EXPECT_TRUE(cache().isSpriteFramesWithFileLoaded("sheet/atlas.plist"));
    EXPECT_EQ(cache().size(), 3u);
    sprite->setPosition(32, 32);
    Image frame = drawFrame(sprite);
    EXPECT_TRUE(near(pixel(frame, 27, 32), kRed));
    EXPECT_TRUE(near(pixel(frame, 37, 32), kGreen));
    EXPECT_TRUE(reports.empty()) << reports.front();

    // Let go again, then removed on purpose: its frames are missing from then on.
    sprite = nullptr;
    ReleasePool::current().drain();
    cache().removeUnusedSpriteFrames();
    // The atlas is not loaded at this point; removing it by file still has to make the cache
    // forget the names, or the lookup below would bring it back.
    cache().removeSpriteFramesFromFile("sheet/atlas.plist");
    EXPECT_EQ(cache().getSpriteFrameByName("red.png"), nullptr);
    EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded("sheet/atlas.plist"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "missing:" + std::string(assetKindName(AssetKind::Frame)) + ":red.png");
}

TEST_F(AtlasTest, AMissingFrameGivesNullAndIsReported) {
    cache().addSpriteFramesWithFile("sheet/atlas.plist");
    EXPECT_EQ(cache().getSpriteFrameByName("nope.png"), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "missing:" + std::string(assetKindName(AssetKind::Frame)) + ":nope.png");
    Ref<Sprite> sprite = Sprite::createWithSpriteFrameName("nope.png");  // reported, empty, no crash
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getTexture(), nullptr);
}

TEST_F(AtlasTest, BrokenAtlasesAreReportedWithTheirFileAndAddNothing) {
    const std::string rect = "<key>x</key><integer>0</integer><key>y</key><integer>0</integer>";
    struct Case {
        const char* name;
        std::string text;  // empty: no file at all
        const char* why;
    };
    // The outside case asks for 40 pixels from x 0 of a texture 32 wide. The size in the
    // no-texture case is valid, so only its absent gone.png can be at fault.
    std::vector<Case> cases{
        {"missing.plist", "", "not found"},
        {"not-xml.plist", "frames = red", ""},
        {"no-frames.plist", R"(<plist version="1.0"><dict><key>other</key><string>x</string></dict></plist>)",
         "frames"},
        {"no-size.plist", plist("<key>a.png</key><dict>" + rect + "</dict>", "atlas.png"), "has no width"},
        {"outside.plist",
         plist("<key>a.png</key><dict>" + rect +
                   "<key>width</key><integer>40</integer><key>height</key><integer>4</integer></dict>",
               "atlas.png"),
         "outside"},
        {"no-texture.plist",
         plist("<key>a.png</key><dict>" + rect +
                   "<key>width</key><integer>4</integer><key>height</key><integer>4</integer></dict>",
               "gone.png"),
         "texture"},
    };
    for (const Case& c : cases) {
        reports.clear();
        std::string file = std::string("sheet/") + c.name;
        if (!c.text.empty())
            writeText(file, c.text);
        cache().addSpriteFramesWithFile(file);
        // Checked for each case, so a failed load leaves no frames behind to hide the next one's
        // result.
        EXPECT_EQ(cache().size(), 0u) << c.name;
        // One report has to meet all three conditions: start with bad:, name the file and give the
        // reason. rfind with position 0 tests the start only, and other reports beside it are
        // allowed.
        bool named = false;
        for (const auto& r : reports)
            named = named || (r.rfind("bad:", 0) == 0 && r.find(c.name) != std::string::npos &&
                              r.find(c.why) != std::string::npos);
        EXPECT_TRUE(named) << c.name << ": " << (reports.empty() ? "no report" : reports.back());
    }
}

}  // namespace
}  // namespace eng::test
