#pragma once

#include <string>
#include <vector>

namespace eng::host::detail {

/// The questions the host thread asks over the game's window. `open` before the application runs and
/// `close` after: closing answers -1 to every question still waiting, and to every later one.
void openQuestions();
void closeQuestions();
/// Engine thread: shows a message box over the window and waits for the player. The chosen button's index,
/// or -1 when the box was closed or cannot be shown (said on standard error).
[[nodiscard]] int showMessageBox(const std::string& title, const std::string& text,
                                 const std::vector<std::string>& buttons);

}  // namespace eng::host::detail
