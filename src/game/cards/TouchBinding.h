#pragma once

#include "engine/ui/Widget.h"

namespace eng {
class Object;
}  // namespace eng

/// Hands every touch event of a widget to a member handler of the screen that owns it, as the card screens
/// wire their buttons.
template <class Screen>
void bindTouch(eng::ui::Widget* widget, Screen* screen,
               void (Screen::*handler)(eng::Object*, eng::ui::TouchEventType)) {
    widget->addTouchEventListener([screen, handler](eng::ui::Widget* sender, eng::ui::TouchEventType type) {
        (screen->*handler)(sender, type);
    });
}
