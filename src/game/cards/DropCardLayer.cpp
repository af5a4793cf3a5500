/*
 * Builds the screen that lists where a card can be won, and sends a tap on an entry on to that
 * place. The factory registered with the hub makes the layer; creation binds the layout, scans the
 * campaign's enemy lists for the card's kind and then turns the matches, plus entries for special
 * kinds, into buttons. Two parallel lists tie it together: stage entries are added first, so a
 * button's position in `m_buttons` is also its index in `m_stages`. The tap handler relies on that
 * order and on the player's progress to choose between opening a stage and showing a notice.
 * Closing and navigation both go through the hub singleton.
 */
#include "cards/DropCardLayer.h"

#include <algorithm>
#include <string>

#include "battle/Unit.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "menu/MainMenuScene.h"
#include "menu/TheTrialLayer.h"
#include "preparation/BattlePreparingLayer.h"
#include "progress/StageSelectLayer.h"
#include "ui/common/DialogBackdrop.h"
#include "ui/common/ToastLayer.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

using eng::ui::Helper;
using eng::ui::TouchEventType;
using Screen = MainMenuScene::Screen;

constexpr eng::Color3B kDetailColour{153, 51, 1};
constexpr eng::Color3B kCaptionColour{102, 61, 31};
constexpr int kNameSize = 36;
constexpr int kLongNameSize = 24;
constexpr int kMiddleNameSize = 30;
// Lengths are in bytes, as `std::string::size()` counts them, not in characters. In UTF-8 a name
// of four Chinese characters counts 12 and gets the middle size; one of six counts 18 and gets the
// small one. Names under 10 bytes keep the size set in `init`.
constexpr std::size_t kLongName = 16;
constexpr std::size_t kMiddleName = 10;
constexpr eng::Vec2 kCardAt{365, 430};
constexpr const char* kEntryFrame = "DropCard_StageButton.png";
constexpr int kCaptionSize = 30;
constexpr int kStageNameSize = 26;
constexpr eng::Vec2 kCaptionAt{15, 16};
constexpr eng::Vec2 kStageNameAt{130, 18};
// The English caption "Chapter 12" is wider than the Chinese one, so the stage name starts further
// right.
constexpr eng::Vec2 kStageNameAtEnglish{160, 18};
constexpr float kEntryX = 188;
constexpr float kFirstEntryFromTop = 30;
constexpr float kPressedScale = 0.95f;
constexpr int kNoticeZ = 20;
/// Past this normal stage a card of two stars or more is looked for in hard.
constexpr int kHardAfterStage = 15;

using DialogBackdrop::Backdrop;
constexpr std::array<Backdrop, 3> kBackdrops = {{
    {"small_dlg_bg_1.png", {480, 307}, 1.0f, -3},
    {"small_dlg_title_bg_red.png", {480, 532}, 1.0f, -1},
    {"small_dlg_bg_3.png",
     {480, 280},
     DialogBackdrop::kPageInsetScale.y,
     -2,
     DialogBackdrop::kPageInsetScale.x},
}};

// The special kinds and their entries.
constexpr int kArenaCamp = Unit::UNIT_CAMP_SHOOTER;
constexpr int kArenaKind = 5;
constexpr int kEndlessCamp = Unit::UNIT_CAMP_CHARIOT;
constexpr int kEndlessKind = 6;

Player& player() {
    return *Player::getInstance();
}

}  // namespace

// Without a card the factory returns null and no screen is made. The back route reuses the close
// button's handler with a null sender and a finished touch, so both ways out do the same work and
// play the same sound.
void DropCardLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs& args) -> eng::Layer* {
        return args.card ? createDropCardLayer(args.card) : nullptr;
    };
    factory.back = [](eng::Layer* layer) {
        if (auto* screen = dynamic_cast<DropCardLayer*>(layer))
            screen->dropCardLayerCloseButtonCallBack(nullptr, TouchEventType::Ended);
    };
    MainMenuScene::setScreenFactory(Screen::DropCard, std::move(factory));
}

// The card needs a prototype, because the stage search, the name and the tap handler all
// dereference it. The layer keeps the plain pointer and reads it again at each tap, so the card
// must outlive the screen. The order of steps matters: `init` binds the name label and scroll
// view, the search fills `m_stages`, and only then can the buttons be built from both.
DropCardLayer* DropCardLayer::createDropCardLayer(Card* card) {
    if (!card || !card->prototype)
        return nullptr;
    auto* layer = new DropCardLayer();
    layer->m_pCard = card;
    if (!layer->init()) {
        // Not yet handed to autorelease at this point, so a failed layer is deleted directly.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    layer->findCardInChapter();
    layer->createDropStageButtons();
    return layer;
}

// Fails when the layout or one of the five widgets bound first is missing, so later code uses
// `m_pScrollView` and `m_pName` without checking them.
bool DropCardLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!m_pRoot)
        return false;
    m_pScrollView = Helper::bind<eng::ui::ScrollView>(m_pRoot, "DropCard_ScrollView");
    auto* cancel = Helper::bind<eng::ui::Button>(m_pRoot, "DropCard_CancelButton");
    m_pName = Helper::bind<eng::ui::Text>(m_pRoot, "DropCard_NameLabel");
    auto* detail1 = Helper::bind<eng::ui::Text>(m_pRoot, "DropCard_DropDetailLabel1");
    auto* detail2 = Helper::bind<eng::ui::Text>(m_pRoot, "DropCard_DropDetailLabel2");
    if (!m_pScrollView || !cancel || !m_pName || !detail1 || !detail2)
        return false;
    addChild(m_pRoot);
    setContentSize(m_pRoot->getContentSize());
    cancel->addTouchEventListener([this](eng::ui::Widget* sender, TouchEventType type) {
        dropCardLayerCloseButtonCallBack(sender, type);
    });
    for (eng::ui::Text* label : {detail1, detail2}) {
        // Passes the label's own size back in, so the layout's font size is kept, cut to a whole
        // number.
        Util::setFontNameAndSize(label, static_cast<int>(label->getFontSize()));
        label->setTextColor({kDetailColour.r, kDetailColour.g, kDetailColour.b, 255});
    }
    Util::setFontNameAndSize(m_pName, kNameSize);
    m_pName->setTextColor({kCaptionColour.r, kCaptionColour.g, kCaptionColour.b, 255});
    DialogBackdrop::addAll(m_pRoot, kBackdrops);
    if (Util::sUseEnglish) {
        const std::array<std::pair<const char*, const char*>, 3> english = {
            {{"DropCard_TitleImage", "en_DropCardTitle.png"},
             {"DropCard_StageImage", "en_DropCardStage.png"},
             {"Image_8", "en_DropCardDetail.png"}}};
        // These images are optional: a name the layout lacks is skipped and the screen still
        // opens.
        for (const auto& [name, image] : english)
            if (auto* view = Helper::bind<eng::ui::ImageView>(m_pRoot, name))
                view->loadTexture(image);
    }
    return true;
}

// Compares camp and index with the first enemy of each stage only; a match further down a list
// doesn't count. The indices stored are zero-based, ascending and without duplicates. Empty lists
// are skipped because `front()` on them is undefined.
void DropCardLayer::findCardInChapter() {
    const Unit& unit = *m_pCard->prototype;
    for (std::size_t s = 0; s < Chapter::MISSION_ENEMY.size(); ++s) {
        const Chapter::EnemyList& enemies = Chapter::MISSION_ENEMY[s];
        if (!enemies.empty() && enemies.front().first == unit.getCamp() &&
            enemies.front().second == unit.getIndex())
            m_stages.push_back(static_cast<int>(s));
    }
}

// Stage entries must be added before the special ones, since the tap handler looks up a button's
// position in `m_stages`. Laying out the scroll view comes last because its height depends on the
// final number of entries.
void DropCardLayer::createDropStageButtons() {
    if (CardView* widget = CardView::create(m_pCard, false)) {
        widget->setCardViewType(CardView::CARD_VIEW_TYPE_BAG);
        widget->setPosition(kCardAt);
        addChild(widget);
    }
    const std::string name = m_pCard->prototype->getUnitName();
    if (name.size() >= kLongName)
        m_pName->setFontSize(kLongNameSize);
    else if (name.size() >= kMiddleName)
        m_pName->setFontSize(kMiddleNameSize);
    m_pName->setString(name);

    const bool english = Util::sUseEnglish;
    const int reached = player().getNormalStage();
    for (int s : m_stages) {
        // Stage numbers passed to this conversion start at 1 while `m_stages` starts at 0: index 4
        // is asked for as stage 5.
        const int chapter = Chapter::convertStage2ChapterAndMission(s + 1).first;
        const std::string caption =
            english ? "Chapter " + std::to_string(chapter) : "第" + std::to_string(chapter) + "章:";
        // With 5 normal stages reached, indices 0 to 4 are normal and 5 onwards are grey. A grey
        // stage entry still takes touches, so that a tap can explain why it is closed.
        addEntry(caption, Chapter::getStageNameByStageNumber(s), s >= reached);
    }
    const Unit& unit = *m_pCard->prototype;
    if (unit.getCamp() == kArenaCamp && unit.getIndex() == kArenaKind)
        addEntry(english ? "Arena" : "竞技场", "", false);
    else if (unit.getCamp() == kEndlessCamp && unit.getIndex() == kEndlessKind)
        addEntry(english ? "Endless Trial" : "无尽试炼", "", false);
    else if (unit.isPumpkin()) {
        const std::array<std::pair<const char*, const char*>, 3> trials = {
            {{"Footman Trial", "克制步兵"}, {"Rider Trial", "克制骑兵"}, {"Shooter Trial", "克制射手"}}};
        // Matched with `trials` by index, so both arrays must keep the same order.
        const std::array<bool, 3> open = {TheTrialLayer::isTrialFootManOpen(),
                                          TheTrialLayer::isTrialRiderOpen(),
                                          TheTrialLayer::isTrialShooterOpen()};
        for (std::size_t n = 0; n < trials.size(); ++n) {
            eng::ui::Button* entry = addEntry(english ? trials[n].first : trials[n].second, "", !open[n]);
            // Unlike a grey stage, a closed trial doesn't react to touches at all.
            entry->setTouchEnabled(open[n]);
        }
    }
    addButton2ScrollView();
}

// Creates a button, wires it and appends it to `m_buttons`, but leaves it without a parent or
// position until `addButton2ScrollView` runs. `grey` only tints the button; it doesn't disable it.
// An empty `stageName` leaves the caption alone on the entry.
eng::ui::Button* DropCardLayer::addEntry(const std::string& caption, const std::string& stageName,
                                         bool grey) {
    auto* button = eng::ui::Button::create(kEntryFrame, kEntryFrame, "", true);
    const auto label = [button](const std::string& text, int size, eng::Vec2 at) {
        eng::Label* line = eng::Label::createWithSystemFont(text, "", static_cast<float>(size));
        line->setAnchorPoint({0, 0});
        line->setPosition(at);
        line->setColor(kCaptionColour);
        button->addChild(line);
        return line;
    };
    label(caption, kCaptionSize, kCaptionAt);
    if (!stageName.empty())
        label(stageName, kStageNameSize, Util::sUseEnglish ? kStageNameAtEnglish : kStageNameAt);
    if (grey)
        button->setColor(eng::Color3B::GRAY);
    button->addTouchEventListener(
        [this](eng::ui::Widget* sender, TouchEventType type) { DropStageCardButtonCallBack(sender, type); });
    m_buttons.push_back(button);
    return button;
}

// Rows are placed downwards from the top of the inner container, whose y axis runs upwards, so its
// height must be known first. Up to three entries fit the view; each further one adds 54. With
// five, the inner height is the view's plus 108, and the last button sits 30 + 4 × 51 = 234 below
// the top. Meant to run once, as it adds every button as a child.
void DropCardLayer::addButton2ScrollView() {
    const eng::Size view = m_pScrollView->getContentSize();
    const int n = static_cast<int>(m_buttons.size());
    const float inner = view.height + kRowGrowth * static_cast<float>(std::max(0, n - kEntriesInView));
    m_pScrollView->setInnerContainerSize({view.width, inner});
    for (int i = 0; i < n; ++i) {
        eng::ui::Button* button = m_buttons[static_cast<std::size_t>(i)];
        button->setPosition({kEntryX, inner - kFirstEntryFromTop - kEntryPitch * static_cast<float>(i)});
        m_pScrollView->addChild(button);
    }
}

// The sender is ignored, which lets the back route pass null. The sound plays even when there is
// no hub to hide the screen.
void DropCardLayer::dropCardLayerCloseButtonCallBack(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->hideDropCardStageLayer();
    Util::playSound("Audio/MainMenu/back_click");
}

// The button shrinks while pressed and returns to full size on a move, cancel or release; only a
// release goes on to navigate. A sender that isn't a button is ignored.
void DropCardLayer::DropStageCardButtonCallBack(eng::Object* sender, TouchEventType type) {
    auto* button = dynamic_cast<eng::ui::Button*>(sender);
    if (!button)
        return;
    switch (type) {
        case TouchEventType::Began:
            button->setScale(kPressedScale);
            return;
        case TouchEventType::Moved:
        case TouchEventType::Canceled:
            button->setScale(1);
            return;
        case TouchEventType::Ended:
            break;
    }
    button->setScale(1);
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    if (!hub)
        return;
    const Unit& unit = *m_pCard->prototype;
    // A button not found gives the list's size, which the range check before the stage lookup
    // rejects.
    const auto position = std::find(m_buttons.begin(), m_buttons.end(), button) - m_buttons.begin();
    // The special kinds go to their place whichever of their entries was touched; the screen stays open.
    if (unit.getCamp() == kArenaCamp && unit.getIndex() == kArenaKind) {
        hub->showBattlePreparingLayer(BattlePreparingLayer::ARENA);
        return;
    }
    if (unit.getCamp() == kEndlessCamp && unit.getIndex() == kEndlessKind) {
        TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_NO_END;
        hub->showTrialLayer();
        return;
    }
    if (unit.isPumpkin()) {
        TheTrialLayer::s_trailType = static_cast<int>(std::min<std::ptrdiff_t>(position, 2));
        hub->showTrialLayer();
        return;
    }
    if (position < 0 || position >= static_cast<std::ptrdiff_t>(m_stages.size()))
        return;
    const int s = m_stages[static_cast<std::size_t>(position)];
    if (s < player().getNormalStage()) {
        // Hard mode needs a card of at least two stars, a normal stage above 15 and this stage
        // already within hard progress. With normal at 20 and hard at 8, index 5 opens stage 6 in
        // hard, but index 10 opens stage 11 in normal. Worked out before the screen is hidden,
        // because it still reads `m_pCard`.
        const bool hard =
            m_pCard->stars > 1 && player().getNormalStage() > kHardAfterStage && s < player().getHardStage();
        hub->hideDropCardStageLayer();
        hub->showStageSelectLayer(s + 1, hard ? Chapter::HARD : Chapter::NORMAL,
                                  StageSelectLayer::STAGE_SELECT_POINT);
    } else {
        const eng::Size size = eng::Director::getInstance()->getVisibleSize();
        // The centre of the visible area is converted to this layer's coordinates, so the notice
        // stays centred wherever the layer sits.
        Util::showToastLayer(this, kNoticeZ, convertToNodeSpace({size.width / 2, size.height / 2}),
                             ToastLayer::STAGE_NOT_PASS);
    }
    Util::playSound("Audio/MainMenu/button_click");
}
