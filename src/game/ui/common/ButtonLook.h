#pragma once

#include "engine/ui/Button.h"

/// A button that can be pressed looks white; one that cannot is greyed and takes no touches. The tint
/// reaches the button's pictures and captions only when it cascades.
inline void setButtonUsable(eng::ui::Button* button, bool usable) {
    button->setCascadeColorEnabled(true);
    button->setTouchEnabled(usable);
    button->setColor(usable ? eng::Color3B::WHITE : eng::Color3B::GRAY);
}
