#pragma once

#include <array>
#include <utility>

/// The starter card: on the first visit to the main menu the player is given one of three offers, which
/// also becomes the leader shown to other players and picks the player's portrait in the arena header. A
/// class without instances; engine thread only.
class ChooseNewCardLayer {
  public:
    ChooseNewCardLayer() = delete;

    /// The starter offers as (camp, kind): the two-handed swordsman, the archer, the knight.
    static constexpr std::array<std::pair<int, int>, 3> NEW_CARDS = {{{0, 1}, {1, 2}, {2, 1}}};
    /// The offer the hub grants, the knight.
    static constexpr int kGrantedOffer = 2;
    static constexpr int kStarterLevel = 10;
    static constexpr int kStarterStars = 2;

    /// Grants offer `index`: the profile's first card index and leader, a level-10 card of 2 stars in no
    /// team (saved, with its widget), the tutorial's next step, and the naming screen on the hub.
    static void applyNewbieLeader(int index);
};
