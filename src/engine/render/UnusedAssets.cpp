#include "engine/render/UnusedAssets.h"

#include <cstddef>

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

/// The graphics memory left to textures that nothing holds: about the pictures of the last few screens
/// closed, at the size a window of one pixel per point stores them.
constexpr std::size_t kKeptUnusedTextureBytes = std::size_t(16) << 20;

bool g_asked = false;

}  // namespace

void releaseUnusedAssetsSoon() {
    g_asked = true;
}

void releaseUnusedAssets() {
    g_asked = false;
    SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    TextureCache::getInstance().removeUnusedTextures(kKeptUnusedTextureBytes);
}

void releaseUnusedAssetsIfAsked() {
    if (g_asked)
        releaseUnusedAssets();
}

}  // namespace eng
