/*
 * Shows one card in detail, with its stats, skills, stars and animated figure, and lets the player
 * upgrade, evolve, sell or page to a neighbouring card. A layer is created for a collection, given
 * a widget by setShownCardView and filled by refreshCardDisplayLayer, which paging runs again for
 * the next widget. The figure is a cached node of the main menu scene that two open detail screens
 * may share, so it is moved without cleanup and handed back in onExit. A sale removes the card
 * from the team, the bags and the player before the layer hides itself.
 */
#include "cards/CardDisplayLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "battle/LeaderSkill.h"
#include "battle/Unit.h"
#include "cards/BagLayer.h"
#include "cards/CardScreens.h"
#include "cards/CardView.h"
#include "cards/DrawCardEffectLayer.h"
#include "cards/TouchBinding.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"
#include "preparation/BattlePreparingLayer.h"
#include "ui/common/DialogBackdrop.h"
#include "ui/common/PopDialogContentFactory.h"
#include "ui/common/PopDialogLayer.h"
#include "ui/common/ToastLayer.h"
#include "ui/common/Tutorial.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

using namespace CardScreens;
using eng::ui::Helper;
using eng::ui::TouchEventType;
using Screen = MainMenuScene::Screen;

constexpr float kBlinkOut = 1.0f;
constexpr float kBlinkIn = 0.8f;
constexpr int kSkillSize = 22;
constexpr int kSkillSizeEnglish = 15;
constexpr eng::Color3B kSkillColour{103, 54, 32};
constexpr int kNameSize = 32;
constexpr int kLongNameSize = 22;
constexpr int kMiddleNameSize = 24;
constexpr std::size_t kLongName = 16;
constexpr std::size_t kMiddleName = 12;
constexpr eng::Color4B kNameEdge{93, 64, 34, 255};
constexpr float kNameRaise = 7;
constexpr float kNormalSkillRaise = 4;
constexpr int kRangeBonus = 20;
constexpr const char* kMaxExp = "5000";
constexpr float kDragonSkew = 180;
constexpr int kNoticeZ = 20;
constexpr int kLeaderLabelZ = 1;
constexpr eng::Vec2 kLeaderLabelAt{380, 188};
constexpr eng::Size kLeaderLabelSize{300, 40};
/// The card reveal is put back in front at this z-order.
constexpr int kRevealFrontZ = 9979312;
constexpr int kUpgradeTipStep = 14;

using DialogBackdrop::Backdrop;
constexpr std::array<Backdrop, 3> kBackdrops = {{
    {"small_dlg_bg_1.png", {480, 308}, 1.0f, -2},
    {"small_dlg_title_bg_red.png", {480, 534}, 1.0f, -1},
    {"small_dlg_bg_3.png", {480, 320}, 0.82f, -1},
}};
/// The figure stands in front of the page; the title ribbon and the name stay in front of a tall figure.
constexpr int kFigureZ = 1;
constexpr int kTitleZ = 2;
constexpr const char* kTitleFrame = "small_dlg_title_bg_red.png";

using DialogBackdrop::EnglishImage;
constexpr std::array<EnglishImage, 9> kEnglishImages = {{
    {"CardDisplay_LevelImage", "en_CardDisplay_Level.png"},
    {"CardDisplay_LifeLabelImage", "en_CardDisplay_Life.png"},
    {"CardDisplay_ATKLabelImage", "en_CardDisplay_ATK.png"},
    {"CardDisplay_DefenceLabelImage", "en_CardDisplay_Defence.png"},
    {"CardDisplay_SpeedLabelImage", "en_CardDisplay_Speed.png"},
    {"CardDisplay_RangeLabelImage", "en_CardDisplay_Range.png"},
    {"CardDisplay_TotalGSImage", "en_CardDisplay_GSLabel.png"},
    // The two skill captions trade pictures, so each stands beside the other's text.
    {"CardDisplay_NormalSkillImage", "en_CardDisplay_LeaderSkill.png"},
    {"CardDisplay_LeaderSkillImage", "en_CardDisplay_NormalSkill.png"},
}};
constexpr float kEnglishRangeShift = 8;
constexpr float kEnglishGsRaise = 1;

/// The place in the grid of the first widget showing the card, -1 when none does.
int positionOf(const std::vector<CardView*>& views, const Card* card) {
    // Compares cards rather than widgets, so a widget from elsewhere that shows the same card
    // still finds its place.
    const auto found =
        std::find_if(views.begin(), views.end(), [card](const CardView* v) { return v->getCard() == card; });
    return found == views.end() ? -1 : static_cast<int>(found - views.begin());
}

bool atMaxStarsAndLevel(const Card& card) {
    return card.stars >= Unit::UNIT_MAX_STAR[card.prototype->getSlot()] && card.isMaxLevel();
}

}  // namespace

// Indexed by the unit's slot, seven slots to a row: slot 7 is the first shooter and gets 0.82. A
// new slot needs an entry here, since attachFigureOf indexes without a range check.
const std::array<float, 28> CardDisplayLayer::ARMATURE_IN_DISPLAY_SCALE = {
    0.8f,  0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f,  // footmen
    0.82f, 0.8f,  0.8f,  0.8f,  0.8f,  0.8f,  0.7f,   // shooters
    0.75f, 0.7f,  0.75f, 0.75f, 0.7f,  0.55f, 0.45f,  // riders
    0.75f, 0.75f, 0.75f, 0.7f,  0.5f,  0.68f, 0.52f,  // chariots
};

// Registers two ways to open this layer: over the hub's bag, and over the bag of the team
// preparation screen. Both share the back and refresh handlers. The first fills the layer at once
// when it has a widget; the second just stores the widget and the ownership flag, so it needs a
// refresh afterwards to show anything.
void CardDisplayLayer::registerScreen() {
    MainMenuScene::ScreenFactory own;
    own.create = [](const MainMenuScene::ScreenArgs& args) -> eng::Layer* {
        MainMenuScene* scene = hub();
        // The cast gives null when the slot is empty. The layer then still opens, but without a
        // collection its arrows stay hidden.
        auto* collection = scene ? dynamic_cast<BagLayer*>(*scene->getScreenSlot(Screen::Bag)) : nullptr;
        CardDisplayLayer* layer = createCardDisplayLayer(collection);
        if (!layer || !args.view)
            return layer;
        layer->setShownCardView(args.view);
        layer->refreshCardDisplayLayer(true, true);
        return layer;
    };
    const auto back = [](eng::Layer* layer) {
        // Back is passed on as a finished touch on the close button, so both ways out do the same
        // refreshes and share the guard against closing twice.
        if (auto* detail = dynamic_cast<CardDisplayLayer*>(layer))
            detail->closeCardDisplayLayerButtonCallBack(nullptr, TouchEventType::Ended);
    };
    const auto refresh = [](eng::Layer* layer) {
        if (auto* detail = dynamic_cast<CardDisplayLayer*>(layer))
            detail->refreshCardDisplayLayer(
                true, !detail->getFigure() || detail->getFigure()->getParent() != detail);
    };
    own.back = back;
    own.refresh = refresh;
    own.pointed = [](eng::Layer* layer) -> eng::Node* {
        auto* detail = dynamic_cast<CardDisplayLayer*>(layer);
        return detail ? detail->getUpgradeButton() : nullptr;
    };
    MainMenuScene::setScreenFactory(Screen::CardDisplay, std::move(own));

    MainMenuScene::ScreenFactory preparation;
    preparation.create = [](const MainMenuScene::ScreenArgs& args) -> eng::Layer* {
        BattlePreparingLayer* prep = BattlePreparingLayer::openOnHub();
        CardDisplayLayer* layer = createCardDisplayLayer(prep ? prep->getBagLayer() : nullptr);
        if (!layer)
            return nullptr;
        layer->setShownCardView(args.view);
        layer->setOwnCard(args.flag);
        return layer;
    };
    preparation.back = back;
    preparation.refresh = refresh;
    MainMenuScene::setScreenFactory(Screen::PreparationCardDisplay, std::move(preparation));
}

CardDisplayLayer* CardDisplayLayer::create() {
    return createCardDisplayLayer(nullptr);
}

CardDisplayLayer* CardDisplayLayer::createCardDisplayLayer(BagLayer* collection) {
    auto* layer = new CardDisplayLayer();
    // The collection is optional: with null, as create() passes, the card can be shown but not
    // paged.
    layer->m_pCollection = collection;
    // Until autorelease is called, this method owns the layer, so a failed init has to delete it
    // here. After a success the caller must add or retain the layer before the pool is drained.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CardDisplayLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    // A single missing widget makes the whole creation fail, so no half-bound layer is ever
    // returned.
    if (!m_pRoot || !bindWidgets(m_pRoot))
        return false;
    addChild(m_pRoot);
    setContentSize(m_pRoot->getContentSize());
    styleWidgets();
    addBackdrops(m_pRoot);
    const MainMenuScene* scene = hub();
    // The card can be viewed but not acted on when the detail lies over a card reveal, or over the
    // evolve screen during team preparation. The arrows are hidden in that case, so they get no
    // blinking.
    if (isRevealOpen() || (scene && scene->m_bPreparingOpen && scene->isOpen(Screen::CardEvolve))) {
        disableCardActions();
    } else {
        blink(m_pPrevious);
        blink(m_pNext);
    }
    if (Util::sUseEnglish)
        useEnglishImages();
    return true;
}

// Looks up the layout's widgets by name and returns false if one is missing. That is why the rest
// of the class uses these pointers without null checks. A widget renamed in the layout must be
// renamed here too.
bool CardDisplayLayer::bindWidgets(eng::ui::Widget* root) {
    const auto atlas = [root](const char* name) { return Helper::bind<eng::ui::TextAtlas>(root, name); };
    const auto button = [root](const char* name) { return Helper::bind<eng::ui::Button>(root, name); };
    m_pName = Helper::bind<eng::ui::Text>(root, "CardDisplay_UnitNameLabel");
    m_pNormalSkill = Helper::bind<eng::ui::Text>(root, "CardDisplay_NormalSkill");
    m_pLeaderSkill = Helper::bind<eng::ui::Text>(root, "CardDisplay_LeaderSkill");
    m_pHp = atlas("CardDisplay_HPAtlas");
    m_pAttack = atlas("CardDisplay_ATKAtlas");
    m_pDefence = atlas("CardDisplay_DefenceAtlas");
    m_pSpeed = atlas("CardDisplay_SpeedAtlas");
    m_pRange = atlas("CardDisplay_RangeAtlas");
    m_pGearScore = atlas("CardDisplay_GSAtlas");
    m_pLevel = atlas("CardDisplay_LevelAtlas");
    m_pCurrentExp = atlas("CardDisplay_CurrentExpAtlas");
    m_pNextExp = atlas("CardDisplay_NextExpAtlas");
    m_pExpBar = Helper::bind<eng::ui::ImageView>(root, "CardView_ProgressImage");
    m_pClose = button("CardDisplay_CloseButton");
    m_pUpgrade = button("CardDisplay_UpgradeButton");
    m_pEvolve = button("CardDisplay_EvolveButton");
    m_pSell = button("CardDisplay_SellButton");
    m_pFigureButton = button("CardDisplay_ArmatureButton");
    m_pPrevious = button("CardDisplay_PreCardButton");
    m_pNext = button("CardDisplay_NextCardButton");
    for (int i = 0; i < kStarCount; ++i) {
        m_stars[static_cast<std::size_t>(i)] =
            Helper::bind<eng::ui::ImageView>(root, "CardDisplay_Star" + std::to_string(i));
        m_starSlots[static_cast<std::size_t>(i)] =
            Helper::bind<eng::ui::ImageView>(root, "CardDisplay_StarSlot" + std::to_string(i));
        if (!m_stars[static_cast<std::size_t>(i)] || !m_starSlots[static_cast<std::size_t>(i)])
            return false;
    }
    if (!m_pName || !m_pNormalSkill || !m_pLeaderSkill || !m_pHp || !m_pAttack || !m_pDefence || !m_pSpeed ||
        !m_pRange || !m_pGearScore || !m_pLevel || !m_pCurrentExp || !m_pNextExp || !m_pExpBar || !m_pClose ||
        !m_pUpgrade || !m_pEvolve || !m_pSell || !m_pFigureButton || !m_pPrevious || !m_pNext)
        return false;
    // Handlers are connected after the checks above, so a layer that fails to bind has none
    // attached.
    const auto on = [this](eng::ui::Button* b, auto handler) { bindTouch(b, this, handler); };
    on(m_pClose, &CardDisplayLayer::closeCardDisplayLayerButtonCallBack);
    on(m_pUpgrade, &CardDisplayLayer::upgradeButtonCallback);
    on(m_pEvolve, &CardDisplayLayer::evolveButtonCallback);
    on(m_pSell, &CardDisplayLayer::sellButtonCallback);
    on(m_pFigureButton, &CardDisplayLayer::armatureButtonCallback);
    // Both arrows share one handler, which tells them apart by the sender.
    on(m_pPrevious, &CardDisplayLayer::NavagateCardButtonCallBack);
    on(m_pNext, &CardDisplayLayer::NavagateCardButtonCallBack);
    // The paging arrows share one picture; the layout mirrors the next one.
    return true;
}

// Must run once per layer: the name and the normal skill text are raised relative to where they
// stand, so a second call would lift them again.
void CardDisplayLayer::styleWidgets() {
    for (eng::ui::TextAtlas* digits :
         {m_pHp, m_pAttack, m_pDefence, m_pSpeed, m_pRange, m_pCurrentExp, m_pNextExp})
        digits->setSpacing(-2);
    m_pGearScore->setSpacing(-4);
    m_pLevel->setSpacing(-3);
    for (eng::ui::Text* text : {m_pNormalSkill, m_pLeaderSkill}) {
        Util::setFontNameAndSize(text, kSkillSize);
        text->setTextColor({kSkillColour.r, kSkillColour.g, kSkillColour.b, 255});
    }
    m_pNormalSkill->setPositionY(m_pNormalSkill->getPositionY() + kNormalSkillRaise);
    for (eng::ui::Button* b : {m_pUpgrade, m_pEvolve, m_pSell}) {
        b->setTitleFontName(GameConstants::FONT_RESOURCE);
        b->setTitleFontSize(kButtonTitleSize);
        b->setTitleColor(kButtonTitleColour);
    }
    Util::setFontNameAndSize(m_pName, kNameSize);
    m_pName->enableOutline(kNameEdge, 2);
    m_pName->enableShadow(kNameEdge, {1, -1});
    m_pName->setPositionY(m_pName->getPositionY() + kNameRaise);
}

void CardDisplayLayer::addBackdrops(eng::ui::Widget* root) {
    for (const Backdrop& backdrop : kBackdrops) {
        eng::Sprite* sprite = DialogBackdrop::make(backdrop);
        if (!sprite)
            continue;
        // The ribbon goes on the layer itself, at z 2, because the figure is a child of the layer
        // at z 1. Inside the root it would be drawn with the root, behind the figure. The z in its
        // table entry is therefore not used.
        if (std::string_view(backdrop.frame) == kTitleFrame)
            addChild(sprite, kTitleZ);
        else
            root->addChild(sprite, backdrop.z);
    }
    // The name goes with its ribbon, in the layer's space (the root lies at its origin).
    m_pName->retain();
    // The retain above keeps the label alive while it has no parent, and removal without cleanup
    // leaves its state intact. The matching release comes after the new parent holds it.
    m_pName->removeFromParentAndCleanup(false);
    addChild(m_pName, kTitleZ + 1);
    m_pName->release();
}

void CardDisplayLayer::useEnglishImages() {
    DialogBackdrop::loadEnglishImages(m_pRoot, kEnglishImages);
    // Unlike the required widgets, this caption is optional: a layout without it just skips the
    // shift.
    if (auto* range = Helper::bind<eng::ui::ImageView>(m_pRoot, "CardDisplay_RangeLabelImage"))
        range->setPositionX(range->getPositionX() - kEnglishRangeShift);
    m_pGearScore->setPositionY(m_pGearScore->getPositionY() + kEnglishGsRaise);
    m_pEvolve->loadTextureNormal("en_CardEvo_EvoButton.png");
    m_pSell->loadTextureNormal("en_CardDisplay_SellButton.png");
    m_pUpgrade->loadTextureNormal("en_CardDisplay_UpgradeButton.png");
}

// Works one way: nothing in this class clears the flag again. While it is set,
// refreshCardDisplayLayer leaves the arrows and the upgrade button alone, so a refresh cannot
// bring them back.
void CardDisplayLayer::disableCardActions() {
    m_bActionsDisabled = true;
    for (eng::ui::Button* b : {m_pUpgrade, m_pEvolve, m_pSell}) {
        b->setColor(eng::Color3B::GRAY);
        b->setTouchEnabled(false);
    }
    for (eng::ui::Button* b : {m_pPrevious, m_pNext}) {
        b->setVisible(false);
        b->setTouchEnabled(false);
    }
}

// Fades out for 1 second and in for 0.8, without end. This changes the opacity alone; whether an
// arrow is shown and takes touches is up to showNavigation.
void CardDisplayLayer::blink(eng::ui::Button* button) {
    button->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::FadeOut::create(kBlinkOut), eng::FadeIn::create(kBlinkIn))));
}

eng::ui::TextAtlas* CardDisplayLayer::getAtlas(const char* name) const {
    return Helper::bind<eng::ui::TextAtlas>(m_pRoot, name);
}

// ----- Filling -----

void CardDisplayLayer::refreshCardDisplayLayer(bool navigation, bool attachFigure) {
    // Without a card the screen keeps what it showed before.
    const Card* card = m_pShownView ? m_pShownView->getCard() : nullptr;
    if (!card || !card->prototype)
        return;
    // Ownership is applied here and not in init, because setOwnCard is called on a layer that has
    // already been created.
    if (!m_bOwnCard && !m_bActionsDisabled)
        disableCardActions();
    const std::string name = card->prototype->getUnitName();
    // The length is in bytes, so a name in a multi-byte encoding reaches a limit with fewer
    // characters. A 12-byte name gets size 24, a 16-byte one size 22.
    if (name.size() >= kLongName)
        m_pName->setFontSize(kLongNameSize);
    else if (name.size() >= kMiddleName)
        m_pName->setFontSize(kMiddleNameSize);
    m_pName->setString(name);
    fillStats(*card);
    attachFigureOf(*card, attachFigure);
    fillSkills(*card);
    const int maxStars = Unit::UNIT_MAX_STAR[card->prototype->getSlot()];
    // Filled stars lie over empty slots. With 3 stars out of a maximum of 5, stars 0 to 2 and
    // slots 0 to 4 are visible.
    for (int i = 0; i < kStarCount; ++i) {
        m_stars[static_cast<std::size_t>(i)]->setVisible(i < card->stars);
        m_starSlots[static_cast<std::size_t>(i)]->setVisible(i < maxStars);
    }
    if (!isRevealOpen() && !m_bActionsDisabled)
        showNavigation(navigation);
    // A pumpkin only feeds others; the next card gets its upgrade button back.
    if (!m_bActionsDisabled) {
        const bool pumpkin = card->prototype->isPumpkin();
        m_pUpgrade->setColor(pumpkin ? eng::Color3B::GRAY : eng::Color3B::WHITE);
        m_pUpgrade->setTouchEnabled(!pumpkin);
    }
}

void CardDisplayLayer::fillStats(const Card& card) {
    const Unit& unit = *card.prototype;
    m_pHp->setString(std::to_string(unit.getMaxHp()));
    m_pAttack->setString(std::to_string(unit.getAttack()));
    m_pDefence->setString(std::to_string(unit.getDefence()));
    m_pSpeed->setString(std::to_string(unit.getSpeed()));
    // The range comes from a table by slot, plus a fixed 20, so a table value of 100 is shown as
    // 120.
    m_pRange->setString(std::to_string(Unit::UINT_ATK_RANGE[unit.getSlot()] + kRangeBonus));
    m_pGearScore->setString(std::to_string(unit.getGearScore()));
    m_pLevel->setString(std::to_string(card.level));
    int current = card.exp;
    int next = card.getNextLevelExp();
    // A card that can grow no further shows 5000 in both places, and setting both numbers to 1
    // makes the bar below come out full.
    if (atMaxStarsAndLevel(card)) {
        m_pCurrentExp->setString(kMaxExp);
        m_pNextExp->setString(kMaxExp);
        current = next = 1;
    } else {
        m_pCurrentExp->setString(std::to_string(current));
        m_pNextExp->setString(std::to_string(next));
    }
    // Multiplying before dividing keeps the integer division from rounding to zero: 50 of 200
    // gives a quarter of kExpBarWidth, while 50 / 200 alone would be 0. The min stops surplus
    // experience from overrunning the bar, and a next value of 0 gives an empty bar instead of a
    // division by zero.
    const int width = next > 0 ? std::min(current, next) * kExpBarWidth / next : 0;
    m_pExpBar->setVisible(width > 0);
    // An empty bar is hidden above, yet its size is still kept at 1 or more.
    m_pExpBar->setContentSize({static_cast<float>(std::max(width, 1)), m_pExpBar->getContentSize().height});
}

void CardDisplayLayer::fillSkills(const Card& card) {
    const Unit& unit = *card.prototype;
    // The table entry is used as a printf format, so its placeholder must fit the type of
    // getSkillChance and a literal percent sign must be doubled. A null entry leaves the text
    // empty, and a result over 255 bytes is cut off.
    const char* pattern =
        (Util::sUseEnglish ? Unit::NORMAL_SKILL_DES_EN
                           : Unit::NORMAL_SKILL_DES)[static_cast<std::size_t>(unit.getSlot())];
    char text[256] = {};
    if (pattern)
        std::snprintf(text, sizeof text, pattern, unit.getSkillChance());
    m_pNormalSkill->setString(text);
    const std::string leader = card.leaderSkill ? card.leaderSkill->description : "";
    if (!Util::sUseEnglish) {
        m_pLeaderSkill->setString(leader);
        return;
    }
    Util::setFontNameAndSize(m_pNormalSkill, kSkillSizeEnglish);
    // In English the leader skill gets a label of its own, 300 wide, in place of the layout's
    // text. It is made on the first fill and reused afterwards, so paging does not pile up labels.
    m_pLeaderSkill->setVisible(false);
    if (!m_pEnglishLeaderLabel) {
        // The font configuration is shared, so the size is set right before the label is created
        // from it.
        GameConstants::s_ttfConifg.fontSize = kSkillSizeEnglish;
        m_pEnglishLeaderLabel = eng::Label::createWithTTF(GameConstants::s_ttfConifg, "",
                                                          eng::TextHAlignment::Left, kLeaderLabelSize.width);
        m_pEnglishLeaderLabel->setDimensions(kLeaderLabelSize.width, kLeaderLabelSize.height);
        m_pEnglishLeaderLabel->setVerticalAlignment(eng::TextVAlignment::Center);
        m_pEnglishLeaderLabel->setAnchorPoint({0, 0.5f});
        m_pEnglishLeaderLabel->setPosition(kLeaderLabelAt);
        m_pEnglishLeaderLabel->setColor(kSkillColour);
        m_pRoot->addChild(m_pEnglishLeaderLabel, kLeaderLabelZ);
    }
    m_pEnglishLeaderLabel->setString(leader);
}

// Finds the card's figure in the scene's cache by camp and index, and has the scene create it on a
// miss. If there is still none, the previous figure stays. With attach false the figure is
// recorded in m_pFigure but not moved, so it remains with whichever layer holds it.
void CardDisplayLayer::attachFigureOf(const Card& card, bool attach) {
    MainMenuScene* scene = hub();
    if (!scene)
        return;
    Unit* unit = card.prototype.get();
    eng::Armature* figure = scene->getCacheArmature(unit->getCamp(), unit->getIndex());
    if (!figure) {
        scene->createCacheArmature(unit);
        figure = scene->getCacheArmature(unit->getCamp(), unit->getIndex());
    }
    if (!figure)
        return;
    if (unit->isDragon())
        figure->setRotationSkewY(kDragonSkew);
    if (attach) {
        // The cached node is detached without cleanup so it can be shown again. The parent check
        // matters because another detail screen may have taken the figure meanwhile, and it must
        // not be pulled out of there.
        if (m_pFigure && m_pFigure != figure && m_pFigure->getParent() == this)
            m_pFigure->removeFromParentAndCleanup(false);
        // The figure may still be a child of another layer. Retaining it keeps it alive through
        // the moment between the two parents.
        figure->retain();
        figure->removeFromParentAndCleanup(false);
        figure->setVisible(true);
        figure->getAnimation()->play("idle");
        figure->setScale(ARMATURE_IN_DISPLAY_SCALE[static_cast<std::size_t>(unit->getSlot())]);
        figure->setPosition(kFigureX, kFigureY);
        addChild(figure, kFigureZ);
        figure->release();
    }
    m_pFigure = figure;
    // Notes that this layer has taken the figure of the detail screen lying beneath team
    // preparation, so that onExit knows to give it back.
    if (scene->m_bPreparingOpen && isPreparationDetail()) {
        auto* own = dynamic_cast<CardDisplayLayer*>(*scene->getScreenSlot(Screen::CardDisplay));
        if (own && own->getFigure() == figure)
            m_bFigureShared = true;
    }
}

void CardDisplayLayer::showNavigation(bool navigation) {
    const auto show = [](eng::ui::Button* b, bool on) {
        b->setVisible(on);
        b->setTouchEnabled(on);
    };
    // Both arrows start hidden, so each early return below leaves paging off.
    show(m_pPrevious, false);
    show(m_pNext, false);
    if (!navigation || !m_pCollection || !m_bOwnCard)
        return;
    const std::vector<CardView*>& views = m_pCollection->getCardViews();
    const int at = positionOf(views, m_pShownView->getCard());
    if (at < 0)
        return;
    // With three cards, place 0 shows just the next arrow, place 1 both and place 2 just the
    // previous one.
    show(m_pPrevious, at > 0);
    show(m_pNext, at + 1 < static_cast<int>(views.size()));
}

// ----- Buttons -----

void CardDisplayLayer::showNotice(const char* key, float dx, float heightFraction, float dy) {
    // The place is worked out on the visible screen and then converted, because the toast becomes
    // a child of this layer. On a 960 by 640 screen, dx 15, a third of the height and dy -22 give
    // about (495, 191).
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 at = convertToNodeSpace({size.width / 2 + dx, size.height * heightFraction + dy});
    Util::showToastLayer(this, kNoticeZ, at, key);
}

void CardDisplayLayer::upgradeButtonCallback(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended || !m_pShownView)
        return;
    const Card& card = *m_pShownView->getCard();
    // Both limits must be reached before the upgrade is refused: a card at its top level but short
    // of stars still opens the upgrade screen.
    if (atMaxStarsAndLevel(card)) {
        showNotice(ToastLayer::CARD_LEVEL_AND_STARS_MAX.c_str(), 15, 1.0f / 3, -22);
    } else if (MainMenuScene* scene = hub()) {
        scene->showCardUpgradeLayer(m_pShownView);
        if (Tutorial::s_tutorialStep == kUpgradeTipStep)
            MainMenuScene::showNextStepTutorialInMainMenu();
    }
    Util::playSound(kClickSound);
}

void CardDisplayLayer::evolveButtonCallback(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended || !m_pShownView)
        return;
    const Card& card = *m_pShownView->getCard();
    // Here the stars alone decide, whatever the level.
    if (card.stars < Unit::UNIT_MAX_STAR[card.prototype->getSlot()]) {
        if (MainMenuScene* scene = hub())
            scene->showCardEvolveLayer(m_pShownView);
        Util::playSound(kClickSound);
        return;
    }
    showNotice(ToastLayer::EVOLVE_NO_5_STARS.c_str(), 15, 1.0f / 3, -22);
}

void CardDisplayLayer::sellButtonCallback(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended || !m_pShownView)
        return;
    // The player must keep at least one card, so the sale is offered from two cards up. Nothing is
    // sold yet at this point; that waits for popDialogOkButtonClicked.
    if (CardView::s_lCardViews.size() > 1) {
        Util::showPopDialog(this, this, kSellDialogZ, PopDialogLayer::OK_AND_CANCEL);
        Util::playSound(kClickSound);
        return;
    }
    showNotice(ToastLayer::SELL_LAST_CARD.c_str(), 10, 0.5f, 0);
}

void CardDisplayLayer::armatureButtonCallback(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended || !m_pFigure || !m_pShownView)
        return;
    const Unit& unit = *m_pShownView->getCard()->prototype;
    std::string action = DISPLAY_ARMATURE_NAMES[static_cast<std::size_t>(Util::random(0, 3))];
    // The random choice is narrowed for two kinds of unit: a pumpkin plays idle whatever was
    // drawn, and a dragon plays skill_attack in place of normal_attack and idle in place of walk.
    if (unit.isPumpkin()) {
        action = "idle";
    } else if (unit.isDragon()) {
        if (action == "normal_attack")
            action = "skill_attack";
        else if (action == "walk")
            action = "idle";
    }
    m_pFigure->getAnimation()->play(action);
}

void CardDisplayLayer::NavagateCardButtonCallBack(eng::Object* sender, TouchEventType type) {
    if (type != TouchEventType::Ended || !m_pCollection || !m_pShownView)
        return;
    const std::vector<CardView*>& views = m_pCollection->getCardViews();
    const int at = positionOf(views, m_pShownView->getCard());
    const int to = at + (sender == m_pPrevious ? -1 : 1);
    // From place 2 of 5, the previous arrow leads to 1 and the next one to 3. A card that is not
    // in the collection has place -1, from which the next arrow would reach 0, a valid index;
    // hence the separate test of at.
    if (at < 0 || to < 0 || to >= static_cast<int>(views.size()))
        return;
    m_pShownView = views[static_cast<std::size_t>(to)];
    if (m_pFigure && m_pFigure->getParent() == this)
        m_pFigure->removeFromParentAndCleanup(false);
    refreshCardDisplayLayer(true, true);
}

void CardDisplayLayer::closeCardDisplayLayerButtonCallBack(eng::Object* /*sender*/, TouchEventType type) {
    // A second touch, or the back key during closing, ends here, so the refreshes below run once.
    if (type != TouchEventType::Ended || isClosing())
        return;
    m_pClose->setTouchEnabled(false);
    MainMenuScene* scene = hub();
    if (eng::Layer* reveal = scene ? scene->getCardRevealLayer() : nullptr) {
        // A one-card reveal closes with its card's detail; a ten-card one comes back in front.
        auto* cards = dynamic_cast<DrawCardEffectLayer*>(reveal);
        // While a reveal is open this branch is taken instead of the refresh below, so a pending
        // s_bNeedRefresh stays set for a later close.
        if (cards && cards->isOneCard())
            cards->touchCallBack(nullptr, TouchEventType::Ended);
        else
            reveal->setLocalZOrder(kRevealFrontZ);
    } else if (BagLayer::s_bNeedRefresh) {
        // Team preparation shows the cards both in its bag and on its own layer, so both are
        // refreshed. Otherwise the hub's bag is.
        if (BattlePreparingLayer* prep = BattlePreparingLayer::openOnHub()) {
            if (prep->getBagLayer())
                prep->getBagLayer()->refreshCardView();
            prep->refreshCardView();
        } else if (scene) {
            scene->refreshBagLayerInMainMenu();
        }
        BagLayer::s_bNeedRefresh = false;
    }
    hide();
    Util::playSound(kCloseSound);
}

void CardDisplayLayer::hide() {
    MainMenuScene* scene = hub();
    if (!scene)
        return;
    // This class serves two screens, so the slot is looked up by the layer itself instead of by a
    // fixed screen. A layer in no slot is left as it is.
    if (eng::Layer** slot = scene->getStackSlotOf(this))
        scene->hideLayer(slot);
}

// Called by the preparation's detail as it leaves, to return a figure it had borrowed from this
// layer. The figure arrives hidden and without a parent, so it is placed, shown and set to idle
// again; its scale is left as it was.
void CardDisplayLayer::addArmatureBack(eng::Armature* figure) {
    if (!figure)
        return;
    figure->retain();
    figure->removeFromParentAndCleanup(false);
    figure->setPosition(kFigureX, kFigureY);
    figure->getAnimation()->play("idle");
    figure->setVisible(true);
    addChild(figure, kFigureZ);
    figure->release();
    m_pFigure = figure;
}

// ----- Sale -----

eng::Ref<eng::Node> CardDisplayLayer::createPopDialogContent() {
    const Card* card = m_pShownView ? m_pShownView->getCard() : nullptr;
    // The dialog shows a price of 0 if the card is gone by the time its content is built.
    const int price = card && card->prototype ? card->prototype->getSellPrice() : 0;
    return PopDialogContentFactory::createContent(PopDialogContentFactory::SELL_CARD, price);
}

void CardDisplayLayer::popDialogOkButtonClicked() {
    sell();
}

// Sells the shown card once the dialog is confirmed. The order matters: the card leaves its team
// slot, the coins are paid, the widget leaves the bags and its parent, and then the card leaves
// the player. The screens are refreshed and the game saved after that, so both see the final
// state.
void CardDisplayLayer::sell() {
    Card* card = m_pShownView ? m_pShownView->getCard() : nullptr;
    // m_bSold stops a second confirmation from paying for the same card twice.
    if (m_bSold || !card || !card->prototype)
        return;
    m_bSold = true;
    // Holds a reference until the method returns, since the card is taken out of the player's box
    // on the way.
    eng::Ref<Card> keep(card);
    MainMenuScene* scene = hub();
    BagLayer* collection = m_pCollection;
    if (BattlePreparingLayer* prep = BattlePreparingLayer::openOnHub()) {
        for (CardView* slot : prep->getSlotViews())
            if (slot->getCard() == card) {
                // The loop ends right after this call, so it does not go on over a list that the
                // call might have changed.
                prep->unSelectCard(slot, false);
                break;
            }
        collection = prep->getBagLayer();
    } else if (scene) {
        collection = dynamic_cast<BagLayer*>(*scene->getScreenSlot(Screen::Bag));
    }
    Player::getInstance()->updateCoin(card->prototype->getSellPrice());
    if (scene)
        scene->refreshUI();
    // The registered widget is found by its card, because the shown widget may be a different one
    // for the same card.
    const auto registered = std::find_if(CardView::s_lCardViews.begin(), CardView::s_lCardViews.end(),
                                         [card](const CardView* v) { return v->getCard() == card; });
    if (registered != CardView::s_lCardViews.end()) {
        CardView* widget = *registered;
        // Every collection that lists the widget lets go of it: the one concerned, the opener's and the
        // hub's browse screen beneath team preparation.
        BagLayer* browse = scene ? dynamic_cast<BagLayer*>(*scene->getScreenSlot(Screen::Bag)) : nullptr;
        // These pointers may name the same bag more than once, so removeCardView has to cope with
        // a widget the bag has already dropped.
        for (BagLayer* bag : {collection, m_pCollection, browse})
            if (bag)
                bag->removeCardView(widget);
        // The listener set by BagLayer::attachTouch holds plain pointers to the bag and the
        // widget, so it has to go before the widget is released below.
        widget->getEventDispatcher()->removeEventListenersForTarget(widget);
        widget->removeFromParentAndCleanup(false);
    }
    // Takes the card out of the box and releases its registered widget; the teams are renumbered.
    Card::removeCardFromPlayer(card);
    // The widget may be gone after the removal above, so the pointer is cleared before the
    // refreshes can reach it.
    m_pShownView = nullptr;
    if (BattlePreparingLayer* prep = BattlePreparingLayer::openOnHub(); prep && prep->getBagLayer())
        prep->getBagLayer()->refreshCardView();
    else if (scene)
        scene->refreshBagLayerInMainMenu();
    // Saved after both the coins and the card list have changed, so the save holds the payment
    // together with the removal.
    Player::getInstance()->save2Flash();
    hide();
}

bool CardDisplayLayer::isRevealOpen() {
    const MainMenuScene* scene = hub();
    return scene && scene->getCardRevealLayer();
}

// Decided by the slot alone: a layer that is not in the CardDisplay slot counts as the
// preparation's, and so does one that has yet to be put there. The const_cast is needed because
// getScreenSlot is not const; the slot is merely read.
bool CardDisplayLayer::isPreparationDetail() const {
    const MainMenuScene* scene = hub();
    return scene && *const_cast<MainMenuScene*>(scene)->getScreenSlot(Screen::CardDisplay) != this;
}

// ----- Leaving -----

CardDisplayLayer::~CardDisplayLayer() {
    // Balances the retain in keepCard.
    if (m_pKeptCard)
        m_pKeptCard->release();
}

// Changes the widget but not the screen; refreshCardDisplayLayer has to follow for the new card to
// appear.
void CardDisplayLayer::setShownCardView(CardView* widget) {
    m_pShownView = widget;
}

// Keeps one card alive for as long as this layer needs it. The new card is retained before the old
// one is released, so passing the same card again cannot drop its last reference in between. Null
// just lets go of the old one.
void CardDisplayLayer::keepCard(Card* card) {
    if (card)
        card->retain();
    if (m_pKeptCard)
        m_pKeptCard->release();
    m_pKeptCard = card;
}

void CardDisplayLayer::onExit() {
    eng::Armature* figure = m_pFigure;
    // A figure that another layer has taken meanwhile is left where it is.
    if (figure && figure->getParent() == this) {
        figure->retain();
        figure->setVisible(false);
        figure->removeFromParentAndCleanup(false);
        MainMenuScene* scene = hub();
        auto* own =
            scene ? dynamic_cast<CardDisplayLayer*>(*scene->getScreenSlot(Screen::CardDisplay)) : nullptr;
        // If team preparation is open and the detail beneath it uses the same figure, that layer
        // gets it back; otherwise it would be left with an empty place. In other cases the figure
        // stays hidden and detached, ready for the next attachFigureOf.
        if (scene && scene->m_bPreparingOpen && own && own != this &&
            (own->getFigure() == figure || m_bFigureShared))
            own->addArmatureBack(figure);
        figure->release();
    }
    if (m_bReleaseShownView)
        m_pShownView = nullptr;
    BackkeyInterface::onExit();
}
