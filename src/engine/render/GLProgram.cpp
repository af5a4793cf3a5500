/*
 * Builds GL programs from source, keeps them usable across a lost context, and hands them out
 * through a cache. A program keeps its sources and registers in a process-wide set, from which
 * recreateAll rebuilds each one under a new GL name. GLProgramState holds uniform values by name
 * and uploads them after making its program current. The cache compiles a program on first request
 * and stores only those that built. Everything that touches GL here needs a current context.
 */
#include "engine/render/GLProgram.h"

#include <set>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Diagnostics.h"
#include "engine/io/FileUtils.h"
#include "engine/render/ColourProgram.h"
#include "engine/render/GL.h"

namespace eng {

namespace {

constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

constexpr const char* kFragmentShader = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

// Plain colour: what the engine's program gives with the white texture, whose texels are exactly 1.
constexpr const char* kColourFragmentShader = R"(
varying vec4 v_fragmentColor;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

// Stencils drawn with an alpha threshold: pixels at or below it are dropped before they reach the stencil.
constexpr const char* kAlphaTestFragmentShader = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaValue;
void main() {
    vec4 color = v_fragmentColor * texture2D(u_texture, v_texCoord);
    if (color.a <= u_alphaValue) discard;
    gl_FragColor = color;
}
)";

// GLSL ES gives fragment shaders no default float precision, so sources without one would not
// compile. It is put before every fragment source, which therefore cannot begin with a #version
// line.
constexpr const char* kFragmentPrelude = "precision mediump float;\n";

std::set<GLProgram*>& livePrograms() {
    static std::set<GLProgram*> programs;
    return programs;
}

// At least one zeroed byte is allocated, so an object without a log yields empty text.
std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
              : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(std::size_t(std::max(length, 1)), '\0');
    isProgram ? glGetProgramInfoLog(object, length, nullptr, log.data())
              : glGetShaderInfoLog(object, length, nullptr, log.data());
    return log.data();
}

// Returns 0 on failure, after reporting the log under `name`; GL does not use 0 as the name of a
// shader.
GLuint compile(GLenum type, const std::string& source, const std::string& name) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        reportBadAsset(AssetKind::Shader, name, "does not compile: " + infoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// ----- GLProgram -----

GLProgram::~GLProgram() {
    // Leaves the set first, so that recreateAll cannot reach a destroyed program.
    livePrograms().erase(this);
    if (program_)
        glDeleteProgram(program_);
}

const char* GLProgram::positionTextureColorVertexShader() {
    return kVertexShader;
}
const char* GLProgram::positionTextureColorFragmentShader() {
    return kFragmentShader;
}

bool GLProgram::initWithByteArrays(std::string_view vertexSource, std::string_view fragmentSource,
                                   std::string_view name) {
    vertexSource_ = vertexSource;
    fragmentSource_ = fragmentSource;
    name_ = name;
    // Registered before the build, so a live program whose build failed is tried again by
    // recreateAll.
    livePrograms().insert(this);
    return build();
}

// Only the fragment stage comes from the file; it is paired with the built-in vertex shader and
// must use that shader's varyings.
bool GLProgram::initWithFragmentFile(const std::string& fragmentFile) {
    auto& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(fragmentFile);
    if (path.empty()) {
        reportMissing(AssetKind::Shader, fragmentFile);
        return false;
    }
    return initWithByteArrays(kVertexShader, files.getStringFromFile(path), fragmentFile);
}

// Sets `program_` only once linking has succeeded. After a failure it stays 0, which makes use()
// do nothing and getUniformLocation() return -1.
bool GLProgram::build() {
    reset();
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource_, name_);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentPrelude + fragmentSource_, name_);
    // Both stages are compiled before this check, so one attempt reports the errors of both; the
    // stage that did compile is released here.
    if (!vs || !fs) {
        if (vs)
            glDeleteShader(vs);
        if (fs)
            glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute bindings take effect at link time, so they must come before glLinkProgram. Fixed
    // slots let the same vertex setup serve every program.
    glBindAttribLocation(program, ATTRIB_POSITION, "a_position");
    glBindAttribLocation(program, ATTRIB_COLOR, "a_color");
    glBindAttribLocation(program, ATTRIB_TEX_COORD, "a_texCoord");
    glLinkProgram(program);
    // GL only marks attached shaders for deletion and frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        reportBadAsset(AssetKind::Shader, name_, "does not link: " + infoLog(program, true));
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    updateUniforms();
    return true;
}

// Builds only when there is no program yet; a built one is left as it is.
bool GLProgram::link() {
    return program_ != 0 || build();
}

// Locations belong to one link of a program, so the cached ones are dropped whenever it is
// rebuilt.
void GLProgram::updateUniforms() {
    uniforms_.clear();
    if (!program_)
        return;
    projectionLocation_ = glGetUniformLocation(program_, "u_projection");
    textureLocation_ = glGetUniformLocation(program_, "u_texture");
}

void GLProgram::reset() {
    // After a lost context the old name means nothing; deleting it would hit another object.
    program_ = 0;
    projectionLocation_ = textureLocation_ = -1;
    uniforms_.clear();
}

void GLProgram::use(const glm::mat4& projection) {
    if (!program_)
        return;
    glUseProgram(program_);
    if (projectionLocation_ >= 0)
        glUniformMatrix4fv(projectionLocation_, 1, GL_FALSE, glm::value_ptr(projection));
    // Points the sampler at texture unit 0. The plain colour program has no sampler, so its
    // location is -1 and this is skipped.
    if (textureLocation_ >= 0)
        glUniform1i(textureLocation_, 0);
}

// Caches each answer, including -1 for a name the program lacks, so GL is asked once per name and
// build.
int GLProgram::getUniformLocation(const std::string& name) const {
    if (!program_)
        return -1;
    auto& uniforms = const_cast<std::map<std::string, int>&>(uniforms_);
    auto it = uniforms.find(name);
    if (it == uniforms.end())
        it = uniforms.emplace(name, glGetUniformLocation(program_, name.c_str())).first;
    return it->second;
}

// Call it with the new context current. The kept sources are compiled again without reading files,
// and the GLProgram objects stay the same, so pointers to them remain good.
void GLProgram::recreateAll() {
    for (GLProgram* program : livePrograms()) {
        program->reset();
        program->build();
    }
}

// ----- GLProgramState -----

namespace {
std::map<GLProgram*, Ref<GLProgramState>>& sharedStates() {
    static std::map<GLProgram*, Ref<GLProgramState>> states;
    return states;
}
}  // namespace

// Gives one shared state per program: a uniform set through it affects everyone who uses that
// state. A null program gives null.
GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    if (!program)
        return nullptr;
    auto& states = sharedStates();
    auto it = states.find(program);
    if (it != states.end())
        return it->second;
    GLProgramState* state = create<GLProgramState>(program);
    if (state)
        states[program] = state;
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name) {
    return getOrCreateWithGLProgram(GLProgramCache::getInstance().getGLProgram(name));
}

bool GLProgramState::init(GLProgram* program) {
    program_ = program;
    return program != nullptr;
}

// glUniform calls act on the current program, so use() has to come first. Names the program lacks
// are skipped.
void GLProgramState::apply(const glm::mat4& projection) {
    if (!program_)
        return;
    program_->use(projection);
    for (const auto& [name, value] : uniforms_) {
        int location = program_->getUniformLocation(name);
        if (location < 0)
            continue;
        // A size of 1 uploads only x as a float; any other size uploads all four components as a
        // vec4.
        if (sizes_[name] == 1)
            glUniform1f(location, value.x);
        else
            glUniform4fv(location, 1, glm::value_ptr(value));
    }
}

// ----- GLProgramCache -----

namespace {
GLProgramCache* g_programCache = nullptr;
}

GLProgramCache& GLProgramCache::getInstance() {
    if (!g_programCache)
        g_programCache = new GLProgramCache();
    return *g_programCache;
}

void GLProgramCache::destroyInstance() {
    // The shared states sit in a static map outside the cache, so deleting the cache alone would
    // leave them behind.
    sharedStates().clear();
    delete g_programCache;
    g_programCache = nullptr;
}

// Knows three built-in names, all using the same vertex shader, and returns null for any other
// name not already in the cache.
GLProgram* GLProgramCache::getGLProgram(const std::string& name) {
    auto it = programs_.find(name);
    if (it != programs_.end())
        return it->second;
    const char* fragment = nullptr;
    if (name == GLProgram::SHADER_POSITION_TEXTURE_COLOR)
        fragment = kFragmentShader;
    if (name == GLProgram::SHADER_POSITION_TEXTURE_COLOR_ALPHA_TEST)
        fragment = kAlphaTestFragmentShader;
    if (name == kColourProgramName)
        fragment = kColourFragmentShader;
    if (!fragment)
        return nullptr;
    Ref<GLProgram> program = create<GLProgram>(std::string_view(kVertexShader), std::string_view(fragment),
                                               std::string_view(name));
    if (!program)
        return nullptr;
    // The map's reference keeps the program alive once the local one ends, so the returned raw
    // pointer stays valid. Failed builds are not stored and are tried again on the next request.
    programs_[name] = program;
    return program;
}

// File programs share the map with the built-in ones, keyed by the file name as given, so two
// spellings of one path make two programs.
GLProgram* GLProgramCache::getProgramForFragmentFile(const std::string& fragmentFile) {
    auto it = programs_.find(fragmentFile);
    if (it != programs_.end())
        return it->second;
    Ref<GLProgram> program = create<GLProgram>();
    if (!program || !program->initWithFragmentFile(fragmentFile))
        return nullptr;
    programs_[fragmentFile] = program;
    return program;
}

}  // namespace eng
