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

    static inline int s_trailType = kNoTrial;
    static inline int s_trailDifficulty = 0;
    /// The trial kind whose team was last edited.
    static inline int s_lastTrailType = kNoTrial;
};
