// A unit's body: the skeletal figure, the hit-point bar and, in the arena, the badge of stars and level.
#include <string>

#include "battle/Unit.h"
#include "data/Card.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/Sprite.h"
#include "engine/ui/TextAtlas.h"
#include "menu/TessaruneLoading.h"

namespace {

/// The armature name of a path: its last component.
std::string armatureName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// How far the hit-point bar sits above or below the figure's top, by kind.
float barLift(const Unit& unit) {
    const int slot = unit.getSlot();
    switch (slot) {
        case 1:  // two-handed swordsman
            return -27;
        case 7:   // crossbowman
        case 24:  // mangonel
            return -12;
        case 14:  // cavalry
            return -5;
        case 19:  // war elephant
            return -10;
        case 20:  // dragon
            return -40;
        default:
            return 0;
    }
}

float barScale(const Unit& unit) {
    if (unit.isDragon())
        return 1.1f;
    if (unit.getSlot() == 19)
        return 0.9f;
    if (unit.getCamp() == Unit::UNIT_CAMP_CHARIOT)
        return 0.75f;
    return 0.6f;
}

}  // namespace

void Unit::add2ToBeLoadedArmature() const {
    if (!isValidKind(camp, index))
        return;
    const std::string file = std::string(ARMATURE_FILE[getSlot()]) + ".ExportJson";
    // A file listed as loaded may still be on its way (the hub fills its cache in the background, and a
    // load whose screen goes is dropped): only what the engine holds is not loaded again.
    const bool listed = !TessaruneLoading::s_LoadedArmatureFiles.insert(file).second;
    if (!listed || !eng::ArmatureDataManager::getInstance().isFileLoaded(file))
        TessaruneLoading::s_ToBeLoadedArmatureFiles.insert(file);
}

void Unit::loadUnitArmature(bool enemy) {
    const int k = getSlot();
    const float s = Card::UNIT_ARMATURE_SCALE[k];

    body = eng::Armature::create(armatureName(ARMATURE_FILE[k]));
    if (!body)
        return;
    addChild(body);
    const eng::Size size = body->getContentSize();
    setContentSize(size);

    halfWidth = camp == UNIT_CAMP_FOOTMAN && index == 2 ? 35.0f : size.width * 0.5f * s;
    if (const eng::Bone* shadow = body->getBone(ARMATURE_SHADOWNAME[k]);
        shadow && size.width > 0 && size.height > 0) {
        eng::Vec2 anchor = body->getAnchorPoint();
        anchor.x += shadow->getPosition().x / size.width;
        anchor.y += shadow->getPosition().y / size.height;
        body->setAnchorPoint(anchor);
    }

    // The dragon's figure is drawn facing the other way.
    const bool turned = isDragon() ? !enemy : enemy;
    body->setRotationSkewY(turned ? 180.0f : 0.0f);
    direction = enemy ? -1 : 1;
    // The body's events drive the attack cycle; held weakly, as the body may outlive its unit briefly.
    const eng::WeakRef<Unit> self(this);
    body->getAnimation()->setMovementEventCallFunc(
        [self](eng::Armature* armature, eng::MovementEventType type, const std::string& movement) {
            if (Unit* unit = self.get())
                unit->animationEvent(armature, static_cast<int>(type), movement);
        });
    body->getAnimation()->setFrameEventCallFunc(
        [self](eng::Bone* bone, const std::string& event, int originFrame, int currentFrame) {
            if (Unit* unit = self.get())
                unit->frameEvent(bone, event, originFrame, currentFrame);
        });
    body->getAnimation()->play(ARMATURE_MOVEMENT_NAMES[requestedState]);

    hpBarBackground = eng::Sprite::createWithSpriteFrameName("monster_life_bg.png");
    const float backgroundScale = barScale(*this);
    const float lift = arena && !isDragon() ? 1.2f : 1.0f;
    hpBarBackground->setScale(backgroundScale);
    hpBarBackground->setPosition(0, (barLift(*this) + size.height * s) * lift);
    // Arena units show their bar from the start; lane units only for a while after each hit.
    hpBarBackground->setVisible(arena);
    addChild(hpBarBackground);
    hpBar = eng::Sprite::createWithSpriteFrameName(enemy ? "monster_life.png" : "my_unit_life.png");
    hpBar->setAnchorPoint({0, 0.5f});
    hpBar->setPosition(2, 5);
    hpBarBackground->addChild(hpBar);

    if (!arena)
        return;
    starBadge = eng::Sprite::createWithSpriteFrameName("card_star_board.png");
    starBadge->setScale(0.8f);
    starBadge->setAnchorPoint({1, 0.5f});
    starBadge->setPosition(-(hpBarBackground->getContentSize().width * 0.5f * backgroundScale) - 10,
                           hpBarBackground->getPosition().y);
    addChild(starBadge);
    if (eng::Sprite* star = getPvPStarSprite(stars)) {
        star->setScale(stars > 2 ? 0.4f : 0.5f);
        star->setPosition(22, 23);
        starBadge->addChild(star);
    }
    eng::Sprite* label = eng::Sprite::createWithSpriteFrameName("pvp_lv_text.png");
    label->setPosition(11, 42);
    starBadge->addChild(label);
    auto* digits =
        eng::ui::TextAtlas::create(std::to_string(level), "Game/PvPLayer/pvp_lv_num.png", 20, 20, '0');
    if (digits) {
        digits->setSpacing(-5);
        digits->setPosition(level > 9 ? 18.0f : 24.0f, 31);
        starBadge->addChild(digits);
    }
}
