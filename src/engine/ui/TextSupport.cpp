/*
 * Helpers shared by text widgets: they translate alignments into the label's own types, create the
 * label and apply a text area to label and widget together.
 */
#include "engine/ui/TextSupport.h"

#include "engine/text/Label.h"
#include "engine/ui/Widget.h"

namespace eng::ui::detail {

TextHAlignment toLabel(HAlign align) {
    switch (align) {
        case HAlign::Center:
            return TextHAlignment::Center;
        case HAlign::Right:
            return TextHAlignment::Right;
        case HAlign::Left:
            // Left, like a value outside the enumeration, ends at the return after the switch.
            break;
    }
    return TextHAlignment::Left;
}

TextVAlignment toLabel(VAlign align) {
    switch (align) {
        case VAlign::Center:
            return TextVAlignment::Center;
        case VAlign::Bottom:
            return TextVAlignment::Bottom;
        case VAlign::Top:
            break;
    }
    return TextVAlignment::Top;
}

Label* makeWidgetLabel(float fontSize) {
    Label* label = Label::create();
    label->setFontSize(fontSize);
    label->setAnchorPoint({0.5f, 0.5f});
    return label;
}

void setTextArea(Widget& widget, Label& label, const Size& area) {
    label.setDimensions(area.width, area.height);
    // setContentSize also stops the widget from following its label, and the other branch turns
    // that on again, so a size fixed earlier is dropped. An area of 200 by 0 takes the second
    // branch.
    if (area.width > 0 && area.height > 0)
        widget.setContentSize(area);
    else
        widget.ignoreContentAdaptWithSize(true);
}

}  // namespace eng::ui::detail
