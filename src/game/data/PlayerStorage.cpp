/*
 * Turns the player's profile into one JSON document and back, and keeps it in the key-value store
 * beside a digest of its text. Each group of members has a writer and a reader that must agree on
 * keys, bit widths and byte order. Loading compares the digest before it fills any member; a
 * document that fails is copied to numbered keys and a first-run profile takes its place. Stamina,
 * the video counters and the free refresh live under keys of their own and are saved apart from
 * the document. Loading ends by marking the profile loaded and running the script commands that
 * waited.
 */
#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "battle/Unit.h"
#include "data/Card.h"
#include "data/DailyMission.h"
#include "data/Player.h"
#include "data/PlayerDrive.h"
#include "data/PlayerFields.h"
#include "data/PrimeMission.h"
#include "data/Research.h"
#include "engine/io/Base64.h"
#include "engine/io/KeyValueStore.h"
#include "engine/system/Clock.h"
#include "shop/CardShopLayer.h"
#include "shop/ShopLayer.h"
#include "util/JSONHelper.h"

using json = nlohmann::ordered_json;

namespace {

constexpr int kMonthCardRecoverInterval = 250;
constexpr int kDefaultStamina = 40;
constexpr int kMaxChapter = 6;
constexpr int kStagesPerChapter = 15;
constexpr int kByte = 256;
// A factor, not a bit count: chapter 2, stage 7 is stored as 2 * 65536 + 7 = 131079.
constexpr int kHellChapterShift = 65536;
// A stored research level: type and effect in 6 bits each, then the level in 4.
constexpr int kFieldBits = 6;
constexpr int kFieldMask = (1 << kFieldBits) - 1;
constexpr int kLevelMask = 0xF;

// Achievement words: the current layout, and the one of profiles written before it.
constexpr int kPrimeLevelBits = 8, kPrimeOldLevelBits = 4;

eng::KeyValueStore& store() {
    return eng::KeyValueStore::getInstance();
}

std::string keyOf(std::string_view name) {
    return Player::TAG(name);
}

// Readers of one member that never throw: a member that does not convert reads as absent, and numbers are
// held to the int32 range.
const json* member(const json& doc, std::string_view name) {
    if (!doc.is_object())
        return nullptr;
    const auto it = doc.find(keyOf(name));
    return it == doc.end() ? nullptr : &*it;
}

int clampToInt(long long value) {
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Accepts several forms of a number, since the chapter words are written as text while research
// levels are plain numbers. Arrays, objects and null give no value.
std::optional<long long> numberOf(const json& value) {
    if (value.is_number_integer())
        return value.get<long long>();
    if (value.is_number_unsigned()) {
        return static_cast<long long>(std::min<unsigned long long>(value.get<unsigned long long>(),
                                                                   std::numeric_limits<long long>::max()));
    }
    if (value.is_number_float()) {
        const double real = value.get<double>();
        // Infinity and NaN have no integer value. A finite number is clamped just inside the long
        // long range, because casting a larger one is undefined.
        if (!std::isfinite(real))
            return std::nullopt;
        return static_cast<long long>(std::clamp(real, -9.0e18, 9.0e18));
    }
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text.empty())
            return std::nullopt;
        char* end = nullptr;
        errno = 0;
        const long long parsed = std::strtoll(text.c_str(), &end, 10);
        // Text counts only when digits were read and nothing follows them: `15` gives 15, while
        // `x` and `15a` give no value.
        if (end == text.c_str() || *end != '\0')
            return std::nullopt;
        return parsed;
    }
    return std::nullopt;
}

int readNumber(const json& doc, std::string_view name, int fallback) {
    return JSONHelper::optInt(doc, keyOf(name), fallback);
}

bool readFlag(const json& doc, std::string_view name, bool fallback) {
    return JSONHelper::optBool(doc, keyOf(name), fallback);
}

std::string readText(const json& doc, std::string_view name) {
    const json* value = member(doc, name);
    return value && value->is_string() ? value->get<std::string>() : std::string{};
}

std::vector<std::uint8_t> readBytes(const json& doc, std::string_view name) {
    return eng::base64Decode(readText(doc, name));
}

// Undoes the zero byte that withZeroByte adds: `ab` is stored as three bytes and read back up to
// the zero. Bytes without a zero are taken whole.
std::string textUpToZero(const std::vector<std::uint8_t>& bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return {bytes.begin(), end};
}

std::string withZeroByte(const std::string& text) {
    std::string bytes = text;
    bytes.push_back('\0');
    return eng::base64Encode(bytes);
}

// The purchases the host reported and no screen has granted yet. A member added after the numbered ones, so
// profiles written before it read as holding none.
constexpr const char* kWaitingPaymentsKey = "WaitingPayments";

void writeWaitingPayments(json& doc) {
    // An empty list writes no member at all, and the key is the plain word rather than a TAG
    // number.
    const std::vector<int> waiting = ShopLayer::s_paymentsDone.toSave();
    if (!waiting.empty())
        doc[kWaitingPaymentsKey] = waiting;
}

void readWaitingPayments(const json& doc) {
    std::vector<int> waiting;
    const auto it = doc.find(kWaitingPaymentsKey);
    if (it != doc.end() && it->is_array()) {
        for (const json& element : *it) {
            const auto value = numberOf(element);
            if (value && *value >= 0 && *value <= std::numeric_limits<int>::max())
                waiting.push_back(static_cast<int>(*value));
        }
    }
    ShopLayer::s_paymentsDone.restore(waiting);
}

}  // namespace

// --- Keys and digest ---

std::string Player::TAG(std::string_view name) {
    // The key is the name's position in JSON_TAG: the eighth entry is stored as `_7`. Inserting or
    // moving an entry there would shift the keys of existing profiles, so new names belong at the
    // end. A name not in the table gets the table's length as its number, so two such names would
    // share a key.
    const auto it = std::find(JSON_TAG.begin(), JSON_TAG.end(), name);
    return "_" + std::to_string(it - JSON_TAG.begin());
}

// Gives the MD5 of the text followed by the salt, as 32 lowercase hex digits. Deserialize compares
// this with the stored digest, so a change to the salt, its place or the letter case would make
// existing profiles be refused.
std::string Player::EncodeMD5String(const std::string& text) const {
    const std::string salted = text + digestSalt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(salted.data(), salted.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0xF]);
    }
    return hex;
}

std::pair<std::string, std::string> Player::refusedCopyKeys(int n) {
    const std::string suffix = "_refused_" + std::to_string(n);
    return {TAG("Player") + suffix, TAG("PlayerMD5") + suffix};
}

// --- Writing ---

void Player::save2Flash() {
    // Serialized once, with the digest taken from that same text: the next load refuses a document
    // whose digest does not match it.
    const std::string document = Serialize();
    store().setStringForKey(TAG("Player"), document);
    store().setStringForKey(TAG("PlayerMD5"), EncodeMD5String(document));
    store().flush();
}

std::string Player::Serialize() {
    // Set before anything is written, because DeserializePrimeMissions picks the bit layout by the
    // stored version and SerializePrimeMissions writes only the current one.
    Version = kVersion;
    json doc = json::object();
    SerializeBasicInfo(doc);
    SerializeDailyMissions(doc);
    SerializePrimeMissions(doc);
    SerializeStar(doc);
    SerializeClearChanceNum(doc);
    SerializeChapter(doc);
    SerializeCards(doc);
    SerializeCardsInShop(doc);
    SerializeResearchState(doc);
    writeWaitingPayments(doc);
    return doc.dump();
}

void Player::SerializeBasicInfo(json& doc) {
    for (const PlayerField& field : playerBasicFields()) {
        json& value = doc[keyOf(field.name)];
        switch (field.coding) {
            case PlayerFieldCoding::Number:
            case PlayerFieldCoding::FlagAsNumber:
                value = this->*field.number;
                break;
            case PlayerFieldCoding::Flag:
                value = this->*field.flag;
                break;
            case PlayerFieldCoding::Text:
                value = this->*field.text;
                break;
            case PlayerFieldCoding::Base64Text:
                value = withZeroByte(this->*field.text);
                break;
            case PlayerFieldCoding::TruncatedFloat: {
                const float real = this->*field.real;
                // A NaN or infinite value is stored as 0. The clamp to 3e9 keeps the cast within
                // long long yet lies outside int, so clampToInt sets the final limit: 12.9 becomes
                // 12, and 4e9 becomes 2147483647.
                value = std::isfinite(real)
                            ? clampToInt(static_cast<long long>(std::clamp(real, -3e9f, 3e9f)))
                            : 0;
                break;
            }
        }
    }
}

void Player::SerializeDailyMissions(json& doc) {
    std::string bytes;
    for (const auto& mission : Mission) {
        // Bit 0 is the claimed flag and the upper seven bits the progress, so a claimed mission at
        // 3 is 1 | 6 = 7. Only progress from 0 to 127 fits. On reading, the byte's place gives the
        // mission's type.
        bytes.push_back(static_cast<char>((mission->claimed ? 1 : 0) | (mission->progress << 1)));
    }
    doc[keyOf("Mission")] = eng::base64Encode(bytes);
}

void Player::SerializePrimeMissions(json& doc) {
    std::string bytes;
    for (const auto& line : PrimeMission) {
        // Level fills bits 0 to 7, finished is bit 8 and progress starts at bit 9: level 2,
        // finished, progress 5 gives 2 + 256 + 2560 = 2818.
        const std::uint32_t word = (static_cast<std::uint32_t>(line->level) & 0xFF) |
                                   (line->finished ? 1u << kPrimeLevelBits : 0u) |
                                   (static_cast<std::uint32_t>(line->progress) << (kPrimeLevelBits + 1));
        // Lowest byte first, whatever the machine's byte order: 2818 becomes 02 0B 00 00.
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((word >> (8 * b)) & 0xFF));
    }
    doc[keyOf("PrimeMission")] = eng::base64Encode(bytes);
}

// Packs two values of 0 to 3 into each byte, the first in bits 0 and 1, the second in bits 2 and
// 3: {3, 1, 2} gives the bytes 7 and 2. An odd count leaves the last second place 0, which looks
// the same as a stored 0.
std::string Player::Serialize4Bits(const std::vector<int>& values) {
    std::string bytes;
    for (std::size_t i = 0; i < values.size(); i += 2) {
        int byte = values[i] & 3;
        if (i + 1 < values.size())
            byte |= (values[i + 1] & 3) << 2;
        bytes.push_back(static_cast<char>(byte));
    }
    return eng::base64Encode(bytes);
}

namespace {
void writePairPacked(json& doc, std::string_view name, const std::vector<int>& values) {
    if (!values.empty())
        doc[keyOf(name)] = Player::Serialize4Bits(values);
}
}  // namespace

void Player::SerializeStar(json& doc) {
    writePairPacked(doc, "NormalStar", NormalStar);
    writePairPacked(doc, "HardStar", HardStar);
    writePairPacked(doc, "HellStar", HellStar);
}

void Player::SerializeClearChanceNum(json& doc) {
    writePairPacked(doc, "ClearChance", ClearChance);
    writePairPacked(doc, "HellClearChance", HellClearChance);
}

void Player::SerializeChapter(json& doc) {
    // Each value is cut to its low byte so that none spills into its neighbour. Normal 2-5 and
    // hard 1-3 give 2 + 1280 + 65536 + 50331648 = 50398466.
    const auto low = [](int value) { return static_cast<std::uint32_t>(value) & 0xFF; };
    const std::uint32_t chapter =
        low(normalChapter) | low(normalMission) << 8 | low(hardChapter) << 16 | low(hardMission) << 24;
    const long long hell =
        static_cast<long long>(hellMission) + static_cast<long long>(hellChapter) * kHellChapterShift;
    doc[keyOf("Chapter")] = std::to_string(chapter);
    doc[keyOf("HellChapter")] = std::to_string(hell);
}

namespace {
json cardCodes(const Player::CardList& cards) {
    json codes = json::array();
    for (const auto& card : cards) codes.push_back(card->Serialize());
    return codes;
}
}  // namespace

void Player::SerializeCards(json& doc) {
    doc[keyOf("CardInBox")] = cardCodes(CardInBox);
}

void Player::SerializeCardsInShop(json& doc) {
    doc[keyOf("CardInShop")] = cardCodes(CardInShop);
}

void Player::SerializeResearchState(json& doc) {
    json levels = json::array();
    for (const auto& [type, effects] : Research) {
        for (const auto& [effect, level] : effects) {
            // Type 2, effect 3, level 4 gives 2 + 192 + 16384 = 16578. The masks leave room for
            // types and effects up to 63 and levels up to 15.
            levels.push_back((type & kFieldMask) | (effect & kFieldMask) << kFieldBits |
                             (level & kLevelMask) << (2 * kFieldBits));
        }
    }
    if (!levels.empty())
        doc[keyOf("Research")] = std::move(levels);
}

void Player::saveVideoCD() {
    store().setIntegerForKey(TAG("VideoCD"), VideoCD);
    store().setIntegerForKey(TAG("VideoCDTime"), VideoCDTime);
    store().setIntegerForKey(TAG("VideoWatchTimes"), VideoWatchTimes);
}

void Player::saveFreeRefresh() {
    // Only whether the price is zero is kept; on loading, a stored true sets the price to 0 and a
    // false leaves it alone.
    store().setBoolForKey(TAG("FreeRefresh"), CardShopLayer::m_nRefreshPrice == 0);
    store().flush();
}

void Player::saveStamina() {
    store().setIntegerForKey(TAG("Stamina"), Stamina);
    const std::int64_t now = eng::wallclock::seconds();
    // Rounds the present down to a whole multiple of the interval: with 250, second 1130 gives
    // 1000. Saving stamina therefore also moves the revive time.
    StaminaReviveTime = static_cast<int>(now - now % STAMINA_RECOVER_INTERVAL);
    store().setIntegerForKey(TAG("StaminaReviveTime"), StaminaReviveTime);
    store().flush();
}

// --- Reading ---

void Player::Deserialize() {
    const std::string document = store().getStringForKey(TAG("Player"));
    if (document.empty()) {
        buildFirstRunProfile();
    } else {
        const std::string digest = store().getStringForKey(TAG("PlayerMD5"));
        // With exceptions off, malformed text yields a discarded value, which is no object and so
        // takes the refusal path below.
        json doc = json::parse(document, nullptr, false);
        if (EncodeMD5String(document) != digest || !doc.is_object()) {
            // The player's months of play may still be in there: keep the text for recovery.
            setRefusedDocumentAside(document, digest);
            buildFirstRunProfile();
        } else {
            // Basic information comes first: it sets Version, which DeserializePrimeMissions needs
            // to choose its layout. Several readers append to their lists, so those lists must be
            // empty at this point.
            DeserializeBasicInfo(doc);
            DeserializeDailyMissions(doc);
            DeserializePrimeMissions(doc);
            DeserializeStar(doc);
            DeserializeClearChanceNum(doc);
            DeserializeChapter(doc);
            DeserializeCards(doc);
            DeserializeCardsInShop(doc);
            DeserializeResearchState(doc);
            readWaitingPayments(doc);
            readSeparateKeys();
        }
    }
    // Set before the waiting commands run, so that a command given from now on applies at once
    // instead of joining the queue.
    loaded_ = true;
    applyPendingProfileArrangements();
}

// Must run before buildFirstRunProfile, whose save overwrites the document and whose flush also
// covers the keys set here. A number is taken only if neither of its two keys exists, so with
// copies 1 and 2 present the next is 3 and no earlier copy is lost.
void Player::setRefusedDocumentAside(const std::string& document, const std::string& digest) {
    int n = 1;
    while (store().hasKey(refusedCopyKeys(n).first) || store().hasKey(refusedCopyKeys(n).second)) ++n;
    const auto [documentKey, digestKey] = refusedCopyKeys(n);
    store().setStringForKey(documentKey, document);
    store().setStringForKey(digestKey, digest);
}

void Player::buildFirstRunProfile() {
    updateCoin(2000);
    updateDiamond(20);
    genInitialCards();
    Name = createPlayerName();
    createFreshDailyMissions(0);
    createFreshPrimeMissions();
    save2Flash();
    // The first login registers the profile with the cloud; nobody waits for it.
    cloudLogin([](bool, void*) {}, nullptr);
}

void Player::DeserializeBasicInfo(const json& doc) {
    for (const PlayerField& field : playerBasicFields()) {
        switch (field.coding) {
            case PlayerFieldCoding::Number:
                this->*field.number = readNumber(doc, field.name, field.fallback);
                break;
            case PlayerFieldCoding::FlagAsNumber:
                this->*field.number = readFlag(doc, field.name, field.fallback != 0) ? 1 : 0;
                break;
            case PlayerFieldCoding::Flag:
                this->*field.flag = readFlag(doc, field.name, field.fallback != 0);
                break;
            case PlayerFieldCoding::Text:
                this->*field.text = readText(doc, field.name);
                break;
            case PlayerFieldCoding::Base64Text:
                this->*field.text = textUpToZero(readBytes(doc, field.name));
                break;
            case PlayerFieldCoding::TruncatedFloat:
                this->*field.real = static_cast<float>(readNumber(doc, field.name, field.fallback));
                break;
        }
    }
    applyLoadedLimits();
    // A profile that never heard back from its first login registers again; nobody waits for it.
    if (LoginCounter < 1)
        cloudLogin([](bool, void*) {}, nullptr);
    // saveStamina rounds by this shared interval, so the switch has to happen on loading, before
    // stamina is next saved.
    if (MonthPay)
        STAMINA_RECOVER_INTERVAL = kMonthCardRecoverInterval;
}

void Player::applyLoadedLimits() {
    // A rank above the limit is cut and the ID cleared with it, whereas a rank below 1 is only
    // raised to 1.
    if (Rank > kMaxRank) {
        Rank = kMaxRank;
        ID.clear();
    }
    Rank = std::max(Rank, 1);
    MineLevel = std::min(MineLevel, kMaxMineLevel);
    // A stored balance is never negative; a foreign or damaged one could be.
    if (getCoin() < 0)
        Coin = 0;
    if (getDiamond() < 0)
        Diamond = 0;
    ActiveTime = std::clamp(ActiveTime, 0.0f, kMaxActiveTime);
}

void Player::DeserializeDailyMissions(const json& doc) {
    const auto bytes = readBytes(doc, "Mission");
    for (std::size_t type = 0; type < bytes.size() && type < kDailyMissionCount; ++type) {
        auto mission = std::make_shared<DailyMission>(static_cast<int>(type));
        mission->claimed = (bytes[type] & 1) != 0;
        mission->progress = bytes[type] >> 1;
        Mission.push_back(std::move(mission));
    }
    // Fills in the types the document lacked: with three bytes stored, types 0 to 2 are loaded and
    // those from 3 on are fresh. A full list is left as it is.
    createFreshDailyMissions(Mission.size());
}

void Player::createFreshDailyMissions(std::size_t from) {
    for (std::size_t type = from; type < kDailyMissionCount; ++type) {
        Mission.push_back(std::make_shared<DailyMission>(static_cast<int>(type)));
    }
}

void Player::createFreshPrimeMissions() {
    for (int type = 0; type < kPrimeMissionCount; ++type) {
        auto line = std::make_shared<::PrimeMission>(type);
        if (type == ::PrimeMission::RANK_LEVEL)
            line->progress = 1;
        PrimeMission.push_back(std::move(line));
    }
}

void Player::DeserializePrimeMissions(const json& doc) {
    const auto bytes = readBytes(doc, "PrimeMission");
    // Without one whole word (a damaged member) the profile would have no lines at all, and save none, so
    // that the next launch made them fresh: they are made fresh now.
    if (bytes.size() < 4) {
        createFreshPrimeMissions();
        return;
    }
    // With the 4-bit level, finished is bit 4 and progress starts at bit 5, so level 2, finished,
    // progress 5 is 2 + 16 + 160 = 178. Read with 8 bits, that word would come out as level 178,
    // unfinished, with no progress.
    const int levelBits = Version == kVersion ? kPrimeLevelBits : kPrimeOldLevelBits;
    for (std::size_t i = 0; i + 4 <= bytes.size() && i / 4 < kPrimeMissionCount; i += 4) {
        // The bytes promote to int, so the highest one is made unsigned before its shift; from 128
        // up it would otherwise reach the sign bit.
        const std::uint32_t word = bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 |
                                   static_cast<std::uint32_t>(bytes[i + 3]) << 24;
        auto line = std::make_shared<::PrimeMission>(static_cast<int>(i / 4));
        line->level = static_cast<int>(word & ((1u << levelBits) - 1));
        line->finished = (word >> levelBits & 1) != 0;
        line->progress = static_cast<int>(word >> (levelBits + 1));
        PrimeMission.push_back(std::move(line));
    }
}

// Appends up to two values for each byte. The bytes 7 and 2 give {3, 1, 2} with `dropZeroSecond`
// and {3, 1, 2, 0} without it, so the flag decides whether a final 0 counts as padding or as a
// value.
void Player::Deserialize4Bits(const std::string& text, std::vector<int>& values, bool dropZeroSecond) {
    const std::vector<std::uint8_t> bytes = eng::base64Decode(text);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        values.push_back(bytes[i] & 3);
        const int second = bytes[i] >> 2 & 3;
        // Only the last pair's second 0 can be the padding of an odd count; a 0 before it is a value, and
        // dropping it would move every later value one place down.
        if (second != 0 || !dropZeroSecond || i + 1 < bytes.size())
            values.push_back(second);
    }
}

void Player::DeserializeStar(const json& doc) {
    Deserialize4Bits(readText(doc, "NormalStar"), NormalStar, true);
    Deserialize4Bits(readText(doc, "HardStar"), HardStar, true);
    Deserialize4Bits(readText(doc, "HellStar"), HellStar, true);
}

void Player::DeserializeClearChanceNum(const json& doc) {
    Deserialize4Bits(readText(doc, "ClearChance"), ClearChance, false);
    Deserialize4Bits(readText(doc, "HellClearChance"), HellClearChance, false);
}

namespace {
// A stored stage outside the campaign (a damaged or foreign save) would index past the stage tables.
void holdToCampaign(int& chapter, int& stage) {
    chapter = std::clamp(chapter, 1, kMaxChapter);
    stage = std::clamp(stage, 1, kStagesPerChapter);
}
}  // namespace

void Player::DeserializeChapter(const json& doc) {
    if (const json* value = member(doc, "Chapter")) {
        if (const auto number = numberOf(*value)) {
            // Undoes the packing in SerializeChapter: 50398466 splits into 2, 5, 1 and 3.
            const auto bits = static_cast<std::uint32_t>(*number);
            normalChapter = bits & 0xFF;
            normalMission = bits >> 8 & 0xFF;
            hardChapter = bits >> 16 & 0xFF;
            hardMission = bits >> 24 & 0xFF;
        }
    }
    if (const json* value = member(doc, "HellChapter")) {
        if (const auto number = numberOf(*value)) {
            const long long v = *number;
            hellChapter = v < kHellChapterShift ? 1 : clampToInt(v / kHellChapterShift);
            // For a negative value % gives a negative remainder; adding 256 and taking it again
            // keeps the result in 0 to 255. A stored -1 becomes 255, which is then held to 15.
            hellMission = static_cast<int>(((v % kByte) + kByte) % kByte);
            if (hellMission == 0)
                hellMission = 1;
        }
    }
    // Runs even when both members are missing, so the values leave here with chapters in 1 to 6
    // and stages in 1 to 15.
    holdToCampaign(normalChapter, normalMission);
    holdToCampaign(hardChapter, hardMission);
    holdToCampaign(hellChapter, hellMission);
}

namespace {
void readCards(const json& doc, std::string_view name, Player::CardList& cards) {
    const json* codes = member(doc, name);
    if (!codes || !codes->is_array())
        return;
    for (const json& code : *codes) {
        eng::Ref<Card> card = Card::create();
        // A code that does not deserialize is skipped, and the cards after it still load in their
        // order.
        if (card && card->Deserialize(code))
            cards.push_back(card);
    }
}
}  // namespace

void Player::DeserializeCards(const json& doc) {
    readCards(doc, "CardInBox", CardInBox);
    // The leader is not stored in the document, so it is worked out again once the cards are in.
    chooseLeaderFromCards();
}

void Player::chooseLeaderFromCards() {
    const Card* leader = nullptr;
    for (const auto& card : CardInBox) {
        const int slot = card->getSlotIndexByType(0);
        // Only slots from 1 up count, and the lowest wins: with slots 0, 3 and 1 the third card
        // leads. On a tie the earlier card stays.
        if (slot >= 1 && (!leader || slot < leader->getSlotIndexByType(0)))
            leader = card;
    }
    if (!leader)
        return;
    leaderCamp = leader->prototype->getCamp();
    leaderKind = leader->prototype->getIndex();
}

void Player::DeserializeCardsInShop(const json& doc) {
    readCards(doc, "CardInShop", CardInShop);
}

void Player::DeserializeResearchState(const json& doc) {
    const json* levels = member(doc, "Research");
    if (!levels || !levels->is_array())
        return;
    for (const json& element : *levels) {
        const auto value = numberOf(element);
        if (!value || *value < 0)
            continue;
        const int type = static_cast<int>(*value & kFieldMask);
        const int effect = static_cast<int>(*value >> kFieldBits & kFieldMask);
        const int level = static_cast<int>(*value >> (2 * kFieldBits) & kLevelMask);
        ResearchItem* item = ResearchItem::itemAt(ResearchItem::getIndexOfItems(type, effect, level));
        if (!item)
            continue;  // a stored level that names no step
        // The document holds only the levels, so the two calls below apply each one anew on every
        // load.
        Research[type][effect] = level;
        research4Cards(item, true);
        item->applyResearch2Fort(true);
    }
}

void Player::readSeparateKeys() {
    // A missing key gives 40, and a negative stored value becomes 0.
    Stamina = std::max(0, store().getIntegerForKey(TAG("Stamina"), kDefaultStamina));
    StaminaReviveTime = store().getIntegerForKey(TAG("StaminaReviveTime"), StaminaReviveTime);
    VideoCD = store().getIntegerForKey(TAG("VideoCD"), 0);
    VideoCDTime = store().getIntegerForKey(TAG("VideoCDTime"), 0);
    VideoWatchTimes = store().getIntegerForKey(TAG("VideoWatchTimes"), 0);
    if (store().getBoolForKey(TAG("FreeRefresh"), false))
        CardShopLayer::m_nRefreshPrice = 0;
}
