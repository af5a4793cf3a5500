/*
 * Keeps the committed text and the pending composition as valid UTF-8 by running outside strings
 * through sanitizeUtf8 before they are stored. Counting, cutting and deleting rely on that: they
 * use the unchecked utf8 functions, which can run past the end on malformed bytes.
 */
#include "engine/ui/TextEntry.h"

#include <utf8.h>
#include <iterator>

namespace eng::ui {

std::string sanitizeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto it = text.begin();
    while (it != text.end()) {
        auto start = it;
        try {
            utf8::next(it, text.end());
            out.append(start, it);
        } catch (const utf8::exception&) {
            // For the bytes E4 41 the lone lead byte fails and is skipped, and 41 is then read as
            // the character A.
            it = start + 1;  // drop one byte and resynchronise
        }
    }
    return out;
}

std::size_t utf8Length(std::string_view text) {
    return static_cast<std::size_t>(utf8::unchecked::distance(text.begin(), text.end()));
}

namespace {

/// The first `characters` code points of valid UTF-8.
std::string_view firstCharacters(std::string_view text, std::size_t characters) {
    auto it = text.begin();
    for (std::size_t i = 0; i < characters && it != text.end(); ++i) utf8::unchecked::next(it);
    return text.substr(0, static_cast<std::size_t>(it - text.begin()));
}

}  // namespace

void TextEntry::setMaxLength(std::size_t characters) {
    maxLength_ = characters;
    if (maxLength_ > 0 && characterCount() > maxLength_)
        text_ = std::string(firstCharacters(text_, maxLength_));
}

void TextEntry::setText(std::string_view text) {
    text_ = sanitizeUtf8(text);
    composition_.clear();
    // Setting the unchanged limit again cuts the new text to it.
    setMaxLength(maxLength_);
}

std::size_t TextEntry::characterCount() const {
    return utf8Length(text_);
}

std::string TextEntry::insert(std::string_view input, bool* returnPressed) {
    if (returnPressed)
        *returnPressed = false;
    std::string clean = sanitizeUtf8(input);
    // The newline is looked for before the limit applies, so a return counts even in a full box:
    // with limit 5 and "abcde" held, "x\ny" appends nothing and still sets returnPressed.
    if (auto newline = clean.find_first_of("\r\n"); newline != std::string::npos) {
        clean.resize(newline);
        if (returnPressed)
            *returnPressed = true;
    }
    if (maxLength_ > 0) {
        std::size_t have = characterCount();
        // The comparison keeps the unsigned subtraction from wrapping. With limit 5 and 3
        // characters held, room is 2 and "abc" is cut to "ab".
        std::size_t room = have >= maxLength_ ? 0 : maxLength_ - have;
        clean = std::string(firstCharacters(clean, room));
    }
    text_ += clean;
    composition_.clear();
    return clean;
}

bool TextEntry::deleteBackward() {
    if (text_.empty() || !composition_.empty())
        return false;
    auto end = text_.end();
    // Steps back over continuation bytes to the lead byte, so a three-byte character goes as a
    // whole. It needs a non-empty text, which the check above ensures.
    utf8::unchecked::prior(end);
    text_.erase(end, text_.end());
    return true;
}

void TextEntry::setComposition(std::string_view composition) {
    composition_ = sanitizeUtf8(composition);
}

}  // namespace eng::ui
