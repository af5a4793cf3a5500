#pragma once

namespace eng {

/// Letting go of the pictures that nothing draws any more, when a screen or a scene closes: first the
/// reloadable atlases none of whose frames is in use (`SpriteFrameCache::removeUnusedSpriteFrames`), then the
/// textures that nobody holds, but for the most recently asked-for few, so that a screen opened again soon
/// finds its pictures at once (`TextureCache::removeUnusedTextures`). Engine thread only.

/// Whether those few stay: not before a new scene's pictures load, which need the room.
enum class KeepRecent : bool { No, Yes };

/// Asks for it at the end of the current frame, once the objects released during the frame are gone.
void releaseUnusedAssetsSoon(KeepRecent keep = KeepRecent::Yes);
/// Does it now.
void releaseUnusedAssets(KeepRecent keep = KeepRecent::Yes);
/// The director, at the end of each frame: does it when it was asked for since the last time.
void releaseUnusedAssetsIfAsked();

}  // namespace eng
