// Card sources: the stages whose leading enemy is the card's kind, the list's growth past three entries, a
// stage not yet reached, and the special kinds' arena, endless and camp trial entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "cards/DropCardLayer.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "menu/TheTrialLayer.h"
#include "ui/common/ToastLayer.h"

namespace {

using Screen = MainMenuScene::Screen;
// Seconds of game time run after the screen is opened or closed, before the test looks at the
// hub's slot again.
constexpr float kSettle = 0.6f;

class DropCardLayerTest : public HubLookTest {
  protected:
    // Goes through the hub as the game does and then reads the hub's slot for the screen. The cast
    // gives null when the slot is empty or holds some other node, so callers assert on the result
    // before using it.
    DropCardLayer* open(MainMenuScene* hub, const eng::Ref<Card>& card) {
        hub->showDropCardStageLayer(card.get());
        run(kSettle);
        return dynamic_cast<DropCardLayer*>(*hub->getScreenSlot(Screen::DropCard));
    }
};

TEST_F(DropCardLayerTest, StagesLedByTheKindAreListedAndOneNotReachedShowsANoticeAndStaysOpen) {
    for (const char* language : {"en", "zh"}) {
        start(language);
        MainMenuScene* hub = enterHub();
        ASSERT_NE(hub, nullptr);
        // The kind that leads the most stages.
        std::map<std::pair<int, int>, int> leads;
        // Counts per pair of camp and kind how many stages have it as their first enemy; the
        // enemies behind the first do not count. Empty lists are skipped because front() needs an
        // element.
        for (const Chapter::EnemyList& enemies : Chapter::MISSION_ENEMY)
            if (!enemies.empty())
                ++leads[{enemies.front().first, enemies.front().second}];
        // On a tie this is the lowest pair, as the map is sorted and max_element keeps the first
        // maximum. An empty map would give end(), which the assert below catches before it is
        // dereferenced.
        const auto most = std::max_element(leads.begin(), leads.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        ASSERT_NE(most, leads.end());
        const eng::Ref<Card> card = Card::createMyCard(most->first.first, most->first.second, 1, 1);
        DropCardLayer* screen = open(hub, card);
        ASSERT_NE(screen, nullptr) << language;
        ASSERT_EQ(static_cast<int>(screen->getStageIndices().size()), most->second);
        // Strictly ascending also means that no stage is listed twice, and it makes back() below
        // the furthest stage.
        for (std::size_t n = 1; n < screen->getStageIndices().size(); ++n)
            EXPECT_LT(screen->getStageIndices()[n - 1], screen->getStageIndices()[n]);
        const int n = most->second;
        eng::ui::ScrollView* list = screen->getScrollView();
        // Up to three entries fit without growth: n = 2 adds 0, n = 5 adds two times kRowGrowth.
        EXPECT_FLOAT_EQ(list->getInnerContainerSize().height,
                        list->getContentSize().height + DropCardLayer::kRowGrowth * std::max(0, n - 3));
        shot("card_sources");

        // A stage past the player's progress is grey; its entry shows the notice and keeps the screen.
        const int last = screen->getStageIndices().back();
        // A precondition of the part below: if the player had got past this stage, its entry would
        // not be the locked one the test needs.
        ASSERT_GE(last, Player::getInstance()->getNormalStage());
        // The buttons stand in the order of the stage indices, so the last index gives the button
        // of the furthest stage.
        eng::ui::Button* entry = screen->getButtons()[screen->getStageIndices().size() - 1];
        EXPECT_NE(entry->getColor(), eng::Color3B::WHITE);
        // The handler is called directly, so the entry need not be scrolled into view for a tap.
        screen->DropStageCardButtonCallBack(entry, eng::ui::TouchEventType::Ended);
        run(0.1f);
        EXPECT_NE(find("ToastLayer"), nullptr);
        EXPECT_TRUE(hub->isOpen(Screen::DropCard));
        run(4);
        ASSERT_EQ(backKey(), "");
        run(kSettle);
        EXPECT_FALSE(hub->isOpen(Screen::DropCard));
    }
}

TEST_F(DropCardLayerTest, TheSpecialKindsOfferTheArenaTheEndlessTrialAndTheTrialsOpenToday) {
    start("en");
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    struct Case {
        int camp;
        int kind;
        int entries;
    };
    // The first two kinds have a single entry; the third has three, one for each camp trial. None
    // of them lists a stage.
    for (const Case& c : {Case{Unit::UNIT_CAMP_SHOOTER, 5, 1}, Case{Unit::UNIT_CAMP_CHARIOT, 6, 1},
                          Case{Unit::UNIT_CAMP_CHARIOT, 4, 3}}) {
        const eng::Ref<Card> card = Card::createMyCard(c.camp, c.kind, 1, 1);
        DropCardLayer* screen = open(hub, card);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->getStageIndices().empty());
        ASSERT_EQ(static_cast<int>(screen->getButtons().size()), c.entries) << c.camp << c.kind;
        if (c.entries == 3) {
            // Compared with the trial layer's own answer instead of a fixed value, so the outcome
            // does not depend on the day of the run.
            EXPECT_EQ(screen->getButtons()[0]->isTouchEnabled(), TheTrialLayer::isTrialFootManOpen());
            EXPECT_EQ(screen->getButtons()[1]->isTouchEnabled(), TheTrialLayer::isTrialRiderOpen());
            EXPECT_EQ(screen->getButtons()[2]->isTouchEnabled(), TheTrialLayer::isTrialShooterOpen());
        }
        // The same hub is used for the next kind, so this screen has to be gone before another is
        // opened.
        hub->hideDropCardStageLayer();
        run(kSettle);
    }
    // A kind that leads no stage and is none of the three has an empty list.
    std::set<std::pair<int, int>> leaders;
    for (const Chapter::EnemyList& enemies : Chapter::MISSION_ENEMY)
        if (!enemies.empty())
            leaders.insert({enemies.front().first, enemies.front().second});
    for (int camp = 0; camp < Unit::kCampCount; ++camp)
        for (int kind = 0; kind < 7; ++kind) {
            // Passes over stage leaders and the three special kinds from the cases above, written
            // here as camp and kind numbers.
            if (leaders.count({camp, kind}) || (camp == 1 && kind == 5) ||
                (camp == 3 && (kind == 4 || kind == 6)))
                continue;
            // A kind whose maximum is no stars is passed over before a card of it is made.
            if (Unit::UNIT_MAX_STAR[Unit::slotOf(camp, kind)] <= 0)
                continue;
            const eng::Ref<Card> card = Card::createMyCard(camp, kind, 1, 1);
            if (!card || !card->prototype)
                continue;
            DropCardLayer* screen = open(hub, card);
            ASSERT_NE(screen, nullptr);
            EXPECT_TRUE(screen->getButtons().empty());
            // One such kind is enough, so the return leaves both loops at the first match.
            return;
        }
}

}  // namespace
