// The menus' figures. Screen opening: each hub screen opened by a tap on a profile with 300 cards in the box,
// from the touch to the end of the first frame that draws it (the GPU's work included), the median of five
// openings; the figure is the slowest screen's. Each screen's build and first frame are printed apart, with
// a frame of the bare hub for comparison. Nodes leaked: 50 rounds from the hub into a battle of stage
// 1-1 and back (quit from the pause dialog), the live nodes at the bare hub after the last round against
// after the first, once the hub has come to rest each time.
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Driver.h"
#include "Figures.h"
#include "HubAtRest.h"
#include "cards/CardView.h"
#include "engine/render/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/NodeCount.h"
#include "menu/MainMenuScene.h"

namespace {

using Clock = std::chrono::steady_clock;

/// Far enough for every function icon of the hub, the arena and the trials; with the icons seen, the day's
/// sign-in does not open by itself.
const std::vector<std::string> kMenuProfile = {"set normalMission 10", "set FuncIcon 8", "set Rank 20",
                                               "set Coin 100000", "set Diamond 5000"};
constexpr std::size_t kCards = 300;
constexpr int kOpenings = 5;
constexpr float kSettleSeconds = 1.5f;
constexpr float kBackSeconds = 1;
constexpr int kRounds = 50;
constexpr float kHubRestSeconds = 3;
constexpr float kScreenLimitSeconds = 20;

struct MenuScreen {
    const char* name;
    std::vector<std::string> before;  // taps from the bare hub that lead to the screen's own tap
    std::string tap;
};

const std::vector<MenuScreen> kScreens = {
    {"settings", {}, "Button_settings"},
    {"store", {}, "Button_Charge"},
    {"sign-in", {}, "Button_sign_in"},
    {"online time", {}, "Button_active_layer"},
    {"gift packs", {}, "Button_gift_bag"},
    {"prize wheel", {}, "Button_lucky_draw"},
    {"videos", {}, "Button_video"},
    {"vip", {}, "Button_vip"},
    {"power-up", {}, "Button_grow_stronger"},
    {"castle", {}, "en_mainmenu_castle_btn.png"},
    {"missions", {}, "en_mainmenu_mission_btn.png"},
    {"trials", {}, "en_mainmenu_trial_btn.png"},
    {"recruit shop", {}, "en_mainmenu_market_btn.png"},
    {"collection", {}, "en_mainmenu_camp_btn.png"},
    {"arena team preparation", {}, "en_mainmenu_jjc_btn.png"},
    {"stage map", {}, "en_mainmenu_fight_btn.png"},
    {"team preparation", {"en_mainmenu_fight_btn.png"}, "343 175"},
};

bool atBareHub(const drive::Driver& driver) {
    const MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    return hub && !hub->getTopLayer() && driver.findVisible("Button_player_icon");
}

/// Presses back until the bare hub shows (a loading screen first runs its course); false when it never does.
bool backToHub(drive::Driver& driver) {
    for (float t = 0; t < kScreenLimitSeconds && !atBareHub(driver); t += kBackSeconds) {
        if (MainMenuScene::s_ptrMainMenu && MainMenuScene::s_ptrMainMenu->getTopLayer())
            (void)bench::runLine(driver, "key back");
        driver.runFor(kBackSeconds);
    }
    return atBareHub(driver);
}

std::string tapLine(const std::string& target) {
    return "tap " + target;
}

/// The times of one opening: building the screen (the tap's two frames, undrawn) and drawing it (the next
/// frame, up to `glFinish`).
struct Opening {
    double builtMs = 0, drawnMs = 0;
};

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// One drawn frame of the scene as it stands, up to `glFinish`, in milliseconds.
double drawnFrameMs(drive::Driver& driver) {
    eng::Director& director = *eng::Director::getInstance();
    director.setOpenGLView(driver.view());
    const auto start = Clock::now();
    driver.runFor(drive::Driver::kFrameStep);
    glFinish();
    const double ms = msSince(start);
    director.setOpenGLView(nullptr);
    return ms;
}

/// One opening; false when a tap found nothing to touch or no screen opened.
bool openOnce(drive::Driver& driver, const MenuScreen& screen, Opening& opening) {
    for (const std::string& step : screen.before) {
        if (!bench::runLine(driver, tapLine(step)).empty())
            return false;
        driver.runFor(kSettleSeconds);
    }
    const auto start = Clock::now();
    const bool tapped = bench::runLine(driver, tapLine(screen.tap)).empty();
    opening.builtMs = msSince(start);
    opening.drawnMs = drawnFrameMs(driver);
    driver.runFor(kSettleSeconds);
    return tapped && MainMenuScene::s_ptrMainMenu->getTopLayer();
}

int runScreenOpen(const std::function<bool(const std::string&)>& wanted) {
    if (!wanted("screen_open_ms"))
        return 0;
    std::unique_ptr<drive::Driver> driver = bench::startAtRestingHub("screen_open", kMenuProfile);
    if (!driver)
        return 1;
    bench::fillBox(kCards);
    if (!backToHub(*driver)) {
        std::fprintf(stderr, "screen_open: the bare hub did not show\n");
        return 1;
    }
    std::vector<double> resting;
    for (int i = 0; i < kOpenings; ++i) resting.push_back(drawnFrameMs(*driver));
    std::string slowest;
    double slowestMs = 0;
    for (const MenuScreen& screen : kScreens) {
        std::vector<double> total, built, drawn;
        for (int i = 0; i < kOpenings; ++i) {
            Opening opening;
            if (!openOnce(*driver, screen, opening) || !backToHub(*driver)) {
                std::fprintf(stderr, "screen_open: %s did not open and close\n", screen.name);
                CardView::unregisterAll();
                return 1;
            }
            total.push_back(opening.builtMs + opening.drawnMs);
            built.push_back(opening.builtMs);
            drawn.push_back(opening.drawnMs);
        }
        const double ms = bench::median(total);
        std::fprintf(stderr, "screen_open: %s %.1f ms (built %.1f, first frame %.1f)\n", screen.name, ms,
                     bench::median(built), bench::median(drawn));
        if (ms > slowestMs) {
            slowestMs = ms;
            slowest = screen.name;
        }
    }
    CardView::unregisterAll();
    std::fprintf(stderr,
                 "screen_open: the slowest of %zu screens with %zu cards in the box is %s (medians of %d); a "
                 "frame of the bare hub draws in %.1f ms\n",
                 kScreens.size(), kCards, slowest.c_str(), kOpenings, bench::median(resting));
    std::printf("screen_open_ms %.1f\n", slowestMs);
    return 0;
}

/// The stage map opens on the furthest stage; this drag takes its row back to the chapter's first stages.
const char* const kMapRowToStart = "drag 400 100 1000 100 0.5";

/// One round from the bare hub into the battle of stage 1-1 and back; false when a step did not come.
bool battleRound(drive::Driver& driver) {
    const char* steps[][2] = {{"set Stamina 100", nullptr},
                              {"tap en_mainmenu_fight_btn.png", "Panel_stage_select"},
                              {kMapRowToStart, nullptr},
                              {"tap 343 175", "Panel_battle_preparing"},
                              {"tap Button_fight", "Panel_buy_skill"},
                              {"tap Button_fight", "Button_pause"},
                              {"tap Button_pause", "ButtonQuit"},
                              {"tap ButtonQuit", nullptr}};
    for (const auto& [line, next] : steps) {
        if (!bench::runLine(driver, line).empty())
            return false;
        if (next && !bench::runLine(driver, std::string("until ") + next + " 20").empty())
            return false;
        driver.runFor(kBackSeconds);
    }
    if (!backToHub(driver))
        return false;
    driver.runFor(kHubRestSeconds);
    return true;
}

int runNodesLeaked(const std::function<bool(const std::string&)>& wanted) {
    if (!wanted("nodes_leaked"))
        return 0;
    std::unique_ptr<drive::Driver> driver = bench::startAtRestingHub("nodes_leaked", kMenuProfile);
    if (!driver)
        return 1;
    // A team of one, which the rounds keep.
    bool ready = bench::runLine(*driver, "tap en_mainmenu_fight_btn.png").empty() &&
                 bench::runLine(*driver, "until Panel_stage_select").empty();
    driver->runFor(kBackSeconds);
    ready = ready && bench::runLine(*driver, kMapRowToStart).empty();
    driver->runFor(kBackSeconds);
    ready = ready && bench::runLine(*driver, "tap 343 175").empty() &&
            bench::runLine(*driver, "until Panel_battle_preparing").empty();
    driver->runFor(kSettleSeconds);
    ready = ready && bench::runLine(*driver, "tap 385 333").empty();
    driver->runFor(kBackSeconds);
    ready = ready && backToHub(*driver);
    std::size_t first = 0, last = 0;
    for (int round = 1; ready && round <= kRounds; ++round) {
        if (!battleRound(*driver)) {
            std::fprintf(stderr, "nodes_leaked: round %d did not get back to the hub\n", round);
            ready = false;
            break;
        }
        (round == 1 ? first : last) = eng::liveNodeCount();
    }
    CardView::unregisterAll();
    if (!ready) {
        std::fprintf(stderr, "nodes_leaked: the rounds did not run\n");
        return 1;
    }
    std::fprintf(stderr, "nodes_leaked: %zu live nodes at the hub after round 1, %zu after round %d\n", first,
                 last, kRounds);
    std::printf("nodes_leaked %lld\n", static_cast<long long>(last) - static_cast<long long>(first));
    return 0;
}

const bench::Registration screenOpen{{{"screen_open_ms"}, runScreenOpen}};
const bench::Registration nodesLeaked{{{"nodes_leaked"}, runNodesLeaked}};

}  // namespace
