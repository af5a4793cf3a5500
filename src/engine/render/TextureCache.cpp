#include "engine/render/TextureCache.h"

#include <SDL_cpuinfo.h>

#include <algorithm>
#include <fstream>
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

/// The decoders' pixels in memory at once: a JPEG, or a PNG kept at its full size, is decoded whole, and a
/// few of the largest side by side would otherwise take more than everything on the screen.
constexpr std::size_t kDecodingBudgetBytes = std::size_t(40) << 20;

/// A big-endian number of `size` bytes.
std::size_t bigEndian(const std::uint8_t* p, int size) {
    std::size_t n = 0;
    for (int i = 0; i < size; ++i) n = n << 8 | p[i];
    return n;
}

/// Width x height of a JPEG, from its frame header; 0 when none comes before the picture's data.
std::size_t jpegPixels(const std::vector<std::uint8_t>& bytes) {
    constexpr std::uint8_t kMarker = 0xFF, kFirstFrame = 0xC0, kLastFrame = 0xCF;
    constexpr std::uint8_t kHuffman = 0xC4, kExtension = 0xC8, kArithmetic = 0xCC, kScan = 0xDA;
    constexpr std::size_t kFrameHeader = 9;
    std::size_t at = 2;  // past the start of the image
    while (at + kFrameHeader <= bytes.size() && bytes[at] == kMarker) {
        const std::uint8_t marker = bytes[at + 1];
        if (marker == kMarker) {  // a fill byte
            ++at;
            continue;
        }
        if (marker == kScan)
            return 0;
        if (marker >= kFirstFrame && marker <= kLastFrame && marker != kHuffman && marker != kExtension &&
            marker != kArithmetic)
            return bigEndian(&bytes[at + 5], 2) * bigEndian(&bytes[at + 7], 2);
        at += 2 + bigEndian(&bytes[at + 2], 2);
    }
    return 0;
}

/// Width x height of the PNG or JPEG in `bytes`, from its header; 0 when the header does not tell.
std::size_t headerPixels(const std::vector<std::uint8_t>& bytes) {
    constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    constexpr std::size_t kPngSizeAt = 16, kPngHeaderEnd = 24;
    if (bytes.size() >= kPngHeaderEnd && std::equal(std::begin(kPng), std::end(kPng), bytes.begin()))
        return bigEndian(&bytes[kPngSizeAt], 4) * bigEndian(&bytes[kPngSizeAt + 4], 4);
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8)
        return jpegPixels(bytes);
    return 0;
}

/// The pixels of a picture file, from the start of it: a PNG says them in its first bytes, a JPEG after its
/// markers, which come first; 0 when they come later.
std::size_t filePixels(const std::string& path) {
    constexpr std::size_t kHeaderBytes = 4096;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> head(kHeaderBytes);
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    head.resize(std::size_t(std::max<std::streamsize>(in.gcount(), 0)));
    return headerPixels(head);
}

/// The memory that decoding a PNG or JPEG takes for its pixels (4 bytes each), read from its header; 0 when
/// the header does not tell. A PNG read halved is only ever held at half its size (a quarter of the pixels).
std::size_t decodingBytes(const std::vector<std::uint8_t>& bytes, int halvings) {
    constexpr std::size_t kRgba = 4, kHalved = 4;
    const bool png = !bytes.empty() && bytes[0] == 0x89;
    return headerPixels(bytes) * kRgba / (png && halvings > 0 ? kHalved : 1);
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

Texture2D* TextureCache::take(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end())
        return nullptr;
    it->second.asked = ++asks_;
    return it->second.texture;
}

Texture2D* TextureCache::insert(const std::string& key, Ref<Texture2D> texture) {
    Cached& cached = textures_[key];
    cached.texture = std::move(texture);
    cached.asked = ++asks_;
    return cached.texture;
}

Texture2D* TextureCache::addImage(const std::string& file, Mipmaps mipmaps) {
    std::string key = keyFor(file);
    if (key.empty()) {
        reportMissing(AssetKind::Image, file);
        return nullptr;
    }
    if (Texture2D* cached = take(key))
        return cached;
    Image image;
    if (!image.initWithFile(key, Texture2D::getLoadHalvings()))
        return nullptr;
    if (mipmaps == Mipmaps::Yes)
        image.buildMipmaps();
    Ref<Texture2D> texture = create<Texture2D>(image, key, mipmaps);
    if (!texture)
        return nullptr;
    return insert(key, std::move(texture));
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    if (Texture2D* cached = take(key))
        return cached;
    Ref<Texture2D> texture = create<Texture2D>(image, std::string());
    if (!texture)
        return nullptr;
    return insert(key, std::move(texture));
}

void TextureCache::addImageAsync(const std::string& file, Callback callback, Mipmaps mipmaps) {
    std::string key = keyFor(file);
    if (key.empty()) {
        reportMissing(AssetKind::Image, file);
        runOnEngineThread([callback] {
            if (callback)
                callback(nullptr);
        });
        return;
    }
    if (Texture2D* cached = take(key)) {
        Ref<Texture2D> texture = cached;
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
    const std::size_t pixels = filePixels(key);
    {
        std::lock_guard lock(mutex_);
        todo_.push_back({requested_++, key, mipmaps, pixels});
    }
    wake_.notify_one();
}

void TextureCache::startWorkers() {
    if (!workers_.empty())
        return;
    quit_ = false;
    // The first question about the processor makes SDL work out all its features, unguarded: two workers
    // decoding their first pictures at once could leave it without SSE2 for good, and then no sound
    // converts, so none decodes. It is asked here, on the engine's thread, before any worker runs.
    SDL_HasSSE2();
    for (unsigned i = 0; i < workerCount(); ++i) workers_.emplace_back([this] { workerLoop(); });
}

void TextureCache::stopWorkers() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    roomFreed_.notify_all();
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
            // The largest first: the load ends soonest when the longest decodes do not start last.
            const auto largest = std::ranges::max_element(todo_, std::less{}, &Job::pixels);
            job = std::move(*largest);
            todo_.erase(largest);
            ++decoding_;
        }
        Decoded decoded{job.order, job.key, Image{}, job.mipmaps, {}, {}};
        auto bytes = FileUtils::getInstance().getDataFromFile(job.key);
        const int halvings = Texture2D::getLoadHalvings();
        const std::size_t needed = decodingBytes(bytes, halvings);
        {
            // One decode at a time always has room, however large.
            std::unique_lock lock(mutex_);
            roomFreed_.wait(lock, [&] {
                return quit_ || decodingBytes_ == 0 || decodingBytes_ + needed <= kDecodingBudgetBytes;
            });
            decodingBytes_ += needed;
        }
        if (bytes.empty()) {
            decoded.error = "file not found or empty";
            decoded.image.reset();
        } else if (!decoded.image->decode(bytes.data(), bytes.size(), decoded.error, halvings)) {
            decoded.image.reset();
        } else if (job.mipmaps == Mipmaps::Yes) {
            decoded.image->buildMipmaps();
        }
        {
            std::lock_guard lock(mutex_);
            done_.push_back(std::move(decoded));
            decodingBytes_ -= needed;
        }
        roomFreed_.notify_all();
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
            item.texture = create<Texture2D>(*item.image, item.key, item.mipmaps);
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
        if (Texture2D* cached = take(item.key)) {
            texture = cached;  // loaded synchronously meanwhile
        } else if (item.texture) {
            texture = insert(item.key, item.texture);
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
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

std::string TextureCache::getTextureFilePath(Texture2D* texture) const {
    for (const auto& [key, cached] : textures_)
        if (cached.texture == texture)
            return key;
    return {};
}

void TextureCache::removeTexture(Texture2D* texture) {
    std::erase_if(textures_, [texture](const auto& entry) { return entry.second.texture == texture; });
}

void TextureCache::removeTextureForKey(const std::string& file) {
    if (textures_.erase(file) == 0)
        textures_.erase(keyFor(file));
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

void TextureCache::removeUnusedTextures(std::size_t keptBytes) {
    // A texture let go holds no memory, but one handed out again would load at its first drawing instead
    // of on a worker: those nobody holds go first.
    std::erase_if(textures_, [](const auto& entry) {
        const Texture2D& texture = *entry.second.texture;
        return texture.referenceCount() == 1 && texture.isLetGo();
    });
    std::vector<std::map<std::string, Cached>::iterator> unheld;
    std::size_t unheldBytes = 0;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.texture->referenceCount() != 1)
            continue;
        unheld.push_back(it);
        unheldBytes += it->second.texture->getStoredBytes();
    }
    std::ranges::sort(unheld, {}, [](const auto& it) { return it->second.asked; });
    for (const auto& it : unheld) {
        if (unheldBytes <= keptBytes)
            break;
        unheldBytes -= it->second.texture->getStoredBytes();
        textures_.erase(it);
    }
}

std::size_t TextureCache::letGoOfTextures(const std::function<bool(const Texture2D&)>& keep) {
    std::size_t freed = 0;
    for (auto& [key, cached] : textures_) {
        Texture2D& texture = *cached.texture;
        if (keep && keep(texture))
            continue;
        const std::size_t bytes = texture.getStoredBytes();
        if (texture.letGo())
            freed += bytes;
    }
    return freed;
}

std::size_t TextureCache::getStoredBytes() const {
    std::size_t bytes = 0;
    for (const auto& [key, cached] : textures_) bytes += cached.texture->getStoredBytes();
    return bytes;
}

}  // namespace eng
