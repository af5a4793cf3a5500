#pragma once

/// The stage map. For now only the stage chosen last on it, which the hub reads to reopen the map after a
/// battle at the stage just cleared or replayed.
class StageSelectLayer {
  public:
    /// The stage (counting from 1 across the chapters) whose icon was tapped last; 0 before any.
    static inline int s_lastSelectStage = 0;
};
