/*
 * These tests drive the loading screen frame by frame and check which unit files it loads at once,
 * which it queues, how its bar advances and when it switches scene. Two static sets carry the
 * state between screens: the files listed as loaded and those still to be loaded. A listed file
 * need not be in the engine yet, so the tests ask the armature manager as well. The fixture clears
 * both sets around each test, because they outlive any one screen.
 */
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "battle/Unit.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Transition.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "game/look/LookFixture.h"
#include "menu/MainMenuScene.h"
#include "menu/TessaruneLoading.h"
#include "util/Util.h"

namespace {

constexpr float kFrame = 1.0f / 60;
// At 60 frames a second, 120 frames make the two seconds allowed for the queue.
constexpr int kLoadFrames = 120;

using Type = TessaruneLoading::LoadingLayer;
using Kind = TessaruneLoading::LoadingArmature;

// The text must match the entries of the loading screen's sets exactly, suffix included, because
// the tests look files up by it.
std::string fileOf(int camp, int kind) {
    return std::string(Unit::ARMATURE_FILE[Unit::slotOf(camp, kind)]) + ".ExportJson";
}

/// The card box's armature files, as the loading screen forms them.
std::set<std::string> cardBoxFiles() {
    // A set folds cards of the same unit into one file, so its size can be smaller than the number
    // of cards.
    std::set<std::string> files;
    for (const auto& card : Player::getInstance()->CardInBox)
        files.insert(fileOf(card->prototype->getCamp(), card->prototype->getIndex()));
    return files;
}

class TessaruneLoadingTest : public LookTest {
  protected:
    void SetUp() override {
        TessaruneLoading::s_LoadedArmatureFiles.clear();
        TessaruneLoading::s_ToBeLoadedArmatureFiles.clear();
    }
    void TearDown() override {
        // The sets are cleared after the base teardown, so they end up empty whatever that
        // teardown does to them.
        LookTest::TearDown();
        TessaruneLoading::s_LoadedArmatureFiles.clear();
        TessaruneLoading::s_ToBeLoadedArmatureFiles.clear();
    }
    /// A loading screen of the type on a fresh layer of the running scene, before any frame has run.
    TessaruneLoading* load(Type type, eng::Size parentSize = {}) {
        // An empty size leaves the new layer with the size it was created with; only the centring
        // test passes one.
        parent_ = eng::Layer::create();
        if (parentSize.width > 0)
            parent_->setContentSize(parentSize);
        show(parent_);
        TessaruneLoading::loading(type, parent_);
        return TessaruneLoading::s_ptrLoading;
    }
    /// Runs frames until every armature file listed as loaded is in the engine: a file is read, then its
    /// atlases decode, a frame or more apart. False when two seconds are not enough.
    bool finishQueuedLoads() {
        // The engine is asked about each file, since being listed only means that loading was
        // begun.
        const auto allLoaded = [] {
            return std::ranges::all_of(TessaruneLoading::s_LoadedArmatureFiles, [](const std::string& file) {
                return eng::ArmatureDataManager::getInstance().isFileLoaded(file);
            });
        };
        run(0);
        for (int frame = 0; frame < kLoadFrames && !allLoaded(); ++frame) run(kFrame);
        return allLoaded();
    }
    /// Runs frames until the screen has issued its switch (at most `frames`); the number of updates run.
    int runUntilDone(TessaruneLoading* screen, Kind kind, int frames) {
        // Counting starts at 1, so the result includes the update that issued the switch; -1 means
        // it did not come within the limit.
        for (int n = 1; n <= frames; ++n) {
            run(0);
            if (screen->isDone(kind))
                return n;
        }
        return -1;
    }
    eng::Layer* parent_ = nullptr;
};

TEST(LoadingUnitInfor, ANameFindsTheFirstKindWhosePathHoldsItAndNoMatchIsTheSwordsman) {
    for (int camp = 0; camp < Unit::kCampCount; ++camp) {
        for (int kind = 0; kind < Unit::camp_unit_num[camp]; ++kind) {
            const std::string path = Unit::ARMATURE_FILE[Unit::slotOf(camp, kind)];
            // The name is the part after the last slash. If it also occurred in the path of an
            // earlier kind, the search would stop there and this round trip would fail.
            const std::string name = path.substr(path.rfind('/') + 1);
            EXPECT_EQ(TessaruneLoading::getLoadingUnitInfor(name), std::make_pair(camp, kind)) << name;
        }
    }
    EXPECT_EQ(TessaruneLoading::getLoadingUnitInfor("no-such-unit"), std::make_pair(0, 0));
}

TEST_F(TessaruneLoadingTest, AFirstStartShowsAStarterUnitLoadedAtOnceAndQueuesOnlyTheOthers) {
    start("en");
    // The expected files are taken from the box before the screen is created, independently of the
    // screen's own sets.
    const std::set<std::string> box = cardBoxFiles();
    TessaruneLoading* screen = load(Type::StartToHub);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->getSampleUnit(), nullptr);
    // All files of the box are listed at once, although most may still be queued, so this set
    // alone does not tell what is ready.
    EXPECT_EQ(TessaruneLoading::s_LoadedArmatureFiles, box);
    // The sample is one of the starter cards' units, loaded right away and not queued again.
    const auto shown = std::ranges::find_if(box, [](const std::string& file) {
        return eng::ArmatureDataManager::getInstance().isFileLoaded(file) &&
               !TessaruneLoading::s_ToBeLoadedArmatureFiles.contains(file);
    });
    ASSERT_NE(shown, box.end());
    // Only the sample has left the queue, hence one fewer than the distinct files of the box.
    EXPECT_EQ(TessaruneLoading::s_ToBeLoadedArmatureFiles.size(), box.size() - 1);
    // The bar stays at 0 until the first update, which sets it to 5.
    EXPECT_EQ(screen->getBar()->getPercent(), 0);
    run(0);
    EXPECT_EQ(screen->getBar()->getPercent(), 5);
    run(0.25f);
    EXPECT_GT(screen->getBar()->getPercent(), 5);
    shot("loading");
}

TEST_F(TessaruneLoadingTest, TheFirstLoadWaitsForOneCardWidgetAFrameAndSwitchesToTheHubOnce) {
    start("en");
    // Without widgets left from before, the count of views equals the number of updates that have
    // run.
    CardView::unregisterAll();
    const std::size_t cards = Player::getInstance()->CardInBox.size();
    TessaruneLoading* screen = load(Type::StartToHub);
    ASSERT_NE(screen, nullptr);
    for (std::size_t n = 1; n <= cards; ++n) {
        run(0);
        EXPECT_EQ(CardView::s_lCardViews.size(), n);
        // The switch must not come while card widgets are still being made, however far the bar
        // has got.
        EXPECT_FALSE(screen->isDone(Kind::Hub));
    }
    // Everything has loaded by now: four points a frame, and the switch once the bar has passed 99.
    const int before = screen->getProgress();
    const int updates = runUntilDone(screen, Kind::Hub, 60);
    ASSERT_GT(updates, 0);
    // With a start of 20, 79 / 4 = 19 updates reach 96, the 20th passes 99 and the next one
    // switches, which makes 19 + 2 = 21.
    EXPECT_EQ(updates, (99 - before) / 4 + 2);
    EXPECT_EQ(screen->getLoadedCount(Kind::Hub), 0);
    // While the slide runs, the transition itself is the running scene; the hub takes over only
    // when it ends.
    EXPECT_NE(dynamic_cast<eng::TransitionSlideInR*>(eng::Director::getInstance()->getRunningScene()),
              nullptr);
    EXPECT_EQ(screen->getBar()->getPercent(), 100);
    run(0.5f);
    EXPECT_NE(MainMenuScene::s_ptrMainMenu, nullptr);
    EXPECT_EQ(TessaruneLoading::s_ptrLoading, nullptr);
}

TEST_F(TessaruneLoadingTest, BackFromABattleWithEveryUnitLoadedCountsTheNineSheetsAloneAndPlaysTheTitle) {
    start("en");
    for (const std::string& file : cardBoxFiles()) {
        // Each file is both put into the engine and listed, so nothing remains to be queued. The
        // test of files still on their way covers the case where only the listing is there.
        ASSERT_TRUE(eng::ArmatureDataManager::getInstance().addArmatureFileInfo(file));
        TessaruneLoading::s_LoadedArmatureFiles.insert(file);
    }
    (void)driver().takeCallsJson();
    TessaruneLoading* screen = load(Type::BattleToHub);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(TessaruneLoading::s_ToBeLoadedArmatureFiles.empty());
    const nlohmann::json calls = nlohmann::json::parse(driver().takeCallsJson());
    EXPECT_TRUE(std::ranges::any_of(calls, [](const nlohmann::json& call) {
        return call.value("kind", "") == "music" && call.value("file", "") == "Audio/Cover/title.ogg" &&
               call.value("loop", false);
    })) << calls.dump();
    // This update is the first of the 26. At four points each, the 25th brings the bar from 0 to
    // 100 and the next one switches, so 25 remain to be counted below.
    run(0);
    EXPECT_EQ(screen->getLoadedCount(Kind::Hub), 9);
    // Ready from the first update: the switch comes on the 26th.
    EXPECT_EQ(runUntilDone(screen, Kind::Hub, 60), 25);
}

TEST_F(TessaruneLoadingTest, OnlyTheArenaResultCentresTheScreenOnItsParent) {
    start("en");
    const eng::Size wide{1400, 640};
    TessaruneLoading* fromArena = load(Type::ArenaToHub, wide);
    ASSERT_NE(fromArena, nullptr);
    const eng::Size size = fromArena->getContentSize();
    // The left edge is half the parent less half the screen: a screen 1000 wide would stand at 700
    // - 500 = 200.
    EXPECT_FLOAT_EQ(fromArena->getPositionX(), wide.width / 2 - size.width / 2);
    // The queued files are finished before the screen goes, so that none is left half loaded for
    // the second screen.
    ASSERT_TRUE(finishQueuedLoads());
    fromArena->removeFromParent();
    TessaruneLoading* fromPause = load(Type::BattleToHub, wide);
    ASSERT_NE(fromPause, nullptr);
    // The parent is equally wide here, so the position of 0 follows from the loading type and not
    // from the size.
    EXPECT_FLOAT_EQ(fromPause->getPositionX(), 0);
}

TEST_F(TessaruneLoadingTest, TheScreenSwallowsEveryTouch) {
    start("en");
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("english2.plist");
    int taps = 0;
    auto* under = eng::ui::Button::create("btn_green.png");
    under->setPosition({568, 320});
    under->addClickEventListener([&taps](eng::ui::Widget*) { ++taps; });
    // The button goes in first and the loading screen after it, so the screen lies on top when the
    // tap hits the button's centre.
    show(under);
    ASSERT_NE(load(Type::BattleToHub), nullptr);
    run(0);
    (void)tap(568, 320);
    EXPECT_EQ(taps, 0);
}

TEST_F(TessaruneLoadingTest, AFileListedButStillOnItsWayIsNeitherTheSampleNorSkipped) {
    // The hub lists a figure's file as it starts to read it in the background, and a read whose screen
    // goes is dropped; a loading screen that comes up meanwhile must not take it as loaded.
    start("en");
    const std::set<std::string> box = cardBoxFiles();
    ASSERT_FALSE(box.empty());
    for (const std::string& file : box) {
        // Taking the file out of the engine while listing it as loaded recreates a read that was
        // started but has not arrived.
        eng::ArmatureDataManager::getInstance().removeArmatureFileInfo(file);
        TessaruneLoading::s_LoadedArmatureFiles.insert(file);
    }
    TessaruneLoading* screen = load(Type::BattleToHub);
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->getSampleUnit(), nullptr) << screen->getSampleFile();
    EXPECT_TRUE(eng::ArmatureDataManager::getInstance().isFileLoaded(screen->getSampleFile()));
    for (const auto& card : Player::getInstance()->CardInBox) {
        const std::string file = fileOf(card->prototype->getCamp(), card->prototype->getIndex());
        // The sample is loaded on the spot and so needs no place in the queue; every other file
        // must be queued in spite of being listed.
        if (file != screen->getSampleFile()) {
            EXPECT_TRUE(TessaruneLoading::s_ToBeLoadedArmatureFiles.contains(file)) << file;
        }
    }
    EXPECT_TRUE(finishQueuedLoads());
}

TEST_F(TessaruneLoadingTest, ATipIsAGeneralOrTheSampleUnitsOwnAndIntoABattleAlwaysTheUnits) {
    for (const char* language : {"en", "zh"}) {
        start(language);
        const bool english = language == std::string("en");
        const auto& general = english ? TessaruneLoading::s_strGameTips_en : TessaruneLoading::s_strGameTips;
        const auto& units = english ? TessaruneLoading::s_strUnitTips_en : TessaruneLoading::s_strUnitTips;
        for (const Type type : {Type::BattleToHub, Type::HubToBattle}) {
            // A new game starts with empty caches: nothing is loaded yet in this run.
            TessaruneLoading::s_LoadedArmatureFiles.clear();
            // The tip and the sample may differ from one screen to the next, so a dozen screens
            // are tried for each type.
            for (int n = 0; n < 12; ++n) {
                TessaruneLoading* screen = load(type);
                ASSERT_NE(screen, nullptr);
                // The tip tables hold wide strings while the label holds UTF-8, so the text is
                // converted before comparing.
                const std::wstring tip = Util::Utf82Ws(screen->getTipLabel()->getString().c_str());
                const std::string file = screen->getSampleFile();
                ASSERT_FALSE(file.empty());
                // The name lies between the last slash and the last dot: in a/b/Knight.ExportJson
                // these are at 3 and 10, so 10 - 3 - 1 = 6 characters from position 4 give Knight.
                const std::string name =
                    file.substr(file.rfind('/') + 1, file.rfind('.') - file.rfind('/') - 1);
                const auto [camp, kind] = TessaruneLoading::getLoadingUnitInfor(name);
                // The unit tips are indexed by camp and kind, so the tip has to belong to the very
                // unit on show, not just to some unit.
                const bool isUnits = units[camp][kind] == tip;
                const bool isGeneral = std::ranges::find(general, tip) != general.end();
                EXPECT_TRUE(type == Type::HubToBattle ? isUnits : isUnits || isGeneral) << Util::ws2Utf8(tip);
                // Its queued files finish loading before the next screen may show one of them.
                ASSERT_TRUE(finishQueuedLoads());
                if (n == 0 && type == Type::BattleToHub)
                    shot("loading_tip");
                // The old screen is removed before the next is loaded, so s_ptrLoading refers to
                // one screen at a time.
                screen->removeFromParent();
            }
        }
    }
}

}  // namespace
