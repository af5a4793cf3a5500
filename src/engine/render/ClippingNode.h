#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

namespace eng {

/// Shows its children only where its stencil draws (or only where it does not, when inverted). The stencil
/// is a node subtree of its own, drawn into the stencil buffer and never shown; it is visited with the
/// clipping node's transform. With an alpha threshold below 1 only the stencil's pixels whose alpha exceeds
/// the threshold count, whatever programs the subtree uses: at 0, exactly its drawn pixels. Clipping nodes
/// nest. The stencil is held, and enters and exits with the clipping node.
class ClippingNode : public Node {
  public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    bool init(Node* stencil);
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    [[nodiscard]] Node* getStencil() const { return stencil_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    /// 1 (the default) counts every pixel of the stencil's quads.
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit(Renderer& renderer, const glm::mat4& parentTransform, std::uint32_t parentFlags) override;

  private:
    Ref<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

}  // namespace eng
