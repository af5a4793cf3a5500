/*
 * Builds the mission screen, a scrolling list that shows either the daily or the prime missions of
 * the player, one tab at a time. A refresh filters and orders the player's missions into a member
 * list, then queues an action that builds the rows and places them in the scroll view. Row order
 * ties the data to the touches: a tapped button is looked up in its button list, and the same
 * index picks the mission, so the lists must be filled in step. Go-to taps lead through the main
 * menu scene to the screen where the mission can be played, while tutorial state, language and the
 * player are read from shared statics.
 */
#include "menu/MissionLayer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "data/Chapter.h"
#include "data/DailyMission.h"
#include "data/Player.h"
#include "data/PrimeMission.h"
#include "engine/actions/ActionInstant.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "menu/MainMenuScene.h"
#include "platform/JniUtil.h"
#include "shop/ShopLayer.h"
#include "ui/common/ToastLayer.h"
#include "ui/common/Tutorial.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

using Screen = MainMenuScene::Screen;
using eng::ui::Button;
using eng::ui::TouchEventType;

constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr const char* kBackSound = "Audio/MainMenu/back_click";

// Inclusive: at step 21 the tutorial still counts as running, at 22 it does not.
constexpr int kLastTutorialStep = 21;
// At this step the normal stage row is the one to tap, and its go-to button moves the tutorial on.
constexpr int kMissionRowStep = 18;
/// The hard map's missions are listed, and reachable, past this normal stage.
constexpr int kHardStageFrom = 15;
// Both ranks are compared with <=, so the trial row appears from rank 6 and the arena row from
// rank 3.
constexpr int kTrialRank = 5;
constexpr int kArenaRank = 2;
constexpr int kArenaPreparation = 1;
constexpr int kGreyOverScreen = 9;
constexpr int kGreyOverArena = 15;

// Row layout, in the row's own space.
constexpr int kTitleSize = 30;
constexpr int kTextSize = 25;
constexpr int kRewardSize = 28;
constexpr int kProgressSize = 29;
constexpr eng::Vec2 kTitlePosition{185, 117};
constexpr eng::Vec2 kDescriptionPosition{185, 79};
constexpr eng::Vec2 kRewardCaptionPosition{190, 38};
// The daily progress text starts at its point, while the prime one is centred on its own, so the
// two x values are not interchangeable.
constexpr eng::Vec2 kDailyProgressPosition{720, 90};
constexpr eng::Vec2 kPrimeProgressPosition{750, 90};
constexpr eng::Vec2 kButtonPosition{670, 15};
// Used for the go-to button of battle lines, which have no progress text above the button to keep
// clear of.
constexpr eng::Vec2 kRaisedButtonPosition{670, 55};
constexpr float kRewardY = 40;
constexpr float kVipY = 38;
constexpr float kFirstRewardX = 290;
constexpr float kSecondRewardX = 420;
constexpr float kPrimeDiamondX = 275;
constexpr float kPrimeVipX = 400;
constexpr float kEnglishShift = 30;
constexpr float kEnglishPrimeShift = 40;
constexpr float kMonthDaysGap = 79;
constexpr int kClaimZ = 2;
constexpr int kOverStonesZ = 2;
constexpr float kRewardGap = 4;
constexpr eng::Vec2 kPerfectBadgeInset{18, 24};

constexpr const char* kRowFrame = "MisstionButton.png";
constexpr const char* kBoardFrame = "misssion_board.png";
constexpr const char* kGoToFrame = "Mission_GoToButton.png";
constexpr const char* kClaimFrame = "mission_getrewordButton.png";
constexpr const char* kStampFrame = "mission_getreword.png";
constexpr const char* kPerfectFrame = "stage_perfect.png";

constexpr int kMonthCardDays = 30;
constexpr int kLastMonthCardCounter = 29;

Player& player() {
    return *Player::getInstance();
}

bool tutorialRunning() {
    return Tutorial::s_tutorialStep <= kLastTutorialStep;
}

// The mission type is the index into the table. An out-of-range type gives an empty string, so
// callers pass the type unchecked, and a tail table may be shorter than the list of types.
std::string lang(const std::vector<std::wstring>& cn, const std::vector<std::wstring>& en, int type) {
    const auto& table = Util::sUseEnglish ? en : cn;
    if (type < 0 || type >= static_cast<int>(table.size()))
        return {};
    return Util::ws2Utf8(table[static_cast<std::size_t>(type)]);
}

/// The format with each "%d" replaced by the next number.
std::string fill(std::string format, std::initializer_list<int> numbers) {
    std::size_t at = 0;
    for (int n : numbers) {
        // The search resumes behind the text just inserted. With "%d of %d" and {12, 5}, the first
        // number goes in at 0, the search goes on from 2, finds the second mark at 6 and ends with
        // "12 of 5".
        at = format.find("%d", at);
        // Surplus numbers are dropped when the marks run out; surplus marks stay in the text as
        // they are.
        if (at == std::string::npos)
            break;
        const std::string text = Util::TtoS(n);
        format.replace(at, 2, text);
        at += text.size();
    }
    return format;
}

eng::Label* rowLabel(eng::Node* row, const std::string& text, int size, eng::Vec2 anchor,
                     eng::Vec2 position) {
    // The font configuration is shared and keeps the last size written to it, so the size has to
    // be set before each label is created.
    GameConstants::s_ttfConifg.fontSize = static_cast<float>(size);
    eng::Label* label = eng::Label::createWithTTF(GameConstants::s_ttfConifg, text);
    label->setColor(MissionLayer::MISSION_DETAIL_COLOR);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    row->addChild(label);
    return label;
}

/// An icon centred at `position` with "+amount" beside it, `labelDx` right of its right edge.
void rewardIcon(eng::Node* row, const char* frame, int amount, eng::Vec2 position, float labelDx,
                float labelDy) {
    eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(frame);
    float halfWidth = 0;
    // Without the sprite frame the amount is still shown, placed as if the icon had no width.
    if (icon) {
        icon->setPosition(position);
        row->addChild(icon);
        halfWidth = icon->getContentSize().width / 2;
    }
    eng::Label* label = rowLabel(row, "+" + Util::TtoS(amount), kRewardSize, {0.5f, 0.5f},
                                 {position.x + halfWidth + labelDx, position.y + labelDy});
    // A longer amount keeps clear of its icon.
    const float clear = position.x + halfWidth + kRewardGap + label->getContentSize().width / 2;
    // Label and icon are both placed by their centres, so a wide label grows towards the icon.
    // With the icon at 290, a half width of 20 and a labelDx of 28, the label centre starts at
    // 338; a label 60 wide needs 290 + 20 + 4 + 30 = 344 and is moved there.
    if (label->getPositionX() < clear)
        label->setPositionX(clear);
}

// English art has the same name behind a prefix: "stage_perfect.png" becomes
// "en_stage_perfect.png".
std::string languageFrame(const char* frame) {
    return Util::sUseEnglish ? std::string("en_") + frame : std::string(frame);
}

// Can be null, so callers test the result before using it.
MainMenuScene* hub() {
    return MainMenuScene::s_ptrMainMenu;
}

}  // namespace

// The three functions capture nothing and get the layer as an argument, so registering them ties
// the menu to no particular layer instance.
void MissionLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs& args) -> eng::Layer* {
        // Must be set before create(), because the first tab is chosen from this flag while the
        // widgets are being set up.
        s_bEnterQuests = args.flag;
        return create();
    };
    factory.back = [](eng::Layer* layer) {
        // Going back takes the same path as a finished tap on the close button, sound included.
        // The null sender is fine because that handler ignores it.
        static_cast<MissionLayer*>(layer)->missionCloseButtonCallBack(nullptr, TouchEventType::Ended);
    };
    factory.pointed = [](eng::Layer* layer) {
        return static_cast<MissionLayer*>(layer)->getTutorialTarget();
    };
    MainMenuScene::setScreenFactory(Screen::Mission, std::move(factory));
}

MissionLayer* MissionLayer::create() {
    return eng::create<MissionLayer>();
}

bool MissionLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    initWidgets();
    // A null scroll view is how initWidgets reports a missing layout or a missing widget, and the
    // layer then fails to initialise.
    if (!m_pScrollView)
        return false;
    // Has to follow initWidgets, which switches both effects on. During the tutorial the list
    // neither coasts nor bounces, which keeps the row being pointed at steadier.
    const bool free = !tutorialRunning();
    m_pScrollView->setInertiaScrollEnabled(free);
    m_pScrollView->setBounceEnabled(free);
    return true;
}

void MissionLayer::initWidgets() {
    eng::ui::Widget* root = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!root)
        return;
    addChild(root);
    setContentSize(root->getContentSize());
    addCommonFrame(root->getLocalZOrder(), false, false, 0);
    using eng::ui::Helper;
    m_pScrollView = Helper::bind<eng::ui::ScrollView>(root, kScrollViewName);
    m_pCloseButton = Helper::bind<Button>(root, kCloseButtonName);
    m_pPrimeTab = Helper::bind<Button>(root, kPrimeTabName);
    m_pDailyTab = Helper::bind<Button>(root, kDailyTabName);
    if (!m_pScrollView || !m_pCloseButton || !m_pPrimeTab || !m_pDailyTab) {
        // Any one missing widget counts as a failed setup, so the scroll view is cleared even if
        // it was found itself.
        m_pScrollView = nullptr;
        return;
    }
    // The tabs and the close button lie on the upper stones, which the frame puts in front of the layout.
    for (Button* button : {m_pCloseButton, m_pPrimeTab, m_pDailyTab}) {
        // This reference spans the move, so the button is still held while it has no parent.
        eng::Ref<Button> keep(button);
        button->removeFromParent();
        addChild(button, root->getLocalZOrder() + kOverStonesZ);
    }
    m_pScrollView->setBounceEnabled(true);
    m_pScrollView->setInertiaScrollEnabled(true);
    m_pScrollView->setPosition(kScrollViewPosition);
    using eng::ui::Widget;
    m_pCloseButton->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { missionCloseButtonCallBack(sender, type); });
    m_pPrimeTab->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { primeMissionButtonCallBack(sender, type); });
    m_pDailyTab->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { dailyMissionButtonCallBack(sender, type); });
    // Sets the English pictures for all three button states. It comes before showTab, which
    // replaces just the normal picture of each tab.
    if (Util::sUseEnglish) {
        m_pDailyTab->loadTextures("en_MissionLayer_DailyButton.png", "en_MissionLayer_DailyButton1.png",
                                  "en_MissionLayer_DailyButton1.png");
        m_pPrimeTab->loadTextures("en_MissionLayer_PrimeButton.png", "en_MissionLayer_PrimeButton1.png",
                                  "en_MissionLayer_PrimeButton1.png");
    }
    // The prime tab opens first when the caller asked for it, even in the tutorial. Otherwise it
    // needs a finished prime mission, no finished daily mission and no running tutorial, so
    // finished daily missions win when both tabs have some.
    const bool prime = s_bEnterQuests || (PrimeMission::checkHasCompleteMission(-1) &&
                                          !DailyMission::checkHasCompleteMission(-1) && !tutorialRunning());
    showTab(prime);
}

// The chosen tab wears its pressed picture as the normal one and stops taking touches, so a second
// tap on it does not rebuild the list. The tab flag is set before the refresh because the update
// and the tutorial lookup depend on it.
void MissionLayer::showTab(bool prime) {
    m_bPrimeTab = prime;
    const auto look = [](Button* tab, bool chosen, const char* normal, const char* pressed) {
        tab->loadTextureNormal(languageFrame(chosen ? pressed : normal));
        tab->setTouchEnabled(!chosen);
    };
    look(m_pPrimeTab, prime, "MissionLayer_PrimeButton.png", "MissionLayer_PrimeButton1.png");
    look(m_pDailyTab, !prime, "MissionLayer_DailyButton.png", "MissionLayer_DailyButton1.png");
    if (prime)
        refreshPrimeMissionInScrollView();
    else
        refreshDailyMissionInScrollView();
}

void MissionLayer::onEnter() {
    BackkeyInterface::onEnter();
    if (MainMenuScene* menu = hub()) {
        // Asks the menu for the tutorial display once the layer is entered, at the one step that
        // points into this list.
        if (Tutorial::s_tutorialStep == kMissionRowStep)
            menu->showTutorialInMainMenu();
        menu->setMissionButtonCompleteSpot();
    }
}

// The share go-to schedules this. It waits for the player's Recommend flag, refreshes the menu's
// mark and the list once, then unschedules itself.
void MissionLayer::update(float /*dt*/) {
    if (!player().Recommend)
        return;
    if (MainMenuScene* menu = hub())
        menu->setMissionButtonCompleteSpot();
    // With the prime tab open the daily refresh is skipped, as it would replace the prime rows
    // with daily ones.
    if (!m_bPrimeTab)
        refreshDailyMissionInScrollView();
    unscheduleUpdate();
}

// ----- Lists -----

bool MissionLayer::isDailyMissionListedFirst(DailyMission* mission) {
    // Relies on the enum order: NEW_STAGE and the types behind it go to the front whether finished
    // or not.
    return mission->checkIfMissionDone() || mission->type >= DailyMission::NEW_STAGE;
}

bool MissionLayer::isPrimeMissionListedFirst(const PrimeMission* mission) {
    return mission->checkIfMissionDone() || mission->type == PrimeMission::TOTAL_PURCHASE;
}

// The old rows stay on screen until the queued build runs. Emptying the go-to list right away
// makes a tap on an old go-to button find no index, so it cannot act on a mission from the new
// list.
void MissionLayer::refreshDailyMissionInScrollView() {
    m_dailyRows.clear();
    m_dailyClaimButtons.clear();
    m_dailyMissions.clear();
    m_goToButtons.clear();
    const Player& me = player();
    for (const auto& mission : me.Mission) {
        if (!mission || mission->claimed)
            continue;
        // The comparison includes the limit: at normal stage 15 the row is hidden, at 16 it is
        // listed.
        if (mission->type == DailyMission::HARD_STAGE_WIN && me.getNormalStage() <= kHardStageFrom)
            continue;
        if (mission->type == DailyMission::TRIAL_WIN && me.Rank <= kTrialRank)
            continue;
        if (mission->type == DailyMission::ARENA_WIN && me.Rank <= kArenaRank)
            continue;
        // A bare pointer: the player's list stays the owner, so the mission must remain there for
        // as long as this list is in use.
        m_dailyMissions.push_back(mission.get());
    }
    // The stable version keeps the player's own order inside both groups.
    std::stable_partition(m_dailyMissions.begin(), m_dailyMissions.end(), isDailyMissionListedFirst);
    if (tutorialRunning()) {
        // In the tutorial the normal stage mission trades places with the first one and so becomes
        // the top row. This comes after the partition, which could otherwise move it down again.
        auto first = std::find_if(m_dailyMissions.begin(), m_dailyMissions.end(), [](const DailyMission* m) {
            return m->type == DailyMission::NORMAL_STAGE_WIN;
        });
        if (first != m_dailyMissions.end())
            std::iter_swap(m_dailyMissions.begin(), first);
    }
    createDailyMissionButton(m_dailyMissions);
}

void MissionLayer::refreshPrimeMissionInScrollView() {
    m_primeRows.clear();
    m_primeMissions.clear();
    m_primeClaimButtons.clear();
    m_goToButtons.clear();
    auto& lines = player().PrimeMission;
    // Tops up the player's own list, not a copy. With two lines present the next is constructed
    // with 2, then 3, until there are kTypeCount of them.
    while (static_cast<int>(lines.size()) < PrimeMission::kTypeCount)
        lines.push_back(std::make_shared<PrimeMission>(static_cast<int>(lines.size())));
    for (const auto& line : lines) {
        // The range check must come before the level test, which uses the type as an index into
        // the table of top levels.
        if (!line || line->type < 0 || line->type >= PrimeMission::kTypeCount)
            continue;
        // A line that has reached the top level for its type drops out of the list.
        if (line->level < PrimeMission::PRIME_MISSION_MAX_LV[static_cast<std::size_t>(line->type)])
            m_primeMissions.push_back(line.get());
    }
    std::stable_partition(m_primeMissions.begin(), m_primeMissions.end(), isPrimeMissionListedFirst);
    createPrimeMissionButton(m_primeMissions);
}

// The rows are built by an action, not inside the caller. The pointers are copied into it because
// the member list may be cleared and refilled before the action runs.
void MissionLayer::createDailyMissionButton(std::vector<DailyMission*>& missions) {
    runAction(eng::CallFunc::create([this, copy = missions] { buildDailyMissionButtons(copy); }));
}

void MissionLayer::createPrimeMissionButton(std::vector<PrimeMission*>& missions) {
    runAction(eng::CallFunc::create([this, copy = missions] { buildPrimeMissionButtons(copy); }));
}

// The lists are emptied here as well as in the refresh: two refreshes may queue two builds, and
// the second would otherwise append to the first one's rows. They also point at buttons that go
// away with the removed children.
void MissionLayer::buildDailyMissionButtons(const std::vector<DailyMission*>& missions) {
    m_pScrollView->removeAllChildrenWithCleanup(true);
    m_dailyRows.clear();
    m_dailyClaimButtons.clear();
    m_goToButtons.clear();
    // Creating a row also appends its go-to and claim buttons, so this loop is what keeps button i
    // matched to mission i.
    for (DailyMission* mission : missions) m_dailyRows.push_back(createDailyRow(mission));
    addButtons2ScrollView(m_dailyRows);
}

void MissionLayer::buildPrimeMissionButtons(const std::vector<PrimeMission*>& missions) {
    // Both tabs share one scroll view, so this clears whichever rows the previous tab left.
    m_pScrollView->removeAllChildrenWithCleanup(true);
    m_primeRows.clear();
    m_primeClaimButtons.clear();
    m_goToButtons.clear();
    for (PrimeMission* mission : missions) m_primeRows.push_back(createPrimeRow(mission));
    addButtons2ScrollView(m_primeRows);
}

void MissionLayer::addButtons2ScrollView(const std::vector<Button*>& rows) {
    const eng::Size view = m_pScrollView->getContentSize();
    // Up to three rows fit the basic height, and each further row adds one pitch. Five rows give
    // an extra of 2, none to three rows give 0, so the container never shrinks for a short list.
    const int extra = std::max(static_cast<int>(rows.size()) - 3, 0);
    const float height = std::floor(view.height + kRowPitch * static_cast<float>(extra) - 20);
    m_pScrollView->setInnerContainerSize({std::floor(view.width), height});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Heights count from the bottom, so row 0 gets the largest y and the following rows step
        // down by one pitch each.
        rows[i]->setPosition({kRowCentreX, height - kFirstRowDrop - kRowPitch * static_cast<float>(i)});
        m_pScrollView->addChild(rows[i]);
    }
}

// ----- Rows -----

namespace {

/// The row plate, its board with the picture, and the title and reward caption.
Button* rowBase(const std::string& picture, const std::string& title, eng::Sprite** pictureOut) {
    Button* row = Button::create(kRowFrame);
    // The plate is a button just for its looks; touches are meant for the buttons placed on it.
    row->setTouchEnabled(false);
    const eng::Size size = row->getContentSize();
    if (eng::Sprite* board = eng::Sprite::createWithSpriteFrameName(kBoardFrame)) {
        // Adding half the width puts the board's left edge at x = 30, whatever the size of its
        // picture.
        board->setPosition({30 + board->getContentSize().width / 2, size.height / 2 - 6});
        row->addChild(board);
        // The picture is a child of the board, so without the board it is not made either. In both
        // failing cases pictureOut is left alone, and the caller has to start it at null.
        if (eng::Sprite* image = eng::Sprite::createWithSpriteFrameName(picture)) {
            image->setPosition({board->getContentSize().width / 2, board->getContentSize().height / 2});
            board->addChild(image);
            *pictureOut = image;
        }
    }
    rowLabel(row, title, kTitleSize, {0, 0.5f}, kTitlePosition);
    rowLabel(row, Util::sUseEnglish ? "Reward:" : "奖励:", kTextSize, {0, 0.5f}, kRewardCaptionPosition);
    return row;
}

/// The go-to and claim buttons and the stamp; which show follows `done`.
std::pair<Button*, Button*> rowButtons(Button* row, bool done, eng::Vec2 goToPosition) {
    // Both buttons are made for every row, with one hidden and deaf to touches, so the button
    // lists have one entry per row whatever its state.
    Button* goTo = Button::create(languageFrame(kGoToFrame));
    goTo->setAnchorPoint({0, 0});
    goTo->setPosition(goToPosition);
    goTo->setVisible(!done);
    goTo->setTouchEnabled(!done);
    row->addChild(goTo);
    Button* claim = Button::create(languageFrame(kClaimFrame));
    claim->setAnchorPoint({0, 0});
    claim->setPosition(kButtonPosition);
    claim->setVisible(done);
    claim->setTouchEnabled(done);
    row->addChild(claim, kClaimZ);
    if (eng::Sprite* stamp = eng::Sprite::createWithSpriteFrameName(languageFrame(kStampFrame))) {
        const eng::Size size = row->getContentSize();
        // Taking off half the stamp's width leaves its right edge 40 inside the row's right edge.
        stamp->setPosition({size.width - stamp->getContentSize().width / 2 - 40, 25 + size.height / 2});
        stamp->setVisible(done);
        row->addChild(stamp);
    }
    return {goTo, claim};
}

}  // namespace

std::string MissionLayer::dailyDescription(int type) {
    std::string text = lang(MISSION_BUTTON_STRINGS, MISSION_BUTTON_STRINGS_EN, type);
    // These two texts carry a number in the middle: the opening words, the reward amount, then the
    // closing words from the tail table.
    if (type == DailyMission::NEW_STAGE || type == DailyMission::MONTH_CARD) {
        text += Util::TtoS(DailyMission::getMissionReward4PopLayer(type, DailyMission::REWARD_EXP));
        text += lang(MISSION_BUTTON_STRINGS_TAIL, MISSION_BUTTON_STRINGS_TAIL_EN, type);
    }
    return text;
}

int MissionLayer::monthCardDaysLeft() {
    const Player& me = player();
    // The condition groups as (first-day flag or counter not 0). With neither set the full 30 days
    // are left; the flag with counter 0 gives 29, counter 5 gives 24 and counter 29 gives 0.
    return me.FirstDayMonthReward || me.MonthPayCounter != 0 ? kLastMonthCardCounter - me.MonthPayCounter
                                                             : kMonthCardDays;
}

Button* MissionLayer::createDailyRow(DailyMission* mission) {
    const int type = mission->type;
    eng::Sprite* picture = nullptr;
    Button* row =
        rowBase(lang(MISSION_PIC_NAMES, MISSION_PIC_NAMES, type),
                lang(MISSION_BUTTON_TITLE_STRINGS, MISSION_BUTTON_TITLE_STRINGS_EN, type), &picture);
    eng::Label* description =
        rowLabel(row, dailyDescription(type), kTextSize, {0, 0.5f}, kDescriptionPosition);
    const float shift = Util::sUseEnglish ? kEnglishShift : 0;
    const float x1 = kFirstRewardX + shift;
    const float x2 = kSecondRewardX + shift;
    // The first value is experience for the early types alone; further down the same number is
    // shown as physical power or as diamonds.
    const auto [experience, coins] = mission->getMissionDoneReward();
    // Depends on the enum order, with the experience and coin missions up to this type. A type
    // added before it would get these icons too.
    if (type <= DailyMission::UPGRADE_CASTLE_OR_MINE) {
        rewardIcon(row, "mission_xp.png", experience, {x1, kRewardY}, 28, -2);
        rewardIcon(row, "coin.png", coins, {x2, kRewardY}, 38, -2);
    } else if (type == DailyMission::NEW_STAGE) {
        rewardIcon(row, "physical_power.png", experience, {x1, kRewardY}, 28, -3);
    } else {
        rewardIcon(row, "diamond_dlg.png", experience, {x1, kRewardY}, 34, -3);
        if (type != DailyMission::SHARE)
            rewardIcon(row, "mission_vp.png", 1, {x2, kVipY}, 20, -1);
    }
    if (type == DailyMission::MONTH_CARD && player().MonthPay) {
        const eng::Size width = description->getContentSize();
        // The description has its left edge at its position, so adding its measured width gives
        // its end. The day count is centred 79 beyond that and follows texts of any length.
        rowLabel(row, "for " + Util::TtoS(monthCardDaysLeft()) + " days", kTextSize, {0.5f, 0.5f},
                 {kDescriptionPosition.x + width.width + kMonthDaysGap, kDescriptionPosition.y});
    }
    const bool done = mission->checkIfMissionDone();
    if (!done)
        rowLabel(row, Util::TtoS(mission->progress) + " / " + Util::TtoS(mission->getMissionGoal()),
                 kProgressSize, {0, 0.5f}, kDailyProgressPosition);
    auto [goTo, claim] = rowButtons(row, done, kButtonPosition);
    using eng::ui::Widget;
    goTo->addTouchEventListener(
        [this](Widget* sender, TouchEventType t) { missionGoToButtonCallBack(sender, t); });
    claim->addTouchEventListener(
        [this](Widget* sender, TouchEventType t) { missionButtonCallBack(sender, t); });
    // Both buttons are recorded, hidden or not, since the index of a button must equal the index
    // of its mission.
    m_goToButtons.push_back(goTo);
    m_dailyClaimButtons.push_back(claim);
    return row;
}

std::string MissionLayer::primeDescription(const PrimeMission* mission) {
    const int type = mission->type;
    const int goal = mission->getMissionGoal();
    const int level = mission->level;
    std::string text = lang(PRIMEMISSION_BUTTON_STRINGS, PRIMEMISSION_BUTTON_STRINGS_EN, type);
    constexpr int kStarsFromLevel4 = 3;
    constexpr int kStarsFromLevel5 = 7;
    switch (type) {
        case PrimeMission::NORMAL_STAGES:
        case PrimeMission::HARD_STAGES:
            // Names the stage before the goal number: a goal of 16 looks up stage 15.
            return text + Chapter::getStageNameByStageNumber(goal - 1);
        case PrimeMission::STAR_CARDS:
            // The star count follows the level: levels 0 to 2 ask for 3 stars, 3 to 6 for 4, and 7
            // upwards for 5.
            return fill(text, {goal, level < kStarsFromLevel4 ? 3 : (level < kStarsFromLevel5 ? 4 : 5)});
        case PrimeMission::USE_SHOOTER:
        case PrimeMission::USE_RIDER:
        case PrimeMission::USE_FOOTMAN:
            // Levels count from 0 and the text from 1, so level 0 reads as 1.
            return fill(text, {level + 1});
        case PrimeMission::KILLS_IN_ONE_BATTLE:
            // The level is the index into the table. Clamping keeps it inside, so a level past the
            // end repeats the last entry.
            return fill(text, {PrimeMission::PRIME_KILL_ENEMIES[static_cast<std::size_t>(
                                  std::clamp<int>(level, 0, PrimeMission::PRIME_KILL_ENEMIES.size() - 1))]});
        case PrimeMission::DRAGONS:
            return fill(text, {PrimeMission::PRIME_DRAGON[static_cast<std::size_t>(
                                  std::clamp<int>(level, 0, PrimeMission::PRIME_DRAGON.size() - 1))]});
        default:
            return fill(text, {goal});
    }
}

int MissionLayer::GetDiamond(const PrimeMission* mission) {
    constexpr int kLineDiamonds = 10;
    constexpr int kPurchaseDiamonds = 20;
    switch (mission->type) {
        case PrimeMission::NORMAL_FULL_STAR_CHAPTERS:
        case PrimeMission::HARD_FULL_STAR_CHAPTERS:
            return kPerfectChapterDiamonds;
        case PrimeMission::TOTAL_PURCHASE:
            // Grows with the level: 20 at level 0, 40 at level 1, 60 at level 2.
            return kPurchaseDiamonds * (mission->level + 1);
        default:
            // Another use of the enum order: the types from KILLS_IN_ONE_BATTLE onwards are the
            // battle lines and share one amount.
            return mission->type >= PrimeMission::KILLS_IN_ONE_BATTLE ? kBattleLineDiamonds : kLineDiamonds;
    }
}

int MissionLayer::GetVipPoint(const PrimeMission* mission) {
    constexpr int kPerfectPoints = 5;
    constexpr int kPurchasePoints = 10;
    switch (mission->type) {
        case PrimeMission::NORMAL_FULL_STAR_CHAPTERS:
        case PrimeMission::HARD_FULL_STAR_CHAPTERS:
            return kPerfectPoints;
        case PrimeMission::TOTAL_PURCHASE:
            // Half the number of diamonds for the same line: 10 points at level 0, 30 at level 2.
            return kPurchasePoints * (mission->level + 1);
        default:
            return 1;
    }
}

Button* MissionLayer::createPrimeRow(PrimeMission* mission) {
    const int type = mission->type;
    eng::Sprite* picture = nullptr;
    Button* row = rowBase(lang(PRIMEMISSION_PIC_NAMES, PRIMEMISSION_PIC_NAMES, type),
                          lang(PRIMEMISSION_BUTTON_TITLE_STRINGS, PRIMEMISSION_BUTTON_TITLE_STRINGS_EN, type),
                          &picture);
    // The badge hangs on the picture, so it is left out when the picture could not be made.
    if (picture &&
        (type == PrimeMission::NORMAL_FULL_STAR_CHAPTERS || type == PrimeMission::HARD_FULL_STAR_CHAPTERS)) {
        if (eng::Sprite* badge = eng::Sprite::createWithSpriteFrameName(languageFrame(kPerfectFrame))) {
            // Anchored by its lower right corner, which lands 18 in from the picture's right edge
            // and 24 above its bottom.
            badge->setAnchorPoint({1, 0});
            badge->setPosition(
                {picture->getContentSize().width - kPerfectBadgeInset.x, kPerfectBadgeInset.y});
            picture->addChild(badge);
        }
    }
    rowLabel(row, primeDescription(mission), kTextSize, {0, 0.5f}, kDescriptionPosition);
    const float shift = Util::sUseEnglish ? kEnglishPrimeShift : 0;
    rewardIcon(row, "diamond.png", GetDiamond(mission), {kPrimeDiamondX + shift, kRewardY}, 28, -2);
    rewardIcon(row, "mission_vp.png", GetVipPoint(mission), {kPrimeVipX + shift, kVipY}, 20, -1);
    const bool done = mission->checkIfMissionDone();
    const bool battleLine = type >= PrimeMission::KILLS_IN_ONE_BATTLE;
    if (!done && !battleLine) {
        // Stage lines show a fixed "0 / 1": the text appears just while the mission is unfinished,
        // so the first number has no other value to take.
        const bool stageLine = type == PrimeMission::NORMAL_STAGES || type == PrimeMission::HARD_STAGES;
        const std::string progress =
            stageLine ? "0 / 1"
                      : Util::TtoS(mission->progress) + " / " + Util::TtoS(mission->getMissionGoal());
        rowLabel(row, progress, kProgressSize, {0.5f, 0.5f}, kPrimeProgressPosition);
    }
    // The raised position applies to the go-to button alone; the claim button stays at the usual
    // place in all rows.
    auto [goTo, claim] = rowButtons(row, done, battleLine ? kRaisedButtonPosition : kButtonPosition);
    using eng::ui::Widget;
    goTo->addTouchEventListener(
        [this](Widget* sender, TouchEventType t) { primeGoToButtonCallBack(sender, t); });
    claim->addTouchEventListener(
        [this](Widget* sender, TouchEventType t) { primeDetailButtonCallBack(sender, t); });
    m_goToButtons.push_back(goTo);
    m_primeClaimButtons.push_back(claim);
    return row;
}

// Compares addresses, so a button from a list that has since been rebuilt gives -1, which callers
// must check before indexing.
int MissionLayer::indexOf(const std::vector<Button*>& buttons, const eng::Object* sender) {
    const auto found = std::find(buttons.begin(), buttons.end(), sender);
    return found == buttons.end() ? -1 : static_cast<int>(found - buttons.begin());
}

eng::Node* MissionLayer::getTutorialTarget() const {
    // The go-to list is shared by the tabs while the daily missions stay stored, so on the prime
    // tab the same index would pair a daily mission with a prime button.
    if (m_bPrimeTab)
        return nullptr;
    // Bounded by both lists because the buttons are missing between a refresh and its build; until
    // then there is no target.
    for (std::size_t i = 0; i < m_dailyMissions.size() && i < m_goToButtons.size(); ++i)
        if (m_dailyMissions[i]->type == DailyMission::NORMAL_STAGE_WIN)
            return m_goToButtons[i];
    return nullptr;
}

// ----- Tabs, close, back -----

void MissionLayer::dailyMissionButtonCallBack(eng::Object* /*sender*/, TouchEventType type) {
    // The listener is called for the other touch phases too, and acting on the last one makes a
    // tap count once.
    if (type != TouchEventType::Ended)
        return;
    showTab(false);
    Util::playSound(kClickSound);
}

void MissionLayer::primeMissionButtonCallBack(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    showTab(true);
    Util::playSound(kClickSound);
}

void MissionLayer::missionCloseButtonCallBack(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    if (MainMenuScene* menu = hub())
        menu->hideMissionLayer();
    Util::playSound(kBackSound);
}

void MissionLayer::closeByBackKey() {
    missionCloseButtonCallBack(this, TouchEventType::Ended);
}

void MissionLayer::showNotice(const std::string& key) {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // The toast is a child of this layer, so the layer's offset is taken off the screen centre. On
    // a screen 960 wide with the layer at x = 100, the toast goes to 480 - 100 = 380.
    const eng::Vec2 centre{visible.width / 2 - getPositionX(), visible.height / 2 - getPositionY()};
    Util::showToastLayer(this, kNoticeZ, centre, key);
}

// ----- Go-to -----

void MissionLayer::missionGoToButtonCallBack(eng::Object* sender, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    const int index = indexOf(m_goToButtons, sender);
    MainMenuScene* menu = hub();
    // Covers a tap on a row whose list was cleared by a refresh, and a menu that is not there.
    // Nothing happens then, not even the click sound.
    if (index < 0 || index >= static_cast<int>(m_dailyMissions.size()) || !menu)
        return;
    const Player& me = player();
    switch (m_dailyMissions[static_cast<std::size_t>(index)]->type) {
        case DailyMission::NORMAL_STAGE_WIN:
        case DailyMission::NEW_STAGE:
            // The tutorial advances just at its own step, so the same button works as a plain
            // shortcut at other times. The tip is taken down before the step changes.
            if (Tutorial::s_tutorialStep == kMissionRowStep) {
                Tutorial::hideClickTip(menu);
                Tutorial::nextStep();
            }
            menu->showStageSelectLayer(me.getNormalStage(), Chapter::NORMAL, 0);
            menu->hideMissionLayer();
            break;
        case DailyMission::HARD_STAGE_WIN:
            menu->showStageSelectLayer(me.getHardStage(), Chapter::HARD, 0);
            menu->hideMissionLayer();
            break;
        case DailyMission::ARENA_WIN:
            menu->hideGreyLayer();
            menu->showBattlePreparingLayer(kArenaPreparation);
            menu->hideMissionLayer();
            // Team preparation closes back onto a grey layer of its own, as the other go-tos leave one.
            menu->showGreyLayer(kGreyOverArena);
            break;
        case DailyMission::TRIAL_WIN:
            // The cases that swap the grey layer share one order: old grey layer down, target
            // screen up, mission layer hidden, new grey layer last.
            menu->hideGreyLayer();
            menu->showTrialLayer();
            menu->hideMissionLayer();
            menu->showGreyLayer(kGreyOverScreen);
            break;
        case DailyMission::EVOLVE:
            menu->hideGreyLayer();
            menu->showBagLayer();
            menu->hideMissionLayer();
            menu->showGreyLayer(kGreyOverScreen);
            break;
        case DailyMission::BUY_CARD:
            menu->hideGreyLayer();
            menu->showDrawCardLayer();
            menu->hideMissionLayer();
            menu->showGreyLayer(kGreyOverScreen);
            break;
        case DailyMission::UPGRADE_CASTLE_OR_MINE:
            menu->hideGreyLayer();
            menu->showCastleLayer();
            menu->hideMissionLayer();
            menu->showGreyLayer(kGreyOverScreen);
            break;
        case DailyMission::SHARE:
            // The layer stays open here, because its own update has to run afterwards to refresh
            // the list.
            scheduleUpdate();
            JniUtil::share();
            // Setting the flag lets the next update through, and saving keeps it for later
            // sessions. The write goes through player() since the local reference is const.
            player().Recommend = true;
            player().save2Flash();
            break;
        case DailyMission::WATCH_VIDEO:
            menu->showVideoLayer();
            menu->hideMissionLayer();
            break;
        case DailyMission::FREE_DIAMOND: {
            JniUtil::showOfferwall();
            const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
            // Attached to the menu, not to this layer, which is hidden straight afterwards and
            // would take the toast with it.
            Util::showToastLayer(
                menu, MainMenuScene::kNoticeZ,
                {visible.width / 2 - menu->getPositionX(), visible.height / 2 - menu->getPositionY()},
                ToastLayer::WAIT_FOR_NETWORK);
            menu->hideMissionLayer();
            break;
        }
        case DailyMission::MONTH_CARD:
            // Set before the shop is shown, so the choice is already in place when the shop opens.
            ShopLayer::setDirectPay(ShopLayer::ShopPopDilogType::MONTH_CARD, 1);
            menu->showShopLayer();
            menu->hideMissionLayer();
            break;
        default:
            break;
    }
    Util::playSound(kClickSound);
}

void MissionLayer::primeGoToButtonCallBack(eng::Object* sender, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    const int index = indexOf(m_goToButtons, sender);
    MainMenuScene* menu = hub();
    if (index < 0 || index >= static_cast<int>(m_primeMissions.size()) || !menu)
        return;
    const Player& me = player();
    switch (m_primeMissions[static_cast<std::size_t>(index)]->type) {
        case PrimeMission::HARD_STAGES:
        case PrimeMission::HARD_FULL_STAR_CHAPTERS:
            // The hard map is out of reach until the normal stages past the fifteenth.
            if (me.getNormalStage() <= kHardStageFrom) {
                // Same limit as for the daily hard row: normal stage 15 gets the notice, 16 opens
                // the hard map. The mission layer stays open, and the click sound still plays
                // after the switch.
                showNotice(ToastLayer::NEED_NORMAL_CLEARED);
                break;
            }
            menu->showStageSelectLayer(me.getHardStage(), Chapter::HARD, 0);
            menu->hideMissionLayer();
            break;
        case PrimeMission::STAR_CARDS:
            menu->hideGreyLayer();
            menu->showDrawCardLayer();
            menu->hideMissionLayer();
            menu->showGreyLayer(kGreyOverScreen);
            break;
        case PrimeMission::FORT_LEVEL:
        case PrimeMission::MINE_LEVEL:
            menu->hideGreyLayer();
            menu->showCastleLayer();
            menu->hideMissionLayer();
            menu->showGreyLayer(kGreyOverScreen);
            break;
        case PrimeMission::TOTAL_PURCHASE:
            // Opens the shop without choosing a direct purchase first, unlike the month card row
            // of the daily list.
            menu->showShopLayer();
            menu->hideMissionLayer();
            break;
        // The remaining lines, the battle lines among them, are worked on in normal stages, so
        // they lead to the player's current one.
        default:
            menu->showStageSelectLayer(me.getNormalStage(), Chapter::NORMAL, 0);
            menu->hideMissionLayer();
            break;
    }
    Util::playSound(kClickSound);
}
