#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Types.h"

namespace eng {

class Texture2D;
class Image;

/// Draws a frame's quads. Nodes hand it their quads while the scene is visited; they are transformed to
/// world space (points, y up) at once, those wholly outside the visible rectangle are dropped, and the rest
/// go into one vertex buffer for the frame. `endFrame` uploads that buffer once and issues one draw call for
/// each run of consecutive quads with the same texture, program state and blending. Clipping commands are
/// kept in order with the quads and change the stencil state between runs.
///
/// Software rasterisers pay for every pixel of every layer, so `endFrame` skips what cannot show: nothing
/// before the last opaque quad that hides the whole visible rectangle (a full-screen page over the screen
/// beneath it) is drawn, and opaque runs are written without blending. Opaque means the engine's own
/// program, an opaque texture, full vertex alpha and a blending that then keeps the drawn colour.
///
/// The GL view owns the renderer; it lives as long as the view and uses the view's context.
class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Makes the GL objects. Needs a current context; called by the view, and again after a lost context.
    bool initGL();

    /// Points to clip space (the view sets it from the design resolution).
    void setProjection(const glm::mat4& projection) { projection_ = projection; }
    [[nodiscard]] const glm::mat4& getProjection() const { return projection_; }
    /// The rectangle of the world (points) that is on screen; quads wholly outside it are not submitted.
    void setVisibleRect(const Rect& rect) { visible_ = rect; }
    [[nodiscard]] const Rect& getVisibleRect() const { return visible_; }
    void setClearColor(const Color4F& color) { clearColor_ = color; }

    /// Clears the target and starts collecting.
    void beginFrame();
    /// Adds quads given in node space. `texture` null draws them as plain colour. `state` null uses the
    /// engine's program.
    void addQuads(const Quad* quads, std::size_t count, const glm::mat4& transform, Texture2D* texture,
                  GLProgramState* state, BlendFunc blend);
    void addQuad(const Quad& quad, const glm::mat4& transform, Texture2D* texture, GLProgramState* state,
                 BlendFunc blend) {
        addQuads(&quad, 1, transform, texture, state, blend);
    }

    /// Clipping: what is added between `beginClip` and `beginClipContent` is the stencil and is not shown;
    /// what follows until `endClip` shows only inside it (outside it when `inverted`). With an
    /// `alphaThreshold` below 1 only pixels of the stencil whose alpha exceeds it count, for any program.
    /// Clips nest up to 8 deep; deeper ones do not clip, and their stencils are still not shown.
    void beginClip(bool inverted, float alphaThreshold);
    void beginClipContent();
    void endClip();

    /// Draws everything collected and finishes the frame (the view then presents it).
    void endFrame();

    /// Of the last finished frame.
    [[nodiscard]] int getDrawCalls() const { return drawCalls_; }
    [[nodiscard]] std::size_t getQuadCount() const { return quadCount_; }

    /// A run of the last finished frame's quads drawn with one texture (null: plain colour) and blending,
    /// `count` quads from `first` of `getFrameQuads`.
    struct FrameRun {
        Texture2D* texture = nullptr;
        BlendFunc blend;
        std::size_t first = 0;
        std::size_t count = 0;
    };
    /// The last finished frame's quads in world space, until the next frame begins: for measurements that
    /// draw the same frame by other means.
    [[nodiscard]] const std::vector<Quad>& getFrameQuads() const { return quads_; }
    /// The last finished frame's runs of quads in drawing order, clipping left out. The textures are those
    /// the scene still holds.
    [[nodiscard]] std::vector<FrameRun> getFrameRuns() const;

    /// Reads the finished frame back, the whole target, row 0 at the top.
    [[nodiscard]] Image readPixels() const;
    /// Writes the finished frame as PNG. False when it cannot be written.
    [[nodiscard]] bool saveFrameToPNG(const std::string& path) const;

    /// The target's size in pixels, and the part of it that the world is drawn into.
    void setTargetSize(int width, int height) { targetWidth_ = width, targetHeight_ = height; }
    void setViewport(int x, int y, int width, int height);

  private:
    struct Command {
        enum class Kind { Quads, ClipBegin, ClipContent, ClipEnd };
        Kind kind = Kind::Quads;
        Texture2D* texture = nullptr;
        GLProgramState* state = nullptr;
        BlendFunc blend;
        std::size_t first = 0;  // quads
        std::size_t count = 0;
        int level = 0;  // clips: depth, 0 for the outermost
        bool inverted = false;
        float alphaThreshold = 1;
        bool stencilPass = false;  // quads drawn into the stencil
        bool opaque = false;       // every quad hides what lies beneath it; set by `endFrame`
    };

    [[nodiscard]] bool isOpaque(const Command& command) const;
    [[nodiscard]] std::size_t firstShownCommand();
    void execute(const Command& command);
    void drawRun(const Command& command);
    void applyClip(const Command& command);
    void restoreClip(int level);
    [[nodiscard]] bool culled(const Quad& q) const;
    GLProgramState* defaultState();
    GLProgramState* alphaTestState();
    GLProgramState* colourState();

    glm::mat4 projection_{1.0f};
    Rect visible_;
    Color4F clearColor_{0, 0, 0, 1};
    int targetWidth_ = 0, targetHeight_ = 0;
    int viewport_[4] = {0, 0, 0, 0};

    std::vector<Quad> quads_;
    std::vector<Command> commands_;
    std::vector<Ref<Object>> held_;  // textures and states used this frame, alive until it is drawn
    std::vector<Command> clipStack_;
    std::vector<bool> ignoredStencils_;  // clips beyond the stencil bits: true while in their stencil
    bool inStencil_ = false;
    float stencilThreshold_ = 1;

    std::uint32_t vertexBuffer_ = 0;
    std::uint32_t indexBuffer_ = 0;
    std::size_t vertexCapacity_ = 0;
    Ref<GLProgramState> defaultState_;
    Ref<GLProgramState> alphaTestState_;
    Ref<GLProgramState> colourState_;
    GLProgramState* boundState_ = nullptr;
    std::uint32_t boundTexture_ = 0;
    BlendFunc boundBlend_;
    bool blendingOff_ = false;
    std::size_t firstShown_ = 0;  // of `commands_`: those before it were hidden
    int drawCalls_ = 0;
    std::size_t quadCount_ = 0;
    int runningDrawCalls_ = 0;
};

}  // namespace eng
