#include "ui/common/Effect.h"

#include "engine/core/Diagnostics.h"
#include "engine/io/FileUtils.h"
#include "engine/render/GLProgram.h"
#include "engine/scene/Director.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"

namespace {

/// Before every scene listener, so that an effect is whole again before anything draws with it.
constexpr int kRecreatedListenerPriority = -1;

eng::EventDispatcher* dispatcher() {
    return eng::Director::getInstance()->getEventDispatcher();
}

}  // namespace

Effect::Effect() {
    m_rendererRecreatedListener = eng::EventListenerCustom::create(eng::kEventRendererRecreated,
                                                                   [this](eng::EventCustom*) { rebuild(); });
    dispatcher()->addEventListenerWithFixedPriority(m_rendererRecreatedListener, kRecreatedListenerPriority);
}

Effect::~Effect() {
    dispatcher()->removeEventListener(m_rendererRecreatedListener);
}

bool Effect::initGLProgramState(const std::string& fragmentFile) {
    auto& files = eng::FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(fragmentFile);
    if (path.empty())
        eng::reportMissing(eng::AssetKind::Shader, fragmentFile);
    m_fragSource = path.empty() ? std::string() : files.getStringFromFile(path);

    eng::Ref<eng::GLProgram> program = eng::create<eng::GLProgram>();
    // A shader that cannot be read or built leaves the effect without a state: its sprites then draw
    // with the engine's own program, in colour, rather than not at all.
    if (!path.empty() && program->initWithByteArrays(eng::GLProgram::positionTextureColorVertexShader(),
                                                     m_fragSource, fragmentFile))
        m_glprogramstate = eng::GLProgramState::getOrCreateWithGLProgram(program);
    return m_glprogramstate != nullptr;
}

void Effect::setTarget(ShaderSprite* /*sprite*/) {}

void Effect::rebuild() {
    if (!m_glprogramstate)
        return;
    eng::GLProgram* program = m_glprogramstate->getGLProgram();
    // The engine rebuilds its live programs with the new context before it sends the event; building
    // one of those again would leave its first build orphaned in the new context.
    if (program->isLinked())
        return;
    program->reset();
    program->initWithByteArrays(eng::GLProgram::positionTextureColorVertexShader(), m_fragSource);
    program->link();
    program->updateUniforms();
}

EffectGreyScale* EffectGreyScale::create() {
    auto* effect = new EffectGreyScale();
    // The effect is usable whatever the shader gave (see `initGLProgramState`).
    (void)effect->initGLProgramState(kShaderFile);
    effect->autorelease();
    return effect;
}
