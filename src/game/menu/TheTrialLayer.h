#pragma once

/// The trials screen. For now only the selection it keeps for the rest of the run: which trial kind and
/// difficulty were chosen last (read by the profile's attempt counters and the cards' team slots, also during
/// campaign battles) and which trial team was edited last.
class TheTrialLayer {
  public:
    enum TrialType { TRIAL_FOOTMAN = 0, TRIAL_RIDER = 1, TRIAL_SHOOTER = 2, TRIAL_NO_END = 3 };
    static constexpr int kNoTrial = -1;

    /// The selected trial kind, `kNoTrial` before any was chosen.
    [[nodiscard]] static int getTrialType() { return s_trailType; }
    /// The selected difficulty, 1 to 5 once a trial has been chosen, 0 before.
    [[nodiscard]] static int getDifficulty() { return s_trailDifficulty; }
    [[nodiscard]] static bool isNoEndTrial() { return s_trailType == TRIAL_NO_END; }
    /// Whether today (device local time, 0 = Sunday .. 6 = Saturday) is Sunday or one of the two days.
    [[nodiscard]] static bool isTrialOpen(int a, int b);
    /// The footman trial opens on Mondays and Thursdays, the rider trial on Tuesdays and Fridays, the
    /// shooter trial on Wednesdays and Saturdays; all three on Sundays.
    [[nodiscard]] static bool isTrialFootManOpen() { return isTrialOpen(1, 4); }
    [[nodiscard]] static bool isTrialRiderOpen() { return isTrialOpen(2, 5); }
    [[nodiscard]] static bool isTrialShooterOpen() { return isTrialOpen(3, 6); }

    /// The trials' names, shown on the battle dashboard.
    static constexpr const wchar_t* TRIAL_FOOTMAN_NAME = L"步兵试炼";
    static constexpr const wchar_t* TRIAL_RIDER_NAME = L"骑兵试炼";
    static constexpr const wchar_t* TRIAL_SHOOTER_NAME = L"射手试炼";
    static constexpr const wchar_t* TRIAL_NO_END_NAME = L"无尽试炼";
    static constexpr const wchar_t* TRIAL_FOOTMAN_NAME_EN = L"Footman trial";
    static constexpr const wchar_t* TRIAL_RIDER_NAME_EN = L"Rider trial";
    static constexpr const wchar_t* TRIAL_SHOOTER_NAME_EN = L"Shooter trial";
    static constexpr const wchar_t* TRIAL_NO_END_NAME_EN = L"Endless trial";

    static inline int s_trailType = kNoTrial;
    static inline int s_trailDifficulty = 0;
    /// The trial kind whose team was last edited.
    static inline int s_lastTrailType = kNoTrial;
};
