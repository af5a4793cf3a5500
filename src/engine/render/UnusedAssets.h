#pragma once

namespace eng {

/// Letting go of the pictures that nothing draws any more, when a screen or a scene closes: first the
/// reloadable atlases none of whose frames is in use (`SpriteFrameCache::removeUnusedSpriteFrames`), then the
/// textures that nobody holds, but for the most recently asked-for few, so that a screen opened again soon
/// finds its pictures at once (`TextureCache::removeUnusedTextures`). Engine thread only.

/// Asks for it at the end of the current frame, once the objects released during the frame are gone.
void releaseUnusedAssetsSoon();
/// Does it now.
void releaseUnusedAssets();
/// The director, at the end of each frame: does it when it was asked for since the last time.
void releaseUnusedAssetsIfAsked();

}  // namespace eng
