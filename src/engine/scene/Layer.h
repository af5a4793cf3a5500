#pragma once

#include "engine/scene/Node.h"

namespace eng {

/// A full-screen group of nodes: its content size is the visible size when it is made. It is placed by its
/// lower-left corner and scales and turns about its centre (its anchor is (0.5, 0.5), ignored for the
/// position). The base of the game's screens and of the colour layer.
class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;
};

}  // namespace eng
