#pragma once

union SDL_Event;
struct SDL_Window;

namespace eng::windowwatch {

/// Watches a window on an X display for its end by another client (a window destroyed without a close
/// request, as `xdotool windowclose` or a crashed window manager does). The video layer reports nothing then,
/// and Xlib's default handler would end the process at the next request on the window, without saving.
/// Does nothing for other video drivers.
void watch(SDL_Window* window);
/// Stops watching (the window is about to be destroyed by its owner).
void forget();
/// Whether the event tells that the watched window is gone.
[[nodiscard]] bool isGone(const SDL_Event& event);
/// Whether a request on the watched window failed because it no longer exists.
[[nodiscard]] bool wasLost();

}  // namespace eng::windowwatch
