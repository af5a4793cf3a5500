/*
 * Converts between UTF-8 and code points, putting the replacement character in place of whatever
 * is not valid.
 */
#include "engine/text/Utf8.h"

#include <iterator>

#include <utf8.h>

namespace eng {

std::u32string decodeUtf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid), kReplacementCharacter);
    std::u32string out;
    out.reserve(valid.size());
    // The unchecked decoder does not validate its input, so it must read the repaired copy, never
    // the original text.
    utf8::unchecked::utf8to32(valid.begin(), valid.end(), std::back_inserter(out));
    return out;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = kReplacementCharacter;
        utf8::unchecked::append(c, std::back_inserter(out));
    }
    return out;
}

}  // namespace eng
