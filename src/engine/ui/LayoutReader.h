#pragma once

#include <string>
#include <string_view>

#include "engine/ui/LayoutDesc.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

/// Builds widget trees from layout files (".ExportJson", the format of `docs/formats/layout.md`).
/// A file that is missing or malformed is reported (`reportBadAsset` with the layout kind, naming what is
/// wrong and where) and gives null; an image it names that cannot be found is reported as missing and the
/// widget is built without it. The atlases a layout lists are loaded first. The tree is new each time
/// and belongs to whoever adds it to a parent (it lives to the end of the frame otherwise).
class LayoutReader {
  public:
    /// The root widget of the layout at `path`, or null.
    [[nodiscard]] static Widget* widgetFromFile(std::string_view path);
    /// The same from text in memory; `name` is the file named in reports.
    [[nodiscard]] static Widget* widgetFromText(std::string_view text, std::string_view name);
    /// Builds one widget and its subtree from a description.
    [[nodiscard]] static Widget* build(const WidgetDesc& desc);
};

}  // namespace eng::ui
