/*
 * Builds the hub's visible parts and opens the row of function icons stage by stage. initWidgets
 * loads the layout, hangs the map behind it, binds the layout's widgets to members, and then adds
 * buildings, spots, touch handlers, swings and the player's plate. Its steps read what earlier
 * ones made, so their order matters. The two resource bars have methods of their own and are added
 * to the scene, not to the layout. The pointer at the newest function icon is hidden while a
 * screen covers the hub and put back once the last screen has closed.
 */
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "battle/Unit.h"
#include "cards/CardView.h"
#include "data/Player.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"
#include "menu/MainMenuScene.h"
#include "menu/MainMenuSceneTables.h"
#include "menu/NamePlate.h"
#include "ui/common/ResourceDlgLayer.h"
#include "ui/common/ResourceShowLayer.h"
#include "ui/common/RotateView.h"
#include "ui/common/Tutorial.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

using eng::ui::Button;
using eng::ui::Helper;
using eng::ui::ImageView;
using eng::ui::TextAtlas;

constexpr int kLayoutZ = 5;
constexpr int kMapButtonZ = 2;
constexpr int kMapZ = -1;
// Below the default of 0, so the head, name and picture parts draw behind their siblings.
constexpr int kHeaderBackZ = -1;
constexpr float kMapScale = 0.75f;
/// The map stands 1.5 of its heights below this line, so that it turns about a point far below.
constexpr float kMapBaseline = 400;
constexpr float kMapPivotDepth = 1.5f;
constexpr float kNarrowWidth = 960;
// Compared for equality, so only this exact width gets the smaller buttons.
constexpr float kOddWidth = 854;
constexpr float kOddWidthScale = 0.8f;

/// The swing: a swell and a tilt each way, 0.3 s a step.
constexpr float kSwingStep = 0.3f;
constexpr float kSwingSwell = 1.05f;
constexpr float kSwingAngle = 5;
constexpr float kVideoScale = 1.1f;
constexpr float kGiftBagRaise = 3;
constexpr float kVideoRaise = 2;
constexpr float kChineseVideoScaleY = 1.05f;
constexpr float kGlowTurnSeconds = 3.5f;
constexpr float kFullTurn = 360;

/// The atlas labels' character spacings.
constexpr float kRankSpacing = -2;
constexpr float kVipSpacing = -5;
constexpr float kActiveTimeSpacing = -6;

/// The name label: system font, wrapped, in the plate's name field.
constexpr float kNameWrap = 325;
constexpr eng::Vec2 kNameOffset{-2, -4};
constexpr eng::Size kNameBox{160, 40};
constexpr float kHeadScale = 0.5f;

/// Narrow screens move the plate and the VIP badge.
constexpr eng::Vec2 kNarrowIconShift{-20, 10};
constexpr eng::Vec2 kNarrowVipShift{30, -73};
constexpr float kNarrowVipScale = 0.95f;

/// The swords on the fight button: anchors, positions by language, and their swing.
constexpr eng::Vec2 kSwordAnchorLeft{0.18f, 0.166f};
// Mirrors the left anchor, 1 - 0.18 = 0.82, to suit the flipped picture.
constexpr eng::Vec2 kSwordAnchorRight{0.82f, 0.166f};
constexpr float kSwordY = 205;
constexpr float kSwordXEnglish = -1;
constexpr float kSwordXChinese = 60;
constexpr float kSwordGap = 32;
constexpr float kSwordWait = 2;
constexpr float kSwordAngle = 90;

/// The bars: the full bar stands this far right of centre; on narrow screens at a fixed x.
constexpr float kFullBarShift = 45;
constexpr float kNarrowFullBarX = -80;
constexpr float kNarrowBackShift = 40;
constexpr int kFullBarZ = 5;
// The same height as hub::kRaisedDialogBarZ, well above the layout at 5.
constexpr int kDialogBarZ = 100;

eng::Size visibleSize() {
    return eng::Director::getInstance()->getVisibleSize();
}

eng::RepeatForever* swing(float scale) {
    // The targets are absolute, so repeats do not drift, but the caller has to pass the scale at
    // which the button rests. A cycle is four steps of 0.3 seconds, 1.2 in all: swollen and
    // upright, tilted to 5 degrees at rest size, swollen and upright again, tilted to -5. With a
    // scale of 1.1 the swell reaches 1.05 * 1.1 = 1.155.
    return eng::RepeatForever::create(
        eng::Sequence::create(eng::Spawn::create(eng::ScaleTo::create(kSwingStep, kSwingSwell * scale),
                                                 eng::RotateTo::create(kSwingStep, 0)),
                              eng::Spawn::create(eng::ScaleTo::create(kSwingStep, scale),
                                                 eng::RotateTo::create(kSwingStep, kSwingAngle)),
                              eng::Spawn::create(eng::ScaleTo::create(kSwingStep, kSwingSwell * scale),
                                                 eng::RotateTo::create(kSwingStep, 0)),
                              eng::Spawn::create(eng::ScaleTo::create(kSwingStep, scale),
                                                 eng::RotateTo::create(kSwingStep, -kSwingAngle))));
}

/// The swords' blow: a wait, then three strokes each way (out, back), ending upright.
constexpr std::array<std::pair<float, float>, 3> kSwordStrokes = {
    {{0.2f, 0.1f}, {0.15f, 0.08f}, {0.15f, 0.08f}}};

// The sign picks the side, 1 for 90 degrees and -1 for -90, so two swords mirror each other. A
// cycle takes 2 + 0.3 + 0.23 + 0.23 = 2.76 seconds for either sign, which keeps the pair in time.
eng::RepeatForever* swordSwing(float sign) {
    std::vector<eng::FiniteTimeAction*> steps{eng::DelayTime::create(kSwordWait)};
    for (const auto& [out, back] : kSwordStrokes) {
        steps.push_back(eng::RotateTo::create(out, sign * kSwordAngle));
        steps.push_back(eng::RotateTo::create(back, 0));
    }
    return eng::RepeatForever::create(eng::Sequence::createWithVector(steps));
}

std::string languageImage(const char* image) {
    // An image passed here needs a second file with the prefix: mainmenu_castle_btn.png has
    // en_mainmenu_castle_btn.png beside it.
    return Util::sUseEnglish ? std::string("en_") + image : std::string(image);
}

}  // namespace

// ----- Layout and map -----

void MainMenuScene::initWidgets() {
    // The root comes first, because the map hangs on it and the binding searches it. The buildings
    // need the map, and the spots need the buildings and the bound buttons. Placing for narrow
    // screens comes before the swings, which start from the scales it sets.
    loadLayoutRoot();
    createMap();
    bindHeaderWidgets();
    placeForNarrowScreen();
    m_pActiveTimeLabel->setString("0");
    m_pActiveTimeLabel->setSpacing(kActiveTimeSpacing);
    createButtons();
    createSpots();
    m_pScrollView->setContentSize(visibleSize());
    m_pScrollView->setVisible(false);
    attachTouchHandlers();
    startSwings();
    // RotateBy adds to the angle, so the glow goes round without a jump, one turn in 3.5 seconds.
    m_pChargeGlow->runAction(eng::RepeatForever::create(eng::RotateBy::create(kGlowTurnSeconds, kFullTurn)));
    createHeadIcon();
    // Stamina is restored first, because the countdown is only lined up when stamina is below
    // full.
    Player::getInstance()->restoreCurrentStamina();
    updateStaminaTimeCountDown();
    // The layout's field is kept for its place only; createNameEditBox reads its position and
    // draws the name with a label.
    m_pNameField->setEnabled(false);
    m_pNameField->setVisible(false);
    createNameEditBox();
    // Taken after placeForNarrowScreen, so the remembered place includes the narrow shift.
    m_playerIconBase = m_pPlayerIcon->getPosition();
    setDiamondEnough4MineUpgradeSpot();
    updateButtonColor();
    useLanguageImages();
    bindFunctionIcons();
    // The store and the offer wall carry the new-thing marker (the offer wall's until it is tapped); as icons
    // of the row they take the row's smaller marker, so the row has to be known first.
    Tutorial::showUnlockClickTip(
        this, m_pChargeButton,
        {m_pChargeButton->getContentSize().width - 17, m_pChargeButton->getContentSize().height - 15});
    Tutorial::showUnlockClickTip(
        this, m_pFreeButton,
        {m_pFreeButton->getContentSize().width - 17, m_pFreeButton->getContentSize().height - 20});
    // Sets only which icons are visible. The pointer at a new icon is left to showUnlockTip, which
    // passes true.
    showFuncIcons(false);
}

void MainMenuScene::loadLayoutRoot() {
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    // An empty root stands in for a layout that did not load, so that the steps after this still
    // have a parent to add to and search.
    if (!m_pRoot)
        m_pRoot = eng::ui::Widget::create();
    addChild(m_pRoot, kLayoutZ);
    setContentSize(m_pRoot->getContentSize());
    // The kept turn is brought into range before it is used, for example in the delay of
    // showTutorialAfterEntryDelay.
    s_lastScrollPercent = std::clamp(s_lastScrollPercent, -kScrollPercentLimit, kScrollPercentLimit);
}

void MainMenuScene::createMap() {
    eng::Sprite* left = eng::Sprite::create("UI/MainMenu/main_menu_left.png");
    eng::Sprite* right = eng::Sprite::create("UI/MainMenu/main_menu_right.png");
    m_pMap = RotateView::create(left, right);
    m_pMap->setScale(kMapScale);
    // The content size leaves the scale of 0.75 out. A height of 600 would put the view at 400 -
    // 1.5 * 600 = -500, far below the screen.
    const float height = m_pMap->getContentSize().height;
    m_pMap->setPosition({visibleSize().width / 2, kMapBaseline - kMapPivotDepth * height});
    // Behind the layout's own widgets. The view keeps its turn within its range, which holds it upright, so
    // the kept rotation is not applied to it.
    m_pRoot->addChild(m_pMap, kMapZ);
}

Button* MainMenuScene::bindButton(const char* name) const {
    return Helper::bind<Button>(m_pRoot, kLayoutFile, name);
}

void MainMenuScene::bindHeaderWidgets() {
    // The names are the only link to the layout, so a widget renamed there has to be renamed here
    // too.
    m_pScrollView = Helper::bind<eng::ui::ScrollView>(m_pRoot, kLayoutFile, "ScrollView_panel");
    m_pPlayerIcon = bindButton("Button_player_icon");
    m_pNameField = Helper::bind<eng::ui::TextField>(m_pRoot, kLayoutFile, "TextField_name");
    m_pPlayerHead = Helper::bind<ImageView>(m_pRoot, kLayoutFile, "Image_player_head");
    m_pPlayerNameButton = bindButton("Button_player_name");
    m_pPlayerPicButton = bindButton("Button_player_pic");
    m_pRankBar = Helper::bind<eng::ui::LoadingBar>(m_pRoot, kLayoutFile, "ProgressBar_rank_bar");
    m_pRankLabel = Helper::bind<TextAtlas>(m_pRoot, kLayoutFile, "AtlasLabel_rank");
    m_pCurrentXpLabel = Helper::bind<TextAtlas>(m_pRoot, kLayoutFile, "AtlasLabel_current_xp");
    m_pTotalXpLabel = Helper::bind<TextAtlas>(m_pRoot, kLayoutFile, "AtlasLabel_total_xp");
    m_pVipButton = bindButton("Button_vip");
    m_pVipLight = Helper::bind<ImageView>(m_pRoot, kLayoutFile, "Image_vip_light");
    m_pVipLevelLabel = Helper::bind<TextAtlas>(m_pRoot, kLayoutFile, "AtlasLabel_vip_lv");
    m_pChargeButton = bindButton("Button_Charge");
    m_pChargeGlow = Helper::bind<ImageView>(m_pRoot, kLayoutFile, "Image_Charge_BG");
    m_pGrowStrongerButton = bindButton("Button_grow_stronger");
    m_pGiftBagButton = bindButton("Button_gift_bag");
    m_pSignInButton = bindButton("Button_sign_in");
    m_pLuckyDrawButton = bindButton("Button_lucky_draw");
    m_pSettingsButton = bindButton("Button_settings");
    m_pVideoButton = bindButton("Button_video");
    m_pFreeButton = bindButton("Button_free");
    m_pActiveButton = bindButton("Button_active_layer");
    m_pActiveTimeLabel = Helper::bind<TextAtlas>(m_pRoot, kLayoutFile, "AtlasLabel_active_time");
    m_pPlayerHead->setLocalZOrder(kHeaderBackZ);
    m_pPlayerNameButton->setLocalZOrder(kHeaderBackZ);
    m_pPlayerPicButton->setLocalZOrder(kHeaderBackZ);
    // Added to the height the layout gave, so running this twice on one layout would raise the
    // buttons twice.
    m_pGiftBagButton->setPositionY(m_pGiftBagButton->getPositionY() + kGiftBagRaise);
    m_pVideoButton->setPositionY(m_pVideoButton->getPositionY() + kVideoRaise);
}

void MainMenuScene::placeForNarrowScreen() {
    const float width = visibleSize().width;
    // A width of 854 passes both tests: these buttons shrink to 0.8, and then the VIP button is
    // set to 0.95 and moved with the plate. A width of 900 takes only the second block, and 960
    // takes neither.
    if (width == kOddWidth) {
        for (Button* button :
             {m_pPlayerIcon, m_pPlayerNameButton, m_pPlayerPicButton, m_pVipButton, m_pSignInButton,
              m_pLuckyDrawButton, m_pSettingsButton, m_pVideoButton, m_pFreeButton, m_pActiveButton})
            button->setScale(kOddWidthScale);
    }
    if (width < kNarrowWidth) {
        m_pPlayerIcon->setPosition(m_pPlayerIcon->getPosition() + kNarrowIconShift);
        m_pVipButton->setScale(kNarrowVipScale);
        m_pVipButton->setPosition(m_pVipButton->getPosition() + kNarrowVipShift);
    }
}

void MainMenuScene::attachTouchHandlers() {
    using eng::ui::TouchEventType;
    using eng::ui::Widget;
    // The listener holds a bare pointer to the scene, so the widgets must not outlive it; they
    // hang below it as its children. The sender is passed on, so one callback can serve many
    // buttons.
    auto bind = [this](Widget* widget, void (MainMenuScene::*handler)(eng::Object*, TouchEventType)) {
        widget->addTouchEventListener(
            [this, handler](Widget* sender, TouchEventType type) { (this->*handler)(sender, type); });
    };
    for (Button* button :
         {m_pLuckyDrawButton, m_pPlayerNameButton, m_pVipButton, m_pVideoButton, m_pFreeButton,
          m_pGiftBagButton, m_pSignInButton, m_pActiveButton, m_pGrowStrongerButton})
        bind(button, &MainMenuScene::buttonClickedCallback);
    for (Button* button : m_mapButtons) bind(button, &MainMenuScene::buttonClickedCallback);
    bind(m_pSettingsButton, &MainMenuScene::headIconClickedCallback);
    bind(m_pPlayerPicButton, &MainMenuScene::headIconClickedCallback);
    bind(m_pChargeButton, &MainMenuScene::chargeButtonCallback);
    // The plate itself takes no touches; its name and picture buttons have handlers of their own.
    m_pPlayerIcon->setTouchEnabled(false);
}

void MainMenuScene::startSwings() {
    // The swing overwrites the scale, so the gift bag and offer wall buttons pass the one they
    // have by now, after the placing for narrow screens. The video button rests at a fixed 1.1
    // instead.
    shakeButton(m_pVideoButton, kVideoScale);
    shakeButton(m_pGiftBagButton, m_pGiftBagButton->getScale());
    shakeButton(m_pFreeButton, m_pFreeButton->getScale());
}

void MainMenuScene::shakeButton(eng::Node* button, float scale) {
    button->runAction(swing(scale));
}

// ----- Buildings -----

void MainMenuScene::createButtons() {
    // Each button is stored under its row's `which`, so the order of the rows does not matter, but
    // a building without a row would leave its entry unset. Positions are in the map's space,
    // because the buttons are children of the map and turn with it.
    for (const hub::MapButtonRow& row : hub::kMapButtons) {
        const std::string image = languageImage(row.image);
        Button* button = Button::create(image, image);
        button->setPosition(row.position);
        button->setScale(row.scale);
        eng::Sprite* marker = eng::Sprite::createWithSpriteFrameName("main_menu_btn_pressed_tip.png");
        // A missing frame costs only the marker, so a lookup by kPressedMarkerTag can come up
        // empty.
        if (marker) {
            marker->setTag(kPressedMarkerTag);
            marker->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
            marker->setVisible(false);
            button->addChild(marker);
        }
        m_mapButtons[row.which] = button;
        addMapButtonDecoration(row.which, button);
        m_pMap->addChild(button, kMapButtonZ);
    }
    updateButtonColor();
}

void MainMenuScene::addMapButtonDecoration(MapButton which, Button* button) {
    // The whole table is searched, since a building can have several rows: the camp and the market
    // have two each, the castle one, the others none.
    for (const hub::DecorationRow& row : hub::kDecorations) {
        if (row.on == which)
            addFrameAnimation(button, row.prefix, row.frames, row.position, row.z);
    }
    // The swords move by actions and not by frames, so they have no row in the table.
    if (which == FIGHT)
        addSwords(button);
}

void MainMenuScene::addFrameAnimation(eng::Node* parent, const std::string& prefix, int frames,
                                      eng::Vec2 position, int z) {
    // Frames are numbered from 1: castle_flag_ with 8 frames starts at castle_flag_1.png. Without
    // that first frame the decoration is left out and the building keeps working.
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(prefix + "1.png");
    if (!sprite)
        return;
    sprite->setPosition(position);
    sprite->runAction(Util::CreateAnimationAction(frames, prefix, hub::kDecorationFrameSeconds, true));
    parent->addChild(sprite, z);
}

void MainMenuScene::addSwords(Button* fight) {
    // In the fight button's space: the swords stand at -1 and 31 in English, at 60 and 92 in
    // Chinese. Both use one picture, flipped for the left sword, and each turns about an anchor
    // near a lower corner.
    const float x = Util::sUseEnglish ? kSwordXEnglish : kSwordXChinese;
    struct Sword {
        eng::Vec2 anchor;
        float x;
        float sign;
        bool mirrored;
    };
    for (const Sword& s :
         {Sword{kSwordAnchorLeft, x, -1, true}, Sword{kSwordAnchorRight, x + kSwordGap, 1, false}}) {
        eng::Sprite* sword = eng::Sprite::createWithSpriteFrameName("mainmenu_sword.png");
        if (!sword)
            continue;
        sword->setFlippedX(s.mirrored);
        sword->setAnchorPoint(s.anchor);
        sword->setPosition(s.x, kSwordY);
        sword->runAction(swordSwing(s.sign));
        fight->addChild(sword);
    }
}

// ----- Header -----

void MainMenuScene::createRankBar() {
    m_pRankLabel->setSpacing(kRankSpacing);
    m_pVipLevelLabel->setSpacing(kVipSpacing);
    refreshRankBar();
}

void MainMenuScene::createHeadIcon() {
    const Player& me = *Player::getInstance();
    const std::string frame =
        CardView::getHeadResource(static_cast<Unit::UnitCamp>(me.leaderCamp), me.leaderKind);
    // An empty frame name or a missing frame both leave m_pHeadSprite null and the plate without a
    // head, so later users of the sprite have to test it.
    m_pHeadSprite = frame.empty() ? nullptr : eng::Sprite::createWithSpriteFrameName(frame);
    if (!m_pHeadSprite)
        return;
    m_pHeadSprite->setScale(kHeadScale);
    const eng::Size box = m_pPlayerHead->getContentSize();
    m_pHeadSprite->setPosition(box.width / 2, box.height / 2);
    m_pPlayerHead->addChild(m_pHeadSprite);
}

void MainMenuScene::createNameEditBox() {
    m_pNameField->setFontName(GameConstants::FONT_RESOURCE);
    // A copy, so the size set here does not reach the shared settings.
    eng::TTFConfig config = GameConstants::s_ttfConifgSystem;
    config.fontSize = static_cast<int>(kNamePlateFontSize);
    m_pNameLabel = eng::Label::createWithTTF(config, "", eng::TextHAlignment::Center, kNameWrap);
    // Anchored at the middle of its left edge, so the position below fixes where the label begins,
    // not its centre.
    m_pNameLabel->setAnchorPoint({0, 0.5f});
    m_pNameLabel->setDimensions(kNameBox.width, kNameBox.height);
    m_pNameLabel->setAlignment(eng::TextHAlignment::Center, eng::TextVAlignment::Center);
    showNameOnPlate(*m_pNameLabel, Player::getInstance()->Name);
    m_pNameLabel->setPosition(m_pNameField->getPosition() + kNameOffset);
    // Added to the plate, so the name moves and hides with it.
    m_pPlayerIcon->addChild(m_pNameLabel);
}

void MainMenuScene::createResourceShowLayer() {
    m_pResourceShowLayer = ResourceShowLayer::create();
    const float width = visibleSize().width;
    if (width < kNarrowWidth) {
        m_pResourceShowLayer->setPosition(kNarrowFullBarX, 0);
        // Moving the button 40 to the right inside the bar takes back half of the bar's own 80 to
        // the left.
        Button* back = m_pResourceShowLayer->getBackButton();
        back->setPositionX(back->getPositionX() + kNarrowBackShift);
    } else {
        // With a width of 1136 and a bar 960 wide, x is 568 - 480 + 45 = 133.
        m_pResourceShowLayer->setPosition(
            width / 2 - m_pResourceShowLayer->getContentSize().width / 2 + kFullBarShift, 0);
    }
    // Recorded once the width has decided the place; a later change to the placing has to come
    // before this line.
    m_resourceShowBase = m_pResourceShowLayer->getPosition();
    addChild(m_pResourceShowLayer, kFullBarZ);
}

void MainMenuScene::createResourceDlgLayer() {
    m_pResourceDlgLayer = ResourceDlgLayer::create();
    const float width = visibleSize().width;
    m_pResourceDlgLayer->setPosition(width / 2 - m_pResourceDlgLayer->getContentSize().width / 2, 0);
    // A width of 854 gives a scale of 854 / 960, about 0.89.
    if (width < kNarrowWidth)
        m_pResourceDlgLayer->setScale(width / kNarrowWidth);
    // Starts hidden, but must exist all the same, because updateStaminaOnUI writes to both bars
    // without asking which one is visible.
    m_pResourceDlgLayer->setVisible(false);
    addChild(m_pResourceDlgLayer, kDialogBarZ);
}

void MainMenuScene::useLanguageImages() {
    struct Swap {
        Button* button;
        const char* image;
    };
    // Each branch replaces only the normal pictures of the buttons it names; the others keep what
    // the layout gave them. In English the settings and video buttons stay as they are, in Chinese
    // they are the only two replaced.
    if (Util::sUseEnglish) {
        for (const Swap& s :
             {Swap{m_pGrowStrongerButton, "en_mainmenu_grow_stronger.png"},
              Swap{m_pChargeButton, "en_charge_money.png"}, Swap{m_pGiftBagButton, "en_gift_bag_btn.png"},
              Swap{m_pSignInButton, "en_sign_in_btn.png"}, Swap{m_pLuckyDrawButton, "en_luck_draw_btn.png"},
              Swap{m_pActiveButton, "active_btn_en.png"}, Swap{m_pFreeButton, "mainmenu_free_en.png"}})
            s.button->loadTextureNormal(s.image);
        return;
    }
    m_pSettingsButton->loadTextureNormal("cn_settings_btn.png");
    m_pVideoButton->loadTextureNormal("cn_mainmenu_video.png");
    m_pVideoButton->setScaleY(m_pVideoButton->getScaleY() * kChineseVideoScaleY);
}

// ----- Function icons -----

void MainMenuScene::bindFunctionIcons() {
    // The order is the order of opening: showFuncIcons goes by the index, and
    // showNewFunctionIconTip takes index stage - 1 as the newest. Moving an entry changes the
    // stage at which its button appears.
    m_funcIcons = {m_pSettingsButton, m_pChargeButton,    m_pSignInButton, m_pActiveButton,
                   m_pGiftBagButton,  m_pLuckyDrawButton, m_pVideoButton,  m_pFreeButton};
}

void MainMenuScene::showFuncIcons(bool showNewIconTip) {
    constexpr int kAlwaysShown = 1;
    const int stage = Player::getInstance()->getNormalStage();
    for (int i = 0; i < static_cast<int>(m_funcIcons.size()); ++i) {
        // Stage 0 shows only indexes 0 and 1, the settings and the store. Stage 5 shows indexes 0
        // to 4, and from stage 8 on the whole row is visible.
        const bool visible = i < stage || i <= kAlwaysShown;
        m_funcIcons[i]->setVisible(visible);
        // The glow is not in the row itself; it goes with the gift bag at index 4 and so first
        // shows at stage 5.
        if (m_funcIcons[i] == m_pGiftBagButton)
            m_pChargeGlow->setVisible(visible);
    }
    if (showNewIconTip)
        showNewFunctionIconTip(stage);
}

void MainMenuScene::showNewFunctionIconTip(int stage) {
    // Indexes 0 and 1 are visible from the start and need no pointer, so stage 3 with index 2, the
    // sign-in button, is the first to get one.
    constexpr int kFirstNewIconStage = 3;
    Player& me = *Player::getInstance();
    const int icons = static_cast<int>(m_funcIcons.size());
    // Leaving here records nothing, so a pointer held back by an open screen or a pending
    // reopening is tried again on a later call. The test against the icon count guards the index
    // below: at stage 9, stage - 1 = 8 would lie past the last of eight icons.
    if (stage < kFirstNewIconStage || me.FuncIcon >= stage || s_showLayerType != REOPEN_NONE ||
        stage > icons || m_nLayerCount > 0)
        return;
    m_pNewIconTipTarget = m_funcIcons[stage - 1];
    Tutorial::showClickTip(this, m_pNewIconTipTarget, false, true, Tutorial::ARROW_BELOW);
    // Recorded and saved as soon as the pointer is shown, so a stage gets it once. A jump from
    // stage 3 to 5 points at index 4 and passes over index 3.
    me.FuncIcon = stage;
    me.save2Flash();
}

void MainMenuScene::hideNewFunctionIconTipUnderScreen() {
    // The flag matters when a second screen opens over the first: the overlay is already gone by
    // then, and without this test the check below would take that for a dismissal and drop the
    // target.
    if (!m_pNewIconTipTarget || m_bNewIconTipUnderScreen)
        return;
    // A pointer that something else took away stays away.
    if (!getChildByTag(Tutorial::kClickTipOverlayTag)) {
        m_pNewIconTipTarget = nullptr;
        return;
    }
    // The target is kept and only marked as hidden. FuncIcon already holds this stage, so
    // showNewFunctionIconTip would not point at the icon again.
    Tutorial::hideClickTip(this);
    m_bNewIconTipUnderScreen = true;
}

void MainMenuScene::restoreNewFunctionIconTip() {
    // Waits for the last screen: with two open, closing one leaves m_nLayerCount at 1 and the
    // pointer stays hidden.
    if (!m_bNewIconTipUnderScreen || m_nLayerCount > 0)
        return;
    m_bNewIconTipUnderScreen = false;
    // A pointer that already stands on the hub, such as a tutorial step's, is left alone, and the
    // icon's pointer is then not shown again.
    if (m_pNewIconTipTarget && !getChildByTag(Tutorial::kClickTipOverlayTag))
        Tutorial::showClickTip(this, m_pNewIconTipTarget, false, true, Tutorial::ARROW_BELOW);
}
