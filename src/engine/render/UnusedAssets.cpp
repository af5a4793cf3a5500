#include "engine/render/UnusedAssets.h"

#include <cstddef>

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/system/FreedMemory.h"

namespace eng {

namespace {

/// The graphics memory left to textures that nothing holds: the pictures of the last screen or two closed,
/// the stage map's six chapters among them, at the size a window of one pixel per point stores them.
constexpr std::size_t kKeptUnusedTextureBytes = std::size_t(24) << 20;

bool g_asked = false;
KeepRecent g_keep = KeepRecent::Yes;

}  // namespace

void releaseUnusedAssetsSoon(KeepRecent keep) {
    g_keep = g_asked && g_keep == KeepRecent::No ? KeepRecent::No : keep;
    g_asked = true;
}

void releaseUnusedAssets(KeepRecent keep) {
    g_asked = false;
    g_keep = KeepRecent::Yes;
    SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    TextureCache::getInstance().removeUnusedTextures(keep == KeepRecent::Yes ? kKeptUnusedTextureBytes : 0);
    returnFreedMemory();
}

void releaseUnusedAssetsIfAsked() {
    if (g_asked)
        releaseUnusedAssets(g_keep);
}

}  // namespace eng
