/*
 * Describes the record classes in constant tables and checks request bodies against them.
 * readChanges parses a body, finds each member's Field with RecordClass::find and lets readChange
 * or readIncrement make a Change; the first failure refuses the whole body. A Change points into
 * the tables, which live as long as the program. Callers may compare classes by address, since
 * findClass and the accessors return the same constants.
 */
#include "CloudRecords.h"

#include <array>

namespace cloud {
namespace {

constexpr std::array kPlayerFields{
    Field{"Name", FieldType::Text},           Field{"Team", FieldType::Text},
    Field{"LV", FieldType::Integer},          Field{"Score", FieldType::Integer},
    Field{"SurviveTime", FieldType::Integer}, Field{"GearScore", FieldType::Integer},
    Field{"OS", FieldType::Integer},          Field{"Version", FieldType::Integer},
    Field{"VipLV", FieldType::Integer},
};
constexpr std::array kLoginFields{Field{"Counter", FieldType::Integer}};
constexpr std::array kGiftCodeFields{Field{"Code", FieldType::Text}, Field{"Sequence", FieldType::Integer},
                                     Field{"Type", FieldType::Text}};

const RecordClass kPlayer{"Player", kPlayerFields, true};
const RecordClass kLogin{"Login", kLoginFields, true};
// The false is clientCreates, which makes CloudService::create answer 404 for this class.
const RecordClass kGiftCode{"GiftCode", kGiftCodeFields, false};

bool isInteger(const nlohmann::json& value) {
    return value.is_number_integer() || value.is_number_unsigned();
}

/// An integer that SQLite holds: a 64-bit signed value.
bool fitsInteger(const nlohmann::json& value) {
    return value.is_number_integer() || (value.is_number_unsigned() &&
                                         value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX));
}

// Exactly the two members __op and amount are accepted. {"__op": "Increment", "amount": -5} on
// Score yields a Change of -5 with increment set; a text field refuses it.
std::variant<Change, std::string> readIncrement(const Field& field, const nlohmann::json& operation) {
    if (field.type != FieldType::Integer || operation.size() != 2 ||
        operation.value("__op", "") != "Increment" || !operation.contains("amount") ||
        !isInteger(operation["amount"]) || !fitsInteger(operation["amount"]))
        return "bad operation on " + std::string(field.name);
    return Change{&field, operation["amount"], true};
}

std::variant<Change, std::string> readChange(const Field& field, const nlohmann::json& value) {
    // No field stores an object, so one can only be an operation and is handled before the type
    // checks.
    if (value.is_object())
        return readIncrement(field, value);
    // Fractions, booleans, null and arrays match neither this case nor the next and end in the
    // error.
    if (field.type == FieldType::Text && value.is_string() &&
        value.get_ref<const std::string&>().size() <= kMaxTextLength)
        return Change{&field, value};
    if (field.type == FieldType::Integer && isInteger(value) && fitsInteger(value))
        return Change{&field, value};
    return "bad value for " + std::string(field.name);
}

}  // namespace

const Field* RecordClass::find(std::string_view field) const {
    for (const Field& known : fields)
        if (known.name == field)
            return &known;
    return nullptr;
}

const RecordClass& playerClass() {
    return kPlayer;
}
const RecordClass& loginClass() {
    return kLogin;
}
const RecordClass& giftCodeClass() {
    return kGiftCode;
}

const RecordClass* findClass(std::string_view name) {
    for (const RecordClass* known : {&kPlayer, &kLogin, &kGiftCode})
        if (known->name == name)
            return known;
    return nullptr;
}

std::variant<std::vector<Change>, std::string> readChanges(const RecordClass& recordClass,
                                                           std::string_view body) {
    const nlohmann::json object = nlohmann::json::parse(body, nullptr, false);
    if (!object.is_object())
        return std::string("the body is not a JSON object");
    std::vector<Change> changes;
    // An empty object gives an empty list, which is not an error. A parsed object holds a name
    // once, so a field yields at most one change.
    for (const auto& [name, value] : object.items()) {
        const Field* field = recordClass.find(name);
        if (!field)
            return "unknown field " + name;
        auto change = readChange(*field, value);
        if (auto* error = std::get_if<std::string>(&change))
            return *error;
        changes.push_back(std::get<Change>(std::move(change)));
    }
    return changes;
}

}  // namespace cloud
