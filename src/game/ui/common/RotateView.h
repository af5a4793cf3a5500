#pragma once

#include "engine/ui/Layout.h"

namespace eng {
class Sprite;
}  // namespace eng

/// The main menu's map: two half pictures side by side on a panel that turns about a pivot one and a half
/// of its heights below its bottom when the player drags sideways, and after a fling glides on, slowing
/// down by a constant deceleration until it stops. Touches on the buttons standing on the map turn it too;
/// a drag of more than a few points takes the touch from the button. Every turn is clamped to the view's
/// rotation range, which is [0, 0] as built: the map stays upright. The hub owns the view as a child of
/// its map panel and decides when turning is switched on.
class RotateView : public eng::ui::Layout {
  public:
    /// The sign of the horizontal movement of the last fling.
    enum DIRECTION { LEFT = -1, NONE = 0, RIGHT = 1 };

    /// The view's anchor: half way across, one and a half heights below its bottom.
    static constexpr float kPivotX = 0.5f;
    static constexpr float kPivotY = -1.5f;
    /// The halves stand this far below the middle of the view.
    static constexpr float kImageDrop = 140;
    /// The right half is drawn this far into the left one, so that no seam shows.
    static constexpr float kImageOverlap = 2;
    /// Degrees of turn per radian of the finger's angle about the pivot.
    static constexpr float kTurnPerRadian = 50;
    /// A release after a touch no longer than this starts no fling.
    static constexpr float kShortestFling = 0.016f;
    /// Points per second.
    static constexpr float kFastestFling = 1000;
    /// Points per second per second; the fling slows by this much.
    static constexpr float kFlingDeceleration = -1000;
    /// A drag that starts on a child and moves further than this takes the touch from the child.
    static constexpr float kChildDragDistance = 5;

    /// A new view holding the two sprites, or null when it cannot be built.
    [[nodiscard]] static RotateView* create(eng::Sprite* left, eng::Sprite* right);
    bool init() override;

    /// While switched off, the view does not turn (touches still reach its children). On when built; a
    /// touch on the view switches it on once the tutorial is finished.
    void setRotateEnabled(bool enabled) { m_bEnabled = enabled; }
    [[nodiscard]] bool isRotateEnabled() const { return m_bEnabled; }

    /// Whether a fling is gliding now.
    [[nodiscard]] bool isTurning() const { return m_bTurningOn; }
    [[nodiscard]] DIRECTION getDirection() const { return m_eDirection; }
    [[nodiscard]] float getStartSpeed() const { return m_fStartSpeed; }

    void update(float dt) override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
    void interceptTouchEvent(eng::ui::TouchEventType type, eng::ui::Widget* sender,
                             eng::Touch* touch) override;

  protected:
    /// Keeps the two sprites and initialises the view; false when a sprite is missing or `init` fails.
    bool initWithImages(eng::Sprite* left, eng::Sprite* right);

    /// The range every turn is clamped to, in degrees.
    float m_fLowestRotation = 0;
    float m_fHighestRotation = 0;

  private:
    void placeImages();
    void pressed();
    void moved(eng::Vec2 previous, eng::Vec2 current);
    void released();
    void turnBy(float degrees);
    void startFling(DIRECTION direction, float speed);
    void stopFling();
    void glide(float dt);

    bool m_bEnabled = true;
    bool m_bPressed = false;
    float m_fTouchTime = 0;
    // Children of the view.
    eng::Sprite* m_pLeftImage = nullptr;
    eng::Sprite* m_pRightImage = nullptr;
    bool m_bTurningOn = false;
    float m_fStartSpeed = 0;
    float m_fInertiaTime = 0;
    float m_fDeceleration = 0;
    DIRECTION m_eDirection = NONE;
    eng::Vec2 m_touchBegan;
    eng::Vec2 m_touchEnded;
};
