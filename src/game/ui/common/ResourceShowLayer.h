#pragma once

#include "ui/common/ResourceBarLayer.h"

/// The hub's own header bar: coins, diamonds and stamina with the countdown to the next stamina point,
/// shown while no screen, or a screen that keeps the header, is open. Its back button stays hidden.
class ResourceShowLayer : public ResourceBarLayer {
  public:
    /// A new bar, or null when its layout cannot be built.
    [[nodiscard]] static ResourceShowLayer* create();
    ResourceShowLayer();
};
