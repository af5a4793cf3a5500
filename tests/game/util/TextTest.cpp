/*
 * Checks the text and container helpers of Util by their exact results: splitting, replacing,
 * converting between wide text and UTF-8, writing numbers, looking up items and removing them. The
 * splitting and replacing tests run a table of cases through one helper and name the case on
 * failure; the others compare single calls. Each test builds its own data, so none depends on
 * another having run.
 */
#include <gtest/gtest.h>

#include <list>
#include <set>
#include <string>
#include <vector>

#include "util/Util.h"

namespace {

struct SplitCase {
    std::string text;
    std::vector<std::string> pieces;
};

TEST(TextTest, SplittingAppendsThePiecesBetweenDelimiters) {
    // A delimiter ends a piece, so "a,b," gives two pieces and no empty third, while ",a" and
    // "a,,b" keep their empty pieces. An empty text gives no piece at all, but "," gives one empty
    // piece.
    const SplitCase cases[] = {
        {"a,b,", {"a", "b"}}, {",a", {"", "a"}}, {"", {}},         {"a,,b", {"a", "", "b"}},
        {"abc", {"abc"}},     {",", {""}},       {",,", {"", ""}}, {"1,2,3", {"1", "2", "3"}},
    };
    for (const auto& c : cases) {
        // The list starts with an entry so that a split which cleared its output would fail.
        std::vector<std::string> pieces{"kept"};
        Util::SeperateString(c.text, ',', pieces);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(pieces, expected) << "text \"" << c.text << "\"";
    }
}

TEST(TextTest, ReplacingNeverRevisitsInsertedText) {
    struct Case {
        std::string text, from, to, result;
    };
    // Replacing x by xx in "axa" must stop at "axxa": a search resumed inside the inserted text
    // would find x again without end. Matches are taken from the left without overlap, so "aaaa"
    // with aa to b gives "bb".
    const Case cases[] = {
        {"axa", "x", "xx", "axxa"}, {"aaaa", "aa", "b", "bb"},         {"abc", "z", "y", "abc"},
        {"x", "x", "", ""},         {"%d of %d", "%d", "7", "7 of 7"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        Util::StringReplace(text, c.from, c.to);
        EXPECT_EQ(text, c.result) << c.text << ": " << c.from << " -> " << c.to;
    }
}

TEST(TextTest, WideAndUtf8TextsConvertBothWays) {
    const std::wstring trial = L"步兵试炼 Lv 5 \U0001F600";
    std::string utf8 = Util::ws2Utf8(trial);
    EXPECT_EQ(utf8, "\xE6\xAD\xA5\xE5\x85\xB5\xE8\xAF\x95\xE7\x82\xBC Lv 5 \xF0\x9F\x98\x80");
    EXPECT_EQ(Util::Utf82Ws(utf8.c_str()), trial);
    EXPECT_EQ(Util::Utf82Ws(""), L"");
    // A null pointer is accepted and reads as an empty text.
    EXPECT_EQ(Util::Utf82Ws(nullptr), L"");
}

TEST(TextTest, InvalidCodePointsAndBrokenSequencesBecomeReplacementCharacters) {
    // 0xD800 is a surrogate and 0x110000 lies one past the last code point, so each becomes
    // U+FFFD, the bytes EF BF BD.
    std::wstring bad = {L'a', wchar_t(0xD800), wchar_t(0x110000), L'b'};
    EXPECT_EQ(Util::ws2Utf8(bad),
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(Util::Utf82Ws("a\xFF"
                            "b"),
              L"a\xFFFD"
              L"b");
    // A three-byte sequence cut off after two bytes gives one replacement character per byte, not
    // one for the whole.
    EXPECT_EQ(Util::Utf82Ws("\xE6\xAD"), L"\xFFFD\xFFFD");
}

enum class Kind { First = 0, Tenth = 10 };

TEST(TextTest, NumbersBecomeTheirTexts) {
    // An unsigned char is written as the character with that code, not as a number.
    EXPECT_EQ(Util::TtoS(static_cast<unsigned char>(65)), "A");
    EXPECT_EQ(Util::TtoS(2.5f), "2.5");
    EXPECT_EQ(Util::TtoS(1.0f), "1");
    EXPECT_EQ(Util::TtoS(0.1f), "0.1");
    // Floats keep six significant digits, so 1234567 is rounded and takes the exponent form.
    EXPECT_EQ(Util::TtoS(1234567.0f), "1.23457e+06");
    EXPECT_EQ(Util::TtoS(-3), "-3");
    EXPECT_EQ(Util::TtoS(4000000000u), "4000000000");
    EXPECT_EQ(Util::TtoS(18446744073709551615ull), "18446744073709551615");
    EXPECT_EQ(Util::TtoS(7ul), "7");
    EXPECT_EQ(Util::TtoS(Kind::Tenth), "10");
    EXPECT_EQ(Util::TtoS(std::string("text")), "text");
    EXPECT_EQ(Util::TtoS("chars"), "chars");
    EXPECT_EQ(Util::TtoWS(-42), L"-42");
}

TEST(TextTest, ContainerHelpersFindAndPick) {
    std::vector<std::string> names{"a", "b", "a"};
    EXPECT_EQ(Util::indexOfVector(names, std::string("a")), 0u);
    EXPECT_EQ(Util::indexOfVector(names, std::string("b")), 1u);
    // A missing item gives the container's size, which is no valid index, so a caller must compare
    // before using it.
    EXPECT_EQ(Util::indexOfVector(names, std::string("z")), names.size());

    // All three hold 0, so only a comparison of the pointers themselves can tell them apart.
    int x = 0, y = 0, z = 0;
    std::list<int*> items{&x, &y};
    EXPECT_EQ(Util::indexOfList(items, &y), 1u);
    EXPECT_EQ(Util::indexOfList(items, &z), items.size());
    EXPECT_EQ(Util::getListElement(items, 1), &y);

    // Positions in a set follow its sorted order, not the order of insertion.
    std::set<std::string> files{"c.ExportJson", "a.ExportJson", "b.ExportJson"};
    EXPECT_EQ(Util::getSetElement(files, 0), "a.ExportJson");
    EXPECT_EQ(Util::getSetElement(files, 2), "c.ExportJson");
}

TEST(TextTest, RemovingUnusedItemsDisposesOfThemAndKeepsTheOrder) {
    int values[] = {1, 2, 3, 4, 5};
    std::list<int*> items;
    for (int& v : values) items.push_back(&v);
    std::vector<int> disposed;
    Util::removeUnusedItem(
        items, [](void* item) { return *static_cast<int*>(item) % 2 == 0; },
        [&](void* item) { disposed.push_back(*static_cast<int*>(item)); });
    EXPECT_EQ(disposed, (std::vector<int>{2, 4}));
    std::vector<int> left;
    for (int* item : items) left.push_back(*item);
    EXPECT_EQ(left, (std::vector<int>{1, 3, 5}));

    // The predicate would accept anything, so a single call on the empty vector would add to the
    // two values disposed of above.
    std::vector<int*> none;
    Util::removeUnusedItem(
        none, [](void*) { return true; }, [&](void*) { disposed.push_back(0); });
    EXPECT_EQ(disposed.size(), 2u);
}

}  // namespace
