/*
 * Opens an SDL window, visible or hidden, with an OpenGL ES 2.0 context, and passes SDL's events
 * on to the director's dispatcher and the application. Both factories start the video subsystem
 * and then run `open`; if a step fails they return null, and the destructor releases what was
 * already made. A nonzero `offscreenWidth_` marks offscreen mode, which draws into a framebuffer
 * object, while a window draws into framebuffer 0. A frame needs `prepareFrame` before drawing and
 * `swapBuffers` after it. Size changes in either mode end in `frameSizeChanged`, which keeps the
 * renderer and the director in step.
 */
#include "engine/render/GLView.h"

#include <cstdio>
#include <cstdlib>

#include <SDL.h>

#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Texture2D.h"
#include "engine/render/WindowWatch.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace eng {

namespace {

// Set by `open` once its context exists and cleared by that view's destructor. The text focus
// observer reads it instead of capturing a view, so a focus change after the view is gone finds
// null and does nothing.
GLView* g_current = nullptr;

// Several keys may share one code: Escape and the Android back key both give Back, Return and
// keypad Enter both give Enter. `handleKey` drops Unknown, so letters and digits reach the game
// only as SDL text input events.
KeyCode keyCodeOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        default:
            return KeyCode::Unknown;
    }
}

// Keys whose auto-repeat means something while editing text.
bool repeats(KeyCode key) {
    return key == KeyCode::Backspace || key == KeyCode::Delete || key == KeyCode::Left ||
           key == KeyCode::Right;
}

EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

bool initVideo(bool allowOffscreenFallback) {
    // SDL counts subsystem starts; returning early keeps a second view from adding to the count.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        return true;
    // Copied before the retry below, which may overwrite SDL's message; the first failure is the
    // one to report.
    std::string error = SDL_GetError();
    // A driver named in SDL_VIDEODRIVER is the user's choice, so the fallback does not override
    // it.
    if (allowOffscreenFallback && !std::getenv("SDL_VIDEODRIVER")) {
        // No display: an offscreen surface does not need one.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
    }
    std::fprintf(stderr,
                 "marvolt: cannot open a display (%s).\n"
                 "Set DISPLAY to a running X server, or run under Xvfb (for example: xvfb-run -a ./play).\n",
                 error.c_str());
    return false;
}

}  // namespace

GLView* GLView::current() {
    return g_current;
}

std::unique_ptr<GLView> GLView::createWindow(const std::string& title, int width, int height) {
    if (!initVideo(false))
        return nullptr;
    // Without a display the video layer falls back to drawing nowhere; a window nobody sees is no window,
    // unless that was asked for by name.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
        std::fprintf(
            stderr,
            "marvolt: there is no display to open a window on.\n"
            "Set DISPLAY to a running X server, or run under Xvfb (for example: xvfb-run -a ./play).\n");
        // Without this, the next `initVideo` would find video already started and return true with
        // the unwanted driver still in place.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<GLView> view(new GLView());
    if (!view->open(title, width, height, false))
        return nullptr;
    return view;
}

std::unique_ptr<GLView> GLView::createOffscreen(int width, int height) {
    if (!initVideo(true))
        return nullptr;
    std::unique_ptr<GLView> view(new GLView());
    if (!view->open("marvolt", width, height, true))
        return nullptr;
    return view;
}

// Steps shared by both kinds of view. The hint and the GL attributes come before the window
// because SDL reads them while creating it; setting them later would not change this window.
bool GLView::open(const std::string& title, int width, int height, bool offscreen) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    // An offscreen view still has a window, as SDL ties a GL context to one. It stays hidden and
    // its own surface is not drawn to.
    flags |= offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               offscreen ? std::max(width, 1) : width,
                               offscreen ? std::max(height, 1) : height, flags);
    if (!window_) {
        std::fprintf(
            stderr,
            "marvolt: cannot open a window (%s).\n"
            "Set DISPLAY to a running X server, or run under Xvfb (for example: xvfb-run -a ./play).\n",
            SDL_GetError());
        return false;
    }
    // Must precede `makeContext`, which reads the width to decide whether to build a framebuffer.
    // The lower limit of 1 also keeps the mode flag intact: a request for 0 x 0 becomes 1 x 1 and
    // still counts as offscreen.
    if (offscreen)
        offscreenWidth_ = std::max(width, 1), offscreenHeight_ = std::max(height, 1);
    else
        windowwatch::watch(window_);
    if (!makeContext())
        return false;
    // Reached only with a working context, so a view that failed to open never becomes the current
    // one.
    g_current = this;
    // A window waits for the display's refresh on each swap; offscreen drawing is not held to it.
    SDL_GL_SetSwapInterval(offscreen ? 0 : 1);
    // A context made after another one died starts empty: rebuild what the old one held.
    Texture2D::recreateAll();
    GLProgram::recreateAll();
    frameSizeChanged();
    // The input method is on only while a text box has the focus.
    SDL_StopTextInput();
    dispatcher()->setTextInputFocusObserver([](bool focused) {
        if (g_current)
            g_current->setIMEKeyboardState(focused);
    });
    return true;
}

// Used for the first context and for a replacement. The new context is made current first, since
// the renderer's setup and the framebuffer calls act on whichever context is current.
bool GLView::makeContext() {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::fprintf(stderr, "marvolt: cannot make an OpenGL ES 2.0 context (%s).\n", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    if (!renderer_.initGL())
        return false;
    // A window stops here and leaves `fbo_` at 0, which GL takes as the window's own framebuffer.
    return offscreenWidth_ == 0 || makeFramebuffer();
}

bool GLView::makeFramebuffer() {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, offscreenWidth_, offscreenHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // GL's default minifying filter expects mipmap levels, and only level 0 is allocated here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, offscreenWidth_, offscreenHeight_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Some drivers only take stencil packed with depth.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, offscreenWidth_, offscreenHeight_);
        // The same renderbuffer, now with packed storage, goes on both attachment points, because
        // core ES 2.0 has no combined depth and stencil attachment.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "marvolt: cannot make an offscreen framebuffer of %d x %d\n", offscreenWidth_,
                     offscreenHeight_);
        return false;
    }
    return checkGLError("offscreen framebuffer");
}

void GLView::destroyFramebuffer() {
    if (fbo_)
        glDeleteFramebuffers(1, &fbo_);
    if (colorTexture_)
        glDeleteTextures(1, &colorTexture_);
    if (depthStencil_)
        glDeleteRenderbuffers(1, &depthStencil_);
    // Zeroed so that a second call deletes nothing, and because `prepareFrame` and `swapBuffers`
    // read a zero `fbo_` as the window's surface.
    fbo_ = colorTexture_ = depthStencil_ = 0;
}

// Tears down in reverse order of creation: the director lets go of the view first, then the GL
// objects go while their context exists, then the context, then the window. A view that never
// became current leaves the director alone.
GLView::~GLView() {
    if (g_current == this) {
        Director* director = Director::getInstance();
        if (director->getOpenGLView() == this)
            director->setOpenGLView(nullptr, nullptr);
    }
    destroyFramebuffer();
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_) {
        windowwatch::forget();
        SDL_DestroyWindow(window_);
    }
    if (g_current == this)
        g_current = nullptr;
}

Size GLView::getFrameSize() const {
    if (offscreenWidth_)
        return {float(offscreenWidth_), float(offscreenHeight_)};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {float(w), float(h)};
}

Size GLView::getWindowSize() const {
    if (offscreenWidth_)
        return getFrameSize();
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
}

// Taken from the widths alone. A window 800 units wide with 1600 drawable pixels gives 2; an
// offscreen view gives 1, as both sizes are the same there; a width of 0 also gives 1 instead of
// dividing by zero.
float GLView::getDensity() const {
    Size window = getWindowSize();
    return window.width > 0 ? getFrameSize().width / window.width : 1.0f;
}

// Offscreen, the old framebuffer is deleted and its picture is lost; sizes below 1 are raised to
// 1. For a window the arguments are window units, not pixels.
void GLView::setFrameSize(int width, int height) {
    if (offscreenWidth_) {
        destroyFramebuffer();
        offscreenWidth_ = std::max(width, 1), offscreenHeight_ = std::max(height, 1);
        makeFramebuffer();
    } else {
        SDL_SetWindowSize(window_, width, height);
    }
    frameSizeChanged();
}

void GLView::frameSizeChanged() {
    Size frame = getFrameSize();
    renderer_.setTargetSize(int(frame.width), int(frame.height));
    Director* director = Director::getInstance();
    // The director may not hold this view, for example while it is still being opened. Then only
    // the renderer learns the size.
    if (director->getOpenGLView() == this)
        director->setFrameSize(frame);
}

// Sets everything afresh for each frame, so changes in the director's viewport, projection or
// visible area since the last frame take effect here.
void GLView::prepareFrame() {
    SDL_GL_MakeCurrent(window_, context_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    Size frame = getFrameSize();
    renderer_.setTargetSize(int(frame.width), int(frame.height));
    Director* director = Director::getInstance();
    Rect viewport = director->getViewportInPixels();
    renderer_.setViewport(int(viewport.origin.x), int(viewport.origin.y), int(viewport.size.width),
                          int(viewport.size.height));
    renderer_.setProjection(director->getProjection());
    renderer_.setVisibleRect(Rect(director->getVisibleOrigin(), director->getVisibleSize()));
}

void GLView::swapBuffers() {
    // An offscreen frame has nothing to swap and stays in its colour texture.
    if (!fbo_)
        SDL_GL_SwapWindow(window_);
}

void GLView::setIMEKeyboardState(bool open) {
    if (open)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// Keeps the window and replaces only the context. The framebuffer is deleted while the old context
// still exists. Textures and programs are rebuilt before the event goes out, so that listeners can
// use them; if no context can be made, there is no rebuild and no event.
void GLView::recreateContext() {
    destroyFramebuffer();
    if (context_)
        SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (!makeContext())
        return;
    Texture2D::recreateAll();
    GLProgram::recreateAll();
    frameSizeChanged();
    dispatcher()->dispatchCustomEvent(kEventRendererRecreated);
}

bool GLView::pollEvents() {
    // A window that another client destroyed ends the game as a close request does, saving first.
    const auto close = [this] {
        // A quit request and a lost window can both turn up in one pump. The flag lets only the
        // first send the application to the background and quit it.
        if (!open_)
            return;
        open_ = false;
        if (Application* app = Application::getInstance()) {
            app->enterBackground();
            app->quit();
        }
    };
    SDL_Event event;
    // Empties the queue even after a close, so later events are still handled in this call.
    while (SDL_PollEvent(&event)) {
        if (windowwatch::isGone(event))
            close();
        switch (event.type) {
            case SDL_QUIT:
                close();
                break;
            case SDL_WINDOWEVENT:
                handleWindowEvent(&event);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
                handleMouse(&event);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                handleKey(&event);
                break;
            case SDL_TEXTINPUT:
                // The text lies inside `event`, which the next poll overwrites; the pointer is
                // good only during this call.
                dispatcher()->dispatchTextInput(event.text.text);
                break;
            case SDL_TEXTEDITING:
                dispatcher()->dispatchTextEditing(event.edit.text, event.edit.start);
                break;
            default:
                break;
        }
    }
    // Asked after the queue is empty, so a loss the watch has noted closes the game even if none
    // of the events showed it.
    if (windowwatch::wasLost())
        close();
    return open_;
}

void GLView::handleWindowEvent(const void* raw) {
    const auto& e = static_cast<const SDL_Event*>(raw)->window;
    if (e.windowID != SDL_GetWindowID(window_))
        return;
    Application* app = Application::getInstance();
    switch (e.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (app)
                app->enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            // SHOWN also arrives when a window first appears; the check keeps that from counting
            // as a return from the background.
            if (app && app->isInBackground())
                app->enterForeground();
            break;
        // SDL sends this for the user's resizing and for `SDL_SetWindowSize` alike, so both take
        // the same path.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            frameSizeChanged();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_LEAVE:
            // A drag that leaves the window would otherwise never end.
            if (mouseDown_ && e.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // With the flag cleared, `handleMouse` ignores the later button release, and the
                // cancelled touch does not also get an end.
                mouseDown_ = false;
                int x = 0, y = 0;
                // The focus event carries no position, so SDL is asked for the pointer's last one.
                SDL_GetMouseState(&x, &y);
                float d = getDensity();
                dispatcher()->dispatchTouchCancelled(
                    Director::getInstance()->convertToPoints({x * d, y * d}));
            }
            break;
        default:
            break;
    }
}

// `mouseDown_` makes the left button a single touch: a second press, a release without a press,
// and motion with no button held are all dropped, as are other buttons.
void GLView::handleMouse(const void* raw) {
    const auto* event = static_cast<const SDL_Event*>(raw);
    float d = getDensity();
    // SDL gives window units, while the director converts from pixels. At density 2 a click at
    // (100, 50) is passed on as (200, 100).
    auto points = [&](int x, int y) { return Director::getInstance()->convertToPoints({x * d, y * d}); };
    if (event->type == SDL_MOUSEBUTTONDOWN && event->button.button == SDL_BUTTON_LEFT && !mouseDown_) {
        mouseDown_ = true;
        dispatcher()->dispatchTouchBegan(points(event->button.x, event->button.y));
    } else if (event->type == SDL_MOUSEBUTTONUP && event->button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        dispatcher()->dispatchTouchEnded(points(event->button.x, event->button.y));
    } else if (event->type == SDL_MOUSEMOTION && mouseDown_) {
        dispatcher()->dispatchTouchMoved(points(event->motion.x, event->motion.y));
    }
}

void GLView::handleKey(const void* raw) {
    const auto& e = static_cast<const SDL_Event*>(raw)->key;
    KeyCode key = keyCodeOf(e.keysym.sym);
    if (key == KeyCode::Unknown)
        return;
    bool pressed = e.type == SDL_KEYDOWN;
    // Holding Enter thus gives one press, while holding Backspace gives one for each repeat.
    // Releases are not filtered here.
    if (pressed && e.repeat && !repeats(key))
        return;
    dispatcher()->dispatchKey(key, pressed);
}

}  // namespace eng
