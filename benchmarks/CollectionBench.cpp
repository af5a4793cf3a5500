// The collection's figure: the hub's card collection opened from the camp on a profile of 300 cards of mixed
// kinds and stars, scrolled from the top to the bottom and back at an even pace while measured, each frame
// drawn against the floor, a bare GLES 2 loop drawing the quads of the engine's last frame from a buffer
// prepared anew for each frame, the two alternating frame by frame.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "Driver.h"
#include "Figures.h"
#include "HubAtRest.h"
#include "QuadFloor.h"
#include "cards/BagLayer.h"
#include "cards/CardView.h"
#include "data/Player.h"
#include "engine/render/GLView.h"
#include "engine/scene/Director.h"
#include "menu/MainMenuScene.h"
#include "ui/common/TScrollView.h"

namespace {

constexpr std::size_t kCards = 300;
constexpr int kWarmupFrames = 30;
/// Down the whole grid in half of them and back up in the other half.
constexpr int kMeasuredFrames = 480;
/// The collection's opening slide.
constexpr float kOpenSeconds = 1;

/// The share of the grid's length scrolled at frame `i`: from the top down to the bottom and back.
float scrolledPercent(int i) {
    const int half = kMeasuredFrames / 2;
    const int along = i < half ? i : kMeasuredFrames - i;
    return 100.0f * static_cast<float>(along) / static_cast<float>(half);
}

int runCollection(const std::function<bool(const std::string&)>& wanted) {
    if (!wanted("collection_vs_floor"))
        return 0;
    const std::unique_ptr<drive::Driver> driver = bench::startAtRestingHub("collection");
    if (!driver)
        return 1;
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    bench::fillBox(kCards);
    hub->showBagLayer();
    driver->runFor(kOpenSeconds);
    auto* bag = dynamic_cast<BagLayer*>(*hub->getScreenSlot(MainMenuScene::Screen::Bag));
    if (!bag || bag->getCardViews().size() != kCards) {
        std::fprintf(stderr, "collection: the collection did not open with %zu cards\n", kCards);
        return 1;
    }
    TScrollView* grid = bag->getScrollView();
    grid->jumpToPercentVertical(0);
    const float topY = grid->getInnerContainerPosition().y;
    float bottomY = topY;
    bench::RaceOptions options;
    options.followFrames = true;
    options.beforeFrame = [&](int i) {
        grid->jumpToPercentVertical(scrolledPercent(i));
        if (i == kMeasuredFrames / 2)
            bottomY = grid->getInnerContainerPosition().y;
    };
    const bench::FloorRace race = bench::raceFloor(*eng::Director::getInstance(), *driver->view(),
                                                   kWarmupFrames, kMeasuredFrames, options);
    CardView::unregisterAll();
    if (bottomY == topY) {
        std::fprintf(stderr, "collection: the grid did not scroll\n");
        return 1;
    }
    const double engineMs = bench::median(race.engineMs), floorMs = bench::median(race.floorMs);
    std::fprintf(
        stderr,
        "collection: %zu cards scrolled %.0f down and back; frame %.3f ms, floor %.3f ms (medians of "
        "%d), %zu quads in %d draw calls at the top\n",
        kCards, bottomY - topY, engineMs, floorMs, kMeasuredFrames, race.quads, race.drawCalls);
    std::printf("collection_vs_floor %.3f\n", floorMs > 0 ? engineMs / floorMs : 0.0);
    return 0;
}

const bench::Registration collection{{{"collection_vs_floor"}, runCollection}};

}  // namespace
