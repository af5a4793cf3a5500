#pragma once

#include <map>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace eng {

/// A linked GL program: the engine's vertex shader (or another) and a fragment shader.
///
/// Our shader convention: a fragment shader is GLSL ES 1.00 without a `#version` line; the engine puts a
/// default `precision mediump float;` before it. It receives `varying vec4 v_fragmentColor` (the vertex
/// colour with opacity, premultiplied) and `varying vec2 v_texCoord`, samples `uniform sampler2D
/// u_texture`, and writes `gl_FragColor` premultiplied. The engine's vertex shader takes `a_position`
/// (points, world space), `a_color`, `a_texCoord` and `uniform mat4 u_projection`. See
/// `docs/formats/shaders.md`.
///
/// A program keeps its sources and rebuilds itself when `recreateAll` runs after the context was lost.
class GLProgram : public Object {
  public:
    static constexpr unsigned ATTRIB_POSITION = 0;
    static constexpr unsigned ATTRIB_COLOR = 1;
    static constexpr unsigned ATTRIB_TEX_COORD = 2;

    /// Names for the built-in programs in the program cache.
    static constexpr const char* SHADER_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
    static constexpr const char* SHADER_POSITION_TEXTURE_COLOR_ALPHA_TEST =
        "ShaderPositionTextureColorAlphaTest";

    ~GLProgram() override;

    /// An empty program, to be given sources.
    bool init() { return true; }
    bool init(std::string_view vertexSource, std::string_view fragmentSource,
              std::string_view name = "shader") {
        return initWithByteArrays(vertexSource, fragmentSource, name);
    }

    /// The engine's vertex shader, the one every quad is drawn with.
    [[nodiscard]] static const char* positionTextureColorVertexShader();
    [[nodiscard]] static const char* positionTextureColorFragmentShader();

    /// Compiles and links. A shader that does not compile is reported (`AssetKind::Shader`, with the
    /// compiler's log) and gives false.
    bool initWithByteArrays(std::string_view vertexSource, std::string_view fragmentSource,
                            std::string_view name = "shader");
    /// The engine's vertex shader with a fragment shader file found through the file utilities.
    bool initWithFragmentFile(const std::string& fragmentFile);

    /// Links again after `initWithByteArrays`; kept so that a rebuilt program reads like a fresh one.
    bool link();
    /// Reads the uniform locations again (after linking).
    void updateUniforms();
    /// Forgets the GL object (it is already gone with a lost context) so that it can be initialised again.
    void reset();

    /// Makes the program current and sets its projection; the renderer calls this.
    void use(const glm::mat4& projection);
    [[nodiscard]] int getUniformLocation(const std::string& name) const;
    [[nodiscard]] bool isLinked() const { return program_ != 0; }
    [[nodiscard]] const std::string& getFragmentSource() const { return fragmentSource_; }

    /// Rebuilds every live program from its kept sources.
    static void recreateAll();

  private:
    bool build();

    std::uint32_t program_ = 0;
    std::string vertexSource_;
    std::string fragmentSource_;
    std::string name_;
    int projectionLocation_ = -1;
    int textureLocation_ = -1;
    std::map<std::string, int> uniforms_;
};

/// A program with the values of its own uniforms: what a node draws with. Nodes hold it; several nodes may
/// share one. The renderer batches quads of the same state together.
class GLProgramState : public Object {
  public:
    /// The shared state of a program (made on first use, kept while the program lives).
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    /// The state of a program from the program cache, by name.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);

    bool init(GLProgram* program);
    [[nodiscard]] GLProgram* getGLProgram() const { return program_; }
    void setGLProgram(GLProgram* program) { program_ = program; }

    /// Makes the program current with its projection and sets the uniforms given here.
    void apply(const glm::mat4& projection);

  private:
    Ref<GLProgram> program_;
    std::map<std::string, glm::vec4> uniforms_;  // floats use .x
    std::map<std::string, int> sizes_;
};

/// The built-in programs and those loaded from files, by name. A fragment shader file
/// ("Shader/greyScale.fsh") is loaded once and kept; `reloadDefaultGLPrograms` is part of rebuilding after a
/// lost context.
class GLProgramCache {
  public:
    static GLProgramCache& getInstance();
    static void destroyInstance();

    /// A built-in program (`GLProgram::SHADER_...`) or a fragment file's loaded before; null otherwise.
    [[nodiscard]] GLProgram* getGLProgram(const std::string& name);
    /// The engine's vertex shader with this fragment shader file; loaded on first use, null (reported) when
    /// the file is missing or does not compile.
    [[nodiscard]] GLProgram* getProgramForFragmentFile(const std::string& fragmentFile);

  private:
    GLProgramCache() = default;
    std::map<std::string, Ref<GLProgram>> programs_;
};

}  // namespace eng
