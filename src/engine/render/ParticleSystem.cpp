/*
 * Turns a particle file or a ready config into a running simulation. A file goes through
 * parseConfig, which refuses it whole on a fault, and then through init, which also corrects the
 * count and lifespan of configs built in code. From then on update, scheduled by init, emits,
 * moves and removes particles, and draw turns the living ones into a single batch of quads. The
 * two meet in particles_, which emit fills only while it is below maxParticles.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Diagnostics.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

// The parser refuses a larger count and init clamps to it, since init reserves storage for the
// full count up front.
constexpr int kMaxParticles = 10000;
/// The shortest life of a particle, in seconds, so that a zero lifespan still shows and ends.
constexpr float kShortestLife = 0.001f;
/// The emission rate of the empty system that stands in for a broken file: none within any game's time.
constexpr float kIdleEmissionRate = 0.0001f;

// A soft round dot, for particle files that name no image.
Texture2D* softDot() {
    // Built on the first call and then shared by the systems that have no image of their own.
    static Ref<Texture2D> texture = [] {
        constexpr int n = 32;
        std::vector<std::uint8_t> pixels(n * n * 4);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // Maps pixel centres to -1..1, so x = 0 gives -0.969 and x = 31 gives 0.969. The
                // value t below is near 1 in the middle and 0 from radius 1 outwards, which leaves
                // the corners clear.
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float t = clampf(1 - std::sqrt(dx * dx + dy * dy), 0, 1);
                // A smooth step instead of a straight ramp, so the rim fades without an edge: t =
                // 0.25 gives 39 and t = 0.5 gives 127.
                auto a = std::uint8_t(255 * t * t * (3 - 2 * t));
                std::uint8_t* p = &pixels[std::size_t(y * n + x) * 4];
                p[0] = p[1] = p[2] = p[3] = a;  // premultiplied white
            }
        }
        Ref<Texture2D> t = new Texture2D();
        t->release();  // the Ref holds the only reference
        t->init(pixels.data(), n, n, 1, true);
        return t;
    }();
    return texture;
}

// Reads typed values and remembers only the first fault; later reads still run but cannot replace
// it. An absent key is no fault and leaves the target at its default. The map is held by reference
// and must outlive the reader.
struct FieldReader {
    const ValueMap& map;
    std::string error;

    void number(const char* key, float& out) {
        auto it = map.find(key);
        if (it == map.end())
            return;
        auto type = it->second.getType();
        if (type != Value::Type::Integer && type != Value::Type::Real) {
            if (error.empty())
                error = std::string("'") + key + "' is not a number";
            return;
        }
        float value = it->second.asFloat();
        // An infinity or NaN let through here would spread into the positions, sizes and colours
        // computed from it.
        if (!std::isfinite(value)) {
            if (error.empty())
                error = std::string("'") + key + "' is not a finite number";
            return;
        }
        out = value;
    }
    void color(const char* key, Color4F& out) {
        auto it = map.find(key);
        if (it == map.end())
            return;
        if (it->second.getType() != Value::Type::Map) {
            if (error.empty())
                error = std::string("'") + key + "' is not a dictionary of r, g, b, a";
            return;
        }
        // A separate reader collects the faults of the components, so the message can name both
        // levels, as in 'startColor': 'r' is not a number. Components left out keep their
        // defaults.
        FieldReader inner{it->second.asValueMap(), {}};
        inner.number("r", out.r);
        inner.number("g", out.g);
        inner.number("b", out.b);
        inner.number("a", out.a);
        if (!inner.error.empty() && error.empty())
            error = std::string("'") + key + "': " + inner.error;
    }
};

// The settings a particle file may hold, by kind. Each row names a key and the member it fills.
using NumberField = float& (*)(ParticleConfig&);
// The function returns a reference into the config it is given, so a reader can write the member
// directly.
struct NumberRow {
    const char* key;
    NumberField field;
};
// This table drives both knownKeys and readSettings: a new row makes its key allowed and read in
// one step.
constexpr NumberRow kNumberRows[] = {
    {"duration", [](ParticleConfig& c) -> float& { return c.duration; }},
    {"emissionRate", [](ParticleConfig& c) -> float& { return c.emissionRate; }},
    {"lifespan", [](ParticleConfig& c) -> float& { return c.lifespan; }},
    {"lifespanVar", [](ParticleConfig& c) -> float& { return c.lifespanVar; }},
    {"angle", [](ParticleConfig& c) -> float& { return c.angle; }},
    {"angleVar", [](ParticleConfig& c) -> float& { return c.angleVar; }},
    {"speed", [](ParticleConfig& c) -> float& { return c.speed; }},
    {"speedVar", [](ParticleConfig& c) -> float& { return c.speedVar; }},
    {"gravityX", [](ParticleConfig& c) -> float& { return c.gravity.x; }},
    {"gravityY", [](ParticleConfig& c) -> float& { return c.gravity.y; }},
    {"radialAccel", [](ParticleConfig& c) -> float& { return c.radialAccel; }},
    {"radialAccelVar", [](ParticleConfig& c) -> float& { return c.radialAccelVar; }},
    {"tangentialAccel", [](ParticleConfig& c) -> float& { return c.tangentialAccel; }},
    {"tangentialAccelVar", [](ParticleConfig& c) -> float& { return c.tangentialAccelVar; }},
    {"positionVarX", [](ParticleConfig& c) -> float& { return c.positionVar.x; }},
    {"positionVarY", [](ParticleConfig& c) -> float& { return c.positionVar.y; }},
    {"startSize", [](ParticleConfig& c) -> float& { return c.startSize; }},
    {"startSizeVar", [](ParticleConfig& c) -> float& { return c.startSizeVar; }},
    {"endSize", [](ParticleConfig& c) -> float& { return c.endSize; }},
    {"endSizeVar", [](ParticleConfig& c) -> float& { return c.endSizeVar; }},
    {"startSpin", [](ParticleConfig& c) -> float& { return c.startSpin; }},
    {"startSpinVar", [](ParticleConfig& c) -> float& { return c.startSpinVar; }},
    {"endSpin", [](ParticleConfig& c) -> float& { return c.endSpin; }},
    {"endSpinVar", [](ParticleConfig& c) -> float& { return c.endSpinVar; }},
};
using ColorField = Color4F& (*)(ParticleConfig&);
struct ColorRow {
    const char* key;
    ColorField field;
};
constexpr ColorRow kColorRows[] = {
    {"startColor", [](ParticleConfig& c) -> Color4F& { return c.startColor; }},
    {"startColorVar", [](ParticleConfig& c) -> Color4F& { return c.startColorVar; }},
    {"endColor", [](ParticleConfig& c) -> Color4F& { return c.endColor; }},
    {"endColorVar", [](ParticleConfig& c) -> Color4F& { return c.endColorVar; }},
};
constexpr const char* kMaxParticlesKey = "maxParticles";
constexpr const char* kAdditiveKey = "additive";
constexpr const char* kTextureKey = "texture";

// The three keys named here are the ones readSettings handles by hand; one added there must be
// added here too, or unknownKey refuses files that use it.
const std::set<std::string>& knownKeys() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> all{kMaxParticlesKey, kAdditiveKey, kTextureKey};
        for (const auto& row : kNumberRows) all.insert(row.key);
        for (const auto& row : kColorRows) all.insert(row.key);
        return all;
    }();
    return keys;
}

// The first key of `root` that a particle file may not hold, or null.
const std::string* unknownKey(const ValueMap& root) {
    for (const auto& entry : root)
        if (!knownKeys().count(entry.first))
            return &entry.first;
    return nullptr;
}

// Fills `c` from the settings of `root` that are present; the first fault lands in `r.error`.
void readSettings(FieldReader& r, const std::string& plistFile, ParticleConfig& c) {
    for (const auto& row : kNumberRows) r.number(row.key, row.field(c));
    for (const auto& row : kColorRows) r.color(row.key, row.field(c));
    // Checked as a real first: a huge or fractional count must not reach the integer.
    float maxParticles = float(c.maxParticles);
    // An absent key leaves the default count, which passes the check. A fraction within range is
    // cut off: 250.7 becomes 250.
    r.number(kMaxParticlesKey, maxParticles);
    if (r.error.empty() && !(maxParticles >= 1 && maxParticles <= kMaxParticles))
        r.error = "maxParticles must be 1 to " + std::to_string(kMaxParticles);
    else
        c.maxParticles = int(maxParticles);
    if (r.error.empty() && c.lifespan <= 0)
        r.error = "lifespan must be above 0";
    if (auto it = r.map.find(kAdditiveKey); it != r.map.end())
        c.additive = it->second.asBool();
    if (auto it = r.map.find(kTextureKey); it != r.map.end()) {
        // The image is looked for beside the particle file: "fx/a.plist" naming "dot.png" gives
        // "fx/dot.png". A file name without a slash leaves the image name as it is.
        auto slash = plistFile.find_last_of('/');
        std::string folder = slash == std::string::npos ? "" : plistFile.substr(0, slash + 1);
        c.texture = folder + it->second.asString();
    }
}

Color4F clamped(Color4F c) {
    return {clampf(c.r, 0, 1), clampf(c.g, 0, 1), clampf(c.b, 0, 1), clampf(c.a, 0, 1)};
}

}  // namespace

bool ParticleSystem::parseConfig(const std::string& plistFile, ParticleConfig& config) {
    auto& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(plistFile);
    if (path.empty()) {
        reportBadAsset(AssetKind::Particle, plistFile, "file not found");
        return false;
    }
    ValueMap root = FileUtils::getValueMapFromData(files.getStringFromFile(path), plistFile);
    // A dictionary without entries is refused here as well.
    if (root.empty()) {
        reportBadAsset(AssetKind::Particle, plistFile, "not a property-list dictionary of particle settings");
        return false;
    }
    // Checked before reading, so that a misspelt key is reported instead of silently leaving its
    // setting at the default.
    if (const std::string* key = unknownKey(root)) {
        reportBadAsset(AssetKind::Particle, plistFile, "unknown key '" + *key + "'");
        return false;
    }
    // Settings are gathered in a local and copied out only at the end, so on failure the caller's
    // config stays untouched.
    ParticleConfig c;
    FieldReader r{root, {}};
    readSettings(r, plistFile, c);
    if (!r.error.empty()) {
        reportBadAsset(AssetKind::Particle, plistFile, r.error);
        return false;
    }
    config = c;
    return true;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return eng::create<ParticleSystem>(plistFile);
}

bool ParticleSystem::init(const std::string& plistFile) {
    ParticleConfig config;
    if (parseConfig(plistFile, config))
        return init(config);
    // Already reported: an empty system that finishes at once keeps the caller's code path intact.
    config.duration = 0;
    config.maxParticles = 1;
    // The rate must stay above 0, because 0 would select maxParticles / lifespan, here one
    // particle a second. At this rate a frame of 1/60 s adds under 0.000002 to the counter, and
    // the zero duration then stops the system in its first update.
    config.emissionRate = kIdleEmissionRate;
    return init(config);
}

bool ParticleSystem::init(const ParticleConfig& config) {
    if (!Node::init())
        return false;
    config_ = config;
    // Configs passed in directly have not been through parseConfig, so its limits are applied
    // again, by correcting instead of refusing.
    config_.maxParticles = std::clamp(config_.maxParticles, 1, kMaxParticles);
    // update divides by the lifespan when no emission rate is set, so it must be above 0.
    if (config_.lifespan <= 0)
        config_.lifespan = kShortestLife;
    if (!config_.texture.empty())
        texture_ = TextureCache::getInstance().addImage(config_.texture);
    // Covers both a config that names no image and an image that gave no texture.
    if (!texture_)
        texture_ = softDot();
    if (config_.additive)
        blend_ = BlendFunc{1, 1};
    particles_.reserve(std::size_t(config_.maxParticles));
    scheduleUpdate();
    return true;
}

// Ends emission only; update keeps moving the living particles until they run out. Nothing in the
// class sets active_ again, so a stopped system stays stopped.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
}

// Gives a value between value - var and value + var: 90 with 10 lands in 80 to 100. A number is
// drawn even when var is 0, so the order and count of calls in emit decide what a given seed
// produces.
float ParticleSystem::spread(float value, float var) {
    std::uniform_real_distribution<float> d(-1, 1);
    return value + var * d(random_);
}

void ParticleSystem::emit() {
    const ParticleConfig& c = config_;
    Particle p{};
    // The spread can reach zero or below, as with lifespan 1 and variance 2, and the rates further
    // down divide by life, hence the floor.
    p.life = std::max(kShortestLife, spread(c.lifespan, c.lifespanVar));
    p.pos = {spread(0, c.positionVar.x), spread(0, c.positionVar.y)};
    p.start = {};
    float angle = degreesToRadians(spread(c.angle, c.angleVar));
    float speed = spread(c.speed, c.speedVar);
    // Despite its name, dir is a velocity in points a second; a negative speed sends the particle
    // the opposite way.
    p.dir = Vec2{std::cos(angle), std::sin(angle)} * speed;
    p.radialAccel = spread(c.radialAccel, c.radialAccelVar);
    p.tangentialAccel = spread(c.tangentialAccel, c.tangentialAccelVar);
    Color4F start =
        clamped({spread(c.startColor.r, c.startColorVar.r), spread(c.startColor.g, c.startColorVar.g),
                 spread(c.startColor.b, c.startColorVar.b), spread(c.startColor.a, c.startColorVar.a)});
    Color4F end = clamped({spread(c.endColor.r, c.endColorVar.r), spread(c.endColor.g, c.endColorVar.g),
                           spread(c.endColor.b, c.endColorVar.b), spread(c.endColor.a, c.endColorVar.a)});
    p.color = start;
    // Changes are stored per second of life: alpha going from 1 to 0 over 2 seconds gives -0.5.
    // Both ends are clamped first, so the fade runs between displayable colours.
    p.deltaColor = {(end.r - start.r) / p.life, (end.g - start.g) / p.life, (end.b - start.b) / p.life,
                    (end.a - start.a) / p.life};
    p.size = std::max(0.0f, spread(c.startSize, c.startSizeVar));
    // A negative end size takes over the start size already drawn, spread included, so the size
    // change is 0. No random number is used in that case.
    float endSize = c.endSize < 0 ? p.size : std::max(0.0f, spread(c.endSize, c.endSizeVar));
    p.deltaSize = (endSize - p.size) / p.life;
    p.rotation = spread(c.startSpin, c.startSpinVar);
    p.deltaRotation = (spread(c.endSpin, c.endSpinVar) - p.rotation) / p.life;
    particles_.push_back(p);
}

// The order matters: emission, then the duration check, then motion, then removal. Particles born
// in this call are therefore moved and aged by the full dt as well.
void ParticleSystem::update(float dt) {
    if (active_) {
        // Without a set rate, a full load is spread over one lifespan: 100 particles living 1
        // second give 100 a second, which keeps the system near its limit.
        float rate =
            config_.emissionRate > 0 ? config_.emissionRate : float(config_.maxParticles) / config_.lifespan;
        emitCounter_ += dt * rate;
        // The counter carries fractions between frames: at 100 a second, a dt of 0.016 adds 1.6,
        // so one particle is emitted and 0.6 is kept.
        while (emitCounter_ >= 1 && int(particles_.size()) < config_.maxParticles) {
            emit();
            emitCounter_ -= 1;
        }
        // While the system is full the counter would keep growing, and a burst would follow once
        // places came free. At most one particle is left waiting.
        if (int(particles_.size()) >= config_.maxParticles)
            emitCounter_ = std::min(emitCounter_, 1.0f);
        elapsed_ += dt;
        // Tested after emitting, so the frame that reaches the duration still emits its share. A
        // negative duration skips the test.
        if (config_.duration >= 0 && elapsed_ >= config_.duration)
            stopSystem();
    }
    for (Particle& p : particles_) {
        p.life -= dt;
        // Radial points away from the node's origin, and tangential is the same vector turned a
        // quarter counter-clockwise: (1, 0) gives (0, 1).
        Vec2 radial = p.pos.normalized();
        Vec2 tangential{-radial.y, radial.x};
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
        // Velocity changes before position and the new velocity is used at once: from rest, a
        // gravity of -100 and a dt of 0.1 give a velocity of -10 and a move of -1.
        p.dir += accel * dt;
        p.pos += p.dir * dt;
        p.color = clamped({p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                           p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt});
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }
    // The survivors keep their order, so older particles stay ahead of newer ones in the quads
    // that draw builds.
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.life <= 0; }),
        particles_.end());
    // This has to stay the last step: the parent may hold the last other reference, and the system
    // can be destroyed when self goes out of scope.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        Ref<Node> self(this);  // outlives its own removal
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) {
    if (particles_.empty())
        return;
    // The quad buffer is a member so that its storage is reused from frame to frame.
    quads_.resize(particles_.size());
    float opacity = getDisplayedOpacity() / 255.0f;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        float h = p.size / 2;
        float a = -degreesToRadians(p.rotation);  // spin is clockwise
        float cs = std::cos(a), sn = std::sin(a);
        // Node opacity scales the particle's alpha, and the colour is multiplied by the result to
        // suit premultiplied blending: red 1 at alpha 0.5 under full opacity stores 127 in both.
        // The colours were clamped to 0..1 earlier, so the bytes do not overflow.
        float alpha = p.color.a * opacity;
        Color4B color(std::uint8_t(p.color.r * alpha * 255), std::uint8_t(p.color.g * alpha * 255),
                      std::uint8_t(p.color.b * alpha * 255), std::uint8_t(alpha * 255));
        // Turns a corner offset about the particle's centre, then shifts it to the particle's
        // position.
        auto corner = [&](float x, float y, float u, float v) {
            return Vertex{p.pos.x + x * cs - y * sn, p.pos.y + x * sn + y * cs, color, u, v};
        };
        // The bottom corners take v = 1 and the top ones v = 0, because row 0 of an image is its
        // top.
        quads_[i] = Quad{corner(-h, -h, 0, 1), corner(h, -h, 1, 1), corner(-h, h, 0, 0), corner(h, h, 1, 0)};
    }
    renderer.addQuads(quads_.data(), quads_.size(), transform, texture_, nullptr, blend_);
}

}  // namespace eng
