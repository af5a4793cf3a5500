#pragma once

#include <cairo.h>

#include <map>
#include <string>
#include <vector>

#include "Common.h"
#include "Sheet.h"

namespace bake {

/// What a portrait stands on: the ids of two `<defs>` elements of its sheet, drawn under and over the
/// figure (the second may be empty).
struct PortraitGround {
    std::string under, over;
    int line = 0;
};

/// One row of a portrait table: a frame of the sheet that shows a rig, posed, on a ground.
struct PortraitRow {
    std::string frame;
    std::string rig;  // under the rigs folder, without `.rig`: also the armature's path under the assets
    std::string ground;
    std::string movement = "idle";
    double at = 0;    // the frame of the movement
    double zoom = 1;  // 1: the whole figure fits the box
    double dx = 0, dy = 0;
    int line = 0;
};

/// A portrait table (`NAME.portraits` beside the sheet `NAME.svg`), read whole.
struct PortraitTable {
    fs::path file;
    std::string units;  // every rig under this folder of the rigs needs a row
    double width = 88, height = 94;
    std::map<std::string, PortraitGround> grounds;
    std::vector<PortraitRow> rows;
};

/// Reads a portrait table and checks it on its own: the form of each line, grounds used before they are
/// given, a frame given twice.
[[nodiscard]] PortraitTable readPortraits(const fs::path& file);

/// The rows whose rigs exist under `rigs`. The rigs under the table's units folder that have no row go to
/// `unlisted` (paths under `rigs` without `.rig`, sorted).
[[nodiscard]] std::vector<PortraitRow> portraitsToDraw(const PortraitTable& table, const fs::path& rigs,
                                                       std::vector<std::string>& unlisted);

/// The frames the rows add to their sheet (each with its box at the origin).
[[nodiscard]] std::vector<FrameSource> portraitFrames(const PortraitTable& table,
                                                      const std::vector<PortraitRow>& rows);

/// The sheet with each row's frame drawn into its document: the ground, the baked armature (read from
/// `assets`) in the row's pose and framing, the ground's top layer. The frames must already be in
/// `sheet.frames` (from `portraitFrames`); a row whose rig has no baked armature (its bake failed and was
/// reported) is left out.
[[nodiscard]] SheetSource withPortraits(const SheetSource& sheet, const PortraitTable& table,
                                        const std::vector<PortraitRow>& rows, const fs::path& assets);

/// Draws a baked armature (its `.ExportJson` under the assets, with its atlas beside it) at `frame` of
/// `movement`, or at rest if it has no such movement, shadow included: in the rig's space, y up, a unit a
/// point, standing with its shadow on the origin of `cr`.
void drawBakedFigure(cairo_t* cr, const fs::path& armature, const std::string& movement, double frame);

/// A contact sheet of the rows' portraits side by side, in the table's order, from the sheet that
/// `withPortraits` made.
void writePortraitContact(const SheetSource& sheet, const PortraitTable& table,
                          const std::vector<PortraitRow>& rows, const fs::path& path);

}  // namespace bake
