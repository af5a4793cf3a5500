#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

struct SDL_Window;

namespace eng {

/// The surface the engine draws on, with its OpenGL ES 2.0 context and its renderer: a resizable window,
/// or an offscreen surface of a fixed size in pixels (the driver, tests, benchmarks; no display needed with
/// SDL_VIDEODRIVER=offscreen). The window is high-density aware: its drawable size in pixels may exceed its
/// size in window units, and the director lays the design resolution over the drawable pixels, so text and
/// images are rasterised for the real density.
///
/// The event pump (`pollEvents`) turns the mouse into the one touch (in points, through the director),
/// keys into `KeyCode`s (Escape is the back key), typed and composed text into text events, minimising and
/// restoring into the application's background and foreground, closing into background then quit, and
/// resizing into a new frame size.
///
/// Whoever makes the view owns it; it must outlive every texture and program use, and there is one at a
/// time. Engine thread only.
class GLView {
  public:
    /// Opens a window of `width` x `height` window units. Null, with a message on standard error that names
    /// the fix (set DISPLAY, or run under Xvfb), when there is no display or no GLES 2 context.
    static std::unique_ptr<GLView> createWindow(const std::string& title, int width, int height);
    /// A surface of `width` x `height` pixels, drawn into a framebuffer object. Null, with a message, when no
    /// context can be made.
    static std::unique_ptr<GLView> createOffscreen(int width, int height);
    ~GLView();
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    /// The view alive now, or null.
    static GLView* current();

    [[nodiscard]] Renderer& getRenderer() { return renderer_; }
    /// Drawable size in pixels.
    [[nodiscard]] Size getFrameSize() const;
    /// Size in window units (what mouse positions are given in).
    [[nodiscard]] Size getWindowSize() const;
    /// Drawable pixels per window unit.
    [[nodiscard]] float getDensity() const;

    /// Binds the surface and sets the renderer's target, viewport and projection from the director.
    void prepareFrame();
    /// Shows the finished frame (a window swaps; an offscreen surface keeps it for reading back).
    void swapBuffers();
    /// Reads the last frame back: an offscreen surface keeps it until the next frame starts; a window only
    /// until it is swapped, so read a window's frame between the renderer's `endFrame` and `swapBuffers`.
    [[nodiscard]] bool saveFrameToPNG(const std::string& path) const {
        return renderer_.saveFrameToPNG(path);
    }

    /// Handles every pending window event. Returns false once the window was closed.
    bool pollEvents();
    [[nodiscard]] bool isOpen() const { return open_; }
    /// Shows or hides the input method (text entry with the focus turns it on).
    void setIMEKeyboardState(bool open);
    /// A new size for an offscreen surface, in pixels; a window changes size as its user drags it.
    void setFrameSize(int width, int height);

    /// Drops the GL context and makes a new one, then rebuilds every texture and program and tells the game
    /// (`kEventRendererRecreated`), as after the host recreated its surface.
    void recreateContext();

  private:
    GLView() = default;
    bool open(const std::string& title, int width, int height, bool offscreen);
    bool makeContext();
    bool makeFramebuffer();
    void destroyFramebuffer();
    void handleWindowEvent(const void* event);
    void handleMouse(const void* event);
    void handleKey(const void* event);
    void frameSizeChanged();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    Renderer renderer_;
    std::uint32_t fbo_ = 0, colorTexture_ = 0, depthStencil_ = 0;
    int offscreenWidth_ = 0, offscreenHeight_ = 0;
    bool open_ = true;
    bool mouseDown_ = false;
};

}  // namespace eng
