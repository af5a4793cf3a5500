#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace eng {

/// The loaded images, by full path. Loading is synchronous (`addImage`) or asynchronous
/// (`addImageAsync`: the file is decoded on one of a few worker threads, uploaded on the engine's thread, and
/// the callback runs on a later frame, exactly once for each request, even when the texture was already
/// cached). A failed load is reported and calls back with null. The cache holds each texture until it is
/// removed; whoever else holds one keeps it valid. Images are stored at the size that the window draws them
/// (`Texture2D::setPixelsPerPoint`). One process-wide instance, used on the engine's thread.
class TextureCache {
  public:
    using Callback = std::function<void(Texture2D*)>;
    using Mipmaps = Texture2D::Mipmaps;

    static TextureCache& getInstance();
    /// Stops the worker and drops every texture (the end of the application, tests).
    static void destroyInstance();

    /// The texture of a file (found through the file utilities), loading it when needed; null when the
    /// file is missing or cannot be decoded (reported). Mipmaps are for pictures drawn smaller than they
    /// are stored (figures, effects); a texture already cached is handed out as it was loaded.
    Texture2D* addImage(const std::string& file, Mipmaps mipmaps = Mipmaps::No);
    /// Adds an image made in memory under a key of the caller's choosing.
    Texture2D* addImage(const Image& image, const std::string& key);
    void addImageAsync(const std::string& file, Callback callback, Mipmaps mipmaps = Mipmaps::No);

    /// The cached texture, or null; never loads.
    [[nodiscard]] Texture2D* getTextureForKey(const std::string& file) const;
    /// The key (full path) under which a texture is cached, or the empty text.
    [[nodiscard]] std::string getTextureFilePath(Texture2D* texture) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& file);
    void removeAllTextures();
    /// Drops the textures that nobody else holds, those asked for longest ago first, until the ones left
    /// unheld take at most `keptBytes` of graphics memory: what was let go last comes back at once.
    void removeUnusedTextures(std::size_t keptBytes = 0);

    /// Frees the graphics memory of the textures loaded from files that `keep` does not claim
    /// (`Texture2D::letGo`): what a scene hidden for good under a loading screen holds. Each loads again if
    /// it is ever drawn. Returns the bytes freed.
    std::size_t letGoOfTextures(const std::function<bool(const Texture2D&)>& keep);

    [[nodiscard]] std::size_t size() const { return textures_.size(); }
    /// The graphics memory of the cached textures (`Texture2D::getStoredBytes`).
    [[nodiscard]] std::size_t getStoredBytes() const;

    /// Engine thread: uploads what the worker has decoded. Called by the frame loop through the engine's
    /// function queue; tests may call it directly.
    void pumpLoaded();
    /// Thread-safe. Files queued for the worker or being decoded, whose results are not yet queued for the
    /// engine's thread. The driver waits for zero before each frame, so that loads finish on the same frame
    /// whatever the machine's load.
    [[nodiscard]] int loadsInWorker();

  private:
    TextureCache();
    ~TextureCache();
    void workerLoop();
    void startWorkers();
    void stopWorkers();
    [[nodiscard]] std::string keyFor(const std::string& file) const;

    struct Cached {
        Ref<Texture2D> texture;
        std::uint64_t asked = 0;  // when it was last asked for, counted in requests
    };
    /// The cached texture of a key, marked as asked for now; null when none.
    Texture2D* take(const std::string& key);
    Texture2D* insert(const std::string& key, Ref<Texture2D> texture);

    std::map<std::string, Cached> textures_;
    std::uint64_t asks_ = 0;
    std::map<std::string, std::vector<Callback>> waiting_;  // key -> callbacks of pending loads

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable roomFreed_;  // a decode ended: one waiting for room may start
    std::size_t decodingBytes_ = 0;      // the decoders' pixels in memory together
    struct Job {
        std::uint64_t order = 0;  // requests upload in the order they were made
        std::string key;
        Mipmaps mipmaps = Mipmaps::No;
        std::size_t pixels = 0;  // the picture's size from its header, 0 when unknown
    };
    std::deque<Job> todo_;         // keys to decode, workers' side; the largest picture goes first
    std::uint64_t requested_ = 0;  // jobs ever queued
    int decoding_ = 0;             // taken from todo_, result not yet queued
    struct Decoded {
        std::uint64_t order = 0;
        std::string key;
        std::optional<Image> image;  // empty when decoding failed or once uploaded
        Mipmaps mipmaps = Mipmaps::No;
        std::string error;
        Ref<Texture2D> texture;  // uploaded as soon as it arrives, handed out in order
    };
    std::vector<Decoded> done_;  // decoded on a worker, waiting to be uploaded
    // Engine thread only: decoded loads held back until every earlier request is handed out, so that
    // loads complete in the order they were asked for, as with a single worker.
    std::vector<Decoded> held_;
    std::uint64_t handedOut_ = 0;  // the order of the next load to hand out
    std::vector<std::thread> workers_;
    bool quit_ = false;
};

}  // namespace eng
