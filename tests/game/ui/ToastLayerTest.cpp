/*
 * Shows notices through the game's helper and follows them from their text and layout to their
 * removal. One static flag allows a single notice at a time, so much of this is about when it
 * rises and falls: at creation, after the three-second run, when the parent leaves the scene and
 * when an unused notice is freed. Tests that show several in turn must end one before asking for
 * the next. Expected texts are read straight from the table files.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/FileUtils.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/ui/PopDialogTestSupport.h"
#include "ui/common/ToastLayer.h"
#include "util/TextTable.h"

namespace {

/// The sheet that holds the notice's plate; the loading screen keeps it loaded in the game.
constexpr const char* kPlateSheet = "tutorial.plist";
constexpr eng::Vec2 kAt{568, 320};

class ToastLayerTest : public dialogtest::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // A notice takes its plate from the frame cache, so the sheet has to be there before the
        // first one is made.
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kPlateSheet);
        parent = eng::Node::create();
        scene()->addChild(parent);
    }

    // Counts by type, so other children of the parent don't matter.
    [[nodiscard]] int notices() const {
        int count = 0;
        for (const auto& child : parent->getChildren())
            count += dynamic_cast<ToastLayer*>(child.get()) ? 1 : 0;
        return count;
    }
    // Gives the first notice or null. The pointer is not owned and goes stale once the notice has
    // removed itself.
    [[nodiscard]] ToastLayer* notice() const {
        for (const auto& child : parent->getChildren())
            if (auto* toast = dynamic_cast<ToastLayer*>(child.get()))
                return toast;
        return nullptr;
    }
    /// The text of a key in a table file as baked.
    static std::string baked(const char* file, const std::string& key) {
        // Bypasses TextTable, so the expected text doesn't come from the lookup being tested.
        return eng::FileUtils::getInstance().getValueMapFromFile(file).at(key).asString();
    }

    eng::Ref<eng::Node> parent;
};

TEST_F(ToastLayerTest, TheTextIsTheKeysInTheCurrentLanguageWithTheSuffixOrTheRawKey) {
    struct Case {
        bool english;
        std::string key;
        bool raw;
        std::string suffix;
        std::string expected;
    };
    const std::string coin = ToastLayer::COIN_NOT_ENOUGH;
    const std::string coinEn = baked(TextTable::FILE_EN, coin);
    const std::string coinCn = baked(TextTable::FILE_CN, coin);
    // If both languages had the same text, the cases below could not tell a wrong language from
    // the right one.
    ASSERT_NE(coinEn, coinCn);
    // An empty key leaves the suffix alone, a raw key is shown as it is and drops the suffix, and
    // an empty key with an empty suffix still makes a notice.
    const Case cases[] = {
        {true, coin, false, "", coinEn},
        {false, coin, false, "", coinCn},
        {true, "", false, "Got 500 coins!", "Got 500 coins!"},
        {false, "", false, "Got 500 coins!", "Got 500 coins!"},
        {true, ToastLayer::NEED_UNLOCK_RANK, false, "30",
         baked(TextTable::FILE_EN, ToastLayer::NEED_UNLOCK_RANK) + "30"},
        {false, ToastLayer::NEED_UNLOCK_RANK, false, "30",
         baked(TextTable::FILE_CN, ToastLayer::NEED_UNLOCK_RANK) + "30"},
        {true, "A text of its own", true, "ignored", "A text of its own"},
        {true, "", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + "|" + c.suffix);
        Util::sUseEnglish = c.english;
        Util::showToastLayer(parent, 3, kAt, c.key, c.raw, c.suffix);
        ToastLayer* shown = notice();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getText(), c.expected);
        EXPECT_EQ(shown->getLabel()->getString(), c.expected);
        // Lowers the flag; otherwise the next case's request would be ignored.
        shown->removeFromParent();
    }
    EXPECT_TRUE(missing.empty()) << missing.front();
}

TEST_F(ToastLayerTest, AMissingKeyShowsTheKeyAndIsReported) {
    Util::showToastLayer(parent, 3, kAt, "toast_no_such_notice");
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->getText(), "toast_no_such_notice");
    EXPECT_EQ(missing, std::vector<std::string>{"text key toast_no_such_notice"});
}

TEST_F(ToastLayerTest, OneAtATimeAndARequestMeanwhileLeavesNoTrace) {
    Util::showToastLayer(parent, 3, kAt, ToastLayer::COIN_NOT_ENOUGH);
    // Ignored, not queued: neither its text nor its place may show up later.
    Util::showToastLayer(parent, 4, {10, 10}, ToastLayer::DIAMOND_NOT_ENOUGH);
    // The factory itself refuses while the flag is up, so callers must expect null.
    EXPECT_EQ(ToastLayer::create(ToastLayer::NO_CARD, false, ""), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->getText(), baked(TextTable::FILE_EN, ToastLayer::COIN_NOT_ENOUGH));
    EXPECT_TRUE(ToastLayer::s_isShowingToastLayer);

    // The whole run is 0.5 + 2 + 0.5 = 3 s, so after 3.1 s the notice is gone.
    run(3.1f);
    EXPECT_EQ(notices(), 0);
    EXPECT_FALSE(ToastLayer::s_isShowingToastLayer);
    Util::showToastLayer(parent, 4, kAt, ToastLayer::DIAMOND_NOT_ENOUGH);
    EXPECT_EQ(notices(), 1);
}

TEST_F(ToastLayerTest, FadesInHoldsTwoSecondsFadesOutAndRemovesItself) {
    Util::showToastLayer(parent, 3, kAt, ToastLayer::NO_CHANCE);
    ToastLayer* shown = notice();
    ASSERT_NE(shown, nullptr);
    // Watches the notice without holding it, so its removal can be seen as its destruction.
    eng::WeakRef<ToastLayer> alive(shown);
    eng::Node* label = shown->getLabel();
    eng::Node* plate = shown->getBackground();
    EXPECT_EQ(label->getOpacity(), 0);
    EXPECT_EQ(plate->getOpacity(), 0);
    frames(1);  // an action's first tick counts no time
    // Half of the 0.5 s fade, so about 255 / 2. The tolerance of 8 allows for whole frames.
    run(0.25f);
    EXPECT_NEAR(label->getOpacity(), 128, 8);
    EXPECT_NEAR(plate->getOpacity(), 128, 8);
    run(0.3f);
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_EQ(plate->getOpacity(), 255);
    run(1.9f);  // 2.45 s
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_EQ(plate->getOpacity(), 255);
    // The fade-out runs from 2.5 s to 3 s, so this is its middle.
    run(0.3f);  // 2.75 s
    EXPECT_NEAR(label->getOpacity(), 128, 8);
    EXPECT_NEAR(plate->getOpacity(), 128, 8);
    run(0.2f);  // 2.95 s
    EXPECT_TRUE(alive);
    EXPECT_TRUE(ToastLayer::s_isShowingToastLayer);
    run(0.1f);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(ToastLayer::s_isShowingToastLayer);
}

TEST_F(ToastLayerTest, OneWhiteUnwrappedLineOnAPlateFiftyWiderAndThirtyHigher) {
    const std::string text =
        "A notice long enough that a label with a width limit would have wrapped it twice";
    Util::showToastLayer(parent, 9, kAt, "", false, text);
    ToastLayer* shown = notice();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getLocalZOrder(), 9);
    EXPECT_EQ(shown->getPosition(), kAt);
    eng::Label* label = shown->getLabel();
    eng::Scale9Sprite* plate = shown->getBackground();
    EXPECT_EQ(label->getTTFConfig().fontSize, ToastLayer::FONT_SIZE);
    EXPECT_EQ(label->getStringNumLines(), 1);
    // Proves that the text is wide enough for a width limit to matter, which the single line above
    // alone would not.
    EXPECT_GT(label->getContentSize().width, 700);
    EXPECT_EQ(label->getTextColor(), (eng::Color4B{255, 255, 255, 255}));
    ASSERT_NE(plate->getSpriteFrame(), nullptr);
    // 25 more on the left and right and 15 above and below, since label and plate share one
    // centre.
    EXPECT_FLOAT_EQ(plate->getContentSize().width, label->getContentSize().width + 50);
    EXPECT_FLOAT_EQ(plate->getContentSize().height, label->getContentSize().height + 30);
    EXPECT_EQ(label->getPosition(), (eng::Vec2{0, 0}));
    EXPECT_EQ(plate->getPosition(), (eng::Vec2{0, 0}));
    EXPECT_GT(label->getLocalZOrder(), plate->getLocalZOrder());
    EXPECT_TRUE(missing.empty()) << missing.front();
}

TEST_F(ToastLayerTest, ANoticeGoesWithItsClosingScreenAndTheNextShows) {
    // This Ref keeps the screen, and the notice in it, alive after the removal. The flag must
    // therefore fall when the notice leaves the scene, not only when it is destroyed.
    eng::Ref<eng::Node> screen = eng::Node::create();
    scene()->addChild(screen);
    Util::showToastLayer(screen, 3, kAt, ToastLayer::MISSION_UNDONE);
    // In the middle of the hold, so the notice's own ending has not yet run.
    run(1.5f);
    screen->removeFromParent();
    EXPECT_FALSE(ToastLayer::s_isShowingToastLayer);
    Util::showToastLayer(parent, 3, kAt, ToastLayer::MISSION_UNDONE);
    EXPECT_EQ(notices(), 1);
}

TEST_F(ToastLayerTest, ANoticeMadeButNeverShownDoesNotSilenceTheNext) {
    // Creation alone raises the flag, before the notice has a parent. Its destruction has to lower
    // it, or no later notice could show.
    EXPECT_NE(ToastLayer::create(ToastLayer::NO_CARD, false, ""), nullptr);
    EXPECT_TRUE(ToastLayer::s_isShowingToastLayer);
    frames(1);  // the release pool frees the notice that nobody added
    EXPECT_FALSE(ToastLayer::s_isShowingToastLayer);
    Util::showToastLayer(parent, 3, kAt, ToastLayer::NO_CARD);
    EXPECT_EQ(notices(), 1);
}

}  // namespace
