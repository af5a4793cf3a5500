/*
 * Keeps the hub's open screens as a stack of slots, a slot being the pointer variable that holds a
 * screen's layer, with the top screen at the front. `openScreen` builds a layer through its kind's
 * factory, and `showLayer` puts it on the hub over a grey layer and pushes its slot. `hideLayer`
 * takes the slot off the stack at once and sets the bars and grey layer for what remains, then
 * leaves the layer to a close animation that empties the slot at its end. Until then the screen is
 * off the stack but still a child of the hub, and so still counts as open. Stack, layer count and
 * grey layer z values therefore have to change together.
 */
#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/LayerColor.h"
#include "engine/render/UnusedAssets.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "menu/MainMenuScene.h"
#include "menu/MainMenuSceneTables.h"
#include "platform/JniUtil.h"
#include "rewards/VideoLayer.h"
#include "ui/common/ResourceDlgLayer.h"
#include "ui/common/ResourceShowLayer.h"
#include "ui/common/RotateView.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

using Screen = MainMenuScene::Screen;

/// Below this visible width the screens and the raised dialog bar are scaled to fit.
constexpr float kScreenWidth = 960;
/// A screen opening below the top screen's z goes this far above it.
constexpr int kZAboveTop = 2;
/// The bars and the player icon fall in from this far above their base, jumping once.
constexpr float kJumpInRise = 200;
constexpr float kJumpInHeight = -80;
constexpr float kJumpInSeconds = 0.25f;
/// The close: a wait, a swell, a shrink to nothing and a fade, then the screen leaves.
constexpr float kCloseDelay = 0.05f;
constexpr float kCloseStep = 0.05f;
constexpr float kCloseSwell = 1.1f;
constexpr float kCloseFade = 0.1f;
/// The hidden grey layer's z.
constexpr int kHiddenGreyZ = -1;

// Built on first use, so factories can be registered even while other files' globals are still
// being initialised.
std::map<Screen, MainMenuScene::ScreenFactory>& factories() {
    static std::map<Screen, MainMenuScene::ScreenFactory> registered;
    return registered;
}

// The swell and the shrink take 0.05 s each, as long together as the 0.1 s fade beside them, so
// both end at the same moment.
eng::FiniteTimeAction* popOut() {
    return eng::Spawn::create(eng::Sequence::create(eng::ScaleTo::create(kCloseStep, kCloseSwell),
                                                    eng::ScaleTo::create(kCloseStep, 0)),
                              eng::FadeOut::create(kCloseFade));
}

}  // namespace

// ----- Factories -----

void MainMenuScene::setScreenFactory(Screen kind, ScreenFactory factory) {
    factories()[kind] = std::move(factory);
}

const MainMenuScene::ScreenFactory& MainMenuScene::getScreenFactory(Screen kind) {
    // An unknown kind gets this empty factory instead of a null, so callers test only the member
    // they want to call.
    static const ScreenFactory none;
    const auto found = factories().find(kind);
    return found == factories().end() ? none : found->second;
}

// ----- Slots -----

eng::Layer** MainMenuScene::getScreenSlot(Screen kind) {
    const int index = static_cast<int>(kind);
    // Kinds from `kHubScreenCount` on have no slot in the hub; their slots live elsewhere and
    // reach the stack through `showLayer`.
    return index < kHubScreenCount ? &m_slots[index] : nullptr;
}

bool MainMenuScene::isOpen(Screen kind) const {
    const int index = static_cast<int>(kind);
    // Being open means being a child of the hub, not being on the stack. A closing screen still
    // passes, so `openScreen` refuses its kind until the animation has ended.
    return index < kHubScreenCount && m_slots[index] && m_slots[index]->getParent() == this;
}

// Compares addresses of slots, not the layers in them, so it also works for an empty slot.
MainMenuScene::Screen MainMenuScene::kindOfSlot(const eng::Layer* const* slot) const {
    for (int i = 0; i < kHubScreenCount; ++i) {
        if (slot == &m_slots[i])
            return static_cast<Screen>(i);
    }
    return Screen::Other;
}

bool MainMenuScene::isOnStack(const eng::Layer* const* slot) const {
    return std::ranges::any_of(m_stack, [slot](const StackEntry& entry) { return entry.slot == slot; });
}

eng::Layer* MainMenuScene::getTopLayer() const {
    return m_stack.empty() ? nullptr : *m_stack.front().slot;
}

MainMenuScene::Screen MainMenuScene::getTopKind() const {
    return m_stack.empty() ? Screen::Other : m_stack.front().kind;
}

// The running close action itself is the mark, through the tag `runCloseAnimation` gives it, so
// there is no separate flag to keep in step.
bool MainMenuScene::isClosingScreen(const eng::Node* layer) {
    return layer && layer->getActionByTag(Util::HIDE_LAYER_ACTION_TAG) != nullptr;
}

bool MainMenuScene::raisesDialogBar(Screen kind) {
    return hub::row(kind).raisesDialogBar;
}

float MainMenuScene::screenScale(bool scaleToScreen) const {
    const float width = eng::Director::getInstance()->getVisibleSize().width;
    // Screens shrink but are never enlarged: a visible width of 720 gives 0.75, and 960 or more
    // gives 1.
    return scaleToScreen && width < kScreenWidth ? width / kScreenWidth : 1.0f;
}

// ----- Opening -----

bool MainMenuScene::openScreen(Screen kind, int z, float popStart) {
    return openScreen(kind, z, popStart, ScreenArgs{});
}

// Returns false when the kind is open already, cannot be created, or its factory yields no layer.
// In these cases slot, stack and grey layer are untouched.
bool MainMenuScene::openScreen(Screen kind, int z, float popStart, const ScreenArgs& args) {
    if (isOpen(kind))
        return false;
    const ScreenFactory& factory = getScreenFactory(kind);
    if (!factory.create) {
        std::fprintf(stderr, "MainMenuScene: the %s screen is not part of this build\n", hub::row(kind).name);
        return false;
    }
    eng::Layer* layer = factory.create(args);
    if (!layer)
        return false;
    // The slot has to be filled before `showLayer`, which takes the layer from it.
    eng::Layer** slot = getScreenSlot(kind);
    *slot = layer;
    showLayer(slot, kind, z, popStart, true);
    // Runs last, when the layer is on the hub and on the stack.
    if (factory.opened)
        factory.opened(layer);
    return true;
}

void MainMenuScene::showLayer(eng::Layer** slot, int z, float popStart, bool scaleToScreen) {
    showLayer(slot, kindOfSlot(slot), z, popStart, scaleToScreen);
}

void MainMenuScene::showLayer(eng::Layer** slot, Screen kind, int z, float popStart, bool scaleToScreen) {
    eng::Layer* layer = slot ? *slot : nullptr;
    // A layer already on the hub is ignored, which keeps one slot from being pushed twice.
    if (!layer || layer->getParent() == this)
        return;
    // With the top screen at z 10, a wished 5 becomes 12, while 10 or more is kept.
    if (const eng::Layer* top = getTopLayer(); top && z < top->getLocalZOrder())
        z = top->getLocalZOrder() + kZAboveTop;
    // The drop card screen has a grey layer of its own and adds nothing to `m_greyZ`. `hideLayer`
    // makes the same distinction by kind, so the two tests must stay alike.
    if (kind == Screen::DropCard)
        m_pDropCardGreyLayer = Util::showGrayLayer(this, z - 1, false, true);
    else
        showGreyLayer(z - 1);

    const float scale = screenScale(scaleToScreen);
    const float width = eng::Director::getInstance()->getVisibleSize().width;
    // Centres the layer across the visible width: a 960 wide layer on 1136 starts at x 88.
    layer->setPosition(width / 2 - layer->getContentSize().width / 2, 0);
    addChild(layer, z);
    Util::showPopAction(layer, popStart, scale);
    if (raisesDialogBar(kind)) {
        raiseDialogBar(z, popStart, scale);
        if (kind == Screen::StageSelect)
            m_pResourceDlgLayer->setVisible(false);
    }
    m_stack.push_front({slot, kind});
    m_nLayerCount = static_cast<int>(m_stack.size());
    hideNewFunctionIconTipUnderScreen();
    m_pPlayerIcon->setVisible(false);
    // Has to follow the push and the count, since it looks the layer up in the stack and reads
    // `m_nLayerCount`. It also follows the hiding of the player icon, which some kinds show again.
    // No raise is asked for, as `raiseDialogBar` has already set the z where the kind wants it.
    showResourceLayer(layer, false);
}

void MainMenuScene::raiseDialogBar(int z, float popStart, float scale) {
    // A pop-out may still be running from the last return to the bare hub; left alone it would
    // fade and hide the bar again. The opacity is reset because that fade ends at zero.
    m_pResourceDlgLayer->stopAllActions();
    m_pResourceDlgLayer->setOpacity(255);
    m_pResourceDlgLayer->setLocalZOrder(z + 1);
    m_pResourceDlgLayer->setVisible(true);
    Util::showPopAction(m_pResourceDlgLayer, popStart, scale);
}

// ----- Grey layer -----

void MainMenuScene::showGreyLayer(int z) {
    // One grey layer serves the whole stack, and this list remembers where it stood for the
    // screens below. Screens at z 10 and 20 leave 9 and 19; closing the upper one moves the layer
    // back to 9, and closing the last hides it.
    m_greyZ.push_back(z);
    if (!m_pGreyLayer) {
        m_pGreyLayer = Util::showGrayLayer(this, z, true, true);
        return;
    }
    m_pGreyLayer->setVisible(true);
    m_pGreyLayer->setLocalZOrder(z);
}

void MainMenuScene::hideGreyLayer() {
    if (!m_greyZ.empty())
        m_greyZ.pop_back();
    if (!m_pGreyLayer)
        return;
    if (!m_greyZ.empty()) {
        m_pGreyLayer->setLocalZOrder(m_greyZ.back());
        return;
    }
    m_pGreyLayer->setVisible(false);
    m_pGreyLayer->setLocalZOrder(kHiddenGreyZ);
}

// ----- Bars -----

void MainMenuScene::showResourceLayer(eng::Layer* top, bool raise) {
    // A layer that is not on the stack is treated as `Screen::Other`.
    const auto found = std::ranges::find_if(m_stack, [top](const StackEntry& e) { return *e.slot == top; });
    const Screen kind = found == m_stack.end() ? Screen::Other : found->kind;
    const hub::Bars bars = hub::row(kind).bars;
    const bool alone = m_nLayerCount == 1;
    switch (bars) {
        case hub::Bars::CardDetail:
            // Over another screen the card detail leaves the bars as that screen set them; alone
            // it gets the dialog bar.
            if (!alone)
                return;
            break;
        case hub::Bars::Naming: {
            // Up to tutorial step 1 the naming screen stands without any bar or player icon.
            const bool early = Tutorial::s_tutorialStep <= 1;
            m_pResourceShowLayer->setVisible(!early);
            m_pPlayerIcon->setVisible(!early);
            m_pResourceDlgLayer->setVisible(false);
            return;
        }
        case hub::Bars::None:
            m_pResourceShowLayer->setVisible(false);
            m_pResourceDlgLayer->setVisible(false);
            return;
        case hub::Bars::Unchanged:
            if (alone)
                m_pPlayerIcon->setVisible(true);
            return;
        default:
            break;
    }
    m_pResourceShowLayer->setVisible(false);
    m_pResourceDlgLayer->setVisible(true);
    // Only `hideLayer` may ask for a raise, when it uncovers a screen whose bar must come forward
    // again.
    if (!raise || bars == hub::Bars::DialogKeepZ)
        return;
    const bool justAbove = kind == Screen::BattlePreparing || kind == Screen::Trial;
    m_pResourceDlgLayer->setLocalZOrder(justAbove ? top->getLocalZOrder() + 1 : hub::kRaisedDialogBarZ);
}

// ----- Closing -----

eng::Layer** MainMenuScene::getStackSlotOf(const eng::Layer* layer) const {
    // A closing screen has already left the stack, so its layer gives nullptr here.
    const auto found =
        std::ranges::find_if(m_stack, [layer](const StackEntry& e) { return e.slot && *e.slot == layer; });
    return found == m_stack.end() ? nullptr : found->slot;
}

void MainMenuScene::hideLayer(eng::Layer** slot) {
    eng::Layer* layer = slot ? *slot : nullptr;
    // A screen that is not open, or is closing already, is left alone: a second tap during the close
    // animation must not take a second screen off the stack or pop the grey layer twice.
    if (!layer || layer->getParent() != this || isClosingScreen(layer))
        return;
    // The entry's kind is preferred, as it can name a kind whose slot is not the hub's, which
    // `kindOfSlot` would call `Other`. It is read before the erase, which ends the iterator's
    // validity.
    const auto found = std::ranges::find_if(m_stack, [slot](const StackEntry& e) { return e.slot == slot; });
    const Screen kind = found == m_stack.end() ? kindOfSlot(slot) : found->kind;
    if (found != m_stack.end())
        m_stack.erase(found);
    // Updated before `showResourceLayer`, which decides by this count whether the uncovered screen
    // stands alone.
    m_nLayerCount = static_cast<int>(m_stack.size());
    if (!m_stack.empty()) {
        // The bar is raised for the next screen only if it stood above the one now closing.
        const bool raise =
            m_pResourceDlgLayer->getLocalZOrder() > layer->getLocalZOrder() && kind != Screen::Inhence;
        showResourceLayer(getTopLayer(), raise);
    } else {
        returnToBareHub();
    }
    if (kind == Screen::DropCard) {
        if (m_pDropCardGreyLayer)
            m_pDropCardGreyLayer->removeFromParentAndCleanup(true);
        m_pDropCardGreyLayer = nullptr;
    } else {
        hideGreyLayer();
    }
    // Off until the close animation's callback turns them on again.
    setBarBackButtonsTouchable(false);
    runCloseAnimation(slot);
}

void MainMenuScene::runCloseAnimation(eng::Layer** slot) {
    eng::Layer* layer = *slot;
    // A closing screen hears no more touches or keys: a tap during the animation must not open a screen of
    // its own on the stack (through a slot that goes with it) or act on what it shows.
    layer->getEventDispatcher()->pauseEventListenersForTarget(layer, true);
    // Lets the fade reach the layer's children as well.
    layer->setCascadeOpacityEnabled(true);
    auto* close = eng::Sequence::create(eng::DelayTime::create(kCloseDelay), popOut(),
                                        eng::CallFunc::create([this, slot, layer] {
                                            // `handleLayerBack` refuses to act while this count is
                                            // above zero, so each started close must be matched by
                                            // one decrement.
                                            --m_nClosingScreens;
                                            layer->removeFromParentAndCleanup(true);
                                            // The slot may hold another layer by now, which must
                                            // not be lost. The old pointer is only compared here,
                                            // since the removal above may have freed its layer.
                                            if (*slot == layer)
                                                *slot = nullptr;
                                            setBarBackButtonsTouchable(true);
                                            eng::releaseUnusedAssetsSoon();
                                        }));
    close->setTag(Util::HIDE_LAYER_ACTION_TAG);
    ++m_nClosingScreens;
    layer->runAction(close);
}

void MainMenuScene::setBarBackButtonsTouchable(bool touchable) {
    m_pResourceShowLayer->getBackButton()->setTouchEnabled(touchable);
    m_pResourceDlgLayer->getBackButton()->setTouchEnabled(touchable);
}

void MainMenuScene::returnToBareHub() {
    m_pResourceShowLayer->setVisible(true);
    m_pResourceShowLayer->getBackButton()->setVisible(false);
    // Jumps to the stored base, not to the node's current position, so a jump cut short does not
    // shift its resting place.
    jumpIn(m_pResourceShowLayer, m_resourceShowBase);
    m_pPlayerIcon->setVisible(true);
    jumpIn(m_pPlayerIcon, m_playerIconBase);
    popOutDialogBar();
    constexpr int kCampStep = 12;
    constexpr int kMissionsStep = 17;
    // These two tutorial steps continue on the hub itself, so they are shown once no screen covers
    // it.
    if (Tutorial::s_tutorialStep == kCampStep || Tutorial::s_tutorialStep == kMissionsStep)
        showTutorialInMainMenu();
    setMissionButtonCompleteSpot();
    showFuncIcons(true);
    restoreNewFunctionIconTip();
    if (!VideoLayer::s_bVideoReady)
        JniUtil::checkVideo();
}

void MainMenuScene::jumpIn(eng::Node* node, eng::Vec2 base) {
    node->stopAllActions();
    node->setPosition(base.x, base.y + kJumpInRise);
    node->runAction(eng::JumpTo::create(kJumpInSeconds, base, kJumpInHeight, 1));
}

void MainMenuScene::popOutDialogBar() {
    m_pResourceDlgLayer->stopAllActions();
    m_pResourceDlgLayer->setCascadeOpacityEnabled(true);
    // Uses the same wait and pop-out as a closing screen, so bar and screen vanish together.
    m_pResourceDlgLayer->runAction(
        eng::Sequence::create(eng::DelayTime::create(kCloseDelay), popOut(), eng::Hide::create()));
}

// ----- Back -----

void MainMenuScene::handleLayerBack() {
    // While a screen closes, the back action has closed its screen already: nothing more closes until
    // that one has left.
    if (m_stack.empty() || m_nClosingScreens > 0)
        return;
    // Comes first because `hideLayer` takes the screen off the stack at once, so `afterBack`
    // already sees the screen beneath it, or an empty stack.
    closeTopByItsOwnAction();
    afterBack();
}

void MainMenuScene::closeTopByItsOwnAction() {
    // Copied, because closing the screen erases this entry from the stack.
    const StackEntry top = m_stack.front();
    eng::Layer* layer = *top.slot;
    if (!layer)
        return;
    const ScreenFactory& factory = getScreenFactory(top.kind);
    if (factory.back)
        factory.back(layer);
    else
        hideLayer(top.slot);
}

void MainMenuScene::afterBack() {
    if (const eng::Layer* top = getTopLayer()) {
        // The grey layer must not cover the new top screen: with that screen at 10 and the grey
        // layer at 15, it moves to 9.
        if (m_pGreyLayer && m_pGreyLayer->getLocalZOrder() > top->getLocalZOrder())
            m_pGreyLayer->setLocalZOrder(top->getLocalZOrder() - 1);
        return;
    }
    // During the tutorial the map's dragging is left as it is.
    if (Tutorial::isFinished())
        setMapDragging(true);
    updateButtonColor();
    checkVip();
    showFuncIcons(true);
}

// ----- Reopening after a battle -----

void MainMenuScene::showTheLayerWanted() {
    switch (s_showLayerType) {
        case REOPEN_BAG:
            showBagLayer();
            break;
        case REOPEN_CASTLE:
            showCastleLayer();
            break;
        case REOPEN_CARD_SHOP:
            showDrawCardLayer();
            break;
        case REOPEN_STAGE_MAP:
            reopenStageMap();
            break;
        case REOPEN_TRIAL:
            showTrialLayer();
            break;
        case REOPEN_PREPARATION:
            reopenPreparation();
            break;
        case REOPEN_ARENA:
            showBattlePreparingLayer(1);
            break;
        default:
            break;
    }
    // Cleared whether or not the screen opened, so a request is tried only once.
    s_showLayerType = REOPEN_NONE;
}
