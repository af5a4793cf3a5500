#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Renderer.h"

namespace eng {
class Director;
class GLView;
}  // namespace eng

namespace bench {

/// The floor of a drawing figure: the quads of one frame that the engine drew, taken from its renderer and
/// put once into a static buffer, drawn by a bare GLES 2 loop with the engine's plain program, one draw call
/// for each of the engine's runs. What the engine spends beyond it is the cost of the scene and its batching.
class QuadFloor {
  public:
    /// Takes the renderer's last finished frame; the textures must stay alive while the floor draws.
    QuadFloor(const eng::Renderer& renderer, const glm::mat4& projection);
    ~QuadFloor();
    QuadFloor(const QuadFloor&) = delete;
    QuadFloor& operator=(const QuadFloor&) = delete;

    /// One frame into the view's target, presented.
    void frame(eng::GLView& view);
    [[nodiscard]] std::size_t runCount() const { return runs_.size(); }

  private:
    struct Run {
        GLuint texture = 0;
        eng::BlendFunc blend;
        std::size_t first = 0;
        std::size_t count = 0;
    };

    eng::Ref<eng::GLProgram> program_;
    std::vector<Run> runs_;
    GLuint vbo_ = 0, ibo_ = 0;
    glm::mat4 projection_;
    GLint viewport_[4] = {0, 0, 0, 0};
};

/// The running scene's frames timed against the floor's, on the wall clock up to `glFinish`.
struct FloorRace {
    std::vector<double> engineMs, floorMs;
    /// Of the engine's frame that the first floor was taken from.
    int drawCalls = 0;
    std::size_t quads = 0, floorRuns = 0;
};

/// What a race does beyond drawing the scene at rest.
struct RaceOptions {
    /// Runs untimed before the engine's frame `i` (0-based), e.g. to move the scene.
    std::function<void(int i)> beforeFrame;
    /// Takes the floor anew, untimed, from the engine's last frame before each floor frame, for a scene that
    /// changes; otherwise once, from the last warm-up frame.
    bool followFrames = false;
};

/// Attaches `view` to the director, runs `warmup` frames, then `frames` pairs of an engine frame and a floor
/// frame, alternating which of the two goes first so that neither always follows the other; detaches the
/// view again.
FloorRace raceFloor(eng::Director& director, eng::GLView& view, int warmup, int frames,
                    const RaceOptions& options = {});

}  // namespace bench
