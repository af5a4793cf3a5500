#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/core/Ref.h"

namespace eng {

/// The loaded armature files and the rigs they hold, by armature name. Loading a file also loads the
/// atlases it names into the sprite-frame cache. Loading a file twice is harmless; removing one forgets
/// its rig and its atlases' frames, which stay valid for the armatures that use them.
///
/// Asynchronous loads read and parse on a worker thread and load the atlas images through the texture
/// cache; callbacks run on the engine's thread, on a later frame, once per request, even when the file
/// was already loaded. The requests outstanding together form a batch: each callback receives the share
/// of the batch loaded so far, and exactly one, the last, receives 1.0. A missing or broken file is
/// reported and counts as loaded. One process-wide instance, used on the engine's thread.
class ArmatureDataManager {
  public:
    using ProgressCallback = std::function<void(float percent)>;

    static ArmatureDataManager& getInstance();
    /// Stops the worker and forgets every rig (the end of the application, tests).
    static void destroyInstance();

    /// Loads the file and its atlases now. False (reported) when the file is missing or malformed.
    bool addArmatureFileInfo(const std::string& file);
    /// Loads the file in the background. With a `target`, the callback is skipped once the target has died
    /// (the load still counts towards the batch).
    void addArmatureFileInfoAsync(const std::string& file, ProgressCallback callback,
                                  Object* target = nullptr);
    /// Forgets the file's rig and its atlases' frames. A file not loaded: nothing.
    void removeArmatureFileInfo(const std::string& file);

    /// The rig of that name, or null.
    [[nodiscard]] ArmatureData* getArmatureData(const std::string& name) const;
    [[nodiscard]] bool isFileLoaded(const std::string& file) const;
    /// Thread-safe. Files queued for the worker or being parsed, whose results are not yet queued for the
    /// engine's thread (the driver waits for zero before each frame).
    [[nodiscard]] int loadsInWorker();

    ArmatureDataManager(const ArmatureDataManager&) = delete;
    ArmatureDataManager& operator=(const ArmatureDataManager&) = delete;

  private:
    struct Request;
    struct Parsed;

    ArmatureDataManager();
    ~ArmatureDataManager();
    void registerData(const std::string& file, Ref<ArmatureData> data);
    void loadAtlasesNow(const ArmatureData& data);
    void startWorker();
    void workerLoop();
    void pumpParsed();
    void onParsed(Parsed parsed);
    void loadAtlasesAsync(const std::shared_ptr<Request>& request, Ref<ArmatureData> data);
    void finish(const std::shared_ptr<Request>& request);

    std::map<std::string, Ref<ArmatureData>> byFile_;
    std::map<std::string, Ref<ArmatureData>> byName_;
    std::map<std::string, int>
        removals_;  // file -> times removed; a load started before a removal is dropped

    int batchTotal_ = 0;
    int batchDone_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Request>> todo_;
    int parsing_ = 0;             // taken from todo_, result not yet queued
    std::vector<Parsed> parsed_;  // results for the engine's thread
    std::thread worker_;
    bool quit_ = false;
};

}  // namespace eng
