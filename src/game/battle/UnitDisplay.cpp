// What a unit shows besides its body: the counter faces over enemies, the boss look and the arena badge.
#include <string>

#include "battle/Unit.h"
#include "engine/render/Sprite.h"

// Seen from this unit: 2 when the other counters it, 1 when it counters the other, 0 for neither
// or for null. A footman facing a rider gets 2, so an enemy footman shows the crying face.
int Unit::unitRelationWithOther(const Unit* other) const {
    if (isMortalEnemy(other))
        return 2;
    if (isMortal2Enemy(other))
        return 1;
    return 0;
}

void Unit::createUnitFace(const eng::Vec2& point) {
    cryFace = eng::Sprite::createWithSpriteFrameName("unit_cry.png");
    laughFace = eng::Sprite::createWithSpriteFrameName("unit_laugh.png");
    for (eng::Sprite* face : {cryFace, laughFace}) {
        if (!face)
            continue;
        face->setVisible(false);
        face->setPosition(point.x, point.y + 18);
        addChild(face);
    }
}

void Unit::showUnitFace(const Unit* other) {
    if (!isEnemy())
        return;
    const int relation = unitRelationWithOther(other);
    if (laughFace)
        laughFace->setVisible(relation == 1);
    if (cryFace)
        cryFace->setVisible(relation == 2);
}

void Unit::hideUnitFace() {
    if (laughFace)
        laughFace->setVisible(false);
    if (cryFace)
        cryFace->setVisible(false);
}

// Call this once, after loadUnitArmature: each call multiplies the strengths again, and without
// the bar the badge is left out.
void Unit::setBoss() {
    boss = true;
    int factor = 2;
    if (!isDragon()) {
        factor = 3;
        setScale(1.6f);
    }
    // Both hit-point values take the same factor, so the share on the bar is kept: 80 of 100
    // becomes 240 of 300 for a boss that is not a dragon.
    maxHp *= factor;
    hp *= factor;
    attack *= factor;
    skillAttack *= factor;
    if (!hpBarBackground)
        return;
    eng::Sprite* badge =
        eng::Sprite::createWithSpriteFrameName(isEnemy() ? "boss_icon.png" : "mine_boss.png");
    if (badge) {
        badge->setPosition(-12, hpBarBackground->getContentSize().height * 0.5f);
        if (!isEnemy())
            badge->setScale(1.2f);
        hpBarBackground->addChild(badge);
    }
    hpBarBackground->setVisible(true);
}

void Unit::hideStarBoard() {
    if (starBadge)
        starBadge->setVisible(false);
}

eng::Sprite* Unit::getPvPStarSprite(int stars) {
    return eng::Sprite::createWithSpriteFrameName("card_star_" + std::to_string(stars) + ".png");
}
