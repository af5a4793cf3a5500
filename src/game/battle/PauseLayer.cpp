/*
 * Loads the pause dialog from its layout and turns a tap on one of its buttons into an order to
 * the running battle. `create` runs `init`, which needs all the bound widgets, or no dialog comes
 * out. The buttons share two steps: `dismiss` hides the dialog and lets the engine run, and
 * `leaveBattle` goes on to stop the battle and start the loading screen. The screen to reopen
 * travels through the static `MainMenuScene::s_showLayerType`, set before loading starts. The
 * battle is looked up at each use and may be null.
 */
#include "battle/PauseLayer.h"

#include <new>

#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "menu/MainMenuScene.h"
#include "menu/TessaruneLoading.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

constexpr int kLayoutZ = 1;
/// Behind the layout's buttons, inside its root.
constexpr int kBackdropZ = -3;
constexpr const char* kBackdropFrame = "small_dlg_bg_2.png";
constexpr eng::Vec2 kBackdropPosition{334, 200};
/// The buttons sit this much higher than the layout places them, clear of the frame's lower rail.
constexpr float kButtonLift = 10;

constexpr const char* kEnglishTitle = "en_pause_title_text.png";
constexpr const char* kClickSound = "Audio/MainMenu/button_click";
/// Below this tutorial step, quitting the battle still returns to team preparation.
constexpr int kQuitToPreparationBeforeStep = 10;

}  // namespace

PauseLayer* PauseLayer::create(PauseLayerType kind) {
    auto* dialog = new (std::nothrow) PauseLayer();
    if (!dialog)
        return nullptr;
    // The kind is set before `init`, so it is already in place while the dialog is built.
    dialog->m_kind = kind;
    if (!dialog->init()) {
        // The dialog is not yet in the autorelease pool here, so a failed `init` must delete it by
        // hand.
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool PauseLayer::init() {
    // Alpha 0 keeps the layer itself unseen; its size is taken from the layout's root below.
    if (!eng::LayerColor::init(eng::Color4B{0, 0, 0, 0}))
        return false;
    eng::ui::Widget* root = eng::ui::LayoutReader::widgetFromFile(LAYOUT_FILE);
    if (!root)
        return false;
    addChild(root, kLayoutZ);
    const eng::Size size = root->getContentSize();
    changeWidthAndHeight(size.width, size.height);
    if (!bindWidgets(root))
        return false;
    if (Util::sUseEnglish)
        m_pTitleImage->loadTexture(kEnglishTitle);
    addBackdrop(root);
    return true;
}

bool PauseLayer::bindWidgets(eng::ui::Widget* root) {
    using eng::ui::Helper;
    m_pResumeButton = Helper::bind<eng::ui::Button>(root, RESUME_NAME);
    m_pQuitButton = Helper::bind<eng::ui::Button>(root, QUIT_NAME);
    m_pRestartButton = Helper::bind<eng::ui::Button>(root, RESTART_NAME);
    m_pTitleImage = Helper::bind<eng::ui::ImageView>(root, TITLE_NAME);
    // Listeners are attached only once all four widgets are found, so the code below and the title
    // swap in `init` need no null checks.
    if (!m_pResumeButton || !m_pQuitButton || !m_pRestartButton || !m_pTitleImage)
        return false;
    using eng::ui::TouchEventType;
    using eng::ui::Widget;
    m_pResumeButton->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { resumeButtonCallBack(sender, type); });
    m_pQuitButton->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { quitButtonCallBack(sender, type); });
    m_pRestartButton->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { restartButtonCallBack(sender, type); });
    for (eng::ui::Button* button : {m_pResumeButton, m_pQuitButton, m_pRestartButton})
        button->setPositionY(button->getPositionY() + kButtonLift);
    return true;
}

// Works without the picture too: a missing frame leaves the dialog without a backdrop but does not
// make `init` fail.
void PauseLayer::addBackdrop(eng::ui::Widget* root) {
    eng::Sprite* backdrop = eng::Sprite::createWithSpriteFrameName(kBackdropFrame);
    if (!backdrop)
        return;
    backdrop->setPosition(kBackdropPosition);
    root->addChild(backdrop, kBackdropZ);
}

void PauseLayer::resumeButtonCallBack(eng::ui::Widget* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended)
        return;
    // The engine must run again before the battle is told to resume.
    dismiss();
    if (MainGame* battle = MainGame::getInstance())
        battle->resume2();
    Util::playSound(kClickSound);
}

void PauseLayer::quitButtonCallBack(eng::ui::Widget* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended)
        return;
    // At step 9 quitting reopens team preparation, as Restart does; from step 10 on it asks for no
    // screen.
    leaveBattle(Tutorial::s_tutorialStep < kQuitToPreparationBeforeStep ? MainMenuScene::REOPEN_PREPARATION
                                                                        : MainMenuScene::REOPEN_NONE);
    Util::playSound(kClickSound);
}

void PauseLayer::restartButtonCallBack(eng::ui::Widget* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended)
        return;
    leaveBattle(MainMenuScene::REOPEN_PREPARATION);
    Util::playSound(kClickSound);
}

// Cancels the waiting pause before resuming the engine. Both ways out of the dialog pass through
// here, and it copes with a missing battle or dashboard.
void PauseLayer::dismiss() {
    setVisible(false);
    // The pause request may still be about to stop the engine, which would freeze the battle or the
    // loading screen that follows.
    MainGame* battle = MainGame::getInstance();
    if (MainGameDashBoard* dashboard = battle ? battle->getDashBoard() : nullptr)
        dashboard->cancelPendingPause();
    eng::Director::getInstance()->resume();
}

void PauseLayer::leaveBattle(int screen) {
    dismiss();
    MainGame* battle = MainGame::getInstance();
    // Without a battle the dialog is still hidden and the engine resumed, but no loading starts.
    if (!battle)
        return;
    // `dismiss` has just set the engine going, so the battle is stopped before the loading screen
    // takes over.
    battle->stopUpdate();
    MainMenuScene::s_showLayerType = screen;
    TessaruneLoading::loading(TessaruneLoading::LoadingLayer::BattleToHub, battle);
}
