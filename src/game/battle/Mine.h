#pragma once

/// The ore mine of the lane battle. For now only the factor that mining-speed research writes; nothing in
/// the battle reads it.
class Mine {
  public:
    static inline float s_fResearchEffect = 1.0f;
};
