/*
 * Builds the team preparation screen and ties it to the hub, which creates, opens, refreshes and
 * closes it through callbacks registered at start. Creation runs in a fixed order: layout and
 * slots, card collection, team, then the labels and the info panel, which depend on the team. The
 * team found at opening is remembered, and leaving the screen saves the player if it has changed.
 * A line below the team alternates between the leader's skill and a tip, driven by a repeating
 * action that calls back into setLeaderSkillLabel(). During the tutorial the screen points at the
 * next card or button to tap.
 */
#include "preparation/BattlePreparingLayer.h"

#include <algorithm>

#include "battle/MainGame.h"
#include "cards/BagLayer.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/system/Analytics.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"
#include "menu/TheTrialLayer.h"
#include "preparation/BattlePreparePvEInfoLayer.h"
#include "ui/common/Tutorial.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

using Screen = MainMenuScene::Screen;

constexpr int kLayoutZ = 1;
constexpr int kFrameXOffset = -1;
constexpr int kBagZ = 2;
/// Where the collection's root goes: its narrowed grid then lies under the leader's bonus line, right of the
/// stage panel, and its tabs left of the Fight button.
constexpr eng::Vec2 kBagPosition{50, -102};
// Above the layout, so the base covers the leader's slot picture.
constexpr int kLeaderBaseZ = 2;
constexpr float kLeaderBaseRaise = 2;

constexpr const char* kFightName = "Button_fight";
constexpr const char* kLeaderName = "Button_reselect_leader";
constexpr const char* kGsNumberName = "AtlasLabel_gs";
constexpr const char* kGsCaptionName = "Label_gs";
constexpr const char* kSkillCaptionName = "Label_skill_text";
constexpr const char* kSkillHomeName = "Label_skill";
constexpr const char* kSlotImagePrefix = "Image_card_";

// In an arena match the picture named as pressed serves as the button's normal look; see
// useLanguageImages().
constexpr const char* kArenaFightImage = "battle_praparing_fight_button_pressed.png";
constexpr const char* kEnglishFightImage = "en_battle_praparing_fight_button.png";
constexpr const char* kEnglishFightPressedImage = "en_battle_praparing_fight_button_pressed.png";
constexpr const char* kChineseLeaderImage = "cn_battle_prepare_change_leader.png";
constexpr const char* kChineseLeaderPressedImage = "cn_battle_prepare_change_leader_pressed.png";
constexpr const char* kLeaderBaseFrame = "card_bottom.png";
constexpr float kLeaderButtonDrop = 4;

constexpr float kGsSpacing = -4;
constexpr float kGsScale = 0.9f;
constexpr const char* kEnglishGsCaption = "GS:";
constexpr float kEnglishGsShift = 5;
constexpr float kChineseGsShift = 20;

constexpr int kSkillCaptionSize = 18;
constexpr int kSkillCaptionSizeEnglish = 20;
constexpr int kSkillLineSize = 20;
constexpr float kSkillLineWidth = 550;
constexpr eng::Color4B kSkillShadow{104, 58, 21, 255};
constexpr eng::Size kSkillShadowOffset{1, -1};
constexpr int kSkillLineZ = 1;
constexpr const char* kLeaderCaption = "队长技：";
constexpr const char* kLeaderCaptionEnglish = "Leader skill:";
constexpr const char* kTipCaption = "小提示：";
constexpr const char* kTipCaptionEnglish = "Tips:";
constexpr const char* kTipEnglish = "Using overcoming troops to the enemy helps you WIN!";
constexpr float kLeaderLineShiftEnglish = 50;
constexpr float kTipLineShiftEnglish = -24;
constexpr float kLabelWait = 4;
constexpr float kLabelFadeOut = 2;
constexpr float kLabelFadeIn = 1;
constexpr float kLabelRise = 30;
constexpr std::uint8_t kOpaque = 255;

/// Tutorial steps on this screen.
constexpr int kFirstPickStep = 2;
// Steps 2 to 4 stand for the first three cards of the collection, one card per step.
constexpr int kLastPickStep = 4;
constexpr int kFightStep = 5;
constexpr int kLastFightStep = 21;
constexpr int kOvercomeStep = 20;
constexpr const char* kTutorLevel = "tutor2";

Player& player() {
    return *Player::getInstance();
}

}  // namespace

void BattlePreparingLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs& args) -> eng::Layer* {
        BattlePreparingLayer* screen = create(args.type);
        // The hub is handed over after create(), so init() has to do without it.
        if (screen)
            screen->setHub(MainMenuScene::s_ptrMainMenu);
        return screen;
    };
    factory.back = [](eng::Layer* layer) {
        // The hub passes a plain layer; one of another type, or null, is ignored.
        if (auto* screen = dynamic_cast<BattlePreparingLayer*>(layer))
            screen->backButtonClicked(screen, eng::ui::TouchEventType::Ended);
    };
    factory.opened = [](eng::Layer* layer) {
        if (auto* screen = dynamic_cast<BattlePreparingLayer*>(layer))
            screen->showTutorialInBattlePrepare();
    };
    factory.refresh = [](eng::Layer* layer) {
        if (auto* screen = dynamic_cast<BattlePreparingLayer*>(layer))
            screen->refreshCardView();
    };
    MainMenuScene::setScreenFactory(Screen::BattlePreparing, std::move(factory));
    registerSweepResult();
}

BattlePreparingLayer* BattlePreparingLayer::create(int kind) {
    auto* layer = new BattlePreparingLayer();
    // Set before init(), which chooses the stage type and the button pictures by it.
    layer->m_kind = kind;
    if (!layer->init()) {
        // The layer is not yet in the autorelease pool at this point, so a failed one is deleted
        // directly.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

BattlePreparingLayer::~BattlePreparingLayer() = default;

bool BattlePreparingLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    // Trials and arena matches reset the type explicitly, so the one from an earlier stage does
    // not linger in the static field.
    MainGame::s_PvEType =
        m_kind == STAGE ? MainGame::getPveType(Chapter::getCurStage()) : MainGame::PVE_TYPE_NONE;
    // Settled before initWidgets(), which greys the locked slots by it. The clamp gives at least 3
    // open slots and no more than there are slot pictures.
    m_nUnlockedSlots = std::clamp(player().CardSlot, 3, kSlotCount);
    if (!initWidgets())
        return false;
    createBagLayer();
    // Has to precede initCardView(), so that the team is not built with slots left from another
    // kind of trial.
    clearTrialCards();
    initCardView();
    // Records card and slot in team order; onExit() compares against this to decide whether to
    // save.
    for (Card* card : m_chosenCards) m_teamAtOpening.emplace_back(card, slotOf(card));
    createUnlockButton();
    setGSLabel();
    // Needs the team: with no card chosen it shows the tip instead of a leader's skill and starts
    // no animation.
    setLeaderSkillLabel();
    initBattleInfoLayer();
    // Uses the leader's slot picture, found earlier by initSlotImages().
    createLeaderBase();
    scheduleUpdate();
    return true;
}

bool BattlePreparingLayer::initWidgets() {
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!m_pRoot || !bindWidgets(m_pRoot))
        return false;
    addChild(m_pRoot, kLayoutZ);
    setContentSize(m_pRoot->getContentSize());
    addCommonFrame(kLayoutZ, true, true, kFrameXOffset);
    // Runs after bindWidgets(), which has stored m_skillLineHome for createSkillLine() further
    // down.
    initSlotImages(m_pRoot);
    useLanguageImages();
    createSkillLine();
    return true;
}

bool BattlePreparingLayer::bindWidgets(eng::ui::Widget* root) {
    using eng::ui::Helper;
    m_pFightButton = Helper::bind<eng::ui::Button>(root, kFightName);
    m_pLeaderButton = Helper::bind<eng::ui::Button>(root, kLeaderName);
    m_pGsNumber = Helper::bind<eng::ui::TextAtlas>(root, kGsNumberName);
    m_pGsCaption = Helper::bind<eng::ui::Text>(root, kGsCaptionName);
    m_pSkillCaption = Helper::bind<eng::ui::Text>(root, kSkillCaptionName);
    auto* home = Helper::bind<eng::ui::Text>(root, kSkillHomeName);
    // All six parts are required, because later code uses them unchecked; a missing one makes
    // create() return null.
    if (!m_pFightButton || !m_pLeaderButton || !m_pGsNumber || !m_pGsCaption || !m_pSkillCaption || !home)
        return false;
    // This label serves as a position marker for the line made in createSkillLine(). Both home
    // positions are kept because the animation moves the lines away from them.
    m_skillLineHome = home->getPosition();
    m_skillCaptionHome = m_pSkillCaption->getPosition();
    using eng::ui::TouchEventType;
    using eng::ui::Widget;
    m_pFightButton->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { buttonClicked(sender, type); });
    m_pLeaderButton->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { buttonClicked(sender, type); });
    m_pLeaderButton->setPositionY(m_pLeaderButton->getPositionY() - kLeaderButtonDrop);
    m_pGsNumber->setSpacing(kGsSpacing);
    // Multiplies the scale the layout gives instead of replacing it.
    m_pGsNumber->setScale(m_pGsNumber->getScale() * kGsScale);
    Util::setFontNameAndSize(m_pGsCaption, static_cast<int>(m_pGsCaption->getFontSize()));
    Util::setFontNameAndSize(m_pSkillCaption, kSkillCaptionSize);
    return true;
}

void BattlePreparingLayer::useLanguageImages() {
    const bool english = Util::sUseEnglish;
    // The arena look takes precedence over the language: an English arena screen uses the English
    // pressed picture for the normal state too.
    if (m_kind == ARENA)
        m_pFightButton->loadTextureNormal(english ? kEnglishFightPressedImage : kArenaFightImage);
    else if (english)
        m_pFightButton->loadTextureNormal(kEnglishFightImage);
    if (english)
        m_pFightButton->loadTexturePressed(kEnglishFightPressedImage);
    if (english) {
        m_pGsCaption->setString(kEnglishGsCaption);
        // Relative to the layout's position, so this method may run once per loaded layout.
        m_pGsCaption->setPositionX(m_pGsCaption->getPositionX() - kEnglishGsShift);
    } else {
        m_pGsCaption->setPositionX(m_pGsCaption->getPositionX() - kChineseGsShift);
        m_pLeaderButton->loadTextureNormal(kChineseLeaderImage);
        m_pLeaderButton->loadTexturePressed(kChineseLeaderPressedImage);
    }
}

void BattlePreparingLayer::initSlotImages(eng::ui::Widget* root) {
    for (int j = 1; j <= kSlotCount; ++j) {
        auto* image = eng::ui::Helper::bind<eng::ui::ImageView>(root, kSlotImagePrefix + std::to_string(j));
        // A missing slot picture is skipped and does not fail the screen; code that uses
        // m_slotImages has to check for null, as createLeaderBase() does.
        if (!image)
            continue;
        image->setTouchEnabled(true);
        // The tag carries the picture's number j, not the team position, so a reader of the tag
        // has to convert it.
        image->setTag(kSlotImageTagBase + j);
        // Team position k (1 = leader) is image 7 - k.
        const int position = kSlotCount + 1 - j;
        // Indexed from 0 by team position: Image_card_6 is the leader's slot at index 0 and
        // Image_card_1 the last one at index 5.
        m_slotImages[position - 1] = image;
        image->loadTexture(kStoneFrame);
        // With 3 slots unlocked, positions 4 to 6 turn grey, which are pictures 3, 2 and 1.
        if (position > m_nUnlockedSlots)
            image->setColor(eng::Color3B::GRAY);
    }
}

void BattlePreparingLayer::createSkillLine() {
    // The font settings are shared by the whole game, so the size is set right before the label is
    // made; whatever uses them next finds this size.
    GameConstants::s_ttfConifg.fontSize = kSkillLineSize;
    m_pSkillLine =
        eng::Label::createWithTTF(GameConstants::s_ttfConifg, "", eng::TextHAlignment::Left, kSkillLineWidth);
    m_pSkillLine->setColor(eng::Color3B::WHITE);
    m_pSkillLine->enableShadow(kSkillShadow, kSkillShadowOffset);
    // Anchored at the middle of the left edge: the text starts at the home position whatever its
    // length, and wrapped lines spread evenly up and down.
    m_pSkillLine->setAnchorPoint({0, 0.5f});
    m_pSkillLine->setPosition(m_skillLineHome);
    // A child of the layout root, because the home position was read in the root's coordinates.
    m_pRoot->addChild(m_pSkillLine, kSkillLineZ);
}

void BattlePreparingLayer::createBagLayer() {
    m_pBagLayer = BagLayer::createBagLayer(BagLayer::BAG_TYPE_TEAM_PICKING);
    // The screen goes on without a collection; showTutorialInBattlePrepare() checks the pointer
    // again for that reason.
    if (!m_pBagLayer)
        return;
    m_pBagLayer->setPressHandler(
        [this](CardView* widget, bool longPress) { handleCardViewPressed(widget, longPress); });
    m_pBagLayer->refreshCardView();
    m_pBagLayer->setPosition(kBagPosition);
    addChild(m_pBagLayer, kBagZ);
}

void BattlePreparingLayer::clearTrialCards() {
    // Within the same kind of trial the cards keep their slots; a change of kind takes every owned
    // card out of the trial team, -1 standing for no slot.
    if (TheTrialLayer::s_lastTrailType == TheTrialLayer::getTrialType())
        return;
    for (const eng::Ref<Card>& card : player().CardInBox) card->trialSlot = -1;
}

void BattlePreparingLayer::createLeaderBase() {
    m_pLeaderBase = eng::Sprite::createWithSpriteFrameName(kLeaderBaseFrame);
    // Without the frame or the leader's slot picture the base is simply left out.
    if (!m_pLeaderBase || !m_slotImages[0])
        return;
    // The slot's position is taken over without conversion, which relies on the layout root and
    // this layer sharing an origin.
    m_pLeaderBase->setPosition(m_slotImages[0]->getPosition() + eng::Vec2{0, kLeaderBaseRaise});
    addChild(m_pLeaderBase, kLeaderBaseZ);
}

void BattlePreparingLayer::onExit() {
    const std::vector<Card*> now = getCurrentChosenCards();
    // The sizes are compared first, and the loop stops at the first difference, so
    // m_teamAtOpening[n] stays in range. The same cards in another order or in other slots count
    // as a change too.
    bool changed = now.size() != m_teamAtOpening.size();
    for (std::size_t n = 0; !changed && n < now.size(); ++n)
        changed = now[n] != m_teamAtOpening[n].first || slotOf(now[n]) != m_teamAtOpening[n].second;
    if (changed)
        player().save2Flash();
    // The panels go with the screen, so the plain pointers to them are dropped before the exit
    // goes on.
    m_pInfoLayer = nullptr;
    m_pPvPInfoLayer = nullptr;
    // The list of views is static and reaches beyond this screen, so the chosen marks are taken
    // off here, or they would show up elsewhere.
    for (CardView* view : CardView::s_lCardViews) view->m_bChosen = false;
    BackkeyInterface::onExit();
}

void BattlePreparingLayer::backButtonClicked(eng::Object* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended || !m_pHub)
        return;
    // The flag is cleared before the screen is taken down and before the hub refreshes, so the
    // refresh no longer finds preparation marked as open.
    m_pHub->m_bPreparingOpen = false;
    m_pHub->hideBattlePreparingLayer();
    m_pHub->refreshUI();
    m_pHub->refreshBagLayerInMainMenu();
}

// ----- The label cycle -----

void BattlePreparingLayer::setLeaderSkillLabel() {
    // Cycle 0 means a fresh start: a running animation may have left the lines half faded, so it
    // is stopped and full opacity restored. In later cycles the action has to keep running.
    if (m_nLabelCycle == 0) {
        for (eng::Node* line :
             {static_cast<eng::Node*>(m_pSkillLine), static_cast<eng::Node*>(m_pSkillCaption)}) {
            line->stopAllActions();
            line->setOpacity(kOpaque);
        }
    }
    // Each fade-out lifts the lines by 30; without the return home they would climb further with
    // every cycle.
    m_pSkillLine->setPosition(m_skillLineHome);
    m_pSkillCaption->setPosition(m_skillCaptionHome);
    const bool english = Util::sUseEnglish;
    // Even cycles show the leader's skill and odd ones the tip. An empty team has no front() to
    // read and gets the tip in any cycle.
    const bool leaderTurn = !m_chosenCards.empty() && m_nLabelCycle % 2 == 0;
    if (leaderTurn) {
        const Card* leader = m_chosenCards.front();
        // A leader without a skill leaves the line empty, while the caption still shows.
        m_pSkillLine->setString(leader->leaderSkill ? leader->leaderSkill->description : "");
        m_pSkillCaption->setString(english ? kLeaderCaptionEnglish : kLeaderCaption);
        if (english) {
            Util::setFontNameAndSize(m_pSkillCaption, kSkillCaptionSizeEnglish);
            m_pSkillLine->setPositionX(m_skillLineHome.x + kLeaderLineShiftEnglish);
        }
        // Started at cycle 0 alone, since the action repeats by itself; starting it in later
        // cycles would pile up endless actions on the same labels.
        if (m_nLabelCycle == 0)
            runLabelAction();
        return;
    }
    m_pSkillLine->setString(english ? kTipEnglish : Util::ws2Utf8(wstrOvercomeTip));
    m_pSkillCaption->setString(english ? kTipCaptionEnglish : kTipCaption);
    if (english)
        m_pSkillLine->setPositionX(m_skillLineHome.x + kTipLineShiftEnglish);
}

void BattlePreparingLayer::runLabelAction() {
    // Builds one endless round of 4 s rest, 2 s fading out while rising and 1 s fading in, 7 s in
    // all. The optional step sits where the label is invisible, so a change of text there is not
    // seen.
    const auto cycle = [](eng::FiniteTimeAction* between) {
        auto* fadeOut = eng::Spawn::create(eng::FadeOut::create(kLabelFadeOut),
                                           eng::MoveBy::create(kLabelFadeOut, {0, kLabelRise}));
        eng::Sequence* sequence = between ? eng::Sequence::create(eng::DelayTime::create(kLabelWait), fadeOut,
                                                                  between, eng::FadeIn::create(kLabelFadeIn))
                                          : eng::Sequence::create(eng::DelayTime::create(kLabelWait), fadeOut,
                                                                  eng::FadeIn::create(kLabelFadeIn));
        return eng::RepeatForever::create(sequence);
    };
    m_pSkillLine->runAction(cycle(nullptr));
    // The callback hangs on the caption's action alone, so the counter goes up once per round
    // although two labels are animated. It takes no time itself, so both labels keep the same
    // rhythm.
    m_pSkillCaption->runAction(cycle(eng::CallFunc::create([this] {
        // Raised before the call, so setLeaderSkillLabel() does not see cycle 0 and neither stops
        // the action it is called from nor starts another.
        ++m_nLabelCycle;
        setLeaderSkillLabel();
    })));
}

// ----- Tutorial -----

void BattlePreparingLayer::showTutorialInBattlePrepare() {
    if (!m_pHub)
        return;
    // The old pointer goes first, even if no new target is found below.
    Tutorial::hideClickTip(m_pHub);
    const int step = Tutorial::s_tutorialStep;
    eng::Node* target = nullptr;
    if (step >= kFirstPickStep && step <= kLastPickStep) {
        if (step == kFirstPickStep)
            eng::Analytics::startLevel(kTutorLevel);
        // The conditional yields a temporary vector, which the const reference keeps alive to the
        // end of the block. An absent collection gives an empty list and so no card to point at.
        const auto& views = m_pBagLayer ? m_pBagLayer->getCardViews() : std::vector<CardView*>{};
        // After a relaunch the team can already hold the cards picked since the last saved step: the lesson
        // goes on at the first card not yet picked, or a tap on the pointed card would take it out again.
        auto index = static_cast<std::size_t>(Tutorial::s_tutorialStep - kFirstPickStep);
        // Reads the static step, not the local copy, because nextStep() moves it on. At step 2
        // with the first two cards already in the team, it goes to step 4 and index 2, the third
        // card.
        while (Tutorial::s_tutorialStep <= kLastPickStep && index < views.size() && views[index]->m_bChosen) {
            Tutorial::nextStep();
            ++index;
        }
        if (Tutorial::s_tutorialStep <= kLastPickStep && index < views.size())
            target = views[index];
        else if (Tutorial::s_tutorialStep == kFightStep)
            target = m_pFightButton;
    } else if (step == kFightStep || step == kLastFightStep) {
        target = m_pFightButton;
    } else if (step == kOvercomeStep && m_pInfoLayer) {
        target = m_pInfoLayer->getOvercomeButton();
    }
    if (target)
        Tutorial::showClickTip(m_pHub, target, false, true, Tutorial::ARROW_ABOVE);
}
