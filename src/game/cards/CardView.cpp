/*
 * Builds the picture of one card from sprite frames and digit atlases, and keeps a shared list of
 * widgets for the cards in the player's box. Creation stores the card first and then runs the
 * building steps one after another; the first required part that can't be made stops the chain,
 * and the caller gets null. The parts hang on the board sprite and share its coordinates. The
 * shared list grows in box order and only as far as a lookup needs, so its length doubles as the
 * index of the next box card to build. Each listed widget is held by a reference that
 * unregistering gives back.
 */
#include "cards/CardView.h"

#include <algorithm>
#include <new>

#include "cards/BagLayer.h"
#include "cards/CardViewTables.h"
#include "cards/DrawCardEffectLayer.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/text/LabelAtlas.h"

namespace {

constexpr const char* kSheet = "Game/cardview.plist";
// This frame stands for the whole sheet: if the cache already has it, the sheet isn't loaded
// again.
constexpr const char* kSheetProbe = "card_board.png";

constexpr float kPortraitRise = 3;
constexpr float kPortraitScale = 0.96f;
constexpr int kPortraitZ = 1;
constexpr int kFrontBoardZ = 2;
constexpr int kBadgeZ = 4;

constexpr float kCampRight = 1;
constexpr float kCampLift = 7;

constexpr float kLevelLeft = 3;
constexpr float kLevelBoardLift = 5;
constexpr float kLevelNumberLift = 2;
constexpr int kLevelNumberZ = 5;
// From this level on the number has three digits, so the digits shrink, the board behind them
// grows and the number shifts a little.
constexpr int kThreeDigitLevel = 100;
constexpr float kLevelBoardScale = 1;
constexpr float kLevelBoardScaleThreeDigits = 1.1f;
constexpr float kLevelNumberScale = 0.5f;
constexpr float kLevelNumberScaleThreeDigits = 0.4f;
constexpr eng::Vec2 kLevelNumberShiftThreeDigits{2, 1};
constexpr const char* kLevelDigits = "Game/card_level_number.png";
constexpr float kLevelCellW = 30, kLevelCellH = 50, kLevelSpacing = -3;

// The distance between star centres is the board's width divided by this, so the row scales with
// the board.
constexpr float kStarPitchDivisor = 9.5f;
constexpr float kStarHeightDivisor = 10;
constexpr float kStarScale = 0.75f;
constexpr int kDarkStarZ = 5;
constexpr int kLitStarZ = 6;

constexpr float kTickLift = 10;
constexpr int kTickZ = 12;
constexpr float kCdDrop = 3;
constexpr float kCdLeft = 1;
constexpr int kCdZ = 7;
constexpr int kCantUseZ = 11;
constexpr std::uint8_t kOverlayOpacity = 180;

constexpr float kMineBoardOverhang = 9;
constexpr float kMineBoardScale = 1.2f;
constexpr eng::Vec2 kMineNumberOffset{10, 0};
constexpr int kMineNumberZ = 5;
constexpr const char* kMineDigits = "Game/card_mine_cost_atlas.png";
constexpr float kMineCellW = 24, kMineCellH = 31, kMineSpacing = -5;

constexpr float kXpBarY = -10;
constexpr float kXpIconY = -35;
constexpr eng::Vec2 kXpNumberOffset{-2, -2.5f};
constexpr int kXpBackZ = 5;
constexpr int kXpFrontZ = 6;
constexpr float kXpNumberScale = 0.6f;
constexpr const char* kXpDigits = "Game/cardview_xp_atlas.png";
constexpr float kXpCellW = 30, kXpCellH = 50, kXpSpacing = -2;
constexpr float kFullBar = 100;

// An empty name gives null without asking for a frame, so the resource getters can return an empty
// string for "no such picture" and the building step fails cleanly.
eng::Sprite* frameSprite(const std::string& frame) {
    return frame.empty() ? nullptr : eng::Sprite::createWithSpriteFrameName(frame);
}

/// Adds a sprite of the frame to `parent`; null (nothing added) when the frame is missing.
eng::Sprite* addSprite(eng::Node* parent, const std::string& frame, const eng::Vec2& position, int z) {
    eng::Sprite* sprite = frameSprite(frame);
    if (!sprite)
        return nullptr;
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

// The atlas starts at the character '0', so the text has to be made of digits. Returns null, with
// nothing added, when the label can't be made.
eng::LabelAtlas* addDigits(eng::Node* parent, const std::string& text, const char* map, float cellW,
                           float cellH, float spacing, const eng::Vec2& position, int z) {
    eng::LabelAtlas* digits = eng::LabelAtlas::create(text, map, cellW, cellH, U'0');
    if (!digits)
        return nullptr;
    digits->setSpacing(spacing);
    digits->setPosition(position);
    parent->addChild(digits, z);
    return digits;
}

}  // namespace

// Widget n belongs to card n of the box. That match has to hold, because registration picks its
// next card by the list's length alone.
std::list<CardView*> CardView::s_lCardViews;

void CardView::ensureSheet(const std::string& probe, const char* plist) {
    auto& cache = eng::SpriteFrameCache::getInstance();
    if (!cache.findSpriteFrame(probe))
        cache.addSpriteFramesWithFile(plist);
}

// ----- Making widgets -----

CardView* CardView::create(Card* card, bool retain) {
    if (!card || !card->prototype)
        return nullptr;
    auto* view = new (std::nothrow) CardView();
    if (!view)
        return nullptr;
    // Has to come before init(), which reads the card's prototype, stars, level and experience.
    view->card = card;
    if (!view->init()) {
        // Deleted directly, since the widget hasn't been handed to the autorelease pool yet.
        delete view;
        return nullptr;
    }
    // Without `retain` the widget lasts only until the pool drains, unless a parent takes it; with
    // it, the caller owns a reference and must release it.
    view->autorelease();
    if (retain)
        view->retain();
    return view;
}

// With 3 widgets listed, the next one is built for box[3]. Returns null when every box card has
// its widget or when building fails; a failed card isn't listed, so the next call tries the same
// one again.
CardView* CardView::registerNextCardInBox() {
    const auto& box = Player::getInstance()->CardInBox;
    if (s_lCardViews.size() >= box.size())
        return nullptr;
    CardView* view = box[s_lCardViews.size()]->createCardView(CARD_VIEW_TYPE_BAG, true);
    if (view)
        s_lCardViews.push_back(view);
    return view;
}

// Looks through the listed widgets first, then builds on in box order until the card turns up.
// Cards passed on the way stay listed. Null means the card isn't in the box or a widget before it,
// or its own, couldn't be built.
CardView* CardView::registeredViewOf(const Card* card) {
    for (CardView* view : s_lCardViews)
        if (view->card == card)
            return view;
    while (CardView* view = registerNextCardInBox())
        if (view->card == card)
            return view;
    return nullptr;
}

// Takes the widgets off the list before letting go of them, so nothing called meanwhile finds them
// there. The box must lose the same card before the next registration: with 5 cards and 5 widgets,
// dropping only a widget would leave 4 and build box[4] a second time.
void CardView::unregisterCard(const Card* card) {
    std::vector<CardView*> gone;
    std::erase_if(s_lCardViews, [&](CardView* view) {
        if (view->card != card)
            return false;
        gone.push_back(view);
        return true;
    });
    for (CardView* view : gone) {
        // A reveal still to be shown, or a grid beneath the screen that removed the card, must not keep a
        // widget that goes now.
        std::erase(DrawCardEffectLayer::s_CardView, view);
        BagLayer::forgetCardViewEverywhere(view);
        view->release();
    }
}

// Starts again from the front each time, because unregisterCard() erases from the list and would
// invalidate a running iterator.
void CardView::unregisterAll() {
    while (!s_lCardViews.empty()) unregisterCard(s_lCardViews.front()->getCard());
}

// Empty for a camp or kind out of range and for a blank table entry; createPortrait() then fails,
// and with it the whole widget.
std::string CardView::getHeadResource(Unit::UnitCamp camp, int kind) {
    if (camp < 0 || camp >= Unit::kCampCount || kind < 0 || kind >= Unit::kKindsPerCamp)
        return {};
    const char* head = CardViewTables::kHeads[camp][kind];
    return head ? head : "";
}

// Stars 2 to 5 pick rows 1 to 4; any other count, such as 0, 1 or 6, falls back to row 0.
std::string CardView::getFrontBoardResource(int stars) {
    const int row = stars >= 2 && stars <= 5 ? stars - 1 : 0;
    return CardViewTables::kFrontBoards[row];
}

std::string CardView::getCampResource(int camp) {
    return camp >= 0 && camp < Unit::kCampCount ? CardViewTables::kCampBoards[camp] : "";
}

CardView::~CardView() = default;

bool CardView::init() {
    return eng::Node::init() && card && card->prototype && initWidgets();
}

Unit* CardView::unit() const {
    return card->prototype.get();
}

// ----- Building -----

bool CardView::initWidgets() {
    // Must run before the first frameSprite() call, which takes its frames from the cache.
    ensureSheet(kSheetProbe, kSheet);
    board = frameSprite("card_board.png");
    if (!board)
        return false;
    const eng::Size size = board->getContentSize();
    // The widget takes the board's size, so layouts and touches measure the card itself and not
    // the badges that stick out.
    setContentSize(size);
    setAnchorPoint({0.5f, 0.5f});
    board->setPosition(size.width / 2, size.height / 2);
    addChild(board);
    // Set before the building steps, since both the front board and the star rows are chosen by
    // it.
    starsDrawn = card->stars;
    return createBasicCardView() && createOverlays() && createMineCost() && createXpBar();
}

bool CardView::createBasicCardView() {
    if (!createPortrait() || !createFrontBoard() || !createCampBoard() || !createLevel())
        return false;
    // Stars can't make the widget fail: a star whose frame is missing is simply left out.
    createStars();
    return true;
}

bool CardView::createPortrait() {
    const eng::Size size = board->getContentSize();
    const auto camp = static_cast<Unit::UnitCamp>(unit()->getCamp());
    portrait = addSprite(board, getHeadResource(camp, unit()->getIndex()),
                         {size.width / 2, size.height / 2 + kPortraitRise}, kPortraitZ);
    if (!portrait)
        return false;
    portrait->setScale(kPortraitScale);
    return true;
}

bool CardView::createFrontBoard() {
    const eng::Size size = board->getContentSize();
    frontBoard =
        addSprite(board, getFrontBoardResource(starsDrawn), {size.width / 2, size.height / 2}, kFrontBoardZ);
    return frontBoard != nullptr;
}

bool CardView::createCampBoard() {
    const eng::Size size = board->getContentSize();
    campBoard = frameSprite(getCampResource(unit()->getCamp()));
    if (!campBoard)
        return false;
    const eng::Size badge = campBoard->getContentSize();
    // Positions are centres, so half the badge is added back: on a board 100 wide, a badge 40 wide
    // sits at x = 100 - 20 - 1 = 79, its right edge 1 inside the board.
    campBoard->setPosition(size.width - badge.width / 2 - kCampRight, badge.height / 2 + kCampLift);
    board->addChild(campBoard, kBadgeZ);
    return true;
}

bool CardView::createLevel() {
    levelBoard = frameSprite("card_level_board.png");
    if (!levelBoard)
        return false;
    const eng::Size lb = levelBoard->getContentSize();
    levelBoard->setPosition(lb.width / 2 - kLevelLeft, lb.height / 2 + kLevelBoardLift);
    board->addChild(levelBoard, kBadgeZ);
    // Kept so that setLevelNumber() shifts from a fixed place; shifting from the current position
    // would drift with repeated calls. The number is a child of the card's board, not of the level
    // board, so it doesn't scale with the latter.
    levelNumberHome = {lb.width / 2 - kLevelLeft, lb.height / 2 + kLevelNumberLift};
    levelNumber = addDigits(board, "", kLevelDigits, kLevelCellW, kLevelCellH, kLevelSpacing, levelNumberHome,
                            kLevelNumberZ);
    if (!levelNumber)
        return false;
    setLevelNumber(card->level);
    return true;
}

// Sets scale and position in both cases, so a reused widget can go either way: 99 shows at 0.5 in
// its home place, 100 at 0.4 and moved by (2, 1).
void CardView::setLevelNumber(int level) {
    const bool threeDigits = level >= kThreeDigitLevel;
    levelNumber->setString(std::to_string(level));
    levelNumber->setScale(threeDigits ? kLevelNumberScaleThreeDigits : kLevelNumberScale);
    levelNumber->setPosition(threeDigits ? levelNumberHome + kLevelNumberShiftThreeDigits : levelNumberHome);
    levelBoard->setScale(threeDigits ? kLevelBoardScaleThreeDigits : kLevelBoardScale);
}

// Centres a row of n stars on the board. With a width of 95 and n = 5 the pitch is 10 and the
// first star is at 47.5 - 20 = 27.5, the last at 67.5.
eng::Vec2 CardView::getStarPosition(int i, int n) const {
    const eng::Size size = board->getContentSize();
    const float pitch = size.width / kStarPitchDivisor;
    const float first = size.width / 2 - static_cast<float>(n - 1) / 2 * pitch;
    return {first + static_cast<float>(i) * pitch, size.height / kStarHeightDivisor};
}

// `n` only sets how the row is centred; `s` splits it. With 5 stars and s = 3, a lit row
// (showBelow true) shows 0 to 2 and a dark row (false) shows 3 and 4, so the two fill each other's
// gaps.
void CardView::layStars(const std::vector<eng::Sprite*>& stars, int n, int s, bool showBelow) {
    for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
        stars[i]->setPosition(getStarPosition(i, n));
        stars[i]->setVisible((i < s) == showBelow);
    }
}

void CardView::createStars() {
    const int s = starsDrawn;
    auto makeRow = [this](const char* frame, int count, int z) {
        std::vector<eng::Sprite*> row;
        for (int i = 0; i < count; ++i) {
            if (eng::Sprite* star = addSprite(board, frame, {}, z)) {
                star->setScale(kStarScale);
                row.push_back(star);
            }
        }
        return row;
    };
    // Enemies show no empty places: just the stars they have, centred on that count.
    if (unit()->isEnemy()) {
        if (s > 0) {
            litStars = makeRow("card_star.png", s, kDarkStarZ);
            layStars(litStars, s, s, true);
        }
        return;
    }
    const int m = Unit::UNIT_MAX_STAR[unit()->getSlot()];
    darkStars = makeRow("card_star_dark.png", m, kDarkStarZ);
    layStars(darkStars, m, s, false);
    // With no stars the lit row isn't made at all; refreshStars() adds it once it is needed.
    if (s > 0) {
        litStars = makeRow("card_star.png", m, kLitStarZ);
        layStars(litStars, m, s, true);
    }
}

// Works from starsDrawn, which has to hold the new count before the call. The dark row isn't
// touched: a newly lit star covers the dark one in the same place, being one z step higher.
void CardView::refreshStars() {
    const int m = Unit::UNIT_MAX_STAR[unit()->getSlot()];
    if (litStars.empty() && !unit()->isEnemy()) {
        for (int i = 0; i < m; ++i) {
            if (eng::Sprite* star = addSprite(board, "card_star.png", {}, kLitStarZ)) {
                star->setScale(kStarScale);
                litStars.push_back(star);
            }
        }
    }
    layStars(litStars, m, starsDrawn, true);
}

bool CardView::createOverlays() {
    const eng::Size size = board->getContentSize();
    tick = frameSprite("card_tick.png");
    cdTip = frameSprite("cd.png");
    cantUseTip = frameSprite("card_cant_use_tip.png");
    // Checked before any of the three is added, so a missing frame leaves none of them on the
    // board.
    if (!tick || !cdTip || !cantUseTip)
        return false;
    const eng::Size t = tick->getContentSize();
    tick->setPosition(size.width - t.width / 2, t.height / 2 + kTickLift);
    tick->setVisible(false);
    board->addChild(tick, kTickZ);
    // Anchored at its top middle, so it hangs down from just under the board's upper edge whatever
    // its height.
    cdTip->setAnchorPoint({0.5f, 1});
    cdTip->setPosition(size.width / 2 - kCdLeft, size.height - kCdDrop);
    cdTip->setOpacity(kOverlayOpacity);
    cdTip->setVisible(false);
    board->addChild(cdTip, kCdZ);
    cantUseTip->setPosition(size.width / 2, size.height / 2);
    cantUseTip->setOpacity(kOverlayOpacity);
    cantUseTip->setVisible(false);
    board->addChild(cantUseTip, kCantUseZ);
    return true;
}

bool CardView::createMineCost() {
    const eng::Size size = board->getContentSize();
    mineCostBoard = frameSprite("card_mine_cost_board.png");
    if (!mineCostBoard)
        return false;
    const eng::Size mb = mineCostBoard->getContentSize();
    // Pushes the badge past the upper right corner by 9 on both axes, measured before the scaling,
    // which widens it further around its centre.
    mineCostBoard->setPosition(size.width - mb.width / 2 + kMineBoardOverhang,
                               size.height - mb.height / 2 + kMineBoardOverhang);
    mineCostBoard->setScale(kMineBoardScale);
    board->addChild(mineCostBoard, kBadgeZ);
    mineCostNumber =
        addDigits(board, std::to_string(unit()->getMineCost()), kMineDigits, kMineCellW, kMineCellH,
                  kMineSpacing, mineCostBoard->getPosition() + kMineNumberOffset, kMineNumberZ);
    return mineCostNumber != nullptr;
}

bool CardView::createXpBar() {
    const eng::Size size = board->getContentSize();
    xpBarBg = addSprite(board, "card_xp_progress_bg.png", {size.width / 2, kXpBarY}, kXpBackZ);
    eng::Sprite* fill = frameSprite("card_xp_progress_bar.png");
    xpIcon = addSprite(board, "cardview_xp.png", {size.width / 2, kXpIconY}, kXpBackZ);
    if (!xpBarBg || !fill || !xpIcon)
        return false;
    // The fill sprite goes into the timer instead of onto the board, and the timer draws the part
    // of it that the percentage calls for.
    xpBar = eng::ProgressTimer::create(fill);
    xpBar->setType(eng::ProgressTimer::Type::Bar);
    // A bar with its midpoint at the left edge and a change rate along x only grows from left to
    // right at full height.
    xpBar->setMidpoint({0, 0.5f});
    xpBar->setBarChangeRate({1, 0});
    xpBar->setPosition(size.width / 2, kXpBarY);
    // Multiplied in floats, so the fraction isn't lost: 30 of 120 experience gives 25.
    xpBar->setPercentage(kFullBar * static_cast<float>(card->exp) /
                         static_cast<float>(card->getNextLevelExp()));
    board->addChild(xpBar, kXpFrontZ);
    xpNumber = addDigits(board, "0", kXpDigits, kXpCellW, kXpCellH, kXpSpacing,
                         xpIcon->getPosition() + kXpNumberOffset, kXpFrontZ);
    if (!xpNumber)
        return false;
    // Anchored at the left, so a longer number grows to the right and keeps its start beside the
    // icon.
    xpNumber->setAnchorPoint({0, 0.5f});
    xpNumber->setScale(kXpNumberScale);
    // The experience parts start hidden, and since they lie below the board's lower edge, outside
    // the content size, a caller that shows them needs to leave room there.
    for (eng::Node* part : {static_cast<eng::Node*>(xpBarBg), static_cast<eng::Node*>(xpBar),
                            static_cast<eng::Node*>(xpIcon), static_cast<eng::Node*>(xpNumber)})
        part->setVisible(false);
    return true;
}
