/*
 * Loads atlas dictionaries into a table of frames by name, and can let go of atlases that nobody
 * uses and load them again on demand. `framesOfFile_` lists, under an atlas's resolved path, the
 * names its load added, and `reloadable_` holds the paths that may be let go.
 * `removeUnusedSpriteFrames` moves the names of such an atlas from `frames_` to `letGo_`, which
 * remembers the path; `findSpriteFrame` uses that path to bring the atlas back. Code that adds or
 * removes an atlas has to keep these four tables in step.
 */
#include "engine/render/SpriteFrameCache.h"

#include "engine/core/Diagnostics.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

SpriteFrameCache* g_frameCache = nullptr;

std::string folderOf(const std::string& path) {
    // The slash is kept so that a file name can be appended directly: "ui/icons.plist" gives
    // "ui/", and a bare name gives an empty string.
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& plist) {
    auto dot = plist.find_last_of('.');
    auto slash = plist.find_last_of('/');
    // Only a dot after the last slash starts an extension: "v1.2/icons" becomes "v1.2/icons.png",
    // not "v1.png".
    std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                           ? plist.substr(0, dot)
                           : plist;
    return stem + ".png";
}

// One frame of the atlas; false with `error` filled when its entry is unusable.
bool readFrame(const std::string& name, const Value& entry, Texture2D* texture, Ref<SpriteFrame>& out,
               std::string& error) {
    if (entry.getType() != Value::Type::Map) {
        error = "frame '" + name + "' is not a dictionary";
        return false;
    }
    const ValueMap& m = entry.asValueMap();
    auto number = [&](const char* key, float fallback) {
        auto it = m.find(key);
        return it == m.end() ? fallback : it->second.asFloat();
    };
    // Checked before reading, so that a missing key is an error and does not pass as the fallback
    // 0 below.
    for (const char* key : {"x", "y", "width", "height"}) {
        if (!m.count(key)) {
            error = "frame '" + name + "' has no " + key;
            return false;
        }
    }
    Rect rect(number("x", 0), number("y", 0), number("width", 0), number("height", 0));
    bool rotated = m.count("rotated") && m.at("rotated").asBool();
    if (rect.size.width <= 0 || rect.size.height <= 0 || rect.origin.x < 0 || rect.origin.y < 0) {
        error = "frame '" + name + "' has an empty or negative rectangle";
        return false;
    }
    // The rectangle gives the upright size, but a rotated frame occupies the texture with its
    // sides exchanged. At x 90 in a texture 128 wide, a 30 by 50 frame ends at 120 upright, but at
    // 140 when rotated, and is refused.
    float storedW = rotated ? rect.size.height : rect.size.width;
    float storedH = rotated ? rect.size.width : rect.size.height;
    if (rect.origin.x + storedW > float(texture->getPixelsWide()) ||
        rect.origin.y + storedH > float(texture->getPixelsHigh())) {
        error = "frame '" + name + "' lies outside its texture";
        return false;
    }
    Vec2 offset(number("offsetX", 0), number("offsetY", 0));
    // Without a source size the frame counts as untrimmed. Both sizes are upright, so they are
    // compared without regard to rotation.
    Size source(number("sourceWidth", rect.size.width), number("sourceHeight", rect.size.height));
    if (source.width < rect.size.width || source.height < rect.size.height) {
        error = "frame '" + name + "' is larger than its source size";
        return false;
    }
    out = SpriteFrame::createWithTexture(texture, rect, rotated, offset, source);
    return out != nullptr;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    if (!g_frameCache)
        g_frameCache = new SpriteFrameCache();
    return *g_frameCache;
}

void SpriteFrameCache::destroyInstance() {
    delete g_frameCache;
    g_frameCache = nullptr;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    addFramesFromDictionary(plist, nullptr, {});
}

void SpriteFrameCache::addReloadableSpriteFrames(const std::string& plist) {
    std::string key = FileUtils::getInstance().fullPathForFilename(plist);
    // An atlas that was loaded to stay is therefore not made reloadable by a later call.
    if (!key.empty() && framesOfFile_.count(key))
        return;  // loaded already, and kept as it was loaded
    // Marked only after a successful load, so `reloadable_` gets no path whose atlas failed.
    if (addFramesFromDictionary(plist, nullptr, {}))
        reloadable_.insert(key);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (!texture) {
        reportBadAsset(AssetKind::Atlas, plist, "no texture");
        return;
    }
    // If the atlas is loaded already, its frames keep their present texture and the one given here
    // is not used.
    addFramesFromDictionary(plist, texture, {});
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    addFramesFromDictionary(plist, nullptr, textureFile);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    std::string key = FileUtils::getInstance().fullPathForFilename(plist);
    // Loaded atlases are listed by resolved path; a name that does not resolve is tried as given.
    return framesOfFile_.count(key.empty() ? plist : key) > 0;
}

bool SpriteFrameCache::addFramesFromDictionary(const std::string& plist, Texture2D* texture,
                                               const std::string& textureFile) {
    auto& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(plist);
    if (path.empty()) {
        reportBadAsset(AssetKind::Atlas, plist, "file not found");
        return false;
    }
    if (framesOfFile_.count(path)) {
        // `addReloadableSpriteFrames` returns early for a loaded atlas, so only a plain load gets
        // here, and it makes the atlas permanent.
        reloadable_.erase(path);  // asked for by a user that keeps it
        return true;              // loading twice is harmless
    }
    ValueMap root = FileUtils::getValueMapFromData(files.getStringFromFile(path), plist);
    auto framesIt = root.find("frames");
    if (framesIt == root.end() || framesIt->second.getType() != Value::Type::Map) {
        reportBadAsset(AssetKind::Atlas, plist, "no 'frames' dictionary");
        return false;
    }
    if (!texture) {
        // A texture file named by the caller is used as it stands. Otherwise the one in the
        // metadata is taken relative to the dictionary's folder, and failing that the dictionary's
        // own name with ".png": "ui/icons.plist" gives "ui/icons.png".
        std::string file = textureFile;
        if (file.empty()) {
            auto meta = root.find("metadata");
            if (meta != root.end() && meta->second.asValueMap().count("texture"))
                file = folderOf(plist) + meta->second.asValueMap().at("texture").asString();
            else
                file = withPngExtension(plist);
        }
        texture = TextureCache::getInstance().addImage(file);
        if (!texture) {
            reportBadAsset(AssetKind::Atlas, plist, "its texture '" + file + "' cannot be loaded");
            return false;
        }
    }
    // Frames are gathered here first and the tables are changed only once all of them were read,
    // so one bad entry refuses the whole atlas without leaving half of it behind.
    std::vector<std::pair<std::string, Ref<SpriteFrame>>> parsed;
    for (const auto& [name, entry] : framesIt->second.asValueMap()) {
        Ref<SpriteFrame> frame;
        std::string error;
        if (!readFrame(name, entry, texture, frame, error)) {
            reportBadAsset(AssetKind::Atlas, plist, error);
            return false;
        }
        parsed.emplace_back(name, frame);
    }
    // Lists only the names this load adds. A name that was already taken is left out, so removing
    // this atlas does not remove another's frame. An empty dictionary still counts as loaded.
    auto& names = framesOfFile_[path];
    for (auto& [name, frame] : parsed) {
        letGo_.erase(name);
        if (frames_.count(name))
            continue;  // a frame known by name is kept
        frames_[name] = frame;
        names.push_back(name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame)
        frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end())
        return it->second.get();
    auto gone = letGo_.find(name);
    if (gone == letGo_.end())
        return nullptr;
    // Copied because the next line destroys the entry that holds the path.
    const std::string atlas = gone->second;
    letGo_.erase(gone);  // asked for once: an atlas that no longer loads is not tried again
    // The path is enough to load the atlas again, since only atlases loaded without a texture of
    // the caller's become reloadable. A successful load also clears `letGo_` of the other names it
    // finds in the atlas.
    addReloadableSpriteFrames(atlas);
    it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

std::string SpriteFrameCache::findSpriteFrameName(const SpriteFrame* frame) const {
    for (const auto& [name, cached] : frames_) {
        if (cached.get() == frame)
            return name;
    }
    return {};
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    SpriteFrame* frame = findSpriteFrame(name);
    if (!frame)
        reportMissing(AssetKind::Frame, name);
    return frame;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string key = FileUtils::getInstance().fullPathForFilename(plist);
    if (key.empty())
        key = plist;
    // Must come before the lookup: an atlas that was let go has no entry in `framesOfFile_`, and
    // the early return would leave its names able to load it again.
    std::erase_if(letGo_, [&](const auto& entry) { return entry.second == key; });  // removed for good
    auto it = framesOfFile_.find(key);
    if (it == framesOfFile_.end())
        return;
    for (const auto& name : it->second) frames_.erase(name);
    reloadable_.erase(it->first);
    framesOfFile_.erase(it);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // The atlas still counts as loaded, so loading its file again does not bring this frame back.
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    framesOfFile_.clear();
    reloadable_.clear();
    letGo_.clear();
}

bool SpriteFrameCache::isUnused(const std::vector<std::string>& names) const {
    std::map<const Texture2D*, int> heldByFrames;
    for (const std::string& name : names) {
        auto it = frames_.find(name);
        if (it == frames_.end())
            continue;
        // One reference is the cache's own; another means that somebody holds the frame.
        if (it->second->referenceCount() != 1)
            return false;
        ++heldByFrames[it->second->getTexture()];
    }
    const TextureCache& textures = TextureCache::getInstance();
    for (const auto& [texture, frames] : heldByFrames) {
        // The texture may be in use without its frames, so its references must be accounted for
        // too: one for each frame and one if the texture cache holds it. With three frames and a
        // cached texture, 4 means unused, and a fifth belongs to somebody else.
        const int cached = textures.getTextureForKey(texture->getPath()) == texture ? 1 : 0;
        if (texture->referenceCount() != frames + cached)
            return false;
    }
    return true;
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto key = reloadable_.begin(); key != reloadable_.end();) {
        auto atlas = framesOfFile_.find(*key);
        if (atlas != framesOfFile_.end() && !isUnused(atlas->second)) {
            ++key;
            continue;
        }
        if (atlas != framesOfFile_.end()) {
            for (const auto& name : atlas->second) {
                frames_.erase(name);
                // Copies the path while the atlas's entry still exists; it is erased after the
                // loop.
                letGo_[name] = atlas->first;
            }
            framesOfFile_.erase(atlas);
        }
        // Continues from the iterator that `erase` returns, as the erased one is no longer valid.
        key = reloadable_.erase(key);
    }
}

}  // namespace eng
