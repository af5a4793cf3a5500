#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng::ui {

/// The text of a text box while it is edited: the committed text, limited to a number of characters,
/// and the composition an input method is still working on (pinyin before a Chinese character is
/// chosen), which is shown but not yet part of the text. Works on UTF-8 and counts characters, not
/// bytes; invalid bytes from outside are dropped. Plain value type, owned by its text box.
class TextEntry {
  public:
    /// 0 means no limit.
    void setMaxLength(std::size_t characters);
    [[nodiscard]] std::size_t getMaxLength() const { return maxLength_; }

    /// Replaces the text; a text longer than the limit is cut at the limit. Clears the composition.
    void setText(std::string_view text);
    [[nodiscard]] const std::string& getText() const { return text_; }
    [[nodiscard]] std::size_t characterCount() const;

    /// Appends committed input and returns what was appended (less when the limit cut it). A newline ends
    /// the input: nothing after it is taken, and `returnPressed` tells the caller.
    std::string insert(std::string_view input, bool* returnPressed = nullptr);
    /// Removes the last character; false when there was none, or while a composition is pending (the
    /// input method edits its own composition).
    bool deleteBackward();

    /// The input method's text that is not committed yet; empty when none.
    void setComposition(std::string_view composition);
    [[nodiscard]] const std::string& getComposition() const { return composition_; }

    /// What the box shows: the text, then the composition.
    [[nodiscard]] std::string displayText() const { return text_ + composition_; }

  private:
    std::string text_;
    std::string composition_;
    std::size_t maxLength_ = 0;
};

/// Valid UTF-8 of `text`: invalid sequences are dropped.
[[nodiscard]] std::string sanitizeUtf8(std::string_view text);
/// The number of code points of valid UTF-8.
[[nodiscard]] std::size_t utf8Length(std::string_view text);

}  // namespace eng::ui
