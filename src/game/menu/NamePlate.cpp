#include "menu/NamePlate.h"

#include "engine/text/Label.h"

namespace {

/// Below this a name would no longer read; a longer one keeps its second line.
constexpr float kSmallestFontSize = 12;

}  // namespace

void showNameOnPlate(eng::Label& label, std::string_view name) {
    label.setFontSize(kNamePlateFontSize);
    label.setString(name);
    for (float size = kNamePlateFontSize - 1; size >= kSmallestFontSize && label.getStringNumLines() > 1;
         --size)
        label.setFontSize(size);
}
