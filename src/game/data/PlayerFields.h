#pragma once

#include <span>
#include <string_view>

#include "data/Player.h"

/// How one member of the profile's basic information is written in the stored document.
enum class PlayerFieldCoding {
    Number,          ///< an int32 member as a number (`Coin` and `Diamond` as held, scrambled)
    Flag,            ///< a bool member as true or false
    Text,            ///< a byte string as a string
    Base64Text,      ///< a byte string as the Base64 of its bytes and one zero byte
    TruncatedFloat,  ///< a float member as a number cut toward zero
    FlagAsNumber,    ///< an int32 member that reads back as 0 or 1
};

/// One member of the basic information: its storage name (whose `Player::TAG` is its key), how it is
/// written, where it lives and what it reads as when the document lacks it.
struct PlayerField {
    std::string_view name;
    PlayerFieldCoding coding;
    int Player::*number = nullptr;
    bool Player::*flag = nullptr;
    std::string Player::*text = nullptr;
    float Player::*real = nullptr;
    int fallback = 0;
};

/// The basic information in the order it is written and read.
[[nodiscard]] std::span<const PlayerField> playerBasicFields();
/// The field of a storage name, null when the basic information has none.
[[nodiscard]] const PlayerField* findPlayerField(std::string_view name);
