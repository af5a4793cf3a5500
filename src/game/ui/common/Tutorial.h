#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

/// The tutorial that leads a new player through the game in 22 steps: the step counter, how it is
/// saved, and the pointers the screens ask for — a click tip (a darkened screen with a hole over the
/// control to press, a pulsing ring and a bobbing arrow), a dragging finger, image tips and a pulsing
/// completion marker. The screens decide what to point at and when to advance. A class without
/// instances; engine thread only.
class Tutorial {
  public:
    Tutorial() = delete;

    /// Where a click tip's arrow goes.
    enum ArrowPosition {
        /// Above the target, pointing down.
        ARROW_ABOVE = 0,
        /// Below the target, turned to point up.
        ARROW_BELOW = 1,
    };

    /// The steps the screens test by name.
    static constexpr int kFirstStep = 0;
    /// The last step of the chain: every value above it reads as finished.
    static constexpr int kLastStep = 21;
    static constexpr int kFinishedStep = 22;
    /// A stored step above this one starts the game with the tutorial finished.
    static constexpr int kLastResumableStep = 17;

    /// Tags of the pointers among the children of the layer (or target) that shows them.
    static constexpr int kClickTipOverlayTag = 1555;
    static constexpr int kClickTipArrowTag = 1556;
    static constexpr int kClickTipCircleTag = 1557;
    static constexpr int kDragTipTag = 1558;
    static constexpr int kUnlockTipTag = 1855;
    static constexpr int kFirstImageTag = 1701;
    /// The z-order of the click tip's overlay, and of every pointer above it.
    static constexpr int kOverlayZ = 65534;
    static constexpr int kPointerZ = 65535;

    /// The current step: 0 first, 22 finished; team preparation counts on past 22 in memory.
    static inline int s_tutorialStep = kFirstStep;
    /// The tag the next image tip gets.
    static inline int s_imageTag = kFirstImageTag;
    /// The tags of every image tip shown so far in the process; only ever appended to.
    static inline std::vector<int> m_vImageTags;

    /// Whether the step reads as finished (above 21).
    [[nodiscard]] static bool isFinished() { return s_tutorialStep > kLastStep; }
    /// The step a stored `TutorialStep` resumes at: above 17 is finished (22), anything else as it is.
    [[nodiscard]] static int resumeStep(int stored);
    /// Sets the step from the profile's `TutorialStep`; a stored step above 17 becomes 22, saved at once.
    static void restoreFromProfile();
    /// Whether reaching the step writes it to the profile: 1, 2, 6, 10, 12, 17 and 22.
    [[nodiscard]] static bool isSavedStep(int step);
    /// Advances one step; a saved step is written to the profile's `TutorialStep` and the profile saved.
    static void nextStep();

    /// Darkens the screen (when `dimScreen`) with a hole over `target` that alone lets touches through,
    /// with a pulsing ring and a bobbing arrow, on `layer` above everything. `centreFromCorner` for
    /// targets placed by their lower-left corner. Raises the back key's tutorial shield.
    static void showClickTip(eng::Node* layer, eng::Node* target, bool centreFromCorner, bool dimScreen,
                             ArrowPosition arrow);
    /// Lowers the shield and removes the layer's click tip, whatever part of it is there.
    static void hideClickTip(eng::Node* layer);

    /// A finger that drags from `from` to `to` again and again, on `layer` above everything.
    static void showDragTip(eng::Node* layer, eng::Vec2 from, eng::Vec2 to);
    static void hideDragTip(eng::Node* layer);

    /// Adds the picture to the layer at the position and z-order, under the next image-tip tag.
    static void showImageTip(eng::Node* layer, eng::Vec2 position, int z, eng::Sprite* sprite);
    /// Removes every child of the layer that carries an image-tip tag.
    static void hideImageTip(eng::Node* layer);
    /// Fades every image tip of the layer out over 3 s (they stay, invisible).
    static void fadeOutImageTip(eng::Node* layer);
    /// The image tip of the layer shown last, or null when it has none.
    [[nodiscard]] static eng::Node* getShownImageTip(eng::Node* layer);

    /// Adds the pulsing completion marker to `target` at `position`, unless it already carries one.
    /// `parent` is not used.
    static void showUnlockClickTip(eng::Node* parent, eng::Node* target, eng::Vec2 position);
    static void hideUnlockClickTip(eng::Node* node);
};
