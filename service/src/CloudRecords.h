#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cloud {

enum class FieldType { Text, Integer };

struct Field {
    std::string_view name;
    FieldType type;
};

/// A record class: its name in the address and the fields a record may hold besides "objectId",
/// "createdAt" and "updatedAt". The names are the table's column names; nothing else ever reaches SQL.
struct RecordClass {
    std::string_view name;
    std::span<const Field> fields;
    /// Whether a client may create records of it (gift codes are added by the service's own command).
    bool clientCreates;

    [[nodiscard]] const Field* find(std::string_view field) const;
};

[[nodiscard]] const RecordClass& playerClass();
[[nodiscard]] const RecordClass& loginClass();
[[nodiscard]] const RecordClass& giftCodeClass();
/// The class of an address's class name, or null.
[[nodiscard]] const RecordClass* findClass(std::string_view name);

/// One field of a request body: a value to store, or an amount to add atomically.
struct Change {
    const Field* field;
    nlohmann::json value;  // a text or an integer
    bool increment = false;
};

/// The longest text a field holds, in bytes.
constexpr std::size_t kMaxTextLength = 2048;

/// The changes of a POST or PUT body: a JSON object of known fields, each a value of the field's type or,
/// for an integer, {"__op": "Increment", "amount": n}. The error text when the body is not that.
[[nodiscard]] std::variant<std::vector<Change>, std::string> readChanges(const RecordClass& recordClass,
                                                                         std::string_view body);

}  // namespace cloud
