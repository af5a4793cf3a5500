// The result screen as the player sees it: arranged by the kind of result, in both languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/GameCompleteLayer.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "game/battle/GameCompleteScreenFixture.h"
#include "game/look/LookFixture.h"
#include "menu/TheTrialLayer.h"

namespace {

using Type = GameCompleteLayer::GameCompleteType;

// Opens result layers one at a time over a shared team. The kind of battle comes from statics, so
// a test sets those and fills the team before it calls `open`, and takes each layer off the scene
// before the next one.
class GameCompleteScreenTest : public LookTest {
  protected:
    // Hands the team to the layer before showing it, and returns a pointer for the caller to pass
    // to `removeChild`. A result that can't be made fails the test and gives null.
    GameCompleteLayer* open(Type type, int clock = 100) {
        GameCompleteLayer* layer = resulttest::makeResult(type, clock);
        EXPECT_NE(layer, nullptr);
        // `EXPECT_NE` records the failure but goes on, and an `ASSERT` can't be used in a function
        // that returns a value, so the null has to be turned away here.
        if (!layer)
            return nullptr;
        std::vector<Card*> cards;
        for (const auto& card : team) cards.push_back(card.get());
        layer->setChosenCards(cards);
        show(layer);
        return layer;
    }
    /// A team of six, one of each camp's first kinds.
    void makeTeam() {
        // The camp runs through those below the chariot and the index goes up by one after each
        // full round, so no two cards share both. The last argument runs 1, 2, 3, 1, 2, 3: card 4
        // gets 1 + 4 % 3 = 2.
        for (int i = 0; i < GameCompleteLayer::kCardCount; ++i)
            team.emplace_back(
                Card::createMyCard(i % Unit::UNIT_CAMP_CHARIOT, i / Unit::UNIT_CAMP_CHARIOT, 1, 1 + i % 3));
    }

    /// Fails for each two of the layer's named widgets that share some area.
    static void expectApart(GameCompleteLayer& layer, const std::vector<std::string>& names) {
        // Starting j at i + 1 takes each pair once and never sets a widget against itself: seven
        // names make 21 pairs.
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t j = i + 1; j < names.size(); ++j)
                EXPECT_FALSE(look::overlap(look::worldRect(layer.getWidget(names[i])),
                                           look::worldRect(layer.getWidget(names[j]))))
                    << names[i] << " and " << names[j];
    }

    /// The five arrangements in the language, each shot once its animations have run.
    void showEachKind(const char* language);

    std::vector<eng::Ref<Card>> team;
};

void GameCompleteScreenTest::showEachKind(const char* language) {
    start(language);
    makeTeam();
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("tutorial.plist");
    MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
    MainGame::s_PvEType = MainGame::PVE_TYPE_THREE_LANES;
    GameCompleteLayer* win = open(Type::GAME_COMPLETE_PVE_SUCCESS);
    // This has to be asked before any time runs, as two seconds later the button is open to touch.
    EXPECT_FALSE(win->getWidget("Button_continue")->isTouchEnabled()) << "stars are landing";
    run(2);
    EXPECT_TRUE(win->getWidget("Button_continue")->isTouchEnabled());
    EXPECT_TRUE(win->getWidget("Image_pve_win_title")->isVisible());
    EXPECT_FALSE(win->getWidget("Image_title_lose")->isVisible());
    for (auto* star : win->getStarImages()) EXPECT_TRUE(star->isVisible());
    ASSERT_EQ(win->getResultCardViews().size(), team.size());
    shot("result_win");
    // With the old layer gone, the next shot and the next walk through the tree find a single
    // result.
    scene()->removeChild(win);

    GameCompleteLayer* loss = open(Type::GAME_COMPLETE_PVE_FAILED);
    EXPECT_TRUE(loss->getWidget("Button_continue")->isTouchEnabled()) << "a loss has no stars to wait for";
    EXPECT_EQ(loss->getWidget("Button_continue")->getPositionY(),
              loss->getWidget("Button_upgrade")->getPositionY());
    EXPECT_TRUE(loss->getWidget("Button_envolve")->isVisible());
    run(2);
    shot("result_loss");
    scene()->removeChild(loss);

    MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
    TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_NO_END;
    GameCompleteLayer* trial = open(Type::GAME_COMPLETE_TRIAL_SUCCESS, 95);
    run(2);
    EXPECT_TRUE(trial->getWidget("Image_game_time")->isVisible());
    EXPECT_FALSE(trial->getWidget("Image_star_calculate")->isVisible()) << "the endless trial has no stars";
    shot("result_trial");
    scene()->removeChild(trial);

    // A lost endless trial shows the loss tip and both times.
    GameCompleteLayer* trialLoss = open(Type::GAME_COMPLETE_TRIAL_FAILED, 24);
    run(2);
    EXPECT_TRUE(trialLoss->getWidget("Image_lose_tip")->isVisible());
    EXPECT_TRUE(trialLoss->getWidget("Image_game_best_time")->isVisible());
    expectApart(*trialLoss, {"Image_lose_tip", "Image_game_time", "AtlasLabel_minute", "AtlasLabel_second",
                             "Image_game_best_time", "AtlasLabel_best_minute", "AtlasLabel_best_second"});
    shot("result_trial_loss");
    scene()->removeChild(trialLoss);
    // The sweep is a campaign result, so the trial's statics go back before it opens. The PvE type
    // is still the three-lane one set at the top.
    TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
    MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;

    GameCompleteLayer* sweep = open(Type::GAME_COMPLETE_PVE_CLEAR);
    run(2);
    EXPECT_TRUE(sweep->getWidget("Button_close_button")->isVisible());
    // All six cards level up at once: their captions rise side by side, each clear of the next.
    std::vector<eng::Rect> captions;
    // Either language's picture counts, so the same search serves both tests.
    for (const auto& node : tree())
        if (node["image"] == "upgrade_tip.png" || node["image"] == "en_upgrade_tip.png")
            captions.emplace_back(node["rect"][0], node["rect"][1], node["rect"][2], node["rect"][3]);
    // Without this count the loop below would pass on an empty list, having compared nothing.
    EXPECT_EQ(captions.size(), team.size());
    // Once sorted by left edge, neighbours are the pairs to compare: five checks for six captions.
    // The message counts from 1, so i = 1 reports captions 1 and 2.
    std::ranges::sort(captions, {}, [](const eng::Rect& r) { return r.getMinX(); });
    for (std::size_t i = 1; i < captions.size(); ++i)
        EXPECT_FALSE(look::overlap(captions[i - 1], captions[i])) << "captions " << i << " and " << i + 1;
    shot("result_sweep");
    scene()->removeChild(sweep);
    // Statics outlive the test, so the PvE type is cleared for whichever test runs next.
    MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
    team.clear();
}

TEST_F(GameCompleteScreenTest, EachKindInEnglish) {
    showEachKind("en");
}

TEST_F(GameCompleteScreenTest, EachKindInChinese) {
    showEachKind("zh");
}

}  // namespace
