/*
 * Lays out the stage panel of the battle preparation, with enemy cards, stage name, stars, stamina
 * cost and attempts left, for campaign stages and the trial alike. Setup reads the attempts, binds
 * the widgets, then adds enemies and texts at positions the binding stored. After that, control
 * comes from button presses and from a per-frame poll for finished purchases. Campaign attempts
 * live in the player's lists with a working copy in the layer, while trial attempts are read from
 * Player directly. Sweeping and buying both compare diamonds with the price first and open the
 * shop with the shortfall when there are too few.
 */
#include "preparation/BattlePreparePvEInfoLayer.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "battle/MainGame.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "data/TrialConfig.h"
#include "engine/core/CreateSetUp.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/system/Clock.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"
#include "menu/TheTrialLayer.h"
#include "preparation/BattlePreparingLayer.h"
#include "shop/ShopLayer.h"
#include "shop/VipLayer.h"
#include "ui/common/PopDialogContentFactory.h"
#include "ui/common/PopDialogLayer.h"
#include "ui/common/ResourceDlgLayer.h"
#include "ui/common/ToastLayer.h"
#include "ui/common/Tutorial.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

constexpr eng::Color3B kBrown{130, 68, 12};
constexpr eng::Color3B kHardColor{200, 68, 12};
constexpr eng::Color3B kHellColor{255, 0, 255};
// Negative spacing draws the digits of the number labels closer together.
constexpr float kAtlasSpacing = -5;
constexpr float kCostSpacing = -3;
constexpr int kChanceFontSize = 22;
constexpr int kStaminaFontSizeEnglish = 24;
constexpr int kLineFontSize = 22;
constexpr float kLineWidth = 200;
constexpr eng::Size kContentBox{275, 60};
constexpr float kNameDrop = 3;
constexpr float kContentDrop = 20;
constexpr int kLineZ = 1;
constexpr int kEnemyZ = 1;
// Above kEnemyZ, so that the boss mark is drawn over the leader's card.
constexpr int kBossZ = 2;
// Applied only on normal campaign stages, where the row of attempts is not shown.
constexpr float kClearShiftNormal = -90;
constexpr float kEnglishAttemptsShift = 30;
// Added to kEnglishAttemptsShift in the trial, so the numbers move 30 on a stage and 50 in the
// trial.
constexpr float kEnglishTrialShift = 20;
constexpr float kHintShiftEnglish = -15;
/// The board reaches down this far below the panel's origin, to the collection's lower edge.
constexpr float kBoardBelowOrigin = 131;

constexpr int kPanelNoticeZ = 999;
constexpr int kHubNoticeZ = 10000;
constexpr int kDialogZ = 305;
// Either this VIP level or a normal stage above kSweepNormalStage opens the sweep; both are not
// needed.
constexpr int kSweepVipLevel = 3;
constexpr int kSweepNormalStage = 10;
// Pressing the counter button at this tutorial step moves the tutorial on; closing a dialog at
// kFightPointerStep then shows the next hint.
constexpr int kCounterStep = 20;
constexpr int kFightPointerStep = 21;

constexpr const char* kDrawSound = "Audio/MainMenu/draw_card";
constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr const char* kPaidSound = "Audio/MainMenu/mission_ok_click";
constexpr const char* kBossFrame = "boss.png";

constexpr const char* kChanceEnglish = "Chances:";
constexpr const char* kHintEnglish = "Check details by long press";
constexpr const char* kCostEnglish = "COST:";
constexpr const char* kContentChinese = "敌方阵容：";
constexpr const char* kContentEnglish = "Enemy team:";
constexpr const char* kTrialNameChinese = "关卡：英雄试炼";
constexpr const char* kTrialNameEnglish = "Stage: Trial";
constexpr const char* kStageNameChinese = "关卡：";
constexpr const char* kStageNameEnglish = "Stage ";

/// The engine's random device as a generator for `std::shuffle`.
struct DeviceBits {
    using result_type = std::uint32_t;
    // std::shuffle needs the bounds as static constexpr functions, and they must cover the full
    // range the call operator can return, here all 32 bits.
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return UINT32_MAX; }
    result_type operator()() const { return eng::randomDevice(); }
};

Player& player() {
    return *Player::getInstance();
}

bool inTrial() {
    return MainGame::s_mainGameType == MainGame::MAIN_GAME_TRIAL;
}

bool hardOrHell() {
    return Chapter::s_gameDifficulty == Chapter::HARD || Chapter::s_gameDifficulty == Chapter::HELL;
}

// Returns the player's own list by reference, so writes through it change what save2Flash is later
// asked to store. Normal stages share ClearChance with hard ones here, but their count never
// blocks a sweep, as the checks ask hardOrHell() first.
std::vector<int>& stageAttemptList() {
    return Chapter::s_gameDifficulty == Chapter::HELL ? player().HellClearChance : player().ClearChance;
}

// Changes visibility and touch together, so a hidden button does not react to presses.
// setButtonState relies on this when it later asks isVisible().
void setUsable(eng::ui::Button* button, bool usable) {
    if (!button)
        return;
    button->setVisible(usable);
    button->setTouchEnabled(usable);
}

// Moves relative to the present place, so calling it twice shifts twice; callers must run it once
// per node.
void shiftX(eng::Node* node, float dx) {
    if (node)
        node->setPositionX(node->getPositionX() + dx);
}

}  // namespace

// The setter runs on the new layer through createSetUp, which hands it the owning preparation
// layer. The pointer may be null, and the methods that use it check for that.
BattlePreparePvEInfoLayer* BattlePreparePvEInfoLayer::create(BattlePreparingLayer* preparation) {
    return eng::createSetUp<BattlePreparePvEInfoLayer>(
        [preparation](BattlePreparePvEInfoLayer& layer) { layer.m_pPreparation = preparation; });
}

BattlePreparePvEInfoLayer::~BattlePreparePvEInfoLayer() = default;

// The order matters: initWidgets shows the attempts that initClearChanceNum reads, and the enemies
// and texts are placed from positions initWidgets stores. Any failure before that ends setup with
// false.
bool BattlePreparePvEInfoLayer::init() {
    if (!eng::Layer::init())
        return false;
    initClearChanceNum();
    if (!initWidgets())
        return false;
    showEnemyCardInfo();
    showMissionInfo();
    // Starts the frame updates that collect purchases reported by the host.
    scheduleUpdate();
    return true;
}

// ----- Attempts -----

void BattlePreparePvEInfoLayer::initClearChanceNum() {
    // Stages count from 1 and entries from 0, so stage 3 reads entry 2; a stage of 0 or less reads
    // entry 0. A stage beyond the end of the list has not been recorded yet and counts as having
    // full attempts.
    const std::vector<int>& list = stageAttemptList();
    const auto entry = static_cast<std::size_t>(std::max(0, Chapter::getCurStage() - 1));
    m_nChanceLeft = entry < list.size() ? list[entry] : kFullAttempts;
    m_nChanceTotal = kFullAttempts;
}

// The trial count is kept in Player, not in m_nChanceLeft, which holds the campaign stage's count
// even while the trial is open.
int BattlePreparePvEInfoLayer::getChanceNum() const {
    return inTrial() ? Player::getTrialChance() : m_nChanceLeft;
}

int BattlePreparePvEInfoLayer::getTotalChanceNum() const {
    return inTrial() ? kFullAttempts : m_nChanceTotal;
}

// In the trial the cost grows with the difficulty: difficulty 3 costs 3 + 5 = 8. This value is for
// display; the sweep charges the stage cost itself, as its button is hidden in the trial.
int BattlePreparePvEInfoLayer::getStaminaCost() {
    if (inTrial())
        return TheTrialLayer::getDifficulty() + 5;
    return Chapter::getCurStageStaminaCost();
}

int BattlePreparePvEInfoLayer::getStarNum() {
    return Util::getStageStarNumber(Chapter::s_gameDifficulty, Chapter::getCurStage());
}

// Writes the count into the list of the current difficulty, growing it when the stage has no entry
// yet. A stage below 1 has no entry and is ignored. New entries start with full attempts, so
// stages skipped over are not shown as used up.
void BattlePreparePvEInfoLayer::storeStageAttempts(int count) {
    std::vector<int>& list = stageAttemptList();
    const int stage = Chapter::getCurStage();
    if (stage < 1)
        return;
    // The list grows until it holds the entry and has an even length. For stage 3 and an empty
    // list, entry is 2, four entries are added and list[2] is then overwritten with the count.
    const auto entry = static_cast<std::size_t>(stage - 1);
    while (list.size() <= entry || list.size() % 2 != 0) list.push_back(kFullAttempts);
    list[entry] = count;
}

// Keeps the working copy, the label and the player's list in step, then saves. Sweeps pass -1 and
// a purchase passes kFullAttempts. It is for campaign stages only, since trial attempts are stored
// elsewhere.
void BattlePreparePvEInfoLayer::updateClearChance(int delta) {
    m_nChanceLeft += delta;
    if (m_pChanceLeft)
        m_pChanceLeft->setString(std::to_string(m_nChanceLeft));
    storeStageAttempts(m_nChanceLeft);
    player().save2Flash();
}

// ----- Widgets -----

bool BattlePreparePvEInfoLayer::initWidgets() {
    // A missing layout file or widget fails the whole setup. The code after this point uses the
    // bound pointers without checking them.
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!m_pRoot || !bindWidgets())
        return false;
    // Must come before the enemy positions are computed below, because they add the root's
    // position.
    m_pRoot->setPosition({0, -kBoardBelowOrigin});
    addChild(m_pRoot);
    setContentSize(m_pRoot->getContentSize());

    using eng::ui::TouchEventType;
    using eng::ui::Widget;
    // The listeners capture this; they sit on buttons inside the layer's own widget tree.
    m_pClearButton->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { clearButtonClicked(sender, type); });
    m_pBuyButton->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { buyButtonClicked(sender, type); });
    m_pOvercomeButton->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { overcomeButtonClicked(sender, type); });

    m_pChanceLabel->setFontName(GameConstants::FONT_RESOURCE);
    m_pChanceLabel->setFontSize(kChanceFontSize);
    m_pChanceLabel->setTextColor(eng::Color4B(kBrown));
    m_pChanceLabel->setAnchorPoint({0, 0.5f});
    for (eng::ui::TextAtlas* atlas : {m_pChanceLeft, m_pChanceTotal}) {
        atlas->setSpacing(kAtlasSpacing);
        atlas->setColor(kBrown);
    }
    m_pStaminaLabel->setFontName(GameConstants::FONT_RESOURCE);
    m_pStaminaLabel->setTextColor(eng::Color4B(kBrown));
    m_pStaminaCost->setSpacing(kCostSpacing);
    m_pStaminaCost->setColor(kBrown);

    // Everything about attempts starts hidden. setButtonState and showAttempts then reveal what
    // the mode calls for, and on normal stages the row stays hidden unless the hint takes the
    // label.
    m_pBuyButton->setVisible(false);
    m_pBuyButton->setTouchEnabled(false);
    for (eng::Node* node : {static_cast<eng::Node*>(m_pChanceLabel), static_cast<eng::Node*>(m_pChanceLeft),
                            static_cast<eng::Node*>(m_pSlash), static_cast<eng::Node*>(m_pChanceTotal),
                            static_cast<eng::Node*>(m_pBuyText20), static_cast<eng::Node*>(m_pBuyText50)})
        node->setVisible(false);
    if (Chapter::s_gameDifficulty == Chapter::NORMAL && !inTrial())
        shiftX(m_pClearButton, kClearShiftNormal);

    // The order counts: language first sets captions and shifts, setButtonState may then show the
    // hint in the still hidden chance label, and showAttempts reveals the row last. Were
    // showAttempts to come first, the label's visibility would no longer tell setButtonState
    // whether the hint may use it.
    useLanguage();
    setButtonState();
    showAttempts();
    m_pStaminaCost->setString(std::to_string(getStaminaCost()));
    showStars();
    // Places are gathered in name order, from Image_card_1 up, and the first belongs to the
    // leader. A missing one is left out, so there may be fewer than kEnemyPlaces. Each is
    // converted to the layer's coordinates: a place at y 200 in the panel is stored as 200 - 131 =
    // 69.
    for (int n = 1; n <= kEnemyPlaces; ++n)
        if (eng::ui::Widget* place =
                eng::ui::Helper::seekWidgetByName(m_pRoot, "Image_card_" + std::to_string(n)))
            m_enemyPositions.push_back(m_pRoot->getPosition() + place->getPosition());
    return true;
}

// Finds the widgets by their names in the layout, so renaming one there makes this return false.
// The name and content labels are used only for their positions; showMissionInfo adds its own
// labels at those spots.
bool BattlePreparePvEInfoLayer::bindWidgets() {
    using eng::ui::Helper;
    m_pClearButton = Helper::bind<eng::ui::Button>(m_pRoot, "Button_clear");
    m_pBuyButton = Helper::bind<eng::ui::Button>(m_pRoot, "Button_buy");
    m_pOvercomeButton = Helper::bind<eng::ui::Button>(m_pRoot, "Button_overcome");
    m_pChanceLabel = Helper::bind<eng::ui::Text>(m_pRoot, "Label_chance");
    m_pChanceLeft = Helper::bind<eng::ui::TextAtlas>(m_pRoot, "AtlasLabel_chance_left");
    m_pSlash = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_fenge");
    m_pChanceTotal = Helper::bind<eng::ui::TextAtlas>(m_pRoot, "AtlasLabel_chance_total");
    m_pBuyText20 = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_buy_text_20");
    m_pBuyText50 = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_buy_text_50");
    m_pStaminaLabel = Helper::bind<eng::ui::Text>(m_pRoot, "Label_stamina");
    m_pStaminaCost = Helper::bind<eng::ui::TextAtlas>(m_pRoot, "AtlasLabel_stamine_cost");
    m_pClearText = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_clear_text");
    auto* name = Helper::bind<eng::ui::Widget>(m_pRoot, "Label_city_name");
    auto* content = Helper::bind<eng::ui::Widget>(m_pRoot, "Label_city_info_limited");
    for (int n = 0; n < 3; ++n) {
        // Widget names count from 1 while the arrays count from 0: m_stars[0] is Image_star_1.
        m_stars[n] = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_star_" + std::to_string(n + 1));
        m_darkStars[n] =
            Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_star_dark_" + std::to_string(n + 1));
        if (!m_stars[n] || !m_darkStars[n])
            return false;
    }
    if (!m_pClearButton || !m_pBuyButton || !m_pOvercomeButton || !m_pChanceLabel || !m_pChanceLeft ||
        !m_pSlash || !m_pChanceTotal || !m_pBuyText20 || !m_pBuyText50 || !m_pStaminaLabel ||
        !m_pStaminaCost || !m_pClearText || !name || !content)
        return false;
    // Stored relative to the panel; showMissionInfo adds the panel's position. A name label at y
    // 100 is stored as 97, and a content label at the same height as 80.
    m_nameHome = name->getPosition() + eng::Vec2{0, -kNameDrop};
    m_contentHome = content->getPosition() + eng::Vec2{0, -kContentDrop};
    return true;
}

// Runs once, during setup: the shifts are relative, so a second run would move the numbers again.
// Without English the layout's own textures and positions stay.
void BattlePreparePvEInfoLayer::useLanguage() {
    if (!Util::sUseEnglish)
        return;
    m_pBuyText50->loadTexture("en_buy_text_50.png");
    m_pBuyText20->loadTexture("en_buy_text_20.png");
    m_pClearText->loadTexture("en_clear_text.png");
    m_pStaminaLabel->setString(kCostEnglish);
    m_pStaminaLabel->setFontSize(kStaminaFontSizeEnglish);
    const float shift = kEnglishAttemptsShift + (inTrial() ? kEnglishTrialShift : 0);
    for (eng::Node* node : {static_cast<eng::Node*>(m_pChanceLeft), static_cast<eng::Node*>(m_pSlash),
                            static_cast<eng::Node*>(m_pChanceTotal)})
        shiftX(node, shift);
    // Hard and hell stages share the trial's caption.
    if (hardOrHell() || inTrial())
        m_pChanceLabel->setString(kChanceEnglish);
}

// Only modes with limited attempts show the row. The trial and the stages have different prices,
// hence the choice between the two price images.
void BattlePreparePvEInfoLayer::showAttempts() {
    if (!hardOrHell() && !inTrial())
        return;
    m_pBuyText20->setVisible(!inTrial());
    m_pBuyText50->setVisible(inTrial());
    m_pChanceLabel->setVisible(true);
    m_pChanceLeft->setVisible(true);
    m_pChanceLeft->setString(std::to_string(getChanceNum()));
    m_pSlash->setVisible(true);
    m_pChanceTotal->setVisible(true);
    m_pChanceTotal->setString(std::to_string(getTotalChanceNum()));
}

// Lights the stars earned and shows dark ones for the rest. With two stars, places 0 and 1 are lit
// and place 2 is dark. The trial has no star rating, so both sets are hidden.
void BattlePreparePvEInfoLayer::showStars() {
    m_nStars = getStarNum();
    for (int n = 0; n < 3; ++n) {
        m_stars[n]->setVisible(!inTrial() && m_nStars >= n + 1);
        m_darkStars[n]->setVisible(!inTrial() && m_nStars < n + 1);
    }
}

// Decides which of the two buttons can be used, and is called again whenever the attempts change.
// In the trial only buying is offered, and only with no attempts left. On a stage the buy button
// takes the sweep button's place once a hard or hell stage runs out.
void BattlePreparePvEInfoLayer::setButtonState() {
    if (inTrial()) {
        setUsable(m_pClearButton, false);
        setUsable(m_pBuyButton, Player::getTrialChance() <= 0);
        return;
    }
    const bool outOfAttempts = hardOrHell() && m_nChanceLeft <= 0;
    setUsable(m_pClearButton, !outOfAttempts);
    setUsable(m_pBuyButton, outOfAttempts);
    // A stage without a star cannot be swept. This comes after the general rule so that it can
    // override it.
    if (getStarNum() == 0)
        setUsable(m_pClearButton, false);
    // On a normal stage with no star both buttons are gone, and the free label carries a hint
    // about a long press. The test that the label is still hidden makes this happen once, so later
    // calls do not shift it again.
    if (Chapter::s_gameDifficulty == Chapter::NORMAL && !m_pClearButton->isVisible() &&
        !m_pBuyButton->isVisible() && !m_pChanceLabel->isVisible()) {
        m_pChanceLabel->setVisible(true);
        if (Util::sUseEnglish) {
            m_pChanceLabel->setString(kHintEnglish);
            shiftX(m_pChanceLabel, kHintShiftEnglish);
        } else {
            m_pChanceLabel->setString(Util::ws2Utf8(CHANCE_TEXT));
        }
    }
}

// ----- The enemy team and the texts -----

std::vector<std::pair<int, int>> BattlePreparePvEInfoLayer::enemyList() {
    // Returns pairs of camp and card index, leader first. A campaign stage reads its fixed team
    // from a table; a stage outside the table gives an empty team, and the panel then shows no
    // cards.
    if (!inTrial()) {
        const int stage = Chapter::getCurStage();
        std::vector<std::pair<int, int>> pairs;
        if (stage >= 1 && stage <= static_cast<int>(Chapter::MISSION_ENEMY.size()))
            for (const auto& [camp, index] : Chapter::MISSION_ENEMY[static_cast<std::size_t>(stage - 1)])
                pairs.emplace_back(static_cast<int>(camp), index);
        return pairs;
    }
    // The shuffled tables keep their order, so the battle that follows meets the same leader.
    const int difficulty = TheTrialLayer::getDifficulty();
    // Here the whole list is shuffled in place, before getTrialEnemyCards is asked for the team.
    if (TheTrialLayer::isNoEndTrial()) {
        std::shuffle(TrialConfig::TRIAL_NO_END_ENEMY.begin(), TrialConfig::TRIAL_NO_END_ENEMY.end(),
                     DeviceBits{});
    } else if (difficulty >= 1) {
        // Shuffles the row of this difficulty in all three tables, whichever trial type is open;
        // difficulty 2 means row 1. A table too short for the difficulty is passed over.
        for (std::vector<Chapter::EnemyList>* table :
             {&TrialConfig::TRIAL_FOOTMAN_ENEMY, &TrialConfig::TRIAL_RIDER_ENEMY,
              &TrialConfig::TRIAL_SHOOTER_ENEMY})
            if (static_cast<std::size_t>(difficulty) <= table->size()) {
                Chapter::EnemyList& list = (*table)[static_cast<std::size_t>(difficulty - 1)];
                std::shuffle(list.begin(), list.end(), DeviceBits{});
            }
    }
    std::vector<std::pair<int, int>> pairs;
    for (const auto& [camp, index] :
         TrialConfig::getTrialEnemyCards(TheTrialLayer::getTrialType(), difficulty))
        pairs.emplace_back(static_cast<int>(camp), index);
    return pairs;
}

// Plain pointers for the caller: the layer keeps the owning references, and showEnemyCardInfo
// drops its own when it builds a new team, so a returned pointer should not be kept past that.
std::vector<Card*> BattlePreparePvEInfoLayer::getEnemyCards() const {
    std::vector<Card*> cards;
    for (const eng::Ref<Card>& card : m_enemyCards) cards.push_back(card.get());
    return cards;
}

// Rebuilds the team from nothing, so it can be called again. In the trial each call shuffles the
// enemies anew.
void BattlePreparePvEInfoLayer::showEnemyCardInfo() {
    m_enemyCards.clear();
    // The views are children of the layer, so they are taken off it before the list of pointers to
    // them is cleared.
    for (CardView* view : m_enemyViews) view->removeFromParentAndCleanup(true);
    m_enemyViews.clear();

    const std::vector<std::pair<int, int>> pairs = enemyList();
    const bool noEnd = inTrial() && TheTrialLayer::isNoEndTrial();
    for (std::size_t n = 0; n < pairs.size(); ++n) {
        const bool leader = n == 0;
        // Level and stars depend on whether the card leads the team, which is true only for the
        // first pair. The trial keeps the level but replaces the stars below.
        const int level = Card::getEnemyLevel(leader);
        int stars = Card::getEnemyStars(leader);
        // In the endless trial the stars follow the player's progress, one for each full chapter's
        // worth of stages passed, by integer division. At stage 1 that gives 0, which is raised to
        // 1.
        if (noEnd)
            stars = std::max(1, (player().getNormalStage() - 1) / Chapter::kStagesPerChapter);
        else if (inTrial())
            stars = TheTrialLayer::getDifficulty();
        if (eng::Ref<Card> card = Card::createEnemyCard(pairs[n].first, pairs[n].second, level, stars))
            m_enemyCards.push_back(card);
    }

    // Stops at the shorter of the two lists: cards beyond the places found are kept in
    // m_enemyCards but not drawn.
    for (std::size_t n = 0; n < m_enemyCards.size() && n < m_enemyPositions.size(); ++n) {
        // In the endless trial the cards are drawn as unknown enemies, so the player does not see
        // whom they will meet.
        CardView* view = m_enemyCards[n]->createCardView(
            noEnd ? CardView::CARD_VIEW_TYPE_UNKNOWN_ENEMY : CardView::CARD_VIEW_TYPE_DROP, false);
        if (!view)
            continue;
        view->setPosition(m_enemyPositions[n]);
        view->setScale(kEnemyScale);
        addChild(view, kEnemyZ);
        m_enemyViews.push_back(view);
        if (n == 0)
            if (eng::Sprite* boss = eng::Sprite::createWithSpriteFrameName(kBossFrame)) {
                boss->setPosition(m_enemyPositions[n]);
                addChild(boss, kBossZ);
            }
    }
}

// Builds the two text lines. It needs the panel and the two home positions, so it runs after
// initWidgets.
void BattlePreparePvEInfoLayer::showMissionInfo() {
    const bool english = Util::sUseEnglish;
    std::string name;
    if (inTrial()) {
        name = english ? kTrialNameEnglish : kTrialNameChinese;
    } else {
        // Chapter 2, mission 5 reads "Stage 2-5" in English.
        name = std::string(english ? kStageNameEnglish : kStageNameChinese) +
               std::to_string(Chapter::s_nCurChapter) + "-" + std::to_string(Chapter::s_nCurMission);
    }
    eng::Color3B colour = kBrown;
    if (Chapter::s_gameDifficulty == Chapter::HELL)
        colour = kHellColor;
    else if (Chapter::s_gameDifficulty == Chapter::HARD)
        colour = kHardColor;

    // The font settings are shared, so the size is set right before the labels are made from them.
    GameConstants::s_ttfConifg.fontSize = kLineFontSize;
    m_pNameLine =
        eng::Label::createWithTTF(GameConstants::s_ttfConifg, name, eng::TextHAlignment::Center, kLineWidth);
    m_pNameLine->setColor(colour);
    m_pNameLine->setAnchorPoint({0, 0.5f});
    m_pNameLine->setPosition(m_pRoot->getPosition() + m_nameHome);
    addChild(m_pNameLine, kLineZ);

    m_pContentLine =
        eng::Label::createWithTTF(GameConstants::s_ttfConifg, english ? kContentEnglish : kContentChinese,
                                  eng::TextHAlignment::Center, kLineWidth);
    m_pContentLine->setColor(kBrown);
    // Anchored at its top left corner, so the text runs right and down from the stored position.
    m_pContentLine->setAnchorPoint({0, 1});
    m_pContentLine->setDimensions(kContentBox.width, kContentBox.height);
    m_pContentLine->setAlignment(eng::TextHAlignment::Left);
    m_pContentLine->setPosition(m_pRoot->getPosition() + m_contentHome);
    addChild(m_pContentLine, kLineZ);
}

// ----- Purchases reported by the host and the dialogs -----

void BattlePreparePvEInfoLayer::update(float /*dt*/) {
    // Takes one reported pack index per frame, limited to the range from the first coin pack to
    // the last pack. Host threads only leave reports, and the granting happens here, on the frame
    // update. With nothing to take, the frame ends at once.
    const int index = ShopLayer::s_paymentsDone.take(ShopLayer::kFirstCoinPack, ShopLayer::kLastPack);
    if (index == PaymentReports::kNone)
        return;
    const bool vipRose = ShopLayer::grantPaidCoinOrDiamond(index);
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    if (vipRose && hub) {
        // The VIP dialog needs the hub to hang on; without a hub the goods are still granted and
        // the sound is played.
        m_bVipDialog = true;
        Util::showPopDialog(hub, this, kDialogZ, PopDialogLayer::OK_ONLY);
    }
    if (hub)
        hub->refreshUI();
    Util::playSound(kPaidSound);
}

// The layer opens two kinds of dialog, and the flags tell which content is wanted. The counter
// flag is tested first and reset as it is used, so the next dialog starts clean; without it the
// VIP content is made.
eng::Ref<eng::Node> BattlePreparePvEInfoLayer::createPopDialogContent() {
    if (m_bCounterDialog) {
        m_bCounterDialog = false;
        return PopDialogContentFactory::createContent(PopDialogContentFactory::COUNTER_CHART, 0);
    }
    m_bVipDialog = false;
    return PopDialogContentFactory::createContent(PopDialogContentFactory::GAIN_VIP, 0);
}

// Either dialog's OK arrives here, but only the tutorial step gives it something to do: at step 21
// the preparation layer shows its tutorial hint.
void BattlePreparePvEInfoLayer::popDialogOkButtonClicked() {
    if (Tutorial::s_tutorialStep == kFightPointerStep && m_pPreparation)
        m_pPreparation->showTutorialInBattlePrepare();
}

void BattlePreparePvEInfoLayer::overcomeButtonClicked(eng::Object* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended)
        return;
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    // Set before the dialog is opened, because createPopDialogContent reads it to choose the
    // content.
    m_bCounterDialog = true;
    // The hub is the preferred parent; the layer itself stands in when there is none.
    Util::showPopDialog(hub ? static_cast<eng::Node*>(hub) : this, this, kDialogZ, PopDialogLayer::OK_ONLY);
    // At step 20 this press is what the tutorial waits for, so the step moves on and the hub's
    // click tip goes away.
    if (Tutorial::s_tutorialStep == kCounterStep) {
        Tutorial::nextStep();
        if (hub)
            Tutorial::hideClickTip(hub);
    }
}

// ----- The sweep -----

void BattlePreparePvEInfoLayer::showPanelNotice(const std::string& key) {
    Util::showToastLayer(this, kPanelNoticeZ, {getContentSize().width / 2, getContentSize().height / 2}, key);
}

// Tells the player that diamonds are short and opens the shop for the missing amount: with a price
// 10 above the balance, shortfall is 10. Callers return right after it, so nothing is charged.
// Without a hub it does nothing, since the shop is opened through the hub.
void BattlePreparePvEInfoLayer::sendToStore(int shortfall) {
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    if (!hub)
        return;
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    Util::showToastLayer(hub, kHubNoticeZ, {size.width / 2, size.height / 2}, ToastLayer::DIAMOND_NOT_ENOUGH);
    ShopLayer::setDirectPay(ShopLayer::ShopPopDilogType::DIAMOND, shortfall);
    hub->showShopLayer();
}

void BattlePreparePvEInfoLayer::refreshHub() {
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->refreshUI();
}

void BattlePreparePvEInfoLayer::pulseDiamonds() {
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        if (ResourceDlgLayer* bar = hub->getResourceDlgLayer())
            bar->showScaleAction(bar->getDiamondLabel());
}

// Finishes a stage without a battle. Every check comes before anything is charged, and each
// refusal has its own message or dialog. Only a release on the button counts, not the earlier
// touch events.
void BattlePreparePvEInfoLayer::clearButtonClicked(eng::Object* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended)
        return;
    // Refused only if both conditions fail: VIP 0 at normal stage 11 may sweep, and so may VIP 3
    // at stage 5, but VIP 2 at stage 10 may not.
    if (VipLayer::getCurVipLv() < kSweepVipLevel && player().getNormalStage() <= kSweepNormalStage) {
        showPanelNotice(ToastLayer::SWEEP_CONDITION);
        return;
    }
    // At least one card must be in the team. This check also covers a missing preparation layer,
    // which the lines below use without asking again.
    if (!m_pPreparation || m_pPreparation->getSlotViews().empty()) {
        showPanelNotice(ToastLayer::NO_CARD);
        return;
    }
    if (!BattlePreparingLayer::isStaminaEnough(Chapter::getCurStageStaminaCost())) {
        m_pPreparation->showStaminaNotEnoughPopDialog();
        return;
    }
    const int diamonds = player().getDiamond();
    if (diamonds < kSweepPrice) {
        sendToStore(kSweepPrice - diamonds);
        return;
    }
    // The last result may still be closing; a sweep now would be paid for and show nothing.
    if (!m_pPreparation->canShowGameCompleteLayer())
        return;
    Util::playSound(kDrawSound);
    // Normal stages have no limit, so only hard and hell ones use up an attempt. It is taken
    // before stamina and diamonds are charged, and with none left the method returns without
    // charging.
    if (hardOrHell()) {
        if (m_nChanceLeft <= 0) {
            showPanelNotice(ToastLayer::NO_CHANCE);
            setButtonState();
            return;
        }
        updateClearChance(-1);
        // If that was the last attempt, the sweep button gives way to the buy button.
        setButtonState();
    }
    reduceStaminaAndCoinForBattle();
    m_pPreparation->showGameCompleteLayer();
    refreshHub();
}

// Charges for one sweep: the stage's stamina and the sweep price in diamonds. The caller has
// already compared both balances with the costs.
void BattlePreparePvEInfoLayer::reduceStaminaAndCoinForBattle() {
    const int cost = Chapter::getCurStageStaminaCost();
    if (player().Stamina >= cost)
        player().updateStamina(-cost, false);
    player().updateDiamond(-kSweepPrice);
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu) {
        // With stamina spent, the hub's countdown and its figures have to be brought up to date.
        hub->updateStaminaTimeCountDown();
        hub->refreshUI();
    }
}

// ----- Buying attempts -----

void BattlePreparePvEInfoLayer::buyButtonClicked(eng::Object* /*sender*/, eng::ui::TouchEventType type) {
    // Refills the attempts for diamonds. Trial and stage have their own price and their own store
    // for the count, hence two branches. In both, the count is raised first, the price is taken
    // next, and the player is saved after both changes.
    if (type != eng::ui::TouchEventType::Ended)
        return;
    const int diamonds = player().getDiamond();
    if (inTrial()) {
        if (diamonds < kTrialAttemptsPrice) {
            sendToStore(kTrialAttemptsPrice - diamonds);
            return;
        }
        // The trial count is set to the full number rather than added to, and setButtonState then
        // hides the buy button because attempts remain.
        m_pChanceLeft->setString(std::to_string(kFullAttempts));
        Player::setTrialChance(kFullAttempts);
        player().updateDiamond(-kTrialAttemptsPrice);
        pulseDiamonds();
        refreshHub();
        setButtonState();
        player().save2Flash();
    } else {
        if (diamonds < kStageAttemptsPrice) {
            sendToStore(kStageAttemptsPrice - diamonds);
            return;
        }
        // Adds to what is left. The button appears only when nothing is, so from 0 this gives
        // exactly the full number.
        updateClearChance(kFullAttempts);
        player().updateDiamond(-kStageAttemptsPrice);
        refreshHub();
        pulseDiamonds();
        setButtonState();
        // updateClearChance has already saved, but before the diamonds were taken; this save
        // stores the new balance as well.
        player().save2Flash();
    }
    Util::playSound(kClickSound);
}
