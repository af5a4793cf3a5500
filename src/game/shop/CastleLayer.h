#pragma once

/// The castle screen. For now only the castle rules by level that the profile and the battle read.
class CastleLayer {
  public:
    static constexpr int kStaminaPerFortLevel = 2;

    /// The stamina the fortress adds to the stamina cap: two per fortress level.
    [[nodiscard]] static int getCurrentStamina();
    /// The percentage by which the fortress raises own troops' hit points: its level.
    [[nodiscard]] static int getCurrentTroopHp();
    /// The extra ore capacity of the mine at the profile's mine level: ten a level.
    [[nodiscard]] static int getCurrentMineLimit();
};
