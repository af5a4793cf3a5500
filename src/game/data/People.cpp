/*
 * Fills a player row from a cloud JSON record, decoding the Base64 name and building a temporary
 * card from the team text to learn the leader's camp and kind.
 */
#include "data/People.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "battle/Unit.h"
#include "data/Card.h"
#include "util/JSONHelper.h"
#include "util/Util.h"

namespace {
constexpr std::pair<int, int> kNoTeamLeader = {0, 4};
}

void People::DeserializeFromCloud(const nlohmann::ordered_json& record) {
    const std::string encodedName = JSONHelper::optString(record, "Name");
    Name = Util::base64DecodeFunc2(reinterpret_cast<const unsigned char*>(encodedName.data()),
                                   static_cast<int>(encodedName.size()));
    PvPScore = JSONHelper::optInt(record, "Score", 0);
    GearScore = JSONHelper::optInt(record, "GearScore", 0);
    SurviveTime = JSONHelper::optInt(record, "SurviveTime", 0);
    // The fallback is 0, so a record without a level replaces the member's initial 1 with 0.
    Rank = JSONHelper::optInt(record, "LV", 0);
    std::tie(leaderCamp, leaderKind) = getTeamLeader(record);
    VipLV = JSONHelper::optInt(record, "VipLV", 0);
}

std::pair<int, int> People::getTeamLeader(const nlohmann::ordered_json& record) {
    std::vector<std::string> pieces;
    Util::SeperateString(JSONHelper::optString(record, "Team"), ',', pieces);
    if (pieces.empty())
        return kNoTeamLeader;
    // Only the first comma-separated piece is decoded; a card that can't be built or read gives
    // the same result as an empty team.
    eng::Ref<Card> card = Card::create();
    if (!card || !card->DeserializeFromCloud(pieces.front()))
        return kNoTeamLeader;
    return {card->prototype->getCamp(), card->prototype->getIndex()};
}
