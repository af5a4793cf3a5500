/*
 * Writes the player's record to the cloud and finds an opponent for the arena. The uploads here
 * first ask recordGuard, then build a JSON body and hand it to sendCloudCommand under a tag; when
 * the guard refuses, nothing is sent and the callback is not run. The opponent search asks for the
 * one record nearest to a drawn gear score. Its reply fills the opponent fields of Player, or
 * mirrors the player's own team when no record came back.
 */
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "battle/Unit.h"
#include "cloud/Networker.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/system/Analytics.h"
#include "engine/system/Clock.h"
#include "platform/JniUtil.h"
#include "preparation/BattlePreparingLayer.h"
#include "shop/VipLayer.h"
#include "util/Util.h"

namespace {

constexpr const char* kCreatePlayerTag = "createPlayer";
constexpr const char* kSendSurviveTimeTag = "sendSurviveTime";
constexpr const char* kGetPvPEnemyTag = "getPvPEnemyFromCloud";
constexpr const char* kSendPvPResultTag = "sendPvPResult";
constexpr int kGearScorePerRank = 20000;
constexpr int kLeastScoreForALossUpload = 5;
constexpr float kLeastDiscount4GS = 0.1f;
constexpr int kLowArenaScore = 30;
constexpr int kOpponentLevelSpread = 5;

/// A single-precision product cut toward zero, as the search's ranges are reckoned.
int cut(float gearScore, float factor) {
    return static_cast<int>(gearScore * factor);
}

/// The profile's VIP level as its records carry it: the level its VIP points reach.
int ownVipLevel() {
    // Refreshes the level held on the profile as well, so it agrees with the one sent.
    Player& me = *Player::getInstance();
    me.VipLV = VipLayer::getCurVipLv();
    return me.VipLV;
}

}  // namespace

// Joins the codes with the comma at which handleGetPvPEnemyFromCloud splits them again. A code is
// a decimal number, so it is never empty and holds no comma itself. No cards give an empty text.
std::string Networker::getTeamFieldString(const std::vector<Card*>& cards) {
    std::string text;
    for (const Card* card : cards) {
        if (!text.empty())
            text += ',';
        text += card->Serialize2Cloud();
    }
    return text;
}

int Networker::getTeamGearScore(const std::vector<Card*>& cards) {
    int sum = 0;
    for (const Card* card : cards)
        if (card->prototype)
            sum += card->prototype->getGearScore();
    return sum;
}

// Makes one number of three dotted pieces: "1.4.2" gives 142. Any other shape gives -1, which
// callers treat as unknown. The numbers sort as the versions do while the last two pieces stay
// below 10.
int Networker::versionNumber(const std::string& versionText) {
    std::vector<std::string> pieces;
    Util::SeperateString(versionText, '.', pieces);
    if (pieces.size() != 3)
        return -1;
    int digits[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const std::string& piece = pieces[static_cast<std::size_t>(i)];
        // The digit test keeps std::stoi from throwing, and the limit of four digits keeps it
        // within int.
        if (piece.empty() || piece.size() > 4 ||
            !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return -1;
        digits[i] = std::stoi(piece);
    }
    return digits[0] * 100 + digits[1] * 10 + digits[2];
}

std::string Networker::nameText(const std::string& name) {
    std::vector<unsigned char> bytes(name.begin(), name.end());
    // The closing zero is encoded with the text, so the decoded bytes end like a C string.
    bytes.push_back(0);
    return Util::base64EncodeFunc(bytes);
}

// Ties the gear score to the rank: rank 3 admits up to 60000, and kMaxRecordGearScore limits it at
// any rank. The product is taken in long long so that it cannot overflow.
bool Networker::recordGuard(int gearScore) {
    const int rank = Player::getInstance()->Rank;
    return rank <= Player::kMaxRank &&
           static_cast<long long>(gearScore) <= static_cast<long long>(rank) * kGearScorePerRank &&
           gearScore <= kMaxRecordGearScore;
}

void Networker::createPlayer(const std::vector<Card*>& cards, int gearScore, Callback callback,
                             eng::Node* node) {
    if (!recordGuard(gearScore))
        return;
    const Player& me = *Player::getInstance();
    const int version = versionNumber(JniUtil::getAppVersion());
    Json body = Json::object();
    body["Name"] = nameText(me.Name);
    body["LV"] = me.Rank;
    body["Score"] = me.PvPScore;
    body["SurviveTime"] = me.NoEndTrialBestTime;
    body["GearScore"] = gearScore;
    body["Team"] = getTeamFieldString(cards);
    body["OS"] = 1;
    // A new record gets version 1 when the app's version cannot be read; the updates below leave
    // the field out instead.
    body["Version"] = version < 0 ? 1 : version;
    sendCloudCommand(POST, "", body.dump(), kCreatePlayerTag, std::move(callback), node);
}

void Networker::handleCreatePlayer(const Json& reply) {
    Player& me = *Player::getInstance();
    // Set before the callback runs, so a request started from there can already address the
    // record.
    me.ID = cloudText(reply, "objectId");
    me.save2Flash();
    callPendingCallback(true, nullptr);
    eng::Analytics::setUserInfo(me.ID, 0, 20, "");
}

void Networker::sendSurviveTime(int seconds, Callback callback, eng::Node* node) {
    const Player& me = *Player::getInstance();
    if (!recordGuard(me.GearScore))
        return;
    const int version = versionNumber(JniUtil::getAppVersion());
    Json body = Json::object();
    body["SurviveTime"] = seconds;
    body["VipLV"] = ownVipLevel();
    if (version >= 0)
        body["Version"] = version;
    sendCloudCommand(PUT, "/" + me.ID, body.dump(), kSendSurviveTimeTag, std::move(callback), node);
}

void Networker::sendPvPResult(const std::vector<Card*>& cards, int result, Callback callback,
                              eng::Node* node) {
    const Player& me = *Player::getInstance();
    if (!recordGuard(me.GearScore))
        return;
    // Anything but a win is dropped unless both scores are at least 5, and the callback is not run
    // then either. A win passes whatever the scores are.
    if (result != PVP_WIN &&
        (me.PvPScore < kLeastScoreForALossUpload || me.PvPWeeklyScore < kLeastScoreForALossUpload))
        return;
    const int version = versionNumber(JniUtil::getAppVersion());
    Json increment = Json::object();
    // An operation instead of a total: the service adds the amount to the score it holds, so the
    // local PvPScore does not overwrite it.
    increment["__op"] = "Increment";
    increment["amount"] = result == PVP_WIN ? s_CloudParam.PvPWinCounter : s_CloudParam.PvPLoseCounter;
    Json body = Json::object();
    body["Score"] = increment;
    body["Team"] = getTeamFieldString(cards);
    body["LV"] = me.Rank;
    body["VipLV"] = ownVipLevel();
    // Summed from the same cards that go out as Team, so the two fields belong together.
    body["GearScore"] = getTeamGearScore(cards);
    if (version >= 0)
        body["Version"] = version;
    sendCloudCommand(PUT, "/" + me.ID, body.dump(), kSendPvPResultTag, std::move(callback), node);
}

void Networker::recordUpdateReply(const Json& /*reply*/) {
    callPendingCallback(true, nullptr);
}

// For PVP_WIN the target lies below gearScore and the query takes the highest record at or under
// it; for any other result it lies above and the lowest record at or over it is taken. With
// gearScore 1000 and a draw of 80, a win asks for "$lte" 920 in descending order, limit 1.
void Networker::getPvPEnemyFromCloud(int result, int gearScore, Callback callback, eng::Node* node) {
    const Player& me = *Player::getInstance();
    const auto g = static_cast<float>(gearScore);
    const int low = cut(g, s_CloudParam.LowDiscount4GS);
    // Below a gear score of 7 the range 1..low is empty; the draw then gives its lower end.
    int down = Util::random(1, std::max(1, low));
    // Here the draw starts at a tenth of the gear score, so at 1000 it starts from 100 instead of
    // 1.
    if (me.PvPScore < kLowArenaScore)
        down = Util::random(cut(g, kLeastDiscount4GS), low);
    const int up = Util::random(cut(g, kLeastDiscount4GS), cut(g, s_CloudParam.UpDiscount4GS));
    const bool win = result == PVP_WIN;
    int target =
        win ? static_cast<int>(g - static_cast<float>(down)) : static_cast<int>(g + static_cast<float>(up));
    // recordGuard admits no score above this limit, so a higher lower bound could leave the search
    // without a match.
    target = std::min(target, kMaxRecordGearScore);

    Json bound = Json::object();
    bound[win ? "$lte" : "$gte"] = target;
    Json where = Json::object();
    where["GearScore"] = bound;
    // The & signs are added outside EncodeURL, which would turn them into %26 and run the parts
    // together.
    const std::string query = "?" + EncodeURL("where=" + where.dump()) + "&" +
                              EncodeURL(win ? "order=-GearScore" : "order=GearScore") + "&" +
                              EncodeURL("limit=1");
    sendCloudCommand(GET, query, "", kGetPvPEnemyTag, std::move(callback), node);
}

void Networker::handleGetPvPEnemyFromCloud(const Json& reply) {
    Player& me = *Player::getInstance();
    const Json& results = cloudArray(reply, "results");
    if (!results.empty()) {
        const Json& record = results.front();
        std::vector<std::string> codes;
        Util::SeperateString(cloudText(record, "Team"), ',', codes);
        int taken = 0;
        for (const std::string& code : codes) {
            // A record's team is another client's word: an unreadable code, or a camp the tables do not
            // have, gives no card, and an arena has room for six at most. The unit keeps stars within
            // 1 to its kind's maximum and the level at least 1.
            if (taken == kMaxArenaCards)
                break;
            eng::Ref<Card> card = Card::create();
            if (!card || !card->DeserializeFromCloud(code) || !card->prototype)
                continue;
            me.opponentCards.push_back(card);
            // Counts only cards that could be read, so a broken code does not use up one of the
            // places.
            ++taken;
        }
        me.opponentLevel = cloudInt(record, "LV", 0);
        const std::string encoded = cloudText(record, "Name");
        me.opponentName = Util::base64DecodeFunc2(reinterpret_cast<const unsigned char*>(encoded.data()),
                                                  static_cast<int>(encoded.size()));
    } else {
        // Nobody in reach: the opponent mirrors the player's own arena team, on shuffled places.
        std::vector<int> slots;
        if (BattlePreparingLayer* preparation = BattlePreparingLayer::openOnHub()) {
            for (Card* mine : preparation->getCurrentChosenCards()) {
                if (!mine->prototype)
                    continue;
                eng::Ref<Card> card = Card::createCard(
                    mine->prototype->getCamp(), mine->prototype->getIndex(), true, mine->level, mine->stars);
                if (!card)
                    continue;
                // Card and slot are added together, so the length of slots tells how many cards at
                // the end of the list came from here.
                me.opponentCards.push_back(card);
                slots.push_back(mine->arenaSlot);
            }
        }
        std::mt19937 shuffler(eng::randomDevice());
        std::shuffle(slots.begin(), slots.end(), shuffler);
        // Cards already in the list keep their positions: with 2 there before and 6 added, first
        // is 2 and the entries 2 to 7 get the shuffled slots.
        const std::size_t first = me.opponentCards.size() - slots.size();
        for (std::size_t i = 0; i < slots.size(); ++i) me.opponentCards[first + i]->arenaPosition = slots[i];
        me.opponentLevel = Util::random(me.Rank, me.Rank + kOpponentLevelSpread);
        me.opponentName = me.createPlayerName();
    }
    // Reports false when neither a record nor the own team gave a card, for example when openOnHub
    // returned no layer.
    callPendingCallback(!me.opponentCards.empty(), nullptr);
}
