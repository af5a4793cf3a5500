/*
 * Checks the text steps that need no font: decoding UTF-8, splitting text into lines and placing
 * glyphs in a block. Advances are supplied by hand, 10 points for each visible character, so
 * lines, widths and pen positions can be worked out exactly. The table of named cases goes through
 * a helper that decodes, breaks and encodes again, while the remaining tests call the functions
 * directly.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

using namespace eng;

namespace {

// Every character is 10 points wide, so a wrap width of 45 holds four of them.
std::vector<std::string> wrap(std::string_view utf8, float maxWidth) {
    std::u32string text = decodeUtf8(utf8);
    // One advance for each decoded character, not for each byte, with spaces and line breaks
    // included.
    std::vector<float> advances(text.size(), 10.0f);
    std::vector<std::string> lines;
    // Ranges are half-open, so end minus begin is the length. Characters dropped at a wrap fall
    // between two ranges.
    for (const LineRange& line : breakLines(text, advances, maxWidth))
        lines.push_back(encodeUtf8(std::u32string_view(text).substr(line.begin, line.end - line.begin)));
    return lines;
}

struct WrapCase {
    const char* name;
    const char* text;
    // 0 turns wrapping off; only hard breaks split then.
    float maxWidth;
    std::vector<std::string> lines;
};

class LineBreakCases : public testing::TestWithParam<WrapCase> {};

TEST_P(LineBreakCases, SplitsWhereReadersExpect) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(wrap(c.text, c.maxWidth), c.lines) << c.name;
}

// In the punctuation case the comma is the fifth character and overflows 45, but it may not start
// a line, so the character before it moves down too. In "abcd   " the characters add up to 70
// points, yet only the first 40 count towards the wrap.
INSTANTIATE_TEST_SUITE_P(
    Text, LineBreakCases,
    testing::Values(
        WrapCase{"no wrap width keeps one line", "one two three", 0, {"one two three"}},
        WrapCase{"latin breaks at spaces and drops them", "ab cd ef", 55, {"ab cd", "ef"}},
        WrapCase{"several spaces at a break all go", "ab    cd", 45, {"ab", "cd"}},
        WrapCase{"a long word breaks at the letter that overflows", "abcdefghij", 45, {"abcd", "efgh", "ij"}},
        WrapCase{
            "a long word after a short one starts a new line", "ab cdefghij", 45, {"ab", "cdef", "ghij"}},
        WrapCase{
            "chinese wraps between any two characters", "步兵克制射手骑兵", 45, {"步兵克制", "射手骑兵"}},
        WrapCase{"closing punctuation stays with its phrase", "步兵克制，射手", 45, {"步兵克", "制，射手"}},
        WrapCase{"mixed text breaks beside chinese and at spaces", "ab步兵cd ef", 45, {"ab步兵", "cd", "ef"}},
        WrapCase{"hard breaks always split", "ab\ncd", 0, {"ab", "cd"}},
        WrapCase{"an empty line between two breaks stays", "ab\n\ncd", 0, {"ab", "", "cd"}},
        WrapCase{"a trailing break ends with an empty line", "ab\n", 0, {"ab", ""}},
        WrapCase{"trailing spaces at the end stay", "ab  ", 0, {"ab  "}},
        WrapCase{"trailing spaces never force a wrap", "abcd   ", 45, {"abcd   "}},
        WrapCase{"a wrap width narrower than a letter still moves on", "abc", 5, {"a", "b", "c"}}),
    // Each case is named after its description, so a failure reads as the rule it broke.
    [](const testing::TestParamInfo<WrapCase>& info) {
        // Test names may hold only letters, digits and underscores, and must differ within the
        // suite. The cast matters because isalnum is undefined for negative values.
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(LineBreak, EmptyTextHasNoLines) {
    EXPECT_TRUE(breakLines(U"", {}, 100).empty());
}

TEST(LineBreak, WidthsCountTrailingSpacesButNotWrappedOnes) {
    std::u32string text = U"ab  cd  ";
    std::vector<float> advances(text.size(), 10.0f);
    std::vector<LineRange> lines = breakLines(text, advances, 45);
    ASSERT_EQ(lines.size(), 2u);
    // Begin, end and width: the spaces at 2 and 3 belong to neither line. The last line keeps its
    // own two spaces, so it measures 40 and not 20.
    EXPECT_EQ(lines[0], (LineRange{0, 2, 20}));
    EXPECT_EQ(lines[1], (LineRange{4, 8, 40}));
}

TEST(TextLayoutBlock, AlignsLinesInTheWidestOrTheBox) {
    std::u32string text = U"abcd\nab  ";
    std::vector<float> advances(text.size(), 10.0f), kerning(text.size(), 0.0f);
    LineMetrics metrics{8, -2, 12};
    LayoutOptions options;
    options.hAlignment = TextHAlignment::Center;
    TextBlock block = layOutText(text, advances, kerning, metrics, options);
    EXPECT_EQ(block.size, (Size{40, 24}));
    // Four letters and two: spaces and the line break produce no glyph, so index 4 is the "a" of
    // the second line.
    ASSERT_EQ(block.glyphs.size(), 6u);
    // "ab  " is 40 wide with its trailing spaces, so centring leaves it where "abcd" is.
    EXPECT_FLOAT_EQ(block.glyphs[4].penX, 0);
    // Line boxes are 12 high with the 10-point band centred: baselines 9 and 21 below the top.
    EXPECT_FLOAT_EQ(block.glyphs[0].baseline, 9);
    EXPECT_FLOAT_EQ(block.glyphs[4].baseline, 21);

    options.boxWidth = 100;
    options.hAlignment = TextHAlignment::Right;
    options.lineSpacing = 3;
    block = layOutText(U"ab", {10, 10}, {0, 0}, metrics, options);
    // Right-aligned in the box: 100 less 20 of text. One line has no gap, so the spacing of 3
    // leaves the height at 12.
    EXPECT_FLOAT_EQ(block.glyphs[0].penX, 80);
    EXPECT_EQ(block.size, (Size{100, 12}));
    block = layOutText(U"a\nb", {10, 0, 10}, {0, 0, 0}, metrics, options);
    // Two lines and one gap: 12 + 3 + 12. The second baseline is 9 + 12 + 3.
    EXPECT_FLOAT_EQ(block.size.height, 27);
    EXPECT_FLOAT_EQ(block.glyphs[1].baseline, 24);
}

TEST(TextUtf8, InvalidBytesBecomeReplacementCharacters) {
    // The literal is split because a hex escape would otherwise take the "b" as another digit.
    EXPECT_EQ(decodeUtf8("a\xFF"
                         "b"),
              U"a\uFFFDb");
    // Each malformed sequence here, whether of two or three bytes, yields a single replacement
    // character.
    EXPECT_EQ(decodeUtf8("\xE6\xAD"), U"\uFFFD");        // cut short at the end
    EXPECT_EQ(decodeUtf8("\xC0\xAFx"), U"\uFFFDx");      // overlong
    EXPECT_EQ(decodeUtf8("\xED\xA0\x80z"), U"\uFFFDz");  // a surrogate
    EXPECT_EQ(decodeUtf8("步兵"), U"步兵");
    EXPECT_EQ(encodeUtf8(U"a\U0001F600"), "a\xF0\x9F\x98\x80");
}

}  // namespace
