#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Diagnostics.h"
#include "engine/render/GLView.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

namespace uitest {

/// One asset report heard by the listener.
struct Report {
    eng::AssetKind kind;
    std::string name;
    std::string what;
    bool bad;
};

/// The offscreen surface that textures need, made once for the whole test program; null without GL.
inline eng::GLView* ensureView() {
    static std::unique_ptr<eng::GLView> view = eng::GLView::createOffscreen(1136, 640);
    eng::Texture2D::setAssetDensity(1);
    return view.get();
}

/// Adds a frame of one colour, `width` x `height` points, to the frame cache under `name`.
inline void addFrame(const std::string& name, int width, int height,
                     eng::Color4B color = {255, 255, 255, 255}) {
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = color.r, rgba[i + 1] = color.g, rgba[i + 2] = color.b, rgba[i + 3] = color.a;
    }
    eng::Image image;
    image.initWithRawData(rgba.data(), width, height);
    eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(image, "test:" + name);
    ASSERT_TRUE(texture);
    eng::SpriteFrameCache::getInstance().addSpriteFrame(eng::SpriteFrame::createWithTexture(texture), name);
}

/// Every test starts with an idle director, a running empty scene and no asset reports.
class UiTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        ASSERT_TRUE(ensureView()) << "no offscreen GL context";
        eng::Director::getInstance()->end();
        reports_.clear();
        eng::setAssetListener(
            [this](eng::AssetKind kind, const std::string& name, const std::string& what, bool bad) {
                reports_.push_back({kind, name, what, bad});
            });
        scene_ = eng::Scene::create();
        director().runWithScene(scene_);
        frames(1);
    }
    void TearDown() override {
        scene_ = nullptr;
        eng::Director::getInstance()->end();
        eng::setAssetListener(nullptr);
    }

    static eng::Director& director() { return *eng::Director::getInstance(); }
    static eng::EventDispatcher& dispatcher() { return *director().getEventDispatcher(); }
    static void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) director().mainLoop(dt);
    }
    static void down(float x, float y) { dispatcher().dispatchTouchBegan({x, y}); }
    static void move(float x, float y) { dispatcher().dispatchTouchMoved({x, y}); }
    static void up(float x, float y) { dispatcher().dispatchTouchEnded({x, y}); }
    /// A whole tap at one point.
    static void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }

    /// Reports of one kind, by name.
    [[nodiscard]] std::vector<std::string> reported(eng::AssetKind kind) const {
        std::vector<std::string> names;
        for (const auto& r : reports_)
            if (r.kind == kind)
                names.push_back(r.name);
        return names;
    }

    eng::Ref<eng::Scene> scene_;
    std::vector<Report> reports_;
};

/// Records a widget's touch events as "<name>:<event>@x,y" (the widget's touch position of that event).
class TouchLog {
  public:
    void attach(eng::ui::Widget* widget) {
        widget->addTouchEventListener([this](eng::ui::Widget* w, eng::ui::TouchEventType type) {
            using T = eng::ui::TouchEventType;
            eng::Vec2 at = type == T::Began   ? w->getTouchBeganPosition()
                           : type == T::Moved ? w->getTouchMovePosition()
                                              : w->getTouchEndPosition();
            const char* names[] = {"began", "moved", "ended", "canceled"};
            entries.push_back(w->getName() + ":" + names[static_cast<int>(type)] + "@" +
                              std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
        });
    }
    std::vector<std::string> entries;
};

}  // namespace uitest
