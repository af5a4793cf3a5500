// The dashboard's set-up: the layout and its widgets, the labels made here, the slide start, the slots,
// the fight animation and the minimap, and the moves for narrow screens.

#include <string>

#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "battle/MainGameDashBoardTables.h"
#include "battle/UnitRadar.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TextAtlas.h"
#include "menu/TheTrialLayer.h"
#include "platform/JniUtil.h"
#include "util/GameConstants.h"
#include "util/Util.h"

using namespace dashboard;

namespace {

// Builds the dashboard in its hidden starting state, with each set-up step relying on the ones
// before it. The layout is loaded and its widgets are bound first, since nearly everything else
// works through those pointers. The resting places of the panels, pad and minimap are then
// recorded before the parts are moved out of view, and the slide later needs them to bring the
// parts back. The minimap is created from its recorded place, and the corrections for narrow
// screens come last because they change both the parts and their recorded places. A missing
// layout, widget, armature or minimap makes the whole set-up fail.
constexpr int kLayoutZ = 0;
constexpr float kFullBar = 100;

/// Texts of the stage and mode labels.
constexpr const wchar_t* kStagePrefix = L"关卡:";
constexpr const wchar_t* kStagePrefixEn = L"Stage:";
constexpr const wchar_t* kTrialStage = L"关卡:试炼";
constexpr const wchar_t* kTrialStageEn = L"Trial";
constexpr const wchar_t* kModePrefix = L"类型:";

/// The usage-log events of a trial's start, by trial type (the last for any other).
constexpr const char* kTrialEvents[] = {"TRIAL_FOOTMAN", "TRIAL_RIDER", "TRIAL_SHOOTER", "TRIAL_ENDLESS"};
constexpr const char* kTrialDifficultyKey = "DIFFICULTY";

void tint(std::initializer_list<eng::Node*> nodes, const eng::Color3B& colour) {
    for (eng::Node* node : nodes) node->setColor(colour);
}

void moveBy(eng::Node* node, const eng::Vec2& delta) {
    node->setPosition(node->getPosition() + delta);
}

/// The trial's name of that type in the game's language.
std::wstring trialName(int type) {
    const bool en = Util::sUseEnglish;
    switch (type) {
        case TheTrialLayer::TRIAL_FOOTMAN:
            return en ? TheTrialLayer::TRIAL_FOOTMAN_NAME_EN : TheTrialLayer::TRIAL_FOOTMAN_NAME;
        case TheTrialLayer::TRIAL_RIDER:
            return en ? TheTrialLayer::TRIAL_RIDER_NAME_EN : TheTrialLayer::TRIAL_RIDER_NAME;
        case TheTrialLayer::TRIAL_SHOOTER:
            return en ? TheTrialLayer::TRIAL_SHOOTER_NAME_EN : TheTrialLayer::TRIAL_SHOOTER_NAME;
        case TheTrialLayer::TRIAL_NO_END:
            return en ? TheTrialLayer::TRIAL_NO_END_NAME_EN : TheTrialLayer::TRIAL_NO_END_NAME;
        // A type outside the four known ones gives an empty text, so the mode label is made but
        // shows nothing.
        default:
            return {};
    }
}

std::wstring stageText() {
    if (isTrial())
        return Util::sUseEnglish ? kTrialStageEn : kTrialStage;
    std::wstring text = Util::sUseEnglish ? kStagePrefixEn : kStagePrefix;
    // Chapter 2, mission 5 reads "Stage:2-5" in English. Trials returned above, as their text
    // carries no numbers.
    return text + Util::TtoWS(Chapter::s_nCurChapter) + L"-" + Util::TtoWS(Chapter::s_nCurMission);
}

std::wstring modeText() {
    if (isTrial())
        return trialName(TheTrialLayer::getTrialType());
    std::wstring type = MainGame::getPveTypeString(MainGame::s_PvEType);
    // Only the Chinese text gets a prefix; in English the type stands alone.
    return Util::sUseEnglish ? type : kModePrefix + type;
}

}  // namespace

MainGameDashBoard* MainGameDashBoard::create() {
    return eng::create<MainGameDashBoard>();
}

bool MainGameDashBoard::init() {
    if (!eng::Layer::init())
        return false;
    // Registered before `addFightAnimation`, which creates the armature by its name and needs this
    // data to be loaded.
    eng::ArmatureDataManager::getInstance().addArmatureFileInfo(FIGHT_ANIMATION_FILE);
    // The short circuit matters: `bindWidgets` searches below the layout, so it must not run when
    // loading failed.
    if (!loadLayout() || !bindWidgets())
        return false;
    setUpOreAndTimer();
    setUpButtons();
    setUpLabels();
    placeForSlideStart();
    listSlotImages();
    setUpItemCounts();
    addStageAndModeLabels();
    logTrialStart();
    if (!addFightAnimation())
        return false;
    setUpItemButtons();
    // Runs after `setUpItemButtons`, which hides the repair count, and after the labels are bound
    // and filled, so the board's first state comes from the player's real stock.
    refreshSkillBoard();
    useEnglishPictures();
    if (!addRadar())
        return false;
    // Must stay behind `placeForSlideStart` and `addRadar`: it shifts the recorded resting places
    // and uses the minimap without a null test.
    fitNarrowScreen();
    return true;
}

void MainGameDashBoard::onExit() {
    eng::Layer::onExit();
    // The counterpart of the registration in `init`.
    eng::ArmatureDataManager::getInstance().removeArmatureFileInfo(FIGHT_ANIMATION_FILE);
}

bool MainGameDashBoard::loadLayout() {
    m_pLayout = eng::ui::LayoutReader::widgetFromFile(LAYOUT_FILE);
    if (!m_pLayout)
        return false;
    addChild(m_pLayout, kLayoutZ);
    // The dashboard takes the layout's size, from which `addFightAnimation` later works out the
    // centre.
    setContentSize(m_pLayout->getContentSize());
    return true;
}

eng::ui::Widget* MainGameDashBoard::getWidget(std::string_view name) const {
    // Null both before the layout is loaded and when no widget bears the name.
    return m_pLayout ? eng::ui::Helper::seekWidgetByName(m_pLayout, name) : nullptr;
}

bool MainGameDashBoard::bindWidgets() {
    using eng::ui::Button;
    using eng::ui::ImageView;
    using eng::ui::LoadingBar;
    using eng::ui::TextAtlas;
    using eng::ui::Widget;
    Widget* root = m_pLayout;
    // Stores the widget found under the name, or null, in the member and reports whether there was
    // one. The member's own type selects the widget type to look for.
    auto bind = [root]<class T>(T*& member, const char* name) {
        member = eng::ui::Helper::bind<T>(root, name);
        return member != nullptr;
    };
    bool ok = bind(m_pBottomPad, kBottomPad);
    // The single `&` is deliberate: unlike `&&` it evaluates both sides, so every member is
    // assigned even after an earlier widget was not found.
    ok &=
        bind(m_pSpeedUpButton, kSpeedUp) & bind(m_pPauseButton, kPause) & bind(m_pOvercomeButton, kOvercome);
    ok &= bind(m_pSkillFireImage, "Image_skill_fire") & bind(m_pDiamondTotalImage, "Image_diamond_total");
    ok &= bind(m_pTotalDiamondNum, "AtlasLabel_total_diamond_num") &
          bind(m_pMineSkillNum, "AtlasLabel_mine_skill_num");
    ok &= bind(m_pMyFortPanel, "Panel_my_fort") & bind(m_pEnemyFortPanel, "Panel_enemy_fort") &
          bind(m_pTimeBoard, "Panel_time_board");
    ok &= bind(m_pMyFortButton, kMyFortButton) & bind(m_pEnemyFortButton, kEnemyFortButton);
    ok &= bind(m_pAddCastleHpButton, kAddCastleHp) & bind(m_pAddMineButton, kAddMine);
    ok &= bind(m_pMyFortHealthImage, "Image_my_fort_health") &
          bind(m_pEnemyFortHealthImage, "Image_enemy_fort_health");
    ok &= bind(m_pFireBallSkillNum, "AtlasLabel_fire_ball_skill_num") &
          bind(m_pCastleSkillNum, "AtlasLabel_castle_skill_num");
    // Both members are bound to the same layout name, so they point to one image, and hiding it
    // through one hides it for the other.
    ok &= bind(m_pCastleSkillBoard, "Image_castle_skill_board") &
          bind(m_pAddCastleHpBoard, "Image_castle_skill_board");
    ok &= bind(m_pMyFortBar, "ProgressBar_my_fort") & bind(m_pEnemyFortBar, "ProgressBar_enemy_fort");
    ok &= bind(m_pMyFortHp, "AtlasLabel_my_fort_hp") & bind(m_pMyFortMaxHp, "AtlasLabel_my_fort_current_hp");
    ok &= bind(m_pEnemyFortHp, "AtlasLabel_enemy_fort_hp") &
          bind(m_pEnemyFortMaxHp, "AtlasLabel_enemy_fort_total_hp");
    ok &= bind(m_pMineLevel, "AtlasLabel_mine_level") & bind(m_pMinute, "AtlasLabel_minute") &
          bind(m_pSecond, "AtlasLabel_second");
    ok &= bind(m_pMinuteImage, "Image_minute") & bind(m_pSecondImage, "Image_second");
    ok &= bind(m_pMineNum, "AtlasLabel_mine_num") & bind(m_pMineImage, "Image_mine");
    ok &= bind(m_pFireBallSkillBoard, "Image_fire_ball_skill_board") &
          bind(m_pFireSkillBoard, "Image_fire_skill_board");
    ok &= bind(m_pAddCastleHpPrice, "Image_skill_add_castle_hp_price") &
          bind(m_pAddMinePrice, "Image_skill_add_mine_price") & bind(m_pFirePrice, "Image_skill_fire_price");
    ok &= bind(m_pAddCastleHpPriceNum, "AtlasLabel_skill_add_castle_hp_price") &
          bind(m_pAddMinePriceNum, "AtlasLabel_skill_add_mine_price") &
          bind(m_pFirePriceNum, "AtlasLabel_skill_fire_price");
    // One missing widget is enough for false, which stops `init`. The later steps can therefore
    // use these members without null tests.
    return ok;
}

void MainGameDashBoard::setUpOreAndTimer() {
    m_pOvercomeButton->setVisible(false);
    // The still image only marks the place; an animated sprite made below is shown instead.
    m_pMineImage->setVisible(false);
    if (eng::Sprite* ore = eng::Sprite::createWithSpriteFrameName(kMineFirstFrame)) {
        // The position is copied unconverted while the sprite becomes a child of the pad, so it
        // lands on the image only as long as the image uses the pad's coordinates.
        ore->setPosition(m_pMineImage->getPosition());
        auto* glint = dynamic_cast<eng::FiniteTimeAction*>(
            Util::CreateAnimationAction(kMineFrameCount, kMineFramePrefix, kMineFrameDelay, false));
        // A sequence accepts only finite actions, hence the cast. If it yields null, the sprite
        // simply rests on its first frame; otherwise the glint repeats with a pause after each
        // run.
        if (glint)
            ore->runAction(
                eng::RepeatForever::create(eng::Sequence::create(glint, eng::DelayTime::create(kMinePause))));
        m_pBottomPad->addChild(ore);
    }
    m_pTimeBoard->setVisible(false);
    // Each part of the clock is coloured by itself, so the result does not depend on a parent
    // passing its colour on.
    tint({m_pTimeBoard, m_pSecond, m_pSecondImage, m_pMinute, m_pMinuteImage}, kTimerTint);
}

void MainGameDashBoard::setUpButtons() {
    // Pause and speed-up stay hidden while the dashboard is out of view; the end of the slide in
    // deals with the buttons.
    m_pPauseButton->setVisible(false);
    m_pSpeedUpButton->setVisible(false);
    using eng::ui::TouchEventType;
    using eng::ui::Widget;
    // All five share one handler, which tells them apart by the sender. The two item buttons are
    // connected in `setUpItemButtons`.
    for (eng::ui::Button* button :
         {m_pPauseButton, m_pSpeedUpButton, m_pMyFortButton, m_pEnemyFortButton, m_pOvercomeButton})
        button->addTouchEventListener(
            [this](Widget* sender, TouchEventType type) { buttonClicked(sender, type); });
}

void MainGameDashBoard::setUpLabels() {
    m_pMineLevel->setSpacing(kMineLevelSpacing);
    m_pMineLevel->setString(std::to_string(Player::getInstance()->MineLevel));
    for (eng::ui::TextAtlas* label : {m_pMyFortHp, m_pMyFortMaxHp, m_pEnemyFortHp, m_pEnemyFortMaxHp}) {
        label->setSpacing(kFortSpacing);
        // A starting figure, shown until the first hit point update replaces it.
        label->setString("0");
    }
    m_pMineNum->setSpacing(kMineNumSpacing);
    m_pMineNum->setString("0");
}

void MainGameDashBoard::placeForSlideStart() {
    // The resting places must be read before anything is moved, since the slide in returns the
    // parts to them.
    m_myFortPanelHome = m_pMyFortPanel->getPosition();
    m_enemyFortPanelHome = m_pEnemyFortPanel->getPosition();
    m_bottomPadHome = m_pBottomPad->getPosition();
    m_fSlideOffset = kSlideOffset;
    // The fort panels start above their places and the pad below. With the offset of 200, a panel
    // resting at y 500 starts at 700, and a pad resting at y 60 starts at -140.
    const eng::Vec2 up{0, m_fSlideOffset};
    m_pMyFortPanel->setPosition(m_myFortPanelHome + up);
    m_pEnemyFortPanel->setPosition(m_enemyFortPanelHome + up);
    m_pBottomPad->setPosition(m_bottomPadHome - up);
    m_pMapFrame = eng::ui::Helper::bind(m_pLayout, kMapImage);
    // The map frame is optional, unlike the bound widgets: without it the minimap's resting place
    // keeps its default value and set-up goes on.
    if (!m_pMapFrame)
        return;
    // The frame belongs to a parent inside the layout while the minimap will be a child of the
    // dashboard, so the place is converted through world coordinates. This has to happen before
    // the frame is moved up.
    m_radarHome =
        convertToNodeSpace(m_pMapFrame->getParent()->convertToWorldSpace(m_pMapFrame->getPosition()));
    // The frame lies over the minimap, so it travels with it.
    m_pMapFrame->setPosition(m_pMapFrame->getPosition() + up);
}

void MainGameDashBoard::listSlotImages() {
    // Clearing first keeps a repeated call from listing the slots twice.
    m_slotImages.clear();
    const int teamSlots = Player::getInstance()->CardSlot;
    // Counting down puts the leader's slot, number 6, at index 0. An image the layout lacks is
    // skipped, and the following slots then move up one index.
    for (int number = kSlotCount; number >= 1; --number) {
        auto* slot = eng::ui::Helper::bind<eng::ui::ImageView>(
            m_pLayout, std::string(kSlotPrefix) + std::to_string(number));
        if (!slot)
            continue;
        // The player's cards cover the first team slots; the others show that they are locked.
        if (number > kSlotCount - teamSlots)
            slot->setVisible(false);
        // Hidden images are listed too, so an index still leads to its slot. With 4 team slots,
        // numbers 6 to 3 are hidden and 2 and 1 stay visible as locked.
        m_slotImages.push_back(slot);
    }
}

void MainGameDashBoard::setUpItemCounts() {
    const Player& player = *Player::getInstance();
    m_pMyFortBar->setPercent(kFullBar);
    m_pMinute->setSpacing(kTimerSpacing);
    m_pSecond->setSpacing(kTimerSpacing);
    m_pMineSkillNum->setSpacing(kCountSpacing);
    // Go by the values here, not the member names: `m_pMineSkillNum` shows the fire-ball stock,
    // while `m_pFireBallSkillNum` below shows the ore packs.
    m_pMineSkillNum->setString(std::to_string(player.SkillFireNum));
    // The diamond total is filled in but starts hidden, both picture and figure.
    m_pDiamondTotalImage->setVisible(false);
    m_pTotalDiamondNum->setVisible(false);
    m_pTotalDiamondNum->setSpacing(kCountSpacing);
    m_pTotalDiamondNum->setString(std::to_string(player.getDiamond()));
    m_pFireBallSkillNum->setSpacing(kCountSpacing);
    m_pFireBallSkillNum->setString(std::to_string(player.SkillGetMineNum));
    m_pCastleSkillNum->setSpacing(kCountSpacing);
    m_pCastleSkillNum->setString(std::to_string(player.SkillGetCastleHpNum));
}

void MainGameDashBoard::addStageAndModeLabels() {
    auto makeLabel = [this](const std::wstring& text, const eng::Vec2& position) {
        // The font configuration is shared and keeps this size afterwards, so other code using it
        // has to set its own size first.
        GameConstants::s_ttfConifg.fontSize = kTextSize;
        eng::Label* label = eng::Label::createWithTTF(GameConstants::s_ttfConifg, Util::ws2Utf8(text));
        label->setColor(kLabelColour);
        label->setPosition(position);
        // As children of the pad the labels slide along with it, and their positions are in the
        // pad's coordinates.
        m_pBottomPad->addChild(label);
        return label;
    };
    m_pStageLabel = makeLabel(stageText(), kStageLabelPosition);
    m_pModeLabel = makeLabel(modeText(), kModeLabelPosition);
}

void MainGameDashBoard::logTrialStart() {
    if (!isTrial())
        return;
    constexpr int kLastEvent = static_cast<int>(std::size(kTrialEvents)) - 1;
    const int type = TheTrialLayer::getTrialType();
    // Types 0 to 2 pick their own event, and everything else, such as 3, 7 or -1, falls to index
    // 3, "TRIAL_ENDLESS". The table's order must therefore follow the trial type numbers.
    const char* event = kTrialEvents[type >= 0 && type < kLastEvent ? type : kLastEvent];
    JniUtil::eventLog(event, kTrialDifficultyKey, std::to_string(TheTrialLayer::getDifficulty()));
}

bool MainGameDashBoard::addFightAnimation() {
    m_pFightAnimation = eng::Armature::create(FIGHT_ARMATURE);
    if (!m_pFightAnimation)
        return false;
    const eng::Size size = getContentSize();
    m_pFightAnimation->setPosition(size.width / 2, size.height / 2);
    // Created ahead of time but kept invisible until `showFightAnimation` is called for the
    // opening.
    m_pFightAnimation->setVisible(false);
    addChild(m_pFightAnimation, kFightAnimationZ);
    // Events set on the animation's frames are passed on to `frameEvent`.
    m_pFightAnimation->getAnimation()->setFrameEventCallFunc(
        [this](eng::Bone* bone, const std::string& event, int origin, int current) {
            frameEvent(bone, event, origin, current);
        });
    return true;
}

void MainGameDashBoard::setUpItemButtons() {
    // The pulse starts now although the button is hidden below, so the button is already pulsing
    // whenever it is made visible.
    m_pAddCastleHpButton->runAction(
        eng::RepeatForever::create(eng::Sequence::create(eng::ScaleTo::create(kPulseHalfTime, kRepairPeak),
                                                         eng::ScaleTo::create(kPulseHalfTime, kRepairRest))));
    using eng::ui::TouchEventType;
    using eng::ui::Widget;
    auto onClick = [this](Widget* sender, TouchEventType type) { buttonClicked(sender, type); };
    m_pAddCastleHpButton->addTouchEventListener(onClick);
    const Player& player = *Player::getInstance();
    // Packs are offered beyond the first stage that has them, or earlier if the player already
    // owns one. Otherwise the button is hidden and gets no listener, so making it visible later
    // would not be enough to make it work.
    if (player.getNormalStage() > kFirstStageWithOrePack || player.SkillGetMineNum > 0)
        m_pAddMineButton->addTouchEventListener(onClick);
    else
        m_pAddMineButton->setVisible(false);
    m_pAddCastleHpButton->setVisible(false);
    m_pCastleSkillBoard->setVisible(false);
}

void MainGameDashBoard::useEnglishPictures() {
    if (!Util::sUseEnglish)
        return;
    m_pMinuteImage->loadTexture(kMinuteTextEn);
    m_pSecondImage->loadTexture(kSecondTextEn);
    // These drops are relative moves, so on a narrow screen the shift in `fitNarrowScreen` adds to
    // them instead of replacing them.
    moveBy(m_pMinuteImage, {0, -kEnglishTimerDrop});
    moveBy(m_pSecondImage, {0, -kEnglishTimerDrop});
    m_pSpeedUpButton->loadTextureNormal(kSpeedUpOnEn);
    // Held down it shows the same words.
    m_pSpeedUpButton->loadTexturePressed(kSpeedUpOffEn);
}

bool MainGameDashBoard::addRadar() {
    m_pRadar = UnitRadar::create();
    if (!m_pRadar)
        return false;
    // The minimap starts raised by the same offset as its frame, so the two stay aligned during
    // the slide.
    m_pRadar->setPosition(m_radarHome + eng::Vec2{0, m_fSlideOffset});
    addChild(m_pRadar, kRadarZ);
    return true;
}

void MainGameDashBoard::fitNarrowScreen() {
    if (!isNarrowScreen())
        return;
    m_pRadar->setScale(kNarrowRadarScale);
    // Frame and minimap get the same scale, or the frame would no longer fit around the map.
    if (m_pMapFrame)
        m_pMapFrame->setScale(kNarrowRadarScale);
    if (eng::Sprite* frame = m_pRadar->getViewFrame())
        frame->setVisible(false);
    // The clock's figures and pictures move together by one shift, but only the pictures are
    // scaled afterwards.
    for (eng::Node* node : {static_cast<eng::Node*>(m_pMinute), static_cast<eng::Node*>(m_pSecond),
                            static_cast<eng::Node*>(m_pMinuteImage), static_cast<eng::Node*>(m_pSecondImage)})
        moveBy(node, kNarrowTimerShift);
    m_pMinuteImage->setScale(kNarrowTimerTextScale);
    m_pSecondImage->setScale(kNarrowTimerTextScale);
    moveBy(m_pOvercomeButton, kNarrowOvercomeShift);
    m_pMyFortPanel->setScale(kNarrowPanelScale);
    m_pEnemyFortPanel->setScale(kNarrowPanelScale);
    // The panels and the pad are out of view at this point, so this shifts their starting places.
    // The same shift is added to the resting places below; with only one of the two, the slide
    // would no longer cover exactly its offset.
    moveBy(m_pMyFortPanel, kNarrowMyPanelShift);
    moveBy(m_pEnemyFortPanel, kNarrowEnemyPanelShift);
    moveBy(m_pBottomPad, kNarrowPadShift);
    // The pad comes to rest there, and its card slots with it.
    m_bottomPadHome += kNarrowPadShift;
    // If the panel's start moves 30 to the right, for example, its rest moves 30 as well, and the
    // slide stays purely vertical.
    m_myFortPanelHome += kNarrowMyPanelShift;
    m_enemyFortPanelHome += kNarrowEnemyPanelShift;
    // No resting place is recorded for these two buttons, so a single move is enough.
    moveBy(m_pPauseButton, kNarrowButtonShift);
    moveBy(m_pSpeedUpButton, kNarrowButtonShift);
}
