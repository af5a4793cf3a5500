/*
 * Runs the script commands that change or report the player's profile. A `set` or `card` command
 * is first checked in full, against the field table, a short list of members kept elsewhere, or
 * the limits of the unit kind, and a failed check returns an error text without changing anything.
 * A checked command runs at once if the profile is loaded; otherwise it joins one shared queue,
 * which applyPendingProfileArrangements empties in the order given. The apply functions unwrap
 * parsed values without testing them, so they must run only after their check.
 */
#include "data/PlayerDrive.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "battle/Unit.h"
#include "data/Card.h"
#include "data/DailyMission.h"
#include "data/Player.h"
#include "data/PlayerFields.h"
#include "data/PrimeMission.h"
#include "engine/io/KeyValueStore.h"

using json = nlohmann::ordered_json;

namespace {

struct Arrangement {
    std::string name;
    std::vector<std::string> args;
};

std::vector<Arrangement>& pending() {
    static std::vector<Arrangement> arrangements;
    return arrangements;
}

std::optional<int> parseInt(const std::string& text) {
    // strtoll reads an empty text as 0 and leaves `end` on the terminator, which would pass the
    // test below, so it is refused here.
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so a stale ERANGE from an earlier call
    // would refuse a good number.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be a number within int: `12x` stops at the x and fails, and 2147483648
    // fails as one above the largest int.
    if (*end != '\0' || errno == ERANGE || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Matches exactly, case included: `True` or `yes` gives no value, which makes checkSet refuse the
// command.
std::optional<bool> parseFlag(const std::string& text) {
    if (text == "true" || text == "1")
        return true;
    if (text == "false" || text == "0")
        return false;
    return std::nullopt;
}

// Members outside the document's basic information that a script may arrange: the ones stored under
// their own keys, and the campaign progress by its members' names.
struct SeparateMember {
    std::string_view name;
    int Player::*member;
    bool ownKey;  ///< stored under a key of its own rather than in the document
};

// None of these names is in the field table. The chapter and stage members are missing there
// because Serialize packs them into two combined members, so they need no key of their own but do
// need the document saved.
constexpr SeparateMember kSeparateMembers[] = {
    {"Stamina", &Player::Stamina, true},
    {"StaminaReviveTime", &Player::StaminaReviveTime, true},
    {"VideoCD", &Player::VideoCD, true},
    {"VideoCDTime", &Player::VideoCDTime, true},
    {"VideoWatchTimes", &Player::VideoWatchTimes, true},
    {"normalChapter", &Player::normalChapter, false},
    {"normalMission", &Player::normalMission, false},
    {"hardChapter", &Player::hardChapter, false},
    {"hardMission", &Player::hardMission, false},
    {"hellChapter", &Player::hellChapter, false},
    {"hellMission", &Player::hellMission, false},
};

const SeparateMember* separateMember(std::string_view name) {
    for (const SeparateMember& entry : kSeparateMembers) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

bool isText(const PlayerField& field) {
    return field.coding == PlayerFieldCoding::Text || field.coding == PlayerFieldCoding::Base64Text;
}

std::string checkSet(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return "set takes a member and a value";
    const std::string& name = args[0];
    const std::string& value = args[1];
    // Version is in the field table and would pass as text, but Serialize overwrites it with
    // kVersion, so the value would be lost at the save that follows.
    if (name == "Version")
        return "set Version: every save writes the version";
    const PlayerField* field = findPlayerField(name);
    if (!field && !separateMember(name))
        return "set: no profile member named " + name;
    if (field && isText(*field))
        return {};
    // Only the Flag coding takes `true` and `false`. HasRateGame is coded FlagAsNumber and so
    // takes 1 but not `true`, and ActiveTime takes whole numbers, so 1.5 is refused.
    const bool valid = field && field->coding == PlayerFieldCoding::Flag ? parseFlag(value).has_value()
                                                                         : parseInt(value).has_value();
    return valid ? std::string{} : "set " + name + ": not a valid value: " + value;
}

void setBasicField(Player& player, const PlayerField& field, const std::string& value) {
    switch (field.coding) {
        case PlayerFieldCoding::Text:
        case PlayerFieldCoding::Base64Text:
            player.*field.text = value;
            return;
        case PlayerFieldCoding::Flag:
            player.*field.flag = *parseFlag(value);
            return;
        case PlayerFieldCoding::TruncatedFloat:
            player.*field.real = static_cast<float>(*parseInt(value));
            return;
        case PlayerFieldCoding::Number:
        case PlayerFieldCoding::FlagAsNumber:
            break;
    }
    const int number = *parseInt(value);
    // Coin and Diamond are held scrambled in memory, so the plain number is encrypted first;
    // stored as given, it would not read back as the same balance. Comparing member pointers tells
    // these two from the other numbers.
    if (field.number == &Player::Coin) {
        player.Coin = Player::encryptMemoryInt(number);
    } else if (field.number == &Player::Diamond) {
        player.Diamond = Player::encryptMemoryInt(number);
    } else {
        player.*field.number = number;
    }
}

void applySet(const std::vector<std::string>& args) {
    Player& player = *Player::getInstance();
    const std::string& name = args[0];
    if (const PlayerField* field = findPlayerField(name)) {
        setBasicField(player, *field, args[1]);
    } else {
        const SeparateMember& entry = *separateMember(name);
        const int value = *parseInt(args[1]);
        player.*entry.member = value;
        // save2Flash does not write these members, so their key is set here, ahead of the flush
        // that ends save2Flash. Going through saveStamina instead would also move
        // StaminaReviveTime to the present.
        if (entry.ownKey)
            eng::KeyValueStore::getInstance().setIntegerForKey(Player::TAG(name), value);
    }
    player.save2Flash();
}

struct CardArguments {
    int camp = 0, kind = 0, level = 0, stars = 0;
};

std::optional<CardArguments> cardArguments(const std::vector<std::string>& args) {
    if (args.size() != 4)
        return std::nullopt;
    std::optional<int> values[4];
    for (int i = 0; i < 4; ++i) {
        values[i] = parseInt(args[i]);
        if (!values[i])
            return std::nullopt;
    }
    return CardArguments{*values[0], *values[1], *values[2], *values[3]};
}

std::string checkCard(const std::vector<std::string>& args) {
    const auto card = cardArguments(args);
    if (!card)
        return "card takes four numbers: camp, kind, level and stars";
    // The order matters: the star limit is looked up by camp and kind, and the level cap by stars,
    // so each is asked only with values already checked.
    if (!Unit::isValidKind(card->camp, card->kind))
        return "card: no unit kind " + args[0] + " " + args[1];
    if (card->stars < 1 || card->stars > Unit::getMaxStar(card->camp, card->kind)) {
        return "card: stars out of range for the kind: " + args[3];
    }
    // No card of the game stands above the cap of its stars, and the save code has room for no more.
    if (card->level < 1 || card->level > Unit::getLevelCap(card->stars))
        return "card: level out of range for the stars: " + args[2];
    return {};
}

void applyCard(const std::vector<std::string>& args) {
    const CardArguments wanted = *cardArguments(args);
    eng::Ref<Card> card = Card::createMyCard(wanted.camp, wanted.kind, wanted.level, wanted.stars);
    // With no card there is nothing to grant, and the profile is not saved.
    if (!card)
        return;
    Card::addCardToPlayer(card);
    Player::getInstance()->save2Flash();
}

json cardsOf(const Player::CardList& cards) {
    json list = json::array();
    for (const auto& card : cards) {
        // A list of pairs that each begin with a string becomes a JSON object, so each card is one
        // object. `code` is the same value the save stores for the card.
        list.push_back({{"camp", card->prototype->getCamp()},
                        {"kind", card->prototype->getIndex()},
                        {"level", card->prototype->getLevel()},
                        {"stars", card->prototype->getStars()},
                        {"exp", card->exp},
                        {"slot", card->getSlotIndexByType(0)},
                        {"pvpSlot", card->getSlotIndexByType(1)},
                        {"code", card->Serialize()}});
    }
    return list;
}

json basicFieldValue(const Player& player, const PlayerField& field) {
    switch (field.coding) {
        case PlayerFieldCoding::Text:
        case PlayerFieldCoding::Base64Text:
            return player.*field.text;
        case PlayerFieldCoding::Flag:
            return player.*field.flag;
        case PlayerFieldCoding::TruncatedFloat:
            return player.*field.real;
        case PlayerFieldCoding::Number:
        case PlayerFieldCoding::FlagAsNumber:
            break;
    }
    if (field.number == &Player::Coin)
        return player.getCoin();
    if (field.number == &Player::Diamond)
        return player.getDiamond();
    return player.*field.number;
}

// Reports the members as they stand in memory, loaded or not. ordered_json keeps the order of
// insertion, so the keys come out in the same order each time.
std::string profileLine() {
    const Player& player = *Player::getInstance();
    json out = json::object();
    for (const PlayerField& field : playerBasicFields())
        out[std::string(field.name)] = basicFieldValue(player, field);
    for (const SeparateMember& entry : kSeparateMembers) out[std::string(entry.name)] = player.*entry.member;
    out["FullStamina"] = player.getFullStamina();
    out["leaderCamp"] = player.leaderCamp;
    out["leaderKind"] = player.leaderKind;
    out["NormalStar"] = player.NormalStar;
    out["HardStar"] = player.HardStar;
    out["HellStar"] = player.HellStar;
    out["ClearChance"] = player.ClearChance;
    out["HellClearChance"] = player.HellClearChance;
    json missions = json::array();
    // Two plain values make an array, so each mission is [progress, claimed]; the entries of
    // PrimeMission below are [progress, level, finished].
    for (const auto& mission : player.Mission) missions.push_back({mission->progress, mission->claimed});
    out["Mission"] = std::move(missions);
    json lines = json::array();
    for (const auto& line : player.PrimeMission)
        lines.push_back({line->progress, line->level, line->finished});
    out["PrimeMission"] = std::move(lines);
    json research = json::object();
    // Research is flattened to one key per pair: level 4 of type 2, effect 3 appears as "2/3": 4.
    for (const auto& [type, effects] : player.Research) {
        for (const auto& [effect, level] : effects)
            research[std::to_string(type) + "/" + std::to_string(effect)] = level;
    }
    out["Research"] = std::move(research);
    out["CardInBox"] = cardsOf(player.CardInBox);
    out["CardInShop"] = cardsOf(player.CardInShop);
    return out.dump();
}

void arrange(const Arrangement& arrangement) {
    if (arrangement.name == "set") {
        applySet(arrangement.args);
    } else {
        applyCard(arrangement.args);
    }
}

}  // namespace

bool isProfileDriveCommand(const std::string& name) {
    return name == "set" || name == "card" || name == "profile";
}

std::string runProfileDriveCommand(const std::string& name, const std::vector<std::string>& args,
                                   std::string& output) {
    if (name == "profile") {
        output = profileLine();
        return {};
    }
    if (name != "set" && name != "card")
        return "not a profile command: " + name;
    // Checked before the choice to run or wait, so a script learns of a bad command at once and
    // the queue holds only checked ones.
    if (std::string error = name == "set" ? checkSet(args) : checkCard(args); !error.empty())
        return error;
    Arrangement arrangement{name, args};
    // Before loading, a save would write the unloaded profile over the stored one, so the command
    // has to wait.
    if (Player::getInstance()->isLoaded()) {
        arrange(arrangement);
    } else {
        pending().push_back(std::move(arrangement));
    }
    return {};
}

void applyPendingProfileArrangements() {
    // The queue is emptied before the first arrangement runs, so a second call applies nothing
    // twice. Where two set the same member, the later one wins.
    const auto arrangements = std::exchange(pending(), {});
    for (const Arrangement& arrangement : arrangements) arrange(arrangement);
}
