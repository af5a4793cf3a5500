/*
 * Places a board on the hub with a grey layer one z below it, and returns both nodes so that the
 * opener can close them later.
 */
#include "menu/LeaderboardPopup.h"

#include <algorithm>

#include "engine/render/LayerColor.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "util/Util.h"

namespace {

constexpr float kDesignWidth = 960;

}  // namespace

int LeaderboardPopup::zFor(const eng::Node* hub, const eng::Node* opener) {
    const eng::Node* screen = opener;
    while (screen && screen->getParent() != hub) screen = screen->getParent();
    // An opener's screen at z 102 gives 105, one at 50 gives 102. An opener that is null or not
    // under the hub also gives 102.
    return screen ? std::max(kBoardZ, screen->getLocalZOrder() + kAboveOpener) : kBoardZ;
}

LeaderboardPopup LeaderboardPopup::show(eng::Node* hub, const eng::Node* opener, eng::Layer* board) {
    if (!hub || !board)
        return {};
    const int z = zFor(hub, opener);
    const eng::Director* director = eng::Director::getInstance();
    const eng::Vec2 origin = director->getVisibleOrigin();
    const eng::Size visible = director->getVisibleSize();
    const eng::Size size = board->getContentSize();
    const eng::Vec2 corner{origin.x + visible.width / 2 - size.width / 2,
                           origin.y + visible.height / 2 - size.height / 2};
    // The corner is computed in world coordinates, so it is converted in case the hub is moved or
    // scaled.
    board->setPosition(hub->convertToNodeSpace(corner));
    hub->addChild(board, z);
    // A visible width of 864 gives a scale of 0.9; boards are never enlarged.
    const float scale = visible.width < kDesignWidth ? visible.width / kDesignWidth : 1;
    Util::showPopAction(board, kPopStart, scale);
    return {board, Util::showGrayLayer(hub, z - 1, false, true)};
}
