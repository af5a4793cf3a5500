/*
 * Shows three ranking boards behind a row of tabs, with the player's own standing in a panel.
 * Ranks, scores and lists live in the `Player` profile; the layer itself keeps which board is
 * shown and which lists are fetched or pending. Opening fills one board from what the profile
 * already holds. Choosing a tab shows the known figures at once and, if that board has not been
 * fetched, asks for the rank first and then for the list, whose answer builds the rows.
 */
#include "preparation/RankingLayer.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "battle/Unit.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"
#include "preparation/BattlePreparingLayer.h"
#include "ui/common/ToastLayer.h"
#include "util/ClockText.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

using eng::ui::Button;
using eng::ui::TouchEventType;

constexpr const char* kTabSound = "Audio/MainMenu/chapter_select";
constexpr int kLayoutZ = 1;
constexpr int kOverStonesZ = 2;

// The own panel.
constexpr int kNameSize = 26;
constexpr float kNameMaxWidth = 150;
constexpr eng::Size kNameBox{228, 30};
constexpr float kNameDrop = 2;
const eng::Color4B kNameShadow{104, 58, 21, 255};
constexpr eng::Size kNameShadowOffset{1, -1};
constexpr float kMyRankSpacing = -8;
constexpr float kFigureSpacing = -3;
constexpr float kFigureScale = 0.7f;
constexpr float kLevelScale = 0.5f;
constexpr float kHeadScale = 0.65f;
const eng::Color3B kYellow{255, 255, 1};
// Used twice: it moves the mark to the right of its layout place and keeps the digits clear of it
// on the left.
constexpr float kPlusGap = 7;

// The own panel's time, in the panel's space (y from its middle).
constexpr eng::Vec2 kMinutesAt{585, -5};
constexpr eng::Vec2 kMinuteWordAt{590, 0};
constexpr eng::Vec2 kMinuteWordAtEn{595, -2};
constexpr float kMinuteWordScale = 0.9f;
constexpr float kWordScaleEn = 1.1f;
constexpr eng::Vec2 kSecondsAt{625, -5};
constexpr eng::Vec2 kSecondWordAt{652, -1};
constexpr eng::Vec2 kSecondWordAtEn{650, -3};
constexpr float kSecondWordScale = 0.95f;

constexpr float kEnglishTabScale = 0.8f;
constexpr float kEnglishTrialTabScale = 0.9f;

constexpr const char* kTabNormal = "tab_idle.png";
constexpr const char* kTabPressed = "tab_active.png";

Player& player() {
    return *Player::getInstance();
}

// The visible area is given in world coordinates, so its centre is converted into the space of the
// node that will hold the notice.
eng::Vec2 visibleCentreIn(const eng::Node* node) {
    const eng::Director* director = eng::Director::getInstance();
    const eng::Size size = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();
    return node->convertToNodeSpace({origin.x + size.width / 2, origin.y + size.height / 2});
}

}  // namespace

// ----- Building -----

RankingLayer* RankingLayer::create(RankLayerType board) {
    auto* layer = new (std::nothrow) RankingLayer();
    if (!layer)
        return nullptr;
    // Set before init, which reads it to decide which board to open.
    layer->m_eBoard = board;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool RankingLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    initWidgets();
    // The close button doubles as the sign of success: it is stored at the very end of
    // bindWidgets, so null means that the layout or one of its widgets is missing.
    if (!m_pCloseButton)
        return false;
    // Must come after the widgets are bound, because the time is added to the own panel. openOn
    // has settled `m_eBoard` by now, so the right one of score and time is shown.
    createTrialTimeLabel();
    showMyTrialTimeLabel(m_eBoard == TRIAL);
    return true;
}

void RankingLayer::initWidgets() {
    eng::ui::Widget* root = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!root)
        return;
    // The layout joins the layer before the widgets are bound, so the conversions from a widget's
    // parent to world space and back to this layer run through the same chain of nodes.
    addChild(root, kLayoutZ);
    setContentSize(root->getContentSize());
    addCommonFrame(kLayoutZ, false, false, 0);
    bindWidgets(root);
    if (!m_pCloseButton)
        return;
    styleOwnPanel();
    openOn(m_eBoard);
    // The layout's own pictures and captions stay for the other language.
    if (!Util::sUseEnglish)
        return;
    const std::array<std::pair<eng::ui::ImageView*, const char*>, 6> english{{
        {m_tabCaptions[TOTAL], "en_pvp_total_rank_text.png"},
        {m_tabCaptionsPressed[TOTAL], "en_pvp_total_rank_text_pressed.png"},
        {m_tabCaptions[WEEKLY], "en_pvp_weekly_rank_text.png"},
        {m_tabCaptionsPressed[WEEKLY], "en_pvp_weekly_rank_text_pressed.png"},
        {m_tabCaptions[TRIAL], "en_trial_rank_text.png"},
        {m_tabCaptionsPressed[TRIAL], "en_trial_rank_text_pressed.png"},
    }};
    for (std::size_t i = 0; i < english.size(); ++i) {
        english[i].first->loadTexture(english[i].second);
        // The first four entries are the captions of the total and weekly tabs, squeezed to 0.8;
        // the last two belong to the trial tab and get 0.9. The order of the table above matters
        // for this.
        english[i].first->setScaleX(i < 4 ? kEnglishTabScale : kEnglishTrialTabScale);
    }
    const std::array<const char*, 5> captions{"Rank", "Score", "GS", "Player", "Time"};
    // Relies on the order in which bindWidgets fills `m_captions`: rank, score, gear score, name,
    // time.
    for (std::size_t i = 0; i < captions.size(); ++i) m_captions[i]->setString(captions[i]);
}

void RankingLayer::bindWidgets(eng::ui::Widget* root) {
    using eng::ui::Helper;
    using eng::ui::ImageView;
    using eng::ui::ScrollView;
    using eng::ui::Text;
    using eng::ui::TextAtlas;
    // The views, tabs and captions are all listed as total, weekly, trial, since the board's enum
    // value is used as their index. A new order has to be made in all of them.
    m_views = {Helper::bind<ScrollView>(root, "ScrollView_total_rank"),
               Helper::bind<ScrollView>(root, "ScrollView_weekly_rank"),
               Helper::bind<ScrollView>(root, "ScrollView_trial_rank")};
    auto* close = Helper::bind<Button>(root, "Button_close");
    m_tabs = {Helper::bind<Button>(root, "Button_total_rank"),
              Helper::bind<Button>(root, "Button_weekly_rank"),
              Helper::bind<Button>(root, "Button_trial_rank")};
    m_pLayoutName = Helper::bind<Text>(root, "Label_my_name");
    m_pMyRank = Helper::bind<TextAtlas>(root, "AtlasLabel_my_rank");
    m_pMyScore = Helper::bind<TextAtlas>(root, "AtlasLabel_my_score");
    m_pMyGs = Helper::bind<TextAtlas>(root, "AtlasLabel_my_gs");
    m_pMyLevel = Helper::bind<TextAtlas>(root, "AtlasLabel_my_level");
    m_captions = {Helper::bind<Text>(root, "Label_rank"), Helper::bind<Text>(root, "Label_score"),
                  Helper::bind<Text>(root, "Label_gs"), Helper::bind<Text>(root, "Label_name"),
                  Helper::bind<Text>(root, "Label_time")};
    m_pHead = Helper::bind<ImageView>(root, "Image_head");
    m_pMyPanel = Helper::bind<ImageView>(root, "Image_my_rank_bg");
    m_tabCaptions = {Helper::bind<ImageView>(root, "Image_pvp_total"),
                     Helper::bind<ImageView>(root, "Image_pvp_weekly"),
                     Helper::bind<ImageView>(root, "Image_trial")};
    m_tabCaptionsPressed = {Helper::bind<ImageView>(root, "Image_pvp_total_pressed"),
                            Helper::bind<ImageView>(root, "Image_pvp_weekly_pressed"),
                            Helper::bind<ImageView>(root, "Image_trial_pressed")};
    m_pPlus = Helper::bind<ImageView>(root, "Image_plus");
    // All widgets are checked here once, so the later methods use them without null checks.
    bool complete = close && m_pLayoutName && m_pMyRank && m_pMyScore && m_pMyGs && m_pMyLevel && m_pHead &&
                    m_pMyPanel && m_pPlus;
    for (std::size_t i = 0; i < 3; ++i)
        complete = complete && m_views[i] && m_tabs[i] && m_tabCaptions[i] && m_tabCaptionsPressed[i];
    for (Text* caption : m_captions) complete = complete && caption;
    if (!complete)
        return;
    m_tabList = {m_tabs[TOTAL], m_tabs[WEEKLY], m_tabs[TRIAL]};
    // The tabs and the close button lie on the upper stones, which the frame puts in front of the layout.
    for (Button* button : {close, m_tabs[TOTAL], m_tabs[WEEKLY], m_tabs[TRIAL]}) {
        // Removing the button drops its parent's hold on it; this reference keeps it alive until
        // it is added again.
        eng::Ref<Button> keep(button);
        // Taken while the button still has its old parent, whose space its position is given in.
        // Afterwards it would appear in the wrong place.
        const eng::Vec2 at =
            convertToNodeSpace(button->getParent()->convertToWorldSpace(button->getPosition()));
        button->removeFromParent();
        button->setPosition(at);
        addChild(button, kLayoutZ + kOverStonesZ);
    }
    using eng::ui::Widget;
    close->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { closeButtonClicked(sender, type); });
    m_tabs[TOTAL]->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { totalRankButtonClicked(sender, type); });
    m_tabs[WEEKLY]->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { weeklyRankButtonClicked(sender, type); });
    m_tabs[TRIAL]->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { trialRankButtonClicked(sender, type); });
    // Stored last, since a set pointer tells the callers that everything above succeeded.
    m_pCloseButton = close;
}

void RankingLayer::styleOwnPanel() {
    Player& me = player();
    // The layout's name label is kept only for its position; a label with the game's font and a
    // shadow takes its place.
    m_pLayoutName->setVisible(false);
    // The size sits in settings shared with other labels, so it is set just before the label is
    // made.
    GameConstants::s_ttfConifg.fontSize = kNameSize;
    m_pMyName = eng::Label::createWithTTF(GameConstants::s_ttfConifg, me.Name);
    if (m_pMyName) {
        m_pMyName->setAlignment(eng::TextHAlignment::Center, eng::TextVAlignment::Center);
        m_pMyName->setMaxLineWidth(kNameMaxWidth);
        m_pMyName->setColor(eng::Color3B::WHITE);
        m_pMyName->enableShadow(kNameShadow, kNameShadowOffset);
        m_pMyName->setAnchorPoint({0, 0.5f});
        // The new label is a child of this layer and not of the layout, so the old label's place
        // is converted to this layer's space first.
        const eng::Vec2 at =
            convertToNodeSpace(m_pLayoutName->getParent()->convertToWorldSpace(m_pLayoutName->getPosition()));
        m_pMyName->setPosition(at.x, at.y - kNameDrop);
        m_pMyName->setDimensions(kNameBox.width, kNameBox.height);
        addChild(m_pMyName, kLayoutZ);
    }
    m_pMyRank->setSpacing(kMyRankSpacing);
    for (eng::ui::TextAtlas* figure : {m_pMyScore, m_pMyGs}) {
        figure->setSpacing(kFigureSpacing);
        figure->setScale(kFigureScale);
        figure->setColor(kYellow);
    }
    // The level is styled apart from the other figures: it is smaller and keeps its own colour.
    m_pMyLevel->setSpacing(kFigureSpacing);
    m_pMyLevel->setScale(kLevelScale);
    for (eng::ui::Text* caption : m_captions) {
        caption->setTextColor({255, 255, 0, 255});
        caption->setFontName(GameConstants::FONT_RESOURCE);
    }
    m_pHead->loadTexture(
        CardView::getHeadResource(static_cast<Unit::UnitCamp>(me.leaderCamp), me.leaderKind));
    m_pHead->setScale(kHeadScale);
}

// Only the total and trial boards can be opened directly: WEEKLY opens as TOTAL, and `m_eBoard` is
// corrected to match. The data comes from the profile with no request, so the profile has to hold
// the list beforehand.
void RankingLayer::openOn(RankLayerType board) {
    Player& me = player();
    const bool trial = board == TRIAL;
    const RankLayerType shown = trial ? TRIAL : TOTAL;
    m_eBoard = shown;
    // The board counts as fetched because its rows are built below; otherwise returning to its tab
    // would request the list and add the rows a second time.
    m_fetched[shown] = true;
    setButtonFocused(m_tabs[shown]);
    for (int i = 0; i < 3; ++i) m_views[i]->setVisible(i == shown);
    // Captions 1 and 4, score and time, take turns: the trial is ranked by time, the other boards
    // by score.
    m_captions[1]->setVisible(!trial);
    m_captions[4]->setVisible(trial);
    rankMaxTip(trial ? me.surviveRank : me.PvPRank);
    m_pMyGs->setString(Util::TtoS(getCurrentMyGearScore()));
    // For the trial this writes raw seconds into the score label, which init then hides in favour
    // of the minutes and seconds.
    m_pMyScore->setString(Util::TtoS(trial ? me.NoEndTrialBestTime : me.PvPScore));
    m_pMyLevel->setString(Util::TtoS(me.Rank));
    setScrollView(listOf(shown), m_views[shown]);
}

// Builds the four pieces of the trial time once and puts them in the own panel. Their visibility
// and final x are left to showMyTrialTimeLabel.
void RankingLayer::createTrialTimeLabel() {
    const float middle = m_pMyPanel->getContentSize().height / 2;
    const auto [minutes, seconds] = getTrialTime();
    m_pMinutes = createDigits(minutes, kDigitsFile, kFigureSpacing);
    m_pSeconds = createDigits(seconds, kDigitsFile, kFigureSpacing);
    const bool english = Util::sUseEnglish;
    m_pMinuteWord =
        eng::Sprite::createWithSpriteFrameName(english ? "en_minite_text.png" : "minite_text.png");
    m_pSecondWord =
        eng::Sprite::createWithSpriteFrameName(english ? "en_second_text.png" : "second_text.png");
    if (m_pMinutes) {
        // The right anchor lets the minutes grow to the left, away from the word that follows.
        m_pMinutes->setAnchorPoint({1, 0.5f});
        m_pMinutes->setPosition(kMinutesAt.x, middle + kMinutesAt.y);
    }
    if (m_pSeconds) {
        m_pSeconds->setAnchorPoint({0.5f, 0.5f});
        m_pSeconds->setPosition(kSecondsAt.x, middle + kSecondsAt.y);
    }
    for (eng::ui::TextAtlas* figure : {m_pMinutes, m_pSeconds}) {
        // A figure or word that could not be created is skipped here and in the later methods, so
        // the panel works without it.
        if (!figure)
            continue;
        figure->setColor(kYellow);
        figure->setScale(kFigureScale);
        m_pMyPanel->addChild(figure, 1);
    }
    if (m_pMinuteWord) {
        const eng::Vec2 at = english ? kMinuteWordAtEn : kMinuteWordAt;
        m_pMinuteWord->setPosition(at.x, middle + at.y);
        m_pMinuteWord->setScale(english ? kWordScaleEn : kMinuteWordScale);
    }
    if (m_pSecondWord) {
        const eng::Vec2 at = english ? kSecondWordAtEn : kSecondWordAt;
        m_pSecondWord->setPosition(at.x, middle + at.y);
        m_pSecondWord->setScale(english ? kWordScaleEn : kSecondWordScale);
    }
    for (eng::Sprite* word : {m_pMinuteWord, m_pSecondWord}) {
        if (!word)
            continue;
        word->setColor(kYellow);
        m_pMyPanel->addChild(word, 1);
    }
}

// ----- The own panel -----

void RankingLayer::showMyTrialTimeLabel(bool show) {
    // The text is set again on each showing, so a best time that changed in the profile appears
    // when the tab is chosen.
    if (show) {
        const auto [minutes, seconds] = getTrialTime();
        if (m_pMinutes)
            m_pMinutes->setString(minutes);
        if (m_pSeconds)
            m_pSeconds->setString(seconds);
        layOutTime(m_pMinutes, m_pMinuteWord, m_pSeconds, m_pSecondWord, kMinutesAt.x);
    }
    m_pMyScore->setVisible(!show);
    for (eng::Node* node :
         std::initializer_list<eng::Node*>{m_pMinutes, m_pSeconds, m_pMinuteWord, m_pSecondWord})
        if (node)
            node->setVisible(show);
}

void RankingLayer::refreshMyScore() {
    const Player& me = player();
    // The trial's value is the best time in seconds; it goes into the score label like the others,
    // but that label is hidden while the trial is shown.
    const int score = m_eBoard == TOTAL    ? me.PvPScore
                      : m_eBoard == WEEKLY ? me.PvPWeeklyScore
                                           : me.NoEndTrialBestTime;
    m_pMyScore->setString(Util::TtoS(score));
    rankMaxTip(positionOf(m_eBoard));
}

// Ranks up to kMaxShownRank are written as they are. Above it the label shows that limit with the
// plus mark beside it, so if the limit were 100, rank 250 would read as 100 and a plus.
void RankingLayer::rankMaxTip(int rank) {
    // The mark's place is read once a run, from the layout, before any screen has moved it.
    static bool s_plusPlaced = false;
    // Static, so it outlives the layer and serves the next ones too. Reading it again after the
    // mark has moved would add the gap once more each time.
    static float s_plusX = 0;
    if (rank <= kMaxShownRank) {
        m_pMyRank->setString(Util::TtoS(rank));
        m_pPlus->setVisible(false);
        return;
    }
    m_pMyRank->setString(Util::TtoS(kMaxShownRank));
    m_pPlus->setVisible(true);
    if (!s_plusPlaced) {
        s_plusX = m_pPlus->getPositionX() + kPlusGap;
        s_plusPlaced = true;
    }
    m_pPlus->setPositionX(s_plusX);
    // The content size ignores the scale, so it is multiplied in to get the width on screen. With
    // the mark at 207 and digits 120 wide, the label goes to 207 - 120 - 7 = 80.
    const float width = m_pMyRank->getContentSize().width * m_pMyRank->getScaleX();
    m_pMyRank->setPositionX(s_plusX - width - kPlusGap);
}

// There is no hour part, so the minutes go on past 59: 3700 seconds give 61 minutes and 40
// seconds.
std::pair<std::string, std::string> RankingLayer::splitTime(int seconds) {
    return {ClockText::twoDigits(seconds / ClockText::kSecondsPerMinute),
            ClockText::twoDigits(seconds % ClockText::kSecondsPerMinute)};
}

std::pair<std::string, std::string> RankingLayer::getTrialTime() {
    return splitTime(player().NoEndTrialBestTime);
}

eng::ui::TextAtlas* RankingLayer::createDigits(const std::string& text, const char* file, float spacing) {
    constexpr float kCell = 50;
    constexpr float kNarrowCell = 30;
    // The cell must match the digit picture in use: 30 wide for `kDigitsFile`, 50 for the other,
    // both 50 high. The string_view compares the text of the names and not their addresses.
    const float width = std::string_view(file) == kDigitsFile ? kNarrowCell : kCell;
    // The pictures start at '0', so a character's cell is found by its distance from '0'. The
    // result can be null.
    eng::ui::TextAtlas* atlas = eng::ui::TextAtlas::create(text, file, width, kCell, '0');
    if (atlas)
        atlas->setSpacing(spacing);
    return atlas;
}

void RankingLayer::layOutTime(eng::Node* minutes, eng::Node* minuteWord, eng::Node* seconds,
                              eng::Node* secondWord, float minutesRight) {
    // The words' pictures are those of the battle's clock, wider than the gaps between the fixed places of
    // the digits, so each piece starts where the one before it ends (the pictures leave room at their
    // sides, hence the overlap).
    constexpr float kGap = -4;
    // Sets the position alone; the caller must have anchored the minutes at their right edge for
    // them to end here.
    if (minutes)
        minutes->setPositionX(minutesRight);
    float x = minutesRight + kGap;
    // Each piece is anchored at its left edge and moves the next one on by its scaled width less
    // 4. With `minutesRight` 585 the word starts at 581; if it is 40 wide on screen, the seconds
    // start at 581 + 40 - 4 = 617. A missing piece takes no room.
    for (eng::Node* node : {minuteWord, seconds, secondWord}) {
        if (!node)
            continue;
        node->setAnchorPoint({0, 0.5f});
        node->setPositionX(x);
        x += node->getContentSize().width * node->getScaleX() + kGap;
    }
}

int RankingLayer::getCurrentMyGearScore() {
    // A team score of zero means that none has been worked out yet, so the sum is made from the
    // cards.
    if (BattlePreparingLayer::s_nTeamGS != 0)
        return BattlePreparingLayer::s_nTeamGS;
    int sum = 0;
    for (const auto& card : player().CardInBox)
        if (card && card->getSlotIndexByType(0) > 0 && card->prototype)
            sum += card->prototype->getGearScore();
    return sum;
}

void RankingLayer::setButtonFocused(Button* tab) {
    for (std::size_t i = 0; i < m_tabList.size(); ++i) {
        const bool chosen = m_tabList[i] == tab;
        m_tabList[i]->loadTextureNormal(chosen ? kTabPressed : kTabNormal);
        // The chosen tab takes no touches, so pressing it again cannot start another request or
        // replay the sound.
        m_tabList[i]->setTouchEnabled(!chosen);
        m_tabCaptions[i]->setVisible(!chosen);
        m_tabCaptionsPressed[i]->setVisible(chosen);
    }
    const bool trial = tab == m_tabs[TRIAL];
    m_captions[4]->setVisible(trial);
    m_captions[1]->setVisible(!trial);
}

// ----- Boards -----

void RankingLayer::setScrollView(const std::vector<People>& players, eng::ui::ScrollView* view) {
    if (!view)
        return;
    const auto count = static_cast<float>(players.size());
    view->setInnerContainerSize({view->getContentSize().width, count * kRowPitch});
    // A short board starts at the top of the view: the container is never lower than the view.
    const float top = std::max(0.0f, view->getInnerContainerSize().height - count * kRowPitch);
    const RankLayerType board = view == m_views[TRIAL] ? TRIAL : view == m_views[WEEKLY] ? WEEKLY : TOTAL;
    for (std::size_t i = 0; i < players.size(); ++i) {
        // The rank is the place in the list, so the list has to come sorted with the best first.
        RankItem* row = RankItem::create(static_cast<int>(i) + 1, players[i], board);
        if (!row)
            continue;
        // y grows upwards, so the first row gets the greatest y. A row that failed to build leaves
        // its place empty, and the others keep theirs.
        row->setPosition(kRowX, top + (count - 1 - static_cast<float>(i)) * kRowPitch);
        view->addChild(row);
    }
    view->jumpToTop();
}

// Returns a reference into the profile, so the callbacks store a received rank by assigning to the
// result.
int& RankingLayer::positionOf(RankLayerType board) {
    Player& me = player();
    return board == TOTAL ? me.PvPRank : board == WEEKLY ? me.weeklyRank : me.surviveRank;
}

std::vector<People>& RankingLayer::listOf(RankLayerType board) {
    Player& me = player();
    return board == TOTAL ? me.totalRankList : board == WEEKLY ? me.weeklyRankList : me.surviveRankList;
}

void RankingLayer::totalRankButtonClicked(eng::Object* /*sender*/, TouchEventType type) {
    if (type == TouchEventType::Ended)
        chooseTab(TOTAL);
}

void RankingLayer::weeklyRankButtonClicked(eng::Object* /*sender*/, TouchEventType type) {
    if (type == TouchEventType::Ended)
        chooseTab(WEEKLY);
}

void RankingLayer::trialRankButtonClicked(eng::Object* /*sender*/, TouchEventType type) {
    if (type == TouchEventType::Ended)
        chooseTab(TRIAL);
}

void RankingLayer::chooseTab(RankLayerType board) {
    // Set first, because refreshMyScore and the answers that come later go by it.
    m_eBoard = board;
    refreshMyScore();
    // Asks only when the rows are neither built nor on their way. After a failure both flags are
    // false, so choosing the tab again makes a new attempt.
    if (!m_fetched[board] && !m_listPending[board])
        requestRank(board);
    for (int i = 0; i < 3; ++i) m_views[i]->setVisible(i == board);
    setButtonFocused(m_tabs[board]);
    showMyTrialTimeLabel(board == TRIAL);
    Util::playSound(kTabSound);
}

void RankingLayer::requestRank(RankLayerType board) {
    eng::Node* hub = MainMenuScene::s_ptrMainMenu;
    // The trial has its own request and callback; the other two boards share one callback, which
    // tells them apart by `m_eBoard`.
    if (board == TRIAL) {
        getSurviveRank([this](bool ok, void* payload) { getTrialRankCallBack(ok, payload); }, hub);
        return;
    }
    const auto callback = [this](bool ok, void* payload) { getPvPRankCallback(ok, payload); };
    if (board == TOTAL)
        getPvPRank(callback, hub);
    else
        getWeeklyRank(callback, hub);
}

void RankingLayer::getPvPRankCallback(bool ok, void* payload) {
    // The waiting panel keeps the tabs still while a rank request is out: the board on display is the
    // one asked for.
    const RankLayerType board = m_eBoard == WEEKLY ? WEEKLY : TOTAL;
    // A rank that did not arrive ends the chain here: the list is not asked for, and the old rank
    // stays on show.
    if (!ok || !payload) {
        showFailure();
        return;
    }
    positionOf(board) = *static_cast<const std::int32_t*>(payload);
    refreshMyScore();
    // Set before the request goes out, so an answer that came at once would still clear it
    // afterwards.
    m_listPending[board] = true;
    eng::Node* hub = MainMenuScene::s_ptrMainMenu;
    if (board == TOTAL)
        getTotalRankList([this](bool done, void* data) { getTotalRankListCallback(done, data); }, hub);
    else
        getWeeklyRankList([this](bool done, void* data) { getWeeklyRankListCallback(done, data); }, hub);
}

// Follows the same steps as getPvPRankCallback, with the board fixed to TRIAL.
void RankingLayer::getTrialRankCallBack(bool ok, void* payload) {
    if (!ok || !payload) {
        showFailure();
        return;
    }
    positionOf(TRIAL) = *static_cast<const std::int32_t*>(payload);
    refreshMyScore();
    m_listPending[TRIAL] = true;
    getSurviveRankList([this](bool done, void* data) { getTrialRankListCallback(done, data); },
                       MainMenuScene::s_ptrMainMenu);
}

// The payload is not used: on success the list is read from the profile through listOf.
void RankingLayer::getTotalRankListCallback(bool ok, void* /*payload*/) {
    onRankList(TOTAL, ok);
}

void RankingLayer::getWeeklyRankListCallback(bool ok, void* /*payload*/) {
    onRankList(WEEKLY, ok);
}

void RankingLayer::getTrialRankListCallback(bool ok, void* /*payload*/) {
    onRankList(TRIAL, ok);
}

void RankingLayer::onRankList(RankLayerType board, bool ok) {
    // Cleared before the result is looked at, so a failed list does not block the next attempt.
    m_listPending[board] = false;
    if (!ok) {
        showFailure();
        return;
    }
    setScrollView(listOf(board), m_views[board]);
    // Set only after a success; from then on the tab switches without a request.
    m_fetched[board] = true;
    // The list corrects the rank that the count gave; the panel shows the corrected one.
    if (m_eBoard == board)
        refreshMyScore();
}

void RankingLayer::showFailure() {
    Util::showToastLayer(this, kNoticeZ, visibleCentreIn(this), ToastLayer::CONNECT_TO_NET_FAILED);
}

// ----- Closing -----

void RankingLayer::closeButtonClicked(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    // Whoever opened the layer may have set its own way to close it, which then replaces the plain
    // hiding.
    if (m_closer)
        m_closer();
    else
        Util::hideLayer(this, nullptr);
    Util::playSound(kBackSound);
}

void RankingLayer::closeByBackKey() {
    // Takes the button's path, so the sound and the closer work the same way. The null sender is
    // fine because the handler ignores it.
    closeButtonClicked(nullptr, TouchEventType::Ended);
}
