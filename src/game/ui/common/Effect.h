#pragma once

#include <string>

#include "engine/core/Ref.h"

namespace eng {
class EventListenerCustom;
class GLProgramState;
}  // namespace eng

class ShaderSprite;

/// A fragment shader that sprites draw with, kept so that it can be built again after the host recreated
/// the graphics context. Sprites hold it (`ShaderSprite::setEffect`); it lives while one does.
class Effect : public eng::Object {
  public:
    Effect();
    ~Effect() override;

    /// Reads the fragment shader file, builds the program over the engine's vertex shader and takes its
    /// program state. Whether a program state exists.
    bool initGLProgramState(const std::string& fragmentFile);
    /// Tells the effect which sprite draws with it; the plain effect needs nothing of it.
    virtual void setTarget(ShaderSprite* sprite);

    /// The state a sprite draws with; null until initialised.
    [[nodiscard]] eng::GLProgramState* getGLProgramState() const { return m_glprogramstate; }
    [[nodiscard]] const std::string& getFragmentSource() const { return m_fragSource; }

  private:
    /// Builds the program again from the kept source after the graphics context was lost.
    void rebuild();

    eng::Ref<eng::GLProgramState> m_glprogramstate;
    std::string m_fragSource;
    eng::Ref<eng::EventListenerCustom> m_rendererRecreatedListener;
};

/// Draws a sprite in grey levels, keeping its alpha: the look of a locked choice.
class EffectGreyScale : public Effect {
  public:
    static constexpr const char* kShaderFile = "Shader/greyScale.fsh";

    /// A new effect in the release pool. It initialises whatever the shader load gave.
    static EffectGreyScale* create();
};
