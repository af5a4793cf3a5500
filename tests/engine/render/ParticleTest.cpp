/*
 * Writes small particle plists into the test folder, loads them through ParticleSystem and steps
 * the Director's main loop in fixed sixtieths of a second, so that emission, death of particles
 * and self-removal are checked without waiting in real time. A scene has to be running before the
 * steps, because the loop reaches a system through the scene it was added to. Complaints about a
 * file arrive in the fixture's reports, where the tests look for the key or path at fault.
 */
#include "RenderFixture.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"

namespace eng::test {
namespace {

class ParticleTest : public RenderTest {
  protected:
    // The Director ends first, while the asset listener is still set and before the base class
    // drains the release pool, so whatever the ending reports or autoreleases is still taken care
    // of.
    void TearDown() override {
        Director::getInstance()->end();
        RenderTest::TearDown();
    }
    // A still fountain: every particle sits on the emitter, 16 points wide.
    static std::string writeFountain(const std::string& name, float duration) {
        // At 60 particles a second, each living 0.3 s, about 18 are alive at once, so the limit of
        // 30 is not reached.
        return writeText(name, R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
            <key>maxParticles</key><integer>30</integer>
            <key>duration</key><real>)" +
                                   std::to_string(duration) + R"(</real>
            <key>emissionRate</key><real>60</real>
            <key>lifespan</key><real>0.3</real>
            <key>speed</key><real>0</real>
            <key>startSize</key><real>16</real>
            <key>startColor</key><dict><key>r</key><real>1</real><key>g</key><real>1</real><key>b</key><real>1</real><key>a</key><real>1</real></dict>
            <key>endColor</key><dict><key>r</key><real>1</real><key>g</key><real>1</real><key>b</key><real>1</real><key>a</key><real>1</real></dict>
            </dict></plist>)");
    }
    static Scene* runScene() {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        return scene;
    }
    static void runSeconds(float seconds) {
        // The steps add up in a float, so rounding may add one more: 0.1 s is six steps or seven.
        // Callers leave a margin for that.
        for (float t = 0; t < seconds; t += 1.0f / 60) Director::getInstance()->mainLoop(1.0f / 60);
    }
};

TEST_F(ParticleTest, FiniteSystemTakesAStartColourAndRemovesItselfWhenDone) {
    Scene* scene = runScene();
    ParticleSystem* fireworks = ParticleSystem::create(writeFountain("Game/fx/burst.plist", 0.2f));
    ASSERT_TRUE(fireworks);
    EXPECT_TRUE(reports.empty()) << reports.front();
    // Both ends are set, as the file's white end colour would otherwise blend into the red during
    // a particle's life.
    fireworks->setStartColor({1, 0, 0, 1});
    fireworks->setEndColor({1, 0, 0, 1});
    fireworks->setAutoRemoveOnFinish(true);
    fireworks->setPosition(32, 32);
    scene->addChild(fireworks, 4);
    runSeconds(0.1f);
    EXPECT_GT(fireworks->getParticleCount(), 0);
    Image frame = drawFrame(scene);
    EXPECT_TRUE(near(pixel(frame, 32, 32), kRed, 40)) << pixel(frame, 32, 32);

    runSeconds(0.6f);  // emission ended at 0.2 s, the last particle died 0.3 s later
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, EndlessSystemKeepsEmitting) {
    Scene* scene = runScene();
    ParticleSystem* smoke = ParticleSystem::create(writeFountain("Game/fx/smoke.plist", -1));
    // With removal switched on, still being in the scene after 2 s shows that a duration of -1
    // does not run out.
    smoke->setAutoRemoveOnFinish(true);
    scene->addChild(smoke);
    runSeconds(2);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_GT(smoke->getParticleCount(), 10);
    EXPECT_TRUE(smoke->isActive());
}

TEST_F(ParticleTest, BrokenFileIsReportedAndTheSystemFinishesAtOnce) {
    writeText("Game/fx/bad.plist",
              R"(<plist version="1.0"><dict><key>maxParticle</key><integer>3</integer></dict></plist>)");
    Scene* scene = runScene();
    ParticleSystem* bad = ParticleSystem::create("Game/fx/bad.plist");
    // A file that fails to load still gives an object, not null; it has nothing to emit, so
    // auto-removal takes it off the scene.
    ASSERT_TRUE(bad);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Game/fx/bad.plist"), std::string::npos);
    EXPECT_NE(reports[0].find("maxParticle"), std::string::npos);
    bad->setAutoRemoveOnFinish(true);
    scene->addChild(bad);
    runSeconds(0.2f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    // Reports pile up during a test; clearing them lets the count of one stand for the next load
    // alone.
    reports.clear();
    ASSERT_TRUE(ParticleSystem::create("Game/fx/none.plist"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("not found"), std::string::npos);
}

TEST_F(ParticleTest, SettingsOutOfRangeRefuseTheFile) {
    auto dict = [](const std::string& entries) {
        return R"(<plist version="1.0"><dict>)" + entries + "</dict></plist>";
    };
    struct Case {
        const char* entries;
        const char* why;
    };
    // The rows cover a number too large for a count, a count of zero, values that are not finite,
    // and text where a number belongs. A bad channel inside a colour is expected under the outer
    // key, startColor.
    const Case cases[] = {
        {"<key>maxParticles</key><real>1e30</real>", "maxParticles"},
        {"<key>maxParticles</key><integer>0</integer>", "maxParticles"},
        {"<key>lifespan</key><real>nan</real>", "lifespan"},
        {"<key>speed</key><real>inf</real>", "speed"},
        {"<key>startColor</key><dict><key>r</key><real>-inf</real></dict>", "startColor"},
        {"<key>angle</key><string>up</string>", "angle"},
    };
    for (const Case& c : cases) {
        reports.clear();
        ParticleConfig config;
        // The same name is rewritten for each row, so the test relies on the file being read anew
        // every time.
        writeText("Game/fx/range.plist", dict(c.entries));
        EXPECT_FALSE(ParticleSystem::parseConfig("Game/fx/range.plist", config)) << c.entries;
        ASSERT_EQ(reports.size(), 1u) << c.entries;
        EXPECT_NE(reports[0].find(c.why), std::string::npos) << reports[0];
    }
}

}  // namespace
}  // namespace eng::test
