/*
 * Feeds made-up SDL events through the SDL queue and checks what the game side hears. A test
 * registers a listener, a focus or an application, pushes events, and calls view().pollEvents(),
 * which reads them in order and passes them on. The queue, the dispatcher and the window outlive a
 * test, so the fixture clears the first two and the test that resizes the window restores it.
 */
#include "RenderFixture.h"

#include <SDL.h>

#include "engine/scene/Application.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"

namespace eng::test {
namespace {

class EventPumpTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Events left by window creation or an earlier test would otherwise be heard by this one.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // Listeners capture locals of the test by reference, so they must be gone before another
        // event is dispatched.
        dispatcher()->removeAllEventListeners();
        dispatcher()->setTextInputFocus(nullptr);
        RenderTest::TearDown();
    }
    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    static void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
            // Set even when no button was pressed, so the first motion in the touch test shows
            // that a touch starts with a press, not with this state.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = x, e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
        }
        SDL_PushEvent(&e);
    }
    static void key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }
};

TEST_F(EventPumpTest, TheMouseIsOneTouchInPointsFromTheLowerLeft) {
    std::vector<std::string> heard;
    auto* listener = EventListenerTouchOneByOne::create();
    auto record = [&](const char* what, Touch* t) {
        heard.push_back(std::string(what) + " " + std::to_string(int(t->getLocation().x)) + "," +
                        std::to_string(int(t->getLocation().y)));
    };
    // Returning true claims the touch, which is what brings the later moves and the end to this
    // listener.
    listener->onTouchBegan = [&](Touch* t, Event*) { return record("began", t), true; };
    listener->onTouchMoved = [&](Touch* t, Event*) { record("moved", t); };
    listener->onTouchEnded = [&](Touch* t, Event*) { record("ended", t); };
    dispatcher()->addEventListenerWithFixedPriority(listener, -1);

    mouse(SDL_MOUSEMOTION, 1, 1);  // no button held: no touch
    mouse(SDL_MOUSEBUTTONDOWN, 16, 16);
    mouse(SDL_MOUSEMOTION, 20, 10);
    mouse(SDL_MOUSEBUTTONDOWN, 22, 10);  // a second press while held is not a second touch
    mouse(SDL_MOUSEBUTTONUP, 24, 8);
    view().pollEvents();
    // SDL counts y from the top and points count from the bottom, so in a frame 64 high y 16
    // becomes 48, 10 becomes 54 and 8 becomes 56. The second press at 22,10 leaves no entry.
    EXPECT_EQ(heard, (std::vector<std::string>{"began 16,48", "moved 20,54", "ended 24,56"}));
}

TEST_F(EventPumpTest, EscapeIsTheBackKeyAndBackspaceIsItsOwn) {
    std::vector<std::pair<KeyCode, bool>> heard;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](KeyCode k, Event*) { heard.emplace_back(k, true); };
    listener->onKeyReleased = [&](KeyCode k, Event*) { heard.emplace_back(k, false); };
    dispatcher()->addEventListenerWithFixedPriority(listener, -1);

    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    key(SDL_KEYDOWN, SDLK_F7);  // not a key the game knows
    view().pollEvents();
    EXPECT_EQ(heard, (std::vector<std::pair<KeyCode, bool>>{
                         {KeyCode::Back, true}, {KeyCode::Back, false}, {KeyCode::Backspace, true}}));
}

TEST_F(EventPumpTest, TypedAndComposedTextReachTheFocusAndTheInputMethodFollowsIt) {
    // Composed text replaces what came before, since each editing event carries the whole
    // unfinished string; finished text is added on.
    struct Receiver : TextInputReceiver {
        std::string text, composing;
        void insertText(const std::string& utf8) override { text += utf8; }
        void deleteBackward() override {}
        void setComposition(const std::string& utf8, int) override { composing = utf8; }
    } receiver;
    EXPECT_FALSE(SDL_IsTextInputActive());
    dispatcher()->setTextInputFocus(&receiver);
    EXPECT_TRUE(SDL_IsTextInputActive());

    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    std::snprintf(edit.edit.text, sizeof edit.edit.text, "%s", "ni");
    SDL_PushEvent(&edit);
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "你");
    SDL_PushEvent(&typed);
    view().pollEvents();
    EXPECT_EQ(receiver.composing, "ni");
    EXPECT_EQ(receiver.text, "你");

    // The receiver is a local, so the focus is taken back before it goes.
    dispatcher()->setTextInputFocus(nullptr);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(EventPumpTest, ANewFrameSizeReachesTheDirectorAndTheRenderer) {
    view().setFrameSize(128, 64);
    EXPECT_EQ(Director::getInstance()->getFrameSize(), Size(128, 64));
    // Drawing with no node still gives an image of the new frame, which shows that the renderer
    // was resized too.
    EXPECT_EQ(drawFrame(nullptr).getWidth(), 128);
    // The view is shared with later tests, which count on the usual size.
    view().setFrameSize(kSize, kSize);
    EXPECT_EQ(Director::getInstance()->getFrameSize(), Size(kSize, kSize));
}

struct RecordingApp : Application {
    std::vector<std::string> hooks;
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { hooks.push_back("background"); }
    void applicationWillEnterForeground() override { hooks.push_back("foreground"); }
};

void windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&e);
}

// Last of the suite: the shared surface counts as closed afterwards.
TEST_F(EventPumpTest, MinimisingIsTheBackgroundAndClosingGoesThereBeforeQuitting) {
    RecordingApp app;
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(view().pollEvents());
    EXPECT_EQ(app.hooks, (std::vector<std::string>{"background", "foreground"}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(view().pollEvents());
    // The last hook was foreground, so this is a new entry: quitting sent the application to the
    // background before pollEvents returned false.
    EXPECT_EQ(app.hooks.back(), "background");
    EXPECT_TRUE(app.isInBackground());
}

}  // namespace
}  // namespace eng::test
