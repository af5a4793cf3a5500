#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Diagnostics.h"
#include "engine/render/GLView.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/PopDialogParent.h"
#include "ui/common/ToastLayer.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace dialogtest {

/// The offscreen surface that textures and labels need, made once for the whole test program.
inline eng::GLView* ensureView() {
    static eng::GLView* const view = eng::GLView::createOffscreen(1136, 640).release();
    return view;
}

/// An opener that counts its answers and hands out what `content` makes.
class Owner : public PopDialogParent {
  public:
    eng::Ref<eng::Node> createPopDialogContent() override {
        ++contentRequests;
        return content ? content() : nullptr;
    }
    void popDialogOkButtonClicked() override {
        ++oks;
        if (onOk)
            onOk();
    }
    void popDialogCancelButtonClicked() override { ++cancels; }

    std::function<eng::Ref<eng::Node>()> content;
    std::function<void()> onOk;
    int contentRequests = 0;
    int oks = 0;
    int cancels = 0;
};

/// A plain node of the given tag, as a content maker returns it.
inline eng::Ref<eng::Node> contentOfKind(int kind) {
    eng::Ref<eng::Node> node = eng::Node::create();
    node->setTag(kind);
    return node;
}

/// Each test runs on the real baked assets, in a running empty scene of the design size, with the
/// tutorial finished, English on, no notice showing, and the asset reports and sounds recorded.
class DialogTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        ASSERT_TRUE(ensureView()) << "no offscreen GL context";
        eng::Texture2D::setAssetDensity(2);
        eng::Director::getInstance()->end();
        eng::setAssetListener([this](eng::AssetKind kind, const std::string& name, const std::string&, bool) {
            missing.push_back(std::string(eng::assetKindName(kind)) + " " + name);
        });
        eng::AudioEngine::setPlayListener(
            [this](const std::string& file, bool, bool music) { sounds.push_back(file); });
        Util::sUseEnglish = true;
        Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
        BackkeyInterface::s_bBackkeyHandled = false;
        ToastLayer::s_isShowingToastLayer = false;
        scene_ = eng::Scene::create();
        director().runWithScene(scene_);
        frames(1);
    }
    void TearDown() override {
        scene_ = nullptr;
        eng::Director::getInstance()->end();
        eng::setAssetListener(nullptr);
        eng::AudioEngine::setPlayListener(nullptr);
        Util::sUseEnglish = true;
        Tutorial::s_tutorialStep = Tutorial::kFirstStep;
        BackkeyInterface::s_bBackkeyHandled = false;
    }

    static eng::Director& director() { return *eng::Director::getInstance(); }
    static eng::EventDispatcher& dispatcher() { return *director().getEventDispatcher(); }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) director().mainLoop(kFrame);
    }
    /// Runs frames for about `seconds` of time.
    static void run(float seconds) { frames(static_cast<int>(seconds / kFrame + 0.5f)); }
    static void tap(eng::Vec2 at) {
        dispatcher().dispatchTouchBegan(at);
        dispatcher().dispatchTouchEnded(at);
    }
    static void key(eng::KeyCode code) {
        dispatcher().dispatchKey(code, true);
        dispatcher().dispatchKey(code, false);
    }
    [[nodiscard]] eng::Scene* scene() const { return scene_; }

    std::vector<std::string> missing;
    std::vector<std::string> sounds;

  private:
    eng::Ref<eng::Scene> scene_;
};

}  // namespace dialogtest
