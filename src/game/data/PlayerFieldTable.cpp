/*
 * Holds the one table that says which profile members make up the document's basic information, in
 * what order and in what form. Saving and loading walk it through playerBasicFields, and the
 * script's `set` looks up single names through findPlayerField, so a row added here takes part in
 * all three. The helper functions build rows in which only the member pointer that the coding
 * calls for is set. A new name also needs a place in JSON_TAG, because Player::TAG derives the
 * storage key from it.
 */
#include <array>

#include "data/PlayerFields.h"

namespace {

using C = PlayerFieldCoding;

// The int member pointer is set and the other three stay null. The fallback serves reading only: a
// document without SameUnitCamp loads it as 3, while building a first-run profile never consults
// the fallback.
constexpr PlayerField number(std::string_view name, int Player::*member, int fallback = 0) {
    return {name, C::Number, member, nullptr, nullptr, nullptr, fallback};
}
// The fallback is kept as 1 or 0 because all codings share one int field; the reader turns it back
// with `!= 0`. FirstTimeLost, given true here, becomes 1 and so loads as true when the document
// lacks it.
constexpr PlayerField flag(std::string_view name, bool Player::*member, bool fallback = false) {
    return {name, C::Flag, nullptr, member, nullptr, nullptr, fallback ? 1 : 0};
}
// The 0 at the end is never used: readText gives the empty text for a missing member. Passing
// Base64Text keeps the same pointer and changes only how the bytes are stored, so a switch over
// the coding must handle both values wherever it uses `text`.
constexpr PlayerField text(std::string_view name, std::string Player::*member, C coding = C::Text) {
    return {name, coding, nullptr, nullptr, member, nullptr, 0};
}

// The stored document's basic information, in its stored order. Fallbacks are what a document without
// the member reads as.
const std::array kBasicFields = {
    text("Version", &Player::Version),
    number("PvPScore", &Player::PvPScore),
    number("PvPRank", &Player::PvPRank),
    text("Name", &Player::Name),
    text("ID", &Player::ID),
    text("Icon", &Player::Icon),
    number("Rank", &Player::Rank),
    number("GearScore", &Player::GearScore),
    number("Diamond", &Player::Diamond),
    number("Coin", &Player::Coin),
    number("CurrentLvExp", &Player::CurrentLvExp),
    number("FortLevel", &Player::FortLevel),
    number("MineLevel", &Player::MineLevel),
    number("CardSlot", &Player::CardSlot),
    number("PvPChanceNum", &Player::PvPChanceNum),
    number("PvPRcvStartTime", &Player::PvPRcvStartTime),
    number("TrialFootmanChance", &Player::TrialFootmanChance, 3),
    number("TrialRiderChance", &Player::TrialRiderChance, 3),
    number("TrialShooterChance", &Player::TrialShooterChance, 3),
    number("TrialNoEndChance", &Player::TrialNoEndChance, 3),
    number("CoinDrawTime", &Player::CoinDrawTime),
    number("DiamondDrawTime", &Player::DiamondDrawTime),
    number("LastRefreshDay", &Player::LastRefreshDay),
    number("SpecialDrawType", &Player::SpecialDrawType),
    number("SameUnitCamp", &Player::SameUnitCamp, 3),
    number("PvPTotalWinTimes", &Player::PvPTotalWinTimes),
    number("PvPTotalLoseTimes", &Player::PvPTotalLoseTimes),
    number("PvPWeeklyScore", &Player::PvPWeeklyScore),
    number("PvPRecoverTime", &Player::PvPRecoverTime),
    number("PvPSpeed", &Player::PvPSpeed, 1),
    flag("AutoFight", &Player::AutoFight),
    number("NoEndTrialBestTime", &Player::NoEndTrialBestTime),
    number("LoginCounter", &Player::LoginCounter),
    text("LoginID", &Player::LoginID),
    number("LoginTime", &Player::LoginTime),
    flag("Vip", &Player::Vip),
    number("TutorialStep", &Player::TutorialStep),
    number("LastRefreshShopStage", &Player::LastRefreshShopStage),
    number("SkillFireNum", &Player::SkillFireNum, 2),
    number("SkillUpgradePropertyNum", &Player::SkillUpgradePropertyNum),
    number("SkillUpgradeSpeedNum", &Player::SkillUpgradeSpeedNum),
    number("SkillGetBossNum", &Player::SkillGetBossNum),
    number("SkillGetCastleHpNum", &Player::SkillGetCastleHpNum, 1),
    number("SkillGetExpNum", &Player::SkillGetExpNum),
    number("SkillGetMineNum", &Player::SkillGetMineNum, 1),
    number("FirstCardIndex", &Player::FirstCardIndex),
    flag("FirstTimeLost", &Player::FirstTimeLost, true),
    flag("MonthPay", &Player::MonthPay),
    number("MonthPayTime", &Player::MonthPayTime),
    number("MonthPayCounter", &Player::MonthPayCounter),
    flag("AutoFightTip", &Player::AutoFightTip),
    flag("ShowPvPTip", &Player::ShowPvPTip),
    flag("ShowTrialTip", &Player::ShowTrialTip),
    flag("FirstDayMonthReward", &Player::FirstDayMonthReward),
    flag("DrawCardTip", &Player::DrawCardTip),
    number("ShopTotalSpend", &Player::ShopTotalSpend),
    flag("ShopFirstPurchase", &Player::ShopFirstPurchase, true),
    flag("HasGetNewPlayerGiftBag", &Player::HasGetNewPlayerGiftBag),
    text("ExchangedGiftCodeType", &Player::ExchangedGiftCodeType, C::Base64Text),
    flag("IsMusicOn", &Player::IsMusicOn),
    flag("IsSoundOn", &Player::IsSoundOn),
    flag("ShowHardStageTip", &Player::ShowHardStageTip),
    flag("HasChangedName", &Player::HasChangedName),
    flag("HasBoughtGiftBag", &Player::HasBoughtGiftBag),
    flag("DefenseTip", &Player::DefenseTip),
    flag("WrapGateTip", &Player::WrapGateTip),
    flag("BossModeTip", &Player::BossModeTip),
    number("PrimeMissionTotalPurchaseLV", &Player::PrimeMissionTotalPurchaseLV),
    number("PrimeMissionDragonLV", &Player::PrimeMissionDragonLV),
    number("PrimeMissionKillEnemiesLV", &Player::PrimeMissionKillEnemiesLV),
    number("PrimeMissionUseFootmanLV", &Player::PrimeMissionUseFootmanLV),
    number("PrimeMissionUseShooterLV", &Player::PrimeMissionUseShooterLV),
    number("PrimeMissionUseRiderLV", &Player::PrimeMissionUseRiderLV),
    number("GetSignInRewardDay", &Player::GetSignInRewardDay, -1),
    number("FreeDiskDrawNeedWinTimes", &Player::FreeDiskDrawNeedWinTimes),
    number("DiskDrawStarNum", &Player::DiskDrawStarNum),
    number("VIPPoint", &Player::VIPPoint),
    flag("Recommend", &Player::Recommend),
    PlayerField{"HasRateGame", C::FlagAsNumber, &Player::HasRateGame},
    flag("BossTip", &Player::BossTip),
    number("FuncIcon", &Player::FuncIcon, 2),
    PlayerField{"ActiveTime", C::TruncatedFloat, nullptr, nullptr, nullptr, &Player::ActiveTime},
    flag("ActiveCoinGet", &Player::ActiveCoinGet),
    flag("ActivePumpkinCardGet", &Player::ActivePumpkinCardGet),
    flag("ActiveDiamond20Get", &Player::ActiveDiamond20Get),
    flag("ActiveDiamond30Get", &Player::ActiveDiamond30Get),
};

}  // namespace

// The span views the static table rather than a copy, so it stays valid after the call. Version is
// among these rows, and the loader must walk them before it unpacks the achievement words, whose
// layout depends on it.
std::span<const PlayerField> playerBasicFields() {
    return kBasicFields;
}

// Compares names exactly, case included, from the first row on. The result points into the static
// table and must not be freed. Null is an ordinary answer: `Stamina` and `normalChapter` are
// profile members without a row, and the script commands then look in their own list.
const PlayerField* findPlayerField(std::string_view name) {
    for (const PlayerField& field : kBasicFields) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}
