/*
 * Checks that JSONHelper reads a named child of a JSON node as the type asked for, converting
 * where it can and falling back where the child is absent or has no such value. The tests share
 * one constant node whose children cover the kinds of JSON value, and add small nodes for special
 * cases. Numbers too large for the type are clamped to its limits instead of giving the default.
 */
#include <gtest/gtest.h>

#include <limits>

#include "util/JSONHelper.h"

namespace {

using Json = JSONHelper::Json;

// "big" is 2^64 - 1, the largest unsigned 64-bit number, and "huge" lies beyond any 64-bit
// integer. The node is const, so the tests can share it in any order.
const Json kNode = Json::parse(R"({
    "flag": true, "zero": 0, "count": 12, "ratio": 2.75, "negative": -3.9, "huge": 1e20, "hugeNegative": -1e20,
    "digits": "42", "decimal": "2.5", "word": "abc", "yes": "true", "no": "false", "empty": "",
    "nothing": null, "list": [1, 2, 3], "object": {"inner": 1}, "big": 18446744073709551615
})");

TEST(JSONHelperTest, PresentChildrenConvertAndAbsentOnesGiveTheDefault) {
    // Where a child converts, the default passed is a different value from the one expected, so a
    // fallback cannot pass for a conversion.
    EXPECT_TRUE(JSONHelper::optBool(kNode, "flag", false));
    EXPECT_FALSE(JSONHelper::optBool(kNode, "zero", true));
    EXPECT_TRUE(JSONHelper::optBool(kNode, "count", false));
    EXPECT_TRUE(JSONHelper::optBool(kNode, "yes", false));
    EXPECT_FALSE(JSONHelper::optBool(kNode, "no", true));
    EXPECT_TRUE(JSONHelper::optBool(kNode, "missing", true));

    EXPECT_EQ(JSONHelper::optInt(kNode, "count", -1), 12);
    EXPECT_EQ(JSONHelper::optInt(kNode, "ratio", -1), 2);
    // Fractions are cut towards zero: -3.9 gives -3, where rounding down would give -4.
    EXPECT_EQ(JSONHelper::optInt(kNode, "negative", 0), -3);
    EXPECT_EQ(JSONHelper::optInt(kNode, "flag", -1), 1);
    EXPECT_EQ(JSONHelper::optInt(kNode, "digits", -1), 42);
    EXPECT_EQ(JSONHelper::optInt(kNode, "missing", 9), 9);

    EXPECT_FLOAT_EQ(JSONHelper::optFloat(kNode, "ratio", 0), 2.75f);
    EXPECT_FLOAT_EQ(JSONHelper::optFloat(kNode, "count", 0), 12.0f);
    EXPECT_FLOAT_EQ(JSONHelper::optFloat(kNode, "decimal", 0), 2.5f);
    EXPECT_FLOAT_EQ(JSONHelper::optFloat(kNode, "missing", 1.5f), 1.5f);

    // optString and optArray take no default here; an absent child gives an empty text or array.
    EXPECT_EQ(JSONHelper::optString(kNode, "word"), "abc");
    EXPECT_EQ(JSONHelper::optString(kNode, "count"), "12");
    EXPECT_EQ(JSONHelper::optString(kNode, "flag"), "true");
    EXPECT_EQ(JSONHelper::optString(kNode, "missing"), "");

    EXPECT_EQ(JSONHelper::optArray(kNode, "list"), Json::parse("[1, 2, 3]"));
    EXPECT_TRUE(JSONHelper::optArray(kNode, "missing").empty());
}

TEST(JSONHelperTest, NumbersAreClampedToTheRangeAskedFor) {
    // C++ leaves the conversion of an out-of-range floating value to int undefined, so the limits
    // have to be applied before the cast.
    EXPECT_EQ(JSONHelper::optInt(kNode, "huge", 0), std::numeric_limits<int>::max());
    EXPECT_EQ(JSONHelper::optInt(kNode, "hugeNegative", 0), std::numeric_limits<int>::min());
    // Taken as a signed 64-bit number this value would turn into -1, so it has to be compared as
    // unsigned to end at the maximum.
    EXPECT_EQ(JSONHelper::optInt(kNode, "big", 0), std::numeric_limits<int>::max());
    // 1e20 fits a float, whose limit is about 3.4e38, and passes unclamped; 1e300 does not and
    // becomes the largest float, not infinity.
    EXPECT_EQ(JSONHelper::optFloat(kNode, "huge", 0), 1e20f);
    Json enormous = Json::parse(R"({"v": 1e300})");
    EXPECT_EQ(JSONHelper::optFloat(enormous, "v", 0), std::numeric_limits<float>::max());
}

TEST(JSONHelperTest, WhatCannotConvertGivesTheDefaultAndNothingThrows) {
    for (const char* name : {"word", "empty", "nothing", "list", "object"}) {
        EXPECT_EQ(JSONHelper::optInt(kNode, name, 7), 7) << name;
        EXPECT_FLOAT_EQ(JSONHelper::optFloat(kNode, name, 0.5f), 0.5f) << name;
        // Both defaults are tried, since a function that always gave the same answer would pass
        // one of these two checks.
        EXPECT_TRUE(JSONHelper::optBool(kNode, name, true)) << name;
        EXPECT_FALSE(JSONHelper::optBool(kNode, name, false)) << name;
    }
    EXPECT_EQ(JSONHelper::optString(kNode, "nothing"), "");
    // An object is not written out as JSON text; it counts as having no string value.
    EXPECT_EQ(JSONHelper::optString(kNode, "object"), "");
    EXPECT_TRUE(JSONHelper::optArray(kNode, "object").empty());
    EXPECT_TRUE(JSONHelper::optArray(kNode, "word").empty());

    // A node that is no object has no children.
    for (const Json& node : {Json(), Json(5), Json("text"), Json::parse("[1]")}) {
        // Looking up a name in a null, a number, a text or an array acts like a missing child: the
        // default comes back and nothing is thrown.
        EXPECT_EQ(JSONHelper::optInt(node, "count", 3), 3);
        EXPECT_EQ(JSONHelper::optString(node, "word"), "");
        EXPECT_TRUE(JSONHelper::optArray(node, "list").empty());
    }
}

}  // namespace
