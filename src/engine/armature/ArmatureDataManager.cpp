#include "engine/armature/ArmatureDataManager.h"

#include <atomic>

#include "engine/core/Diagnostics.h"
#include "engine/io/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/system/MainThreadQueue.h"

namespace eng {

namespace {

ArmatureDataManager* g_manager = nullptr;
// Changes whenever the instance goes, so that work queued for an old instance is dropped.
std::atomic<unsigned> g_epoch{0};

/// Reads and parses a file; null with `error` set when it is missing or malformed.
Ref<ArmatureData> readFile(const std::string& file, std::string& error) {
    auto& files = FileUtils::getInstance();
    if (!files.isFileExist(file)) {
        error = "file not found";
        return nullptr;
    }
    std::string text = files.getStringFromFile(file);
    if (text.empty()) {
        error = "empty or unreadable file";
        return nullptr;
    }
    return parseArmatureData(text, file, error);
}

}  // namespace

struct ArmatureDataManager::Request {
    std::string file;
    ProgressCallback callback;
    WeakRef<Object> target;
    // A target that died and one never given both test as null; this flag tells them apart in
    // finish.
    bool hasTarget = false;
    int removals = 0;  // of the file when requested
    Ref<ArmatureData> data;
    int atlasesLeft = 0;
};

struct ArmatureDataManager::Parsed {
    std::shared_ptr<Request> request;
    Ref<ArmatureData> data;
    std::string error;
};

ArmatureDataManager& ArmatureDataManager::getInstance() {
    if (!g_manager)
        g_manager = new ArmatureDataManager();
    return *g_manager;
}

void ArmatureDataManager::destroyInstance() {
    // Raised before the deletion, so that queued callbacks see a different epoch and return before
    // they use the dead `this`.
    ++g_epoch;
    delete g_manager;
    g_manager = nullptr;
}

ArmatureDataManager::ArmatureDataManager() = default;

ArmatureDataManager::~ArmatureDataManager() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        todo_.clear();
    }
    // The lock is released by now, since the worker needs it to wake and see `quit_`. A file being
    // parsed is finished first, and the join waits for it.
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& file) {
    if (isFileLoaded(file))
        return true;
    std::string error;
    Ref<ArmatureData> data = readFile(file, error);
    if (!data) {
        reportBadAsset(AssetKind::Armature, file, error);
        return false;
    }
    loadAtlasesNow(*data);
    registerData(file, std::move(data));
    return true;
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& file, ProgressCallback callback,
                                                   Object* target) {
    auto request = std::make_shared<Request>();
    request->file = file;
    request->callback = std::move(callback);
    request->target = target;
    request->hasTarget = target != nullptr;
    // Remembered so that a later removal shows: asked for at count 0 and removed once meanwhile,
    // the load finds 1 and is dropped.
    request->removals = removals_[file];
    ++batchTotal_;
    // Even with nothing to load, finish is queued rather than called here, so the callback doesn't
    // run inside this call.
    if (isFileLoaded(file)) {
        unsigned epoch = g_epoch;
        runOnEngineThread([this, epoch, request] {
            if (g_epoch == epoch)
                finish(request);
        });
        return;
    }
    startWorker();
    {
        std::lock_guard lock(mutex_);
        todo_.push_back(std::move(request));
    }
    wake_.notify_one();
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& file) {
    ++removals_[file];
    auto it = byFile_.find(file);
    if (it == byFile_.end())
        return;
    Ref<ArmatureData> data = it->second;
    // Erased before the search for shared atlases, or the file would find its own entry and no
    // frames would ever be removed. `data` keeps the rig alive for the rest of the method.
    byFile_.erase(it);
    // Another file with the same armature name may have taken over the name; that entry must stay.
    if (auto named = byName_.find(data->name); named != byName_.end() && named->second == data)
        byName_.erase(named);
    for (const AtlasRef& atlas : data->atlases) {
        bool shared = false;
        for (const auto& [other, otherData] : byFile_) {
            for (const AtlasRef& used : otherData->atlases) shared = shared || used.plist == atlas.plist;
        }
        if (!shared)
            SpriteFrameCache::getInstance().removeSpriteFramesFromFile(atlas.plist);
    }
}

ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

bool ArmatureDataManager::isFileLoaded(const std::string& file) const {
    return byFile_.contains(file);
}

void ArmatureDataManager::registerData(const std::string& file, Ref<ArmatureData> data) {
    // If two files hold rigs of one name, the later one wins the name while both stay in
    // `byFile_`.
    byName_[data->name] = data;
    byFile_[file] = std::move(data);
}

void ArmatureDataManager::loadAtlasesNow(const ArmatureData& data) {
    // Figures are drawn at many sizes, most of them smaller than their atlases.
    for (const AtlasRef& atlas : data.atlases)
        SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            atlas.plist, TextureCache::getInstance().addImage(atlas.image, Texture2D::Mipmaps::Yes));
}

void ArmatureDataManager::startWorker() {
    if (worker_.joinable())
        return;
    worker_ = std::thread([this] { workerLoop(); });
}

void ArmatureDataManager::workerLoop() {
    const unsigned epoch = g_epoch;
    for (;;) {
        std::shared_ptr<Request> request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !todo_.empty(); });
            if (quit_)
                return;
            request = std::move(todo_.front());
            todo_.pop_front();
            // Counted under the same lock that takes the request from the queue, so loadsInWorker
            // can't see zero while a file is between the two.
            ++parsing_;
        }
        Parsed parsed;
        parsed.data = readFile(request->file, parsed.error);
        // Hand everything over: the request and the data are released on the engine's thread only.
        parsed.request = std::move(request);
        {
            std::lock_guard lock(mutex_);
            parsed_.push_back(std::move(parsed));
        }
        runOnEngineThread([this, epoch] {
            if (g_epoch == epoch)
                pumpParsed();
        });
        // Lowered after the hand-over is queued: when loadsInWorker reads zero, the results are
        // already waiting for the engine's thread.
        std::lock_guard lock(mutex_);
        --parsing_;
    }
}

void ArmatureDataManager::pumpParsed() {
    // The pictures decoded by now are handed out first, whichever worker finished first: the loads that
    // end on one frame then complete in the same order however busy the machine is.
    TextureCache::getInstance().pumpLoaded();
    std::vector<Parsed> parsed;
    {
        std::lock_guard lock(mutex_);
        parsed.swap(parsed_);
    }
    for (Parsed& item : parsed) onParsed(std::move(item));
}

int ArmatureDataManager::loadsInWorker() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(todo_.size()) + parsing_;
}

void ArmatureDataManager::onParsed(Parsed parsed) {
    const auto& request = parsed.request;
    if (!parsed.data) {
        reportBadAsset(AssetKind::Armature, request->file, parsed.error);
        finish(request);
        return;
    }
    // Loaded meanwhile by a synchronous call, or removed since it was asked for: nothing to add.
    if (isFileLoaded(request->file) || removals_[request->file] != request->removals) {
        finish(request);
        return;
    }
    loadAtlasesAsync(request, std::move(parsed.data));
}

void ArmatureDataManager::loadAtlasesAsync(const std::shared_ptr<Request>& request, Ref<ArmatureData> data) {
    request->data = std::move(data);
    request->atlasesLeft = int(request->data->atlases.size());
    // Without atlases no image callback would come to register the rig and finish the request.
    if (request->atlasesLeft == 0) {
        registerData(request->file, request->data);
        finish(request);
        return;
    }
    const unsigned epoch = g_epoch;
    for (const AtlasRef& atlas : request->data->atlases) {
        TextureCache::getInstance().addImageAsync(
            atlas.image,
            [this, epoch, request, atlas](Texture2D* texture) {
                if (g_epoch != epoch)
                    return;
                // Without a texture the frames are skipped but the countdown goes on, so one bad
                // picture can't keep the request open.
                if (texture)
                    SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas.plist, texture);
                if (--request->atlasesLeft > 0)
                    return;
                // Checked again, because the file may have been removed or loaded synchronously
                // while the images were on their way. With 2 atlases the first callback leaves 1
                // and returns; the second reaches this line.
                if (!isFileLoaded(request->file) && removals_[request->file] == request->removals)
                    registerData(request->file, request->data);
                finish(request);
            },
            Texture2D::Mipmaps::Yes);
    }
}

void ArmatureDataManager::finish(const std::shared_ptr<Request>& request) {
    ++batchDone_;
    // Requests added midway enlarge the total: 3 of 4 done gives 0.75, and if 4 more are then
    // asked for, the next one gives 4/8 = 0.5.
    float percent = batchTotal_ > 0 ? float(batchDone_) / float(batchTotal_) : 1.0f;
    // The counters are reset before the callback runs, so a load requested from inside it opens a
    // new batch.
    if (batchDone_ >= batchTotal_) {
        // The batch is over; the next request starts a new one.
        batchDone_ = batchTotal_ = 0;
        percent = 1.0f;
    }
    if (request->hasTarget && !request->target)
        return;
    if (request->callback)
        request->callback(percent);
}

}  // namespace eng
