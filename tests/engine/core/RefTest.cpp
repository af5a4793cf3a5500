/*
 * Counts live probe objects to show when references and the release pool let an object die, and
 * what a weak reference reads before and after that.
 */
#include <gtest/gtest.h>

#include "engine/core/Ref.h"

namespace {

struct Probe : eng::Object {
    static inline int alive = 0;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    bool init() { return true; }
};

TEST(Ref, PoolKeepsNewObjectUntilDrainUnlessHeld) {
    auto* loose = eng::create<Probe>();
    eng::Ref<Probe> held = eng::create<Probe>();
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(Probe::alive, 2);
    // The drain ends the pool's claim on both objects; loose has no other holder and dies, so
    // alive falls from 2 to 1.
    eng::ReleasePool::current().drain();
    EXPECT_EQ(Probe::alive, 1);
    held.reset();
    EXPECT_EQ(Probe::alive, 0);
}

TEST(Ref, WeakRefReadsNullAfterDeathAndOutlivesObject) {
    eng::WeakRef<Probe> weak;
    {
        eng::Ref<Probe> strong = eng::create<Probe>();
        weak = strong.get();
        eng::ReleasePool::current().drain();
        EXPECT_EQ(weak.get(), strong.get());
        eng::WeakRef<Probe> copy = weak;
        EXPECT_TRUE(copy);
    }
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(Probe::alive, 0);
}

}  // namespace
