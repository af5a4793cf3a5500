/*
 * Builds one row of a ranking board from a player's record: rank or medal, portrait, level, name,
 * result and gear score. create copies what it needs into the item first, since init builds the
 * widgets from those fields and takes no arguments. The pieces hang on the background sprite and
 * are placed from its vertical middle. The board decides how the result is shown, as minutes and
 * seconds for the trial and as a plain number otherwise.
 */
#include <array>
#include <utility>

#include "battle/Unit.h"
#include "cards/CardView.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/TextAtlas.h"
#include "preparation/RankingLayer.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

constexpr const char* kBackgroundFrame = "RankingLayer_item.png";
constexpr const char* kHeadFrame = "Rank_item_head_icon_bg.png";
constexpr const char* kGearScoreFrame = "rank_gs.png";
constexpr const char* kMinuteWord = "en_minite_text.png";
constexpr const char* kSecondWord = "en_second_text.png";

// Places in the row's background, y from its middle.
constexpr eng::Vec2 kHeadAt{230, 0};
// The frame behind the portrait keeps its full size; only the portrait is scaled.
constexpr float kHeadScale = 0.8f;
constexpr eng::Vec2 kLevelAt{271, -38};
constexpr float kLevelScale = 0.5f;
constexpr float kBigLevelScale = 0.48f;
// The last level drawn at the normal scale; from 100 on, the third digit makes the number wider
// and it shrinks to 0.48.
constexpr int kBigLevel = 99;
constexpr eng::Vec2 kNameAt{314, -2};
constexpr int kNameSize = 26;
constexpr float kNameMaxWidth = 150;
constexpr eng::Size kNameBox{228, 30};
const eng::Color3B kNameColour{133, 89, 30};
constexpr eng::Vec2 kRankAt{110, -5};
constexpr float kRankSpacing = -8;
constexpr float kRankScale = 0.9f;
constexpr float kNearRankScale = 1.1f;
constexpr eng::Vec2 kMedalAt{110, -2};
constexpr float kMedalScale = 1.2f;
constexpr int kMedals = 3;
// Ranks 4 to 9 have one digit and are drawn larger, at 1.1; from 10 on the scale is 0.9.
constexpr int kLastNearRank = 9;
constexpr eng::Vec2 kScoreAt{548, -2};
constexpr eng::Vec2 kMinutesAt{587, -5};
constexpr eng::Vec2 kMinuteWordAt{596, -3};
constexpr eng::Vec2 kSecondsAt{625, -5};
constexpr eng::Vec2 kSecondWordAt{648, -5};
constexpr eng::Vec2 kGearMarkAt{713, 0};
constexpr eng::Vec2 kGearScoreAt{733, -2};
const eng::Color3B kValueColour{189, 78, 30};
constexpr float kValueScale = 0.7f;
constexpr float kWordScale = 1.1f;
constexpr float kDigitSpacing = -3;

}  // namespace

// Returns null when memory runs out or the background frame is missing. The item is deleted by
// hand on failure, because it joins the autorelease pool only after init has succeeded.
RankItem* RankItem::create(int rank, const People& player, RankingLayer::RankLayerType board) {
    auto* item = new (std::nothrow) RankItem();
    if (!item)
        return nullptr;
    item->m_nRank = rank;
    item->m_eBoard = board;
    item->m_strName = player.Name;
    item->m_strHead =
        CardView::getHeadResource(static_cast<Unit::UnitCamp>(player.leaderCamp), player.leaderKind);
    // The same field holds seconds on the trial board and points on the others, so it must be read
    // together with `m_eBoard`.
    item->m_nValue = board == RankingLayer::TRIAL ? player.SurviveTime : player.PvPScore;
    item->m_nGearScore = player.GearScore;
    item->m_nLevel = player.Rank;
    if (!item->init()) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool RankItem::init() {
    if (!eng::Node::init())
        return false;
    initWidgets();
    // Only the background is required; a row lacking another picture or label is still a valid
    // row.
    return m_pBackground != nullptr;
}

void RankItem::initWidgets() {
    m_pBackground = eng::Sprite::createWithSpriteFrameName(kBackgroundFrame);
    if (!m_pBackground)
        return;
    const eng::Size size = m_pBackground->getContentSize();
    // The item takes the background's size and the background is centred in it, so both share the
    // same coordinates.
    setContentSize(size);
    m_pBackground->setPosition(size.width / 2, size.height / 2);
    addChild(m_pBackground);
    const float middle = size.height / 2;
    // Accepts null, so callers can pass a freshly created sprite without checking it. The y given
    // is an offset: on a background 100 high, -38 ends up at 12.
    const auto place = [&](eng::Node* node, eng::Vec2 at, int z = 1) {
        if (!node)
            return;
        node->setPosition(at.x, middle + at.y);
        m_pBackground->addChild(node, z);
    };
    // The frame and the portrait show through the background's window from behind.
    place(eng::Sprite::createWithSpriteFrameName(kHeadFrame), kHeadAt, -2);
    if (eng::Sprite* head = eng::Sprite::createWithSpriteFrameName(m_strHead)) {
        head->setScale(kHeadScale);
        place(head, kHeadAt, -1);
    }
    m_pLevelLabel =
        RankingLayer::createDigits(Util::TtoS(m_nLevel), RankingLayer::kDigitsFile, kDigitSpacing);
    if (m_pLevelLabel) {
        m_pLevelLabel->setAnchorPoint({0.5f, 0.5f});
        m_pLevelLabel->setScale(m_nLevel > kBigLevel ? kBigLevelScale : kLevelScale);
        place(m_pLevelLabel, kLevelAt);
    }
    // The font settings are shared by the whole program, so the size has to be set right before
    // the label is created.
    GameConstants::s_ttfConifg.fontSize = kNameSize;
    m_pNameLabel = eng::Label::createWithTTF(GameConstants::s_ttfConifg, m_strName);
    if (m_pNameLabel) {
        m_pNameLabel->setAlignment(eng::TextHAlignment::Left, eng::TextVAlignment::Center);
        m_pNameLabel->setMaxLineWidth(kNameMaxWidth);
        m_pNameLabel->setColor(kNameColour);
        // Anchored at its left edge, so names of any length start at the same x.
        m_pNameLabel->setAnchorPoint({0, 0.5f});
        m_pNameLabel->setDimensions(kNameBox.width, kNameBox.height);
        place(m_pNameLabel, kNameAt);
    }
    m_pRankLabel =
        RankingLayer::createDigits(Util::TtoS(m_nRank), RankingLayer::kRankDigitsFile, kRankSpacing);
    if (m_pRankLabel) {
        m_pRankLabel->setAnchorPoint({0.5f, 0.5f});
        m_pRankLabel->setScale(m_nRank > kMedals && m_nRank <= kLastNearRank ? kNearRankScale : kRankScale);
        place(m_pRankLabel, kRankAt);
    }
    // The first three places show a medal instead of digits; rank 2, for example, loads
    // "rank_2.png".
    if (m_nRank >= 1 && m_nRank <= kMedals) {
        if (m_pRankLabel)
            m_pRankLabel->setVisible(false);
        m_pMedal = eng::Sprite::createWithSpriteFrameName("rank_" + Util::TtoS(m_nRank) + ".png");
        if (m_pMedal) {
            m_pMedal->setScale(kMedalScale);
            place(m_pMedal, kMedalAt);
        }
    }
    const auto value = [&](const std::string& text, eng::Vec2 anchor, eng::Vec2 at) {
        eng::ui::TextAtlas* label =
            RankingLayer::createDigits(text, RankingLayer::kDigitsFile, kDigitSpacing);
        // Returns `label`, which is null here, rather than nullptr, so that both returns have the
        // same type and the lambda's type can be deduced.
        if (!label)
            return label;
        label->setAnchorPoint(anchor);
        label->setColor(kValueColour);
        label->setScale(kValueScale);
        place(label, at);
        return label;
    };
    if (m_eBoard == RankingLayer::TRIAL) {
        // The value is in seconds: 125 gives 2 minutes and 5 seconds.
        const auto [minutes, seconds] = RankingLayer::splitTime(m_nValue);
        // Anchored at the right edge, so the minutes grow to the left and the word after them
        // stays put.
        m_pMinutesLabel = value(minutes, {1, 0.5f}, kMinutesAt);
        m_pSecondsLabel = value(seconds, {0.5f, 0.5f}, kSecondsAt);
        // The row's words are the English ones in both languages.
        std::array<eng::Sprite*, 2> words{};
        const std::array<std::pair<const char*, eng::Vec2>, 2> wordPlaces{
            {{kMinuteWord, kMinuteWordAt}, {kSecondWord, kSecondWordAt}}};
        for (std::size_t i = 0; i < words.size(); ++i) {
            words[i] = eng::Sprite::createWithSpriteFrameName(wordPlaces[i].first);
            if (!words[i])
                continue;
            words[i]->setColor(kValueColour);
            words[i]->setScale(kWordScale);
            place(words[i], wordPlaces[i].second);
        }
        // Runs after the pieces exist and are scaled, since it measures their widths. It sets the
        // final x of all four and accepts null for a missing one; only the y of their places above
        // lasts.
        RankingLayer::layOutTime(m_pMinutesLabel, words[0], m_pSecondsLabel, words[1], kMinutesAt.x);
    } else {
        m_pValueLabel = value(Util::TtoS(m_nValue), {0, 0.5f}, kScoreAt);
    }
    place(eng::Sprite::createWithSpriteFrameName(kGearScoreFrame), kGearMarkAt);
    // The label needs no member, as the background holds it as a child and nothing changes it
    // later.
    value(Util::TtoS(m_nGearScore), {0, 0.5f}, kGearScoreAt);
}
