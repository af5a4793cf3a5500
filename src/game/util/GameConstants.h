#pragma once

#include <string>

#include "engine/text/TextTypes.h"

/// The shared font and TrueType label settings. Built with the program's static data; the launch replaces
/// them once on a Chinese device (the system font then draws every text). A label maker sets the size it
/// wants in `s_ttfConifg` right before it makes the label, so the record keeps the last size set.
class GameConstants {
  public:
    GameConstants() = delete;

    /// The game's font file; empty when the system font is used.
    static std::string FONT_RESOURCE;
    /// The record every game label is made from.
    static eng::TTFConfig s_ttfConifg;
    /// The same settings on the system font, for texts in any script (player names).
    static eng::TTFConfig s_ttfConifgSystem;

    static constexpr const char* DEFAULT_FONT = "fonts/ARLRDBD.TTF";
    static constexpr int DEFAULT_FONT_SIZE = 24;
};
