#include <string>
#include <vector>

#include "cloud/Networker.h"
#include "data/Player.h"
#include "util/Util.h"

namespace {
const std::wstring& anyOf(const std::vector<std::wstring>& table) {
    return table[static_cast<std::size_t>(Util::random(0, static_cast<int>(table.size()) - 1))];
}
}  // namespace

std::string Player::createPlayerName() const {
    // The Chinese pair is drawn in both languages, so that a name draws the same numbers whatever the
    // language.
    std::wstring name = anyOf(Networker::PREFIX_NAME);
    name += anyOf(Networker::SUFFIX_NAME);
    if (Util::sUseEnglish) {
        name = anyOf(Networker::PREFIX_NAME_EN);
        name += anyOf(Networker::SUFFIX_NAME_EN);
    }
    return Util::ws2Utf8(name);
}
