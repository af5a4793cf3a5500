#pragma once

#include <atomic>

/// The rewarded-video screen.
class VideoLayer {
  public:
    /// Whether the host has a rewarded video ready to play (the host's entry writes it).
    static inline std::atomic<bool> s_bVideoReady{false};
    /// A rewarded video was watched to the end and its reward waits.
    static inline std::atomic<bool> s_bVideoWatched{false};
};
