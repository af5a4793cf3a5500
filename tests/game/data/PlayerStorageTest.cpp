// The profile's stored form: keys, document members and their encodings, reading back, and the faults
// that must never cost the player the profile.
#include <vector>

#include "PlayerTestSupport.h"
#include "data/Card.h"
#include "data/DailyMission.h"
#include "data/PrimeMission.h"
#include "data/Research.h"
#include "engine/io/Base64.h"

namespace profile_test {
namespace {

using json = nlohmann::ordered_json;
using PlayerStorage = ProfileTest;

// Codes are stored as JSON strings, and get throws for another type. The key must exist, because
// reading an absent key of a const document is not allowed.
std::vector<std::string> cardCodes(const json& doc, const char* key) {
    std::vector<std::string> codes;
    for (const auto& code : doc[key]) codes.push_back(code.get<std::string>());
    return codes;
}

TEST_F(PlayerStorage, NameTableKeys) {
    // These numbers are the names under which profiles are already stored. Renumbering one would
    // make existing saves read that member as absent.
    const std::pair<const char*, const char*> cases[] = {{"Player", "_0"},
                                                         {"PlayerMD5", "_1"},
                                                         {"ShowTrialTip", "_58"},
                                                         {"DrawCardTip", "_61"},
                                                         {"PvPRecoverTime", "_110"},
                                                         {"HellChapter", "_85"},
                                                         {"ActiveDiamond30Get", "_109"},
                                                         {"CardInBox", "_28"},
                                                         {"FreeRefresh", "_100"}};
    for (const auto& [name, key] : cases) EXPECT_EQ(Player::TAG(name), key) << name;
}

TEST_F(PlayerStorage, FirstRunBuildsSavesAndReloadsTheStarterProfile) {
    player().Deserialize();
    EXPECT_EQ(player().getCoin(), 2000);
    EXPECT_EQ(player().getDiamond(), 20);
    EXPECT_EQ(player().GearScore, 2938);
    EXPECT_EQ(player().Stamina, 40);
    EXPECT_EQ(player().getFullStamina(), 42);
    EXPECT_EQ(player().Rank, 1);
    EXPECT_FALSE(player().Name.empty());
    ASSERT_EQ(player().CardInBox.size(), 4u);
    ASSERT_EQ(player().Mission.size(), 12u);
    ASSERT_EQ(player().PrimeMission.size(), 15u);
    EXPECT_EQ(player().PrimeMission[6]->progress, 1);
    EXPECT_EQ(player().PrimeMission[5]->progress, 0);

    ASSERT_TRUE(store().hasKey("_0"));
    // The digest covers the stored text exactly as written, so a difference in spacing or member
    // order would already break the match.
    EXPECT_EQ(store().getStringForKey("_1"), player().EncodeMD5String(store().getStringForKey("_0")));
    EXPECT_FALSE(store().hasPendingWrites());
    const json doc = storedDocument();
    // A code adds up shifted fields. 21102592 is level 10 (10 << 21) plus one star (1 << 17), with
    // camp and index 0; 21111808 adds camp 2 (2 << 9) and index 1 (1 << 13). Slot 0 in the low
    // bits means in no team.
    EXPECT_EQ(cardCodes(doc, "_28"),
              (std::vector<std::string>{"21102592", "21111808", "21103616", "21110784"}));
    // One byte each for the normal and hard stage numbers, all 1: 0x01010101.
    EXPECT_EQ(doc["_29"], "16843009");
    // The hell stage has 16 bits for each part: mission 1 plus chapter 1 * 65536.
    EXPECT_EQ(doc["_85"], "65537");
    EXPECT_EQ(doc["_7"], "1.3");
    // Coins go into the document in their scrambled form, so loading must take the number as it is
    // and not scramble it again.
    EXPECT_EQ(doc["_16"], Player::encryptMemoryInt(2000));

    const std::string saved = store().getStringForKey("_0");
    const std::string name = player().Name;
    Player& again = relaunch();
    EXPECT_EQ(again.getCoin(), 2000);
    EXPECT_EQ(again.getDiamond(), 20);
    EXPECT_EQ(again.GearScore, 2938);
    EXPECT_EQ(again.Name, name);
    EXPECT_EQ(again.CardInBox.size(), 4u);
    // Saving a loaded profile must give the same text byte for byte; a member that changed on the
    // way through loading would show here.
    EXPECT_EQ(again.Serialize(), saved);
}

TEST_F(PlayerStorage, DocumentMembersInTheirStoredOrder) {
    player().Deserialize();
    // Empty vectors write no member, so these are filled to make their keys appear in the list
    // below.
    player().NormalStar = {3, 2};
    player().ClearChance = {1};
    player().Research[1][2] = 3;
    const std::string text = player().Serialize();
    const json doc = json::parse(text);
    // The ordered JSON type keeps members as they were read; the default type would sort the keys
    // and hide a change of order.
    EXPECT_EQ(doc.dump(), text);  // compact: no white space between members
    std::vector<std::string> keys;
    for (const auto& item : doc.items()) keys.push_back(item.key());
    const std::vector<std::string> expected = {
        "_7",   "_8",   "_9",  "_10", "_11",  "_12", "_13",  "_14",  "_15",  "_16",  "_17",  "_18",
        "_19",  "_20",  "_21", "_31", "_33",  "_34", "_35",  "_36",  "_22",  "_23",  "_32",  "_37",
        "_38",  "_39",  "_40", "_41", "_110", "_46", "_49",  "_42",  "_43",  "_44",  "_45",  "_47",
        "_48",  "_72",  "_74", "_75", "_76",  "_77", "_78",  "_79",  "_80",  "_50",  "_52",  "_53",
        "_54",  "_55",  "_56", "_57", "_58",  "_60", "_61",  "_62",  "_63",  "_65",  "_66",  "_67",
        "_68",  "_69",  "_70", "_71", "_81",  "_82", "_83",  "_84",  "_91",  "_92",  "_93",  "_94",
        "_95",  "_88",  "_89", "_90", "_96",  "_97", "_101", "_102", "_104", "_105", "_106", "_107",
        "_108", "_109", "_24", "_51", "_26",  "_30", "_29",  "_85",  "_28",  "_73",  "_25"};
    // Comparing whole vectors catches a moved, added or missing member. The order is not numeric:
    // "_110" follows "_41".
    EXPECT_EQ(keys, expected);
    // One number per research level: type 1, effect 2 and level 3 give 1 + 128 + 12288 = 12417.
    EXPECT_EQ(doc["_25"], json::array({1 + 2 * 64 + 3 * 4096}));
}

TEST_F(PlayerStorage, PairPackedVectorsReadBackAsStored) {
    player().Deserialize();
    // Star vectors lose a last 0 because it looks the same as the padding of an odd count.
    player().NormalStar = {3, 3, 3, 0};
    player().HardStar = {1, 2, 3};
    player().ClearChance = {2, 1, 3};
    player().HellClearChance = {3, 0};
    player().save2Flash();
    const json doc = storedDocument();
    EXPECT_FALSE(doc.contains("_86"));  // an empty vector writes nothing
    Player& again = relaunch();
    EXPECT_EQ(again.NormalStar, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(again.HardStar, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(again.HellStar.empty());
    // Chances keep the padding instead: three values come back as four. A 0 here is a real value,
    // a stage with no chances left.
    EXPECT_EQ(again.ClearChance, (std::vector<int>{2, 1, 3, 0}));
    EXPECT_EQ(again.HellClearChance, (std::vector<int>{3, 0}));
    // Two values share a byte, the second shifted by two bits: 1 + 2 * 4 = 0x09, then 3 with
    // padding = 0x03. Base64 of these two bytes is "CQM=".
    EXPECT_EQ(Player::Serialize4Bits({1, 2, 3}), "CQM=");
}

TEST_F(PlayerStorage, AnAchievementMemberWithoutOneWholeWordGivesFreshLines) {
    player().Deserialize();
    json doc = storedDocument();
    // An achievement takes four bytes, so three bytes hold no whole one. The member is present but
    // yields nothing, and it must count as absent rather than leave the player without
    // achievements.
    doc["_51"] = eng::base64Encode(std::string("\x05\x01\x07", 3));
    // The changed text needs a matching digest, or loading would refuse it before it reached this
    // member.
    storeSigned(doc.dump());
    Player& again = relaunch();
    ASSERT_EQ(again.PrimeMission.size(), 15u);
    EXPECT_EQ(again.PrimeMission[6]->progress, 1);  // a fresh rank line starts at rank 1
    EXPECT_EQ(again.PrimeMission[0]->level, 0);
    // The text is copied before the next relaunch replaces the profile that the reference points
    // to.
    const std::string saved = again.Serialize();
    EXPECT_EQ(relaunch().Serialize(), saved);
}

TEST_F(PlayerStorage, AStageWithoutStarsBeforeOthersKeepsItsPlace) {
    player().Deserialize();
    // 3, 0 | 3, 1 | 3: only the padding of the odd count is dropped.
    player().NormalStar = {3, 0, 3, 1, 3};
    player().HardStar = {2, 0, 2};
    player().save2Flash();
    Player& again = relaunch();
    EXPECT_EQ(again.NormalStar, (std::vector<int>{3, 0, 3, 1, 3}));
    EXPECT_EQ(again.HardStar, (std::vector<int>{2, 0, 2}));
    const std::string saved = again.Serialize();
    EXPECT_EQ(relaunch().Serialize(), saved);
}

TEST_F(PlayerStorage, MembersWithEncodingsOfTheirOwn) {
    player().Deserialize();
    // The comma belongs to the text and must come back unchanged.
    player().ExchangedGiftCodeType = "a1,b";
    player().ActiveTime = 59.9f;
    player().HasRateGame = 7;
    player().PvPRecoverTime = 1234;
    player().hardChapter = 2;
    player().hardMission = 9;
    player().hellChapter = 4;
    player().hellMission = 11;
    player().save2Flash();
    const json doc = storedDocument();
    // Base64 of the text with a closing zero byte: 'a', '1', ',', 'b', 0. The zero must be taken
    // off again on loading, or the codes would not compare equal.
    EXPECT_EQ(doc["_66"], "YTEsYgA=");
    // Whole seconds only: 59.9 is cut to 59, not rounded to 60.
    EXPECT_EQ(doc["_105"], 59);
    EXPECT_EQ(doc["_110"], 1234);
    // From the low byte up: normal chapter and mission, both 1, then hard chapter 2 and hard
    // mission 9.
    EXPECT_EQ(doc["_29"], std::to_string(1 + (1 << 8) + (2 << 16) + (9 << 24)));
    EXPECT_EQ(doc["_85"], std::to_string(11 + 4 * 65536));
    EXPECT_FALSE(doc.contains("_59"));
    EXPECT_FALSE(doc.contains("_64"));

    Player& again = relaunch();
    EXPECT_EQ(again.ExchangedGiftCodeType, "a1,b");
    EXPECT_EQ(again.ActiveTime, 59.0f);
    // The member comes back as a flag, so 7 turns into 1.
    EXPECT_EQ(again.HasRateGame, 1);
    EXPECT_EQ(again.PvPRecoverTime, 1234);
    // Chapter 2 mission 9 is 15 + 9 = 24.
    EXPECT_EQ(again.getHardStage(), 24);
    EXPECT_EQ(again.hellChapter, 4);
    EXPECT_EQ(again.hellMission, 11);
}

TEST_F(PlayerStorage, SeparateKeysAndTheirWriters) {
    player().Deserialize();
    player().VideoCD = 1;
    player().VideoCDTime = 99;
    player().VideoWatchTimes = 4;
    // These values live under keys of their own beside the document, so they can be written
    // without building the whole profile and its digest.
    player().saveVideoCD();
    EXPECT_EQ(store().getIntegerForKey("_98"), 1);
    EXPECT_EQ(store().getIntegerForKey("_99"), 99);
    EXPECT_EQ(store().getIntegerForKey("_103"), 4);
    EXPECT_TRUE(store().hasPendingWrites());  // the video keys wait for the next flush
    CardShopLayer::m_nRefreshPrice = 0;
    // The flag follows from the price: 0 is stored as a free refresh. This writer flushes, which
    // also takes the waiting video keys with it.
    Player::saveFreeRefresh();
    EXPECT_TRUE(store().getBoolForKey("_100"));
    EXPECT_FALSE(store().hasPendingWrites());
    player().updateStamina(-3, false);

    // The price is static and relaunch does not reset it. Setting the normal price first proves
    // that the 0 below comes from the store.
    CardShopLayer::m_nRefreshPrice = CardShopLayer::kRefreshPrice;
    Player& again = relaunch();
    EXPECT_EQ(again.Stamina, 37);
    // No time has passed on the virtual clock, so spending left the boundary at kNow.
    EXPECT_EQ(again.StaminaReviveTime, kNow);
    EXPECT_EQ(again.VideoCDTime, 99);
    EXPECT_EQ(again.VideoWatchTimes, 4);
    EXPECT_EQ(CardShopLayer::m_nRefreshPrice, 0);
}

TEST_F(PlayerStorage, LoadingHoldsRankMineAndMonthCardRules) {
    // Rank 300 is cut to 220 and the cloud id goes with it, the same rule as for experience gains.
    // A mine level of 150 is cut to 100.
    storeSigned(R"({"_7":"1.3","_11":"cloud-id","_13":300,"_19":150,"_43":3,"_53":true})");
    Player& loaded = relaunch();
    EXPECT_EQ(loaded.Rank, 220);
    EXPECT_EQ(loaded.ID, "");
    EXPECT_EQ(loaded.MineLevel, 100);
    // relaunch sets 300 before loading, so 250 can only come from the month card in the document.
    EXPECT_EQ(Player::STAMINA_RECOVER_INTERVAL, 250);
    EXPECT_EQ(loaded.Stamina, 40);  // no stamina key: the default
}

TEST_F(PlayerStorage, AbsentMembersReadAsTheirFallbacks) {
    // A minimal document with a matching digest: it is accepted as a profile, so the members it
    // lacks take their fallbacks and the first-run grants do not apply.
    storeSigned(R"({"_7":"1.3","_85":"0"})");
    Player& loaded = relaunch();
    // Many fallbacks are not zero. Reading an absent member as plain 0 would take away trial
    // chances or set the reward day to a real day.
    EXPECT_EQ(loaded.TrialNoEndChance, 3);
    EXPECT_EQ(loaded.SameUnitCamp, 3);
    EXPECT_EQ(loaded.PvPSpeed, 1);
    EXPECT_EQ(loaded.SkillFireNum, 2);
    EXPECT_EQ(loaded.SkillGetCastleHpNum, 1);
    EXPECT_EQ(loaded.SkillGetMineNum, 1);
    EXPECT_EQ(loaded.FuncIcon, 2);
    EXPECT_EQ(loaded.GetSignInRewardDay, -1);
    EXPECT_TRUE(loaded.FirstTimeLost);
    EXPECT_TRUE(loaded.ShopFirstPurchase);
    EXPECT_FALSE(loaded.IsMusicOn);
    EXPECT_FALSE(loaded.IsSoundOn);
    EXPECT_EQ(loaded.CardSlot, 0);
    EXPECT_EQ(loaded.hellChapter, 1);  // a "HellChapter" of 0 is stage 1 of chapter 1
    EXPECT_EQ(loaded.hellMission, 1);
    // Missions and achievements are rebuilt when absent, but the card collections below stay
    // empty, since starter cards belong to the first run.
    EXPECT_EQ(loaded.Mission.size(), 12u);
    ASSERT_EQ(loaded.PrimeMission.size(), 15u);
    EXPECT_EQ(loaded.PrimeMission[6]->progress, 1);
    EXPECT_TRUE(loaded.CardInBox.empty());
    EXPECT_TRUE(loaded.CardInShop.empty());
}

TEST_F(PlayerStorage, MissionsAndAchievementWordsInBothLayouts) {
    // Daily missions: 0x0B is progress 5 claimed, 0x04 progress 2 unclaimed; the other ten are fresh.
    // Achievement word 0x00000B03 in the current layout: level 3, finished, progress 5.
    const std::string current = R"({"_7":"1.3","_24":"CwQ=","_51":"AwsAAA=="})";
    // In a mission byte, bit 0 is claimed and the rest is progress: 0x0B is 5 * 2 + 1. In an
    // achievement word, the low byte is the level, bit 8 finished and bits 9 on progress: 0x0B03
    // gives 3, true and 5.
    storeSigned(current);
    Player& loaded = relaunch();
    ASSERT_EQ(loaded.Mission.size(), 12u);
    EXPECT_EQ(loaded.Mission[0]->progress, 5);
    EXPECT_TRUE(loaded.Mission[0]->claimed);
    EXPECT_EQ(loaded.Mission[1]->progress, 2);
    EXPECT_FALSE(loaded.Mission[1]->claimed);
    // Missions missing from the end of the member are added with their own type, so the twelfth
    // has type 11.
    EXPECT_EQ(loaded.Mission[11]->type, 11);
    ASSERT_EQ(loaded.PrimeMission.size(), 1u);  // no lines are added on loading
    EXPECT_EQ(loaded.PrimeMission[0]->level, 3);
    EXPECT_TRUE(loaded.PrimeMission[0]->finished);
    EXPECT_EQ(loaded.PrimeMission[0]->progress, 5);

    // The same word in an older profile: bits 0-3 level, bit 4 finished, bits 5 on progress.
    storeSigned(R"({"_7":"1.2","_51":"MwEAAA=="})");  // 0x133: level 3, finished, progress 9
    Player& older = relaunch();
    ASSERT_EQ(older.PrimeMission.size(), 1u);
    EXPECT_EQ(older.PrimeMission[0]->level, 3);
    EXPECT_TRUE(older.PrimeMission[0]->finished);
    EXPECT_EQ(older.PrimeMission[0]->progress, 9);
    // Version and layout have to change together. The word 0x133 under "1.3" would be read with
    // the wrong bits, so saving writes 0x1303 along with the new version.
    older.save2Flash();
    const json doc = storedDocument();
    EXPECT_EQ(doc["_7"], "1.3");
    EXPECT_EQ(doc["_51"], "AxMAAA==");  // level 3, finished, progress 9 in the current layout
}

TEST_F(PlayerStorage, LeaderIsTheCardInTheLowestNormalSlot) {
    // Codes: slot 2 camp 1 index 3; slot 1 camp 2 index 5 (both level 10, 1 star); one in no team.
    const auto code = [](int slot, int camp, int index) {
        return std::to_string(slot + (camp << 9) + (index << 13) + (1 << 17) + (10 << 21));
    };
    // The leader stands last on purpose. Taking the first card, or the first card in a team, would
    // give the wrong one, and so would treating slot 0 as the lowest slot.
    storeSigned(R"({"_7":"1.3","_28":[")" + code(0, 0, 0) + R"(",")" + code(2, 1, 3) + R"(",")" +
                code(1, 2, 5) + R"("]})");
    Player& loaded = relaunch();
    ASSERT_EQ(loaded.CardInBox.size(), 3u);
    EXPECT_EQ(loaded.leaderCamp, 2);
    EXPECT_EQ(loaded.leaderKind, 5);
    EXPECT_EQ(loaded.CardInBox[1]->getSlotIndexByType(0), 2);  // the collection keeps its order
}

TEST_F(PlayerStorage, CardsOfAnOlderVersionLoseTheSoldBitAndSaveInTheCurrentForm) {
    // Bit 46 marks a sold card. It lies beyond 32 bits, so the sum needs a 64-bit type.
    const std::string soldCard = std::to_string(21102592ull + (1ull << 46));
    storeSigned(R"({"_7":"1.3","_73":[")" + soldCard + R"("]})");
    ASSERT_EQ(relaunch().CardInShop.size(), 1u);
    EXPECT_TRUE(player().CardInShop[0]->sold);

    // The same code under version 1.0: the version alone decides whether the bit counts.
    storeSigned(R"({"_7":"1.0","_73":[")" + soldCard + R"("]})");
    ASSERT_EQ(relaunch().CardInShop.size(), 1u);
    EXPECT_FALSE(player().CardInShop[0]->sold);
    player().save2Flash();
    EXPECT_EQ(storedDocument()["_7"], "1.3");
    // The bit must be gone from the saved code, because the document now says 1.3 and the next
    // load would take the card as sold.
    EXPECT_EQ(storedDocument()["_73"], json::array({"21102592"}));
}

TEST_F(PlayerStorage, StoredResearchLevelsAreRecordedAndUnknownOnesIgnored) {
    // Any step from the table will do; taking the first keeps the test free of a fixed level that
    // a change to the table could remove.
    const ResearchItem& step = ResearchItem::AllItems.front();
    const int stored = step.type + step.effect * 64 + step.level * 4096;
    const int unknown = 4 + 0 * 64 + 3 * 4096;  // the fortress has no attack research
    // A negative index means the table has no such step. If one were ever added, the test would
    // stop here instead of failing further down with a misleading result.
    ASSERT_LT(ResearchItem::getIndexOfItems(4, 0, 3), 0);
    storeSigned(R"({"_7":"1.3","_25":[)" + std::to_string(stored) + "," + std::to_string(unknown) + "]}");
    Player& loaded = relaunch();
    // The unknown number must not even create an empty entry for its type, hence the check on
    // size.
    EXPECT_EQ(loaded.Research.size(), 1u);
    EXPECT_EQ(loaded.Research[step.type][step.effect], step.level);
    loaded.save2Flash();
    // What was ignored on loading is also left out of the next save.
    EXPECT_EQ(storedDocument()["_25"], json::array({stored}));
}

// --- Faults that must not cost the profile
// ------------------------------------------------------------------

TEST_F(PlayerStorage, ARefusedDocumentIsSetAsideNeverOverAnEarlierCopy) {
    player().Deserialize();
    // 2000 + 5000 = 7000, an amount that tells this profile from a fresh one at the end of the
    // test.
    player().updateCoin(5000);
    player().save2Flash();
    const std::string good = store().getStringForKey("_0");
    const std::string goodDigest = store().getStringForKey("_1");

    // Truncated: the digest refuses it; the text is kept and the player starts afresh.
    store().setStringForKey("_0", good.substr(0, good.size() / 2));
    Player& first = relaunch();
    EXPECT_EQ(first.getCoin(), 2000);
    EXPECT_EQ(first.CardInBox.size(), 4u);
    EXPECT_EQ(first.Mission.size(), 12u);
    // Each copy is a pair of keys, one for the document and one for its digest, numbered from 1.
    const auto [doc1, digest1] = Player::refusedCopyKeys(1);
    EXPECT_EQ(store().getStringForKey(doc1), good.substr(0, good.size() / 2));
    // The digest is kept as it was found. It belongs to the whole text, so it does not match the
    // shortened copy beside it.
    EXPECT_EQ(store().getStringForKey(digest1), goodDigest);
    // The copy has to be on disk by now, because the fresh profile has already taken its place
    // under "_0".
    EXPECT_FALSE(store().hasPendingWrites());

    // Altered digest of the whole text: the second copy goes beside the first.
    store().setStringForKey("_0", good);
    store().setStringForKey("_1", std::string(32, '0'));
    relaunch();
    const auto [doc2, digest2] = Player::refusedCopyKeys(2);
    EXPECT_EQ(store().getStringForKey(doc2), good);
    // The first copy must stay untouched; a fixed key for copies would have lost it here.
    EXPECT_EQ(store().getStringForKey(doc1), good.substr(0, good.size() / 2));

    // The set-aside document is whole: put back with its digest, it loads as it was.
    store().setStringForKey("_0", store().getStringForKey(doc2));
    store().setStringForKey("_1", goodDigest);
    // The coins from before the damage are back, so setting aside lost nothing of the text.
    EXPECT_EQ(relaunch().getCoin(), 7000);
}

TEST_F(PlayerStorage, AForeignOrBrokenDocumentIsRefusedWithoutCrashing) {
    const std::string cases[] = {"not json at all", "[1,2,3]", "\"text\"",
                                 "{\"_7\":", std::string("\0\xff{", 3)};
    int n = 0;
    for (const std::string& text : cases) {
        storeSigned(text);  // even a right digest cannot make a non-object a profile
        Player& loaded = relaunch();
        EXPECT_EQ(loaded.getCoin(), 2000) << n;
        // Each text is refused in turn and takes the next free number, so the five fill copies 1
        // to 5 exactly as they were stored.
        EXPECT_EQ(store().getStringForKey(Player::refusedCopyKeys(++n).first), text);
    }
    // "_0" now holds the fresh profile saved after the last refusal; without its digest it becomes
    // copy 6.
    store().deleteValueForKey("_1");  // a missing digest refuses a good document too
    relaunch();
    EXPECT_TRUE(store().hasKey(Player::refusedCopyKeys(n + 1).first));
}

// The digest matches, so the document is not refused as a whole. Each member has to cope with a
// wrong type, sign or size by itself, and one bad member must not take the others with it.
TEST_F(PlayerStorage, ARightDigestAroundAbsurdValuesLoadsSafely) {
    const std::string absurd =
        R"({"_7":"1.3","_8":"12x","_10":42,"_13":-5,"_14":1e300,"_15":-77,)"
        R"("_16":99999999999999,"_19":-3,"_24":123,"_51":"@@@@","_26":{"a":1},)"
        R"("_29":"4294967295","_85":"-1","_28":[1,"","abc","18446744073709551615",)"
        R"("999999999999999999999",null,{},"1073610752","0","21102592"],"_73":"nope","_25":[-1,"x",262143,1e20],)"
        R"("_105":-50,"_66":"%%%"})";
    storeSigned(absurd);
    Player& loaded = relaunch();
    // The stored rank is -5 and comes up to the lowest rank.
    EXPECT_EQ(loaded.Rank, 1);
    EXPECT_GE(loaded.getCoin(), 0);
    EXPECT_GE(loaded.getDiamond(), 0);
    EXPECT_EQ(loaded.Name, "");
    EXPECT_GE(loaded.normalChapter, 1);
    // The packed stages are 4294967295, which is 255 in each byte; they must end up within 6
    // chapters of 15 missions.
    EXPECT_LE(loaded.normalChapter, 6);
    EXPECT_GE(loaded.normalMission, 1);
    EXPECT_LE(loaded.normalMission, 15);
    EXPECT_GE(loaded.getHellStage(), 1);
    // 6 * 15 = 90 is the last stage there is.
    EXPECT_LE(loaded.getHellStage(), 90);
    EXPECT_EQ(loaded.Mission.size(), 12u);
    EXPECT_EQ(loaded.ActiveTime, 0.0f);
    // A card without a prototype would fail as soon as something used it, so codes that name no
    // known card have to be dropped on loading.
    for (const auto& card : loaded.CardInBox) EXPECT_NE(card->prototype.get(), nullptr);
    ASSERT_FALSE(loaded.CardInBox.empty());  // the one good code survives beside the bad ones
    EXPECT_EQ(loaded.CardInBox.back()->Serialize(), "21102592");
    // Values brought into range must also be storable, so that a repaired profile does not break
    // again at the next start.
    loaded.save2Flash();  // and the profile saves and loads again
    EXPECT_EQ(relaunch().CardInBox.size(), loaded.CardInBox.size());

    // More missions and achievement lines than there are kinds, every bit set.
    storeSigned(
        R"({"_7":"1.3","_24":"//////////////////////////8=","_51":"//////////////////////////////////////////////////////////////////////////////////////////////////////////8="})");
    Player& crowded = relaunch();
    // Entries beyond the known kinds are cut off: twelve missions and fifteen achievement lines.
    EXPECT_EQ(crowded.Mission.size(), 12u);
    EXPECT_EQ(crowded.PrimeMission.size(), 15u);
    // A byte of 0xFF is claimed plus 127, the largest progress its seven bits can hold.
    EXPECT_EQ(crowded.Mission[11]->progress, 127);
}

}  // namespace
}  // namespace profile_test
