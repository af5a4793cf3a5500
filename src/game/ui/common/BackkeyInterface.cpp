/*
 * Routes the back key so that one press closes at most one screen. Each screen has its own key
 * listener and, between `onEnter` and `onExit`, an entry in a shared list. One guard listener runs
 * ahead of them all and uses up the press if any listed screen is closing. Otherwise the first
 * screen that accepts the key acts and sets the shared flag, which stops the rest until an exit
 * transition clears it.
 */
#include "ui/common/BackkeyInterface.h"

#include <algorithm>
#include <vector>

#include "battle/MainGame.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "menu/MainMenuScene.h"
#include "menu/TessaruneLoading.h"
#include "util/Util.h"

namespace {

/// The screens in the running tree, in the order they entered.
std::vector<BackkeyInterface*>& liveScreens() {
    static std::vector<BackkeyInterface*> screens;
    return screens;
}

/// Hears every key before any screen, the hub or the battle does.
constexpr int kClosingGuardPriority = -1;

eng::Ref<eng::EventListenerKeyboard>& closingGuard() {
    // Shared by all screens and held here, so that `ensureClosingGuard` can later ask whether it
    // is still registered.
    static eng::Ref<eng::EventListenerKeyboard> guard;
    return guard;
}

}  // namespace

BackkeyInterface::~BackkeyInterface() {
    // Normally `onExit` has already removed the entry. Repeating it here keeps a destroyed screen
    // from staying in the list, where the guard would call `isClosing` on a dangling pointer.
    std::erase(liveScreens(), this);
}

bool BackkeyInterface::init() {
    if (!eng::Layer::init())
        return false;
    auto* listener = eng::EventListenerKeyboard::create();
    listener->onKeyReleased = [this](eng::KeyCode key, eng::Event* event) { onKeyReleased(key, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void BackkeyInterface::onEnter() {
    eng::Layer::onEnter();
    liveScreens().push_back(this);
    ensureClosingGuard();
}

void BackkeyInterface::onExit() {
    std::erase(liveScreens(), this);
    eng::Layer::onExit();
}

void BackkeyInterface::onExitTransitionDidStart() {
    eng::Layer::onExitTransitionDidStart();
    s_bBackkeyHandled = false;
}

void BackkeyInterface::addCommonFrame(int z, bool upperBehind, bool lowerBehind, int xOffset) {
    const eng::Size size = getContentSize();
    // The size is read once, so the content size must be set before this call. A width of 960 and
    // an offset of 10 put the stones at x = 490, while the wood stays at 480.
    const float stoneX = static_cast<float>(xOffset) + size.width / 2;
    const int behind = z - 1;
    const int inFront = z + 1;

    m_pWoodBG = eng::Sprite::create(kWoodFile);
    m_pWoodBG->setPosition(size.width / 2, size.height / 2);
    addChild(m_pWoodBG, behind);

    m_pStoneDown = eng::Sprite::createWithSpriteFrameName(kStoneDownFrame);
    m_pStoneDown->setAnchorPoint({0.5f, 0});
    m_pStoneDown->setPosition(stoneX, kLowerStoneY);
    addChild(m_pStoneDown, lowerBehind ? behind : inFront);

    m_pStoneUp = eng::Sprite::createWithSpriteFrameName(kStoneUpFrame);
    m_pStoneUp->setAnchorPoint({0.5f, 1});
    m_pStoneUp->setPosition(stoneX, size.height - kUpperStoneDrop);
    addChild(m_pStoneUp, upperBehind ? behind : inFront);
}

bool BackkeyInterface::isClosing() const {
    return getActionByTag(Util::HIDE_LAYER_ACTION_TAG) != nullptr;
}

bool BackkeyInterface::isBackKey(eng::KeyCode key) {
    return key == eng::KeyCode::Back || key == eng::KeyCode::Backspace;
}

bool BackkeyInterface::isKeyBlocked() {
    return TessaruneLoading::s_ptrLoading != nullptr || s_bTutorialShield || s_bBackkeyHandled;
}

void BackkeyInterface::onKeyReleased(eng::KeyCode key, eng::Event* /*event*/) {
    if (!isBackKey(key) || isKeyBlocked() || !takesBackKey())
        return;
    // In a battle the hub rules below don't apply. A screen that doesn't close there leaves the
    // flag unset, so the press is still free for other handlers.
    if (MainGame::getInstance()) {
        if (closesInBattle())
            act();
        return;
    }
    const MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    if (!hub || hub->isShowingCardRevealAlone())
        return;
    act();
}

void BackkeyInterface::act() {
    closeByBackKey();
    // Set after the close, so a transition that starts during it and clears the flag can't free
    // the same press for the next screen.
    s_bBackkeyHandled = true;
}

void BackkeyInterface::closeByBackKey() {
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->handleLayerBack();
    Util::playSound(kBackSound);
}

void BackkeyInterface::usePressOfClosingScreen(eng::KeyCode key) {
    if (!isBackKey(key) || isKeyBlocked())
        return;
    // A closing screen no longer hears keys itself (its listeners sleep through the animation), so the
    // press is taken here, before the screen beneath or the hub can act on it.
    const auto& screens = liveScreens();
    if (std::ranges::any_of(screens, [](const BackkeyInterface* screen) { return screen->isClosing(); }))
        s_bBackkeyHandled = true;
}

void BackkeyInterface::ensureClosingGuard() {
    auto& guard = closingGuard();
    // Called on each `onEnter`, but adds a listener only when none is registered; a second one is
    // never stacked on the first.
    if (guard && guard->isRegistered())
        return;
    guard = eng::EventListenerKeyboard::create();
    // Captures no screen, so the guard can outlive whichever screen registered it.
    guard->onKeyReleased = [](eng::KeyCode key, eng::Event*) { usePressOfClosingScreen(key); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        guard, kClosingGuardPriority);
}
