#include "app/AppDelegate.h"

#include <memory>

#include "engine/render/GLView.h"
#include "engine/scene/Director.h"
#include "engine/system/Analytics.h"
#include "engine/system/HostMain.h"

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() = default;

namespace {

/// The desktop window made when nobody gave the engine a surface; it lives as long as the process.
std::unique_ptr<eng::GLView>& ownWindow() {
    static std::unique_ptr<eng::GLView> window;
    return window;
}

void ensureDrawingSurface() {
    eng::Director* director = eng::Director::getInstance();
    if (director->getOpenGLView())
        return;
    ownWindow() = eng::GLView::createWindow(AppDelegate::WINDOW_TITLE, AppDelegate::WINDOW_WIDTH,
                                            AppDelegate::WINDOW_HEIGHT);
    if (ownWindow())
        director->setOpenGLView(ownWindow().get());
}

}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    ensureDrawingSurface();
    eng::Director::getInstance()->setAnimationInterval(FRAME_INTERVAL);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    eng::Analytics::onBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::Analytics::onForeground();
}

eng::Application* eng::createApplication() {
    return new AppDelegate();
}
