/*
 * Tests text input on two levels: TextEntry alone, which holds the text, the limit and the
 * composition, and then EditBox and TextField inside a running scene. In the scene tests a tap or
 * attachWithIME takes the input focus, and the dispatcher then sends text and keys to the widget
 * that holds it. The recorded notifications are compared as whole lists, so their order and number
 * count as much as their content.
 */
#include "engine/scene/EventListener.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Support.h"
#include "engine/ui/TextEntry.h"
#include "engine/ui/TextField.h"

using namespace eng;
using namespace eng::ui;
using Strings = std::vector<std::string>;

// Runs without the scene fixture, as TextEntry needs neither a window nor a dispatcher.
TEST(TextEntry, CountsCharactersNotBytesAndDropsInvalidInput) {
    TextEntry entry;
    entry.setMaxLength(3);
    // insert returns the part it accepted. Two of three places are now used, so the next call can
    // take only one of its two characters.
    EXPECT_EQ(entry.insert("你好"), "你好");
    EXPECT_EQ(entry.insert("吗呀"), "吗");  // cut at the limit
    EXPECT_EQ(entry.getText(), "你好吗");
    EXPECT_EQ(entry.characterCount(), 3u);
    EXPECT_TRUE(entry.deleteBackward());  // one whole character, three bytes
    EXPECT_EQ(entry.getText(), "你好");

    // The literal is split because a hex escape takes in all hex digits after it: "\xfeb" would be
    // read as one escape, swallowing the b. 0xFF and 0xFE never occur in UTF-8, and \xe4\xbd are
    // the first two bytes of a three-byte character.
    entry.setText(
        "a\xff\xfe"
        "b\xe4\xbd");  // broken bytes and a cut-off character
    EXPECT_EQ(entry.getText(), "ab");
    // The limit holds for setText as well as for insert.
    entry.setText("abcdef");
    EXPECT_EQ(entry.getText(), "abc");

    bool returned = false;
    // A maximum of 0 means no limit, so the text can grow from three to five characters.
    entry.setMaxLength(0);
    // The line break ends the input: "de" is taken, the flag is set, and the "fg" behind it is
    // dropped.
    EXPECT_EQ(entry.insert("de\nfg", &returned), "de");
    EXPECT_TRUE(returned);
    EXPECT_EQ(entry.getText(), "abcde");
    // Ends because deleteBackward gives false once the text is empty.
    while (entry.deleteBackward()) {
    }
    EXPECT_EQ(entry.getText(), "");
    EXPECT_FALSE(entry.deleteBackward());
}

// The unfinished input of an input method is kept apart from the text: displayText joins the two,
// getText leaves the composition out. Committing a character clears it.
TEST(TextEntry, CompositionIsShownButNotPartOfTheText) {
    TextEntry entry;
    entry.setText("我");
    entry.setComposition("ni");
    EXPECT_EQ(entry.getText(), "我");
    EXPECT_EQ(entry.displayText(), "我ni");
    EXPECT_FALSE(entry.deleteBackward());  // the input method's own backspace
    EXPECT_EQ(entry.getText(), "我");
    entry.insert("你");  // the input method commits the chosen character
    EXPECT_EQ(entry.getText(), "我你");
    EXPECT_EQ(entry.getComposition(), "");
}

namespace {

/// Notes the edit box's notifications.
struct Recorder : EditBoxDelegate {
    // The "changed" entries hold the whole text after the edit, not the piece that was typed.
    Strings seen;
    void editBoxEditingDidBegin(EditBox*) override { seen.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { seen.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { seen.push_back("changed:" + text); }
    void editBoxReturn(EditBox*) override { seen.push_back("return"); }
};

}  // namespace

class TextBoxTest : public uitest::UiTest {
  protected:
    /// A key listener on the scene, noting the backspaces that reach it.
    void listenToKeys() {
        // Only releases are noted, so one call of key(), a press and a release, adds one entry. An
        // entry means that no text widget used up the key first.
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyReleased = [this](KeyCode key, Event*) {
            if (key == KeyCode::Backspace)
                keys_.push_back(int(key));
        };
        dispatcher().addEventListenerWithSceneGraphPriority(listener, scene_);
    }
    void key(KeyCode code) {
        dispatcher().dispatchKey(code, true);
        dispatcher().dispatchKey(code, false);
    }
    std::vector<int> keys_;
};

TEST_F(TextBoxTest, EditBoxTakesChineseCompositionAndBackspaceGoesNoFurther) {
    // The frame has to be in the cache before the box is created, as the box refers to it by name.
    uitest::addFrame("editbox_bg.png", 30, 30);
    EditBox* box = EditBox::create({270, 30}, "editbox_bg.png");
    box->setPosition({320, 325});
    box->setPlaceHolder("请输入玩家名称");
    box->setMaxLength(4);
    Recorder recorder;
    box->setDelegate(&recorder);
    scene_->addChild(box);
    listenToKeys();
    EXPECT_EQ(box->getDisplayedText(), "请输入玩家名称");

    key(KeyCode::Backspace);  // no focus yet: the key goes to the listeners
    EXPECT_EQ(keys_.size(), 1u);

    // The tap hits the box's position, and that alone gives it the focus; the text events below
    // depend on it.
    tap(320, 325);
    ASSERT_TRUE(box->isEditing());
    dispatcher().dispatchTextEditing("ni", 2);
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(box->getDisplayedText(), "ni");
    // A new composition replaces the previous one, and the text input that follows commits the
    // result and clears it.
    dispatcher().dispatchTextEditing("nihao", 5);
    dispatcher().dispatchTextInput("你好");
    EXPECT_EQ(box->getText(), "你好");
    EXPECT_EQ(box->getComposition(), "");
    dispatcher().dispatchTextInput("abc");  // only two more fit
    EXPECT_EQ(box->getText(), "你好ab");

    // Removes the "b", the last of the four characters allowed, and is used up by the box, so the
    // listener's count stays at 1.
    key(KeyCode::Backspace);
    EXPECT_EQ(box->getText(), "你好a");
    EXPECT_EQ(keys_.size(), 1u);  // it went no further

    key(KeyCode::Enter);
    EXPECT_FALSE(box->isEditing());
    // The two composition steps leave no entry, since the text itself did not change. Enter gives
    // "return" before "end".
    EXPECT_EQ(recorder.seen,
              (Strings{"begin", "changed:你好", "changed:你好ab", "changed:你好a", "return", "end"}));

    key(KeyCode::Backspace);  // the focus is gone: the key reaches the listeners again
    EXPECT_EQ(keys_.size(), 2u);
    EXPECT_EQ(box->getText(), "你好a");
}

// Only one widget holds the focus at a time. Losing it to another box or to an empty spot gives
// "end" without "return", which is kept for the Enter key.
TEST_F(TextBoxTest, ATapElsewhereOrAnotherBoxEndsEditing) {
    uitest::addFrame("editbox_bg.png", 30, 30);
    EditBox* first = EditBox::create({200, 30}, "editbox_bg.png");
    first->setPosition({200, 100});
    EditBox* second = EditBox::create({200, 30}, "editbox_bg.png");
    second->setPosition({200, 300});
    Recorder one, two;
    first->setDelegate(&one);
    second->setDelegate(&two);
    scene_->addChild(first);
    scene_->addChild(second);

    tap(200, 100);
    tap(200, 300);
    EXPECT_FALSE(first->isEditing());
    EXPECT_TRUE(second->isEditing());
    EXPECT_EQ(one.seen, (Strings{"begin", "end"}));
    dispatcher().dispatchTextInput("x");
    EXPECT_EQ(first->getText(), "");
    EXPECT_EQ(second->getText(), "x");

    // A point outside both boxes.
    tap(700, 500);
    EXPECT_FALSE(second->isEditing());
    EXPECT_EQ(two.seen, (Strings{"begin", "changed:x", "end"}));
    EXPECT_EQ(dispatcher().getTextInputFocus(), nullptr);
}

TEST_F(TextBoxTest, TextFieldShowsPlaceholderLimitsLengthAndReportsEdits) {
    TextField* field = TextField::create("Name", "", 20);
    field->setPosition({300, 300});
    // The limit has its own switch, set here along with the value. With a maximum of 2, the four
    // characters typed below are cut to the first two.
    field->setMaxLengthEnabled(true);
    field->setMaxLength(2);
    scene_->addChild(field);
    Strings events;
    field->addEventListener([&](TextField*, TextField::EventType type) {
        // Indexed by the value of the event type, so the order has to match the enum.
        const char* names[] = {"attach", "detach", "insert", "delete"};
        events.push_back(names[int(type)]);
    });
    listenToKeys();

    // Takes the focus from code; the later tap on the field shows the other way to get it.
    field->attachWithIME();
    dispatcher().dispatchTextInput("名字很长");
    EXPECT_EQ(field->getString(), "名字");
    key(KeyCode::Backspace);
    EXPECT_EQ(field->getString(), "名");
    EXPECT_TRUE(keys_.empty());
    tap(900, 50);  // elsewhere
    EXPECT_FALSE(field->hasFocus());
    tap(300, 300);  // on it again
    EXPECT_TRUE(field->hasFocus());
    // The field is held only by a raw pointer, so from here on the test asks the dispatcher and no
    // longer the field.
    field->removeFromParent();  // leaving the tree gives the focus up
    EXPECT_EQ(dispatcher().getTextInputFocus(), nullptr);
    EXPECT_EQ(events, (Strings{"attach", "insert", "delete", "detach", "attach", "detach"}));
}
