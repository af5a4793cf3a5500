#pragma once

namespace eng {
class LayerColor;
class Layer;
class Node;
}  // namespace eng

/// Where a leaderboard pop-up goes on the hub: centred on the visible area, popping in, over a grey layer
/// just below it, and above the screen that asked for it. The trials screen and the arena panel open their
/// boards through it; the opener keeps both nodes to close them (`Util::hideLayer(board, grey)`).
struct LeaderboardPopup {
    /// A board's usual z on the hub.
    static constexpr int kBoardZ = 102;
    /// How far above its opener's screen a board stands at least, so that a screen raised over the card
    /// sources still has its board on top.
    static constexpr int kAboveOpener = 3;
    static constexpr float kPopStart = 0.1f;

    eng::Layer* board = nullptr;
    eng::LayerColor* grey = nullptr;

    /// The board's z for an opener: the usual one, or the opener's screen's z + 3 when that is higher. The
    /// opener's screen is its ancestor that is a child of the hub.
    [[nodiscard]] static int zFor(const eng::Node* hub, const eng::Node* opener);
    /// Adds the board and its grey layer to the hub; nothing (and an empty result) without a board or hub.
    [[nodiscard]] static LeaderboardPopup show(eng::Node* hub, const eng::Node* opener, eng::Layer* board);
};
