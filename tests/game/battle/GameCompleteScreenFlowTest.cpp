// What the result screen does after it opens: figures, stars, its buttons and the pop-ups that follow.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/GameCompleteLayer.h"
#include "battle/MainGame.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/battle/GameCompleteScreenFixture.h"
#include "game/look/LookFixture.h"
#include "menu/MainMenuScene.h"
#include "menu/RankLevelUpLayer.h"
#include "menu/TessaruneLoading.h"
#include "menu/TheTrialLayer.h"
#include "ui/common/Tutorial.h"
#include "util/TextTable.h"

namespace {

using Type = GameCompleteLayer::GameCompleteType;
using Popup = GameCompleteLayer::Popup;

/// The result screen over the running game, with every follow-up and way out recorded.
class GameCompleteFlowTest : public LookTest {
  protected:
    // The recording factories and closer go in after start(), because starting the game registers
    // team preparation's own sweep closer, which would replace one set earlier. The mode,
    // difficulty and stage are statics, so they are in place before a test opens a result that
    // evaluates as it enters.
    void SetUp() override {
        start("en");
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("tutorial.plist");
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        MainGame::s_PvEType = MainGame::PVE_TYPE_THREE_LANES;
        Chapter::s_gameDifficulty = Chapter::NORMAL;
        playStage(1, 1);
        // These counters are static and outlive a test. From 0, the first rating chance is
        // expected to leave s_nShowTimes at 1.
        GameCompleteLayer::s_nShowTimes = 0;
        GameCompleteLayer::s_nLoseTimes = 0;
        // Each kind gets a factory that notes the request and hands back an empty layer, so the
        // tests see what was asked for and with which number, without the real pop-up.
        for (Popup kind : {Popup::LuckyDraw, Popup::Rate, Popup::GiftBag})
            GameCompleteLayer::setPopupFactory(kind,
                                               [this, kind](GameCompleteLayer*, int type) -> eng::Layer* {
                                                   opened.emplace_back(kind, type);
                                                   return eng::Layer::create();
                                               });
        GameCompleteLayer::setSweepCloser([this] { ++sweepsClosed; });
    }
    void TearDown() override {
        // The factories and the sweep closer capture `this`, so they must be taken out before the
        // fixture is destroyed; a later call would reach a dead object. The statics below are put
        // back for the same reason: they would carry over into the next test.
        for (Popup kind : {Popup::LuckyDraw, Popup::Rate, Popup::GiftBag})
            GameCompleteLayer::setPopupFactory(kind, nullptr);
        MainMenuScene::s_showLayerType = MainMenuScene::REOPEN_NONE;
        GameCompleteLayer::setSweepCloser(nullptr);
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
        TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
        Tutorial::s_tutorialStep = Tutorial::kFirstStep;
        playStage(1, 1);
        LookTest::TearDown();
    }
    // Call it before opening a result: the layer evaluates on entry, so a stage set afterwards
    // comes too late for it.
    static void playStage(int chapter, int mission) {
        Chapter::s_nCurChapter = chapter;
        Chapter::s_nCurMission = mission;
    }
    /// Opens the result of the type on screen; it evaluates as it enters.
    GameCompleteLayer* open(Type type, int clock = 100) {
        // The facts are already in the layer when show() brings it on screen. A null layer fails
        // the test here and is passed back without being shown.
        GameCompleteLayer* layer = resulttest::makeResult(type, clock);
        EXPECT_NE(layer, nullptr);
        if (layer)
            show(layer);
        return layer;
    }
    /// The level-up notices open on the result.
    static int notices(GameCompleteLayer* layer) {
        int n = 0;
        for (const auto& child : layer->getChildren())
            n += dynamic_cast<RankLevelUpLayer*>(child.get()) ? 1 : 0;
        return n;
    }
    // Counts requests recorded since `opened` was last cleared, not layers still on screen: a
    // pop-up that has been closed still counts.
    [[nodiscard]] int count(Popup kind) const {
        int n = 0;
        for (const auto& entry : opened) n += entry.first == kind ? 1 : 0;
        return n;
    }
    /// The sounds played since the last call.
    std::vector<std::string> sounds() {
        // Taking the calls empties the driver's record, and calls of other kinds are dropped with
        // it. A test that looks for another kind, such as the promotion, has to read the driver
        // itself.
        std::vector<std::string> found;
        for (const auto& call : nlohmann::json::parse(driver().takeCallsJson()))
            if (call.value("kind", "") == "sound")
                found.push_back(call.value("file", ""));
        return found;
    }
    static std::string text(GameCompleteLayer* layer, const char* label) {
        return dynamic_cast<eng::ui::TextAtlas*>(layer->getWidget(label))->getString();
    }

    // One entry for each factory call, oldest first: the pop-up's kind and the number passed with
    // it, which for a gift bag is the offer.
    std::vector<std::pair<Popup, int>> opened;
    int sweepsClosed = 0;
};

TEST_F(GameCompleteFlowTest, FiguresRollUpInStepsAndEndExactly) {
    GameCompleteLayer* layer = open(Type::GAME_COMPLETE_PVE_SUCCESS, 150);
    auto* coins = dynamic_cast<eng::ui::TextAtlas*>(layer->getWidget("AtlasLabel_total_coin"));
    EXPECT_EQ(coins->getString(), "0");
    // The middle of the roll is checked with loose bounds, above 100 and below the total, so the
    // test doesn't depend on the exact size of a step. After one more second the labels must equal
    // the totals exactly.
    run(0.75f);
    const int halfway = std::stoi(coins->getString());
    EXPECT_GT(halfway, 100);
    EXPECT_LT(halfway, layer->getCoins());
    run(1);
    EXPECT_EQ(text(layer, "AtlasLabel_total_coin"), std::to_string(layer->getCoins()));
    EXPECT_EQ(text(layer, "AtlasLabel_xp"), std::to_string(layer->getExperience()));
    EXPECT_EQ(text(layer, "AtlasLabel_total_diamond"), std::to_string(layer->getDiamonds()));
    EXPECT_EQ(layer->getCurrentLabelNum(coins, 0), 0) << "the running value starts again from 0";

    // Each label runs its own value; nothing to roll shows 0 at once.
    layer->showNumberAddAction(coins, 0, 1);
    EXPECT_EQ(coins->getString(), "0");
    auto* diamonds = dynamic_cast<eng::ui::TextAtlas*>(layer->getWidget("AtlasLabel_total_diamond"));
    // getCurrentLabelNum adds its second argument to the label's running value and returns the
    // sum, so the order of these calls matters. Coins go 0 + 2 = 2, diamonds 0 + 5 = 5, then coins
    // 2 + 2 = 4. One value shared by both labels would give 2, 7 and 9.
    EXPECT_FLOAT_EQ(layer->getCurrentLabelNum(coins, 2), 2);
    EXPECT_FLOAT_EQ(layer->getCurrentLabelNum(diamonds, 5), 5);
    EXPECT_FLOAT_EQ(layer->getCurrentLabelNum(coins, 2), 4);
}

TEST_F(GameCompleteFlowTest, ContinueWaitsForTheLastStar) {
    GameCompleteLayer* win = open(Type::GAME_COMPLETE_PVE_SUCCESS, 150);
    eng::ui::Widget* next = win->getWidget("Button_continue");
    // At 1.3 s the third star is visible but still landing, since it finishes at 1.1 + 0.3 = 1.4
    // s. The next 0.2 s brings the clock to 1.5 s, just past that point.
    run(1.3f);
    EXPECT_FALSE(next->isTouchEnabled()) << "the third star lands at 1.1 s plus its 0.3 s";
    EXPECT_TRUE(win->getStarImages()[2]->isVisible());
    run(0.2f);
    EXPECT_TRUE(next->isTouchEnabled());
    EXPECT_NEAR(win->getStarImages()[2]->getScale(), 1.1f, 1e-3f);

    // A slow win lands two stars and marks the lost one.
    scene()->removeChild(win);
    // 200 seconds instead of 150 costs one star. The button must still open up by 1.5 s, although
    // the third star never lands.
    GameCompleteLayer* slow = open(Type::GAME_COMPLETE_PVE_SUCCESS, 200);
    run(1.5f);
    EXPECT_EQ(slow->getStars(), 2);
    EXPECT_TRUE(slow->getStarImages()[1]->isVisible());
    EXPECT_FALSE(slow->getStarImages()[2]->isVisible());
    // The mark expected for the missing third star, index 2, is the one named
    // LOST_SECOND_STAR_IMAGE.
    EXPECT_TRUE(slow->getWidget(GameCompleteLayer::LOST_SECOND_STAR_IMAGE)->isVisible());
    EXPECT_TRUE(slow->getWidget("Button_continue")->isTouchEnabled());
}

TEST_F(GameCompleteFlowTest, WinsAndLossesSoundAfterATenthOfASecond) {
    (void)sounds();
    GameCompleteLayer* win = open(Type::GAME_COMPLETE_PVE_SUCCESS);
    EXPECT_TRUE(sounds().empty());
    run(0.2f);
    EXPECT_EQ(sounds(), std::vector<std::string>{"Audio/BattleField/battle_win.ogg"});
    scene()->removeChild(win);
    open(Type::GAME_COMPLETE_PVP_FAILED);
    // The check above already took the win's sound, so this list must hold the loss alone.
    run(0.2f);
    EXPECT_EQ(sounds(), std::vector<std::string>{"Audio/BattleField/battle_lose.ogg"});
}

TEST_F(GameCompleteFlowTest, TheLuckyDrawFollowsWinsFromTheThirdStage) {
    Player* player = Player::getInstance();
    // The first win of stage 2 opens the third, but the draw reads the stage before.
    player->normalMission = 2;
    playStage(1, 2);
    GameCompleteLayer* second = open(Type::GAME_COMPLETE_PVE_SUCCESS);
    // Three seconds is well past the time at which a draw would open, so a count of 0 means that
    // none is coming, not that it is late.
    run(3);
    EXPECT_EQ(count(Popup::LuckyDraw), 0);
    EXPECT_EQ(player->getNormalStage(), 3);
    scene()->removeChild(second);

    playStage(1, 3);
    GameCompleteLayer* third = open(Type::GAME_COMPLETE_PVE_SUCCESS);
    // The two runs bracket the moment of opening: nothing at 1.4 s, open by 1.6 s. With a level
    // gained, the same bracket moves to 2.4 s and 2.6 s.
    run(1.4f);
    EXPECT_EQ(count(Popup::LuckyDraw), 0);
    run(0.2f);
    ASSERT_EQ(count(Popup::LuckyDraw), 1);
    third->showLuckyDrawLayer();
    EXPECT_EQ(count(Popup::LuckyDraw), 1) << "an open draw is not opened again";
    EXPECT_EQ(third->getLuckyDrawLayer()->getParent(), third);
    scene()->removeChild(third);

    // Levels gained hold it back a second more, and each level opens the notice.
    player->CurrentLvExp = player->getNextLevelExp() - 1;
    opened.clear();
    GameCompleteLayer* levelled = open(Type::GAME_COMPLETE_PVE_SUCCESS);
    ASSERT_TRUE(levelled->hasGainedLevels());
    run(2.4f);
    EXPECT_EQ(count(Popup::LuckyDraw), 0);
    run(0.2f);
    EXPECT_EQ(count(Popup::LuckyDraw), 1);
}

TEST_F(GameCompleteFlowTest, TwoLevelsOpenTheNoticeTwice) {
    GameCompleteLayer* layer = open(Type::GAME_COMPLETE_PVE_SUCCESS);
    // The win's own experience plays out first, and the assertion makes sure that it brought no
    // level. The notices counted later then come from the updateRankXP call alone.
    run(3);
    ASSERT_FALSE(layer->hasGainedLevels());
    opened.clear();
    Player* player = Player::getInstance();
    const int rank = player->Rank;
    const int toNext = player->getNextLevelExp() - player->CurrentLvExp;
    // getNextLevelExp answers for the current Rank, so Rank is raised for a moment to read the
    // cost of the second level and then put back before the experience is granted.
    player->Rank = rank + 1;
    const int secondLevel = player->getNextLevelExp();
    player->Rank = rank;
    // The sum pays for both levels and leaves 1 point over. If the levels cost 100 and 150 and the
    // player had 40, it would be 60 + 150 + 1 = 211. That leftover point is why the bar must end
    // at 1 part of the next level's cost.
    layer->updateRankXP(static_cast<float>(toNext + secondLevel + 1), 0.5f);
    // The player's rank is already final when the call returns; only the bar and the notices take
    // time to follow.
    EXPECT_EQ(player->Rank, rank + 2);
    run(0.5f);
    EXPECT_EQ(notices(layer), 0) << "the bar waits, then fills";
    run(6);
    EXPECT_EQ(notices(layer), 2);
    EXPECT_EQ(RankLevelUpLayer::s_nPreRankLv, rank);
    EXPECT_EQ(RankLevelUpLayer::s_nCurrentRankLv, rank + 2);
    EXPECT_EQ(text(layer, "AtlasLabel_rank"), std::to_string(rank + 2));
    EXPECT_NEAR(layer->getRankBar()->getPercentage(), 100.0f / static_cast<float>(player->getNextLevelExp()),
                0.5f);
}

TEST_F(GameCompleteFlowTest, AfterTheDrawOfStageTenTheRatingOrThePromotion) {
    Player* player = Player::getInstance();
    playStage(1, 10);
    player->HasRateGame = 0;
    GameCompleteLayer* layer = open(Type::GAME_COMPLETE_PVE_SUCCESS);
    // The draw is opened and closed by direct calls, so the test needn't wait for its delay.
    // Closing it is what leads on to the rating, and the short run lets that happen.
    layer->showLuckyDrawLayer();
    layer->hideLuckyDrawLayer();
    run(0.1f);
    EXPECT_EQ(layer->getLuckyDrawLayer(), nullptr);
    EXPECT_EQ(count(Popup::Rate), 1);
    EXPECT_EQ(GameCompleteLayer::s_nShowTimes, 1);
    layer->hideRateLayer();
    run(0.1f);
    EXPECT_EQ(layer->getRateLayer(), nullptr);

    // Rated already: every third chance asks the host for its promotion, while ads may show.
    player->HasRateGame = 1;
    // With the counter at 2, the next chance is the third.
    GameCompleteLayer::s_nShowTimes = 2;
    (void)driver().takeCallsJson();
    layer->showLuckyDrawLayer();
    layer->hideLuckyDrawLayer();
    run(0.1f);
    EXPECT_EQ(count(Popup::Rate), 1);
    // Whether ads may show is asked of the player, so the test holds either way: with ads the
    // counter reaches 3 and the host is called, without them it stays at 2 and no call is made.
    const bool ads = player->ShouldShowAD();
    EXPECT_EQ(GameCompleteLayer::s_nShowTimes, ads ? 3 : 2);
    EXPECT_EQ(driver().takeCallsJson().find("showPromotion") != std::string::npos, ads);
}

TEST_F(GameCompleteFlowTest, ButtonsLeaveForTheScreenTheyName) {
    Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
    struct Case {
        Type type;
        const char* button;
        // First the expected MainMenuScene::s_showLayerType, then the expected type of the loading
        // screen.
        std::pair<int, int> reopenAndLoading;
    };
    // The arena results expect loading type 5 and the others 3. "Button_envolve" reopens 3 from
    // either kind, while "Button_continue" depends on the result: 4, 0 or 7.
    const Case cases[] = {
        {Type::GAME_COMPLETE_PVE_FAILED, "Button_upgrade", {2, 3}},
        {Type::GAME_COMPLETE_PVP_FAILED, "Button_upgrade_card", {1, 5}},
        {Type::GAME_COMPLETE_PVE_FAILED, "Button_envolve", {3, 3}},
        {Type::GAME_COMPLETE_PVP_FAILED, "Button_envolve", {3, 5}},
        {Type::GAME_COMPLETE_PVE_SUCCESS, "Button_continue", {4, 3}},
        {Type::GAME_COMPLETE_TRIAL_FAILED, "Button_continue", {0, 3}},
        {Type::GAME_COMPLETE_PVP_SUCCESS, "Button_continue", {7, 5}},
    };
    for (const Case& c : cases) {
        // Each way out starts a loading screen, so each starts from a fresh game.
        start("en");
        Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
        // Cleared for each case, so that a value left by the previous button can't pass for this
        // one's.
        MainMenuScene::s_showLayerType = MainMenuScene::REOPEN_NONE;
        open(c.type);
        // Two seconds go past the last star's landing at 1.4 s, before which a win's continue
        // button doesn't take touches.
        run(2);
        EXPECT_EQ(tap(c.button), "") << c.button;
        ASSERT_NE(TessaruneLoading::s_ptrLoading, nullptr) << c.button << " of type " << c.type;
        EXPECT_EQ(static_cast<int>(TessaruneLoading::s_ptrLoading->getType()), c.reopenAndLoading.second)
            << c.button << " of type " << c.type;
        EXPECT_EQ(MainMenuScene::s_showLayerType, c.reopenAndLoading.first)
            << c.button << " of type " << c.type;
    }

    // The sweep's result closes on team preparation, with the back sound. Starting the game registers team
    // preparation's own closer, so the recording one is put back in its place.
    start("en");
    GameCompleteLayer::setSweepCloser([this] { ++sweepsClosed; });
    (void)sounds();
    GameCompleteLayer* sweep = open(Type::GAME_COMPLETE_PVE_CLEAR);
    run(1);
    EXPECT_EQ(tap("Button_close_button"), "");
    EXPECT_EQ(sweepsClosed, 1);
    EXPECT_EQ(TessaruneLoading::s_ptrLoading, nullptr);
    EXPECT_EQ(sounds(), std::vector<std::string>{"Audio/MainMenu/back_click.ogg"});
    scene()->removeChild(sweep);
}

TEST_F(GameCompleteFlowTest, TheGiftButtonOffersThePackThatFits) {
    Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
    Player* player = Player::getInstance();
    struct Case {
        bool hadNewPlayerPack;
        int rank, spent, offer;
    };
    // Without the earlier pack, rank 5 with nothing spent expects offer 0, and rank 6 with 25
    // spent expects 2. With it, both rows have rank 1, so spending alone moves the offer: 2 at 20,
    // 1 at 30.
    for (const Case& c :
         {Case{false, 5, 0, 0}, Case{false, 6, 25, 2}, Case{true, 1, 20, 2}, Case{true, 1, 30, 1}}) {
        player->HasGetNewPlayerGiftBag = c.hadNewPlayerPack;
        player->Rank = c.rank;
        player->ShopTotalSpend = c.spent;
        opened.clear();
        GameCompleteLayer* layer = open(Type::GAME_COMPLETE_TRIAL_SUCCESS);
        layer->giftButtonClicked();
        layer->giftButtonClicked();
        ASSERT_EQ(count(Popup::GiftBag), 1) << "one offer at a time";
        EXPECT_EQ(opened.back().second, c.offer) << "rank " << c.rank << ", spent " << c.spent;
        layer->hideGiftBagLayer();
        run(0.1f);
        EXPECT_EQ(layer->getGiftBagLayer(), nullptr);
        scene()->removeChild(layer);
    }

    // An offer that closed itself is forgotten, and the button offers again.
    opened.clear();
    GameCompleteLayer* layer = open(Type::GAME_COMPLETE_TRIAL_SUCCESS);
    layer->giftButtonClicked();
    ASSERT_NE(layer->getGiftBagLayer(), nullptr);
    // The offer leaves without hideGiftBagLayer, so the result has to notice by itself. It gets a
    // short run to do so before the pointer is checked.
    layer->getGiftBagLayer()->removeFromParent();
    run(0.1f);
    EXPECT_EQ(layer->getGiftBagLayer(), nullptr);
    layer->giftButtonClicked();
    EXPECT_EQ(count(Popup::GiftBag), 2);
}

TEST_F(GameCompleteFlowTest, AnArenaLossShowsItsScoreBesideAMinus) {
    GameCompleteLayer* layer = open(Type::GAME_COMPLETE_PVP_FAILED);
    run(1.5f);
    // The score travels in the experience value and keeps its sign there. The label shows 5
    // without it, because the minus is a separate image.
    EXPECT_EQ(layer->getExperience(), -5);
    EXPECT_EQ(text(layer, "AtlasLabel_xp"), "5");
    EXPECT_NE(find("game_complete_minus.png"), nullptr) << "the sign of a lost score";
    EXPECT_FALSE(layer->getWidget("Image_xp")->isVisible());
    EXPECT_TRUE(layer->getWidget("Image_pvp_score")->isVisible());
}

TEST_F(GameCompleteFlowTest, TheDroppedCardLandsOnItsPlace) {
    GameCompleteLayer::s_noPvEDropTimes = 9;  // a drop is certain after nine misses
    GameCompleteLayer* layer = open(Type::GAME_COMPLETE_PVE_SUCCESS);
    ASSERT_NE(layer->getDropCard(), nullptr);
    CardView* view = layer->getDropCardView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isVisible());
    run(1.5f);
    eng::ui::Widget* place = layer->getWidget("Image_drop_card_1");
    // The place's position is relative to its own parent, while the card is measured in the
    // layer's space. Going through world space makes the two comparable.
    const eng::Vec2 target =
        layer->convertToNodeSpace(place->getParent()->convertToWorldSpace(place->getPosition()));
    EXPECT_TRUE(view->isVisible());
    EXPECT_NEAR(view->getPositionX(), target.x, 0.5f);
    EXPECT_NEAR(view->getPositionY(), target.y, 0.5f);
    EXPECT_NEAR(view->getScale(), 0.7f, 1e-3f);
}

TEST_F(GameCompleteFlowTest, ATeamCardAtItsCapShowsMaxLevelAlsoWhenTheResultGivesNoExperience) {
    const std::string maxLevel = TextTable::text("card_view_lv_max");
    for (Type type : {Type::GAME_COMPLETE_PVE_FAILED, Type::GAME_COMPLETE_TRIAL_FAILED}) {
        eng::Ref<Card> capped = Card::createMyCard(0, 0, 30, 1);  // one star caps at 30
        // open() won't do here: the team must be set before the layer enters and evaluates.
        // `capped` keeps the card alive while the layer is given a plain pointer.
        GameCompleteLayer* layer = resulttest::makeResult(type, 100);
        ASSERT_NE(layer, nullptr);
        layer->setChosenCards({capped.get()});
        show(layer);
        EXPECT_EQ(layer->getCardExperience(), 0) << type;
        ASSERT_EQ(layer->getResultCardViews().size(), 1u) << type;
        int labels = 0;
        for (const auto& child : layer->getResultCardViews().front()->getChildren())
            if (const auto* label = dynamic_cast<const eng::Label*>(child.get()))
                labels += label->getString() == maxLevel ? 1 : 0;
        EXPECT_EQ(labels, 1) << type;
        layer->removeFromParent();
    }
}

TEST_F(GameCompleteFlowTest, TheEndlessTrialShowsThisTimeAndTheBestBeforeIt) {
    MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
    TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_NO_END;
    Player::getInstance()->NoEndTrialBestTime = 83;
    // 95 seconds is 1 minute 35, and the earlier best of 83 is 1 minute 23. Since 95 beats 83 this
    // is a record, yet the best-time labels must still show the old 83.
    GameCompleteLayer* layer = open(Type::GAME_COMPLETE_TRIAL_SUCCESS, 95);
    EXPECT_EQ(text(layer, "AtlasLabel_minute"), "1");
    EXPECT_EQ(text(layer, "AtlasLabel_second"), "35");
    EXPECT_EQ(text(layer, "AtlasLabel_best_minute"), "1");
    EXPECT_EQ(text(layer, "AtlasLabel_best_second"), "23");
    EXPECT_TRUE(layer->hasNewRecord());
    EXPECT_NE(find("en_game_complete_new_record.png"), nullptr);
}

}  // namespace
