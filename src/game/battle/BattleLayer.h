#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Layer.h"

/// The battlefield of a lane battle: a layer 1600 points wide that the battle scene scrolls. For now only
/// the layer itself, on which the fortresses show their pictures.
class BattleLayer : public eng::Layer {
  public:
    [[nodiscard]] static BattleLayer* create() { return eng::create<BattleLayer>(); }
};
