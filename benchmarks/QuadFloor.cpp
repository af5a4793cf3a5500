/*
 * Replays the quads of an engine frame through plain GL calls and times that against the engine
 * itself. raceFloor warms the scene up, lets QuadFloor copy the renderer's last frame into
 * buffers, then times both sides through one helper. The copy also reads the viewport from GL
 * state, so it has to be made right after an engine frame, with the same context current. Engine
 * and floor share that context, which is why a floor frame sets its own program, buffers,
 * attributes and blending each time.
 */
#include "QuadFloor.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "Driver.h"
#include "engine/render/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Types.h"
#include "engine/scene/Director.h"

namespace bench {

namespace {

constexpr GLsizei kIndicesPerQuad = 6;
constexpr GLushort kVerticesPerQuad = 4;
// Indices are 16 bits: a draw covers at most this many quads, and longer runs are split, as the engine does.
constexpr std::size_t kMaxQuadsPerDraw = 65536 / kVerticesPerQuad;
// The corners bl, br, tl, tr as two triangles, as the engine draws a quad.
constexpr GLushort kCorners[kIndicesPerQuad] = {0, 1, 2, 1, 3, 2};

template <typename Frame>
double timed(const Frame& frame) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    // GL calls may return before the GPU has done the work; waiting here brings that work into the
    // time.
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

QuadFloor::QuadFloor(const eng::Renderer& renderer, const glm::mat4& projection) : projection_(projection) {
    // The engine's frame has just set the viewport that the world is drawn into.
    glGetIntegerv(GL_VIEWPORT, viewport_);
    program_ = eng::create<eng::GLProgram>(
        std::string_view(eng::GLProgram::positionTextureColorVertexShader()),
        std::string_view(eng::GLProgram::positionTextureColorFragmentShader()), std::string_view("floor"));
    const std::vector<eng::Quad>& quads = renderer.getFrameQuads();
    // Only the texture's GL name is kept, without a reference to the texture. A run without a
    // texture gets name 0.
    for (const eng::Renderer::FrameRun& run : renderer.getFrameRuns())
        runs_.push_back({run.texture ? run.texture->getName() : 0, run.blend, run.first, run.count});
    // Runs are drawn from their own first vertex, so 16-bit indices from 0 serve the longest one.
    std::size_t longest = 0;
    // A run of 20000 quads counts as 16384 here, since frame splits it and reuses the same indices
    // for each part.
    for (const Run& run : runs_) longest = std::max(longest, std::min(kMaxQuadsPerDraw, run.count));
    std::vector<GLushort> indices;
    indices.reserve(longest * kIndicesPerQuad);
    // The cast cannot wrap: the largest q is 16383, whose last corner is 16383 * 4 + 3 = 65535,
    // the top of the 16-bit range.
    for (std::size_t q = 0; q < longest; ++q)
        for (GLushort corner : kCorners) indices.push_back(GLushort(q * kVerticesPerQuad + corner));
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The data is copied into the buffer here, so later engine frames may change the renderer's
    // quads without altering the floor.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(eng::Quad)), quads.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
}

// Needs the GL context current, as the buffers are deleted through it.
QuadFloor::~QuadFloor() {
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
}

void QuadFloor::frame(eng::GLView& view) {
    view.prepareFrame();
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_BLEND);
    program_->use(projection_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    for (GLuint a :
         {eng::GLProgram::ATTRIB_POSITION, eng::GLProgram::ATTRIB_COLOR, eng::GLProgram::ATTRIB_TEX_COORD})
        glEnableVertexAttribArray(a);
    for (const Run& run : runs_) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glBlendFunc(run.blend.src, run.blend.dst);
        for (std::size_t done = 0; done < run.count; done += kMaxQuadsPerDraw) {
            const std::size_t n = std::min(kMaxQuadsPerDraw, run.count - done);
            // With a buffer bound, the attribute pointers are byte offsets into it. Moving the
            // offset lets every draw start at index 0: a run of 20000 quads from quad 100 draws
            // 16384 from quad 100, then 3616 from quad 16484.
            const auto* base = reinterpret_cast<const char*>((run.first + done) * sizeof(eng::Quad));
            glVertexAttribPointer(eng::GLProgram::ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(eng::Vertex),
                                  base + offsetof(eng::Vertex, x));
            // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
            glVertexAttribPointer(eng::GLProgram::ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                                  sizeof(eng::Vertex), base + offsetof(eng::Vertex, color));
            glVertexAttribPointer(eng::GLProgram::ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE,
                                  sizeof(eng::Vertex), base + offsetof(eng::Vertex, u));
            glDrawElements(GL_TRIANGLES, GLsizei(n) * kIndicesPerQuad, GL_UNSIGNED_SHORT, nullptr);
        }
    }
    view.swapBuffers();
}

FloorRace raceFloor(eng::Director& director, eng::GLView& view, int warmup, int frames,
                    const RaceOptions& options) {
    director.setOpenGLView(&view);
    // The last of these frames is the one the first floor copies, so at least one is needed for
    // the floor to match the scene as it stands.
    for (int i = 0; i < warmup; ++i) director.mainLoop(drive::Driver::kFrameStep);
    FloorRace race;
    {
        const eng::Renderer& renderer = view.getRenderer();
        auto floor = std::make_unique<QuadFloor>(renderer, director.getProjection());
        race.drawCalls = renderer.getDrawCalls();
        race.quads = renderer.getFrameQuads().size();
        race.floorRuns = floor->runCount();
        bool taken = true;  // the floor holds the engine's last frame
        const auto engineFrame = [&](int i) {
            if (options.beforeFrame)
                options.beforeFrame(i);
            race.engineMs.push_back(timed([&] { director.mainLoop(drive::Driver::kFrameStep); }));
            taken = false;
        };
        const auto floorFrame = [&] {
            // A new copy is made only if an engine frame has run since the last one. The order is
            // floor, engine, engine, floor, floor, engine, so the floor of pair 1 copies that
            // pair's engine frame and the floor of pair 2 draws the same copy again.
            if (options.followFrames && !taken) {
                // Frees the old buffers before the new ones are made, so two copies never exist at
                // once.
                floor.reset();
                floor = std::make_unique<QuadFloor>(renderer, director.getProjection());
                taken = true;
            }
            race.floorMs.push_back(timed([&] { floor->frame(view); }));
        };
        for (int i = 0; i < frames; ++i) {
            if (i % 2) {
                engineFrame(i);
                floorFrame();
            } else {
                floorFrame();
                engineFrame(i);
            }
        }
    }
    // The floor went out of scope with the block above, so its buffers are deleted while the view
    // is still attached.
    director.setOpenGLView(nullptr);
    return race;
}

}  // namespace bench
