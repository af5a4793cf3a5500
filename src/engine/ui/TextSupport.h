#pragma once

#include "engine/core/Math.h"
#include "engine/text/TextTypes.h"
#include "engine/ui/LayoutDesc.h"

namespace eng {
class Label;
}

namespace eng::ui {
class Widget;
}

namespace eng::ui::detail {

[[nodiscard]] TextHAlignment toLabel(HAlign align);
[[nodiscard]] TextVAlignment toLabel(VAlign align);

/// The label a text widget draws its text with: at the font size, anchored at its centre, which the
/// widget places at its own centre.
[[nodiscard]] Label* makeWidgetLabel(float fontSize);

/// Gives a text widget the box its label wraps and aligns the text in. A whole box fixes the widget's
/// size; a width alone wraps the text, whose height then follows it; a zero box lets the text size itself.
void setTextArea(Widget& widget, Label& label, const Size& area);

}  // namespace eng::ui::detail
