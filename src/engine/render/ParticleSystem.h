#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace eng {

/// The settings of a particle system, as a particle file gives them (`docs/formats/particles.md`).
/// Angles in degrees counter-clockwise from +x, sizes in points, colours 0..1, times in seconds.
/// Each `...Var` is the half-width of a uniform random spread around its value.
struct ParticleConfig {
    int maxParticles = 100;
    /// Seconds of emission; negative emits for ever.
    float duration = -1;
    /// Particles a second; 0 means maxParticles / lifespan.
    float emissionRate = 0;
    float lifespan = 1, lifespanVar = 0;
    float angle = 90, angleVar = 0;
    float speed = 100, speedVar = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    Vec2 positionVar;
    float startSize = 16, startSizeVar = 0;
    /// Negative: the same as the start size.
    float endSize = -1, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0;
    float endSpin = 0, endSpinVar = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
    bool additive = false;
    /// Image file of each particle; empty uses a built-in soft dot.
    std::string texture;
};

/// A fountain of small textured quads. Made from a particle file ("Game/skill_effect/celebration.plist") or
/// a config. Particles live in the node's space, around its anchor-free origin, and move with it. A system
/// with a duration stops emitting after it and, when set to remove itself on finish, leaves its parent once
/// its last particle dies. An endless one emits until stopped. It runs while it is in a running tree.
class ParticleSystem : public Node {
  public:
    /// A missing or malformed file is reported and gives a system that emits nothing and finishes at once.
    static ParticleSystem* create(const std::string& plistFile);

    bool init(const std::string& plistFile);
    bool init(const ParticleConfig& config);
    /// Reads a particle file's property list; false (reported) when it is malformed.
    [[nodiscard]] static bool parseConfig(const std::string& plistFile, ParticleConfig& config);

    void setStartColor(const Color4F& color) { config_.startColor = color; }
    void setEndColor(const Color4F& color) { config_.endColor = color; }
    void setDuration(float seconds) { config_.duration = seconds; }
    [[nodiscard]] float getDuration() const { return config_.duration; }
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    [[nodiscard]] const BlendFunc& getBlendFunc() const { return blend_; }
    void setTexture(Texture2D* texture) { texture_ = texture; }
    [[nodiscard]] Texture2D* getTexture() const { return texture_; }
    /// Seeds the system's own random numbers (the driver wants repeatable frames).
    void setRandomSeed(unsigned seed) { random_.seed(seed); }

    /// Stops emitting; live particles run out.
    void stopSystem();
    [[nodiscard]] bool isActive() const { return active_; }
    [[nodiscard]] int getParticleCount() const { return int(particles_.size()); }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) override;

  private:
    struct Particle {
        Vec2 pos, start, dir;
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize, rotation, deltaRotation;
        float life;
    };
    void emit();
    [[nodiscard]] float spread(float value, float var);

    ParticleConfig config_;
    Ref<Texture2D> texture_;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<Particle> particles_;
    std::vector<Quad> quads_;
    std::minstd_rand random_{12345u};
    float elapsed_ = 0;
    float emitCounter_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
};

}  // namespace eng
