/*
 * Sets up the world the armature tests run in and writes the assets they load. The surface is
 * shared, while `SetUp` and `TearDown` give each test a new scene and clear the director, the
 * armature data and the render caches. `writeHero` builds a complete rig from a template by way of
 * `writeAtlas` and `writeText`, which put files in one scratch folder. `EventLog` turns an
 * armature's callbacks into strings, so tests can compare what happened and in which order.
 */
#include "Support.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace armaturetest {

using namespace eng;

// Static because it is filled in once per suite, before a fixture object exists.
GLView* ArmatureTest::view_ = nullptr;

namespace {

// Created on first use and then kept until the process ends, so files written by one test remain
// for later ones in the same run.
const test::ScratchFolder& scratch() {
    static const test::ScratchFolder folder("armature-tests");
    return folder;
}

// The test rig at ten frames a second, so that a frame is 0.1 s:
//   shadow (root, blue 24 x 6 at the origin)
//     body (red 20 x 30, 15 up)
//       arm (green 10 x 4, or yellow in its second display, at (10, 5) from the body)
// Rest box: x -12 .. 15, y -3 .. 30.
constexpr const char* kHero = R"({
  "armature": "NAME",
  "frameRate": 10,
  "atlases": [{"plist": "NAME.plist", "image": "NAME.png"}],
  "bones": [
    {"name": "shadow", "displays": ["NAME/shadow.png"]},
    {"name": "body", "parent": "shadow", "y": 15, "z": 1, "displays": ["NAME/body.png"]},
    {"name": "arm", "parent": "body", "x": 10, "y": 5, "z": 2, "displays": ["NAME/arm.png", "NAME/arm2.png"]}
  ],
  "movements": [
    {"name": "idle", "duration": 10, "loop": true,
     "bones": {"body": [{"frame": 0, "y": 15}, {"frame": 5, "y": 17}, {"frame": 10, "y": 15}]}},
    {"name": "attack", "duration": 6,
     "bones": {"arm": [{"frame": 0}, {"frame": 3, "rotation": 90, "display": 1}, {"frame": 6, "display": 0}]},
     "events": [{"frame": 4, "name": "hit2", "bone": "arm"}, {"frame": 2, "name": "hit1", "bone": "arm"},
                {"frame": 6, "name": "end"}]},
    {"name": "walk", "duration": 4, "loop": true, "events": [{"frame": 0, "name": "step", "bone": "body"}]},
    {"name": "fade", "duration": 4, "blend": 2,
     "bones": {"body": [{"frame": 0, "y": 25, "color": [0, 255, 0]}, {"frame": 4, "y": 25, "opacity": 0}]}}
  ]
})";

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: it would match everywhere and the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

void ArmatureTest::SetUpTestSuite() {
    view_ = test::squareSurface();
    ASSERT_TRUE(view_) << "no offscreen GL surface";
    scratch();
}

void ArmatureTest::SetUp() {
    // The director is ended first and fetched again afterwards, so that nothing set up here lands
    // on the instance of an earlier test.
    Director::getInstance()->end();
    Director* director = Director::getInstance();
    director->setOpenGLView(view_, &view_->getRenderer());
    // The design size equals the surface size, which is what makes one point cover one pixel.
    director->setDesignResolutionSize(kSize, kSize, ResolutionPolicy::ShowAll);
    scene = Scene::create();
    director->runWithScene(scene);
    // The scene's first frame passes before recording starts, so `reports` holds nothing from the
    // set-up.
    frames(1);
    test::recordAssetReports(reports);
}

void ArmatureTest::TearDown() {
    // The listener writes into `reports`, a member of this fixture. It goes first, so that the
    // cleanup below adds no entries and nothing reaches the vector after the test object is gone.
    setAssetListener(nullptr);
    Director::getInstance()->end();
    ArmatureDataManager::destroyInstance();
    SpriteFrameCache::getInstance().removeSpriteFrames();
    TextureCache::getInstance().removeAllTextures();
}

std::string ArmatureTest::writeText(const std::string& name, const std::string& text) {
    return scratch().writeText(name, text);
}

void ArmatureTest::writeAtlas(const std::string& stem, const std::vector<TestFrame>& frames) {
    // Frames stand in a row with one clear column after each, so that sampling at an edge does not
    // pick up the neighbour. The hero's widths 24, 20, 10 and 10 give an image 68 wide and 30
    // high, with frames at x 0, 25, 46 and 57.
    int width = 0, height = 0;
    for (const auto& f : frames) width += f.width + 1, height = std::max(height, f.height);
    // Filled with zeros, so the gaps and the space below shorter frames are transparent.
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4, 0);
    std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>)";
    int x = 0;
    for (const auto& f : frames) {
        for (int py = 0; py < f.height; ++py)
            for (int px = 0; px < f.width; ++px) {
                std::uint8_t* p = &rgba[(std::size_t(py) * width + x + px) * 4];
                // An alpha of 0 in `top` means it was not given. The half is rounded down: a frame
                // 5 high has 2 rows of `top` and 3 of `color`.
                Color4B c = f.top.a != 0 && py < f.height / 2 ? f.top : f.color;  // image rows run downwards
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        plist += "<key>" + f.name + "</key><dict><key>x</key><integer>" + std::to_string(x) +
                 "</integer><key>y</key><integer>0</integer><key>width</key><integer>" +
                 std::to_string(f.width) + "</integer><key>height</key><integer>" + std::to_string(f.height) +
                 "</integer></dict>";
        x += f.width + 1;
    }
    // The plist names its image without a folder: "rigs/hero" gives "hero.png". With no slash in
    // the stem, `npos + 1` wraps to 0 and the whole stem is kept.
    std::string image = stem.substr(stem.find_last_of('/') + 1) + ".png";
    plist += "</dict><key>metadata</key><dict><key>texture</key><string>" + image +
             "</string></dict></dict></plist>";
    writeText(stem + ".plist", plist);
    Image png;
    png.initWithRawData(rgba.data(), width, height);
    EXPECT_TRUE(png.saveToPNG(scratch().path() + "/" + stem + ".png"));
}

// Frame names carry the rig's name, as do the displays in the template, so the two match after the
// replacement and rigs of different names can be loaded side by side.
std::string ArmatureTest::writeHero(const std::string& dir, const std::string& name) {
    writeAtlas(dir + "/" + name, {{name + "/shadow.png", 24, 6, {0, 0, 255, 255}},
                                  {name + "/body.png", 20, 30, {255, 0, 0, 255}},
                                  {name + "/arm.png", 10, 4, {0, 255, 0, 255}},
                                  {name + "/arm2.png", 10, 4, {255, 255, 0, 255}}});
    return writeText(dir + "/" + name + ".ExportJson", replaced(kHero, "NAME", name));
}

void ArmatureTest::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) Director::getInstance()->mainLoop(dt);
}

// Both callbacks keep a pointer to this log, so it must stay where it is for as long as the
// armature can send events. They share one list, which preserves the order between movement and
// frame events.
void EventLog::attach(Armature* armature) {
    ArmatureAnimation* animation = armature->getAnimation();
    animation->setMovementEventCallFunc([this](Armature*, MovementEventType type, const std::string& id) {
        const char* kind = type == MovementEventType::Start      ? "start "
                           : type == MovementEventType::Complete ? "complete "
                                                                 : "loop ";
        entries.push_back(kind + id);
    });
    // Writes down the frame the event was set on, not the one playback had reached, so entries do
    // not depend on the step size: "frame hit1@2 on arm" reads the same after a long step.
    animation->setFrameEventCallFunc([this](Bone* bone, const std::string& name, int origin, int current) {
        entries.push_back("frame " + name + "@" + std::to_string(origin) + " on " + bone->getName());
    });
}

}  // namespace armaturetest
