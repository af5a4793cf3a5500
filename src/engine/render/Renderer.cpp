#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/ColourProgram.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace {

/// A quad is four vertices drawn as two triangles of three indices each.
constexpr std::size_t kVerticesPerQuad = 4;
constexpr std::size_t kIndicesPerQuad = 6;
// Indices are 16 bits: one draw covers at most this many quads, and longer runs are split.
constexpr std::size_t kMaxQuadsPerDraw = 65536 / kVerticesPerQuad;
constexpr int kMaxClipDepth = 8;

/// Whether the point lies inside the quad or on its edge. A quad is the image of a rectangle under an affine
/// transform, a parallelogram whose corners go round bl, br, tr, tl one way or the other.
bool quadHolds(const Quad& q, float x, float y) {
    const Vertex* corners[] = {&q.bl, &q.br, &q.tr, &q.tl};
    bool left = false, right = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vertex& a = *corners[i];
        const Vertex& b = *corners[(i + 1) % 4];
        const float side = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        left = left || side > 0;
        right = right || side < 0;
    }
    return !(left && right);
}

bool quadHoldsRect(const Quad& q, const Rect& r) {
    return quadHolds(q, r.getMinX(), r.getMinY()) && quadHolds(q, r.getMaxX(), r.getMinY()) &&
           quadHolds(q, r.getMinX(), r.getMaxY()) && quadHolds(q, r.getMaxX(), r.getMaxY());
}

/// Whether a blending keeps what lies beneath where the drawn colour and alpha are zero.
bool keepsBeneathUnderClear(BlendFunc blend) {
    return blend.dst == GL_ONE || blend.dst == GL_ONE_MINUS_SRC_ALPHA || blend.dst == GL_ONE_MINUS_SRC_COLOR;
}

/// A quad whose vertex colours are all zero draws zero under the engine's program, wherever it lies (a
/// layer faded out, a touch shield).
bool drawsNothing(const Quad& q) {
    auto clear = [](const Color4B& c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0; };
    return clear(q.bl.color) && clear(q.br.color) && clear(q.tl.color) && clear(q.tr.color);
}

bool oneColour(const Quad& q) {
    return q.bl.color == q.br.color && q.bl.color == q.tl.color && q.bl.color == q.tr.color;
}

bool fullAlpha(const Quad& q) {
    return q.bl.color.a == 255 && q.br.color.a == 255 && q.tl.color.a == 255 && q.tr.color.a == 255;
}

Vertex transformed(const Vertex& v, const glm::mat4& m) {
    Vertex out = v;
    out.x = m[0][0] * v.x + m[1][0] * v.y + m[3][0];
    out.y = m[0][1] * v.x + m[1][1] * v.y + m[3][1];
    return out;
}

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
    if (vertexBuffer_)
        glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_)
        glDeleteBuffers(1, &indexBuffer_);
}

bool Renderer::initGL() {
    // After a lost context the old names are gone; make new ones.
    vertexBuffer_ = indexBuffer_ = 0;
    vertexCapacity_ = 0;
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    std::vector<GLushort> indices(kMaxQuadsPerDraw * kIndicesPerQuad);
    for (std::size_t q = 0; q < kMaxQuadsPerDraw; ++q) {
        // bl, br, tl, tr: two triangles bl-br-tl and br-tr-tl.
        GLushort base = GLushort(q * kVerticesPerQuad);
        GLushort* i = &indices[q * kIndicesPerQuad];
        i[0] = base, i[1] = GLushort(base + 1), i[2] = GLushort(base + 2);
        i[3] = GLushort(base + 1), i[4] = GLushort(base + 3), i[5] = GLushort(base + 2);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    return checkGLError("renderer set-up");
}

void Renderer::setViewport(int x, int y, int width, int height) {
    viewport_[0] = x, viewport_[1] = y, viewport_[2] = width, viewport_[3] = height;
}

void Renderer::beginFrame() {
    quads_.clear();
    commands_.clear();
    held_.clear();
    clipStack_.clear();
    ignoredStencils_.clear();
    inStencil_ = false;
    stencilThreshold_ = 1;
    runningDrawCalls_ = 0;
    firstShown_ = 0;

    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, targetWidth_, targetHeight_);
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    glStencilMask(0xff);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
}

bool Renderer::culled(const Quad& q) const {
    if (visible_.size.width <= 0 || visible_.size.height <= 0)
        return false;
    float minX = std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x}),
          maxX = std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x});
    float minY = std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y}),
          maxY = std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y});
    return maxX < visible_.getMinX() || minX > visible_.getMaxX() || maxY < visible_.getMinY() ||
           minY > visible_.getMaxY();
}

void Renderer::addQuads(const Quad* quads, std::size_t count, const glm::mat4& transform, Texture2D* texture,
                        GLProgramState* state, BlendFunc blend) {
    if (!texture)
        texture = Texture2D::white();
    if (!state || !state->getGLProgram() || !state->getGLProgram()->isLinked())
        state = defaultState();
    if (inStencil_ && stencilThreshold_ < 1)
        state = alphaTestState();
    if (!state)
        return;
    // The stencil of a clip nested too deep for the stencil bits is never shown, whatever it holds.
    if (std::find(ignoredStencils_.begin(), ignoredStencils_.end(), true) != ignoredStencils_.end())
        return;

    // A stencil takes the shape of its quads whatever their colour; elsewhere clear quads are left out.
    const bool skipClear = !inStencil_ && state == defaultState() && keepsBeneathUnderClear(blend);
    // Plain colour of one tone over the whole quad (a dim, a colour layer) needs no texture sampled for the
    // same pixels; shaded corners are interpolated differently without one, so those keep the texture.
    if (state == defaultState() && texture == Texture2D::white() && !inStencil_ &&
        std::all_of(quads, quads + count, oneColour))
        if (GLProgramState* colour = colourState())
            state = colour;
    std::size_t before = quads_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Quad& in = quads[i];
        if (skipClear && drawsNothing(in))
            continue;
        Quad out{transformed(in.bl, transform), transformed(in.br, transform), transformed(in.tl, transform),
                 transformed(in.tr, transform)};
        if (!culled(out))
            quads_.push_back(out);
    }
    std::size_t added = quads_.size() - before;
    if (added == 0)
        return;

    if (!commands_.empty()) {
        Command& last = commands_.back();
        if (last.kind == Command::Kind::Quads && last.texture == texture && last.state == state &&
            last.blend == blend && last.stencilPass == inStencil_ && last.first + last.count == before) {
            last.count += added;
            return;
        }
    }
    Command command;
    command.texture = texture;
    command.state = state;
    command.blend = blend;
    command.first = before;
    command.count = added;
    command.stencilPass = inStencil_;
    command.alphaThreshold = stencilThreshold_;
    commands_.push_back(command);
    held_.emplace_back(texture);
    held_.emplace_back(state);
}

void Renderer::beginClip(bool inverted, float alphaThreshold) {
    if (int(clipStack_.size()) >= kMaxClipDepth || !ignoredStencils_.empty()) {
        ignoredStencils_.push_back(true);
        return;
    }
    Command command;
    command.kind = Command::Kind::ClipBegin;
    command.level = int(clipStack_.size());
    command.inverted = inverted;
    command.alphaThreshold = alphaThreshold;
    commands_.push_back(command);
    clipStack_.push_back(command);
    inStencil_ = true;
    stencilThreshold_ = alphaThreshold;
}

void Renderer::beginClipContent() {
    if (!ignoredStencils_.empty()) {
        ignoredStencils_.back() = false;
        return;
    }
    if (clipStack_.empty())
        return;
    Command command = clipStack_.back();
    command.kind = Command::Kind::ClipContent;
    commands_.push_back(command);
    inStencil_ = false;
    stencilThreshold_ = 1;
}

void Renderer::endClip() {
    if (!ignoredStencils_.empty()) {
        ignoredStencils_.pop_back();
        return;
    }
    if (clipStack_.empty())
        return;
    Command command = clipStack_.back();
    command.kind = Command::Kind::ClipEnd;
    commands_.push_back(command);
    clipStack_.pop_back();
    inStencil_ = false;
    stencilThreshold_ = 1;
}

void Renderer::endFrame() {
    // Clips left open by a node that failed half-way are closed, so that the next frame starts clean.
    while (!clipStack_.empty()) endClip();

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    if (!quads_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        std::size_t bytes = quads_.size() * sizeof(Quad);
        // A fresh store each frame: the driver need not wait for last frame's draws to finish with the old
        // one.
        vertexCapacity_ = std::max(bytes, vertexCapacity_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCapacity_), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), quads_.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glEnableVertexAttribArray(GLProgram::ATTRIB_POSITION);
        glEnableVertexAttribArray(GLProgram::ATTRIB_COLOR);
        glEnableVertexAttribArray(GLProgram::ATTRIB_TEX_COORD);
    }
    boundState_ = nullptr;
    boundTexture_ = 0;
    boundBlend_ = {0xffff, 0xffff};
    blendingOff_ = false;
    for (Command& command : commands_) command.opaque = isOpaque(command);
    firstShown_ = firstShownCommand();
    for (std::size_t i = firstShown_; i < commands_.size(); ++i) execute(commands_[i]);
    glEnable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xff);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    drawCalls_ = runningDrawCalls_;
    quadCount_ = quads_.size();
    held_.clear();
    checkGLError("frame");
}

std::vector<Renderer::FrameRun> Renderer::getFrameRuns() const {
    std::vector<FrameRun> runs;
    for (std::size_t i = firstShown_; i < commands_.size(); ++i) {
        const Command& command = commands_[i];
        if (command.kind == Command::Kind::Quads && !command.stencilPass)
            runs.push_back({command.texture, command.blend, command.first, command.count});
    }
    return runs;
}

bool Renderer::isOpaque(const Command& command) const {
    const bool ownProgram = command.state == defaultState_.get() || command.state == colourState_.get();
    if (command.kind != Command::Kind::Quads || command.stencilPass || !ownProgram ||
        !command.texture->isOpaque())
        return false;
    // Either blending gives the drawn colour itself when its alpha is full.
    if (!(command.blend == BlendFunc::ALPHA_PREMULTIPLIED ||
          command.blend == BlendFunc::ALPHA_NON_PREMULTIPLIED))
        return false;
    const auto first = quads_.begin() + std::ptrdiff_t(command.first);
    return std::all_of(first, first + std::ptrdiff_t(command.count), fullAlpha);
}

// The last opaque quad outside every clip that holds the whole visible rectangle hides all that came before
// it; its command is cut to start at that quad. Clips before it are closed, so skipping them leaves the
// stencil as the rest of the frame expects it.
std::size_t Renderer::firstShownCommand() {
    if (visible_.size.width <= 0 || visible_.size.height <= 0)
        return 0;
    std::size_t shown = 0, firstQuad = 0;
    bool found = false;
    int depth = 0;
    for (std::size_t c = 0; c < commands_.size(); ++c) {
        const Command& command = commands_[c];
        if (command.kind == Command::Kind::ClipBegin)
            ++depth;
        else if (command.kind == Command::Kind::ClipEnd)
            --depth;
        if (depth != 0 || !command.opaque)
            continue;
        for (std::size_t q = command.first + command.count; q-- > command.first;)
            if (quadHoldsRect(quads_[q], visible_)) {
                shown = c, firstQuad = q, found = true;
                break;
            }
    }
    if (!found)
        return 0;
    Command& cover = commands_[shown];
    cover.count -= firstQuad - cover.first;
    cover.first = firstQuad;
    return shown;
}

void Renderer::execute(const Command& command) {
    switch (command.kind) {
        case Command::Kind::Quads:
            drawRun(command);
            break;
        case Command::Kind::ClipBegin:
        case Command::Kind::ClipContent:
            applyClip(command);
            break;
        case Command::Kind::ClipEnd:
            restoreClip(command.level);
            break;
    }
}

void Renderer::drawRun(const Command& command) {
    if (command.state != boundState_) {
        command.state->apply(projection_);
        boundState_ = command.state;
    }
    // Each stencil carries its own threshold, also when it shares the program of the one before.
    if (command.stencilPass && command.alphaThreshold < 1) {
        int location = command.state->getGLProgram()->getUniformLocation("u_alphaValue");
        if (location >= 0)
            glUniform1f(location, command.alphaThreshold);
    }
    if (const std::uint32_t name = command.texture->bindForDrawing(); name != boundTexture_) {
        boundTexture_ = name;
        glBindTexture(GL_TEXTURE_2D, boundTexture_);
    }
    if (!(command.blend == boundBlend_)) {
        boundBlend_ = command.blend;
        glBlendFunc(command.blend.src, command.blend.dst);
    }
    // An opaque run replaces what is beneath it: reading that back to blend would change nothing.
    if (command.opaque != blendingOff_) {
        blendingOff_ = command.opaque;
        if (blendingOff_)
            glDisable(GL_BLEND);
        else
            glEnable(GL_BLEND);
    }
    for (std::size_t done = 0; done < command.count; done += kMaxQuadsPerDraw) {
        std::size_t n = std::min(kMaxQuadsPerDraw, command.count - done);
        auto base = reinterpret_cast<const char*>((command.first + done) * sizeof(Quad));
        glVertexAttribPointer(GLProgram::ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              base + offsetof(Vertex, x));
        glVertexAttribPointer(GLProgram::ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              base + offsetof(Vertex, color));
        glVertexAttribPointer(GLProgram::ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              base + offsetof(Vertex, u));
        glDrawElements(GL_TRIANGLES, GLsizei(n * kIndicesPerQuad), GL_UNSIGNED_SHORT, nullptr);
        ++runningDrawCalls_;
    }
}

// Each clip level owns one stencil bit. Content shows where its own bit and every bit of the enclosing
// levels are set. A normal clip starts with its bit clear and the stencil sets it; an inverted one starts
// with it set and the stencil clears it.
void Renderer::applyClip(const Command& command) {
    GLuint bit = 1u << command.level;
    GLuint mask = bit | (bit - 1);
    glEnable(GL_STENCIL_TEST);
    if (command.kind == Command::Kind::ClipBegin) {
        glStencilMask(bit);
        glClearStencil(command.inverted ? 0xff : 0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glStencilFunc(GL_NEVER, bit, bit);
        glStencilOp(command.inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    } else {
        glStencilMask(0);
        glStencilFunc(GL_EQUAL, mask, mask);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
}

void Renderer::restoreClip(int level) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (level == 0) {
        glDisable(GL_STENCIL_TEST);
        glStencilMask(0xff);
        return;
    }
    GLuint outer = 1u << (level - 1);
    GLuint mask = outer | (outer - 1);
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, mask, mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

GLProgramState* Renderer::defaultState() {
    if (!defaultState_)
        defaultState_ =
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_POSITION_TEXTURE_COLOR);
    return defaultState_;
}

GLProgramState* Renderer::colourState() {
    if (!colourState_)
        colourState_ = GLProgramState::getOrCreateWithGLProgramName(kColourProgramName);
    return colourState_;
}

GLProgramState* Renderer::alphaTestState() {
    if (!alphaTestState_)
        alphaTestState_ =
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_POSITION_TEXTURE_COLOR_ALPHA_TEST);
    return alphaTestState_;
}

Image Renderer::readPixels() const {
    Image image;
    if (targetWidth_ <= 0 || targetHeight_ <= 0)
        return image;
    std::vector<std::uint8_t> pixels(std::size_t(targetWidth_) * targetHeight_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, targetWidth_, targetHeight_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads from the bottom row up; images keep row 0 at the top.
    std::vector<std::uint8_t> flipped(pixels.size());
    std::size_t row = std::size_t(targetWidth_) * 4;
    for (int y = 0; y < targetHeight_; ++y)
        std::copy_n(&pixels[std::size_t(targetHeight_ - 1 - y) * row], row, &flipped[std::size_t(y) * row]);
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;  // a screenshot is opaque
    image.initWithRawData(flipped.data(), targetWidth_, targetHeight_);
    return image;
}

bool Renderer::saveFrameToPNG(const std::string& path) const {
    return readPixels().saveToPNG(path);
}

}  // namespace eng
