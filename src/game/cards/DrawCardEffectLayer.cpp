/*
 * Plays the reveal of drawn cards as a dark overlay. Callers queue the card widgets in a shared
 * list before the overlay is created; a closed box then plays, an opened one replaces it, and
 * frame events of the drop animation put each widget on its bone. Five animation objects are
 * shared by successive overlays and kept alive by an extra reference, so their callbacks must be
 * set anew for each overlay and cleared when it goes. A tap on a placed card opens its detail
 * screen. A tap elsewhere closes the overlay, but only after the drop animation has completed;
 * closing empties the queue and hands the widgets back.
 */
#include "cards/DrawCardEffectLayer.h"

#include <cstdint>
#include <cstdlib>

#include "battle/Unit.h"
#include "cards/BagLayer.h"
#include "cards/CardDisplayLayer.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/Bone.h"
#include "engine/scene/Director.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/ui/Widget.h"
#include "menu/MainMenuScene.h"
#include "util/Util.h"

namespace {

using eng::MovementEventType;
using eng::ui::TouchEventType;
using Screen = MainMenuScene::Screen;

constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr std::uint8_t kShade = 200;
// A divisor, not a share: on a view 640 high the box stands at 640 / 5 = 128.
constexpr float kBoxHeightFraction = 5;
constexpr float kBobSeconds = 0.7f;
constexpr float kBob = 20;
constexpr float kPressSeconds = 0.01f;
constexpr float kReleaseSeconds = 0.1f;
constexpr float kRemoveDelay = 0.05f;
constexpr int kLitStars = 3;
constexpr int kDetailRaise = 100;
constexpr eng::Vec2 kSingleOffset{4, -2};
constexpr const char* kShowCardEvent = "ShowCard";
constexpr const char* kBeginStarEvent = "BeginStar";

// The extra reference lets the object outlive its removal from an overlay. The result is null when
// creation fails, so users of the kept pointers check them first.
eng::Armature* keep(const char* name) {
    eng::Armature* armature = eng::Armature::create(name);
    if (armature)
        armature->retain();
    return armature;
}

// Numbers 1 to 9 get a leading zero, so 7 gives "TenCardLight07"; 10 has its own name, which
// anything larger would get as well.
std::string lightBoneName(int n) {
    return n <= 9 ? "TenCardLight0" + std::to_string(n) : "TenCardLight10";
}

}  // namespace

// Entry n - 1 is the bone for the card numbered n in the frame events. The seventh name breaks the
// pattern, so the names cannot be computed and their order must stay.
const std::array<const char*, 10> DrawCardEffectLayer::kPlaceBones = {
    "wenhaoka",  "wenhaoka2", "wenhaoka3", "wenhaoka4", "wenhaoka5",
    "wenhaoka6", "Layer49",   "wenhaoka7", "wenhaoka8", "wenhaoka9"};

void DrawCardEffectLayer::createArmatures() {
    auto& data = eng::ArmatureDataManager::getInstance();
    // Both conditions count: the pointer can survive while the engine's loaded data is gone, and
    // then everything has to be made again.
    if (s_ptrMagicCubeArmature && data.isFileLoaded(kArmatureFile))
        return;
    // A new run of the engine has dropped the animation: the armatures kept from the last are let go.
    for (eng::Armature** kept : {&s_ptrMagicCubeArmature, &s_ptrMagicCubeArmature2, &s_ptrMagicStarArmature,
                                 &s_ptrDropCardArmature, &s_ptrDropCardLightArmature})
        if (*kept) {
            (*kept)->release();
            *kept = nullptr;
        }
    data.addArmatureFileInfo(kArmatureFile);
    // All five are separate instances of one animation, because several of its movements play at
    // the same time, each with its own visibility.
    s_ptrMagicCubeArmature = keep(kArmatureName);
    s_ptrMagicCubeArmature2 = keep(kArmatureName);
    s_ptrMagicStarArmature = keep(kArmatureName);
    s_ptrDropCardArmature = keep(kArmatureName);
    s_ptrDropCardLightArmature = keep(kArmatureName);
}

DrawCardEffectLayer* DrawCardEffectLayer::create() {
    return eng::create<DrawCardEffectLayer>();
}

// Creating the overlay runs `init`, which already reads the queue and the draw type, so both must
// be set before this call.
DrawCardEffectLayer* DrawCardEffectLayer::openOver(eng::Node* parent) {
    DrawCardEffectLayer* layer = create();
    if (!layer)
        return nullptr;
    if (auto* hub = dynamic_cast<MainMenuScene*>(parent))
        hub->setCardRevealLayer(layer);
    parent->addChild(layer, kRevealZ);
    return layer;
}

DrawCardEffectLayer* DrawCardEffectLayer::revealOne(CardView* view, eng::Node* parent) {
    s_CardView.push_back(view);
    s_DrawCardType = kOneCard;
    return openOver(parent);
}

void DrawCardEffectLayer::grantDrawnCard(int camp, int kind, int level, int stars, bool reveal) {
    eng::Ref<Card> card = Card::createCard(camp, kind, false, level, stars);
    if (!card)
        return;
    // The card goes into the box first, because `registerNextCardInBox` makes its widget from the
    // box entry at the end of the registered list.
    Player::getInstance()->CardInBox.emplace_back(card);
    CardView* view = CardView::registerNextCardInBox();
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    if (hub)
        hub->createCacheArmature(card->prototype.get());
    // The mission check runs for each card granted, even when there is no main menu or no reveal
    // is wanted.
    Card::checkCardMission(stars);
    if (reveal && view && hub)
        revealOne(view, hub);
}

DrawCardEffectLayer::~DrawCardEffectLayer() {
    // The kept armatures outlive the overlay: take them off it so that the next overlay can place them.
    for (eng::Armature* armature : {s_ptrMagicCubeArmature, s_ptrMagicCubeArmature2, s_ptrMagicStarArmature,
                                    s_ptrDropCardArmature, s_ptrDropCardLightArmature})
        if (armature && armature->getParent() == this) {
            armature->getAnimation()->setMovementEventCallFunc(nullptr);
            armature->getAnimation()->setFrameEventCallFunc(nullptr);
        }
}

bool DrawCardEffectLayer::init() {
    if (!eng::LayerColor::init(eng::Color4B{0, 0, 0, kShade}))
        return false;
    createArmatures();
    m_size = eng::Director::getInstance()->getVisibleSize();
    setContentSize(m_size);
    // Covers the whole view and is added first, so it lies below everything else and receives the
    // taps that no card swallows.
    auto* background = eng::ui::Widget::create();
    background->setContentSize(m_size);
    background->setPosition({m_size.width / 2, m_size.height / 2});
    background->setTouchEnabled(true);
    background->addTouchEventListener(
        [this](eng::ui::Widget* sender, TouchEventType type) { touchCallBack(sender, type); });
    addNext(background);
    m_pBackground = background;
    addDrapCardEffectArmature();
    // The queued widgets are not placed yet; their listeners turn touches away until the widget's
    // parent is this overlay.
    for (CardView* view : s_CardView) setCardViewTouchEventListener(view);
    return true;
}

// Later children lie above earlier ones. A node can have only one parent, so it is detached first,
// without cleanup, to keep its actions and listeners. Detaching drops the old parent's reference,
// so such a child needs another one, as kept animations and registered widgets have.
void DrawCardEffectLayer::addNext(eng::Node* child) {
    if (!child)
        return;
    if (child->getParent())
        child->removeFromParentAndCleanup(false);
    addChild(child, ++m_nZ);
}

void DrawCardEffectLayer::addDrapCardEffectArmature() {
    const eng::Vec2 at{m_size.width / 2, m_size.height / kBoxHeightFraction};
    // The order here is the drawing order: the boxes lie lowest, the light behind the dropping
    // cards. Widgets placed later come above them all.
    for (eng::Armature* armature : {s_ptrMagicCubeArmature, s_ptrMagicCubeArmature2, s_ptrMagicStarArmature,
                                    s_ptrDropCardLightArmature, s_ptrDropCardArmature}) {
        if (!armature)
            continue;
        // Ends the endless bobbing an earlier overlay may have started, which would otherwise move
        // the object away from the position set next.
        armature->stopAllActions();
        armature->setPosition(at);
        addNext(armature);
    }
    // Replaces whatever callbacks the last overlay left. Frame events are asked for only where
    // `frames` is true: the closed box and the drop animation.
    auto listen = [this](eng::Armature* armature, bool frames) {
        if (!armature)
            return;
        armature->getAnimation()->setMovementEventCallFunc(
            [this](eng::Armature* source, MovementEventType type, const std::string& movement) {
                animationEvent(source, type, movement);
            });
        if (frames)
            armature->getAnimation()->setFrameEventCallFunc(
                [this](eng::Bone* bone, const std::string& name, int origin, int current) {
                    frameEvent(bone, name, origin, current);
                });
    };
    if (s_ptrMagicCubeArmature) {
        s_ptrMagicCubeArmature->setVisible(true);
        // Played without looping, so that it reaches its end and sends the Complete event on which
        // `animationEvent` opens the box.
        s_ptrMagicCubeArmature->getAnimation()->play("MagicBox1", -1, 0);
        listen(s_ptrMagicCubeArmature, true);
    }
    for (eng::Armature* hidden :
         {s_ptrMagicCubeArmature2, s_ptrMagicStarArmature, s_ptrDropCardLightArmature})
        if (hidden)
            hidden->setVisible(false);
    if (s_ptrDropCardLightArmature) {
        s_ptrDropCardLightArmature->getAnimation()->play("TenCardLight", -1, 1);
        // The objects are reused, so lights an earlier ten-card reveal switched off are switched
        // on again.
        for (int n = 1; n <= 10; ++n) lightBone(lightBoneName(n), true);
    }
    listen(s_ptrMagicStarArmature, false);
    if (s_ptrDropCardArmature) {
        listen(s_ptrDropCardArmature, true);
        // With one card the drop waits until the box has opened, in `animationEvent`. With ten it
        // starts at once, alongside the box.
        if (isOneCard()) {
            s_ptrDropCardArmature->setVisible(false);
        } else {
            s_ptrDropCardArmature->setVisible(true);
            s_ptrDropCardArmature->getAnimation()->play("TenCard", -1, 0);
        }
    }
}

void DrawCardEffectLayer::lightBone(const std::string& name, bool visible) {
    if (!s_ptrDropCardLightArmature)
        return;
    if (eng::Bone* bone = s_ptrDropCardLightArmature->getBone(name))
        bone->getDisplayManager()->setVisible(visible);
}

void DrawCardEffectLayer::animationEvent(eng::Armature* armature, MovementEventType type,
                                         const std::string& /*movement*/) {
    // Only the end of a movement drives the reveal on; starts and loop ends are ignored.
    if (type != MovementEventType::Complete)
        return;
    if (armature == s_ptrMagicCubeArmature) {
        armature->setVisible(false);
        // The callbacks are cleared here because the box leaves the overlay below, and the
        // destructor clears only objects that are still its children.
        armature->getAnimation()->setMovementEventCallFunc(nullptr);
        armature->getAnimation()->setFrameEventCallFunc(nullptr);
        armature->removeFromParentAndCleanup(false);
        if (eng::Armature* opened = s_ptrMagicCubeArmature2) {
            opened->setVisible(true);
            opened->getAnimation()->play("MagicBox2", -1, 1);
            // Down 20 and up 20 in 0.7 seconds each: the two moves cancel out, so the box does not
            // drift however long the overlay stays open.
            opened->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::MoveBy::create(kBobSeconds, {0, -kBob}), eng::MoveBy::create(kBobSeconds, {0, kBob}))));
        }
        if (isOneCard() && s_ptrDropCardArmature) {
            s_ptrDropCardArmature->setVisible(true);
            s_ptrDropCardArmature->getAnimation()->play("OneCard", -1, 0);
        }
    } else if (armature == s_ptrMagicStarArmature) {
        armature->setVisible(false);
        armature->removeFromParentAndCleanup(false);
    } else if (armature == s_ptrDropCardArmature) {
        // From here on `touchCallBack` accepts the closing tap; earlier taps on the background
        // have no effect.
        m_bDropFinished = true;
    }
}

void DrawCardEffectLayer::frameEvent(eng::Bone* /*bone*/, const std::string& name, int /*origin*/,
                                     int /*current*/) {
    // Searched for, not compared, because ten-card events carry the card's number behind the word.
    if (name.find(kShowCardEvent) != std::string::npos) {
        if (isOneCard()) {
            if (s_CardView.empty())
                return;
            CardView* view = s_CardView.front();
            placeCard(view, kSinglePlaceBone, kSingleOffset);
            if (view->getCard() && view->getCard()->stars > kLitStars && s_ptrDropCardLightArmature) {
                s_ptrDropCardLightArmature->setVisible(true);
                s_ptrDropCardLightArmature->getAnimation()->play("OneCardLight", -1, 1);
            }
            return;
        }
        // The number follows the last 'd': "ShowCard7" gives 7 and "ShowCard10" gives 10. A name
        // without digits there gives 0 and is turned away below.
        const auto d = name.rfind('d');
        const int n = d == std::string::npos ? 0 : std::atoi(name.c_str() + d + 1);
        // Checked against the bones and the queue alike, since the queue can hold fewer than ten
        // widgets and is empty once closing has begun.
        if (n < 1 || n > static_cast<int>(kPlaceBones.size()) || n > static_cast<int>(s_CardView.size()))
            return;
        CardView* view = s_CardView[static_cast<std::size_t>(n - 1)];
        placeCard(view, kPlaceBones[static_cast<std::size_t>(n - 1)], {});
        if (view->getCard() && view->getCard()->stars > kLitStars && s_ptrDropCardLightArmature) {
            // The first card above three stars switches all ten lights off before the light object
            // appears; later ones only add their own. With such cards at 2 and 7, light 2 comes on
            // first and 7 joins it.
            if (!s_ptrDropCardLightArmature->isVisible()) {
                for (int k = 1; k <= 10; ++k) lightBone(lightBoneName(k), false);
                s_ptrDropCardLightArmature->setVisible(true);
            }
            lightBone(lightBoneName(n), true);
        }
    } else if (name == kBeginStarEvent && s_ptrMagicStarArmature) {
        s_ptrMagicStarArmature->setVisible(true);
        s_ptrMagicStarArmature->getAnimation()->play("MagicStar", -1, 0);
    }
}

void DrawCardEffectLayer::placeCard(CardView* view, const char* boneName, eng::Vec2 offset) {
    if (!view || !s_ptrDropCardArmature)
        return;
    eng::Bone* bone = s_ptrDropCardArmature->getBone(boneName);
    if (!bone)
        return;
    // The kind is set first because it may change the scale and hides the tick; the reveal's own
    // scale is set afterwards and holds.
    view->setCardViewType(CardView::CARD_VIEW_TYPE_BAG);
    // A widget that another screen still holds (the collection's grid) is taken from it here.
    addNext(view);
    view->setScale(kCardScale);
    // The bone is read at the moment of the event, in world coordinates, and converted to this
    // overlay's space, which fits because the widget has just become its child.
    view->setPosition(convertToNodeSpace(bone->getWorldPosition()) + offset);
    view->setVisible(true);
    setCardViewTouchEventListener(view);
    // Closing empties the queue before the delayed removal runs, so this second list remembers
    // which widgets have to be detached.
    m_placed.push_back(view);
}

void DrawCardEffectLayer::setCardViewTouchEventListener(CardView* view) {
    if (!view)
        return;
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    // Called from `init` and again on placing, so the old listener is removed first; otherwise one
    // tap would be handled twice.
    dispatcher->removeEventListenersForTarget(view);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    auto inside = [view](const eng::Touch* touch) {
        const eng::Size size = view->getContentSize();
        const eng::Vec2 at = view->convertToNodeSpace(touch->getLocation());
        return at.x >= 0 && at.y >= 0 && at.x <= size.width && at.y <= size.height;
    };
    listener->onTouchBegan = [this, view, inside](eng::Touch* touch, eng::Event*) {
        // A widget that is not yet placed, or that has moved to another screen, must not react
        // here, nor may any once the overlay is hidden.
        if (view->getParent() != this || !isVisible() || !inside(touch))
            return false;
        view->runAction(eng::ScaleTo::create(kPressSeconds, kPressedScale));
        return true;
    };
    listener->onTouchMoved = [view, inside](eng::Touch* touch, eng::Event*) {
        // Sliding off the card gives it back its size, which is why a release outside needs no
        // further work.
        if (!inside(touch))
            view->runAction(eng::ScaleTo::create(kReleaseSeconds, kCardScale));
    };
    listener->onTouchEnded = [this, view, inside](eng::Touch* touch, eng::Event*) {
        if (!inside(touch))
            return;
        // The press animation may still be running and would overwrite the scale set next.
        view->stopAllActions();
        view->setScale(kCardScale);
        if (view->getCard())
            createArmatureFromUnit(view->getCard()->prototype.get());
        handleCardViewClick(view);
    };
    listener->onTouchCancelled = [view](eng::Touch*, eng::Event*) { view->setScale(kCardScale); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, view);
}

void DrawCardEffectLayer::createArmatureFromUnit(Unit* unit) {
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    if (hub && unit && !hub->getCacheArmature(unit->camp, unit->index))
        hub->createArmatureFromFile(unit);
}

void DrawCardEffectLayer::handleCardViewClick(CardView* view) {
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    if (!hub || getParent() != hub)
        return;
    eng::Layer** slot = hub->getScreenSlot(Screen::CardDisplay);
    // An occupied slot means a detail screen is already open, so further taps do not stack a
    // second one.
    if (!slot || *slot)
        return;
    CardDisplayLayer* detail = CardDisplayLayer::create();
    if (!detail)
        return;
    detail->setShownCardView(view);
    *slot = detail;
    // The detail screen goes 100 above the sign-in screen if that is open, otherwise 100 above the
    // menu's own order: sign-in at 50 gives 150.
    const int base = hub->isOpen(Screen::SignIn) && *hub->getScreenSlot(Screen::SignIn)
                         ? (*hub->getScreenSlot(Screen::SignIn))->getLocalZOrder()
                         : hub->getLocalZOrder();
    hub->showCardDisplayLayer(base + kDetailRaise);
    detail->refreshCardDisplayLayer(true, true);
    setLocalZOrder(kBehindDetailZ);
    Util::playSound(kClickSound);
}

void DrawCardEffectLayer::touchCallBack(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended || !m_bDropFinished || m_bClosing)
        return;
    // Set at once, because the overlay stays in the scene for the short delay below and must not
    // start closing a second time.
    m_bClosing = true;
    setVisible(false);
    for (CardView* view : s_CardView) {
        view->stopAllActions();
        view->setScale(1.0f);
        // The listeners hold a pointer to this overlay, so they must be gone before the widgets
        // return to other screens.
        eng::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(view);
    }
    s_CardView.clear();
    // Removal from the parent could destroy the overlay inside its own callback, which still uses
    // it afterwards. This reference bridges that, and the matching release has to stay the last
    // step.
    retain();
    runAction(eng::Sequence::create(eng::DelayTime::create(kRemoveDelay), eng::CallFunc::create([this] {
                                        for (CardView* view : m_placed)
                                            if (view->getParent() == this)
                                                view->removeFromParentAndCleanup(false);
                                        removeFromParentAndCleanup(true);
                                        createCardViewArmature();
                                        release();
                                    })));
}

void DrawCardEffectLayer::createCardViewArmature() {
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    if (!hub)
        return;
    if (hub->m_bAsyncArmatureLoaded) {
        // The flag is cleared before the loop, so the listed kinds are handled once per load;
        // those already cached are skipped.
        hub->m_bAsyncArmatureLoaded = false;
        for (const auto& [camp, kind] : hub->getAsyncKinds())
            if (!hub->getCacheArmature(camp, kind))
                hub->createArmatureFromFile(camp, kind);
    }
    // Only its own entry is cleared, so a newer overlay registered in the meantime stays known to
    // the menu.
    if (hub->getCardRevealLayer() == this)
        hub->setCardRevealLayer(nullptr);
    // Comes after the widgets have been detached, so the collection, if open, refreshes while they
    // have no parent here.
    if (hub->isOpen(Screen::Bag))
        if (auto* bag = dynamic_cast<BagLayer*>(*hub->getScreenSlot(Screen::Bag)))
            bag->refreshView4DropCards();
}
