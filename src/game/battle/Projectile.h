#pragma once

#include "engine/scene/Node.h"

/// A shot of a ranged unit, flying in the lane of the unit that fired it; a child of that lane, which lists
/// it until it reports itself finished. For now only what the lane reads of it.
class Projectile : public eng::Node {
  public:
    [[nodiscard]] static Projectile* create() { return eng::create<Projectile>(); }

    /// Set when the shot has landed or flown out; the lane then removes it.
    bool finished = false;
};
