#pragma once

#include "engine/scene/Node.h"

class Lane;
namespace eng {
class Sprite;
}  // namespace eng

/// A warp gate of a warp-gate stage: a spinning portal that stands in a lane, releases enemy units on the
/// lane's timetable and can be destroyed by the player's units and fire balls. Made by `create`, a child of
/// its lane, which places it; engine thread only.
class WarpGate : public eng::Node {
  public:
    static constexpr int kMaxHp = 2000;
    /// Where in a lane a gate may stand.
    static constexpr int kMinX = 500;
    static constexpr int kMaxX = 1200;
    /// The portal's frames "warp_gate_1.png" .. "warp_gate_14.png", looped.
    static constexpr int kFrameCount = 14;
    static constexpr float kFrameDelay = 0.1f;
    /// Appearing and vanishing take this long, from and to this scale.
    static constexpr float kShowTime = 0.3f;
    static constexpr float kHiddenScale = 0.1f;

    /// A gate of 2000 hit points at a random x, growing into view; null when the node cannot be made.
    [[nodiscard]] static WarpGate* create();
    bool init() override;

    /// The looping portal, its hit-point bar and the bar's background.
    void initSprite();
    /// Grows from scale 0.1 and fades in over 0.3 s.
    void runShowAction();
    /// Shrinks to scale 0.1 over 0.3 s and then turns invisible.
    void runHideAction();
    /// A hit of `damage` (not negative): a pale red flash and the bar. At 0 hit points the lane forgets the
    /// gate, which vanishes and stays destroyed. A destroyed gate ignores further hits.
    void beAttacked(int damage);

    /// The x drawn when the gate was made; its x in the lane.
    [[nodiscard]] int getPositionXInLane() const { return m_nPositionX; }
    [[nodiscard]] Lane* getLane() const { return m_pLane; }
    void setLane(Lane* lane) { m_pLane = lane; }
    [[nodiscard]] bool isDestroyed() const { return m_bDestroyed; }
    [[nodiscard]] int getHp() const { return m_nHp; }
    [[nodiscard]] int getMaxHp() const { return m_nMaxHp; }
    [[nodiscard]] eng::Sprite* getSprite() const { return m_pSprite; }
    [[nodiscard]] eng::Sprite* getHpBar() const { return m_pHpBar; }
    [[nodiscard]] eng::Sprite* getHpBarBg() const { return m_pHpBarBg; }

  private:
    int m_nPositionX = kMinX;
    Lane* m_pLane = nullptr;
    bool m_bDestroyed = false;
    int m_nMaxHp = kMaxHp;
    eng::Sprite* m_pSprite = nullptr;
    eng::Sprite* m_pHpBar = nullptr;
    eng::Sprite* m_pHpBarBg = nullptr;
    int m_nHp = kMaxHp;
};
