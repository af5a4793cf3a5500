// A player who goes through the whole game by touch: the campaign's stages of the three difficulties in
// order, every trial at every difficulty, and the arena against the driver's own cloud. The profile is
// arranged once, as an advanced player's would be (a high rank, the castle's mine and fortress at their top
// level, every research step, stamina, diamonds, six team slots, stocks of the battle items and strong
// cards of every camp). The campaign is fought by a team of one camp under a leader whose bonus reaches them
// all, with the pre-battle shop's boosts equipped; in battle each card is dragged onto the lane that the
// enemy presses hardest and fire balls are thrown on crowded lanes. The arena's opponent is another
// player's record in the driver's cloud.
//
// The test runs a slice of the game: a few stages spread over the chapters and difficulties, one trial and
// one arena fight. With MARVOLT_FULL=1 in the environment it plays every stage, trial and difficulty.
// A stage fails the test, by name and with what showed, when it does not open, does not end within a
// generous virtual time, is lost three times, or asks for an asset that is missing; the run goes on past it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "CloudRecords.h"
#include "CloudService.h"
#include "CloudStore.h"
#include "Driver.h"
#include "arena/PvPLayer.h"
#include "battle/EnemyCreateManager.h"
#include "battle/GameCompleteLayer.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "battle/Skill.h"
#include "battle/Unit.h"
#include "cards/BagLayer.h"
#include "cards/CardView.h"
#include "cloud/Networker.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "data/Research.h"
#include "engine/scene/Director.h"
#include "engine/system/Clock.h"
#include "engine/ui/Button.h"
#include "game/journey/JourneyFixture.h"
#include "game/look/LookFixture.h"
#include "menu/MainMenuScene.h"
#include "menu/TheTrialLayer.h"
#include "preparation/BattlePreparingLayer.h"
#include "rewards/LuckyDrawLayer.h"

namespace {

/// Every camp trial is open on a Sunday.
constexpr const char* kSunday = "2026-01-04T12:00:00Z";
constexpr int kChapters = 6;
constexpr int kMissions = 15;
/// The advanced player: every chapter's rank rule, every trial difficulty and the endless trial are open,
/// and the cloud takes the record of a team of six strong cards (at most 20000 gear score a rank level).
constexpr int kRank = 200;
constexpr int kStamina = 9999;
constexpr int kDiamonds = 100000;
/// The castle's top level of the mine and the fortress, open past rank level 90.
constexpr int kCastleLevel = 100;
/// The strong cards: five stars at the level cap of five stars.
constexpr int kStrongLevel = 300;
constexpr int kStrongStars = 5;
struct Kind {
    int camp, kind;
};
/// Three or four five-star kinds of each camp, so that every trial has a team of its one camp.
constexpr Kind kStrongKinds[] = {{0, 3}, {0, 4}, {0, 5}, {1, 3}, {1, 4}, {1, 5},
                                 {2, 1}, {2, 3}, {2, 5}, {2, 6}, {3, 0}, {3, 2}};
/// The campaign's team, leader first: one camp, so that the leader's bonus reaches every unit. The later
/// chapters send riders above all, which shooters counter; the musketeer leads with attack + 40 %.
constexpr Kind kCampaignTeam[] = {{1, 3}, {1, 5}, {1, 5}, {1, 3}, {1, 5}, {1, 4}};
/// The extra copies the campaign's team needs beyond one of each strong kind.
constexpr Kind kExtraCards[] = {{1, 5}, {1, 5}, {1, 3}};
/// The arena's rival: another player of the cloud, with five-star cards of a lower level.
constexpr const char* kRivalName = "Rival";
constexpr int kRivalRank = 150;
constexpr int kRivalLevel = 200;
constexpr int kRivalStars = 5;
constexpr Kind kRivalTeam[] = {{2, 1}, {2, 3}, {2, 5}, {0, 4}, {1, 5}, {3, 2}};
/// Stocks of the pre-battle shop's boosts and the dashboard's fire ball.
constexpr int kBoosts = 9999;

/// Generous bounds, in virtual seconds.
constexpr float kOpenLimit = 20;
constexpr float kBattleLimit = 900;
constexpr float kResultLimit = 30;
/// The endless trial is played this long (past its 90 s bar), then left to the enemy.
constexpr int kEndlessPlayClock = 100;
constexpr float kPace = 0.5f;
/// Rounds of drags between two ore packs.
constexpr int kOrePackRounds = 20;
/// A fire ball is thrown on a lane where the enemy weighs this much (a unit 1, a boss 3, more the nearer
/// it has come to the fortress), at most once in this many virtual seconds.
constexpr float kFireBallThreat = 4.5f;
constexpr float kFireBallInterval = 2.0f;
/// A lost stage is fought this many times, the day's attempts of a hard or hell stage, before it counts as
/// one that cannot be won.
constexpr int kAttempts = 3;

/// The sanitized build runs a lighter slice.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

bool fullRun() {
    const char* full = std::getenv("MARVOLT_FULL");
    return full && *full && std::string(full) != "0";
}

struct Stage {
    int difficulty;  // 0 normal, 1 hard, 2 hell
    int chapter;
    int mission;
};

std::string code(const Stage& stage) {
    return std::to_string(stage.chapter) + "-" + std::to_string(stage.mission);
}
std::string stageName(const Stage& stage) {
    static const char* const kDifficulties[] = {"normal", "hard", "hell"};
    return std::string(kDifficulties[stage.difficulty]) + " " + std::to_string(stage.chapter) + "-" +
           std::to_string(stage.mission);
}

struct Trial {
    int kind;  // TheTrialLayer::TrialType
    int difficulty;
};

std::string trialName(const Trial& trial) {
    static const char* const kKinds[] = {"footman trial", "rider trial", "shooter trial", "endless trial"};
    std::string name = kKinds[trial.kind];
    return trial.kind == TheTrialLayer::TRIAL_NO_END ? name : name + " " + std::to_string(trial.difficulty);
}

/// What one run saw.
struct Tally {
    int stagesWon = 0;
    int trialsWon = 0;
    int trialsPlayed = 0;
    int arenaFights = 0;
    int arenaWins = 0;
    /// Campaign battles lost on the way (a stage won at its second or third attempt, or not at all).
    int battlesLost = 0;
    /// Fire balls thrown, from stock or paid for in diamonds.
    int fireBalls = 0;
};

class PlaythroughJourneyTest : public JourneyTest {
  protected:
    void SetUp() override {
        cloud_ = "local";
        time_ = kSunday;
        JourneyTest::SetUp();
    }

    /// The advanced player's profile, arranged through the driver's commands before the hub opens.
    void arrangeProfile() {
        // The name the tutorial's first step asks for.
        ASSERT_EQ(run("set Name Wanderer"), "");
        ASSERT_EQ(run("set Rank " + std::to_string(kRank)), "");
        ASSERT_EQ(run("set CardSlot 6"), "");
        // The castle's mine and fortress as far as the rank lets them be raised.
        ASSERT_EQ(run("set MineLevel " + std::to_string(kCastleLevel)), "");
        ASSERT_EQ(run("set FortLevel " + std::to_string(kCastleLevel)), "");
        ASSERT_EQ(run("set Stamina " + std::to_string(kStamina)), "");
        // Savings for the battle's items: the castle's repair and ore packs.
        ASSERT_EQ(run("set Diamond " + std::to_string(kDiamonds)), "");
        // The pre-battle shop's boosts in stock, and fire balls for the dashboard.
        for (const char* stock : {"SkillUpgradePropertyNum", "SkillUpgradeSpeedNum", "SkillGetBossNum",
                                  "SkillFireNum", "SkillGetMineNum", "SkillGetCastleHpNum"})
            ASSERT_EQ(run(std::string("set ") + stock + " " + std::to_string(kBoosts)), "");
        for (const auto& cards : {std::span<const Kind>(kStrongKinds), std::span<const Kind>(kExtraCards)})
            for (const Kind& kind : cards)
                ASSERT_EQ(run("card " + std::to_string(kind.camp) + " " + std::to_string(kind.kind) + " " +
                              std::to_string(kStrongLevel) + " " + std::to_string(kStrongStars)),
                          "");
        ASSERT_NO_FATAL_FAILURE(pastTheTutorial(1));
        // Every research step done (the driver has no command for research): saved, and laid on the cards
        // by the next launch as by any launch.
        Player* player = Player::getInstance();
        for (const ResearchItem& item : ResearchItem::AllItems)
            player->Research[item.type][item.effect] =
                std::max(player->Research[item.type][item.effect], item.level);
        player->save2Flash();
        ASSERT_NO_FATAL_FAILURE(relaunch());
        ASSERT_EQ(until("Button_player_icon"), "");
        pace(1);
        ASSERT_FALSE(Player::getInstance()->Research.empty());
    }

    /// Runs frames, remembering the first missing asset that they report.
    void pace(float seconds) {
        wait(seconds);
        noteMissingAsset();
    }
    void noteMissingAsset() {
        if (std::string missing = driver_->takeMissingAsset(); !missing.empty() && missing_.empty())
            missing_ = missing;
    }
    /// The first missing asset since the last call, or the empty text.
    std::string missingAsset() {
        noteMissingAsset();
        return std::exchange(missing_, {});
    }

    [[nodiscard]] bool shows(const std::string& name) const { return driver_->findVisible(name) != nullptr; }
    /// Runs until the node shows; false after `seconds`.
    bool paceUntil(const std::string& name, float seconds) {
        for (float t = 0; t < seconds; t += kPace) {
            if (shows(name))
                return true;
            pace(kPace);
        }
        return shows(name);
    }
    static bool atRestingHub() {
        return MainMenuScene::s_ptrMainMenu && MainMenuScene::s_ptrMainMenu->isRunning() &&
               !MainMenuScene::s_ptrMainMenu->getTopLayer() && !MainGame::s_ptrMainGame &&
               !PvPLayer::s_ptrPvPLayer;
    }
    /// Back to the bare hub with the back key, as a player leaves a screen stack.
    void toHub(const std::string& what) {
        for (int presses = 0; presses < 8 && !atRestingHub(); ++presses) {
            ASSERT_EQ(run("key back"), "") << what;
            pace(1.5f);
            dismissPopups();
        }
        ASSERT_TRUE(atRestingHub()) << what << ": the hub does not come back; showing: " << visibleNames();
    }
    /// Taps away what a hub or a result may put over the way: a tutorial pointer, a notice's OK, a dialog's
    /// close button. True when it tapped something.
    bool dismissPopups() {
        for (const char* name : {"tutorial_circle.png", "Button_ok", "Button_close"}) {
            if (const auto centre = centreOf(name)) {
                (void)tapAt(centre->first, centre->second);
                pace(1);
                return true;
            }
        }
        return false;
    }
    /// Taps a hub building, dragging the hub's map sideways until it is in sight.
    void tapBuilding(MainMenuScene::MapButton which, const std::string& what) {
        MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
        ASSERT_NE(hub, nullptr);
        const float width = eng::Director::getInstance()->getVisibleSize().width;
        for (int drags = 0; drags < 6; ++drags) {
            const eng::Rect box = look::worldRect(hub->getMapButton(which));
            if (box.getMidX() > 40 && box.getMidX() < width - 40) {
                ASSERT_EQ(tapAt(box.getMidX(), box.getMidY()), "") << what;
                pace(1.5f);
                return;
            }
            const float shift = box.getMidX() > width / 2 ? -300.0f : 300.0f;
            ASSERT_EQ(drag(width / 2, 400, width / 2 + shift, 400, 0.5f), "") << what;
            pace(1);
        }
        FAIL() << what << ": the hub's building never comes into sight";
    }

    // ----- Team preparation -----

    /// Fills team preparation with the strong cards it takes, taking the weaker ones out, by taps; with a
    /// lineup, that lineup in its order (its first card leads) before any other strong card.
    void buildTeam(const std::string& what, std::span<const Kind> lineup = {}) {
        BattlePreparingLayer* prep = BattlePreparingLayer::openOnHub();
        ASSERT_NE(prep, nullptr) << what << ": team preparation is not open; showing: " << visibleNames();
        if (!lineup.empty() && !holdsLineup(*prep, lineup)) {
            ASSERT_NO_FATAL_FAILURE(pickLineup(*prep, lineup, what));
        }
        std::set<const Card*> refused;
        for (int taps = 0; taps < 40; ++taps) {
            const std::vector<Card*>& chosen = prep->getChosenCards();
            const auto weak = std::ranges::find_if(prep->getSlotViews(), [](const CardView* view) {
                return view->getCard() && view->getCard()->level < kStrongLevel;
            });
            if (weak != prep->getSlotViews().end()) {
                const eng::Rect box = look::worldRect(*weak);
                ASSERT_EQ(tapAt(box.getMidX(), box.getMidY()), "") << what;
                pace(0.6f);
                continue;
            }
            if (static_cast<int>(chosen.size()) >= prep->getUnlockedSlots())
                return;
            CardView* next = nullptr;
            for (CardView* view : prep->getBagLayer()->getCardViews()) {
                const Card* card = view->getCard();
                if (card && card->level >= kStrongLevel && !refused.contains(card) &&
                    std::ranges::find(chosen, card) == chosen.end() && visibleInGrid(*prep, *view)) {
                    next = view;
                    break;
                }
            }
            if (!next)
                break;
            const std::size_t before = chosen.size();
            const eng::Rect box = look::worldRect(next);
            ASSERT_EQ(tapAt(box.getMidX(), box.getMidY()), "") << what;
            pace(0.6f);
            if (prep->getChosenCards().size() == before)
                refused.insert(next->getCard());
        }
        ASSERT_FALSE(prep->getChosenCards().empty()) << what << ": no strong card joins the team";
    }
    static bool isKind(const Card* card, const Kind& kind) {
        return card && card->prototype && card->prototype->getCamp() == kind.camp &&
               card->prototype->getIndex() == kind.kind;
    }
    static bool holdsLineup(BattlePreparingLayer& prep, std::span<const Kind> lineup) {
        const std::vector<Card*>& chosen = prep.getChosenCards();
        if (chosen.size() < lineup.size())
            return false;
        for (std::size_t i = 0; i < lineup.size(); ++i)
            if (!isKind(chosen[i], lineup[i]) || chosen[i]->level < kStrongLevel)
                return false;
        return true;
    }
    /// Empties the team's slots, then taps the lineup's cards in order, each from its camp's tab.
    void pickLineup(BattlePreparingLayer& prep, std::span<const Kind> lineup, const std::string& what) {
        for (int taps = 0; taps < 12 && !prep.getChosenCards().empty(); ++taps) {
            const auto taken = std::ranges::find_if(prep.getSlotViews(),
                                                    [](const CardView* view) { return view->getCard(); });
            if (taken == prep.getSlotViews().end())
                break;
            const eng::Rect box = look::worldRect(*taken);
            ASSERT_EQ(tapAt(box.getMidX(), box.getMidY()), "") << what;
            pace(0.6f);
        }
        static const char* const kCampTabs[] = {"Bag_FootManButton", "Bag_ShooterButton", "Bag_RiderButton",
                                                "Bag_ChariotButton"};
        for (const Kind& kind : lineup) {
            if (static_cast<int>(prep.getChosenCards().size()) >= prep.getUnlockedSlots())
                break;
            ASSERT_EQ(tap(kCampTabs[kind.camp]), "") << what;
            pace(0.6f);
            const std::vector<Card*>& chosen = prep.getChosenCards();
            CardView* next = nullptr;
            for (CardView* view : prep.getBagLayer()->getCardViews())
                if (isKind(view->getCard(), kind) && view->getCard()->level >= kStrongLevel &&
                    std::ranges::find(chosen, view->getCard()) == chosen.end() &&
                    visibleInGrid(prep, *view)) {
                    next = view;
                    break;
                }
            ASSERT_NE(next, nullptr) << what << ": no card of the lineup's kind " << kind.camp << ":"
                                     << kind.kind << " in sight";
            const eng::Rect box = look::worldRect(next);
            ASSERT_EQ(tapAt(box.getMidX(), box.getMidY()), "") << what;
            pace(0.6f);
        }
        ASSERT_TRUE(holdsLineup(prep, lineup)) << what << ": the lineup does not form";
    }
    static bool visibleInGrid(BattlePreparingLayer& prep, CardView& view) {
        const eng::Rect grid = look::worldRect(prep.getBagLayer()->getScrollView());
        const eng::Rect box = look::worldRect(&view);
        return view.isVisible() && grid.containsPoint({box.getMidX(), box.getMidY()});
    }

    /// Fight from team preparation, and the pre-battle shop's Fight when it shows.
    void startBattle(const std::string& what) {
        ASSERT_EQ(tap("Button_fight"), "") << what;
        pace(1.5f);
        if (shows("Panel_buy_skill")) {
            // A free boost offered for the first time is pointed at, and Fight waits for its tap.
            if (tapPointer())
                pace(1);
            // The boosts in stock: stronger and faster units, and a free boss every minute.
            for (const auto& [button, equipped] :
                 {std::pair{"Button_property_skill_equip", &Skill::s_isUpgradePropertySkillUsed},
                  std::pair{"Button_speed_skill_equip", &Skill::s_isUpgradeSpeedSkillUsed},
                  std::pair{"Button_boss_skill_equip", &Skill::s_isGetBossSkillUsed}}) {
                if (!*equipped && shows(button)) {
                    ASSERT_EQ(tap(button), "") << what;
                    pace(0.5f);
                }
                EXPECT_TRUE(*equipped) << what << ": " << button << " does not equip its boost";
            }
            ASSERT_EQ(tap("Button_fight"), "") << what;
        }
        for (float t = 0; t < kOpenLimit; t += kPace) {
            if (MainGame::s_ptrMainGame &&
                MainGame::s_ptrMainGame->getGameState() == MainGame::GAME_STATE_RUNNING)
                return;
            pace(kPace);
        }
        FAIL() << what << ": the battle does not start; showing: " << visibleNames();
    }

    // ----- The battle -----

    /// How much the enemy weighs on the lane: a unit 1, a boss 3, each up to twice that as it nears the
    /// player's fortress.
    static float laneThreat(Lane& lane) {
        const float own = lane.getMySpawnPoint().x;
        const float span = std::max(1.0f, lane.getEnemySpawnPoint().x - own);
        float threat = 0;
        for (const auto& unit : lane.getEnemyUnits()) {
            if (unit->hp <= 0)
                continue;
            const float near =
                std::clamp((lane.getEnemySpawnPoint().x - unit->getPositionX()) / span, 0.0f, 1.0f);
            threat += (unit->boss ? 3.0f : 1.0f) * (1 + near);
        }
        return threat;
    }
    /// The lane the next card answers: where the enemy weighs most against the units already there; the
    /// lanes in turn while none is pressed.
    static std::size_t laneToAnswer(const std::vector<Lane*>& lanes, std::size_t& turn) {
        std::size_t best = lanes.size();
        float most = 0;
        for (std::size_t i = 0; i < lanes.size(); ++i) {
            const float need =
                laneThreat(*lanes[i]) -
                0.5f * static_cast<float>(lanes[i]->getMyUnits().size() + lanes[i]->pendingMyUnits);
            if (need > most) {
                most = need;
                best = i;
            }
        }
        return best < lanes.size() ? best : turn++ % lanes.size();
    }

    /// Plays the battle by touch until it ends: each dashboard card is dragged onto the lane that needs it
    /// most, a fire ball is thrown on a lane the enemy crowds, the castle is repaired when it is badly hurt
    /// and an ore pack opened now and then. The end's state, or 0 when it did not end within the limit. The
    /// endless trial is played past its bar, then left to the enemy.
    int playBattle(bool endless) {
        std::size_t turn = 0;
        float lastFireBall = -kFireBallInterval;
        const float dropX = eng::Director::getInstance()->getVisibleSize().width / 2 + 200;
        for (float t = 0; t < kBattleLimit; t += kPace) {
            MainGame* game = MainGame::s_ptrMainGame;
            if (!game)
                return 0;
            const int state = game->getGameState();
            if (state == MainGame::GAME_STATE_SUCCESS || state == MainGame::GAME_STATE_FAILED)
                return state;
            const bool playing =
                !endless || EnemyCreateManager::getInstance()->getClock() < kEndlessPlayClock;
            if (state == MainGame::GAME_STATE_RUNNING && playing && game->getDashBoard() &&
                !game->getLanes().empty()) {
                const std::vector<Lane*>& lanes = game->getLanes();
                const auto crowded = std::ranges::max_element(
                    lanes, [](Lane* a, Lane* b) { return laneThreat(*a) < laneThreat(*b); });
                if (t - lastFireBall >= kFireBallInterval && laneThreat(**crowded) >= kFireBallThreat) {
                    const Player& player = *Player::getInstance();
                    const int stock = player.SkillFireNum;
                    const int diamonds = player.getDiamond();
                    const eng::Rect& fire = game->getDashBoard()->getFireBallRect();
                    (void)drag(fire.getMidX(), fire.getMidY(), dropX, (*crowded)->getLaneRect().getMidY(),
                               0.1f);
                    tally_.fireBalls += player.SkillFireNum < stock || player.getDiamond() < diamonds ? 1 : 0;
                    lastFireBall = t;
                }
                for (const eng::Rect& slot : game->getDashBoard()->getCardRects()) {
                    if (game->getGameState() != MainGame::GAME_STATE_RUNNING)
                        break;
                    const Lane* target = lanes[laneToAnswer(lanes, turn)];
                    (void)drag(slot.getMidX(), slot.getMidY(), dropX, target->getLaneRect().getMidY(), 0.1f);
                    noteMissingAsset();
                }
            }
            // The castle's repair, offered once the castle is badly hurt, and an ore pack now and then.
            if (state == MainGame::GAME_STATE_RUNNING && playing) {
                if (shows("Button_add_castle_hp"))
                    (void)tap("Button_add_castle_hp");
                if (static_cast<int>(t / kPace) % kOrePackRounds == 0 && shows("Button_add_mine"))
                    (void)tap("Button_add_mine");
            }
            pace(kPace);
        }
        return 0;
    }

    /// From the result screen, once it has rolled its figures up, through Continue and whatever the result
    /// and the way back put up (a rank level's dialog, the lucky draw's offer), until `arrival` holds.
    template <typename Arrived>
    void leaveResult(const std::string& what, Arrived arrival) {
        ASSERT_TRUE(paceUntil("Button_continue", kResultLimit))
            << what << ": the result has no Continue; showing: " << visibleNames();
        pace(3);
        ASSERT_EQ(tap("Button_continue"), "") << what;
        for (float t = 0; t < kResultLimit; t += kPace) {
            pace(kPace);
            if (arrival()) {
                // Touches reach the screen once the way back's transitions are over.
                pace(2);
                return;
            }
            // The lucky draw closes once its free first pick is taken.
            if (LuckyDrawLayer* draw = luckyDraw();
                draw && draw->getPicksMade() == 0 && !shows("Panel_rank_lv_up")) {
                if (draw->isPickingEnabled())
                    pickLuckyCard();
                continue;
            }
            if (!dismissPopups() && shows("Button_continue"))
                (void)tap("Button_continue");
        }
        FAIL() << what << ": the way back from the result does not arrive; showing: " << visibleNames();
    }

    /// The lucky draw on show, or null.
    [[nodiscard]] LuckyDrawLayer* luckyDraw() const {
        for (eng::Node* node = driver_->findVisible("LuckyDrawLayer_root"); node; node = node->getParent())
            if (auto* draw = dynamic_cast<LuckyDrawLayer*>(node))
                return draw;
        return nullptr;
    }
    /// Taps the first face-down card of the lucky draw.
    void pickLuckyCard() {
        for (int card = 1; card <= 6; ++card)
            if (const auto centre = centreOf("Button_empty_card_" + std::to_string(card))) {
                (void)tapAt(centre->first, centre->second);
                pace(2);
                return;
            }
    }

    // ----- The campaign -----

    /// Opens the stage from the map by taps: the difficulty's tab, the chapter's button, the stage's icon.
    void openStage(const Stage& stage) {
        const std::string what = stageName(stage);
        if (!shows("Panel_stage_select")) {
            ASSERT_NO_FATAL_FAILURE(toHub(what));
            ASSERT_NO_FATAL_FAILURE(tapBuilding(MainMenuScene::FIGHT, what));
            ASSERT_TRUE(paceUntil("Panel_stage_select", kOpenLimit))
                << what << ": no map; showing: " << visibleNames();
        }
        static const char* const kTabs[] = {"Button_normal", "Button_hard", "Button_hell"};
        if (Chapter::s_gameDifficulty != stage.difficulty) {
            ASSERT_EQ(tap(kTabs[stage.difficulty]), "") << what;
            pace(1);
            dismissPopups();
        }
        ASSERT_EQ(Chapter::s_gameDifficulty, stage.difficulty) << what << ": its tab does not open";
        ASSERT_EQ(tap("Button_chapter_" + std::to_string(stage.chapter)), "") << what;
        pace(1);
        ASSERT_NO_FATAL_FAILURE(tapStageIcon(stage));
        pace(1.5f);
        ASSERT_NE(BattlePreparingLayer::openOnHub(), nullptr)
            << what << ": its icon does not open team preparation (locked?); showing: " << visibleNames();
    }

    /// Taps the stage's icon, scrolling the map's row of icons until it is in sight.
    void tapStageIcon(const Stage& stage) {
        const std::string what = stageName(stage);
        const auto row = centreOf("ScrollView_stage_icon");
        ASSERT_TRUE(row) << what << ": no row of stage icons; showing: " << visibleNames();
        // Scrolled towards the later stages first, then back.
        for (const float shift : {-400.0f, -400.0f, -400.0f, 400.0f, 400.0f, 400.0f, 400.0f}) {
            const nlohmann::json nodes = tree();
            float left = 0, right = 0;
            for (const auto& node : nodes)
                if (node.value("name", "") == "ScrollView_stage_icon") {
                    left = node["rect"][0].get<float>();
                    right = left + node["rect"][2].get<float>();
                }
            if (const auto icon = centreOf(code(stage));
                icon && icon->first > left + 30 && icon->first < right - 30) {
                ASSERT_EQ(tapAt(icon->first, icon->second + 40), "") << what;
                return;
            }
            ASSERT_EQ(drag(row->first, row->second, row->first + shift, row->second, 0.5f), "") << what;
            pace(1);
        }
        FAIL() << what << ": its icon never comes into sight; showing: " << visibleNames();
    }

    /// One battle of the stage from the map to the map again; `won` says how it ended.
    void fightStage(const Stage& stage, bool& won) {
        const std::string what = stageName(stage);
        if (Player::getInstance()->Stamina < kStamina / 2) {
            ASSERT_EQ(run("set Stamina " + std::to_string(kStamina)), "");
        }
        ASSERT_NO_FATAL_FAILURE(openStage(stage));
        ASSERT_NO_FATAL_FAILURE(buildTeam(what, kCampaignTeam));
        ASSERT_NO_FATAL_FAILURE(startBattle(what));
        const int end = playBattle(false);
        ASSERT_NE(end, 0) << what << ": no result within " << kBattleLimit
                          << " s; showing: " << visibleNames();
        won = end == MainGame::GAME_STATE_SUCCESS;
        tally_.battlesLost += won ? 0 : 1;
        ASSERT_NO_FATAL_FAILURE(leaveResult(what, [this] { return shows("Panel_stage_select"); }));
        ASSERT_EQ(missingAsset(), "") << what;
    }

    /// The stage, fought again when it is lost, as a player would; `won` says whether it fell.
    void playStage(const Stage& stage, bool& won) {
        won = false;
        for (int attempt = 1; attempt <= kAttempts && !won; ++attempt)
            ASSERT_NO_FATAL_FAILURE(fightStage(stage, won));
        if (!won) {
            ADD_FAILURE() << stageName(stage) << ": lost " << kAttempts << " times";
            return;
        }
        ++tally_.stagesWon;
    }

    /// After a stage that failed: out of a battle left running (through the pause dialog's quit) or a
    /// result left open, back to the hub.
    void recover(const std::string& what) {
        if (MainGame* game = MainGame::s_ptrMainGame; game && !game->getGameCompleteLayer()) {
            (void)tap("Button_pause");
            pace(1);
            (void)tap("ButtonQuit");
            pace(5);
        }
        for (float t = 0; t < kResultLimit && MainGame::s_ptrMainGame; t += kPace) {
            if (!dismissPopups() && shows("Button_continue"))
                (void)tap("Button_continue");
            pace(kPace);
        }
        pace(2);
        toHub(what);
        (void)missingAsset();
    }

    /// The slice puts the campaign's progress at the stage first, as a profile that has come so far; the
    /// full run reaches each stage by winning the one before.
    void reach(const Stage& stage) {
        static const char* const kMembers[] = {"normal", "hard", "hell"};
        const std::string member = kMembers[stage.difficulty];
        if (stage.difficulty > 0) {
            ASSERT_EQ(run("set normalChapter 6"), "");
            ASSERT_EQ(run("set normalMission 15"), "");
        }
        ASSERT_EQ(run("set " + member + "Chapter " + std::to_string(stage.chapter)), "");
        ASSERT_EQ(run("set " + member + "Mission " + std::to_string(stage.mission)), "");
    }

    // ----- Trials and the arena -----

    void playTrial(const Trial& trial) {
        const std::string what = trialName(trial);
        static const char* const kButtons[] = {"Button_footman", "Button_chariot", "Button_shooter",
                                               "Button_no_end"};
        static const char* const kChances[] = {"TrialFootmanChance", "TrialRiderChance", "TrialShooterChance",
                                               "TrialNoEndChance"};
        ASSERT_EQ(run(std::string("set ") + kChances[trial.kind] + " 3"), "");
        if (!shows("Button_no_end")) {
            ASSERT_NO_FATAL_FAILURE(toHub(what));
            ASSERT_NO_FATAL_FAILURE(tapBuilding(MainMenuScene::TRIALS, what));
            ASSERT_TRUE(paceUntil("Button_no_end", kOpenLimit))
                << what << ": no trials screen; showing: " << visibleNames();
        }
        ASSERT_EQ(tap(kButtons[trial.kind]), "") << what;
        pace(1);
        const bool endless = trial.kind == TheTrialLayer::TRIAL_NO_END;
        ASSERT_EQ(tap(endless ? "Button_trial_fight" : "Button_hard_" + std::to_string(trial.difficulty)), "")
            << what;
        pace(1.5f);
        ASSERT_NO_FATAL_FAILURE(buildTeam(what));
        ASSERT_NO_FATAL_FAILURE(startBattle(what));
        const int end = playBattle(endless);
        ASSERT_NE(end, 0) << what << ": no result within " << kBattleLimit
                          << " s; showing: " << visibleNames();
        MainGame* game = MainGame::s_ptrMainGame;
        ASSERT_NE(game, nullptr);
        for (float t = 0; t < kResultLimit && !game->getGameCompleteLayer(); t += kPace) pace(kPace);
        ASSERT_NE(game->getGameCompleteLayer(), nullptr) << what << ": no result screen";
        const bool won =
            game->getGameCompleteLayer()->getType() == GameCompleteLayer::GAME_COMPLETE_TRIAL_SUCCESS;
        EXPECT_TRUE(won) << what << ": lost";
        ASSERT_NO_FATAL_FAILURE(leaveResult(what, [this] { return shows("Button_no_end"); }));
        ASSERT_EQ(missingAsset(), "") << what;
        ++tally_.trialsPlayed;
        tally_.trialsWon += won ? 1 : 0;
    }

    /// Another player's record in the cloud, as the arena's search meets one: a team of its own, weaker than
    /// the player's (a newcomer to the arena is matched below its gear score), so the fight is not a mirror.
    void addRival() {
        std::vector<eng::Ref<Card>> team;
        std::vector<Card*> cards;
        for (std::size_t i = 0; i < std::size(kRivalTeam); ++i) {
            eng::Ref<Card> card =
                Card::createEnemyCard(kRivalTeam[i].camp, kRivalTeam[i].kind, kRivalLevel, kRivalStars);
            ASSERT_NE(card, nullptr);
            card->arenaSlot = static_cast<int>(i) + 1;
            card->arenaPosition = card->arenaSlot;
            cards.push_back(card.get());
            team.push_back(std::move(card));
        }
        const Networker::Json fields = {{"Name", Networker::nameText(kRivalName)},
                                        {"LV", kRivalRank},
                                        {"Score", 0},
                                        {"GearScore", Networker::getTeamGearScore(cards)},
                                        {"Team", Networker::getTeamFieldString(cards)}};
        auto changes = cloud::readChanges(cloud::playerClass(), fields.dump());
        ASSERT_TRUE(std::holds_alternative<std::vector<cloud::Change>>(changes)) << fields.dump();
        ASSERT_NE(driver_->localCloud(), nullptr);
        driver_->localCloud()->store().create(cloud::playerClass(), std::get<0>(changes),
                                              eng::wallclock::seconds() * 1000);
    }

    void playArena() {
        const std::string what = "arena";
        ASSERT_NO_FATAL_FAILURE(addRival());
        ASSERT_NO_FATAL_FAILURE(toHub(what));
        ASSERT_NO_FATAL_FAILURE(tapBuilding(MainMenuScene::ARENA, what));
        ASSERT_NO_FATAL_FAILURE(buildTeam(what));
        ASSERT_EQ(tap("Button_fight"), "") << what;
        PvPLayer* arena = nullptr;
        for (float t = 0; t < kOpenLimit * 2 && !arena; t += kPace) {
            pace(kPace);
            if (PvPLayer::s_ptrPvPLayer && PvPLayer::s_ptrPvPLayer->isRunning())
                arena = PvPLayer::s_ptrPvPLayer;
        }
        ASSERT_NE(arena, nullptr) << what << ": the arena does not open; showing: " << visibleNames();
        for (float t = 0; t < kOpenLimit * 2 && !arena->getFightButton()->isVisible(); t += kPace)
            pace(kPace);
        pace(1);
        ASSERT_EQ(tap("Button_fight"), "") << what;
        for (float t = 0; t < kBattleLimit && !arena->getGameCompleteLayer(); t += kPace) pace(kPace);
        ASSERT_NE(arena->getGameCompleteLayer(), nullptr)
            << what << ": no result within " << kBattleLimit << " s; showing: " << visibleNames();
        const bool won =
            arena->getGameCompleteLayer()->getType() == GameCompleteLayer::GAME_COMPLETE_PVP_SUCCESS;
        EXPECT_EQ(Player::getInstance()->opponentName, kRivalName) << what << ": the rival was not met";
        EXPECT_TRUE(won) << what << ": lost to " << Player::getInstance()->opponentName;
        ASSERT_NO_FATAL_FAILURE(leaveResult(what, [] {
            const BattlePreparingLayer* prep = BattlePreparingLayer::openOnHub();
            return prep && prep->getKind() == BattlePreparingLayer::ARENA;
        }));
        ASSERT_EQ(missingAsset(), "") << what;
        ++tally_.arenaFights;
        tally_.arenaWins += won ? 1 : 0;
    }

    std::string missing_;
    Tally tally_;
};

std::vector<Stage> campaignStages() {
    if (!fullRun())
        return kSanitized ? std::vector<Stage>{{0, 2, 5}, {1, 3, 10}, {2, 5, 7}}
                          : std::vector<Stage>{{0, 1, 1}, {0, 2, 5},  {0, 4, 14}, {0, 6, 15},
                                               {1, 1, 1}, {1, 3, 10}, {2, 5, 7}};
    std::vector<Stage> stages;
    for (int difficulty = 0; difficulty < 3; ++difficulty)
        for (int chapter = 1; chapter <= kChapters; ++chapter)
            for (int mission = 1; mission <= kMissions; ++mission)
                stages.push_back({difficulty, chapter, mission});
    return stages;
}

std::vector<Trial> trials() {
    if (!fullRun())
        return {{TheTrialLayer::TRIAL_RIDER, 5}};
    std::vector<Trial> all;
    for (int kind = TheTrialLayer::TRIAL_FOOTMAN; kind <= TheTrialLayer::TRIAL_SHOOTER; ++kind)
        for (int difficulty = 1; difficulty <= 5; ++difficulty) all.push_back({kind, difficulty});
    all.push_back({TheTrialLayer::TRIAL_NO_END, 0});
    return all;
}

TEST_F(PlaythroughJourneyTest, EveryStageTrialAndTheArenaArePlayedByTouchToAWin) {
    const auto started = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(arrangeProfile());
    const std::vector<Stage> stages = campaignStages();
    // A stage that is not won is stepped over, its successor reached as the slice reaches its stages, so
    // that one run names every stage that fails.
    bool won = true;
    for (const Stage& stage : stages) {
        if (!fullRun() || !won) {
            ASSERT_NO_FATAL_FAILURE(reach(stage));
        }
        won = false;
        playStage(stage, won);
        if (!won) {
            ASSERT_NO_FATAL_FAILURE(recover(stageName(stage)));
        }
    }
    const std::vector<Trial> all = trials();
    for (const Trial& trial : all) ASSERT_NO_FATAL_FAILURE(playTrial(trial));
    ASSERT_NO_FATAL_FAILURE(playArena());
    EXPECT_EQ(tally_.stagesWon, static_cast<int>(stages.size()));
    EXPECT_EQ(tally_.trialsPlayed, static_cast<int>(all.size()));
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "playthrough: %d stages won (%d battles lost on the way), %d of %d trials won, %d of %d arena fights "
        "won, %d fire balls, %lld s, %llu frames\n",
        tally_.stagesWon, tally_.battlesLost, tally_.trialsWon, tally_.trialsPlayed, tally_.arenaWins,
        tally_.arenaFights, tally_.fireBalls, static_cast<long long>(seconds),
        static_cast<unsigned long long>(driver_->framesRun()));
}

}  // namespace
