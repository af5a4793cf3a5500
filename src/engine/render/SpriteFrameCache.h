#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/SpriteFrame.h"

namespace eng {

class Texture2D;

/// The frames of the loaded atlases, by name. An atlas is a property list (`.plist`) naming its frames and
/// its texture file (see `docs/formats/atlas.md`). Loading an atlas twice is harmless; removing it forgets
/// its frames, which stay valid for whoever holds them. An atlas stays until it is removed, except one that
/// its users load again whenever they need it (`addReloadableSpriteFrames`): that one goes while nothing
/// draws from it (`removeUnusedSpriteFrames`), and comes back when one of its frames is asked for again (a
/// screen still open may build more of itself from it later). One process-wide instance, engine thread only.
class SpriteFrameCache {
  public:
    static SpriteFrameCache& getInstance();
    static void destroyInstance();

    /// Loads an atlas and its texture (the file named in it, else the atlas's name with ".png"). A missing
    /// or malformed atlas is reported with its file and what is wrong, and adds no frames. Frames already
    /// known by name are kept.
    void addSpriteFramesWithFile(const std::string& plist);
    /// The same with a texture already loaded (from an asynchronous load of the atlas's image).
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    /// Loads an atlas as `addSpriteFramesWithFile` does, for a user that loads it again before each use (a
    /// layout that names it): it may be forgotten while none of its frames or its texture is in use. An
    /// atlas also loaded the other way stays.
    void addReloadableSpriteFrames(const std::string& plist);
    /// True once the atlas has been loaded (and not removed since).
    [[nodiscard]] bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame, or null; a missing frame is reported (`reportMissing(AssetKind::Frame, name)`). A frame of
    /// a reloadable atlas that was let go loads that atlas again.
    [[nodiscard]] SpriteFrame* getSpriteFrameByName(const std::string& name);
    /// The same without a report, for code that tries names (frame animations skip missing frames).
    [[nodiscard]] SpriteFrame* findSpriteFrame(const std::string& name);
    /// The name under which the frame is cached, or the empty text (tools that describe a screen).
    [[nodiscard]] std::string findSpriteFrameName(const SpriteFrame* frame) const;

    /// Forgets the frames that the atlas added.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    /// Forgets the reloadable atlases none of whose frames, nor their texture, anybody else holds.
    void removeUnusedSpriteFrames();

    [[nodiscard]] std::size_t size() const { return frames_.size(); }

  private:
    SpriteFrameCache() = default;
    /// Parses the atlas; false (reported) when it is missing or malformed.
    bool addFramesFromDictionary(const std::string& plist, Texture2D* texture,
                                 const std::string& textureFile);

    std::map<std::string, Ref<SpriteFrame>> frames_;
    /// Whether the atlas's frames and its texture are held by nobody but this cache and the texture cache.
    [[nodiscard]] bool isUnused(const std::vector<std::string>& names) const;

    std::map<std::string, std::vector<std::string>> framesOfFile_;  // atlas key -> frame names it added
    std::set<std::string> reloadable_;                              // atlas keys of reloadable atlases
    std::map<std::string, std::string> letGo_;  // frame name -> key of the reloadable atlas let go with it
};

}  // namespace eng
