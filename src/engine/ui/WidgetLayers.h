#pragma once

namespace eng::ui::detail {

/// Where a widget's own renderers stand: its backdrop lowest, then what it shows (its image, text or bar),
/// both under the children added to it, which stand at zero and above.
inline constexpr int kBackdropZ = -2;
inline constexpr int kRendererZ = -1;

}  // namespace eng::ui::detail
