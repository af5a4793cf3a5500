/*
 * Checks the English and Chinese text tables against each other and against the notice keys the
 * game raises. The language flag picks the table at each lookup, so the tests switch it and read
 * again. Keys that can't be found land in the fixture's list of missing assets.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/MainGame.h"
#include "game/ui/NoticeKeys.h"
#include "game/ui/PopDialogTestSupport.h"
#include "menu/MainMenuScene.h"
#include "util/TextTable.h"

namespace {

using TextTableTest = dialogtest::DialogTest;

// The flag stays as set after the call. A set drops the table's order, so two languages can be
// compared directly.
std::set<std::string> keysOf(bool english) {
    Util::sUseEnglish = english;
    std::set<std::string> keys;
    for (const auto& [key, text] : TextTable::table()) keys.insert(key);
    return keys;
}

TEST_F(TextTableTest, ReadsEitherLanguageWithNoSceneThatHoldsATable) {
    ASSERT_EQ(MainMenuScene::s_ptrMainMenu, nullptr);
    ASSERT_EQ(MainGame::getInstance(), nullptr);
    Util::sUseEnglish = true;
    std::string english = TextTable::text(ToastLayer::CONNECT_TO_NET_FAILED);
    Util::sUseEnglish = false;
    std::string chinese = TextTable::text(ToastLayer::CONNECT_TO_NET_FAILED);
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(chinese.empty());
    EXPECT_NE(english, chinese);
    // A failed lookup returns the key itself, so a non-empty text alone would prove nothing.
    EXPECT_NE(english, ToastLayer::CONNECT_TO_NET_FAILED);
    // Loading again gives the same table.
    TextTable::load();
    EXPECT_EQ(TextTable::text(ToastLayer::CONNECT_TO_NET_FAILED), chinese);
    EXPECT_TRUE(missing.empty()) << missing.front();
}

TEST_F(TextTableTest, BothTablesHoldTheSameKeysAndEveryRaisedNotice) {
    std::set<std::string> english = keysOf(true);
    std::set<std::string> chinese = keysOf(false);
    EXPECT_EQ(english, chinese);
    for (const std::string& key : dialogtest::raisedNoticeKeys()) {
        EXPECT_TRUE(english.contains(key)) << key;
        EXPECT_TRUE(chinese.contains(key)) << key;
    }
    for (const char* word : {"coin", "diamond"}) EXPECT_TRUE(english.contains(word)) << word;
    // Equal keys don't rule out a blank translation, so the texts are checked in each language.
    for (bool language : {true, false}) {
        Util::sUseEnglish = language;
        for (const auto& [key, text] : TextTable::table()) EXPECT_FALSE(text.empty()) << key;
    }
}

TEST_F(TextTableTest, AMissingKeyGivesTheKeyAndIsReported) {
    EXPECT_FALSE(TextTable::has("no_such_text"));
    // The lookup is what reports: has() above leaves no entry, so the list holds exactly one.
    EXPECT_EQ(TextTable::text("no_such_text"), "no_such_text");
    EXPECT_EQ(missing, std::vector<std::string>{"text key no_such_text"});
}

}  // namespace
