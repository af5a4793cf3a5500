#pragma once

#include "data/Chapter.h"

/// Enemy lists written as in the design tables: "camp:index" pairs separated by ", ", such as
/// "1:2, 0:1, 0:6". The tables keep that form so that each row reads like its source; they are checked
/// when compiled and read into `Chapter::EnemyList` once, at start.
namespace enemy_text {

[[nodiscard]] constexpr bool isDigitIn(char c, char last) {
    return c >= '0' && c <= last;
}

/// Whether `text` is one or more pairs of a camp 0-3 and an index 0-6, separated by ", ".
[[nodiscard]] constexpr bool isWellFormed(const char* text) {
    for (;;) {
        if (!isDigitIn(text[0], '3') || text[1] != ':' || !isDigitIn(text[2], '6'))
            return false;
        text += 3;
        if (*text == '\0')
            return true;
        if (text[0] != ',' || text[1] != ' ')
            return false;
        text += 2;
    }
}

/// The pairs of a well-formed text, in order.
[[nodiscard]] inline Chapter::EnemyList parse(const char* text) {
    Chapter::EnemyList cards;
    for (; *text != '\0'; text += (text[3] == '\0' ? 3 : 5))
        cards.emplace_back(static_cast<Unit::UnitCamp>(text[0] - '0'), text[2] - '0');
    return cards;
}

}  // namespace enemy_text
