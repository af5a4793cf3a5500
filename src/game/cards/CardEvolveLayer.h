#pragma once

#include <array>

/// The card evolution screen. For now only its rules by star count, which the cards read.
class CardEvolveLayer {
  public:
    /// Matching cards needed as material to evolve a card of 1 .. 4 stars.
    static constexpr std::array<int, 4> MATERIAL_NEED_NUMBER = {3, 3, 3, 3};
    /// The level a card of 1 .. 4 stars must have reached to evolve.
    static constexpr std::array<int, 4> CARD_EVOLVE_LV_NEED = {10, 20, 30, 50};
};
