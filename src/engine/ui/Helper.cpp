/*
 * Searches down a node tree for a named widget and up it for the layout file; the header's bind
 * combines both and reports a failed search or cast.
 */
#include "engine/ui/Helper.h"

#include <string>

#include "engine/core/Diagnostics.h"

namespace eng::ui {

namespace {

// Nodes that are not widgets cannot match, but their children are still searched.
template <class Match>
Widget* seek(Node* node, const Match& match) {
    if (!node)
        return nullptr;
    if (auto* widget = dynamic_cast<Widget*>(node); widget && match(*widget))
        return widget;
    for (const auto& child : node->getChildren())
        if (Widget* found = seek(child.get(), match))
            return found;
    return nullptr;
}

}  // namespace

Widget* Helper::seekWidgetByName(Node* root, std::string_view name) {
    return seek(root, [name](const Widget& w) { return w.getName() == name; });
}

// Widgets with an empty layout file are passed over, so a widget added by code reports its
// ancestor's file.
std::string_view Helper::layoutFileOf(Node* node) {
    for (; node; node = node->getParent())
        if (auto* widget = dynamic_cast<Widget*>(node); widget && !widget->getLayoutFile().empty())
            return widget->getLayoutFile();
    return {};
}

void Helper::reportMissingWidget(std::string_view layout, std::string_view name, bool wrongKind) {
    std::string what = std::string(layout.empty() ? "(no layout)" : layout) + ": " + std::string(name);
    if (wrongKind)
        what += " (not of the expected kind)";
    reportMissing(AssetKind::Widget, what);
}

}  // namespace eng::ui
