// Every movement of every baked unit rig, played through the engine's armature as the fight plays it: the
// movements the units ask for, which of them loop, the blows each attack deals and when, and the shadow
// bone the figure stands on. The rigs are whatever the repository's art bakes to, so a new kind is played
// as soon as it lands; the table below says what the game expects of each kind.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "BakeTest.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/Bone.h"
#include "engine/core/Diagnostics.h"
#include "engine/io/FileUtils.h"
#include "engine/render/GLView.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#ifndef MARVOLT_ART
#error "MARVOLT_ART names the art folder"
#endif

namespace bake::testing {
namespace {

using namespace eng;

struct Kind {
    const char* path;    // the armature path the game loads, without ".ExportJson"
    const char* shadow;  // the bone the figure stands on
    double normal, skill;
    int normalBlows, skillBlows;
    float shadowY = 0;  // the shadow bone's height; the pumpkin and the dragon stand below their origin
    const char* thrown = nullptr;  // a weapon that leaves the hand at every blow of the attacks named next
    const char* throwing = "";     // "normal", "skill" or "both"
    bool breath = false;           // the blows are the ticks of one stream of fire, not strikes of their own
};

// Lengths in seconds are the arena's waits; blows are damage events, each a full blow.
const Kind kKinds[] = {
    {"UnitArmature/Foot/SwordMan/jianshi", "jianshi_yinying", 0.8125, 1, 1, 1},
    {"UnitArmature/Foot/TwoHanded/shuangshoujianshi", "shuangshoujianshi_yinying", 0.786, 1.143, 1, 1},
    {"UnitArmature/Foot/PikeMan/changqiangbing", "changqiangbing_yinying", 0.625, 1.714, 1, 3},
    {"UnitArmature/Foot/Monk/senglv", "senglv_yinying", 1, 2.6, 1, 1},
    {"UnitArmature/Foot/Samurai/ribenwushi", "ribenwushi_yinying", 1, 1.615, 1, 3},
    {"UnitArmature/Foot/Berserk/weijingkuangzhanshi", "weijingkuangzhanshi_yinying", 0.857, 1, 1, 1, 0,
     "weapon", "skill"},
    {"UnitArmature/Foot/Militia/minbing", "minbing_yinying", 0.62, 1, 1, 1},
    {"UnitArmature/Shooter/CrossBowMan/nubing", "nubing_yinying", 0.69, 0.923, 1, 1},
    {"UnitArmature/Shooter/Skirmisher/zhimaobing", "zhimaobing_yinying", 1, 1.154, 1, 1, 0, "javelin",
     "both"},
    {"UnitArmature/Shooter/Archer/gongjianshou", "gongjianshou_yinying", 1.3, 1.36, 1, 1},
    {"UnitArmature/Shooter/Musketeer/xibanyahuoqiangshou", "xibanyahuoqiangshou_yinying", 0.857, 1.214, 1, 1},
    {"UnitArmature/Shooter/Grenadier/zhidanbing", "zhidanbing_yinying", 1, 1.17, 1, 1, 0, "grenade", "both"},
    {"UnitArmature/Shooter/Zhuge/zhugenu", "zhugenu_yinying", 1.417, 2.06, 3, 6},
    {"UnitArmature/Rider/Cavalry/qingqibing", "qingqibing_yinying", 0.857, 1.545, 1, 1},
    {"UnitArmature/Rider/Knight/zhongjiaqibing", "zhongjiaqibing_yinying", 1, 1.57, 1, 1},
    {"UnitArmature/Rider/CavalryArcher/qibingsheshou", "qingqibing_yinying", 1.154, 1.31, 1, 1},
    {"UnitArmature/Rider/CavalryMusketeer/qingqihuoqiangshou", "qingqihuoqiangbing_yinying", 1, 1.58, 1, 3},
    {"UnitArmature/Rider/Camel/bosiluotuobing", "bosiluotuobing_yinying", 1.154, 2.6, 1, 1, 0, "weapon",
     "skill"},
    {"UnitArmature/Rider/WarElephant/zhanxiang", "zhanxiang_yinying", 1, 1.385, 1, 1},
    {"UnitArmature/Rider/Dragon/Dragon", "long-yinying", 2.5, 2.5, 1, 2, -200, nullptr, "", true},
    {"UnitArmature/Chariot/WarChariot/lunzibing", "lunzibing_yinying", 1.31, 1.46, 1, 1, 0, "arrow", "both"},
    {"UnitArmature/Chariot/Scorpion/nuche", "nuche_yinying", 1, 1.286, 1, 1},
    {"UnitArmature/Chariot/Cannon/xiaopao", "xiaopao_yinying", 0.69, 1, 1, 1},
    {"UnitArmature/Chariot/Mangonel/toushiche", "toushiche_yinying", 1, 1.33, 1, 1},
    {"UnitArmature/Foot/nanguadonghua/nanguadonghua1", "nanguayy", 1, 1, 1, 1, -100},
    {"UnitArmature/Chariot/SiegeRam/gongchengchui", "gongchengchui_yinying", 1.1, 1.1, 1, 1},
    {"UnitArmature/Chariot/KoreaChariot/gaolizhanche", "gaolizhanche_yinying", 0.93, 1, 1, 1},
};

const char* const kMovements[] = {"idle",      "walk", "normal_attack", "skill_attack",
                                  "celebrate", "die",  "be_attacked"};

/// What one pass of a movement raised, as the engine played it.
struct Played {
    struct Event {
        std::string name, bone;
        int frame;
    };
    std::vector<Event> events;
    std::optional<float> completedAt, loopedAt;  // seconds of play
    bool shadowAlwaysShown = true;
    std::map<int, std::vector<std::pair<Vec2, float>>> boneTrail;  // frame -> (position, turn) of each bone
    std::vector<std::pair<int, bool>> thrownShown;                 // after each blow: frame, weapon shown
};

/// The thrown weapon shows in its hand: its own display or that of a twin drawn at another depth.
bool showsInHand(const Armature& armature, const std::string& weapon) {
    for (const auto& bone : armature.getBones()) {
        const std::string& name = bone->getName();
        if ((name == weapon || name.starts_with(weapon + "@z")) && bone->getDisplayRenderNode() &&
            bone->getPose().opacity > 0)
            return true;
    }
    return false;
}

class RigPlay : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        tree_ = new ArtTree;
        tree_->copyRigs(MARVOLT_ART);
        Result result = tree_->bake();
        errors_ = new std::vector<std::string>(result.errors);
        view_ = GLView::createOffscreen(64, 64).release();
    }
    static void TearDownTestSuite() {
        delete errors_;
        delete tree_;
    }
    void SetUp() override {
        ASSERT_TRUE(view_) << "no offscreen GL surface";
        Director::getInstance()->end();
        Director* director = Director::getInstance();
        director->setOpenGLView(view_, &view_->getRenderer());
        director->setDesignResolutionSize(64, 64, ResolutionPolicy::ShowAll);
        director->runWithScene(Scene::create());
        director->mainLoop(1.0f / 60);
        Texture2D::setAssetDensity(2);
        FileUtils::getInstance().addSearchPath(tree_->assets().string(), true);
        setAssetListener([this](AssetKind kind, const std::string& name, const std::string& what, bool) {
            reports_.push_back(std::string(assetKindName(kind)) + " " + name + " " + what);
        });
    }
    void TearDown() override {
        setAssetListener(nullptr);
        Director::getInstance()->end();
        ArmatureDataManager::destroyInstance();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
    }

    /// Plays the movement from its start, a frame at a time, for its length and a little more.
    static Played play(Armature& armature, const std::string& movement, const Kind& kind) {
        Played played;
        ArmatureAnimation& animation = *armature.getAnimation();
        float now = 0;
        animation.setMovementEventCallFunc([&](Armature*, MovementEventType type, const std::string&) {
            if (type == MovementEventType::Complete && !played.completedAt)
                played.completedAt = now;
            if (type == MovementEventType::LoopComplete && !played.loopedAt)
                played.loopedAt = now;
        });
        int blowsThisFrame = 0;
        animation.setFrameEventCallFunc([&](Bone* bone, const std::string& name, int origin, int) {
            played.events.push_back({name, bone->getName(), origin});
            blowsThisFrame += name.find("ATKDamage") != std::string::npos;
        });
        animation.play(movement);
        const MovementData* data = armature.getArmatureData()->findMovement(movement);
        const float dt = 1 / armature.getArmatureData()->frameRate;
        Bone* shadow = armature.getBone(kind.shadow);
        bool throws = kind.thrown && (std::string(kind.throwing) == "both" ||
                                      movement == std::string(kind.throwing) + "_attack");
        for (int step = 0; step < data->blendFrames + data->duration + 3; ++step) {
            if (played.loopedAt)
                break;  // one whole pass
            now += dt;
            blowsThisFrame = 0;
            animation.update(dt);
            if (shadow && (!shadow->getDisplayRenderNode() ||
                           shadow->getDisplayManager()->getCurrentDisplayIndex() != 0))
                played.shadowAlwaysShown = false;
            int frame = animation.getCurrentFrameIndex();
            auto& trail = played.boneTrail[frame];
            for (const auto& bone : armature.getBones()) {
                const Affine2& m = bone->getBoneToRigTransform();
                trail.emplace_back(bone->getPosition(), std::atan2(m.b, m.a) * 57.29578f);
            }
            if (throws && blowsThisFrame)
                played.thrownShown.emplace_back(frame, showsInHand(armature, kind.thrown));
        }
        animation.setFrameEventCallFunc(nullptr);
        animation.setMovementEventCallFunc(nullptr);
        return played;
    }

    static ArtTree* tree_;
    static std::vector<std::string>* errors_;
    static GLView* view_;
    std::vector<std::string> reports_;
};
ArtTree* RigPlay::tree_ = nullptr;
std::vector<std::string>* RigPlay::errors_ = nullptr;
GLView* RigPlay::view_ = nullptr;

/// The baked unit rigs, as the game names their files.
std::vector<std::string> bakedRigs(const fs::path& assets) {
    std::vector<std::string> rigs;
    for (const auto& entry : fs::recursive_directory_iterator(assets / "UnitArmature"))
        if (entry.path().extension() == ".ExportJson")
            rigs.push_back(fs::relative(entry.path(), assets).replace_extension().generic_string());
    std::sort(rigs.begin(), rigs.end());
    return rigs;
}

/// How sharply the figure's motion changes at `frame`: the largest change, over the bones, between how
/// far a bone went in the three frames before and how far it goes in the three after (points, with two
/// degrees of turn counting as one). A blow that shows is a kick, a stop or a recoil; a blow that falls in
/// the middle of a smooth swing or a rest does not show.
float kickAt(const Played& played, int frame) {
    auto pose = [&](int f) {
        auto at = played.boneTrail.lower_bound(f);
        if (at == played.boneTrail.end())
            --at;
        return &at->second;
    };
    const auto *before = pose(std::max(0, frame - 3)), *now = pose(frame), *after = pose(frame + 3);
    float most = 0;
    for (size_t b = 0; b < now->size(); ++b) {
        Vec2 in = (*now)[b].first - (*before)[b].first, out = (*after)[b].first - (*now)[b].first;
        Vec2 change = out - in;
        float turn = ((*after)[b].second - (*now)[b].second) - ((*now)[b].second - (*before)[b].second);
        turn = std::fmod(std::abs(turn), 360.0f);
        most = std::max(
            {most, std::sqrt(change.x * change.x + change.y * change.y), std::min(turn, 360 - turn) / 2});
    }
    return most;
}

TEST_F(RigPlay, EveryMovementOfEveryRigPlaysInTheEngineAsTheFightExpects) {
    ASSERT_TRUE(errors_->empty()) << (*errors_)[0];
    auto rigs = bakedRigs(tree_->assets());
    ASSERT_GE(rigs.size(), 20u) << "the art bakes the units' rigs";
    for (const std::string& path : rigs) {
        SCOPED_TRACE(path);
        const Kind* kind = nullptr;
        for (const Kind& k : kKinds)
            if (path == k.path)
                kind = &k;
        ASSERT_TRUE(kind) << "no kind of unit loads " << path;

        reports_.clear();
        ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo(path + ".ExportJson"));
        std::string name = fs::path(path).filename().string();
        Ref<Armature> armature(Armature::create(name));
        ASSERT_TRUE(armature && armature->getArmatureData());
        EXPECT_TRUE(reports_.empty()) << reports_[0];
        const ArmatureData& data = *armature->getArmatureData();

        // The shadow bone: a root at the rig's origin (or the kind's depth below it) showing the shadow,
        // a flat picture wider than high, which the loading screen can hide alone.
        Bone* shadow = armature->getBone(kind->shadow);
        ASSERT_TRUE(shadow);
        EXPECT_FALSE(shadow->getParentBone());
        EXPECT_NEAR(shadow->getPosition().x, 0, 0.5);
        EXPECT_NEAR(shadow->getPosition().y, kind->shadowY, kind->shadowY == 0 ? 0.5 : 25);
        ASSERT_EQ(shadow->getDisplayManager()->getDisplayCount(), 1u);
        ASSERT_TRUE(shadow->getDisplayRenderNode());
        ASSERT_TRUE(shadow->getDisplayRenderNode()->getSpriteFrame());
        Rect shape = shadow->getDisplayRenderNode()->getLocalRect();
        EXPECT_GT(shape.size.width, 2 * shape.size.height) << "the shadow is a flat ellipse";
        const std::string& shadowFrame =
            data.bones[static_cast<size_t>(data.findBone(kind->shadow))].displays[0];
        for (const auto& bone : data.bones)
            if (bone.name != kind->shadow) {
                for (const auto& display : bone.displays)
                    EXPECT_NE(display, shadowFrame) << bone.name << " shows the shadow too";
            }

        for (const char* movement : kMovements) {
            SCOPED_TRACE(movement);
            const MovementData* m = data.findMovement(movement);
            ASSERT_TRUE(m) << "every kind has every movement";
            Played played = play(*armature, movement, *kind);
            EXPECT_TRUE(played.shadowAlwaysShown) << "the figure always stands on its shadow";
            const double seconds = m->duration / data.frameRate;
            const double frame = 1 / data.frameRate;
            if (std::string(movement) == "die") {
                // A unit fades when its death has played, within a second; the figure then lies still.
                ASSERT_TRUE(played.completedAt) << "the fall ends";
                EXPECT_FALSE(played.loopedAt);
                EXPECT_LE(*played.completedAt, 1 + frame);
                EXPECT_TRUE(armature->getAnimation()->isComplete());
            } else {
                // Every other movement loops: an attack that ended would never be ready again.
                ASSERT_TRUE(played.loopedAt) << "it loops";
                EXPECT_FALSE(played.completedAt);
                EXPECT_NEAR(*played.loopedAt, seconds + m->blendFrames * frame, 2 * frame)
                    << "a pass takes the blend in and the movement's length";
            }

            bool normal = std::string(movement) == "normal_attack";
            bool skill = std::string(movement) == "skill_attack";
            std::vector<int> blows;
            for (const auto& e : played.events) {
                bool damage = e.name.find("ATKDamage") != std::string::npos;
                if (!damage)
                    continue;
                EXPECT_EQ(e.name, normal ? "normalATKDamage" : skill ? "skillATKDamage" : "no blow here");
                EXPECT_GE(e.frame / data.frameRate, 0.1 - 1e-6) << "no blow in the first tenth of a second";
                blows.push_back(e.frame);
            }
            if (normal || skill) {
                EXPECT_NEAR(seconds, normal ? kind->normal : kind->skill, frame);
                EXPECT_EQ(static_cast<int>(blows.size()), normal ? kind->normalBlows : kind->skillBlows);
                // Each blow of several shows: the figure strikes or shoots anew at every one.
                if (blows.size() > 1 && !kind->breath) {
                    for (int b : blows)
                        EXPECT_GE(kickAt(played, b), 3) << "the blow at frame " << b << " does not show";
                }
                if (kind->thrown && (std::string(kind->throwing) == "both" ||
                                     (skill && std::string(kind->throwing) == "skill"))) {
                    ASSERT_EQ(played.thrownShown.size(), blows.size());
                    for (const auto& [at, shown] : played.thrownShown)
                        EXPECT_FALSE(shown) << kind->thrown << " is still in the hand at frame " << at;
                }
            }
            if (path.ends_with("bosiluotuobing") && skill) {
                for (int b : blows) EXPECT_LE(b / data.frameRate, 1.1 + 1e-6) << "the knife leaves by 1.1 s";
            }

            // Only the musketeer takes aim, once, about a second before his careful shot.
            bool musketeer = path.ends_with("xibanyahuoqiangshou") && skill;
            int aims = 0, aim = 0;
            for (const auto& e : played.events)
                if (e.name == "startAimEnemy")
                    ++aims, aim = e.frame;
            EXPECT_EQ(aims, musketeer ? 1 : 0);
            if (musketeer && !blows.empty()) {
                EXPECT_NEAR((blows[0] - aim) / data.frameRate, 1.0, 0.2);
            }
        }
        armature = nullptr;
        ArmatureDataManager::getInstance().removeArmatureFileInfo(path + ".ExportJson");
    }
}

/// Where a ranged kind's shot leaves: the game places it at the unit's feet + (offset + box width / 2)
/// ahead and box height / 2 + offset up, the box and the height scaled by the kind's scale and the offset in
/// screen points (the figures are the game's own, in its unit tables). The art puts the muzzle, the bow's
/// grip or the throwing hand there at the blow. A figure whose hands are far behind that point (an archer
/// behind his horses, a rider hurling from the hump) looses its missile a few frames before the blow: the
/// missile flies on in the figure and the game's shot takes over where it is at the blow.
struct Launcher {
    const char* path;
    float scale;
    Vec2 normal, skill;           // the game's launch offsets, screen points
    const char* bone;             // the bone that holds the muzzle, or the missile in flight
    Vec2 muzzle;                  // the muzzle, or the missile's middle, in that bone's space
    const char* shoots = "both";  // "normal" or "skill": the monk's skill heals, the camel's normal blow cuts
    const char* loosedFrom = nullptr;  // the hand that looses a missile in flight
    Vec2 loosePoint{};                 // where it leaves, in that bone's space
};

// clang-format off
const Launcher kLaunchers[] = {
    {"UnitArmature/Foot/Monk/senglv",                          0.45f, {35, -8},  {10, -10}, "weapon",    {0, 136}, "normal"},
    {"UnitArmature/Shooter/CrossBowMan/nubing",                0.5f,  {3, -7},   {10, -2},  "weapon",    {56, 0}},
    {"UnitArmature/Shooter/Skirmisher/zhimaobing",             0.5f,  {0, 10},   {0, 20},   "fore_near", {0, -26}},
    {"UnitArmature/Shooter/Archer/gongjianshou",               0.5f,  {0, -6},   {10, 2},   "weapon",    {22, 0}},
    {"UnitArmature/Shooter/Musketeer/xibanyahuoqiangshou",     0.5f,  {6, -1},   {6, 15},   "weapon",    {118, 5.5f}},
    {"UnitArmature/Shooter/Grenadier/zhidanbing",              0.5f,  {-10, 0},  {-20, 30}, "grenade",   {0, -10}},
    {"UnitArmature/Shooter/Zhuge/zhugenu",                     0.5f,  {12, -20}, {10, -9},  "weapon",    {56, 0}},
    {"UnitArmature/Rider/CavalryArcher/qibingsheshou",         0.5f,  {6, -2},   {6, 10},   "weapon",    {22, 0}},
    {"UnitArmature/Rider/CavalryMusketeer/qingqihuoqiangshou", 0.48f, {15, 15},  {15, 25},  "weapon",    {86, 5.5f}},
    {"UnitArmature/Rider/Camel/bosiluotuobing",                0.46f, {10, -10}, {10, -10}, "weapon",    {6, 55},  "skill", "fore_near", {0, -26}},
    {"UnitArmature/Chariot/WarChariot/lunzibing",              0.48f, {-10, -4}, {-5, 6},   "arrow",     {46, 0},  "both", "fore_near", {0, -26}},
    {"UnitArmature/Chariot/Scorpion/nuche",                    0.5f,  {6, 6},    {10, 20},  "bow",       {84, 0}},
    {"UnitArmature/Chariot/Cannon/xiaopao",                    0.5f,  {-30, 18}, {-25, 45}, "barrel",    {92, 0}},
    {"UnitArmature/Chariot/Mangonel/toushiche",                0.55f, {-15, 45}, {-15, 50}, "stone",     {0, 0}},
    {"UnitArmature/Chariot/KoreaChariot/gaolizhanche",         0.45f, {0, 0},    {0, 0},    "rack",      {80, 0}},
};
// clang-format on

TEST_F(RigPlay, ShotsLeaveTheMuzzleWhereTheGameReleasesThem) {
    ASSERT_TRUE(errors_->empty()) << (*errors_)[0];
    for (const Launcher& launcher : kLaunchers) {
        SCOPED_TRACE(launcher.path);
        std::string path = launcher.path;
        if (!fs::exists(tree_->assets() / (path + ".ExportJson")))
            continue;
        ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo(path + ".ExportJson"));
        Ref<Armature> armature(Armature::create(fs::path(path).filename().string()));
        ASSERT_TRUE(armature && armature->getArmatureData());
        const Size box = armature->getContentSize();
        Bone* holder = armature->getBone(launcher.bone);
        ASSERT_TRUE(holder) << launcher.bone;
        Bone* hand = launcher.loosedFrom ? armature->getBone(launcher.loosedFrom) : nullptr;
        ASSERT_TRUE(hand || !launcher.loosedFrom) << launcher.loosedFrom;
        for (bool skill : {false, true}) {
            if (launcher.shoots != std::string("both") &&
                launcher.shoots != std::string(skill ? "skill" : "normal"))
                continue;
            SCOPED_TRACE(skill ? "skill_attack" : "normal_attack");
            const Vec2 offset = skill ? launcher.skill : launcher.normal;
            // The release point in the rig's units, from its origin at the feet.
            const Vec2 release{box.width / 2 + offset.x / launcher.scale,
                               box.height / 2 + offset.y / launcher.scale};
            ArmatureAnimation& animation = *armature->getAnimation();
            int blows = 0;
            animation.setFrameEventCallFunc([&](Bone*, const std::string& name, int, int) {
                blows += name.find("ATKDamage") != std::string::npos;
            });
            animation.play(skill ? "skill_attack" : "normal_attack");
            const MovementData* data =
                armature->getArmatureData()->findMovement(skill ? "skill_attack" : "normal_attack");
            const float dt = 1 / armature->getArmatureData()->frameRate;
            int seen = 0;
            // Since when the missile has been away from the hand that looses it, in frames.
            int away = 0;
            for (int step = 0; step < data->blendFrames + data->duration && seen < 8; ++step) {
                int before = blows;
                animation.update(dt);
                Vec2 at = holder->getBoneToRigTransform().apply(launcher.muzzle);
                if (hand) {
                    Vec2 from = hand->getBoneToRigTransform().apply(launcher.loosePoint);
                    Vec2 missile = holder->getBoneToRigTransform().apply({0, 0});
                    bool inHand = std::hypot(missile.x - from.x, missile.y - from.y) * launcher.scale <= 12;
                    away = inHand ? 0 : away + 1;
                }
                if (blows == before)
                    continue;
                ++seen;
                float gap = std::hypot(at.x - release.x, at.y - release.y) * launcher.scale;
                EXPECT_LE(gap, 8.0f) << "the shot leaves " << gap << " points from the muzzle at (" << at.x
                                     << ", " << at.y << "); the game releases it at (" << release.x << ", "
                                     << release.y << ")";
                if (hand) {
                    // It was loosed from the hand a moment ago and flew on: it did not appear out of the air.
                    EXPECT_GE(away, 1) << "the missile is still in the hand at the blow";
                    EXPECT_LE(away * dt, 0.2f)
                        << "the missile has been flying alone for " << away << " frames";
                }
            }
            animation.setFrameEventCallFunc(nullptr);
            EXPECT_GT(seen, 0);
        }
        armature = nullptr;
        ArmatureDataManager::getInstance().removeArmatureFileInfo(path + ".ExportJson");
    }
}

}  // namespace
}  // namespace bake::testing
