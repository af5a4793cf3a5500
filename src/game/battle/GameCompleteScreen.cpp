// The result screen's layout: its widgets, their decorations and their arrangement by the kind of result.
#include <array>
#include <string>
#include <string_view>

#include "battle/GameCompleteLayer.h"
#include "battle/MainGame.h"
#include "data/Player.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "menu/TheTrialLayer.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

/// Every widget the screen binds by name.
constexpr std::array<std::string_view, 48> kWidgetNames{"Button_continue",         "Button_upgrade",
                                                        "Button_envolve",          "Button_close_button",
                                                        "Button_upgrade_card",     "Button_gift_pack",
                                                        "Image_pve_win_title",     "Image_clear_title",
                                                        "Image_title_lose",        "Image_win_title",
                                                        "Image_pve_win_texiao",    "Image_pve_light",
                                                        "Image_win_texiao",        "Image_yellow_light",
                                                        "Image_drop_card_bg",      "Image_drop_text",
                                                        "Image_drop_card_1",       "Image_fenge",
                                                        "Image_star_calculate",    "Image_hp",
                                                        "Image_small_dark_star_3", "Image_small_dark_star_2",
                                                        "Image_reward_win_board",  "Image_reward_lose_board",
                                                        "Image_lose_tip",          "Image_clear_bg",
                                                        "Image_xp_bar_bg",         "Image_xp",
                                                        "Image_pvp_score",         "AtlasLabel_xp",
                                                        "Image_xp_plus",           "Image_pvp_plus",
                                                        "AtlasLabel_total_coin",   "AtlasLabel_total_diamond",
                                                        "Image_coin_plus",         "Image_diamond_plus",
                                                        "AtlasLabel_rank",         "Image_rank_lv_win",
                                                        "AtlasLabel_second",       "AtlasLabel_minute",
                                                        "Image_second_text",       "Image_game_time",
                                                        "AtlasLabel_best_second",  "AtlasLabel_best_minute",
                                                        "Image_best_second_text",  "Image_game_best_time",
                                                        "Image_gift_bg",           "Image_double_bonus"};

/// Hidden before the type shows its own.
constexpr std::string_view kTypeWidgets[] = {
    "Image_win_texiao",     "Image_pve_win_title", "Image_star_calculate",   "Image_drop_card_bg",
    "Image_title_lose",     "Button_envolve",      "Button_upgrade_card",    "Button_upgrade",
    "Image_clear_title",    "Image_win_title",     "Image_lose_tip",         "Image_game_time",
    "Image_game_best_time", "Image_clear_bg",      "Image_reward_win_board", "Image_reward_lose_board",
    "Button_continue",      "Button_close_button", "Image_pvp_score",        "Image_gift_bg",
    "Button_gift_pack"};

/// English pictures in place of the Chinese ones: widget, frame.
struct EnglishImage {
    std::string_view widget;
    const char* frame;
};
// These names are searched for in the whole layout instead of the bound map, so the table may hold
// widgets that kWidgetNames lacks, such as Image_victory or Image_minite_text.
constexpr EnglishImage kEnglishImages[] = {
    {"Image_victory", "en_game_complete_victory.png"},
    {"Image_time", "en_game_complete_time.png"},
    {"Image_hp", "en_game_complete_hp.png"},
    {"Image_pvp_score", "en_pvp_score.png"},
    {"Image_title_lose", "en_game_complete_title_lose.png"},
    {"Image_clear_title", "en_game_complete_win_title.png"},
    {"Image_win_title", "en_game_complete_win_title.png"},
    {"Image_lose_tip", "en_game_complete_lose_tip.png"},
    {"Image_game_time", "en_game_complete_game_time.png"},
    {"Image_second_text", "en_second_text.png"},
    {"Image_best_second_text", "en_second_text.png"},
    {"Image_minite_text", "en_minite_text.png"},
    {"Image_best_minite_text", "en_minite_text.png"},
    {"Image_drop_text_image", "en_game_complete_drop_text_image.png"},
    {"Image_game_best_time", "en_game_complete_best_time.png"},
    {"Image_drop_text", "en_game_complete_drop_text.png"},
    {"Image_double_bonus", "doubel_bounus_en.png"},
};
// These are looked up through button(), so a name works here only if kWidgetNames binds it as
// well.
constexpr EnglishImage kEnglishButtons[] = {
    {"Button_gift_pack", "en_game_complete_gift_btn.png"},
    {"Button_upgrade", "en_game_complete_upgrade.png"},
    {"Button_upgrade_card", "en_game_complete_upgrade_card.png"},
    {"Button_continue", "en_game_complete_continue.png"},
    {"Button_envolve", "en_game_complete_envole.png"},
};

constexpr const char* kRankBarFrame = "game_complete_rank_xp_bar.png";
// The lights keep this tint until setFailTitlesAndButtons recolours the yellow one for a loss.
constexpr eng::Color3B kLightTint{255, 217, 0};
constexpr eng::Color3B kLossTint{92, 115, 160};
constexpr float kAtlasSpacing = -2;
constexpr int kLightZ = -1;
constexpr int kLossLightZ = 1;
/// The gift's rays turn once in this time; the gift button wobbles in four steps of this time.
constexpr float kGiftTurnTime = 3.5f;
constexpr float kWobbleStep = 0.3f;
constexpr float kWobbleGrowth = 1.05f;
constexpr float kWobbleDegrees = 5;
/// The win effects turn this many degrees a second; the lights breathe between these scales.
constexpr float kRaysDegreesPerSecond = 60;
constexpr float kLightLowScale = 0.8f;
constexpr float kLightHighScale = 1.4f;
constexpr float kLightBreathTime = 2;
constexpr float kTitleDrop = 20;
constexpr float kLayoutRaise = 30;
constexpr float kFullTurn = 360;
/// In English the score caption and its sign move to make room.
constexpr eng::Vec2 kEnglishScoreShift{-4, 2};
constexpr float kEnglishScorePlusShift = 2;
constexpr int kSecondsPerMinute = 60;

// Builds one round of the gift's wobble, 1.2 seconds long. The scales are absolute, so they are
// multiplied by the widget's own: at 0.8 it swings between 0.84 and 0.8. Each swell passes through
// angle 0 and each shrink ends tilted, first to 5 and then to -5 degrees, so the first step of the
// next round brings it upright again.
eng::ActionInterval* wobble(float scale) {
    auto step = [scale](float factor, float angle) {
        return eng::Spawn::create(eng::ScaleTo::create(kWobbleStep, scale * factor),
                                  eng::RotateTo::create(kWobbleStep, angle));
    };
    return eng::Sequence::create(step(kWobbleGrowth, 0), step(1, kWobbleDegrees), step(kWobbleGrowth, 0),
                                 step(1, -kWobbleDegrees));
}

}  // namespace

// Finds a widget bound by initWidgets and gives null for a name that was not bound. Callers that
// use the result unchecked rely on the name being in kWidgetNames.
eng::ui::Widget* GameCompleteLayer::getWidget(std::string_view name) const {
    const auto found = m_widgets.find(name);
    return found == m_widgets.end() ? nullptr : found->second;
}

// A null from getWidget passes through the cast as null, so a missing widget and one of another
// type look the same to the caller. The image and atlas lookups work alike.
eng::ui::Button* GameCompleteLayer::button(std::string_view name) const {
    return dynamic_cast<eng::ui::Button*>(getWidget(name));
}

eng::ui::ImageView* GameCompleteLayer::image(std::string_view name) const {
    return dynamic_cast<eng::ui::ImageView*>(getWidget(name));
}

eng::ui::TextAtlas* GameCompleteLayer::atlas(std::string_view name) const {
    return dynamic_cast<eng::ui::TextAtlas*>(getWidget(name));
}

// An unbound name is skipped quietly, so a misspelt name here shows up only as a widget that does
// not change.
void GameCompleteLayer::show(std::string_view name, bool visible) const {
    if (eng::ui::Widget* widget = getWidget(name))
        widget->setVisible(visible);
}

// The shift adds to the present position, so calling it twice moves the widget twice. The
// arrangement by type depends on being applied once to a fresh layout.
void GameCompleteLayer::moveBy(std::string_view name, float dx, float dy) const {
    if (eng::ui::Widget* widget = getWidget(name))
        widget->setPosition(widget->getPosition() + eng::Vec2{dx, dy});
}

// Builds the screen from its layout file and returns false if the layout or one of the bound
// widgets is missing. The order matters: listeners, decorations and English pictures all look
// widgets up in m_widgets, so the binding loop has to finish first.
bool GameCompleteLayer::initWidgets() {
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(LAYOUT_FILE);
    if (!m_pRoot)
        return false;
    // The root joins the layer before the widgets are bound, so after a failed binding it is still
    // a child of this layer.
    addChild(m_pRoot, kLayoutZ);
    setContentSize(m_pRoot->getContentSize());
    // One absent name fails the whole screen. That is what lets later code call through getWidget
    // without a null check for the names in this list. Only presence is tested here, not the
    // widget's type.
    for (std::string_view name : kWidgetNames) {
        eng::ui::Widget* widget = eng::ui::Helper::bind(m_pRoot, LAYOUT_FILE, name);
        if (!widget)
            return false;
        m_widgets.emplace(std::string(name), widget);
    }
    // This picture only marks a place: showCardViews reads its position to put the dropped card
    // there.
    show("Image_drop_card_1", false);
    addListeners();
    addDecorations();
    for (const char* name :
         {"AtlasLabel_rank", "AtlasLabel_xp", "AtlasLabel_total_coin", "AtlasLabel_total_diamond"})
        if (eng::ui::TextAtlas* label = atlas(name))
            label->setSpacing(kAtlasSpacing);
    findCardsAndStars();
    // This comes after binding because the button pictures and the two shifts go through
    // m_widgets.
    if (Util::sUseEnglish)
        useEnglishImages();
    return true;
}

void GameCompleteLayer::addListeners() {
    using eng::ui::TouchEventType;
    // Ties a button to a member function. The listener keeps a bare pointer to this layer, and a
    // name that is not a button is passed over.
    auto onEnded = [this](std::string_view name, void (GameCompleteLayer::*handler)()) {
        if (eng::ui::Button* target = button(name))
            target->addTouchEventListener([this, handler](eng::ui::Widget*, TouchEventType type) {
                // Only the end of a touch runs the handler; the other touch events are ignored, so
                // one tap acts once.
                if (type == TouchEventType::Ended)
                    (this->*handler)();
            });
    };
    // Continue and close share a handler, which tells a sweep result from a battle by m_type.
    onEnded("Button_continue", &GameCompleteLayer::continueButtonClicked);
    onEnded("Button_close_button", &GameCompleteLayer::continueButtonClicked);
    // The castle and card upgrade buttons also share one handler. It picks the destination by the
    // kind of result, not by which button was pressed.
    onEnded("Button_upgrade", &GameCompleteLayer::upgradeCastleButtonClicked);
    onEnded("Button_upgrade_card", &GameCompleteLayer::upgradeCastleButtonClicked);
    onEnded("Button_envolve", &GameCompleteLayer::drawCardButtonClicked);
    onEnded("Button_gift_pack", &GameCompleteLayer::giftButtonClicked);
}

// Starts the endless effects without looking at m_type, so they are in place whichever widgets
// setWidgetsByType shows later.
void GameCompleteLayer::addDecorations() {
    getWidget("Image_gift_bg")
        ->runAction(eng::RepeatForever::create(eng::RotateBy::create(kGiftTurnTime, kFullTurn)));
    eng::ui::Widget* gift = getWidget("Button_gift_pack");
    // The layout's own scale is handed over, since wobble sets absolute scales and would otherwise
    // resize the button.
    gift->runAction(eng::RepeatForever::create(wobble(gift->getScale())));
    // At 60 degrees a second the rays take six seconds for a full turn.
    for (const char* name : {"Image_pve_win_texiao", "Image_win_texiao"})
        getWidget(name)->runAction(
            eng::RepeatForever::create(eng::RotateBy::create(1, kRaysDegreesPerSecond)));
    for (const char* name : {"Image_pve_light", "Image_yellow_light"}) {
        eng::ui::Widget* light = getWidget(name);
        // One breath lasts four seconds: two down to 0.8 and two up to 1.4. These are absolute
        // scales, so the light's scale in the layout counts only for the first shrink.
        light->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(kLightBreathTime, kLightLowScale),
                                  eng::ScaleTo::create(kLightBreathTime, kLightHighScale))));
        light->setLocalZOrder(kLightZ);
        light->setColor(kLightTint);
    }
}

// Collects the numbered placeholders for cards and stars and hides them. Names count from 1 and
// the lists from 0, so Image_card_1 lands at index 0.
void GameCompleteLayer::findCardsAndStars() {
    for (int i = 1; i <= kCardCount; ++i) {
        auto* placeholder = eng::ui::Helper::bind<eng::ui::ImageView>(m_pRoot, LAYOUT_FILE,
                                                                      "Image_card_" + std::to_string(i));
        if (placeholder)
            placeholder->setVisible(false);
        // A missing placeholder is stored as null instead of being dropped, so that index i still
        // belongs to chosen card i. showCardViews skips the null entries.
        m_cardImages.push_back(placeholder);
    }
    for (int i = 1; i <= kStarCount; ++i) {
        auto* star = eng::ui::Helper::bind<eng::ui::ImageView>(m_pRoot, LAYOUT_FILE,
                                                               "Image_star_" + std::to_string(i));
        // Stars stay hidden until showStar reveals them one after another.
        if (star)
            star->setVisible(false);
        m_starImages.push_back(star);
    }
}

// Swaps the pictures for English ones. A name that is absent or of another widget type is skipped,
// so a single missing picture does not stop the rest.
void GameCompleteLayer::useEnglishImages() {
    for (const EnglishImage& entry : kEnglishImages)
        if (auto* picture =
                dynamic_cast<eng::ui::ImageView*>(eng::ui::Helper::seekWidgetByName(m_pRoot, entry.widget)))
            picture->loadTexture(entry.frame);
    for (const EnglishImage& entry : kEnglishButtons)
        if (eng::ui::Button* target = button(entry.widget))
            target->loadTextureNormal(entry.frame);
    // The shifts are relative: the caption goes 4 to the left and 2 along y, and its sign 2 to the
    // right, which changes the distance between them by 6.
    moveBy("Image_pvp_score", kEnglishScoreShift.x, kEnglishScoreShift.y);
    moveBy("Image_pvp_plus", kEnglishScorePlusShift, 0);
}

// Hides only the widgets in kTypeWidgets. Others keep the visibility from the layout, so a case
// that does not want one of those, like Image_xp or Image_fenge, has to hide it itself.
void GameCompleteLayer::hideAllWidgets() {
    for (std::string_view name : kTypeWidgets) show(name, false);
}

// Arranges the screen for m_type: everything that depends on the type is hidden first, then
// Continue and the widgets of the matching case are shown. Several cases move widgets or the root
// by an offset, so a second call would shift them again.
void GameCompleteLayer::setWidgetsByType() {
    hideAllWidgets();
    show("Button_continue");
    const bool endless = TheTrialLayer::isNoEndTrial();
    switch (m_type) {
        case GAME_COMPLETE_PVE_SUCCESS:
            for (const char* name : {"Image_pve_win_title", "Image_drop_card_bg", "Image_reward_win_board"})
                show(name);
            // A defence battle shows no star row, and its title sits 20 lower. The other stage
            // types keep the title in place and show the stars.
            if (MainGame::s_PvEType == MainGame::PVE_TYPE_DEFENSE) {
                moveBy("Image_pve_win_title", 0, -kTitleDrop);
                moveBy("Image_win_texiao", 0, -kTitleDrop);
            } else {
                show("Image_star_calculate");
            }
            // On a stage win the gift offer waits for the tutorial to be finished; sweeps and won
            // trials show it without this test.
            if (Tutorial::isFinished()) {
                show("Image_gift_bg");
                show("Button_gift_pack");
            }
            break;
        case GAME_COMPLETE_PVE_FAILED:
            setFailTitlesAndButtons();
            show("Button_upgrade");
            break;
        case GAME_COMPLETE_PVE_CLEAR:
            for (const char* name :
                 {"Image_clear_title", "Image_win_texiao", "Image_drop_card_bg", "Image_clear_bg",
                  "Button_close_button", "Button_continue", "Image_gift_bg", "Button_gift_pack"})
                show(name);
            // The rays are centred on the title by copying its raw position, which fits only while
            // both use the same parent's coordinates.
            getWidget("Image_win_texiao")->setPosition(getWidget("Image_clear_title")->getPosition());
            // Image_drop_text and Image_fenge are not in kTypeWidgets, so hideAllWidgets has left
            // them as the layout had them.
            for (const char* name : {"Image_drop_text", "Image_fenge", "Image_reward_win_board"})
                show(name, false);
            m_pRoot->setPositionY(m_pRoot->getPositionY() + kLayoutRaise);
            break;
        case GAME_COMPLETE_PVP_SUCCESS:
            // In the arena the score caption takes the place of the experience caption; the figure
            // beside it is still AtlasLabel_xp.
            show("Image_xp", false);
            for (const char* name : {"Image_pvp_score", "Image_win_title", "Image_win_texiao",
                                     "Image_drop_card_bg", "Image_reward_win_board"})
                show(name);
            moveBy("Image_win_texiao", 0, kTitleDrop);
            break;
        case GAME_COMPLETE_PVP_FAILED:
            show("Image_xp", false);
            show("Image_pvp_score");
            setFailTitlesAndButtons();
            show("Button_upgrade_card");
            break;
        case GAME_COMPLETE_TRIAL_SUCCESS:
            // An endless trial is measured in time, so it shows the clock and the best time where
            // a normal trial shows stars.
            if (endless) {
                showNoEndRecords();
                show("Image_win_title");
                show("Image_win_texiao");
                moveBy("Image_win_texiao", 0, kTitleDrop);
            } else {
                show("Image_star_calculate");
                show("Image_pve_win_title");
            }
            for (const char* name :
                 {"Image_drop_card_bg", "Image_reward_win_board", "Image_gift_bg", "Button_gift_pack"})
                show(name);
            break;
        case GAME_COMPLETE_TRIAL_FAILED:
            // Only an endless loss adds the time records and moves the title and rays by 20; a
            // normal trial loss uses just the shared arrangement below.
            if (endless) {
                showNoEndRecords();
                show("Image_title_lose");
                show("Image_win_texiao");
                moveBy("Image_title_lose", 0, kTitleDrop);
                moveBy("Image_win_texiao", 0, kTitleDrop);
            }
            setFailTitlesAndButtons();
            show("Button_upgrade");
            break;
    }
}

// The arrangement shared by stage, arena and trial losses. The caller adds the upgrade button that
// fits its kind.
void GameCompleteLayer::setFailTitlesAndButtons() {
    show("Image_title_lose");
    show("Image_win_texiao");
    eng::ui::Widget* light = getWidget("Image_yellow_light");
    // Undoes for a loss what addDecorations set on this light: the gold tint becomes blue-grey and
    // the z-order goes from -1 to 1.
    light->setColor(kLossTint);
    light->setLocalZOrder(kLossLightZ);
    for (const char* name : {"Image_lose_tip", "Image_reward_lose_board", "Button_envolve"}) show(name);
    eng::ui::Widget* next = getWidget("Button_continue");
    // Continue takes the height of Button_upgrade, so the two stand level. Only the position is
    // read, so this also works in the arena, where Button_upgrade stays hidden.
    next->setPositionY(getWidget("Button_upgrade")->getPositionY());
    m_pRoot->setPositionY(m_pRoot->getPositionY() + kLayoutRaise);
}

// Fills in the clock and the best time of an endless trial. Both are counted in seconds and split
// into minutes and a remainder: 125 gives 2 and 5. The figures are not padded, so the seconds read
// "5" and not "05".
void GameCompleteLayer::showNoEndRecords() {
    const int clock = m_facts.clock;
    const int best = Player::getInstance()->NoEndTrialBestTime;
    const std::pair<const char*, int> figures[] = {{"AtlasLabel_second", clock % kSecondsPerMinute},
                                                   {"AtlasLabel_minute", clock / kSecondsPerMinute},
                                                   {"AtlasLabel_best_second", best % kSecondsPerMinute},
                                                   {"AtlasLabel_best_minute", best / kSecondsPerMinute}};
    for (const auto& [name, value] : figures) {
        eng::ui::TextAtlas* label = atlas(name);
        label->setString(std::to_string(value));
        // The spacing is set here because the list in initWidgets does not include these four
        // labels.
        label->setSpacing(kAtlasSpacing);
    }
    for (const char* name :
         {"Image_second_text", "Image_game_time", "Image_best_second_text", "Image_game_best_time"})
        show(name);
}

// Replaces the layout's Image_xp_bar with a progress bar at the same place. If the placeholder or
// the picture is missing, no bar is made, and runRankBar then returns without doing anything.
void GameCompleteLayer::createRankBar() {
    eng::ui::Widget* place = eng::ui::Helper::bind(m_pRoot, LAYOUT_FILE, "Image_xp_bar");
    eng::Sprite* fill = eng::Sprite::createWithSpriteFrameName(kRankBarFrame);
    if (!place || !fill)
        return;
    place->setVisible(false);
    m_pRankBar = eng::ProgressTimer::create(fill);
    m_pRankBar->setType(eng::ProgressTimer::Type::Bar);
    // The midpoint at x 0 and a change rate along x alone make the bar fill from left to right.
    // The anchor on its left edge puts that edge on the placeholder's position.
    m_pRankBar->setMidpoint({0, 0});
    m_pRankBar->setBarChangeRate({1, 0});
    m_pRankBar->setAnchorPoint({0, 0.5f});
    m_pRankBar->setPosition(place->getPosition());
    const Player* player = Player::getInstance();
    const int need = player->getNextLevelExp();
    // The share is computed in floats, as whole numbers would truncate it to 0 below a full level:
    // 30 of 120 gives 25. A need of 0 gives an empty bar instead of a division by zero.
    m_pRankBar->setPercentage(
        need > 0 ? static_cast<float>(player->CurrentLvExp) / static_cast<float>(need) * 100 : 0);
    // The bar joins the placeholder's parent because the copied position is in that parent's
    // coordinates.
    place->getParent()->addChild(m_pRankBar, kRankBarZ);
}
