/*
 * Loads rig files in the background and checks when, how often and with what value the progress
 * callbacks arrive. Each callback is recorded with its file, its value and the frame it came in,
 * and `runUntil` keeps running frames because the results are delivered there. Files requested
 * before the earlier ones are done share one batch, whose value rises to 1.0 with the last file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Support.h"
#include "engine/core/Diagnostics.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"

namespace armaturetest {
namespace {

using namespace eng;

class AsyncLoading : public ArmatureTest {
  protected:
    struct Call {
        std::string file;
        float percent;
        std::uint64_t frame;
    };

    // The file name is copied into the callback, which runs long after the request. It also uses
    // the fixture, so the fixture must outlive the loads.
    ArmatureDataManager::ProgressCallback recorder(const std::string& file) {
        return [this, file](float percent) { calls.push_back({file, percent, frameNo}); };
    }
    /// Runs frames until `count` callbacks came (the loads run on other threads), for at most a few seconds.
    void runUntil(std::size_t count) {
        for (int i = 0; i < 2000 && calls.size() < count; ++i) {
            // Counted before the frame runs, so a callback in the very first frame records 1, and
            // 0 can only mean that it came before any frame.
            ++frameNo;
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        frames(3);  // and a little longer, to catch extra callbacks
    }
    static int countOfOne(const std::vector<Call>& calls) {
        int ones = 0;
        for (const auto& c : calls) ones += c.percent == 1.0f;
        return ones;
    }

    std::vector<Call> calls;
    /// Frames run by `runUntil`; 0 before the first.
    std::uint64_t frameNo = 0;
};

TEST_F(AsyncLoading, ABatchReportsOneExactlyOnceAfterEveryFileLoaded) {
    auto& manager = ArmatureDataManager::getInstance();
    std::string cached = writeHero("async", "cached");
    std::string fresh = writeHero("async", "fresh");
    std::string second = writeHero("async", "second");
    std::string broken = writeText("async/broken.ExportJson", "{\"armature\": 3}");
    ASSERT_TRUE(manager.addArmatureFileInfo(cached));

    // The batch mixes a file already loaded, two good ones, a broken one and a missing one, since
    // each must count towards the total.
    for (const auto& file : {cached, fresh, broken, std::string("async/missing.ExportJson"), second})
        manager.addArmatureFileInfoAsync(file, recorder(file));
    EXPECT_TRUE(calls.empty()) << "never inside the call";
    runUntil(5);

    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(countOfOne(calls), 1);
    EXPECT_EQ(calls.back().percent, 1.0f) << "the last callback closes the batch";
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_GT(calls[i].frame, 0u) << calls[i].file << " on a later frame";
        // The values go 0.2, 0.4 and so on by order of arrival; which file comes at which place is
        // left open.
        EXPECT_NEAR(calls[i].percent, float(i + 1) / 5, 1e-6f) << calls[i].file;
    }
    EXPECT_TRUE(manager.isFileLoaded(fresh));
    EXPECT_TRUE(manager.isFileLoaded(second));
    EXPECT_FALSE(manager.isFileLoaded(broken));
    // One report each for the broken and the missing file. The test does not fix which comes
    // first, so it looks only for their common folder.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("async/"), std::string::npos);
    EXPECT_NE(reports[1].find("async/"), std::string::npos);

    // The atlas came with it: the figure draws.
    Armature* figure = Armature::create("fresh");
    scene->addChild(figure);
    drawFrame(scene);
    EXPECT_EQ(renderer().getQuadCount(), 3u);
    EXPECT_EQ(renderer().getDrawCalls(), 1);

    // An already loaded file alone is a batch of one: called back on a later frame, with 1.0.
    calls.clear();
    manager.addArmatureFileInfoAsync(fresh, recorder(fresh));
    EXPECT_TRUE(calls.empty());
    runUntil(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].percent, 1.0f);
}

TEST_F(AsyncLoading, ADeadTargetIsNotCalledButItsLoadStillCounts) {
    auto& manager = ArmatureDataManager::getInstance();
    std::string a = writeHero("async2", "first");
    std::string b = writeHero("async2", "later");
    {
        Ref<Node> target(Node::create());
        manager.addArmatureFileInfoAsync(a, recorder(a), target);
    }
    // Together with the end of the scope above, this lets go of the target, so it is gone before
    // any frame could deliver its callback.
    ReleasePool::current().drain();
    manager.addArmatureFileInfoAsync(b, recorder(b));
    runUntil(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, b);
    // Two files make up the batch: the first has no one left to call, and the second closes it at
    // 2 of 2.
    EXPECT_EQ(calls[0].percent, 1.0f);
    EXPECT_TRUE(manager.isFileLoaded(a));
}

TEST_F(AsyncLoading, AFileRemovedWhileLoadingIsNotAdded) {
    auto& manager = ArmatureDataManager::getInstance();
    std::string file = writeHero("async3", "gone");
    manager.addArmatureFileInfoAsync(file, recorder(file));
    // Removed straight after the request, before any frame has run. The callback still comes and
    // closes the batch, but neither the file nor its armature may be registered.
    manager.removeArmatureFileInfo(file);
    runUntil(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].percent, 1.0f);
    EXPECT_FALSE(manager.isFileLoaded(file));
    EXPECT_EQ(manager.getArmatureData("gone"), nullptr);
}

}  // namespace
}  // namespace armaturetest
