#pragma once

#include "ui/common/ResourceBarLayer.h"

/// The resource bar shown above open menu screens: coins, diamonds and stamina with their plus buttons,
/// and the back button that closes the top screen. It never shows the stamina countdown.
class ResourceDlgLayer : public ResourceBarLayer {
  public:
    /// A new bar, or null when its layout cannot be built.
    [[nodiscard]] static ResourceDlgLayer* create();
    ResourceDlgLayer();
};
