/*
 * Shows the registered card widgets in a scrolling grid, filtered by camp tab and sorted by gear
 * score, for browsing, team picking or material picking. createBagLayer builds the layer through
 * init and then shifts it for its mode; no card is placed until refreshCardView or showCardsByCamp
 * runs. Both follow one chain: redraw and attach listeners, sort, place, then mark. Taps arrive in
 * handleCardViewPressed, which branches on the mode. The widgets are shared between grids, so each
 * layout takes them from their current parent, and onExit and the destructor take off the badges
 * and tips hung on them.
 */
#include "cards/BagLayer.h"

#include <algorithm>
#include <string>

#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "engine/render/Sprite.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "menu/MainMenuScene.h"
#include "menu/TheTrialLayer.h"
#include "ui/common/TScrollView.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

using eng::ui::Helper;
using eng::ui::TouchEventType;
using Screen = MainMenuScene::Screen;

// The camp tabs in tab order (index = camp + 1): button, caption and its English picture, sound.
struct TabRow {
    const char* button;
    const char* caption;
    const char* englishCaption;
    const char* sound;
};
// Row order carries the camp: bindTabs gives row n the camp n - 1, so row 0 means all cards and
// row 4 camp 3. Moving a row changes what its button filters by, so the order has to follow the
// camp numbers of Unit.
constexpr std::array<TabRow, BagLayer::kTabCount> kTabRows = {{
    {"Bag_AllCardsButton", "Bag_AllImage", "en_Bag_all.png", "Audio/MainMenu/all_unit_tab"},
    {"Bag_FootManButton", "Bag_FootmanImage", "en_Bag_Footman.png", "Audio/MainMenu/footman_unit_tab"},
    {"Bag_ShooterButton", "Bag_ShooterImage", "en_Bag_shooter.png", "Audio/MainMenu/shooter_unit_tab"},
    {"Bag_RiderButton", "Bag_RiderImage", "en_Bag_Rider.png", "Audio/MainMenu/rider_unit_tab"},
    {"Bag_ChariotButton", "Bag_ChariotImage", "en_Bag_chariot.png", "Audio/MainMenu/chariot_unit_tab"},
}};
constexpr int kCampTabZ = 5;
/// The focused tab is gilded.
constexpr const char* kTabFrame = "bag_tab.png";
constexpr const char* kFocusedTabFrame = "bag_tab_focus.png";

constexpr const char* kBackgroundName = "BagLayer_BackGround";
constexpr const char* kPanelName = "BagLayer_Panel";
constexpr const char* kShaderName = "Bag_ShaderImage";
constexpr const char* kBannerName = "Bag_BannerImage";
constexpr const char* kScrollBackName = "Bag_ScrollViewBack";
constexpr const char* kStickName = "Bag_StickImage";
constexpr const char* kDrawCardName = "Button_draw_card";
constexpr const char* kDrawCardTextName = "Image_text";
constexpr const char* kDrawCardTextEnglish = "en_bag_layer_draw_card_text.png";
constexpr int kGridZ = 2;

// Browsing and material picking widen the screen.
constexpr float kWiden = 220;
// Applied to the background and the panel alike, which keeps them aligned; the grid is a child of
// the panel and travels with it.
constexpr eng::Vec2 kBackgroundShift{-115, -22};
constexpr float kBackgroundTaller = 50;
constexpr float kGridTaller = 40;
constexpr float kGridShiftRight = 10;
constexpr float kShaderDrop = 20;
constexpr eng::Vec2 kTabShift{232, 17};
constexpr eng::Vec2 kBannerShift{110, 15};
constexpr eng::Vec2 kStickShift{232, 20};
/// The grid is this much wider than the layout's scroll view, for the scroll bar.
constexpr float kGridExtraWidth = 18;

// Team preparation fits the collection beside its own widgets.
constexpr float kPreparationScaleY = 0.99f;
constexpr float kPreparationStickScaleY = 0.72f;
constexpr eng::Vec2 kPreparationStickShift{-10, 7};
constexpr float kPreparationGridShorter = 50;
constexpr eng::Vec2 kPreparationGridShift{35, 38};
constexpr float kPreparationTabScale = 0.7f;
constexpr std::array<float, BagLayer::kTabCount> kPreparationTabHeights = {455, 385, 315, 245, 175};

// The grid's cells.
constexpr float kCellX = 67;
constexpr float kFirstRowFromTop = 65;
// A floor for the first row's y in the two wide modes. With a view 430 high, 430 - 65 = 365 is
// raised to 396; browsing then takes kEvolveSpotRoom off, which leaves 382.
constexpr float kLowestFirstRow = 396;
/// Browsing marks a card that can evolve with a spot that stands out above the card's top edge; the rows
/// stand this much lower there, so that the grid does not clip the top row's spots.
constexpr float kEvolveSpotRoom = 14;
/// Rows beyond these fit the layout's scroll view unscrolled.
constexpr int kRowsInView = 2;

// Material marks.
constexpr eng::Vec2 kBadgeInset{12, 14};

/// Tutorial steps: the grid scrolls from this step on; the steps at which a browse tap or a material tap
/// lead on.
constexpr int kScrollStep = 22;
constexpr int kBrowseTapStep = 13;
constexpr int kMaterialTapStep = 15;

constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr const char* kSelectSound = "Audio/MainMenu/card_select_in_slot";

/// The place of a camp's tab in tab order: "all" (camp -1) first.
std::size_t tabIndex(int camp) {
    // Valid for camps -1 to 3, giving 0 to 4. Callers index m_tabs and kTabRows with the result
    // unchecked, so other values have to be ruled out first, as pressTrialTab does.
    const int index = camp + 1;
    return static_cast<std::size_t>(index);
}

/// The tab pressed for a trial's team: rider, shooter and footman trials (trial types 0, 1, 2).
int trialCamp(int trialType) {
    switch (trialType) {
        case 0:
            return Unit::UNIT_CAMP_RIDER;
        case 1:
            return Unit::UNIT_CAMP_SHOOTER;
        case 2:
            return Unit::UNIT_CAMP_FOOTMAN;
        default:
            // Lies below -1, which already means all cards, so that pressTrialTab can tell an
            // unknown trial type from a real tab.
            return -2;
    }
}

void resize(eng::Node* node, float dw, float dh) {
    const eng::Size size = node->getContentSize();
    node->setContentSize({size.width + dw, size.height + dh});
}

int gearScore(const CardView* widget) {
    const Card* card = widget->getCard();
    return card && card->prototype ? card->prototype->getGearScore() : 0;
}

}  // namespace

// The hub passes the layer back as a plain eng::Layer, so back, refresh and pointed each cast it
// and do nothing, or return null, when it is another type.
void BagLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs&) -> eng::Layer* {
        BagLayer* layer = createBagLayer(BAG_TYPE_BROWSE);
        // init fills the lists but places no widget, so the browse screen lays out its grid here,
        // before the hub receives it. A failed creation is passed on as null.
        if (layer)
            layer->refreshCardView();
        return layer;
    };
    factory.back = [](eng::Layer* layer) {
        if (auto* bag = dynamic_cast<BagLayer*>(layer))
            bag->bagLayerCloseCallback(nullptr, TouchEventType::Ended);
    };
    factory.refresh = [](eng::Layer* layer) {
        if (auto* bag = dynamic_cast<BagLayer*>(layer))
            bag->refreshCardView();
    };
    // The first widget in grid order, which after a layout is the one with the highest gear score;
    // null for an empty grid.
    factory.pointed = [](eng::Layer* layer) -> eng::Node* {
        auto* bag = dynamic_cast<BagLayer*>(layer);
        return bag && !bag->getCardViews().empty() ? bag->getCardViews().front() : nullptr;
    };
    MainMenuScene::setScreenFactory(Screen::Bag, std::move(factory));
}

BagLayer* BagLayer::createBagLayer(int type) {
    if (type < BAG_TYPE_BROWSE || type > BAG_TYPE_UPGRADE_MATERIAL)
        return nullptr;
    auto* layer = new BagLayer();
    layer->m_type = type;
    if (!layer->init()) {
        // Deleted directly, because autorelease has not been called yet; doing both would free the
        // layer twice.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    // Must follow init, since it moves the widgets that init binds and the grid it creates. It
    // must also run just once per layer: the shifts are added to the current positions and sizes.
    layer->layOutForMode();
    return layer;
}

BagLayer::BagLayer() {
    // Done in the constructor so that it pairs with the erase in the destructor even when init
    // fails and the layer is deleted at once.
    s_liveGrids.push_back(this);
}

// The lists hold plain pointers that do not keep a widget alive, so a grid missed here would be
// left with a dangling one. The lists are edited, but no grid is laid out again.
void BagLayer::forgetCardViewEverywhere(const CardView* widget) {
    for (BagLayer* grid : s_liveGrids) grid->removeCardView(widget);
}

BagLayer::~BagLayer() {
    std::erase(s_liveGrids, this);
    // Badges and tips hang on widgets that outlive the grid, so they are taken off before the
    // reference retained in makeMaterialMarks is given back. A badge whose sprite could not be
    // made is null and is skipped.
    for (eng::Sprite*& badge : m_badges)
        if (badge) {
            badge->removeFromParent();
            badge->release();
            badge = nullptr;
        }
    for (eng::Sprite* tip : m_inUseTips) {
        tip->removeFromParent();
        tip->release();
    }
}

bool BagLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    // Every card of the box is shown, also one gained a moment ago whose widget the loading screen had
    // not yet made.
    while (CardView::registerNextCardInBox()) {
    }
    m_allViews.assign(CardView::s_lCardViews.begin(), CardView::s_lCardViews.end());
    m_shownViews = m_allViews;
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!m_pRoot || !bindWidgets())
        return false;
    m_pRoot->setTag(kRootTag);
    addChild(m_pRoot);
    setContentSize(m_pRoot->getContentSize());
    // Comes after the checks above, so a layout that cannot be read leaves the type of the shared
    // widgets as it was.
    for (CardView* widget : m_shownViews) widget->setCardViewType(CardView::CARD_VIEW_TYPE_BAG);
    if (Util::sUseEnglish)
        useEnglishImages();
    createGrid();
    // Records the camp and paints the tabs; the cards themselves wait for a later refreshCardView.
    focusTab(-1);
    return true;
}

bool BagLayer::bindWidgets() {
    m_pBackground = Helper::bind<eng::ui::Widget>(m_pRoot, kBackgroundName);
    m_pLayoutScrollView = Helper::bind<eng::ui::ScrollView>(m_pRoot, kScrollViewName);
    m_pPanel = Helper::bind<eng::ui::Widget>(m_pRoot, kPanelName);
    m_pShader = Helper::bind<eng::ui::Widget>(m_pRoot, kShaderName);
    m_pBanner = Helper::bind<eng::ui::Widget>(m_pRoot, kBannerName);
    m_pScrollBack = Helper::bind<eng::ui::Widget>(m_pRoot, kScrollBackName);
    m_pStick = Helper::bind<eng::ui::Widget>(m_pRoot, kStickName);
    m_pDrawCardButton = Helper::bind<eng::ui::Button>(m_pRoot, kDrawCardName);
    m_pDrawCardText = Helper::bind<eng::ui::ImageView>(m_pRoot, kDrawCardTextName);
    if (!m_pBackground || !m_pLayoutScrollView || !m_pPanel || !m_pShader || !m_pBanner || !m_pScrollBack ||
        !m_pStick || !m_pDrawCardButton || !m_pDrawCardText)
        return false;
    m_pScrollBack->setVisible(false);
    // The grid from createGrid takes over scrolling; this view stays on as the source of the
    // grid's position and size.
    m_pLayoutScrollView->setTouchEnabled(false);
    m_pDrawCardButton->addTouchEventListener(
        [this](eng::ui::Widget* sender, TouchEventType type) { drawCardButtonCallback(sender, type); });
    bindTabs();
    return std::all_of(m_tabs.begin(), m_tabs.end(), [](const auto* tab) { return tab != nullptr; }) &&
           std::all_of(m_tabCaptions.begin(), m_tabCaptions.end(),
                       [](const auto* c) { return c != nullptr; });
}

void BagLayer::bindTabs() {
    for (std::size_t n = 0; n < kTabRows.size(); ++n) {
        m_tabs[n] = Helper::bind<eng::ui::Button>(m_pRoot, kTabRows[n].button);
        m_tabCaptions[n] = Helper::bind<eng::ui::ImageView>(m_pRoot, kTabRows[n].caption);
        if (!m_tabs[n])
            continue;
        // The "all" tab keeps the layout's order until its first press, when buttonCallback gives
        // it the same one.
        if (n > 0)
            m_tabs[n]->setLocalZOrder(kCampTabZ);
        const int camp = static_cast<int>(n) - 1;
        m_tabs[n]->addTouchEventListener([this, camp](eng::ui::Widget* sender, TouchEventType type) {
            buttonCallback(camp, sender, type);
        });
    }
}

void BagLayer::useEnglishImages() {
    for (std::size_t n = 0; n < kTabRows.size(); ++n)
        if (m_tabCaptions[n])
            m_tabCaptions[n]->loadTexture(kTabRows[n].englishCaption);
    m_pDrawCardText->loadTexture(kDrawCardTextEnglish);
}

void BagLayer::createGrid() {
    // Position and size are recorded before layOutForMode changes anything, and
    // setCardViewPositionInScrollPanel goes on using this height, not the grid's later one.
    m_gridOrigin = m_pLayoutScrollView->getParent()->convertToWorldSpace(m_pLayoutScrollView->getPosition());
    m_gridSize = m_pLayoutScrollView->getContentSize();
    m_pGrid = TScrollView::create();
    m_pGrid->setName(kGridName);
    m_pGrid->setDirection(eng::ui::ScrollView::Direction::Vertical);
    m_pGrid->setContentSize({m_gridSize.width + kGridExtraWidth, m_gridSize.height});
    m_pGrid->setPosition(m_pLayoutScrollView->getPosition());
    m_pGrid->setIsShowBar(false);
    m_pGrid->setAutoHidden(false);
    // Read once, as the grid is made: at step 21 it is created fixed, from step 22 on it scrolls.
    const bool scrolls = Tutorial::s_tutorialStep >= kScrollStep;
    m_pGrid->setTouchEnabled(scrolls);
    m_pGrid->setInertiaScrollEnabled(scrolls);
    m_pGrid->setBounceEnabled(scrolls);
    m_pGrid->addEventListener([this](eng::ui::ScrollView*, eng::ui::ScrollView::EventType type) {
        m_nScrollEvent = static_cast<int>(type);
    });
    m_pPanel->addChild(m_pGrid, kGridZ);
}

// ----- Modes -----

void BagLayer::layOutForMode() {
    if (m_type == BAG_TYPE_TEAM_PICKING)
        fitIntoPreparation();
    else
        widenForBrowsing();
}

void BagLayer::widenForBrowsing() {
    resize(m_pBackground, kWiden, kBackgroundTaller);
    m_pBackground->setPosition(m_pBackground->getPosition() + kBackgroundShift);
    m_pPanel->setPosition(m_pPanel->getPosition() + kBackgroundShift);
    resize(m_pLayoutScrollView, kWiden, 0);
    // The grid was made kGridExtraWidth wider than the layout's view, so it ends up 18 + 220 = 238
    // wider than that view was, and 40 taller.
    resize(m_pGrid, kWiden, kGridTaller);
    m_pGrid->setPositionX(m_pGrid->getPositionX() + kGridShiftRight);
    resize(m_pShader, kWiden, 0);
    m_pShader->setPositionY(m_pShader->getPositionY() - kShaderDrop);
    for (eng::ui::Button* tab : m_tabs) tab->setPosition(tab->getPosition() + kTabShift);
    m_pBanner->setPosition(m_pBanner->getPosition() + kBannerShift);
    m_pScrollBack->setPositionX(m_pScrollBack->getPositionX() + kWiden);
    m_pStick->setPosition(m_pStick->getPosition() + kStickShift);
    if (m_type == BAG_TYPE_UPGRADE_MATERIAL)
        m_pDrawCardButton->setVisible(false);
}

void BagLayer::fitIntoPreparation() {
    m_pBanner->setVisible(false);
    setScaleY(kPreparationScaleY);
    m_pBackground->setVisible(false);
    m_pShader->setVisible(false);
    m_pStick->setScaleY(kPreparationStickScaleY);
    m_pStick->setPosition(m_pStick->getPosition() + kPreparationStickShift);
    resize(m_pGrid, 0, -kPreparationGridShorter);
    m_pGrid->setPosition(m_pGrid->getPosition() + kPreparationGridShift);
    for (std::size_t n = 0; n < m_tabs.size(); ++n) {
        m_tabs[n]->setScale(kPreparationTabScale);
        m_tabs[n]->setPositionY(kPreparationTabHeights[n]);
    }
    m_pDrawCardButton->setVisible(false);
}

void BagLayer::onEnter() {
    BackkeyInterface::onEnter();
    // Team picking sits inside another screen and gets no common frame. For a trial it switches to
    // the tab of the trial's camp each time it is entered.
    if (m_type != BAG_TYPE_TEAM_PICKING)
        addCommonFrame(m_pRoot->getLocalZOrder(), true, true, 0);
    else if (MainGame::s_mainGameType == MainGame::MAIN_GAME_TRIAL)
        pressTrialTab();
}

void BagLayer::pressTrialTab() {
    const int camp = trialCamp(TheTrialLayer::getTrialType());
    if (camp < -1)
        return;
    eng::ui::Button* tab = m_tabs[tabIndex(camp)];
    // Both halves of a press are played through, so the tab is raised, focused and filtered just
    // as by a finger, sound included.
    buttonCallback(camp, tab, TouchEventType::Began);
    buttonCallback(camp, tab, TouchEventType::Ended);
}

void BagLayer::onExit() {
    // The badges lose their parent but stay retained, so freeBadge can hand them out again if the
    // grid is laid out once more.
    for (eng::Sprite* badge : m_badges)
        if (badge)
            badge->removeFromParent();
    for (eng::Sprite* tip : m_inUseTips) tip->removeFromParent();
    // The widgets outlive this grid: those still in it lose the listeners that call back into it, and
    // leave it unscaled. Widgets that another grid took since keep that grid's listeners.
    eng::Node* inner = m_pGrid->getInnerContainer();
    for (CardView* widget : m_shownViews)
        if (widget->getParent() == inner) {
            widget->getEventDispatcher()->removeEventListenersForTarget(widget);
            widget->stopAllActions();
            widget->setScale(1);
        }
    inner->removeAllChildrenWithCleanup(false);
    m_pPressed = nullptr;
    BackkeyInterface::onExit();
}

// ----- The grid -----

void BagLayer::setAllCardViews(std::vector<CardView*> views) {
    m_allViews = std::move(views);
}

// The pointer is compared and never followed. Clearing m_pPressed keeps a touch in progress from
// reaching a widget that is about to go.
void BagLayer::removeCardView(const CardView* widget) {
    std::erase(m_allViews, widget);
    std::erase(m_shownViews, widget);
    if (m_pPressed == widget)
        m_pPressed = nullptr;
}

// The order matters. Listeners are attached first, because the marking at the end of the layout
// takes them away again from material cards that are in use. Sorting comes before placing, since a
// widget's cell follows from its index.
void BagLayer::refreshCardView() {
    for (CardView* widget : m_shownViews) {
        widget->refreshCardViewProperty();
        attachTouch(widget);
    }
    sortShownViews();
    setCardViewPositionInScrollPanel();
}

// Filters m_allViews and not the previous choice, so going from one camp to another loses nothing.
// A widget without a card or prototype appears just under "all". The focused tab is not changed
// here.
void BagLayer::showCardsByCamp(int camp) {
    m_shownViews.clear();
    for (CardView* widget : m_allViews) {
        const Card* card = widget->getCard();
        if (camp < 0 || (card && card->prototype && card->prototype->getCamp() == camp))
            m_shownViews.push_back(widget);
    }
    refreshCardView();
}

void BagLayer::refreshView4DropCards() {
    // Replaces the full list by what is registered now, including a list given by setAllCardViews;
    // the focused tab is kept.
    m_allViews.assign(CardView::s_lCardViews.begin(), CardView::s_lCardViews.end());
    for (CardView* widget : m_allViews) widget->setCardViewType(CardView::CARD_VIEW_TYPE_BAG);
    showCardsByCamp(m_focusedCamp);
}

void BagLayer::sortShownViews() {
    // Stable, so equal scores keep their order and cards do not swap places between refreshes: 30,
    // 50, 30 becomes 50, then the first 30, then the second.
    std::stable_sort(m_shownViews.begin(), m_shownViews.end(),
                     [](const CardView* a, const CardView* b) { return gearScore(a) > gearScore(b); });
}

void BagLayer::setCardViewPositionInScrollPanel() {
    const bool narrow = m_type == BAG_TYPE_TEAM_PICKING;
    const int columns = narrow ? kNarrowColumns : kWideColumns;
    const float pitch = narrow ? kNarrowPitch : kWidePitch;
    const int n = static_cast<int>(m_shownViews.size());
    const float viewHeight = m_gridSize.height;
    // (n - 1) / columns is the index of the last row, so three rows fit before the container
    // grows. With 5 columns, 15 cards give index 2 and no extra height, 16 give index 3 and 135
    // more. For an empty grid -1 / 5 truncates to 0 and nothing is added.
    const float inner =
        viewHeight + kRowPitch * static_cast<float>(std::max(0, (n - 1) / columns - kRowsInView));
    float firstRow = inner - kFirstRowFromTop;
    if (!narrow)
        firstRow = std::max(firstRow, kLowestFirstRow);
    if (m_type == BAG_TYPE_BROWSE)
        firstRow -= kEvolveSpotRoom;
    m_pLayoutScrollView->setInnerContainerSize({m_pLayoutScrollView->getContentSize().width, inner});
    m_pGrid->setInnerContainerSize({m_pGrid->getContentSize().width, inner});
    // Widgets of the previous filter that are no longer shown leave the grid here; the loop puts
    // the others back.
    m_pGrid->removeAllChildrenWithCleanup(false);
    for (int i = 0; i < n; ++i) {
        CardView* widget = m_shownViews[static_cast<std::size_t>(i)];
        // Held across the move: leaving the old parent could drop the last reference before the
        // grid takes its own.
        widget->retain();
        widget->removeFromParentAndCleanup(false);
        m_pGrid->addChild(widget);
        widget->release();
        widget->setScale(1);
        // Index 7 in 5 columns gives row 1 and column 2: x = 130 * 2 + 67 = 327, one row pitch
        // below firstRow.
        const int row = i / columns;
        const int column = i % columns;
        widget->setPosition(
            {pitch * static_cast<float>(column) + kCellX, firstRow - kRowPitch * static_cast<float>(row)});
    }
    m_pGrid->jumpToTop();
    setTags4CardViewInBag();
}

void BagLayer::setTags4CardViewInBag() {
    for (CardView* widget : m_shownViews) {
        // A shared widget may still carry marks from another grid, so both are cleared before this
        // mode sets its own.
        widget->showCardViewTick(false);
        widget->showCardCanEvolve(false);
        const Card* card = widget->getCard();
        switch (m_type) {
            case BAG_TYPE_BROWSE:
                if (card && card->canCardEvovle())
                    widget->showCardCanEvolve(true);
                break;
            case BAG_TYPE_UPGRADE_MATERIAL:
                // refreshCardView has just given this widget a new listener, so a card in use has
                // to lose it at each layout, not just the first.
                if (card && card->isCardInUse())
                    widget->getEventDispatcher()->removeEventListenersForTarget(widget);
                break;
            default:
                if (widget->m_bChosen)
                    widget->showCardViewTick(true);
                break;
        }
    }
    if (m_type != BAG_TYPE_UPGRADE_MATERIAL)
        return;
    makeMaterialMarks();
    for (CardView* widget : m_shownViews) markMaterial(widget);
}

// ----- Material marks -----

void BagLayer::makeMaterialMarks() {
    // Made at the first material layout and then reused. Index n gets the image numbered n + 1,
    // from CardUpgrade_Number1.png to CardUpgrade_Number6.png.
    if (!m_badges.front())
        for (std::size_t n = 0; n < m_badges.size(); ++n) {
            m_badges[n] =
                eng::Sprite::createWithSpriteFrameName(kNumberBadgePrefix + std::to_string(n + 1) + ".png");
            if (m_badges[n])
                m_badges[n]->retain();
        }
    // Slots are matched by card, not by widget pointer. Walking them in slot order hands out the
    // lowest free number each time, so with no badge in use the first slot's card gets 1 and the
    // second's 2. A card hidden by the current tab is skipped until a layout shows it.
    if (m_pMaterialHost)
        for (const CardView* slot : m_pMaterialHost->getMaterialSlotViews()) {
            const auto found =
                std::find_if(m_shownViews.begin(), m_shownViews.end(),
                             [slot](const CardView* w) { return slot && w->getCard() == slot->getCard(); });
            // Each laying out runs this again: a widget keeps the number it has.
            if (found != m_shownViews.end() && !hasBadge(*found))
                putBadge(*found);
        }
    if (!m_inUseTips.empty())
        return;
    for (CardView* widget : m_shownViews) {
        const Card* card = widget->getCard();
        if (!card || !card->isCardInUse())
            continue;
        eng::Sprite* tip =
            eng::Sprite::createWithSpriteFrameName(Util::sUseEnglish ? kInUseImageEnglish : kInUseImage);
        if (!tip)
            continue;
        const eng::Size size = widget->getContentSize();
        tip->setPosition(size.width / 2, size.height / 2);
        widget->addChild(tip, kCampTabZ);
        // The extra reference keeps the tip alive after onExit takes it off its widget, until the
        // destructor releases it.
        tip->retain();
        m_inUseTips.push_back(tip);
        widget->showCardCanUseTip(true);
        widget->getEventDispatcher()->removeEventListenersForTarget(widget);
    }
}

// Restores the tick that setTags4CardViewInBag cleared a moment before. The list m_preselected is
// what carries the picks over a change of tab.
void BagLayer::markMaterial(CardView* widget) {
    const bool picked =
        std::find(m_preselected.begin(), m_preselected.end(), widget->getCard()) != m_preselected.end();
    if (!picked)
        return;
    widget->m_bPickedAsMaterial = true;
    widget->showCardViewTick(true);
}

// Having no parent is what makes a badge free; there is no separate record. The search starts at
// number 1, so after 1, 2 and 3 are given out and 2 is taken back, the next pick gets 2 and the
// others keep theirs.
eng::Sprite* BagLayer::freeBadge() const {
    for (eng::Sprite* badge : m_badges)
        if (badge && !badge->getParent())
            return badge;
    return nullptr;
}

bool BagLayer::hasBadge(const CardView* widget) const {
    return std::any_of(m_badges.begin(), m_badges.end(),
                       [widget](const eng::Sprite* badge) { return badge && badge->getParent() == widget; });
}

void BagLayer::putBadge(CardView* widget) {
    eng::Sprite* badge = freeBadge();
    // With no badge free the widget goes without a number; the pick itself still stands.
    if (!badge)
        return;
    const eng::Size size = widget->getContentSize();
    badge->setPosition(size.width - kBadgeInset.x, size.height - kBadgeInset.y);
    widget->addChild(badge, kCampTabZ);
}

void BagLayer::takeBadge(CardView* widget) {
    for (eng::Sprite* badge : m_badges)
        if (badge && badge->getParent() == widget) {
            badge->removeFromParent();
            return;
        }
}

// The badge, the host's count, m_preselected and the widget's flag with its tick change together
// here. Changing one alone would send a later tap down the wrong branch or misjudge the limit.
void BagLayer::toggleMaterial(CardView* widget) {
    if (!m_pMaterialHost)
        return;
    const int count = m_pMaterialHost->getMaterialCount();
    Card* card = widget->getCard();
    if (widget->m_bPickedAsMaterial) {
        takeBadge(widget);
        m_pMaterialHost->setMaterialCount(count - 1);
        std::erase(m_preselected, card);
    } else {
        // At 6 materials a further pick changes nothing, while taking one back still works, since
        // that branch has no limit.
        if (count >= kMaxMaterials)
            return;
        putBadge(widget);
        m_pMaterialHost->setMaterialCount(count + 1);
        m_preselected.push_back(card);
    }
    widget->m_bPickedAsMaterial = !widget->m_bPickedAsMaterial;
    widget->showCardViewTick(widget->m_bPickedAsMaterial);
}

// ----- Tabs and buttons -----

void BagLayer::focusTab(int camp) {
    // Kept for refreshView4DropCards, which filters by it again. The grid is not filtered here.
    m_focusedCamp = camp;
    for (std::size_t n = 0; n < m_tabs.size(); ++n) {
        if (!m_tabs[n])
            continue;
        const bool focused = static_cast<int>(n) == camp + 1;
        m_tabs[n]->loadTextureNormal(focused ? kFocusedTabFrame : kTabFrame);
    }
}

// This and the four callbacks below fix the camp and leave the rest to buttonCallback, which the
// listeners set in bindTabs call directly.
void BagLayer::allCardsButtonCallback(eng::Object* sender, TouchEventType type) {
    buttonCallback(-1, sender, type);
}

void BagLayer::footmanButtonCallback(eng::Object* sender, TouchEventType type) {
    buttonCallback(Unit::UNIT_CAMP_FOOTMAN, sender, type);
}

void BagLayer::shooterButtonCallback(eng::Object* sender, TouchEventType type) {
    buttonCallback(Unit::UNIT_CAMP_SHOOTER, sender, type);
}

void BagLayer::riderButtonCallback(eng::Object* sender, TouchEventType type) {
    buttonCallback(Unit::UNIT_CAMP_RIDER, sender, type);
}

void BagLayer::chariotButtonCallback(eng::Object* sender, TouchEventType type) {
    buttonCallback(Unit::UNIT_CAMP_CHARIOT, sender, type);
}

// A press raises the tab; the switch waits for the release, and other touch types do nothing. The
// camp must lie between -1 and 3, as it indexes the tabs unchecked.
void BagLayer::buttonCallback(int camp, eng::Object* /*sender*/, TouchEventType type) {
    eng::ui::Button* tab = m_tabs[tabIndex(camp)];
    if (type == TouchEventType::Began) {
        tab->setLocalZOrder(kCampTabZ);
        return;
    }
    if (type != TouchEventType::Ended)
        return;
    // Cuts off the sound of a tab chosen just before, so that the two do not overlap.
    Util::stopAllEffects();
    focusTab(camp);
    showCardsByCamp(camp);
    Util::playSound(kTabRows[tabIndex(camp)].sound);
}

void BagLayer::drawCardButtonCallback(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->showDrawCardLayer();
}

void BagLayer::bagLayerCloseCallback(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    if (!hub)
        return;
    if (m_type == BAG_TYPE_UPGRADE_MATERIAL) {
        // The material grid closes as the back key closes it: the picks are dropped.
        if (const auto& back = MainMenuScene::getScreenFactory(Screen::UpgradeMaterialBag).back)
            back(this);
        return;
    }
    if (m_type == BAG_TYPE_BROWSE)
        hub->setCampHasCardCanEvolveSpot();
    hub->hideBagLayer();
}

// ----- Presses -----

void BagLayer::handleCardViewPressed(CardView* widget, bool longPress) {
    if (!widget)
        return;
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    switch (m_type) {
        case BAG_TYPE_BROWSE: {
            if (!hub)
                return;
            const MainMenuScene::ScreenFactory& factory =
                MainMenuScene::getScreenFactory(Screen::CardDisplay);
            eng::Layer** slot = hub->getScreenSlot(Screen::CardDisplay);
            // A filled slot means a card detail is already open, so a second tap is ignored
            // instead of overwriting the pointer to it.
            if (!factory.create || !slot || *slot)
                return;
            MainMenuScene::ScreenArgs args;
            args.type = kCardDisplayZ;
            args.view = widget;
            *slot = factory.create(args);
            if (!*slot)
                return;
            hub->showCardDisplayLayer(kCardDisplayZ);
            // Reached just when the detail exists, so a failed creation leaves the tutorial at its
            // step.
            if (Tutorial::s_tutorialStep == kBrowseTapStep)
                MainMenuScene::showNextStepTutorialInMainMenu();
            Util::playSound(kClickSound);
            return;
        }
        case BAG_TYPE_UPGRADE_MATERIAL:
            toggleMaterial(widget);
            if (Tutorial::s_tutorialStep == kMaterialTapStep)
                MainMenuScene::showNextStepTutorialInMainMenu();
            Util::playSound(kClickSound);
            return;
        default:
            // The owner decides what the press means. The sound belongs to a tap and plays even
            // without a handler; a long press stays silent here.
            if (m_onPress)
                m_onPress(widget, longPress);
            if (!longPress)
                Util::playSound(kSelectSound);
            return;
    }
}
