/*
 * Checks the base64 conversion in Util, from bytes to text and back. The helpers turn string
 * literals into the pointer, length and vector forms that the functions take. Both decoders give
 * an empty result for malformed input, but the byte decoder returns zero bytes like any others
 * while the text decoder stops at the first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/Util.h"

namespace {

std::vector<unsigned char> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<unsigned char> decode(const std::string& text) {
    return Util::base64DecodeFunc(reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
}

std::string decodeText(const std::string& text) {
    return Util::base64DecodeFunc2(reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
}

TEST(Base64Test, EncodesWithTheStandardAlphabetAndPadding) {
    struct Case {
        std::string plain, encoded;
    };
    // The lengths cover two padding signs, one and none. FB FF splits into the six-bit values 62,
    // 63 and 60, which brings in + and /, the last two signs of the alphabet.
    const Case cases[] = {{"", ""},        {"M", "TQ=="},        {"Ma", "TWE="},
                          {"Man", "TWFu"}, {"\xFB\xFF", "+/8="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Util::base64EncodeFunc(reinterpret_cast<const unsigned char*>(c.plain.data()),
                                         int(c.plain.size())),
                  c.encoded);
        EXPECT_EQ(Util::base64EncodeFunc(bytes(c.plain)), c.encoded);
        EXPECT_EQ(decode(c.encoded), bytes(c.plain));
    }
}

TEST(Base64Test, TextDecodingStopsAtTheFirstZeroByte) {
    // The length is given because a string built from the bare literal would end at the zero byte.
    std::string withZero("A\0B", 3);
    std::string encoded = Util::base64EncodeFunc(bytes(withZero));
    EXPECT_EQ(decode(encoded), bytes(withZero));
    EXPECT_EQ(decodeText(encoded), "A");
    // A name stored with its terminating zero byte reads back as the name.
    std::string name("\xE5\xB0\x8F\xE6\x98\x8E\0", 7);
    EXPECT_EQ(decodeText(Util::base64EncodeFunc(bytes(name))), "\xE5\xB0\x8F\xE6\x98\x8E");
}

TEST(Base64Test, TextsThatAreNotBase64DecodeToNothing) {
    // Covers foreign signs, a length that is no multiple of four, misplaced or excess padding, a
    // trailing newline and data after the padding.
    for (std::string bad : {"%%%%", "TWF", "TW=u", "T===", "TWFu\n", "TQ==TQ==", "é"}) {
        EXPECT_TRUE(decode(bad).empty()) << bad;
        EXPECT_EQ(decodeText(bad), "") << bad;
    }
    EXPECT_TRUE(Util::base64DecodeFunc(nullptr, 0).empty());
}

}  // namespace
