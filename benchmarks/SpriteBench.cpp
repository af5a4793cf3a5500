// The sprite figures: 2,000 moving 64 x 64 sprites over a full-screen background, drawn by the engine,
// against the floor, a bare GLES 2 loop that draws the engine's last frame's quads from one prepared buffer.
// Both sides alternate frame by frame within one run; each side's figure is its median frame time.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Figures.h"
#include "QuadFloor.h"
#include "engine/render/GL.h"
#include "engine/render/GLView.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr int kSprites = 2000;
constexpr int kSpriteSize = 64;
constexpr int kWarmupFrames = 30;
constexpr int kMeasuredFrames = 240;

using Clock = std::chrono::steady_clock;

// A round badge with a soft edge, so that blending does real work.
eng::Image badgeImage() {
    std::vector<std::uint8_t> rgba(kSpriteSize * kSpriteSize * 4);
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize; ++x) {
            // Samples at pixel centres, mapped to -1..1: column 0 gives 0.5 / 64 * 2 - 1 = -0.984
            // and column 63 gives +0.984, so the badge is symmetric and d is 1 on the circle that
            // touches the image's edges.
            float dx = (x + 0.5f) / kSpriteSize * 2 - 1, dy = (y + 0.5f) / kSpriteSize * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            std::uint8_t* p = &rgba[std::size_t(y * kSpriteSize + x) * 4];
            // The factor (d < 1) drops the bonus outside the circle, where 1 - d is negative;
            // inside, red runs from 200 at the rim to nearly 255 at the centre and still fits a
            // byte.
            p[0] = std::uint8_t(200 + 55 * (1 - d) * (d < 1));
            p[1] = std::uint8_t(120 * (1 - dy) / 2);
            p[2] = 40;
            // Opaque up to d = 0.9, then a linear fall to 0 at d = 1: 0.95 gives 255 * 0.05 * 10,
            // about 127. Both ends meet the neighbouring cases, so no ring shows.
            p[3] = std::uint8_t(d < 0.9f ? 255 : d < 1 ? 255 * (1 - d) * 10 : 0);
        }
    eng::Image image;
    image.initWithRawData(rgba.data(), kSpriteSize, kSpriteSize);
    return image;
}

eng::Image backgroundImage() {
    std::vector<std::uint8_t> rgba(std::size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * kWidth + x) * 4];
            // Multiplying before dividing matters in integers: x / kWidth alone would be 0
            // throughout. Red ends at 60 + 79 = 139 and green at 90 + 99 = 189.
            p[0] = std::uint8_t(60 + x * 80 / kWidth), p[1] = std::uint8_t(90 + y * 100 / kHeight),
            p[2] = 140, p[3] = 255;
        }
    eng::Image image;
    image.initWithRawData(rgba.data(), kWidth, kHeight);
    return image;
}

struct Mover {
    eng::Sprite* sprite;
    eng::Vec2 velocity;
};

/// The engine's side: a scene run by the director, sprites moved by a per-frame callback, bouncing inside the
/// screen so that every frame draws the same number of pixels.
class EngineScene {
  public:
    EngineScene(eng::Texture2D* background, eng::Texture2D* badge) {
        scene_ = eng::Scene::create();
        auto* bg = eng::Sprite::createWithTexture(background);
        bg->setPosition(kWidth / 2.0f, kHeight / 2.0f);
        scene_->addChild(bg);
        // A fixed seed repeats the same layout and speeds on each run, so that the figures of two
        // runs compare.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(kSpriteSize / 2.0f, kWidth - kSpriteSize / 2.0f);
        std::uniform_real_distribution<float> y(kSpriteSize / 2.0f, kHeight - kSpriteSize / 2.0f);
        std::uniform_real_distribution<float> speed(-120, 120);
        for (int i = 0; i < kSprites; ++i) {
            auto* sprite = eng::Sprite::createWithTexture(badge);
            sprite->setPosition(x(random), y(random));
            scene_->addChild(sprite);
            movers_.push_back({sprite, {speed(random), speed(random)}});
        }
        // The callback captures this, so the object must stay where it is and outlive the
        // callback's last run; runSprites ends the director before it goes out of scope.
        scene_->schedule([this](float dt) { move(dt); }, "move");
        eng::Director::getInstance()->runWithScene(scene_);
    }

    // The step is fixed rather than measured, so the motion does not depend on how long frames
    // take.
    void frame() { eng::Director::getInstance()->mainLoop(1.0f / 60); }

  private:
    void move(float dt) {
        constexpr float lo = kSpriteSize / 2.0f;
        for (auto& m : movers_) {
            eng::Vec2 p = m.sprite->getPosition() + m.velocity * dt;
            // Reverses and clamps together: from x = 33 at -120 a second the step reaches 31,
            // which becomes 32 with velocity +120. Without the clamp part of the sprite would lie
            // off screen and the pixel count would vary.
            if (p.x < lo || p.x > kWidth - lo)
                m.velocity.x = -m.velocity.x, p.x = eng::clampf(p.x, lo, kWidth - lo);
            if (p.y < lo || p.y > kHeight - lo)
                m.velocity.y = -m.velocity.y, p.y = eng::clampf(p.y, lo, kHeight - lo);
            m.sprite->setPosition(p);
        }
    }

    eng::Ref<eng::Scene> scene_;
    std::vector<Mover> movers_;
};

// glFinish blocks until the GPU has completed the frame; without it the time would cover little
// more than issuing the commands.
double timed(const std::function<void()>& frame) {
    auto start = Clock::now();
    frame();
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int runSprites(const std::function<bool(const std::string&)>& wanted) {
    auto view = eng::GLView::createOffscreen(kWidth, kHeight);
    if (!view)
        return 1;
    auto* director = eng::Director::getInstance();
    director->setOpenGLView(view.get(), &view->getRenderer());
    director->setDesignResolutionSize(kWidth, kHeight, eng::ResolutionPolicy::FixedHeight);
    eng::Texture2D::setAssetDensity(1);
    eng::Ref<eng::Texture2D> background =
        eng::TextureCache::getInstance().addImage(backgroundImage(), "bench/background");
    eng::Ref<eng::Texture2D> badge = eng::TextureCache::getInstance().addImage(badgeImage(), "bench/badge");
    std::string rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    int drawCalls = 0;
    std::vector<double> engineTimes, floorTimes;
    {
        EngineScene scene(background, badge);
        for (int i = 0; i < kWarmupFrames; ++i) scene.frame();
        // Built only after engine frames have run, because the floor takes its quads from the
        // renderer's last frame.
        bench::QuadFloor floor(view->getRenderer(), director->getProjection());
        for (int i = 0; i < kWarmupFrames; ++i) floor.frame(*view);
        for (int i = 0; i < kMeasuredFrames; ++i) {
            // Alternate which side goes first, so that neither always follows the other.
            if (i % 2) {
                engineTimes.push_back(timed([&] { scene.frame(); }));
                floorTimes.push_back(timed([&] { floor.frame(*view); }));
            } else {
                floorTimes.push_back(timed([&] { floor.frame(*view); }));
                engineTimes.push_back(timed([&] { scene.frame(); }));
            }
        }
        drawCalls = view->getRenderer().getDrawCalls();
        director->end();
    }
    director->setOpenGLView(nullptr, nullptr);
    double engineMs = bench::median(engineTimes), floorMs = bench::median(floorTimes);
    std::fprintf(stderr, "sprites on %s: engine %.3f ms, floor %.3f ms a frame (medians of %d)\n",
                 rendererName.c_str(), engineMs, floorMs, kMeasuredFrames);
    // Figures go to stdout and the readable summary to stderr. This one is a ratio: 3 ms against 2
    // ms prints 1.500, and a floor of 0 prints 0.000 instead of dividing.
    if (wanted("sprites_vs_floor"))
        std::printf("sprites_vs_floor %.3f\n", floorMs > 0 ? engineMs / floorMs : 0.0);
    if (wanted("sprite_draw_calls"))
        std::printf("sprite_draw_calls %d\n", drawCalls);
    return 0;
}

// The names must match those that runSprites passes to wanted: main runs the measurement when one
// of them is asked for.
const bench::Registration sprites{{{"sprites_vs_floor", "sprite_draw_calls"}, runSprites}};

}  // namespace
