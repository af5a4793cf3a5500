#include "util/GameConstants.h"

namespace {

eng::TTFConfig labelConfig(const std::string& fontFile) {
    eng::TTFConfig config;
    config.fontFilePath = fontFile;
    config.fontSize = GameConstants::DEFAULT_FONT_SIZE;
    // No glyphs are prepared ahead: each label makes the ones its text needs.
    config.glyphs = eng::GlyphCollection::Custom;
    config.customGlyphs.clear();
    config.outlineSize = 0;
    return config;
}

}  // namespace

std::string GameConstants::FONT_RESOURCE = GameConstants::DEFAULT_FONT;
eng::TTFConfig GameConstants::s_ttfConifg = labelConfig(GameConstants::DEFAULT_FONT);
eng::TTFConfig GameConstants::s_ttfConifgSystem = labelConfig("");
