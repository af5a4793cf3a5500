/*
 * Checks the naming of the player on three levels: the word rule alone, the naming screen shown by
 * itself, and the screen opened on the hub, where OK and the back key take effect. The tutorial
 * step decides what a name does: at step 1 it moves the tutorial on and the back key cannot close
 * the screen, while later it counts as a change and leaves the step alone. Typed names go through
 * the test driver after a tap on the box.
 */
#include <sstream>
#include <string>

#include "cloud/Networker.h"
#include "data/Player.h"
#include "engine/text/Label.h"
#include "engine/ui/EditBox.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "menu/PickUpNameLayer.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

using look::inside;
using look::overlap;
using look::worldRect;

// Shows the screen without a hub, for checks of its box, dice and layout.
class PickUpNameLayerTest : public LookTest {
  protected:
    // Set the player's name before calling this, because the box takes its first text from it.
    // When create() fails nothing is shown and the caller gets null.
    PickUpNameLayer* open() {
        PickUpNameLayer* screen = PickUpNameLayer::create();
        if (screen)
            show(screen);
        run(0.3f);
        return screen;
    }
};

// Needs no fixture, because the rule is a static function that takes only the name.
TEST(PickUpNameRules, ANameIsRefusedWhenItHoldsARefusedWordAnywhereCaseSensitive) {
    struct Case {
        std::wstring name;
        bool refused;
    };
    // A refused word counts inside a longer one but only in its exact case: "KingSMith" is refused
    // while "Sm" passes, and "sexy knight" is refused while "SEX" passes.
    const Case cases[] = {
        {L"sexy knight", true}, {L"KingSMith", true}, {L"fuck", true}, {L"abcFUCKdef", true},
        {L"", false},           {L"S", false},        {L"SEX", false}, {L"骑士", false},
        {L"Sm", false},         {L"Knight", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickUpNameLayer::isRefusedName(c.name), c.refused) << Util::ws2Utf8(c.name);
}

TEST_F(PickUpNameLayerTest, ApplyingStoresTheNameAtOnceAndAtTheNamingStepMovesTheTutorialOn) {
    start("en");
    Player& player = *Player::getInstance();
    // Step 1 is the naming step; applying a name there must raise both the running step and the
    // one in the profile to 2.
    Tutorial::s_tutorialStep = 1;
    PickUpNameLayer::ApplyNewPlayerName("Ana");
    EXPECT_EQ(player.Name, "Ana");
    EXPECT_EQ(Tutorial::s_tutorialStep, 2);
    EXPECT_EQ(player.TutorialStep, 2);
    // Stored: a fresh load of the saved profile holds it.
    Player::resetInstance();
    // The reference taken at the top belongs to the instance before the reset, so from here on the
    // test asks for the instance anew.
    Player::getInstance()->Deserialize();
    EXPECT_EQ(Player::getInstance()->Name, "Ana");

    // Later renames leave the tutorial alone; an empty name is applied too.
    PickUpNameLayer::ApplyNewPlayerName("");
    EXPECT_EQ(Player::getInstance()->Name, "");
    // Step 2 is past the naming, so the same call now changes the name and nothing else.
    EXPECT_EQ(Tutorial::s_tutorialStep, 2);
}

TEST_F(PickUpNameLayerTest, TheBoxStartsWithTheNameAndTheDiceRollsANewOne) {
    for (const char* language : {"en", "zh"}) {
        start(language);
        Player::getInstance()->Name = "Ana";
        PickUpNameLayer* screen = open();
        ASSERT_NE(screen, nullptr);
        eng::ui::EditBox* box = screen->getEditBox();
        EXPECT_EQ(box->getText(), "Ana");
        ASSERT_EQ(tap("PickName_RandomNameButton"), "");
        EXPECT_NE(box->getText(), "Ana");
        EXPECT_FALSE(box->getText().empty());
        // The hint stays set while the box holds a name and follows the language.
        EXPECT_EQ(box->getPlaceHolder(),
                  language == std::string("en") ? "Enter your name" : "请输入玩家名称");

        // The box, dice, OK and title sit on the dialog's page, clear of each other.
        ASSERT_NE(find("small_dlg_bg_2.png"), nullptr);
        const eng::Rect page = worldRect(find("small_dlg_bg_2.png"));
        const eng::Rect boxRect = worldRect(box);
        const eng::Rect dice = worldRect(find("PickName_RandomNameButton"));
        const eng::Rect ok = worldRect(find("PickName_OKButton"));
        for (const eng::Rect& r : {boxRect, dice, ok}) EXPECT_TRUE(inside(r, page));
        EXPECT_FALSE(overlap(boxRect, dice));
        EXPECT_FALSE(overlap(boxRect, ok));
        // Emptied for the first picture, so the box is shown without a name; the second shows it
        // filled in.
        box->setText("");
        shot("naming");
        box->setText(language == std::string("en") ? "Brave Knight" : "勇敢的骑士");
        shot("naming_typed");
    }
}

TEST_F(PickUpNameLayerTest, TypingGoesIntoTheBox) {
    start("en");
    // Starts from an empty box, so the text read back is just what was typed.
    Player::getInstance()->Name.clear();
    PickUpNameLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    const eng::Rect box = worldRect(screen->getEditBox());
    // The box has to be tapped before the driver types, so that the keys go to it.
    ASSERT_EQ(tap(box.getMidX(), box.getMidY()), "");
    std::ostringstream out;
    EXPECT_EQ(driver().execute(drive::Command{0, "type", {"Rowan"}}, out), "");
    EXPECT_EQ(screen->getEditBox()->getText(), "Rowan");
}

class NamingOnTheHubTest : public HubLookTest {
  protected:
    // Replaces the text of the open box as a player would and returns the first problem, empty
    // when there is none. The naming screen must be open, since the box is looked up by name and
    // its rectangle is read at once.
    std::string type(const std::string& text) {
        const eng::Rect box = worldRect(find("EditBox"));
        if (std::string problem = tap(box.getMidX(), box.getMidY()); !problem.empty())
            return problem;
        auto* edit = dynamic_cast<eng::ui::EditBox*>(find("EditBox"));
        if (edit)
            edit->setText("");
        std::ostringstream out;
        return driver().execute(drive::Command{0, "type", {text}}, out);
    }
};

TEST_F(NamingOnTheHubTest, AtTheNamingStepTheBackKeyWaitsAndOkNamesTheCommanderAndMovesOn) {
    start("en");
    // Entering at step 1 makes the hub open the naming screen without being asked.
    MainMenuScene* hub = enterHub(1);
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(hub->isOpen(MainMenuScene::Screen::PickUpName));
    // The press is accepted, yet the screen must stay, since the tutorial cannot go on without a
    // name.
    EXPECT_EQ(backKey(), "");
    run(0.5f);
    EXPECT_TRUE(hub->isOpen(MainMenuScene::Screen::PickUpName));
    ASSERT_EQ(type("Rowan"), "");
    ASSERT_EQ(tap("PickName_OKButton"), "");
    run(0.5f);
    EXPECT_FALSE(hub->isOpen(MainMenuScene::Screen::PickUpName));
    EXPECT_EQ(Player::getInstance()->Name, "Rowan");
    EXPECT_EQ(hub->getNameLabel()->getString(), "Rowan");
    EXPECT_EQ(Tutorial::s_tutorialStep, 2);
    // The name given in the tutorial is the first one and does not count as a change.
    EXPECT_FALSE(Player::getInstance()->HasChangedName);
}

TEST_F(NamingOnTheHubTest, ARenameWithARefusedWordIsTurnedDownAndALaterOneIsMarkedAsAChange) {
    start("en");
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    hub->showPickUpNameLayer();
    run(0.5f);
    ASSERT_EQ(type("Big sex fan"), "");
    ASSERT_EQ(tap("PickName_OKButton"), "");
    // Kept short, so the toast is still there when it is looked for.
    run(0.2f);
    EXPECT_TRUE(hub->isOpen(MainMenuScene::Screen::PickUpName));
    EXPECT_NE(find("ToastLayer"), nullptr);
    EXPECT_FALSE(Player::getInstance()->HasChangedName);
    // Gives the toast time to go before the next name is typed.
    run(3);
    ASSERT_EQ(type("Rowan"), "");
    ASSERT_EQ(tap("PickName_OKButton"), "");
    run(0.5f);
    EXPECT_FALSE(hub->isOpen(MainMenuScene::Screen::PickUpName));
    EXPECT_EQ(Player::getInstance()->Name, "Rowan");
    EXPECT_TRUE(Player::getInstance()->HasChangedName);
    // After the tutorial the back key closes the screen.
    hub->showPickUpNameLayer();
    run(0.5f);
    EXPECT_EQ(backKey(), "");
    run(0.5f);
    EXPECT_FALSE(hub->isOpen(MainMenuScene::Screen::PickUpName));
}

// The longest random names: in Chinese the plate's box holds them on one line only at a smaller size.
TEST_F(NamingOnTheHubTest, ALongNameStaysOnOneLineOfThePlateWhenLoadedAndWhenGiven) {
    for (const char* language : {"en", "zh"}) {
        const bool english = language == std::string("en");
        const std::string longName = english ? "Enth Musketeer" : "活力四射的双刀武士";
        start(language);
        // Set before the hub is entered, which tests the plate as it is built from a loaded
        // profile; the renames below test the other way in.
        Player::getInstance()->Name = longName;
        MainMenuScene* hub = enterHub();
        ASSERT_NE(hub, nullptr);
        // Kept through both renames of this round, so the hub has to update this label in place.
        eng::Label* plate = hub->getNameLabel();
        EXPECT_EQ(plate->getStringNumLines(), 1) << language;
        // Compares two yes-or-no answers: the English name must keep size 22 and the Chinese one
        // must be smaller.
        EXPECT_EQ(plate->getFontSize() < 22, !english) << language;

        hub->showPickUpNameLayer();
        run(0.5f);
        ASSERT_EQ(type("Ana"), "");
        ASSERT_EQ(tap("PickName_OKButton"), "");
        run(0.5f);
        EXPECT_EQ(plate->getString(), "Ana");
        // A short name brings back the full size, so a plate that has shrunk once must not stay
        // small.
        EXPECT_EQ(plate->getFontSize(), 22) << language;

        hub->showPickUpNameLayer();
        run(0.5f);
        ASSERT_EQ(type(longName), "");
        ASSERT_EQ(tap("PickName_OKButton"), "");
        run(0.5f);
        EXPECT_EQ(plate->getString(), longName);
        EXPECT_EQ(plate->getStringNumLines(), 1) << language;
    }
}

}  // namespace
