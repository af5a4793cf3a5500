#include "game/journey/JourneyFixture.h"

#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "battle/MainGame.h"
#include "data/Player.h"
#include "menu/MainMenuScene.h"
#include "preparation/BattlePreparingLayer.h"
#include "ui/common/Tutorial.h"

namespace {

/// Where the tutorial's finger drags a card to: up and a little left of its slot.
constexpr float kDropX = -50;
constexpr float kDropY = 190;
/// How long one step may take at most, in virtual seconds; the guided battle is the longest.
constexpr float kStepTimeout = 300;

/// The steps that the profile keeps when they are reached.
const std::set<int> kSavedSteps{1, 2, 6, 10, 12, 17, 22};

/// The last saved step at or before `step`; 0 before the first.
int lastSavedStep(int step) {
    int saved = 0;
    for (int s : kSavedSteps)
        if (s <= step)
            saved = s;
    return saved;
}

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] bool contains(std::pair<float, float> p) const {
        return p.first >= x && p.first <= x + w && p.second >= y && p.second <= y + h;
    }
    [[nodiscard]] std::pair<float, float> centre() const { return {x + w / 2, y + h / 2}; }
};

Rect rectOf(const nlohmann::json& node) {
    const auto& r = node["rect"];
    return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
}

/// Plays the tutorial as a player does, one step at a time: for each step it finds the control that the
/// step is about, checks that the pointer circle lies on it, and taps or drags it.
class TutorialStepsTest : public JourneyTest {
  protected:
    /// The picture name as the running language shows it.
    [[nodiscard]] std::string localImage(const std::string& image) const {
        return language_ == "en" ? "en_" + image : image;
    }

    /// The topmost visible node that `pick` accepts.
    [[nodiscard]] std::optional<Rect> find(const std::function<bool(const nlohmann::json&)>& pick) const {
        const nlohmann::json nodes = tree();
        for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
            if (pick(*node))
                return rectOf(*node);
        return std::nullopt;
    }
    [[nodiscard]] std::optional<Rect> named(const std::string& name) const {
        return find([&](const nlohmann::json& n) {
            return n.value("name", "") == name || n.value("image", "") == name;
        });
    }
    /// The `index`-th card (from 0) of the collection grid on display.
    [[nodiscard]] std::optional<Rect> collectionCard(std::size_t index) const {
        const nlohmann::json nodes = tree();
        std::optional<Rect> grid;
        for (const auto& node : nodes)
            if (node.value("name", "") == "BagLayer_ScrollView")
                grid = rectOf(node);
        if (!grid)
            return std::nullopt;
        std::size_t seen = 0;
        for (const auto& node : nodes)
            if (node.value("class", "") == "CardView" && grid->contains(rectOf(node).centre()) &&
                seen++ == index)
                return rectOf(node);
        return std::nullopt;
    }
    /// The buy button inside the recruit board's slot `slot`, and the stars shown in that slot.
    [[nodiscard]] std::pair<std::optional<Rect>, int> recruitSlot(int slot) const {
        const auto panel = named("Panel_card_" + std::to_string(slot));
        if (!panel)
            return {std::nullopt, 0};
        std::optional<Rect> buy;
        int stars = 0;
        for (const auto& node : tree()) {
            const std::string name = node.value("name", "");
            if (!panel->contains(rectOf(node).centre()))
                continue;
            if (name == "Button_Buy")
                buy = rectOf(node);
            else if (name.rfind("Image_star_", 0) == 0)
                ++stars;
        }
        return {buy, stars};
    }
    /// The text of the topmost visible node of that name.
    [[nodiscard]] std::string textOf(const std::string& name) const {
        const nlohmann::json nodes = tree();
        for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
            if (node->value("name", "") == name)
                return node->value("text", "");
        return "(none)";
    }
    /// The `index`-th node (from 0, in drawing order) of that class.
    [[nodiscard]] std::optional<Rect> nthOfClass(const std::string& cls, std::size_t index) const {
        std::size_t seen = 0;
        for (const auto& node : tree())
            if (node.value("class", "") == cls && seen++ == index)
                return rectOf(node);
        return std::nullopt;
    }
    /// The highest visible go-to button of the missions list.
    [[nodiscard]] std::optional<Rect> firstMissionGoTo() const {
        std::optional<Rect> best;
        for (const auto& node : tree())
            if (node.value("image", "") == localImage("Mission_GoToButton.png") &&
                (!best || rectOf(node).y > best->y))
                best = rectOf(node);
        return best;
    }

    /// Runs frames until `find` gives a control, at most `seconds`.
    std::optional<Rect> waitFor(const std::function<std::optional<Rect>()>& locate, float seconds = 10) {
        for (float left = seconds; left > 0; left -= 0.1f) {
            if (auto rect = locate())
                return rect;
            wait(0.1f);
        }
        return locate();
    }

    /// Waits for the pointer circle and checks that it lies on the control; then taps the control.
    void tapPointed(int step, const std::function<std::optional<Rect>()>& locate, const std::string& what) {
        // A player's pace: the pointer and the screen under it settle before the tap.
        ASSERT_TRUE(waitFor([&] { return named("tutorial_circle.png"); }))
            << "step " << step << ": no pointer; " << visibleNames();
        wait(0.5f);
        const auto circle = named("tutorial_circle.png");
        ASSERT_TRUE(circle) << "step " << step << ": no pointer; " << visibleNames();
        const auto target = waitFor(locate);
        ASSERT_TRUE(target) << "step " << step << ": no " << what << "; " << visibleNames();
        EXPECT_TRUE(target->contains(circle->centre()))
            << "step " << step << ": the pointer at (" << circle->centre().first << ", "
            << circle->centre().second << ") is not on " << what;
        ASSERT_EQ(tapAt(target->centre().first, target->centre().second), "") << "step " << step;
    }

    /// Taps a control that shows without a pointer.
    void tapShown(int step, const std::string& name) {
        ASSERT_EQ(until(name, 10), "") << "step " << step << ": " << visibleNames();
        wait(0.3f);
        ASSERT_EQ(tapCentre(name), "") << "step " << step;
    }

    /// Runs frames until the step moves on from `step`.
    bool waitPast(int step, float seconds = 10) {
        for (float left = seconds; left > 0 && Tutorial::s_tutorialStep == step; left -= 0.1f) wait(0.1f);
        return Tutorial::s_tutorialStep != step;
    }

    /// Plays the current step until the tutorial moves on from it, checking what it points at.
    void playStep() {
        const int step = Tutorial::s_tutorialStep;
        switch (step) {
            case 0:
                break;  // the naming screen opens by itself
            case 1:
                ASSERT_EQ(until("PickName_OKButton", 10), "");
                wait(0.5f);  // the slide into the hub ends
                tapShown(step, "PickName_OKButton");
                break;
            case 2:
                if (!resumed_) {
                    EXPECT_EQ(Player::getInstance()->CardInBox.size(), 5U) << "a new player's cards";
                }
                [[fallthrough]];
            case 3:
            case 4: {
                const auto index = static_cast<std::size_t>(step - 2);
                tapPointed(
                    step, [&] { return collectionCard(index); },
                    "collection card " + std::to_string(index + 1));
                ASSERT_TRUE(waitPast(step)) << visibleNames();
                // The team's gear score adds up the knight's 1300, then 865 and 712.
                constexpr int kTeamGear[] = {1300, 1300 + 865, 1300 + 865 + 712};
                if (!resumed_) {
                    EXPECT_EQ(BattlePreparingLayer::s_nTeamGS, kTeamGear[index]) << "step " << step;
                }
                return;
            }
            case 5:
            case 21:
                tapPointed(
                    step, [&] { return named("Button_fight"); }, "Button_fight");
                break;
            case 6:
            case 7:
                // Resumed here, the game opens team preparation and points at the fight button again.
                if (step == 6 && !MainGame::s_ptrMainGame && resumedAt_ == 6 &&
                    waitFor([&] { return named("Button_fight"); }, 3))
                    tapPointed(
                        step, [&] { return named("Button_fight"); }, "Button_fight");
                // The battle's two tips each go with a touch anywhere.
                for (float left = kStepTimeout; left > 0 && !MainGame::s_ptrMainGame; left -= 0.5f)
                    wait(0.5f);
                ASSERT_NE(MainGame::s_ptrMainGame, nullptr) << "step " << step;
                for (float left = kStepTimeout;
                     left > 0 && MainGame::s_ptrMainGame->getGameState() != MainGame::GAME_STATE_RUNNING;
                     left -= 0.1f)
                    wait(0.1f);
                wait(0.5f);
                ASSERT_EQ(tapAt(568, 400), "") << "step " << step;
                break;
            case 8:
            case 9: {
                const auto finger = waitFor([&] { return named("tutorial_finger.png"); });
                EXPECT_TRUE(finger) << "step " << step << ": no finger";
                const auto card = dashboardCard();
                ASSERT_TRUE(card) << "step " << step;
                ASSERT_EQ(drag(card->first, card->second, card->first + kDropX, card->second + kDropY), "");
                wait(3.1f);
                break;
            }
            case 10:
                if (!MainMenuScene::s_ptrMainMenu) {
                    // The lessons are over: the player plays on, a card at a time, to the win.
                    for (float left = kStepTimeout; left > 0 && !driver_->findVisible("Button_continue");
                         left -= 1) {
                        if (const auto card = dashboardCard()) {
                            ASSERT_EQ(
                                drag(card->first, card->second, card->first + kDropX, card->second + kDropY),
                                "");
                        }
                        wait(1);
                    }
                    ASSERT_EQ(until("Button_continue", 1), "") << visibleNames();
                    wait(3);
                    tapShown(step, "Button_continue");
                    ASSERT_EQ(until("Button_player_icon", 20), "");
                }
                tapPointed(
                    step, [&] { return named(localImage("mainmenu_market_btn.png")); }, "the market");
                break;
            case 11: {
                const int slot =
                    waitFor([&] { return recruitSlot(2).first; }) && recruitSlot(2).second > 2 ? 3 : 2;
                tapPointed(
                    step, [&] { return recruitSlot(slot).first; },
                    "the buy button of slot " + std::to_string(slot));
                ASSERT_TRUE(waitPast(step)) << visibleNames();
                wait(1);
                tapShown(step, "Button_back");
                return;
            }
            case 12:
                tapPointed(
                    step, [&] { return named(localImage("mainmenu_camp_btn.png")); }, "the camp");
                break;
            case 13:
                tapPointed(
                    step, [&] { return collectionCard(0); }, "the first card");
                break;
            case 14: {
                // The first card of a new player's grid is the level 10, 2-star knight (with the first
                // battle's experience on it by now).
                ASSERT_TRUE(waitFor([&] { return named("CardDisplay_UpgradeButton"); }));
                wait(0.5f);
                const std::pair<const char*, const char*> figures[] = {
                    {"CardDisplay_HPAtlas", "1200"},    {"CardDisplay_ATKAtlas", "110"},
                    {"CardDisplay_DefenceAtlas", "30"}, {"CardDisplay_SpeedAtlas", "68"},
                    {"CardDisplay_RangeAtlas", "40"},   {"CardDisplay_GSAtlas", "1300"},
                    {"CardDisplay_LevelAtlas", "10"},   {"CardDisplay_NextExpAtlas", "500"},
                };
                for (const auto& [atlas, value] : figures) {
                    if (!resumed_) {
                        EXPECT_EQ(textOf(atlas), value) << atlas;
                    }
                }
                tapPointed(
                    step, [&] { return named("CardDisplay_UpgradeButton"); }, "the upgrade button");
                break;
            }
            case 15:
                tapPointed(
                    step, [&] { return named("CardUpgrade_OneKeyUpgradeButton"); }, "the one-key button");
                break;
            case 16:
                tapPointed(
                    step, [&] { return named("CardUpgrade_OKButton"); }, "the upgrade's OK");
                ASSERT_TRUE(waitPast(step)) << visibleNames();
                wait(3);
                for (const char* close :
                     {"CardUpgrade_CancelButton", "CardDisplay_CloseButton", "Button_back"}) {
                    tapShown(step, close);
                    wait(1);
                }
                return;
            case 17:
                tapPointed(
                    step, [&] { return named(localImage("mainmenu_mission_btn.png")); }, "the missions");
                break;
            case 18:
                tapPointed(
                    step, [&] { return firstMissionGoTo(); }, "the first go-to");
                break;
            case 19: {
                // A first battle left half way (a relaunch at step 10) leaves stage 2 locked: the pointer
                // then shows stage 1, and the tutorial goes on through it.
                const bool secondLocked = Player::getInstance()->getNormalStage() < 2;
                tapPointed(
                    step, [&] { return nthOfClass("StageIcon", secondLocked ? 0 : 1); },
                    secondLocked ? "the first stage" : "the second stage");
                break;
            }
            case 20:
                tapPointed(
                    step, [&] { return named("Button_overcome"); }, "Button_overcome");
                ASSERT_TRUE(waitPast(step)) << visibleNames();
                tapShown(step, "Button_ok");
                return;
            default:
                FAIL() << "no step " << step;
        }
        ASSERT_TRUE(waitPast(step, kStepTimeout)) << "step " << step << " stays; " << visibleNames();
    }

    /// Plays on until the tutorial reaches `last`, checking at every step what the profile keeps and that
    /// no stamina is spent.
    void playUntil(int last) {
        awaitProfile();
        // Stamina may come back over time, as after a relaunch, but no step spends any.
        int stamina = Player::getInstance()->Stamina;
        while (Tutorial::s_tutorialStep < last && !HasFatalFailure()) {
            const int step = Tutorial::s_tutorialStep;
            playStep();
            ASSERT_FALSE(HasFatalFailure()) << "at step " << step;
            ASSERT_GT(Tutorial::s_tutorialStep, step);
            const int reached = Tutorial::s_tutorialStep;
            EXPECT_EQ(Player::getInstance()->TutorialStep, lastSavedStep(reached)) << "reached " << reached;
            EXPECT_GE(Player::getInstance()->Stamina, stamina) << "reached " << reached;
            stamina = Player::getInstance()->Stamina;
        }
    }

    /// Runs frames until the launch has loaded the profile and applied it.
    void awaitProfile() {
        for (float left = 10; left > 0 && !Player::getInstance()->isLoaded(); left -= 0.1f) wait(0.1f);
        ASSERT_TRUE(Player::getInstance()->isLoaded());
        wait(0.5f);
    }

    /// Set once the game was relaunched mid-way: a step replayed may find the cards already changed.
    bool resumed_ = false;
    /// The step the relaunched game came back at.
    int resumedAt_ = -1;
};

class TutorialInEachLanguage : public TutorialStepsTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        language_ = GetParam();
        TutorialStepsTest::SetUp();
    }
};

TEST_P(TutorialInEachLanguage, EveryStepPointsAtItsControlAndTheWholeTutorialIsFinishedByTaps) {
    playUntil(Tutorial::kFinishedStep);
    EXPECT_EQ(Tutorial::s_tutorialStep, Tutorial::kFinishedStep);
    EXPECT_TRUE(Tutorial::isFinished());
}

INSTANTIATE_TEST_SUITE_P(Languages, TutorialInEachLanguage, ::testing::Values("en", "zh"));

class TutorialRelaunchedAtEachStep : public TutorialStepsTest, public ::testing::WithParamInterface<int> {};

TEST_P(TutorialRelaunchedAtEachStep, ResumesAtTheLastSavedStepAndIsFinished) {
    // Step 0 lasts only while the game launches: the relaunch for it comes before any frame of play.
    const int stop = GetParam();
    if (stop > 0)
        playUntil(stop);
    ASSERT_EQ(Tutorial::s_tutorialStep, stop);
    relaunch();
    resumed_ = true;
    // The launch restores the step from the stored profile before the first frame moves it on.
    resumedAt_ = Tutorial::s_tutorialStep;
    EXPECT_EQ(resumedAt_, Tutorial::resumeStep(lastSavedStep(stop)));
    playUntil(Tutorial::kFinishedStep);
    EXPECT_EQ(Tutorial::s_tutorialStep, Tutorial::kFinishedStep);
}

INSTANTIATE_TEST_SUITE_P(Steps, TutorialRelaunchedAtEachStep, ::testing::Range(0, Tutorial::kFinishedStep));

}  // namespace
