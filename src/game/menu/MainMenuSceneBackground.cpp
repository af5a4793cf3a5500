#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Widget.h"
#include "menu/MainMenuScene.h"
#include "util/Util.h"

namespace {

/// Behind everything: the sky with its clouds, the drifting cloud animation, the mountains, the birds.
enum BackgroundZ {
    kCloudZ = 0,
    kCloudAnimationZ = 1,
    kMountainZ = 2,
    kNearBirdZ = 3,
    kFarBirdZ = 2,
    kBlackZ = 5
};

/// The halves of the sky and of the mountains hang from the top, the second 768 points in.
constexpr float kHalfScale = 0.75f;
constexpr float kTop = 640;
constexpr float kSecondHalfX = 768;
/// A black band just left of the screen hides what a turned map would uncover.
constexpr float kBlackWidth = 1024;

constexpr float kCloudAnimationScale = 0.83f;
constexpr float kAnimationSpeed = 0.5f;
constexpr float kLightLeftOfCentre = 100;

/// The birds: ten frames, a near and a far one on each side, flying 400 points out and back.
constexpr int kBirdFrames = 10;
constexpr float kBirdLeg = 400;

struct Bird {
    float frameSeconds;
    float scale;
    int z;
    int lowY, highY;
};
constexpr Bird kNearLeft{0.12f, 0.25f, kNearBirdZ, 270, 300};
constexpr Bird kFarLeft{0.1f, 0.3f, kFarBirdZ, 220, 250};
constexpr Bird kNearRight{0.12f, 0.25f, kNearBirdZ, 300, 330};
constexpr Bird kFarRight{0.1f, 0.3f, kFarBirdZ, 250, 280};
constexpr int kStartSpread = 50;

eng::Node* createHalves(const char* left, const char* right) {
    eng::Node* node = eng::Node::create();
    float x = 0;
    for (const char* file : {left, right}) {
        eng::Sprite* half = eng::Sprite::create(file);
        half->setAnchorPoint({0, 1});
        half->setScale(kHalfScale);
        half->setPosition(x, kTop);
        node->addChild(half);
        x += kSecondHalfX;
    }
    return node;
}

eng::Armature* loopingArmature(const char* name, const char* movement) {
    eng::Armature* armature = eng::Armature::create(name);
    if (!armature)
        return nullptr;
    armature->getAnimation()->setSpeedScale(kAnimationSpeed);
    armature->getAnimation()->play(movement);
    return armature;
}

/// A bird that flies `delta` in `seconds` and back, for ever, turning to face its way.
eng::Sprite* createBird(const Bird& bird, eng::Vec2 start, eng::Vec2 delta, float seconds) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("bird_1.png");
    if (!sprite)
        return nullptr;
    sprite->setScale(bird.scale);
    sprite->setPosition(start);
    const bool outwardLeft = delta.x < 0;
    sprite->setFlippedX(outwardLeft);
    sprite->runAction(Util::CreateAnimationAction(kBirdFrames, "bird_", bird.frameSeconds, true));
    auto face = [sprite](bool left) {
        return eng::CallFunc::create([sprite, left] { sprite->setFlippedX(left); });
    };
    sprite->runAction(eng::RepeatForever::create(
        eng::Sequence::create(face(outwardLeft), eng::MoveBy::create(seconds, delta), face(!outwardLeft),
                              eng::MoveBy::create(seconds, {-delta.x, -delta.y}))));
    return sprite;
}

}  // namespace

void MainMenuScene::createBackground() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    eng::LayerColor* black =
        eng::LayerColor::create(eng::Color4B{0, 0, 0, 255}, kBlackWidth, getContentSize().height);
    black->setPosition(-kBlackWidth, 0);
    addChild(black, kBlackZ);

    m_pCloudNode =
        createHalves("UI/MainMenu/main_menu_cloud_left.jpg", "UI/MainMenu/main_menu_cloud_right.jpg");
    addChild(m_pCloudNode, kCloudZ);
    if (eng::Armature* clouds = loopingArmature("yun_0811", "mainmenu_cloud")) {
        clouds->setScale(kCloudAnimationScale);
        clouds->setPosition(visible.width / 2, visible.height / 2);
        addChild(clouds, kCloudAnimationZ);
    }
    m_pMountainNode =
        createHalves("UI/MainMenu/main_menu_mountain_left.png", "UI/MainMenu/main_menu_mountain_right.png");
    addChild(m_pMountainNode, kMountainZ);
    // The birds fly over the town: behind the map they would be hidden by its ground.
    createBirds(m_pRoot);
    if (eng::Armature* light = loopingArmature("glimvane_004", "glimvane_ani")) {
        light->setPosition(visible.width / 2 - kLightLeftOfCentre, visible.height / 2);
        m_pRoot->addChild(light);
    }
}

void MainMenuScene::createBirds(eng::Node* parent) {
    constexpr int kLeftRiseMax = 100;
    constexpr int kLeftSecondsLow = 20, kLeftSecondsHigh = 24;
    constexpr int kRightDropMin = -100;
    constexpr int kRightSecondsLow = 24, kRightSecondsHigh = 28;
    const float width = eng::Director::getInstance()->getVisibleSize().width;
    auto spread = [] { return static_cast<float>(Util::random(-kStartSpread, kStartSpread)); };
    auto height = [](const Bird& b) { return static_cast<float>(Util::random(b.lowY, b.highY)); };

    for (const Bird& bird : {kNearLeft, kFarLeft}) {
        const eng::Vec2 start{spread(), height(bird)};
        const eng::Vec2 delta{kBirdLeg, static_cast<float>(Util::random(0, kLeftRiseMax))};
        const auto seconds = static_cast<float>(Util::random(kLeftSecondsLow, kLeftSecondsHigh));
        if (eng::Sprite* sprite = createBird(bird, start, delta, seconds))
            parent->addChild(sprite, bird.z);
    }
    for (const Bird& bird : {kNearRight, kFarRight}) {
        const eng::Vec2 start{width - spread(), height(bird)};
        const float w = static_cast<float>(Util::random(kRightDropMin, 0));
        const auto seconds = static_cast<float>(Util::random(kRightSecondsLow, kRightSecondsHigh));
        if (eng::Sprite* sprite = createBird(bird, start, {-kBirdLeg, -w}, seconds))
            parent->addChild(sprite, bird.z);
    }
}
