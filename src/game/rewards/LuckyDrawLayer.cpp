/*
 * Runs the card draw after a battle. init rolls the contents and shows them face up; onEnter plans
 * the whole shuffle as timed actions, at whose end picking is enabled. The dealt backs carry no
 * reward of their own: what a tap reveals is decided at that moment from m_remaining. A tap goes
 * through tapPick, which sets m_nCost, to getNextReward, which reveals, pays out and charges that
 * cost. When diamonds are short a video can pay instead; update waits for its report and finishes
 * the same pick at cost 0.
 */
#include "rewards/LuckyDrawLayer.h"

#include <cmath>
#include <numeric>

#include "battle/GameCompleteLayer.h"
#include "battle/Unit.h"
#include "cards/CardDisplayLayer.h"
#include "data/Chapter.h"
#include "data/DailyMission.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/system/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "platform/JniUtil.h"
#include "rewards/VideoLayer.h"
#include "shop/DiskLuckyDrawLayer.h"
#include "shop/ShopLayer.h"
#include "ui/common/PopDialogContentFactory.h"
#include "ui/common/PopDialogLayer.h"
#include "ui/common/ToastLayer.h"
#include "util/Util.h"

namespace {

using eng::ui::Button;
using eng::ui::Helper;
using eng::ui::ImageView;
using eng::ui::TextAtlas;
using eng::ui::TouchEventType;

constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr const char* kPaidSound = "Audio/MainMenu/mission_ok_click";
constexpr const char* kFigureName = "armture";
constexpr int kFigureZ = 1;
constexpr int kNoticeZ = 1;

// The screen.
constexpr float kCloseDrop = -5;
constexpr float kLabelSpacing = -6;
constexpr float kPriceSpacing = -4;
constexpr float kFrameScale = 1.07f;
constexpr eng::Vec2 kFrameAt{480, 320};
constexpr eng::Vec2 kRibbonAt{480, 516};
constexpr float kEnglishTitleScaleY = 0.9f;
constexpr float kEnglishCostShift = -165;
constexpr float kPulseScale = 1.3f;
constexpr float kPulseSeconds = 0.3f;
constexpr float kEnglishCoinShift = 6;
constexpr float kEnglishDiamondShift = 25;

// The shuffle: face up until the turn, then the gathering starts one flip and a little later.
constexpr float kTurnAt = 2.0f;
// Counted, together with kFlipTime, from the start of the shuffle and not from the turn: the flip
// ends at 2.0 + kFlipTime and the gathering starts 0.1 later. A change of kTurnAt has to be made
// here too.
constexpr float kGatherAfterTurn = 2.1f;
constexpr float kDealPause = 0.1f;

// The rewards' contents.
constexpr int kMinCoins = 50, kMaxCoins = 200;
constexpr int kMinDiamonds = 10, kMaxDiamonds = 15;
// The two item cards draw from ranges that do not overlap, so they never show the same kind.
// Together the ranges cover the seven rows of kItems, and a kind outside 1 to 7 would have no
// pictures.
constexpr int kItemKindAFrom = 4, kItemKindATo = 7;
constexpr int kItemKindBFrom = 1, kItemKindBTo = 3;
constexpr int kChapterEndFactor = 3;

// The free first pick's odds by a roll of 1-1000.
constexpr int kFirstPickRolls = 1000;
// Upper ends of neighbouring ranges: 1-399 coins (39.9%), 400-700 item A (30.1%), 701-850 the card
// (15%), and the remaining 851-1000 item B (15%).
constexpr int kCoinsUpTo = 399, kItemAUpTo = 700, kCardUpTo = 850;

/// A draw item kind's pictures and the count label's shift (Chinese, English) on its card.
struct ItemRow {
    const char* type;
    const char* bottom;
    const char* text;
    float shiftChinese;
    float shiftEnglish;
    float englishTextRise;
};
// Looked up by kind - 1, so the order of the rows is the numbering of the kinds; the fire ball in
// third place has to agree with kFireBallKind.
constexpr std::array<ItemRow, 7> kItems = {{
    {"luck_draw_castle.png", "luck_draw_card_bg_orange.png", "luck_draw_castle_text.png", 7, 3, 2},
    {"luck_draw_mine.png", "luck_draw_card_bg_orange.png", "luck_draw_mine_text.png", 7, 13, 0},
    {"luck_draw_fireball.png", "luck_draw_card_bg_red.png", "luck_draw_fireball_text.png", -10, 10, 0},
    {"luck_draw_speed.png", "luck_draw_card_bg_orange.png", "luck_draw_speed_text.png", 5, 13, 0},
    {"luck_draw_boss.png", "luck_draw_card_bg_purple.png", "luck_draw_boss_text.png", 9, 13, 0},
    {"luck_draw_exp.png", "luck_draw_card_bg_blue.png", "luck_draw_exp_text.png", 1, 13, 0},
    {"luck_draw_property.png", "luck_draw_card_bg_green.png", "luck_draw_property_text.png", 0, 3, 0},
}};

/// The fire ball's words are the gift panel's picture, on that screen's sheet; without that sheet among the
/// assets the card shows its picture alone.
constexpr int kFireBallKind = 3;
constexpr const char* kFireBallTextSheet = "UI/MainMenu/NewPlayerGiftBag/NewPlayerGiftBag.plist";

/// The English captions of rewards 1-4.
constexpr std::array<const char*, 4> kEnglishTexts = {
    "en_luck_draw_card_text_1.png", "en_luck_draw_card_text_2.png", "en_luck_draw_coin_text.png",
    "en_luck_draw_diamond_text.png"};

Player& player() {
    return *Player::getInstance();
}

std::string numbered(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

float distance(eng::Vec2 a, eng::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

// The owner is set right after creation, before the layer is handed over. Without an owner the
// close button and the video offer do nothing.
void LuckyDrawLayer::registerPopup() {
    GameCompleteLayer::setPopupFactory(GameCompleteLayer::Popup::LuckyDraw,
                                       [](GameCompleteLayer* owner, int) -> eng::Layer* {
                                           LuckyDrawLayer* layer = create();
                                           if (layer)
                                               layer->setOwner(owner);
                                           return layer;
                                       });
}

LuckyDrawLayer* LuckyDrawLayer::create() {
    return eng::create<LuckyDrawLayer>();
}

bool LuckyDrawLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    // The order is fixed: the rewards depend on the stage, and the widgets print the rewards.
    // initWidgets reports a failure by leaving m_pClose null.
    m_nStage = Chapter::getCurStage();
    getRandomRewards();
    initWidgets();
    return m_pClose != nullptr;
}

// Stage 0 has to be ruled out by itself, since 0 divides evenly too.
bool LuckyDrawLayer::isChapterEnd(int stage) {
    return stage > 0 && stage % Chapter::kStagesPerChapter == 0;
}

// The first pick is free. Later ones cost the same each time, with a price of their own on the
// last stage of a chapter.
int LuckyDrawLayer::getPickCost() const {
    if (m_nPicks == 0)
        return 0;
    return isChapterEnd(m_nStage) ? kChapterEndPrice : kPrice;
}

// Both cards are of the stage's first listed enemy, with 1 and 2 stars, stored at stars - 1. For a
// stage outside the table, or one without enemies, they stay null, and the code that shows or pays
// a card tests for that.
void LuckyDrawLayer::getRandomRewards() {
    if (m_nStage >= 1 && m_nStage <= static_cast<int>(Chapter::MISSION_ENEMY.size()) &&
        !Chapter::MISSION_ENEMY[static_cast<std::size_t>(m_nStage - 1)].empty()) {
        const auto [camp, kind] = Chapter::MISSION_ENEMY[static_cast<std::size_t>(m_nStage - 1)].front();
        for (int stars = 1; stars <= 2; ++stars)
            m_cards[static_cast<std::size_t>(stars - 1)] =
                Card::createCard(camp, kind, false, m_nStage, stars);
    }
    m_nCoins = Util::random(kMinCoins, kMaxCoins);
    m_nDiamonds = Util::random(kMinDiamonds, kMaxDiamonds);
    m_nItemKindA = Util::random(kItemKindAFrom, kItemKindATo);
    m_nItemKindB = Util::random(kItemKindBFrom, kItemKindBTo);
    // Only coins and diamonds grow: a roll of 80 coins becomes 240, and the ranges become 150-600
    // coins and 30-45 diamonds. The item counts stay at 1.
    if (isChapterEnd(m_nStage)) {
        m_nCoins *= kChapterEndFactor;
        m_nDiamonds *= kChapterEndFactor;
    }
    m_nItemCountA = 1;
    m_nItemCountB = 1;
}

// ----- The screen -----

bool LuckyDrawLayer::bindWidgets(eng::ui::Widget* root) {
    m_pClose = Helper::bind<Button>(root, "Button_close");
    m_pCostLabel = Helper::bind<TextAtlas>(root, "AtlasLabel_tip_price");
    // Widget names count from 1 and the arrays from 0. The first missing widget ends the binding,
    // so the arrays may be filled only in part when this returns false.
    for (int i = 1; i <= kRewardCount; ++i) {
        const auto at = static_cast<std::size_t>(i - 1);
        m_priceTags[at] = Helper::bind<ImageView>(root, numbered("Image_open_text_", i));
        m_rewardButtons[at] = Helper::bind<Button>(root, numbered("Button_card_", i));
        m_picks.push_back(Helper::bind<Button>(root, numbered("Button_empty_card_", i)));
        if (!m_priceTags[at] || !m_rewardButtons[at] || !m_picks.back())
            return false;
    }
    return m_pClose && m_pCostLabel;
}

void LuckyDrawLayer::initWidgets() {
    eng::ui::Widget* root = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!root)
        return;
    addChild(root);
    setContentSize(root->getContentSize());
    if (!bindWidgets(root)) {
        // The close button may have been bound before another widget was found missing; clearing
        // it makes init fail.
        m_pClose = nullptr;
        return;
    }
    const auto listener = [this](eng::ui::Widget* sender, TouchEventType type) {
        buttonClicked(sender, type);
    };
    m_pClose->addTouchEventListener(listener);
    m_pClose->setPositionY(m_pClose->getPositionY() + kCloseDrop);
    m_nCost = 0;
    for (ImageView* tag : m_priceTags) {
        tag->setVisible(false);
        if (auto* price = Helper::bind<TextAtlas>(tag, "AtlasLabel_price")) {
            price->setSpacing(kLabelSpacing);
            price->setString(std::to_string(m_nCost));
        }
    }
    for (int i = 1; i <= kRewardCount; ++i) {
        Button* card = m_rewardButtons[static_cast<std::size_t>(i - 1)];
        // The tag is the reward's number. getClickedBtn searches by it, and handleLuckyDraw gets
        // it to know what to pay.
        card->setTag(i);
        // Kept before the shuffle moves the cards, because the backs are later dealt to these same
        // places.
        m_cardPositions[static_cast<std::size_t>(i - 1)] = card->getPosition();
        setButtonContent(card, i);
        m_remaining.push_back(card);
    }
    for (int i = 1; i <= kRewardCount; ++i) {
        Button* pick = m_picks[static_cast<std::size_t>(i - 1)];
        pick->addTouchEventListener(listener);
        // On a back the tag means its place, not a reward; it leads to the price tag at the same
        // place.
        pick->setTag(i);
        pick->setVisible(false);
    }
    for (ImageView* tag : m_priceTags)
        if (auto* price = Helper::bind<TextAtlas>(tag, "AtlasLabel_price"))
            price->setSpacing(kPriceSpacing);
    m_pCostLabel->setSpacing(kLabelSpacing);
    if (isChapterEnd(m_nStage)) {
        m_pCostLabel->setString(std::to_string(kChapterEndPrice));
        m_pCostLabel->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::ScaleTo::create(kPulseSeconds, kPulseScale), eng::ScaleTo::create(kPulseSeconds, 1))));
    } else {
        m_pCostLabel->setString(std::to_string(kPrice));
    }
    if (eng::Sprite* frame = eng::Sprite::createWithSpriteFrameName("small_dlg_4.png")) {
        frame->setPosition(kFrameAt);
        frame->setScale(kFrameScale);
        // Below the root's other children, so the frame does not cover the cards.
        root->addChild(frame, -1);
    }
    if (eng::Sprite* ribbon = eng::Sprite::createWithSpriteFrameName("small_dlg_title_bg_red.png")) {
        ribbon->setPosition(kRibbonAt);
        root->addChild(ribbon);
    }
    if (Util::sUseEnglish)
        useEnglishImages(root);
}

void LuckyDrawLayer::useEnglishImages(eng::ui::Widget* root) {
    if (auto* title = Helper::bind<ImageView>(root, "Image_title")) {
        title->loadTexture("en_luck_draw_title.png");
        title->setScaleY(kEnglishTitleScaleY);
    }
    if (auto* tip = Helper::bind<ImageView>(root, "Image_price_tip"))
        tip->loadTexture("en_luck_draw_tip.png");
    m_pCostLabel->setPositionX(m_pCostLabel->getPositionX() + kEnglishCostShift);
}

// Fills one card's face from the rolled contents. The labels are moved relative to where they
// stand, so a second call for the same card would shift them again.
void LuckyDrawLayer::setButtonContent(Button* button, int reward) {
    auto* label = Helper::bind<TextAtlas>(button, "AtlasLabel_num");
    auto* text = Helper::bind<ImageView>(button, "Image_text");
    if (!label || !text)
        return;
    label->setSpacing(kLabelSpacing);
    // Stays for the two card rewards, which have no count; the other rewards write their number
    // over it.
    label->setString("-");
    // Only rewards 1 to 4 have a fixed caption. The words of an item depend on its kind and are
    // set in setPropImage.
    if (Util::sUseEnglish && reward <= static_cast<int>(kEnglishTexts.size()))
        text->loadTexture(kEnglishTexts[static_cast<std::size_t>(reward - 1)]);
    switch (reward) {
        case ONE_STAR_CARD:
        case TWO_STAR_CARD:
            if (const Card* card = m_cards[static_cast<std::size_t>(reward - 1)].get())
                addFigure(button, *card);
            break;
        case COINS:
        case DIAMONDS:
            label->setString(std::to_string(reward == COINS ? m_nCoins : m_nDiamonds));
            if (Util::sUseEnglish)
                label->setPositionX(label->getPositionX() +
                                    (reward == COINS ? kEnglishCoinShift : kEnglishDiamondShift));
            break;
        default:
            label->setString(std::to_string(reward == ITEM_A ? m_nItemCountA : m_nItemCountB));
            setPropImage(label, text, Helper::bind<ImageView>(button, "Image_type"),
                         Helper::bind<ImageView>(button, "Image_bottom"),
                         reward == ITEM_A ? m_nItemKindA : m_nItemKindB);
            break;
    }
}

// Puts the unit's figure on the card as a child of the button, so the flip hides and shows it
// together with the rest of the face. A card without a prototype, or a figure that cannot be made,
// leaves the face without one.
void LuckyDrawLayer::addFigure(Button* button, const Card& card) {
    const Unit* unit = card.prototype.get();
    if (!unit)
        return;
    const int slot = Unit::slotOf(unit->camp, unit->index);
    const std::string path = Unit::ARMATURE_FILE[static_cast<std::size_t>(slot)];
    const auto cut = path.rfind('/');
    // The table holds paths, while the armature is created by the file name alone: "a/b/c.x" gives
    // "c.x", and a path without a slash is used whole.
    eng::Armature* figure = eng::Armature::create(cut == std::string::npos ? path : path.substr(cut + 1));
    if (!figure)
        return;
    // Dragons are mirrored, and they get a position of their own further down.
    if (unit->isDragon())
        figure->setRotationSkewY(180);
    figure->setVisible(true);
    figure->getAnimation()->play(Unit::ARMATURE_MOVEMENT_NAMES[Unit::UNIT_STATE_IDLE], -1, 1);
    figure->setName(kFigureName);
    figure->setScale(CardDisplayLayer::ARMATURE_IN_DISPLAY_SCALE[static_cast<std::size_t>(slot)] *
                     kFigureScale);
    figure->setPosition(unit->isDragon() ? kDragonAt : kFigureAt);
    button->addChild(figure, kFigureZ);
}

void LuckyDrawLayer::setPropImage(TextAtlas* label, ImageView* text, ImageView* type, ImageView* bottom,
                                  int kind) {
    // Leaves the layout's own pictures when the kind has no row or a picture widget is missing.
    if (kind < 1 || kind > static_cast<int>(kItems.size()) || !type || !bottom)
        return;
    const ItemRow& row = kItems[static_cast<std::size_t>(kind - 1)];
    type->loadTexture(row.type);
    bottom->loadTexture(row.bottom);
    if (kind == kFireBallKind) {
        const bool sheet = eng::FileUtils::getInstance().isFileExist(kFireBallTextSheet);
        if (sheet)
            eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kFireBallTextSheet);
        if (!sheet) {
            // Out of the face, so that no flip shows the words of another reward.
            text->removeFromParent();
            return;
        }
    }
    if (Util::sUseEnglish) {
        text->loadTexture(std::string("en_") + row.text);
        text->setPositionY(text->getPositionY() + row.englishTextRise);
    } else {
        text->loadTexture(row.text);
    }
    label->setPositionX(label->getPositionX() + (Util::sUseEnglish ? row.shiftEnglish : row.shiftChinese));
}

// ----- The shuffle -----

void LuckyDrawLayer::onEnter() {
    BackkeyInterface::onEnter();
    runShuffleAction();
    scheduleUpdate();
}

void LuckyDrawLayer::setButtonChildrenVisible(Button* button, bool visible) {
    for (const auto& child : button->getChildren()) child->setVisible(visible);
}

// Turns the card by 180 degrees and swaps its contents at half time, when it is seen edge-on and
// the change does not show. Face down, the button can be touched again once the turn ends; face
// up, it stays untouchable.
void LuckyDrawLayer::setButtonFlip(Button* button, bool faceUp) {
    button->setTouchEnabled(false);
    eng::FiniteTimeAction* half = eng::DelayTime::create(kFlipTime / 2);
    eng::FiniteTimeAction* contents =
        eng::CallFunc::create([button, faceUp] { setButtonChildrenVisible(button, faceUp); });
    eng::FiniteTimeAction* steps =
        faceUp ? eng::Sequence::create(half, contents)
               : eng::Sequence::create(half, contents, eng::DelayTime::create(kFlipTime / 2),
                                       eng::CallFunc::create([button] { button->setTouchEnabled(true); }));
    button->runAction(eng::Spawn::create(eng::VerticalRotateBy::create(kFlipTime, 180), steps));
}

// Plans the whole sequence at once, with no step waiting for another: every action gets a delay
// counted from now. A change to one duration therefore has to reach all the delays after it, which
// the running sums below take care of.
void LuckyDrawLayer::runShuffleAction() {
    runAction(eng::Sequence::create(eng::DelayTime::create(kTurnAt), eng::CallFunc::create([this] {
                                        for (Button* card : m_rewardButtons) setButtonFlip(card, false);
                                    })));
    // The cards fly to the pile one after another, each starting when the one before it arrives.
    float start = kFlipTime + kGatherAfterTurn;
    for (std::size_t i = 0; i < m_rewardButtons.size(); ++i) {
        Button* card = m_rewardButtons[i];
        const float seconds = distance(m_cardPositions[i], kPileAt) / kMoveSpeed;
        const bool first = i == 0;
        card->runAction(eng::Sequence::create(eng::DelayTime::create(start),
                                              eng::MoveTo::create(seconds, kPileAt),
                                              eng::CallFunc::create([this, card, first] {
                                                  card->setVisible(false);
                                                  // The backs appear when the first card reaches the
                                                  // pile, while the other cards are still on their
                                                  // way.
                                                  if (first)
                                                      for (Button* pick : m_picks) pick->setVisible(true);
                                              })));
        start += seconds;
    }
    // Then the pick buttons are dealt from where they stand to the cards' places, in the same way.
    const float gathered = start;
    float wait = gathered + kDealPause;
    for (std::size_t i = 0; i < m_picks.size(); ++i) {
        Button* pick = m_picks[i];
        // Measured now, while the backs still stand at their layout positions, which is where they
        // will be when the deal begins.
        const float seconds = distance(pick->getPosition(), m_cardPositions[i]) / kMoveSpeed;
        pick->runAction(eng::Sequence::create(eng::DelayTime::create(wait),
                                              eng::MoveTo::create(seconds, m_cardPositions[i])));
        wait += seconds;
    }
    // Takes the deal to last as long as the gathering. If the flights to the pile take 1 second in
    // all, gathered is kFlipTime + 3.1, and this gives 2 * 1.1 + kFlipTime + 2 = kFlipTime + 4.2:
    // the gathering's end, the pause of 0.1 and 1 second of dealing.
    m_dealEnd = 2 * (gathered - kFlipTime - kTurnAt) + kFlipTime + kTurnAt;
    runAction(eng::Sequence::create(eng::DelayTime::create(m_dealEnd),
                                    eng::CallFunc::create([this] { m_bPickingEnabled = true; })));
}

// ----- Picks -----

void LuckyDrawLayer::buttonClicked(eng::ui::Widget* sender, TouchEventType type) {
    // While a video for a pick plays, the draw waits for it: a second offer or leaving would lose or double
    // it.
    if (type != TouchEventType::Ended || m_bVideoPending)
        return;
    if (sender == m_pClose) {
        // The screen can be left only after the first, free pick has been taken.
        if (m_nPicks > 0 && m_pOwner)
            m_pOwner->hideLuckyDrawLayer();
        return;
    }
    if (!m_bPickingEnabled)
        return;
    for (Button* pick : m_picks)
        if (sender == pick && pick->isVisible())
            tapPick(pick);
}

void LuckyDrawLayer::tapPick(Button* pick) {
    // Kept before the balance is checked, because a video that pays for the pick finishes long
    // after this call and needs to know which back was tapped.
    m_pLastTapped = pick;
    m_nCost = getPickCost();
    if (player().getDiamond() < m_nCost) {
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        Util::showToastLayer(this, kNoticeZ, convertToNodeSpace({visible.width / 2, visible.height / 2}),
                             ToastLayer::DIAMOND_NOT_ENOUGH);
        // payVideo sets s_bVideoShowed, so while that flag stays set a short balance brings the
        // notice alone.
        if (!s_bVideoShowed && VideoLayer::s_bVideoReady)
            offerVideo();
        return;
    }
    getNextReward();
    Util::playSound(kClickSound);
}

void LuckyDrawLayer::offerVideo() {
    if (!m_pOwner)
        return;
    // This layer goes along as the dialog's delegate: createPopDialogContent supplies what the
    // dialog shows and popDialogOkButtonClicked starts the video.
    Util::showPopDialog(m_pOwner, this, kDialogZ, PopDialogLayer::OK_AND_CANCEL);
}

// The free pick never gives the 2-star card or the diamonds. At a chapter end the 1-star card
// drops out as well and its range goes to item B, which then holds 701-1000, or 30%.
LuckyDrawLayer::Reward LuckyDrawLayer::firstPickReward(int roll, bool chapterEnd) {
    if (roll <= kCoinsUpTo)
        return COINS;
    if (roll <= kItemAUpTo)
        return ITEM_A;
    if (roll <= kCardUpTo)
        return chapterEnd ? ITEM_B : ONE_STAR_CARD;
    return ITEM_B;
}

// Chooses the reward and takes it out of m_remaining, so no card is revealed twice. Despite the
// name, the tapped back has no influence on the choice. Null means that no cards are left.
Button* LuckyDrawLayer::getClickedBtn() {
    if (m_remaining.empty())
        return nullptr;
    const int n = static_cast<int>(m_remaining.size());
    int index = 0;
    if (m_nPicks == 0) {
        const int reward = firstPickReward(Util::random(1, kFirstPickRolls), isChapterEnd(m_nStage));
        const auto found =
            std::ranges::find_if(m_remaining, [reward](Button* b) { return b->getTag() == reward; });
        // Falls back to the first card should the rolled reward not be among those left.
        index = found == m_remaining.end() ? 0 : static_cast<int>(found - m_remaining.begin());
    } else {
        index = Util::random(0, n - 1);
        // The second and third picks never reveal the 2-star card.
        const bool early = m_nPicks <= 2;
        // Draws again among the cards behind the 2-star one, or among those before it if it is the
        // last. With five left and the card at index 1, the new index is 2 to 4. When it is the
        // only card left it is given after all, as there is nothing else to draw.
        if (early && m_remaining[static_cast<std::size_t>(index)]->getTag() == TWO_STAR_CARD && n > 1)
            index = index < n - 1 ? Util::random(index + 1, n - 1) : Util::random(0, index - 1);
    }
    Button* chosen = m_remaining[static_cast<std::size_t>(index)];
    m_remaining.erase(m_remaining.begin() + index);
    return chosen;
}

// Completes one pick for the back in m_pLastTapped at the price in m_nCost; the caller has to set
// both. If the back is already used or no card is left, it returns before anything is paid or
// charged.
void LuckyDrawLayer::getNextReward() {
    Button* pick = m_pLastTapped;
    Button* card = pick && pick->isVisible() ? getClickedBtn() : nullptr;
    if (!card)
        return;
    // Nothing left over from the shuffle may move or hide the card once it is revealed.
    card->stopAllActions();
    card->setVisible(true);
    card->setPosition(pick->getPosition());
    setButtonFlip(card, true);
    pick->setVisible(false);
    handleLuckyDraw(card->getTag());
    // Counted only after the card is chosen, since getClickedBtn takes a count of 0 for the free
    // pick.
    ++m_nPicks;
    // The charge follows the reward: a pick that costs 20 and reveals 12 diamonds lowers the
    // balance by 8.
    player().updateDiamond(-m_nCost);
    player().save2Flash();
    m_priceTags[static_cast<std::size_t>(pick->getTag() - 1)]->setVisible(false);
}

// Pays what was rolled in init; nothing is drawn here. The items return early because
// handelGetProp saves the profile itself, while the other rewards reach the save at the end.
void LuckyDrawLayer::handleLuckyDraw(int reward) {
    switch (reward) {
        case ONE_STAR_CARD:
        case TWO_STAR_CARD:
            if (const eng::Ref<Card>& card = m_cards[static_cast<std::size_t>(reward - 1)]) {
                Card::addCardToPlayer(card);
                Card::checkCardMission(card->stars);
            }
            break;
        case COINS:
            player().updateCoin(m_nCoins);
            break;
        case DIAMONDS:
            player().updateDiamond(m_nDiamonds);
            break;
        case ITEM_A:
            handelGetProp(m_nItemKindA, m_nItemCountA);
            return;
        case ITEM_B:
            handelGetProp(m_nItemKindB, m_nItemCountB);
            return;
        default:
            return;
    }
    player().save2Flash();
}

void LuckyDrawLayer::handelGetProp(int kind, int count) {
    DiskLuckyDrawLayer::handelGetProp(kind, count);
    player().save2Flash();
}

// ----- The video offer and the polling -----

eng::Ref<eng::Node> LuckyDrawLayer::createPopDialogContent() {
    return PopDialogContentFactory::createContent(PopDialogContentFactory::VIDEO_FOR_CARD, 0);
}

void LuckyDrawLayer::popDialogOkButtonClicked() {
    // A second OK must not start another video for the same pick.
    if (m_bVideoPending)
        return;
    m_bVideoPending = true;
    // A report left over from a video of another screen is not this pick's.
    VideoLayer::s_bVideoWatched = false;
    JniUtil::playVideo();
    JniUtil::eventLog("WATCHVIDEO", "FROM", "GemeComplete");
    // Raises the same flag as a finished video, so the wait ends even if no report comes.
    // Otherwise m_bVideoPending could stay set, and buttonClicked would ignore every tap, the
    // close button included.
    scheduleOnce([](float) { VideoLayer::s_bVideoWatched = true; }, VideoLayer::kPayDelay,
                 "lucky_draw_video");
}

void LuckyDrawLayer::update(float /*dt*/) {
    pollPurchase();
    // The exchange stands first, so the flag is read and cleared even when no pick is waiting. If
    // both the report and the timer arrive, the first one pays and the second is dropped here.
    if (VideoLayer::s_bVideoWatched.exchange(false) && m_bVideoPending)
        payVideo();
}

// Collects a finished shop purchase while the draw is open, one at most per frame. Bought diamonds
// count for the next tap, as tapPick reads the balance anew.
void LuckyDrawLayer::pollPurchase() {
    if (ShopLayer::s_paymentsDone.size() == 0)
        return;
    const PaidGrant grant = ShopLayer::takePaidProduct(m_pOwner, m_pOwner);
    if (grant.index == PaymentReports::kNone)
        return;
    ShopLayer::playGrantSound(grant);
    eng::Analytics::event("BattleCompletePay");
}

void LuckyDrawLayer::payVideo() {
    m_bVideoPending = false;
    s_bVideoShowed = true;
    // tapPick left the full price here; at 0 getNextReward reveals the card for the remembered
    // back without charging diamonds. The pick still counts, so the next one has its normal price.
    m_nCost = 0;
    getNextReward();
    DailyMission::checkDailyMission(VideoLayer::kVideoMissionKind, 1);
    JniUtil::eventLog("COMPLETE_WATCHVIDEO", "FROM", "GemeComplete");
    Util::playSound(kPaidSound);
}
