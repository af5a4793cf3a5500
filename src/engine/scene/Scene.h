#pragma once

#include "engine/scene/Node.h"

namespace eng {

/// The root of what is on screen. The director holds the running scene; a scene's content size is the
/// visible size when it is made. Placed by its lower-left corner, it turns and scales about its centre.
class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;
};

}  // namespace eng
