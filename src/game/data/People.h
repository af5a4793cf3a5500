#pragma once

#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

/// One player as the cloud keeps it: record id, name, rank level and scores, and the leader of the team.
/// It is the first base of `Player` (the player's own identity and scores) and the element of the three
/// leaderboards, which own their rows by value.
class People {
  public:
    People() = default;
    People(const People&) = default;
    People& operator=(const People&) = default;
    ~People() = default;

    /// Fills the row from a cloud player record; every member that the record lacks reads 0 or empty.
    /// `ID` is not read here.
    void DeserializeFromCloud(const nlohmann::ordered_json& record);
    /// The (camp, kind) of the first card of the record's "Team" text; (0, 4) when the team is empty.
    [[nodiscard]] static std::pair<int, int> getTeamLeader(const nlohmann::ordered_json& record);

    std::string ID;    ///< the cloud record id; empty until the cloud assigns one
    std::string Icon;  ///< carried through storage; nothing else reads it
    std::string Name;  ///< UTF-8 display name
    int Rank = 1;      ///< rank level, 1 to 220
    int GearScore = 0;
    int PvPScore = 0;
    int SurviveTime = 0;  ///< best endless-trial seconds of a leaderboard row
    int VipLV = 0;        ///< VIP level of a leaderboard row, as the cloud reports it
    int leaderCamp = 0;   ///< `Unit::UnitCamp` of the team leader
    int leaderKind = 0;   ///< index within the camp of the team leader
};
