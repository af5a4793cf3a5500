#include "engine/render/TextureCache.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Diagnostics.h"
#include "engine/io/FileUtils.h"
#include "engine/system/MainThreadQueue.h"

namespace eng {

namespace {
TextureCache* g_textureCache = nullptr;

/// Decoding is most of loading: a few threads share it, leaving a core for the engine's thread.
unsigned workerCount() {
    constexpr unsigned kMostWorkers = 4;
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, kMostWorkers);
}
}  // namespace

TextureCache& TextureCache::getInstance() {
    if (!g_textureCache)
        g_textureCache = new TextureCache();
    return *g_textureCache;
}

void TextureCache::destroyInstance() {
    delete g_textureCache;
    g_textureCache = nullptr;
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    stopWorkers();
}

std::string TextureCache::keyFor(const std::string& file) const {
    return FileUtils::getInstance().fullPathForFilename(file);
}

Texture2D* TextureCache::addImage(const std::string& file) {
    std::string key = keyFor(file);
    if (key.empty()) {
        reportMissing(AssetKind::Image, file);
        return nullptr;
    }
    if (auto it = textures_.find(key); it != textures_.end())
        return it->second;
    Image image;
    if (!image.initWithFile(key))
        return nullptr;
    image.buildMipmaps();
    Ref<Texture2D> texture = create<Texture2D>(image, key);
    if (!texture)
        return nullptr;
    textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    if (auto it = textures_.find(key); it != textures_.end())
        return it->second;
    Ref<Texture2D> texture = create<Texture2D>(image, std::string());
    if (!texture)
        return nullptr;
    textures_[key] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& file, Callback callback) {
    std::string key = keyFor(file);
    if (key.empty()) {
        reportMissing(AssetKind::Image, file);
        runOnEngineThread([callback] {
            if (callback)
                callback(nullptr);
        });
        return;
    }
    if (auto it = textures_.find(key); it != textures_.end()) {
        Ref<Texture2D> texture = it->second;
        runOnEngineThread([callback, texture] {
            if (callback)
                callback(texture);
        });
        return;
    }
    auto [entry, fresh] = waiting_.try_emplace(key);
    entry->second.push_back(std::move(callback));
    if (!fresh)
        return;  // already being decoded: this request joins it
    startWorkers();
    {
        std::lock_guard lock(mutex_);
        todo_.push_back({requested_++, key});
    }
    wake_.notify_one();
}

void TextureCache::unbindImageAsync(const std::string& file) {
    auto it = waiting_.find(keyFor(file));
    if (it != waiting_.end())
        it->second.clear();
}

void TextureCache::unbindAllImageAsync() {
    for (auto& [key, callbacks] : waiting_) callbacks.clear();
}

void TextureCache::startWorkers() {
    if (!workers_.empty())
        return;
    quit_ = false;
    for (unsigned i = 0; i < workerCount(); ++i) workers_.emplace_back([this] { workerLoop(); });
}

void TextureCache::stopWorkers() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
}

void TextureCache::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !todo_.empty(); });
            if (quit_)
                return;
            job = std::move(todo_.front());
            todo_.pop_front();
            ++decoding_;
        }
        Decoded decoded{job.order, job.key, std::make_unique<Image>(), {}, {}};
        auto bytes = FileUtils::getInstance().getDataFromFile(job.key);
        if (bytes.empty()) {
            decoded.error = "file not found or empty";
            decoded.image.reset();
        } else if (!decoded.image->decode(bytes.data(), bytes.size(), decoded.error)) {
            decoded.image.reset();
        } else {
            decoded.image->buildMipmaps();
        }
        {
            std::lock_guard lock(mutex_);
            done_.push_back(std::move(decoded));
        }
        runOnEngineThread([] {
            if (g_textureCache)
                g_textureCache->pumpLoaded();
        });
        std::lock_guard lock(mutex_);
        --decoding_;
    }
}

int TextureCache::loadsInWorker() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(todo_.size()) + decoding_;
}

void TextureCache::pumpLoaded() {
    {
        std::lock_guard lock(mutex_);
        std::ranges::move(done_, std::back_inserter(held_));
        done_.clear();
    }
    // Workers finish in any order; loads are handed out strictly in the order they were asked for, each
    // once every earlier one is out, so that callers see them complete in that order.
    // Each picture goes to the graphics memory as soon as it arrives, so that the uploads overlap the
    // decoding of the pictures still on the workers instead of coming all at once behind the slowest.
    for (Decoded& item : held_) {
        if (!item.image)
            continue;
        if (!textures_.contains(item.key))
            item.texture = create<Texture2D>(*item.image, item.key);
        item.image.reset();
    }
    std::ranges::sort(held_, {}, &Decoded::order);
    std::size_t ready = 0;
    while (ready < held_.size() && held_[ready].order == handedOut_ + ready) ++ready;
    std::vector<Decoded> finished(
        std::make_move_iterator(held_.begin()),
        std::make_move_iterator(held_.begin() + static_cast<std::ptrdiff_t>(ready)));
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(ready));
    handedOut_ += ready;
    for (Decoded& item : finished) {
        Ref<Texture2D> texture;
        if (auto it = textures_.find(item.key); it != textures_.end()) {
            texture = it->second;  // loaded synchronously meanwhile
        } else if (item.texture) {
            texture = item.texture;
            textures_[item.key] = texture;
        } else if (!item.error.empty()) {
            reportBadAsset(AssetKind::Image, item.key, item.error);
        }
        std::vector<Callback> callbacks;
        if (auto it = waiting_.find(item.key); it != waiting_.end()) {
            callbacks = std::move(it->second);
            waiting_.erase(it);
        }
        for (auto& callback : callbacks)
            if (callback)
                callback(texture);
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    if (it == textures_.end())
        it = textures_.find(keyFor(file));
    return it == textures_.end() ? nullptr : it->second.get();
}

std::string TextureCache::getTextureFilePath(Texture2D* texture) const {
    for (const auto& [key, value] : textures_)
        if (value == texture)
            return key;
    return {};
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end();)
        it = it->second == texture ? textures_.erase(it) : std::next(it);
}

void TextureCache::removeTextureForKey(const std::string& file) {
    if (textures_.erase(file) == 0)
        textures_.erase(keyFor(file));
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();)
        it = it->second->referenceCount() == 1 ? textures_.erase(it) : std::next(it);
}

}  // namespace eng
