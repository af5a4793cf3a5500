// The arena's screen: the layout with the two headers, the background, the position tips, the intro with
// its banner, the drag tutorial, the fight button, the fireworks and the hiding before the result.
#include <algorithm>

#include "arena/PvPLayer.h"
#include "battle/Unit.h"
#include "cards/CardView.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/TouchForwarding.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"
#include "menu/ChooseNewCardLayer.h"
#include "ui/common/Tutorial.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

constexpr const char* kBackground = "pvp.jpg";
constexpr float kBackgroundScale = 1.11f;
constexpr const char* kTipFront = "pvp_unit_position_tip_right_2.png";
constexpr const char* kTipBack = "pvp_unit_position_tip_left_2.png";
constexpr const char* kTutorialTip = "tutorial_pvp_tip.png";
constexpr const char* kTutorialTipEnglish = "en_tutorial_pvp_tip.png";
constexpr eng::Vec2 kTutorialTipPosition{480, 360};
constexpr const char* kFightArmature = "NewAnimation";
constexpr const char* kFightMovement = "PVP";
constexpr const char* kBeginEvent = "pvp_begin_event";
constexpr const char* kBeginSound = "Audio/BattleField/battle_begin";
constexpr const char* kStartSound = "Audio/BattleField/stage_start";
constexpr float kBannerScale = 0.8f;
constexpr float kBannerLift = 40;
constexpr float kPortraitScale = 0.6f;
// Negative, so the portrait is drawn behind its header. The ground below has a still lower value
// and so lies behind the portrait.
constexpr int kPortraitZ = -1;
constexpr int kHeaderBackZ = -2;
constexpr int kNameZ = 1;
constexpr float kNarrowHeaderShift = 30;
constexpr float kNameFontSize = 22;
constexpr eng::Size kNameBox{164, 28};
constexpr float kNameLiftEnglish = 2;
constexpr float kNameLiftChinese = 3;
// Negative spacing moves the digits of the level and gear score labels closer together.
constexpr float kDigitSpacing = -3;
constexpr int kGsOutline = 1;
constexpr float kGsLift = 2;
constexpr float kGs1Lift = 1;
constexpr int kIntroGreyOpacity = 120;
constexpr float kBannerDelay = 0.5f;
// Counted from the moment the banner starts, so the intro ends 3 seconds after
// `showPlayerAndEnemyIcon`, in scaled scheduler time.
constexpr float kIntroLength = 2.5f;
constexpr float kGreyFade = 0.3f;
constexpr float kFightDelay = 1.0f;
/// The opponent's level is trusted only from this level on, or when it is not below the gear score / 2000.
constexpr int kTrustedLevel = 30;
constexpr int kGearScorePerLevel = 2000;

}  // namespace

// ----- Layout -----

bool PvPLayer::initWidgets() {
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(LAYOUT_FILE);
    if (!m_pRoot)
        return false;
    addChild(m_pRoot, kLayoutZ);
    using eng::ui::Helper;
    m_pFightButton = Helper::bind<eng::ui::Button>(m_pRoot, "Button_fight");
    m_pOvercomeButton = Helper::bind<eng::ui::Button>(m_pRoot, "Button_overcome");
    m_pMyHead = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_my_head");
    m_pEnemyHead = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_enemy_head");
    m_pMyLevel = Helper::bind<eng::ui::TextAtlas>(m_pRoot, "AtlasLabel_my_level");
    m_pEnemyLevel = Helper::bind<eng::ui::TextAtlas>(m_pRoot, "AtlasLabel_enemy_level");
    m_pMyHeadIcon = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_my_head_icon");
    m_pEnemyHeadIcon = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_enemy_head_icon");
    m_pMyGS = Helper::bind<eng::ui::TextAtlas>(m_pRoot, "AtlasLabel_my_gs");
    m_pEnemyGS = Helper::bind<eng::ui::TextAtlas>(m_pRoot, "AtlasLabel_enemy_gs");
    m_pGSLabel = Helper::bind<eng::ui::Widget>(m_pRoot, "Label_gs");
    m_pGSLabel1 = Helper::bind<eng::ui::Widget>(m_pRoot, "Label_gs_1");
    m_pMyNameField = Helper::bind<eng::ui::TextField>(m_pRoot, "TextField_my_name");
    m_pEnemyNameField = Helper::bind<eng::ui::TextField>(m_pRoot, "TextField_enemy_name");
    m_pMyHeadBg = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_my_head_bg");
    m_pEnemyHeadBg = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_enemy_head_bg");
    if (!m_pFightButton || !m_pOvercomeButton || !m_pMyHead || !m_pEnemyHead || !m_pMyLevel ||
        !m_pEnemyLevel || !m_pMyHeadIcon || !m_pEnemyHeadIcon || !m_pMyGS || !m_pEnemyGS || !m_pGSLabel ||
        !m_pGSLabel1 || !m_pMyNameField || !m_pEnemyNameField || !m_pMyHeadBg || !m_pEnemyHeadBg)
        return false;
    // Comes after the check above, because it uses the bound widgets at once.
    arrangeHeaders();
    return addFightBanner();
}

// Prepares the headers and buttons for the intro: the fight button stays hidden until `endIntro`,
// and the scheduler runs at the set-up speed until then.
void PvPLayer::arrangeHeaders() {
    // The portraits and their grounds show through the headers from behind.
    m_pMyHeadIcon->setLocalZOrder(kPortraitZ);
    m_pEnemyHeadIcon->setLocalZOrder(kPortraitZ);
    m_pMyHeadBg->setLocalZOrder(kHeaderBackZ);
    m_pEnemyHeadBg->setLocalZOrder(kHeaderBackZ);
    if (eng::Director::getInstance()->getVisibleSize().width < kWidth) {
        // On a narrow screen both headers move 30 points towards the middle, the left one to the
        // right and the right one to the left.
        m_pMyHead->setPositionX(m_pMyHead->getPositionX() + kNarrowHeaderShift);
        m_pEnemyHead->setPositionX(m_pEnemyHead->getPositionX() - kNarrowHeaderShift);
    }
    for (auto [label, lift] : {std::pair{m_pGSLabel, kGsLift}, std::pair{m_pGSLabel1, kGs1Lift}}) {
        // The labels are bound as plain widgets, so the outline is added only if the layout made
        // them text. The lift applies either way.
        if (auto* text = dynamic_cast<eng::ui::Text*>(label))
            text->enableOutline(eng::Color4B{255, 255, 255, 255}, kGsOutline);
        label->setPositionY(label->getPositionY() + lift);
    }
    using eng::ui::TouchEventType;
    using eng::ui::Widget;
    auto onClick = [this](Widget* sender, TouchEventType type) { buttonClicked(sender, type); };
    m_pFightButton->addTouchEventListener(onClick);
    m_pOvercomeButton->addTouchEventListener(onClick);
    m_pFightButton->setVisible(false);
    m_setUpSpeed = Player::getInstance()->PvPSpeed > 1 ? kFastSetUpSpeed : kSetUpSpeed;
    // The delays of the intro run through this scheduler, so a higher set-up speed shortens them
    // all together.
    setDirectorSpeed(m_setUpSpeed);
}

// Builds the banner hidden, and `showFightAnimation` reveals and plays it later. Returns false if
// the armature cannot be created, and `initWidgets` then fails too.
bool PvPLayer::addFightBanner() {
    fightBanner = eng::Armature::create(kFightArmature);
    if (!fightBanner)
        return false;
    fightBanner->setScale(kBannerScale);
    fightBanner->setPosition(getContentSize().width / 2, getContentSize().height / 2 + kBannerLift);
    fightBanner->setVisible(false);
    addChild(fightBanner, kLayoutZ);
    // Connected before the animation is ever played, so that its sound event cannot be missed.
    fightBanner->getAnimation()->setFrameEventCallFunc(
        [this](eng::Bone* bone, const std::string& event, int origin, int current) {
            frameEvent(bone, event, origin, current);
        });
    return true;
}

void PvPLayer::createBackground() {
    eng::Sprite* background = eng::Sprite::create(kBackground);
    // Without the picture the arena simply has no background; the set-up goes on.
    if (!background)
        return;
    background->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    background->setScale(kBackgroundScale);
    addChild(background, kBackgroundZ);
}

// Has to be called once per slot in rising order, because `positionTips` is later indexed by slot
// number.
void PvPLayer::createUnitInBattlePositionTip(const eng::Vec2& point, int slot) {
    eng::Sprite* tip = eng::Sprite::createWithSpriteFrameName(slot < kRowSize ? kTipFront : kTipBack);
    if (!tip)
        tip = eng::Sprite::create();
    tip->setScale(tipBaseScales[static_cast<std::size_t>(slot)]);
    tip->setPosition(point);
    addChild(tip, kTipZ);
    positionTips.push_back(tip);
}

// ----- Headers -----

void PvPLayer::addNameLabel(eng::ui::Widget* header, const eng::ui::TextField* field,
                            const std::string& name) {
    // A copy, so the size set here does not change the shared font configuration.
    eng::TTFConfig config = GameConstants::s_ttfConifgSystem;
    config.fontSize = kNameFontSize;
    eng::Label* label = eng::Label::createWithTTF(config, name, eng::TextHAlignment::Center);
    label->setDimensions(kNameBox.width, kNameBox.height);
    label->setAlignment(eng::TextHAlignment::Center, eng::TextVAlignment::Center);
    label->setBlendFunc(eng::BlendFunc::ADDITIVE);
    const float lift = Util::sUseEnglish ? kNameLiftEnglish : kNameLiftChinese;
    label->setPosition(field->getPosition() + eng::Vec2{0, lift});
    header->addChild(label, kNameZ);
}

// Fills in names, levels and gear scores and schedules the rest of the intro. The portraits are
// set by `createHeaderIcon`. The opponent's score shows the weakened team only if
// `createEnemyUnits` has run before.
void PvPLayer::showPlayerAndEnemyIcon() {
    Player* player = Player::getInstance();
    addNameLabel(m_pMyHead, m_pMyNameField, player->Name);
    addNameLabel(m_pEnemyHead, m_pEnemyNameField, player->opponentName);
    m_pMyLevel->setSpacing(kDigitSpacing);
    m_pEnemyLevel->setSpacing(kDigitSpacing);
    m_pMyLevel->setString(std::to_string(player->Rank));
    // A low level that does not fit the team's strength is replaced by the player's rank. With a
    // gear score of 40000 the bound is 20, so level 12 is replaced. With 20000 the bound is 10 and
    // level 12 stays. The new value is also kept in `Player`.
    if (player->opponentLevel < kTrustedLevel && player->opponentLevel < getEnemyGS() / kGearScorePerLevel)
        player->opponentLevel = player->Rank;
    m_pEnemyLevel->setString(std::to_string(player->opponentLevel));
    m_pMyGS->setSpacing(kDigitSpacing);
    m_pEnemyGS->setSpacing(kDigitSpacing);
    m_pMyGS->setString(std::to_string(getMyGS()));
    m_pEnemyGS->setString(std::to_string(getEnemyGS()));

    runAction(eng::Sequence::create(
        eng::DelayTime::create(kBannerDelay), eng::CallFunc::create([this] { showFightAnimation(); }),
        eng::DelayTime::create(kIntroLength), eng::CallFunc::create([this] { endIntro(); })));
}

// Must follow `createEnemyUnits`, since the opponent's portrait comes from the unit slots. With no
// unit there, the icon keeps what the layout gave it.
void PvPLayer::createHeaderIcon() {
    const Player* player = Player::getInstance();
    const auto& starters = ChooseNewCardLayer::NEW_CARDS;
    // Keeps a stored index inside the starter list: -1 becomes 0, and 7 in a list of three becomes
    // 2. The list must not be empty, because the upper bound would then fall below the lower one.
    const int first = std::clamp(player->FirstCardIndex, 0, static_cast<int>(starters.size()) - 1);
    const auto [camp, kind] = starters[static_cast<std::size_t>(first)];
    showPortrait(m_pMyHeadIcon, camp, kind);
    // The opponent's leader stands in slot 0; without one there, the last of its units.
    const Unit* shown = enemySlots.empty() ? nullptr : enemySlots.front();
    if (!shown)
        for (const Unit* unit : enemySlots)
            if (unit)
                shown = unit;
    if (shown)
        showPortrait(m_pEnemyHeadIcon, shown->getCamp(), shown->getIndex());
}

void PvPLayer::showPortrait(eng::ui::ImageView* icon, int camp, int kind) {
    const std::string head = CardView::getHeadResource(static_cast<Unit::UnitCamp>(camp), kind);
    // Without a resource name the picture from the layout stays, but the scale is still applied.
    if (!head.empty())
        icon->loadTexture(head);
    icon->setScale(kPortraitScale);
}

// ----- Intro -----

void PvPLayer::showGreyLayer() {
    if (eng::LayerColor* grey = Util::showGrayLayer(this, kGreyLayerTag, true, false))
        grey->setOpacity(kIntroGreyOpacity);
}

void PvPLayer::showFightAnimation() {
    if (!fightBanner)
        return;
    fightBanner->setVisible(true);
    fightBanner->getAnimation()->play(kFightMovement);
}

// Ties the opening sound to a frame of the banner animation instead of a timer, so the two stay
// together at any scheduler speed. Other events are ignored.
void PvPLayer::frameEvent(eng::Bone* /*bone*/, const std::string& eventName, int /*originFrame*/,
                          int /*currentFrame*/) {
    if (eventName == kBeginEvent)
        Util::playSound(kBeginSound);
}

// Hands control to the player: the fight button appears, the speed changes from set-up to fight,
// and the grey layer fades away. Does nothing once the preparation is over.
void PvPLayer::endIntro() {
    if (m_gameState != GAME_STATE_PREPARING)
        return;
    m_pFightButton->setVisible(true);
    setDirectorSpeed(kFightSpeed);
    // The layer is removed only after the fade has finished. It may also be absent, because
    // `showGreyLayer` does not insist on creating it.
    if (eng::Node* grey = getChildByTag(kGreyLayerTag))
        grey->runAction(eng::Sequence::create(eng::FadeOut::create(kGreyFade), eng::RemoveSelf::create()));
    if (Player::getInstance()->PvPScore < kTutorialScore) {
        // Remembered so that `hideTutorialInPvP` knows there is something to take away.
        tutorialTipShown = true;
        showTutorialInPvP();
    }
}

void PvPLayer::showTutorialInPvP() {
    // Shows the drag from the first occupied slot to the following one, for example from slot 2 to
    // slot 3. Without any unit only the picture tip is shown.
    const auto first = std::ranges::find_if(ownSlots, [](const Unit* unit) { return unit != nullptr; });
    if (first != ownSlots.end()) {
        const auto from = static_cast<std::size_t>(first - ownSlots.begin());
        // After the last slot there is no next tip, so the drag points to slot 1 instead of
        // running past the end of the list.
        const std::size_t to = from == kSlotCount - 1 ? 1 : from + 1;
        Tutorial::showDragTip(this, positionTips[from]->getPosition(), positionTips[to]->getPosition());
    }
    if (eng::Sprite* tip =
            eng::Sprite::createWithSpriteFrameName(Util::sUseEnglish ? kTutorialTipEnglish : kTutorialTip))
        Tutorial::showImageTip(this, kTutorialTipPosition, kLayoutZ, tip);
}

// May be called at any time: without a shown tutorial, or on a second call, the flag makes it
// return at once.
void PvPLayer::hideTutorialInPvP() {
    if (!tutorialTipShown)
        return;
    tutorialTipShown = false;
    Tutorial::hideDragTip(this);
    Tutorial::hideImageTip(this);
}

// ----- The fight button -----

void PvPLayer::buttonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type) {
    // Reacts only when the touch ends on the fight button, not when it begins or moves.
    if (type != eng::ui::TouchEventType::Ended || sender != m_pFightButton)
        return;
    startFight();
}

// Moves from preparation to the fight. The state changes at once, so a second press during the
// delay returns early and cannot start a second chain of turns.
void PvPLayer::startFight() {
    if (m_gameState != GAME_STATE_PREPARING)
        return;
    // A unit still held by a finger goes back to its place first.
    if (m_touchState == TOUCH_STATE_DRAG)
        removeDragCard();
    Util::playSound(kStartSound);
    m_gameState = GAME_STATE_FIGHTING;
    m_pFightButton->setVisible(false);
    m_pFightButton->setTouchEnabled(false);
    // The tips are only hidden, so the list stays complete and its slot numbers remain valid.
    for (eng::Sprite* tip : positionTips) tip->setVisible(false);
    // The first strike waits one second of scheduler time. From there on, `nextAttack` decides
    // whose turn it is and when the fight is over.
    runAction(eng::Sequence::create(eng::DelayTime::create(kFightDelay),
                                    eng::CallFunc::create([this] { nextAttack(); })));
    hideTutorialInPvP();
    for (const std::vector<Unit*>* side : {&ownSlots, &enemySlots})
        for (Unit* unit : *side)
            if (unit)
                unit->hideStarBoard();
}

// ----- The end -----

void PvPLayer::hideAllWidgets() {
    m_pRoot->setVisible(false);
    m_pMyHead->setVisible(false);
    m_pEnemyHead->setVisible(false);
    for (const std::vector<Unit*>* side : {&ownSlots, &enemySlots})
        for (Unit* unit : *side)
            if (unit)
                unit->setVisible(false);
    if (fightBanner)
        fightBanner->setVisible(false);
}

// Started by `updateGameState` on a win only, after the result has been booked.
void PvPLayer::playFireworks() {
    m_fireworks.play(this, kFireworkZ);
}

// Passes the same parent that `playFireworks` used, so both calls refer to this layer.
void PvPLayer::clearFirework() {
    m_fireworks.clear(this);
}

// ----- Touches -----

void PvPLayer::setTouchListener() {
    eng::forwardTouchesTo(this);
}
