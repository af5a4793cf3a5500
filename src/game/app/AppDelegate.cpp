#include "app/AppDelegate.h"

#include <cstdint>
#include <limits>
#include <memory>

#include "Driver.h"
#include "app/DriveHooks.h"
#include "app/Settings.h"
#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "cards/BagLayer.h"
#include "cards/CardDisplayLayer.h"
#include "cards/CardEvolveLayer.h"
#include "cards/CardUpgradeLayer.h"
#include "cards/CardView.h"
#include "cards/DropCardLayer.h"
#include "data/Player.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Ref.h"
#include "engine/render/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/system/Analytics.h"
#include "engine/system/HostMain.h"
#include "menu/CoverScene.h"
#include "menu/InhencePowerLayer.h"
#include "menu/MainMenuScene.h"
#include "menu/MissionLayer.h"
#include "menu/PickUpNameLayer.h"
#include "menu/TheTrialLayer.h"
#include "platform/FmodAudioEngine.h"
#include "platform/JniUtil.h"
#include "preparation/BattlePreparePvPInfoLayer.h"
#include "preparation/BattlePreparingLayer.h"
#include "preparation/BuySkillLayer.h"
#include "progress/SettingLayer.h"
#include "progress/StageSelectLayer.h"
#include "rewards/ActiveStatusLayer.h"
#include "rewards/LuckyDrawLayer.h"
#include "rewards/RateLayer.h"
#include "rewards/SignInLayer.h"
#include "rewards/VideoLayer.h"
#include "shop/CardShopLayer.h"
#include "shop/CastleLayer.h"
#include "shop/DiskLuckyDrawLayer.h"
#include "shop/GiftBagLayer.h"
#include "shop/ShopLayer.h"
#include "shop/VipLayer.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

constexpr const char* kAnalyticsTickKey = "analyticsTick";

/// Passes each frame's time to the usage-analytics client. Made once at launch and ticked for the rest of
/// the process.
class AnalyticsTick : public eng::Object {
  public:
    void tick(float dt) { eng::Analytics::tick(dt); }
};

eng::Ref<AnalyticsTick>& analyticsTick() {
    static eng::Ref<AnalyticsTick> tick;
    return tick;
}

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
    if (ownWindow()) {
        director->setOpenGLView(ownWindow().get());
        director->setFrameSize({float(AppDelegate::WINDOW_WIDTH), float(AppDelegate::WINDOW_HEIGHT)});
    }
}

void startAnalytics() {
    auto* tick = new AnalyticsTick();
    analyticsTick() = tick;
    tick->release();
    eng::Director::getInstance()->getScheduler()->schedule([tick](float dt) { tick->tick(dt); }, tick, 0.0f,
                                                           eng::kRepeatForever, 0.0f, false,
                                                           kAnalyticsTickKey);
    eng::Analytics::start(Settings::analyticsKey(), AppDelegate::ANALYTICS_CHANNEL);
}

/// Milliseconds until stamina is full at five minutes a point, or 0 when it is full already.
int millisecondsToFullStamina(const Player& player) {
    std::int64_t missing = std::int64_t(player.getFullStamina()) - player.Stamina;
    if (missing <= 0)
        return 0;
    std::int64_t milliseconds = missing * AppDelegate::STAMINA_NOTICE_MS_PER_POINT;
    return milliseconds > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                          : static_cast<int>(milliseconds);
}

}  // namespace

AppDelegate::AppDelegate() {
    if (JniUtil::s_bAndroidLollipop.load())
        FmodAudioEngine::Init();
}

AppDelegate::~AppDelegate() {
    // The registered card widgets belong to the card box of the profile this application ran: they end with
    // it. Whatever grid still showed one let go of it when the scenes ended.
    CardView::unregisterAll();
}

void AppDelegate::chooseLanguage() {
    if (getCurrentLanguage() != eng::LanguageType::Chinese)
        return;
    Util::sUseEnglish = false;
    GameConstants::s_ttfConifg = GameConstants::s_ttfConifgSystem;
    GameConstants::FONT_RESOURCE.clear();
}

bool AppDelegate::applicationDidFinishLaunching() {
    ensureDrawingSurface();
    eng::Director::getInstance()->setAnimationInterval(FRAME_INTERVAL);
    chooseLanguage();
    Player::getInstance()->Deserialize();
    PickUpNameLayer::registerScreen();
    InhencePowerLayer::registerScreen();
    BuySkillLayer::registerScreen();
    BattlePreparingLayer::registerScreen();
    StageSelectLayer::registerScreen();
    BagLayer::registerScreen();
    CardDisplayLayer::registerScreen();
    CardUpgradeLayer::registerScreen();
    CardEvolveLayer::registerScreen();
    MissionLayer::registerScreen();
    DropCardLayer::registerScreen();
    CastleLayer::registerScreen();
    TheTrialLayer::registerScreen();
    SettingLayer::registerScreen();
    DiskLuckyDrawLayer::registerScreen();
    CardShopLayer::registerScreen();
    SignInLayer::registerScreen();
    GiftBagLayer::registerScreen();
    VipLayer::registerScreen();
    VideoLayer::registerScreen();
    ActiveStatusLayer::registerScreen();
    LuckyDrawLayer::registerPopup();
    RateLayer::registerPopup();
    ShopLayer::registerScreen();
    eng::Director::getInstance()->runWithScene(CoverScene::createScene());
    // The usage analytics start once the first scene is made.
    startAnalytics();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Player* player = Player::getInstance();
    if (int milliseconds = millisecondsToFullStamina(*player); milliseconds > 0)
        JniUtil::broadcastStamina(milliseconds);
    player->save2Flash();
    // A battle pauses itself under its pause dialog and keeps the engine running; anywhere else the
    // frames and the music stop.
    if (MainGame::s_ptrMainGame && MainGame::s_ptrMainGame->getDashBoard())
        MainGame::s_ptrMainGame->getDashBoard()->pauseClick();
    if (!MainGame::s_ptrMainGame) {
        eng::Director::getInstance()->stopAnimation();
        eng::AudioEngine::getInstance().pauseBackgroundMusic();
    }
    eng::Analytics::onBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    Player::getInstance()->restoreCurrentStamina();
    // The hub's countdown and label, and an open arena panel's attempts, show what was regained while away.
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu) {
        hub->updateStaminaTimeCountDown();
        hub->updateStaminaOnUI(0);
    }
    if (const BattlePreparingLayer* preparation = BattlePreparingLayer::openOnHub())
        if (BattlePreparePvPInfoLayer* arena = preparation->getPvPInfoLayer())
            arena->refreshPvPChanceNum();
    // A battle stays paused until the player resumes it from its pause dialog.
    if (!MainGame::s_ptrMainGame) {
        eng::Director::getInstance()->startAnimation();
        eng::AudioEngine::getInstance().resumeBackgroundMusic();
    }
    eng::Analytics::onForeground();
}

eng::Application* eng::createApplication() {
    if (drive::isDriving())
        installDriveHooks();
    return new AppDelegate();
}
