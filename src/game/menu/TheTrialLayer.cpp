/*
 * Runs the screen where the player picks a trial and its difficulty, then hands over to battle
 * preparation or, for the endless trial, to the leaderboard. Building binds the layout's widgets
 * once, and entering the screen then settles which trial is chosen and redraws the buttons to
 * suit. The choice lives in the static s_trailType and s_trailDifficulty, so it outlasts one
 * opening of the screen, and the unlock checks for difficulties read s_trailType. Touch handlers
 * update that state first and refresh the widgets after it. The leaderboard appears after two
 * network requests made one after the other.
 */
#include "menu/TheTrialLayer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/Player.h"
#include "data/TrialConfig.h"
#include "engine/actions/Actions.h"
#include "engine/render/LayerColor.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"
#include "preparation/BattlePreparingLayer.h"
#include "preparation/RankingLayer.h"
#include "shop/VipLayer.h"
#include "ui/common/Effect.h"
#include "ui/common/ShaderSprite.h"
#include "ui/common/ToastLayer.h"
#include "util/ClockText.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

using eng::ui::Button;
using eng::ui::Helper;
using eng::ui::ImageView;
using eng::ui::TouchEventType;
using eng::ui::Widget;

// These z-orders do not form one scale, since they apply under different parents: kLayoutZ on this
// layer, kNameLabelZ on the layout root, kMarkZ inside a button, and kGreyZ beside a trial button
// but inside a difficulty button.
constexpr int kLayoutZ = 1;
constexpr int kNameLabelZ = 1;
constexpr int kNoticeZ = 10;
constexpr int kGreyZ = 3;
constexpr int kMarkZ = -1;
constexpr int kTipZ = 8;
constexpr int kNameSize = 30;
constexpr eng::Vec2 kNameOffset{0, -3};
constexpr eng::Color3B kNameColour{255, 226, 133};
constexpr eng::Color4B kTitleShadow{104, 58, 21, 255};
constexpr eng::Size kTitleShadowOffset{1, -1};
constexpr eng::Color3B kTimeTextColour{133, 88, 49};
constexpr eng::Color3B kTimeColour{155, 51, 1};
constexpr float kTimeSpacing = -2;
// A point inside the difficulty button, the same for all of them, whereas a trial button's grey
// copy takes the button's own position.
constexpr eng::Vec2 kDifficultyGreyPosition{72, 102};
// Added after the mark's position has been converted into the coordinates of m_pBottom, so it is
// measured there and not in the button.
constexpr eng::Vec2 kTipAboveMark{0, 70};
constexpr float kTipScale = 0.5f;
constexpr float kTipBob = 15;
constexpr float kTipBobTime = 0.5f;
constexpr float kBlinkTime = 0.6f;
using ClockText::kSecondsPerMinute;

constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr const char* kInvalidSound = "Audio/MainMenu/invalid_click";

/// One trial button with its widgets, by kind.
struct TrialRow {
    // The strings from here to englishDays are widget names in the layout or picture names. The
    // button name also forms the name of its grey copy, which greyCopyOf looks up.
    const char* button;
    const char* mark;
    const char* portrait;  ///< none for the endless trial
    const char* caption;
    const char* englishCaption;
    const char* englishDays;
    // Points at the notice's string and does not copy it, so building the table does not depend on
    // that string having been initialised already.
    const std::string* closedNotice;
    const wchar_t* name;
    const wchar_t* englishName;
};

// The place of a row is its trial kind, and m_trialButtons uses the same index. Rows must
// therefore stay in the order of the TRIAL_ constants; the second row, whose button is
// Button_chariot, belongs to TRIAL_RIDER.
const std::array<TrialRow, TheTrialLayer::kTrialCount>& trialRows() {
    static const std::array<TrialRow, TheTrialLayer::kTrialCount> rows = {{
        {"Button_footman", "Image_footman_pressed", "Image_head_icon_1", "Image_text_footman",
         "en_trial_text_footman.png", "en_open1.png", &ToastLayer::TRIAL_FOOTMAN_OPEN_TIP,
         TheTrialLayer::TRIAL_FOOTMAN_NAME, TheTrialLayer::TRIAL_FOOTMAN_NAME_EN},
        {"Button_chariot", "Image_rider_pressed", "Image_head_icon_2", "Image_text_rider",
         "en_trial_text_rider.png", "en_open2.png", &ToastLayer::TRIAL_RIDER_OPEN_TIP,
         TheTrialLayer::TRIAL_RIDER_NAME, TheTrialLayer::TRIAL_RIDER_NAME_EN},
        {"Button_shooter", "Image_shooter_pressed", "Image_head_icon_3", "Image_text_shooter",
         "en_trial_text_shooter.png", "en_open3.png", &ToastLayer::TRIAL_SHOOTER_OPEN_TIP,
         TheTrialLayer::TRIAL_SHOOTER_NAME, TheTrialLayer::TRIAL_SHOOTER_NAME_EN},
        {"Button_no_end", "Image_no_end_pressed", nullptr, "Image_text_no_end", "en_trial_text_no_end.png",
         "en_openall.png", &ToastLayer::TRIAL_ENDLESS_OPEN_TIP, TheTrialLayer::TRIAL_NO_END_NAME,
         TheTrialLayer::TRIAL_NO_END_NAME_EN},
    }};
    return rows;
}

/// The English pictures of the endless board and the difficulty area.
constexpr std::array<std::pair<const char*, const char*>, 3> kEnglishImages = {{
    {"Image_difficulty_select", "en_trial_difficulty_select_text.png"},
    {"Image_minute", "en_trial_minite_text.png"},
    {"Image_minute_second", "en_trial_second_text.png"},
}};
constexpr const char* kEnglishTitle = "Best Record:";
constexpr const char* kEnglishTimeText = "Persist time:";
// The shifts are added to the positions from the layout and do not replace them, so a change in
// the layout carries over to the English screen.
constexpr eng::Vec2 kEnglishTimeTextShift{-15, 5};
constexpr eng::Vec2 kEnglishMinuteShift{-5, 2};
constexpr eng::Vec2 kEnglishSecondShift{-2, 2};
constexpr float kEnglishTimeScale = 0.8f;

Player& player() {
    return *Player::getInstance();
}

// Finds the mark among the button's direct children by the tag that bindWidgets gives it. Gives
// null for a null button, and for a button without such a child.
Widget* markOf(const Button* button) {
    return button ? dynamic_cast<Widget*>(button->getChildByTag(TheTrialLayer::kPressedMarkTag)) : nullptr;
}

void showMark(const Button* button, bool shown) {
    if (Widget* mark = markOf(button))
        mark->setVisible(shown);
}

/// A grey copy of an image widget's picture, at the widget's place and scale, or null without a picture.
ShaderSprite* greyCopy(eng::SpriteFrame* frame) {
    // The copy starts with default position and scale; each caller places it, because trial and
    // difficulty buttons use different coordinates.
    ShaderSprite* copy = frame ? ShaderSprite::createWithSpriteFrame(frame) : nullptr;
    if (copy)
        copy->setEffect(EffectGreyScale::create());
    return copy;
}

/// Adds grey copies of the named pictures of `owner` to `copy`, at their own places.
void overlayGreyImage(eng::Node* copy, Widget* owner, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        // A name that is not found, is no image or has no picture is skipped, so the copy may end
        // up with fewer parts but is still usable.
        auto* image = dynamic_cast<ImageView*>(Helper::seekWidgetByName(owner, name));
        ShaderSprite* grey = image ? greyCopy(image->getFrame()) : nullptr;
        if (!grey)
            continue;
        grey->setPosition(image->getPosition());
        grey->setScale(image->getScaleX(), image->getScaleY());
        copy->addChild(grey);
    }
}

using ClockText::twoDigits;

}  // namespace

// ----- Rules -----

bool TheTrialLayer::isTrialOpen(int a, int b) {
    // Days count from 0 for Sunday, when every trial that uses this rule is open. With a = 1 and b
    // = 4 the trial is open on days 0, 1 and 4.
    constexpr int kSunday = 0;
    const int today = Util::getCurrentDayOfWeek();
    return today == kSunday || today == a || today == b;
}

// Either condition is enough: a player below the unlock level still gets in with a VIP level of 1
// or more.
bool TheTrialLayer::isTrialNoEndOpen() {
    return player().Rank >= TrialConfig::kNoEndUnlockLevel || VipLayer::getCurVipLv() > 0;
}

// Gives false for kNoTrial or any other unknown value, so callers may pass a kind they have not
// checked.
bool TheTrialLayer::isKindOpen(int kind) {
    switch (kind) {
        case TRIAL_FOOTMAN:
            return isTrialFootManOpen();
        case TRIAL_RIDER:
            return isTrialRiderOpen();
        case TRIAL_SHOOTER:
            return isTrialShooterOpen();
        case TRIAL_NO_END:
            return isTrialNoEndOpen();
        default:
            return false;
    }
}

// The answer depends on the trial chosen at the moment, so s_trailType has to be set before this
// is asked. The difficulty d counts from 1.
bool TheTrialLayer::isSelectLevelUnlocked(int d) {
    return player().Rank >= TrialConfig::getUnlockRankLevel(s_trailType, d);
}

// The notice comes back even when the trial is open, and the caller uses it only when the first
// value is false. A button that is none of the trial buttons gives false and an empty notice.
std::pair<bool, std::string> TheTrialLayer::isTrialOpen(const Button* button) const {
    const int kind = kindOf(button);
    if (kind == kNoTrial)
        return {false, {}};
    return {isKindOpen(kind), *trialRows()[kind].closedNotice};
}

// ----- Building -----

void TheTrialLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs&) -> eng::Layer* { return create(); };
    // The hub's back actions (the bar's button and the back key) close the screen with their own sound.
    MainMenuScene::setScreenFactory(MainMenuScene::Screen::Trial, std::move(factory));
}

TheTrialLayer* TheTrialLayer::create() {
    return eng::create<TheTrialLayer>();
}

bool TheTrialLayer::init() {
    return BackkeyInterface::init() && initWidgets();
}

// Builds the screen in a fixed order: bindWidgets fills the member pointers, styleTexts and
// useEnglish then use them without checking, and the best time is written last. A missing layout
// or required widget makes it return false, and init with it.
bool TheTrialLayer::initWidgets() {
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!m_pRoot || !bindWidgets())
        return false;
    addChild(m_pRoot, kLayoutZ);
    setContentSize(m_pRoot->getContentSize());
    addCommonFrame(kLayoutZ, true, true, 0);

    // The layout's own label serves only as a place marker; the visible name is a separate label
    // created at its position.
    auto* place = Helper::bind<eng::ui::Text>(m_pRoot, "Label_trial_name");
    if (!place)
        return false;
    // The font settings are shared, so the size is written right before the label is created from
    // them; otherwise the label would take whatever size was set last.
    GameConstants::s_ttfConifg.fontSize = kNameSize;
    m_pNameLabel = eng::Label::createWithTTF(GameConstants::s_ttfConifg, "", eng::TextHAlignment::Center);
    m_pNameLabel->setColor(kNameColour);
    m_pNameLabel->setPosition(place->getPosition() + kNameOffset);
    m_pRoot->addChild(m_pNameLabel, kNameLabelZ);

    styleTexts();
    if (Util::sUseEnglish)
        useEnglish();
    setNoEndTrialTimeString();
    return true;
}

// Binds every widget the screen cannot work without and attaches the touch handlers. It stops at
// the first missing button or mark, and a false result means that some pointers may be null and
// the screen must not be used.
bool TheTrialLayer::bindWidgets() {
    // A trial or difficulty button with the hidden mark that shows while it is pressed.
    const auto bindMarked = [this](const std::string& buttonName, const std::string& markName,
                                   void (TheTrialLayer::*clicked)(Widget*, TouchEventType)) -> Button* {
        Button* button = Helper::bind<Button>(m_pRoot, buttonName);
        auto* mark = Helper::bind<ImageView>(m_pRoot, markName);
        if (!button || !mark)
            return nullptr;
        // From here on the mark is found by this tag through markOf, which searches the button's
        // children only, so in the layout the mark must sit directly under its button.
        mark->setTag(kPressedMarkTag);
        mark->setLocalZOrder(kMarkZ);
        mark->setVisible(false);
        // One listener shape serves both groups: the member function passed in as clicked decides
        // whether a touch goes to trialButtonClicked or difficultyButtonClicked.
        button->addTouchEventListener(
            [this, clicked](Widget* sender, TouchEventType type) { (this->*clicked)(sender, type); });
        return button;
    };
    for (int kind = 0; kind < kTrialCount; ++kind) {
        m_trialButtons[kind] =
            bindMarked(trialRows()[kind].button, trialRows()[kind].mark, &TheTrialLayer::trialButtonClicked);
        if (!m_trialButtons[kind])
            return false;
    }
    // Difficulties count from 1 in widget names and rules but from 0 in the array, so difficulty 1
    // is Button_hard_1 and stands at index 0.
    for (int d = 1; d <= TrialConfig::kDifficultyCount; ++d) {
        m_difficultyButtons[d - 1] =
            bindMarked("Button_hard_" + std::to_string(d), "Image_btn_pressed_" + std::to_string(d),
                       &TheTrialLayer::difficultyButtonClicked);
        if (!m_difficultyButtons[d - 1])
            return false;
    }
    for (const char* name : {"Button_trial_fight", "Button_trial_rank"}) {
        Button* button = Helper::bind<Button>(m_pRoot, name);
        if (!button)
            return false;
        button->addTouchEventListener(
            [this](Widget* sender, TouchEventType type) { normalButtonClicked(sender, type); });
    }
    m_pBottom = Helper::bind<ImageView>(m_pRoot, "Image_bottom");
    m_pBottomSelected = Helper::bind<ImageView>(m_pRoot, "Image_bottom_selected");
    m_pTip = Helper::bind<ImageView>(m_pRoot, "Image_difficulty_tip");
    m_pDifficultyCaption = Helper::bind<ImageView>(m_pRoot, "Image_difficulty_select");
    m_pNoEndBoard = Helper::bind<Widget>(m_pRoot, "Panel_no_end_trial_board");
    m_pTitle = Helper::bind<eng::ui::Text>(m_pRoot, "Label_title");
    m_pTimeText = Helper::bind<eng::ui::Text>(m_pRoot, "Label_time_text");
    m_pMinute = Helper::bind<eng::ui::TextAtlas>(m_pRoot, "AtlasLabel_trial_minute");
    m_pSecond = Helper::bind<eng::ui::TextAtlas>(m_pRoot, "AtlasLabel_trial_second");
    m_pMinuteImage = Helper::bind<ImageView>(m_pRoot, "Image_minute");
    m_pSecondImage = Helper::bind<ImageView>(m_pRoot, "Image_minute_second");
    // The lookups above are checked together here. Later code uses these pointers without a null
    // check, so a new required widget belongs in this condition as well.
    return m_pBottom && m_pBottomSelected && m_pTip && m_pDifficultyCaption && m_pNoEndBoard && m_pTitle &&
           m_pTimeText && m_pMinute && m_pSecond && m_pMinuteImage && m_pSecondImage;
}

void TheTrialLayer::styleTexts() {
    // The size read from the layout is passed back in, so the font changes while the size stays as
    // designed.
    Util::setFontNameAndSize(m_pTitle, static_cast<int>(m_pTitle->getFontSize()));
    m_pTitle->enableShadow(kTitleShadow, kTitleShadowOffset);
    Util::setFontNameAndSize(m_pTimeText, static_cast<int>(m_pTimeText->getFontSize()));
    m_pTimeText->setColor(kTimeTextColour);
    // The list's type is spelled out because the four pointers have two different widget types,
    // from which no common type could be deduced.
    for (eng::Node* node :
         std::initializer_list<eng::Node*>{m_pMinute, m_pSecond, m_pMinuteImage, m_pSecondImage})
        node->setColor(kTimeColour);
    m_pMinute->setSpacing(kTimeSpacing);
    m_pSecond->setSpacing(kTimeSpacing);
    m_pTip->setLocalZOrder(kTipZ);
}

// Swaps pictures and texts for the English ones. A picture or button that is not found is left out
// without failing the screen. It must run only once per screen, since the position shifts below
// add to the current positions and would add up on a second call.
void TheTrialLayer::useEnglish() {
    for (int kind = 0; kind < kTrialCount; ++kind) {
        const TrialRow& row = trialRows()[kind];
        if (auto* caption = Helper::bind<ImageView>(m_pRoot, row.caption))
            caption->loadTexture(row.englishCaption);
        // The day pictures are numbered from 1 in the order of the kinds, so kind 0 uses
        // Image_day1.
        if (auto* days = Helper::bind<ImageView>(m_pRoot, "Image_day" + std::to_string(kind + 1)))
            days->loadTexture(row.englishDays);
    }
    for (int d = 1; d <= TrialConfig::kDifficultyCount; ++d)
        if (auto* caption = Helper::bind<ImageView>(m_pRoot, "Image_hard_text_" + std::to_string(d)))
            caption->loadTexture("en_hard_text_" + std::to_string(d) + ".png");
    for (const auto& [name, image] : kEnglishImages)
        if (auto* view = Helper::bind<ImageView>(m_pRoot, name))
            view->loadTexture(image);
    if (auto* fight = Helper::bind<Button>(m_pRoot, "Button_trial_fight")) {
        fight->loadTextureNormal("en_trial_fight_btn.png");
        fight->loadTexturePressed("en_trial_fight_btn_pressed.png");
    }
    if (auto* rank = Helper::bind<Button>(m_pRoot, "Button_trial_rank")) {
        rank->loadTextureNormal("en_trial_rank_btn.png");
        rank->loadTexturePressed("en_trial_rank_btn_pressed.png");
    }
    m_pTitle->setString(kEnglishTitle);
    m_pTimeText->setString(kEnglishTimeText);
    m_pTimeText->setPosition(m_pTimeText->getPosition() + kEnglishTimeTextShift);
    m_pMinute->setPosition(m_pMinute->getPosition() + kEnglishMinuteShift);
    m_pSecond->setPosition(m_pSecond->getPosition() + kEnglishSecondShift);
    m_pMinute->setScale(kEnglishTimeScale);
    m_pSecond->setScale(kEnglishTimeScale);
}

void TheTrialLayer::setNoEndTrialTimeString() {
    // A negative stored time is shown as zero. Minutes are not carried into hours: 125 seconds
    // give 2 and 5, and 3725 seconds give 62 and 5.
    const int seconds = std::max(player().NoEndTrialBestTime, 0);
    m_pMinute->setString(twoDigits(seconds / kSecondsPerMinute));
    m_pSecond->setString(twoDigits(seconds % kSecondsPerMinute));
}

// ----- Entering -----

void TheTrialLayer::onEnter() {
    BackkeyInterface::onEnter();
    // The trial must be settled first, because refreshing the difficulties reads s_trailType to
    // decide what is unlocked and whether the endless board stays up.
    setTrialStyle();
    refreshDifficultySelectButton();
}

void TheTrialLayer::setTrialStyle() {
    // A kind kept from an earlier opening (or set by the card sources) may have closed since: the day
    // changed, or it was never open today. It is then chosen afresh, as if none had been.
    if (s_trailType != kNoTrial && !isKindOpen(s_trailType))
        s_trailType = kNoTrial;
    // The endless trial is tried before the daily ones, so when nothing is chosen yet and it is
    // open, it becomes the choice.
    if (isTrialNoEndOpen() && (s_trailType == kNoTrial || s_trailType == TRIAL_NO_END)) {
        s_trailType = TRIAL_NO_END;
        setButtonFocused(m_trialButtons[TRIAL_NO_END]);
        setTrialName(TRIAL_NO_END);
        showNoEndBoard(true);
    }
    // Each closed daily trial is greyed, whatever is chosen.
    for (int kind = TRIAL_FOOTMAN; kind <= TRIAL_SHOOTER; ++kind) {
        if (!isKindOpen(kind)) {
            setButtonDark(m_trialButtons[kind]);
            continue;
        }
        // With no choice yet, the first open kind is taken. That sets s_trailType, so later kinds
        // no longer match and exactly one is focused; if the second and third are open, the second
        // wins.
        if (s_trailType == kNoTrial || s_trailType == kind) {
            s_trailType = kind;
            setButtonFocused(m_trialButtons[kind]);
            setTrialName(kind);
        }
    }
}

void TheTrialLayer::refreshDifficultySelectButton() {
    // The endless trial has no difficulties. Its board is already up by now, and going on would
    // hide it again.
    if (s_trailType == TRIAL_NO_END)
        return;
    showNoEndBoard(false);
    hideDifficultyTipImage();
    bool pointed = false;
    // Goes from the hardest down, so the first unlocked difficulty met is the highest one. If that
    // is 3, those above it turn grey, 3 gets the mark and the tip, and 2 and 1 are only bright.
    for (int d = TrialConfig::kDifficultyCount; d >= 1; --d) {
        Button* button = m_difficultyButtons[d - 1];
        button->setVisible(true);
        showMark(button, false);
        // Removes the copy left from the trial chosen before. Unlock levels are looked up per
        // trial, so a difficulty that was locked there may be open here, and a locked one would
        // otherwise collect a second copy.
        button->removeChildByTag(kGreyCopyTag);
        if (!isSelectLevelUnlocked(d)) {
            setDifficultyButtonDard(button, d);
            continue;
        }
        button->setBright(true);
        if (pointed)
            continue;
        pointed = true;
        Widget* mark = markOf(button);
        showMark(button, true);
        // The mark's position is relative to its button, so it goes through world coordinates into
        // those of m_pBottom before the offset is added.
        showDifficultyTipImage(
            m_pBottom->convertToNodeSpace(button->convertToWorldSpace(mark->getPosition())) + kTipAboveMark);
    }
}

// The board and the difficulty area exclude each other. Hiding the board does not bring the tip
// back; refreshDifficultySelectButton places it anew.
void TheTrialLayer::showNoEndBoard(bool shown) {
    m_pNoEndBoard->setVisible(shown);
    for (Button* button : m_difficultyButtons) button->setVisible(!shown);
    m_pDifficultyCaption->setVisible(!shown);
    if (shown)
        hideDifficultyTipImage();
}

void TheTrialLayer::showDifficultyTipImage(const eng::Vec2& position) {
    // Stopping the old movement before the position is set keeps two movements from adding up and
    // drops any offset left from a half-finished one.
    m_pTip->stopAllActions();
    m_pTip->setScale(kTipScale);
    m_pTip->setVisible(true);
    m_pTip->setPosition(position);
    // Up 15 and down 15, half a second each, so every one-second round ends where it began and the
    // tip does not drift.
    std::vector<eng::FiniteTimeAction*> bob{eng::MoveBy::create(kTipBobTime, {0, kTipBob}),
                                            eng::MoveBy::create(kTipBobTime, {0, -kTipBob})};
    m_pTip->runAction(eng::RepeatForever::create(eng::Sequence::createWithVector(bob)));
}

void TheTrialLayer::hideDifficultyTipImage() {
    m_pTip->setVisible(false);
    m_pTip->stopAllActions();
}

void TheTrialLayer::setTrialName(int kind) {
    const TrialRow& row = trialRows()[kind];
    // The names are wide strings, while the label is given UTF-8.
    m_pNameLabel->setString(Util::ws2Utf8(Util::sUseEnglish ? row.englishName : row.name));
}

// Shows the mark on the given button and hides it on the others, so at most one trial looks
// chosen.
void TheTrialLayer::setButtonFocused(Button* focused) {
    for (Button* button : m_trialButtons) {
        showMark(button, button == focused);
        if (button != focused)
            button->setTouchEnabled(true);
    }
}

void TheTrialLayer::setButtonDark(Button* button) {
    eng::Node* parent = button->getParent();
    // The screen can be entered more than once with the same buttons, so a button that already has
    // its grey copy is left alone.
    if (!parent || greyCopyOf(button))
        return;
    ShaderSprite* copy = greyCopy(button->getNormalFrame());
    if (!copy)
        return;
    copy->setPosition(button->getPosition());
    copy->setScale(button->getScaleX(), button->getScaleY());
    copy->setTag(kGreyCopyTag);
    const TrialRow& row = trialRows()[kindOf(button)];
    // The portrait is null for the endless trial and must not reach the widget lookup, which needs
    // a name.
    if (row.portrait)
        overlayGreyImage(copy, button, {row.portrait, row.caption});
    else
        overlayGreyImage(copy, button, {row.caption});
    // The copy stands beside its button; its name ties it to the button for `greyCopyOf`.
    copy->setName(std::string(row.button) + "_grey");
    parent->addChild(copy, kGreyZ);
}

// Here the copy is a child of the button, so it is hidden along with the button when the endless
// board is shown, and refreshDifficultySelectButton can remove it by tag.
void TheTrialLayer::setDifficultyButtonDard(Button* button, int d) {
    ShaderSprite* copy = greyCopy(button->getNormalFrame());
    if (!copy)
        return;
    copy->setPosition(kDifficultyGreyPosition);
    copy->setTag(kGreyCopyTag);
    const std::string n = std::to_string(d);
    // The joined names are temporaries that live until this whole statement ends, which covers the
    // call; the pointers must not be kept any longer.
    overlayGreyImage(copy, button, {("Image_btn_" + n).c_str(), ("Image_hard_text_" + n).c_str()});
    button->addChild(copy, kGreyZ);
}

// Covers both ways of placing a copy: a difficulty button carries it as a tagged child, while a
// trial button has it as a sibling named after the button, such as Button_footman_grey.
eng::Node* TheTrialLayer::greyCopyOf(const Button* button) {
    if (!button)
        return nullptr;
    if (eng::Node* own = button->getChildByTag(kGreyCopyTag))
        return own;
    const eng::Node* parent = button->getParent();
    return parent ? parent->getChildByName(button->getName() + "_grey") : nullptr;
}

bool TheTrialLayer::isMarked(const Button* button) {
    const Widget* mark = markOf(button);
    return mark && mark->isVisible();
}

// Compares pointers and gives the index as the kind. Null or a foreign widget gives kNoTrial,
// which must not be used as an index.
int TheTrialLayer::kindOf(const Widget* button) const {
    const auto found = std::find(m_trialButtons.begin(), m_trialButtons.end(), button);
    return found == m_trialButtons.end() ? kNoTrial : static_cast<int>(found - m_trialButtons.begin());
}

// ----- Touches -----

void TheTrialLayer::trialButtonClicked(Widget* sender, TouchEventType type) {
    auto* button = dynamic_cast<Button*>(sender);
    const int kind = kindOf(button);
    if (kind == kNoTrial)
        return;
    // Asked anew on each touch event, so what counts on release is whether the trial is open then,
    // not when the press began.
    const auto [open, notice] = isTrialOpen(button);
    switch (type) {
        case TouchEventType::Began:
            // A closed trial gets no mark on press; its notice follows on release.
            if (open)
                showMark(button, true);
            return;
        case TouchEventType::Canceled:
            if (isMarked(button))
                showMark(button, false);
            return;
        case TouchEventType::Moved:
            return;
        case TouchEventType::Ended:
            break;
    }
    if (!open) {
        showNotice(notice);
        return;
    }
    chooseTrial(kind, button);
}

void TheTrialLayer::chooseTrial(int kind, Button* button) {
    // The blink draws the eye to the difficulty area and runs for every kind, the endless one
    // included.
    showSelectDifficultyTip();
    // Must come before the refresh below, which works out the unlocked difficulties from
    // s_trailType.
    s_trailType = kind;
    setTrialName(kind);
    if (kind == TRIAL_NO_END)
        showNoEndBoard(true);
    else
        refreshDifficultySelectButton();
    Util::playSound(kClickSound);
    setButtonFocused(button);
}

void TheTrialLayer::showSelectDifficultyTip() {
    // A second tap during the blink restarts it from invisible instead of running two fades
    // against each other.
    m_pBottomSelected->stopAllActions();
    m_pBottomSelected->setOpacity(0);
    m_pBottomSelected->setVisible(true);
    // Two fades in and out of 0.6 seconds each, 2.4 seconds in all, after which the picture is
    // hidden.
    std::vector<eng::FiniteTimeAction*> blink{
        eng::FadeIn::create(kBlinkTime), eng::FadeOut::create(kBlinkTime), eng::FadeIn::create(kBlinkTime),
        eng::FadeOut::create(kBlinkTime), eng::Hide::create()};
    m_pBottomSelected->runAction(eng::Sequence::createWithVector(blink));
}

// Handles a touch on a difficulty. The press mark shows even on a locked one, and the lock is
// checked on release, where it leads to a notice and the invalid sound instead of battle
// preparation.
void TheTrialLayer::difficultyButtonClicked(Widget* sender, TouchEventType type) {
    auto* button = dynamic_cast<Button*>(sender);
    const auto found = std::find(m_difficultyButtons.begin(), m_difficultyButtons.end(), button);
    if (found == m_difficultyButtons.end())
        return;
    const int d = static_cast<int>(found - m_difficultyButtons.begin()) + 1;
    switch (type) {
        case TouchEventType::Began:
            showMark(button, true);
            return;
        case TouchEventType::Canceled:
            showMark(button, false);
            return;
        case TouchEventType::Moved:
            return;
        case TouchEventType::Ended:
            break;
    }
    showMark(button, false);
    if (!isSelectLevelUnlocked(d)) {
        // The level needed for this trial and difficulty is passed as the suffix of the notice, so
        // the player learns what is missing.
        showNotice(ToastLayer::NEED_UNLOCK_RANK,
                   std::to_string(TrialConfig::getUnlockRankLevel(s_trailType, d)));
        Util::playSound(kInvalidSound);
        return;
    }
    // Stored before the preparation layer is asked for, so the chosen difficulty is already in
    // place when that layer opens.
    s_trailDifficulty = d;
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->showBattlePreparingLayer(BattlePreparingLayer::TRIAL);
    Util::playSound(kClickSound);
}

// Acts on release only. bindWidgets attaches it to two buttons, so any name other than
// Button_trial_fight means the leaderboard button.
void TheTrialLayer::normalButtonClicked(Widget* sender, TouchEventType type) {
    if (type != TouchEventType::Ended || !sender)
        return;
    if (sender->getName() == "Button_trial_fight") {
        if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
            hub->showBattlePreparingLayer(BattlePreparingLayer::TRIAL);
    } else {
        requestSurviveRank();
    }
    Util::playSound(kClickSound);
}

void TheTrialLayer::backButtonClicked(eng::Object* /*sender*/, TouchEventType type) {
    // Acts on release only. Without a live hub nothing is hidden, but the sound still plays.
    if (type != TouchEventType::Ended)
        return;
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->hideTrialLayer();
    Util::playSound(kBackSound);
}

void TheTrialLayer::showNotice(const std::string& key, const std::string& suffix) {
    const eng::Director* director = eng::Director::getInstance();
    const eng::Vec2 origin = director->getVisibleOrigin();
    const eng::Size visible = director->getVisibleSize();
    // The centre of the visible area is converted from world to this layer's coordinates, since
    // the notice is given this layer as its parent. With origin (0, 40) and size 960 by 640 the
    // world point is (480, 360).
    const eng::Vec2 centre =
        convertToNodeSpace({origin.x + visible.width / 2, origin.y + visible.height / 2});
    Util::showToastLayer(this, kNoticeZ, centre, key, false, suffix);
}

// ----- The endless trial's leaderboard -----

void TheTrialLayer::requestSurviveRank() {
    // First step of the leaderboard: it asks for the player's own rank, and getTrialRankCallBack
    // asks for the list once that has arrived. The board is shown only after both have succeeded.
    getSurviveRank([this](bool success, void* payload) { getTrialRankCallBack(success, payload); },
                   MainMenuScene::s_ptrMainMenu);
}

void TheTrialLayer::getTrialRankCallBack(bool success, void* payload) {
    // Success without a payload counts as a failure too, because the rank is read through that
    // pointer below.
    if (!success || !payload) {
        showNotice(ToastLayer::CONNECT_TO_NET_FAILED);
        return;
    }
    // The payload is read as one 32-bit integer and copied at once. The rank stays stored even if
    // the list request that follows fails.
    player().surviveRank = *static_cast<const std::int32_t*>(payload);
    getSurviveRankList([this](bool ok, void* list) { getSurviveRankListCallback(ok, list); },
                       MainMenuScene::s_ptrMainMenu);
}

// The second reply serves only as a signal: its payload is ignored, and success opens the board.
void TheTrialLayer::getSurviveRankListCallback(bool success, void* /*payload*/) {
    if (!success) {
        showNotice(ToastLayer::CONNECT_TO_NET_FAILED);
        return;
    }
    showRankingLayer();
}

void TheTrialLayer::showRankingLayer() {
    // Two quick taps can bring two replies; the second finds the board already open and does
    // nothing.
    if (m_ranking.board)
        return;
    RankingLayer* board = RankingLayer::create(RankingLayer::TRIAL);
    if (!board)
        return;
    // The board closes through hideRankingLayer, so m_ranking is cleared as well and does not keep
    // pointing at a closed board.
    board->setCloser([this] { hideRankingLayer(); });
    m_ranking = LeaderboardPopup::show(getParent(), this, board);
}

void TheTrialLayer::hideRankingLayer() {
    if (!m_ranking.board)
        return;
    Util::hideLayer(m_ranking.board, m_ranking.grey);
    // Clearing both pointers is what lets showRankingLayer open a board again, and it makes a
    // second call to this method do nothing.
    m_ranking = {};
}
