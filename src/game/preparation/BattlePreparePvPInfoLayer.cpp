/*
 * Keeps the count of arena attempts in step with the wall clock and shows it beside the player's
 * record, the purchase and the leaderboard. When the panel opens or is refreshed, the count and
 * recovery start stored in `Player` are turned into attempts and a countdown; a one-second tick
 * then runs the countdown down and hands out attempts. The tick and the purchase both change the
 * count through setPvPChanceNum(), which saves the player. The leaderboard opens after two
 * requests in a row, first the player's rank and then the list. Static functions, independent of
 * the widgets, draw the predicted outcome from level, team gear score and arena rank.
 */
#include "preparation/BattlePreparePvPInfoLayer.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "data/Player.h"
#include "engine/core/CreateSetUp.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/scene/Director.h"
#include "engine/system/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"
#include "preparation/BattlePreparingLayer.h"
#include "preparation/RankingLayer.h"
#include "shop/ShopLayer.h"
#include "shop/VipLayer.h"
#include "ui/common/ToastLayer.h"
#include "util/ClockText.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

using eng::ui::Button;
using eng::ui::Helper;
using eng::ui::ImageView;
using eng::ui::TextAtlas;
using eng::ui::TouchEventType;

constexpr const char* kTickKey = "pvpRecover";
constexpr float kTickSeconds = 1.0f;
constexpr int kCaptionSize = 28;
constexpr float kRecordSpacing = -2;
constexpr float kChanceSpacing = -5;
constexpr float kCountdownSpacing = -3;
constexpr int kPanelNoticeZ = 1;
constexpr int kHubNoticeZ = 10000;
using ClockText::kSecondsPerMinute;
constexpr const char* kClickSound = "Audio/MainMenu/button_click";
/// Like the stage panel's, the board reaches down this far below the panel's origin, to the collection's
/// lower edge.
constexpr float kBoardBelowOrigin = 131;

// The prediction's figures.
constexpr int kNewcomerScore = 30;
constexpr int kGearScorePerLevel = 900;
// The first bonus comes at level 17, grows by kBonusStep per level and reaches kBonusCap at level
// 22 (6 * 500).
constexpr int kBonusFromLevel = 16;
constexpr int kBonusStep = 500;
constexpr int kBonusCap = 3000;
constexpr int kBaseBound = 60;
// Percent points won or lost when the gear score is 100% off the expected one: a team 10% above it
// gains 5.
constexpr int kBoundSwing = 50;
constexpr int kTopRanks = 50;
constexpr int kLowestBound = 30;
constexpr int kHighestBound = 85;
// Up to this level the bound does not drop below kLowLevelBound, whatever the gear score and rank
// say.
constexpr int kLowLevel = 9;
constexpr int kLowLevelBound = 40;

/// The English pictures and how far each moves.
struct EnglishImage {
    const char* widget;
    const char* image;
    // Added to the picture's x in both languages by alignCaptions(), while `image` is loaded for
    // English alone.
    float dx;
};
constexpr std::array<EnglishImage, 4> kEnglishImages = {{
    {"Image_lose_time_text", "en_lose_time_text.png", -26},
    {"Image_win_time_text", "en_total_win_time_text.png", -26},
    {"Image_total_score_text", "en_total_score_text.png", 12},
    {"Image_weekly_score_text", "en_weekly_score_text.png", 12},
}};

Player& player() {
    return *Player::getInstance();
}

// Wall-clock seconds, comparable with the recovery start kept in `Player`, so time spent with the
// game closed counts too.
int now() {
    return static_cast<int>(eng::wallclock::seconds());
}

using ClockText::twoDigits;

}  // namespace

BattlePreparePvPInfoLayer* BattlePreparePvPInfoLayer::create(BattlePreparingLayer* preparation) {
    return eng::createSetUp<BattlePreparePvPInfoLayer>(
        [preparation](BattlePreparePvPInfoLayer& layer) { layer.m_pPreparation = preparation; });
}

BattlePreparePvPInfoLayer::~BattlePreparePvPInfoLayer() = default;

bool BattlePreparePvPInfoLayer::init() {
    if (!eng::Layer::init())
        return false;
    // Comes before the widgets, because initWidgets() prints the count and the maximum that are
    // settled here.
    initPvPChanceNumber();
    if (!initWidgets())
        return false;
    // Started once the widgets are bound: a tick writes to the countdown labels without checking
    // them.
    schedule([this](float dt) { updatePvpRecoverTime(dt); }, kTickSeconds, kTickKey);
    return true;
}

// ----- Attempts -----

void BattlePreparePvPInfoLayer::initPvPChanceNumber() {
    // The maximum is static and outlives the panel, so the test keeps a maximum already raised
    // from growing again at the next opening. VIP level 1 adds 1 and level 3 adds 2; level 0 adds
    // (0 + 1) / 2 = 0, so repeating the sum there does no harm.
    if (MAX_PVP_CHANCE_NUM <= kBaseMaximum)
        MAX_PVP_CHANCE_NUM += (VipLayer::getCurVipLv() + 1) / 2;
    // Lifts the maximum to the month card's value instead of adding to it; a VIP maximum that is
    // already higher stays.
    if (player().MonthPay && MAX_PVP_CHANCE_NUM < kMonthCardMaximum)
        MAX_PVP_CHANCE_NUM = kMonthCardMaximum;
    m_nChance = player().PvPChanceNum;
    m_nRecoveryStart = player().PvPRcvStartTime;
    const int time = now();
    // A clock set back before the recovery start passes no period, rather than a negative number of them.
    const std::int64_t periods =
        std::max<std::int64_t>((static_cast<std::int64_t>(time) - m_nRecoveryStart) / kRecoverSeconds, 0);
    // Whole periods become attempts and the remainder stays in the countdown. With 2 of 5 attempts
    // and a start 4000 s ago, 2 periods have passed: the count becomes 4, the start moves on by
    // 3600 s and 1800 - 400 = 1400 s are left.
    if (m_nChance + periods < MAX_PVP_CHANCE_NUM) {
        m_nChance += static_cast<int>(periods);
        m_nRecoveryStart += static_cast<int>(periods) * kRecoverSeconds;
        m_nCountdown = m_nRecoveryStart + kRecoverSeconds - time;
    } else {
        // A full count has no recovery running, so the start may stay old; setPvPChanceNum() sets
        // a new one when the first attempt is spent.
        m_nChance = MAX_PVP_CHANCE_NUM;
    }
    // Count and start are written back as a pair. Storing the new count with the old start would
    // credit the same periods again at the next call.
    player().PvPChanceNum = m_nChance;
    player().PvPRcvStartTime = m_nRecoveryStart;
}

void BattlePreparePvPInfoLayer::refreshPvPChanceNum() {
    initPvPChanceNumber();
    m_pChanceLeft->setString(std::to_string(m_nChance));
    // Shows the countdown just worked out, or puts it back to a full period if the count is at its
    // maximum.
    updatePvpRecoverTime(0);
    // Attempts that came back while the panel was away take the buy button down, so it cannot charge for
    // them.
    showBuyButton(m_nChance < 1);
}

void BattlePreparePvPInfoLayer::setPvPChanceNum(int n) {
    // Callers may pass sums beyond the range; the excess is dropped.
    n = std::clamp(n, 0, MAX_PVP_CHANCE_NUM);
    m_nChance = n;
    // Compares with the stored count, which still holds the old value here, so this has to precede
    // the assignment to PvPChanceNum below. Spending from a count that is not full leaves the
    // running period alone, so no waiting time is lost.
    if (player().PvPChanceNum == MAX_PVP_CHANCE_NUM && n == MAX_PVP_CHANCE_NUM - 1) {
        m_nRecoveryStart = now();
        player().PvPRcvStartTime = m_nRecoveryStart;
        m_nCountdown = kRecoverSeconds;
        // m_nChance is already lowered, so this takes the counting branch and not the one for a
        // full count. The countdown has just been refilled and cannot reach 0 here, so the two
        // methods do not call each other in a loop.
        updatePvpRecoverTime(0);
    }
    player().PvPChanceNum = n;
    player().save2Flash();
    m_pChanceLeft->setString(std::to_string(n));
    showBuyButton(n == 0);
}

// The argument is ignored: a call takes one second off the countdown while attempts are missing,
// which is why the schedule interval has to stay at one second.
void BattlePreparePvPInfoLayer::updatePvpRecoverTime(float /*dt*/) {
    if (m_nChance >= MAX_PVP_CHANCE_NUM) {
        // Holds the display at 30:00 while the count is full.
        m_nCountdown = kRecoverSeconds;
        showCountdown();
        return;
    }
    if (m_nCountdown > 0)
        --m_nCountdown;
    if (m_nCountdown == 0) {
        m_nCountdown = kRecoverSeconds;
        // Moves the start by exactly one period rather than to the present time, so it stays in
        // line with the sum in initPvPChanceNumber(). It is stored before setPvPChanceNum(), whose
        // save then holds the new start together with the new count.
        m_nRecoveryStart += kRecoverSeconds;
        player().PvPRcvStartTime = m_nRecoveryStart;
        setPvPChanceNum(m_nChance + 1);
    }
    showCountdown();
}

void BattlePreparePvPInfoLayer::showCountdown() {
    // Minutes and seconds go to separate labels: 1400 s show as 23 and 20.
    m_pMinute->setString(twoDigits(m_nCountdown / kSecondsPerMinute));
    m_pSecond->setString(twoDigits(m_nCountdown % kSecondsPerMinute));
}

void BattlePreparePvPInfoLayer::showBuyButton(bool shown) {
    m_pBuyButton->setVisible(shown);
    m_pBuyButton->setTouchEnabled(shown);
}

void BattlePreparePvPInfoLayer::buyButtonClicked(eng::Object* /*sender*/, TouchEventType type) {
    // A touch reports several phases; acting on the release alone makes one tap one purchase.
    if (type != TouchEventType::Ended)
        return;
    Util::playSound(kClickSound);
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    const int diamonds = player().getDiamond();
    // Too few diamonds lead to the shop, with the shortfall set before it opens: 30 diamonds at a
    // price of 50 ask for 20. Nothing is charged on this path.
    if (diamonds < m_nPrice) {
        if (!hub)
            return;
        const eng::Size size = eng::Director::getInstance()->getVisibleSize();
        // The notice hangs on the hub, so the middle of the screen is converted to the hub's
        // coordinates.
        Util::showToastLayer(hub, kHubNoticeZ, hub->convertToNodeSpace({size.width / 2, size.height / 2}),
                             ToastLayer::DIAMOND_NOT_ENOUGH);
        ShopLayer::setDirectPay(ShopLayer::ShopPopDilogType::DIAMOND, m_nPrice - diamonds);
        hub->showShopLayer();
        return;
    }
    // The diamonds go first, so the save inside setPvPChanceNum() comes after both changes. The
    // button is shown at a count of 0 and the maximum starts at 5, so the clamp there cuts nothing
    // off the 5 attempts bought.
    player().updateDiamond(-m_nPrice);
    setPvPChanceNum(m_nChance + kAttemptsBought);
    if (hub)
        hub->refreshUI();
}

// ----- Prediction -----

int BattlePreparePvPInfoLayer::predictionBound(int rankLevel, int teamGearScore, int pvpRank) {
    // The gear score a team of this level should have. Level 20 gives 900 * 20 = 18000, plus
    // bonuses of 500, 1000, 1500 and 2000 for the four levels past 16, 23000 in all.
    std::int64_t expected = static_cast<std::int64_t>(kGearScorePerLevel) * rankLevel;
    for (int i = 1; i <= rankLevel - kBonusFromLevel; ++i) expected += std::min(kBonusStep * i, kBonusCap);
    // Keeps the division below from dividing by 0 at level 0.
    expected = std::max<std::int64_t>(expected, 1);
    // An expected score gives 60. With 23000 expected, 27600 gives 60 + 4600 * 50 / 23000 = 70.
    // Multiplying before dividing keeps the fraction that integer division would drop, and the
    // 64-bit type leaves room for the product.
    int bound = kBaseBound + static_cast<int>((teamGearScore - expected) * kBoundSwing / expected);
    // Ranks near the top lower the chance by one point for two places: rank 10 takes 20 off, rank
    // 1 takes 24, ranks 49 and 50 take nothing.
    if (pvpRank <= kTopRanks)
        bound -= (kTopRanks - pvpRank) / 2;
    bound = std::clamp(bound, kLowestBound, kHighestBound);
    // Applied after the clamp, so it raises the lower limit from 30 to 40 for low levels.
    if (rankLevel <= kLowLevel && bound < kLowLevelBound)
        bound = kLowLevelBound;
    return bound;
}

Networker::PvPResult BattlePreparePvPInfoLayer::getPvpPrediction() {
    // Players below the newcomer score are meant to win; this comes before the team check, so it
    // holds even for a single card.
    if (player().PvPScore < kNewcomerScore)
        return PVP_WIN;
    // A team of one card or none is predicted to lose without a draw. When no preparation screen
    // is open, this check is skipped.
    if (const BattlePreparingLayer* preparation = BattlePreparingLayer::openOnHub();
        preparation && preparation->getCurrentChosenCards().size() <= 1)
        return PVP_LOSE;
    const int bound = predictionBound(player().Rank, BattlePreparingLayer::s_nTeamGS, player().PvPRank);
    // The comparison is strict: a draw equal to the bound is a loss.
    return Util::random(1, 100) < bound ? PVP_WIN : PVP_LOSE;
}

// ----- Widgets -----

bool BattlePreparePvPInfoLayer::initWidgets() {
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!m_pRoot || !bindWidgets())
        return false;
    m_pRoot->setPosition({0, -kBoardBelowOrigin});
    addChild(m_pRoot);
    // The panel takes the board's size, from which showNotice() works out the centre.
    setContentSize(m_pRoot->getContentSize());
    showRecord();
    m_pChanceLeft->setString(std::to_string(player().PvPChanceNum));
    m_pTotalChance->setString(std::to_string(MAX_PVP_CHANCE_NUM));
    showBuyButton(m_nChance < 1);
    updatePvpRecoverTime(0);
    // Moves the captions relative to where the layout put them, so it may run just once per loaded
    // layout; a second call would shift them again.
    alignCaptions();
    if (Util::sUseEnglish)
        useEnglish();
    return true;
}

bool BattlePreparePvPInfoLayer::bindWidgets() {
    m_pRankButton = Helper::bind<Button>(m_pRoot, "Button_rank");
    m_pBuyButton = Helper::bind<Button>(m_pRoot, "Button_buy");
    m_pChanceLeft = Helper::bind<TextAtlas>(m_pRoot, "AtlasLabel_chance_left");
    m_pTotalChance = Helper::bind<TextAtlas>(m_pRoot, "AtlasLabel_total_chance");
    m_pMinute = Helper::bind<TextAtlas>(m_pRoot, "AtlasLabel_recover_time_minute");
    m_pSecond = Helper::bind<TextAtlas>(m_pRoot, "AtlasLabel_recover_time_second");
    auto* slash = Helper::bind<ImageView>(m_pRoot, "Image_fenge");
    auto* colon = Helper::bind<ImageView>(m_pRoot, "Image_maohao");
    // These eight parts are used without further checks later, so a missing one fails init().
    // Captions and record numbers are looked up leniently and skipped when absent.
    if (!m_pRankButton || !m_pBuyButton || !m_pChanceLeft || !m_pTotalChance || !m_pMinute || !m_pSecond ||
        !slash || !colon)
        return false;
    using eng::ui::Widget;
    m_pRankButton->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { rankButtonClicked(sender, type); });
    m_pBuyButton->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { buyButtonClicked(sender, type); });
    for (const char* name :
         {"Label_win_times", "Label_my_lose_times", "Label_my_total_score", "Label_my_weekly_score"})
        if (auto* caption = Helper::bind<eng::ui::Text>(m_pRoot, name))
            Util::setFontNameAndSize(caption, kCaptionSize);
    for (const char* name : {"Label_chance_left", "Label_recover_time"})
        if (auto* caption = Helper::bind<eng::ui::Text>(m_pRoot, name)) {
            caption->setFontName(GameConstants::FONT_RESOURCE);
            caption->setColor(m_textColour);
        }
    m_pChanceLeft->setSpacing(kChanceSpacing);
    m_pTotalChance->setSpacing(kChanceSpacing);
    m_pMinute->setSpacing(kCountdownSpacing);
    m_pSecond->setSpacing(kCountdownSpacing);
    // The two pictures between the numbers get the same tint, so that count and countdown look
    // like one line of text.
    for (eng::Node* node :
         std::initializer_list<eng::Node*>{m_pChanceLeft, m_pTotalChance, slash, m_pMinute, colon, m_pSecond})
        node->setColor(m_textColour);
    return true;
}

void BattlePreparePvPInfoLayer::showRecord() {
    const std::array<std::pair<const char*, int>, 4> record = {{
        {"AtlasLabel_win_times", player().PvPTotalWinTimes},
        {"AtlasLabel_lose_times", player().PvPTotalLoseTimes},
        {"AtlasLabel_total_score", player().PvPScore},
        {"AtlasLabel_weekly_score", player().PvPWeeklyScore},
    }};
    for (const auto& [name, value] : record)
        if (auto* label = Helper::bind<TextAtlas>(m_pRoot, name)) {
            label->setString(std::to_string(value));
            label->setSpacing(kRecordSpacing);
        }
}

void BattlePreparePvPInfoLayer::useEnglish() {
    for (const EnglishImage& row : kEnglishImages)
        if (auto* image = Helper::bind<ImageView>(m_pRoot, row.widget))
            image->loadTexture(row.image);
    constexpr float kChanceShift = -3;
    constexpr float kRecoverShift = 19;
    // The shifts are relative like those of alignCaptions(), so this too runs once per layout.
    if (auto* chance = Helper::bind<eng::ui::Text>(m_pRoot, "Label_chance_left")) {
        chance->setString("Chances:");
        chance->setPositionX(chance->getPositionX() + kChanceShift);
    }
    m_pChanceLeft->setPositionX(m_pChanceLeft->getPositionX() + kChanceShift);
    if (auto* recover = Helper::bind<eng::ui::Text>(m_pRoot, "Label_recover_time")) {
        recover->setString("Recover time:");
        recover->setPositionX(recover->getPositionX() + kRecoverShift);
    }
    // The layout's pressed pictures carry the Chinese captions, so the English ones serve pressed too.
    m_pRankButton->loadTextureNormal("en_pvp_rank_button.png");
    m_pRankButton->loadTexturePressed("en_pvp_rank_button.png");
    m_pBuyButton->loadTextureNormal("en_pvp_buy_button.png");
    m_pBuyButton->loadTexturePressed("en_pvp_buy_button.png");
    if (auto* title = Helper::bind<ImageView>(m_pRoot, "Image_title"))
        title->loadTexture("en_pvp_title.png");
}

void BattlePreparePvPInfoLayer::alignCaptions() {
    // The caption pictures of both languages are equally wide, so the moves that line up the English ones
    // in one column line up the Chinese ones too.
    for (const EnglishImage& row : kEnglishImages)
        if (auto* image = Helper::bind<ImageView>(m_pRoot, row.widget))
            image->setPositionX(image->getPositionX() + row.dx);
}

void BattlePreparePvPInfoLayer::showNotice(const std::string& key) {
    // Centred on the board, which reaches below the panel's origin.
    const eng::Size size = getContentSize();
    // The board hangs 131 below the origin, so for a height of 600 its centre lies at 300 - 131 =
    // 169.
    Util::showToastLayer(this, kPanelNoticeZ, {size.width / 2, size.height / 2 - kBoardBelowOrigin}, key);
    if (getChildren().empty())
        return;
    // Expects the notice just added to be the last child; if another kind of node is there, the
    // correction is left out.
    auto* notice = dynamic_cast<ToastLayer*>(getChildren().back().get());
    const eng::Node* plate = notice ? notice->getBackground() : nullptr;
    if (!plate)
        return;
    // A notice wider than the window's part left of the board's centre moves right until it is whole.
    const eng::Rect box = plate->getBoundingBox();
    // The plate's box is in the notice's coordinates and has to be converted before it is compared
    // with the window's edge.
    const float left = notice->convertToWorldSpace({box.getMinX(), 0}).x;
    const float windowLeft = eng::Director::getInstance()->getVisibleOrigin().x;
    if (left < windowLeft)
        notice->setPositionX(notice->getPositionX() + (windowLeft - left));
}

// ----- Leaderboard -----

void BattlePreparePvPInfoLayer::rankButtonClicked(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    // Stays off until one of the callbacks turns it on again, so further taps cannot start a
    // second chain of requests.
    m_pRankButton->setTouchEnabled(false);
    getPvPRank([this](bool success, void* payload) { getPvPRankCallback(success, payload); },
               MainMenuScene::s_ptrMainMenu);
    Util::playSound(kClickSound);
}

void BattlePreparePvPInfoLayer::getPvPRankCallback(bool success, void* payload) {
    if (!success || !payload) {
        // The chain ends here on failure, so the button has to come back now; on success it stays
        // off until the list has arrived.
        m_pRankButton->setTouchEnabled(true);
        showNotice(ToastLayer::CONNECT_TO_NET_FAILED);
        return;
    }
    // The payload is read as one 32-bit integer. The stored rank also feeds the next prediction
    // through predictionBound().
    player().PvPRank = *static_cast<const std::int32_t*>(payload);
    getTotalRankList([this](bool ok, void* list) { getTotalRankListCallback(ok, list); },
                     MainMenuScene::s_ptrMainMenu);
}

void BattlePreparePvPInfoLayer::getTotalRankListCallback(bool success, void* /*payload*/) {
    m_pRankButton->setTouchEnabled(true);
    if (!success) {
        showNotice(ToastLayer::CONNECT_TO_NET_FAILED);
        return;
    }
    showRankingLayer();
}

void BattlePreparePvPInfoLayer::showRankingLayer() {
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    // m_ranking.board doubles as the open flag, so a second board is not put over the first.
    if (!hub || m_ranking.board)
        return;
    RankingLayer* board = RankingLayer::create(RankingLayer::TOTAL);
    if (!board)
        return;
    // The board closes itself through this, which keeps m_ranking in step with what is on the
    // screen.
    board->setCloser([this] { hideRankingLayer(); });
    m_ranking = LeaderboardPopup::show(hub, this, board);
}

void BattlePreparePvPInfoLayer::hideRankingLayer() {
    if (!m_ranking.board)
        return;
    Util::hideLayer(m_ranking.board, m_ranking.grey);
    // Clearing the pair lets showRankingLayer() open a board again and makes a second close do
    // nothing.
    m_ranking = {};
}
