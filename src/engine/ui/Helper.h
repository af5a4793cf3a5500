#pragma once

#include <string_view>

#include "engine/ui/Widget.h"

namespace eng::ui {

/// Finding widgets in a built layout.
class Helper {
  public:
    /// The first widget in `root`'s subtree (root included, depth first in child order) with that name,
    /// or null. Quiet: it reports nothing.
    [[nodiscard]] static Widget* seekWidgetByName(Node* root, std::string_view name);

    /// Binding a widget a screen needs: like `seekWidgetByName`, but a missing or mistyped widget is
    /// reported as a missing widget named "<layout>: <name>", so that a broken layout names itself.
    /// The layout is the file `root` was loaded from (see `Widget::getLayoutFile`).
    template <class T = Widget>
    [[nodiscard]] static T* bind(Node* root, std::string_view name) {
        return bind<T>(root, layoutFileOf(root), name);
    }
    template <class T = Widget>
    [[nodiscard]] static T* bind(Node* root, std::string_view layout, std::string_view name) {
        Widget* found = seekWidgetByName(root, name);
        T* typed = dynamic_cast<T*>(found);
        if (!typed)
            reportMissingWidget(layout, name, found != nullptr);
        return typed;
    }
    /// The layout file that `node` or its nearest ancestor widget was loaded from; empty when none.
    [[nodiscard]] static std::string_view layoutFileOf(Node* node);

  private:
    static void reportMissingWidget(std::string_view layout, std::string_view name, bool wrongKind);
};

}  // namespace eng::ui
