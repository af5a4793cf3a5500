#pragma once

#include <string>

namespace data_test {

/// A list of enemy cards as "camp:index, camp:index", in order.
template <class Cards>
std::string pairs(const Cards& cards) {
    std::string text;
    for (const auto& [camp, index] : cards)
        text += (text.empty() ? "" : ", ") + std::to_string(camp) + ":" + std::to_string(index);
    return text;
}

}  // namespace data_test
