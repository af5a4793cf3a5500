#pragma once

/// The player's fortress in the lane battle. For now only the factor that fortress-defence research
/// writes; nothing in the battle reads it.
class Fort {
  public:
    static inline float s_fResearchEffect = 1.0f;
};
