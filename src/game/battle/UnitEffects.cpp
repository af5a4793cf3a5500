// What a unit shows besides its body's animations: debuffs, floating numbers, hit sparks, the heal, aim,
// immune and death effects, the hit-point bar's visibility, and its sounds on screen.
#include <cstdlib>
#include <string>

#include "battle/Unit.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/TextAtlas.h"
#include "util/Util.h"

namespace {

constexpr eng::Color3B kWhite{255, 255, 255};
constexpr eng::Color3B kRed{255, 0, 0};

// Kinds that need their effects placed by hand.
constexpr int kTwoHandedSlot = Unit::slotOf(Unit::UNIT_CAMP_FOOTMAN, 1);
constexpr int kCrossbowmanSlot = Unit::slotOf(Unit::UNIT_CAMP_SHOOTER, 0);
constexpr int kCavalrySlot = Unit::slotOf(Unit::UNIT_CAMP_RIDER, 0);
constexpr int kElephantSlot = Unit::slotOf(Unit::UNIT_CAMP_RIDER, 5);
constexpr int kDragonSlot = Unit::slotOf(Unit::UNIT_CAMP_RIDER, 6);
constexpr int kScorpionSlot = Unit::slotOf(Unit::UNIT_CAMP_CHARIOT, 1);
constexpr int kSiegeRamSlot = Unit::slotOf(Unit::UNIT_CAMP_CHARIOT, 5);
constexpr int kMonkSlot = Unit::slotOf(Unit::UNIT_CAMP_FOOTMAN, 3);

constexpr float kSiegeRamEffectScale = 1.35f;
constexpr float kSiegeRamEffectShift = -20.0f;
constexpr float kIceBlockGrowth = 1.2f;
constexpr int kIceFrames = 4;
constexpr float kIceFrameDelay = 0.05f;
constexpr float kDebuffFrameDelay = 0.1f;

constexpr float kBadgeScale = 0.6f;
constexpr float kImmuneRise = 60.0f;
constexpr float kImmuneRiseTime = 0.5f;
constexpr float kImmuneFadeTime = 1.5f;

constexpr int kNumberZWrap = 10000;
constexpr float kNumberCell = 50.0f;
constexpr float kNumberSpacing = -5.0f;
constexpr float kNumberStartScale = 0.5f;
constexpr float kBossNumberGrowth = 1.1f;
constexpr float kFlashTime = 0.1f;
/// The tags of the red flash on the body and of the bar's movement.
constexpr int kFlashTag = 8710;
constexpr int kBarMoveTag = 2;

constexpr int kSparkZ = 999;
constexpr int kHealZ = 99999;
constexpr int kGhostZ = 9999;
constexpr float kHpBarShowTime = 3.0f;

/// The unit a target entry names, null once it is gone.
[[maybe_unused]] Unit* unitOf(Unit* unit) {
    return unit;
}
[[maybe_unused]] Unit* unitOf(const eng::WeakRef<Unit>& unit) {
    return unit.get();
}

std::string localised(const char* name) {
    return Util::sUseEnglish ? std::string("en_") + name : std::string(name);
}

float bodyHeight(const Unit& unit) {
    return unit.body ? unit.body->getContentSize().height : 0.0f;
}

/// A place on the body: `x` across from the point the figure stands on, `y` up from the bottom of its box.
eng::Vec2 onFigure(const Unit& unit, float x, float y) {
    // Children of the body are placed from the corner of its box, not from its anchor.
    // loadUnitArmature moves the anchor onto the shadow, so adding it makes x = 0 the point the
    // figure stands on.
    const float feet = unit.body ? unit.body->getAnchorPointInPoints().x : 0.0f;
    return {feet + x, y};
}

/// A frame animation of `count` frames named prefix1.png ..., tagged when it is the debuff's own.
eng::Action* frames(int count, const std::string& prefix, float delay, bool loop,
                    int tag = eng::kActionTagInvalid) {
    eng::Action* action = Util::CreateAnimationAction(count, prefix, delay, loop);
    if (action)
        action->setTag(tag);
    return action;
}

/// Where the ice block sits on the body of an arena unit, and how large it is.
void placeIceBlock(const Unit& unit, eng::Sprite* block) {
    const int slot = unit.getSlot();
    float y = bodyHeight(unit) * 0.125f;
    float x = 0;
    float scale = Unit::DEBUFF_BURN_SCALE[unit.camp];
    if (slot == kTwoHandedSlot)
        y -= 10;
    else if (slot == kElephantSlot)
        y += 20;
    else if (slot == kDragonSlot)
        y -= 180;
    // These lifts add up, unlike the chain above: a scorpion's block rises by 10 + 25 = 35 and a
    // siege ram's by 10 + 15 = 25.
    if (unit.camp == Unit::UNIT_CAMP_CHARIOT) {
        y += 10;
        if (slot == kScorpionSlot)
            y += 25;
        else if (slot == kSiegeRamSlot)
            y += 15;
    }
    // The siege ram's scale replaces the camp's, while the elephant and the dragon multiply
    // theirs. With a camp scale of 1, the elephant's block ends at 1 * 1.7 * 1.2 = 2.04.
    if (slot == kSiegeRamSlot) {
        scale = kSiegeRamEffectScale;
        x = kSiegeRamEffectShift * static_cast<float>(unit.direction);
    } else if (slot == kElephantSlot) {
        scale *= 1.7f;
    } else if (slot == kDragonSlot) {
        scale *= 2.0f;
    }
    if (scale == 0)
        scale = 1;
    block->setPosition(onFigure(unit, x, y));
    block->setScale(scale * kIceBlockGrowth);
}

/// Where the looping picture of poison, burn or stun sits on the body, and how large it is.
void placeDebuffPicture(const Unit& unit, int type, eng::Sprite* picture) {
    const int slot = unit.getSlot();
    const float h = bodyHeight(unit);
    float x = 0;
    float y = 0;
    float scale = 1;
    switch (type) {
        case Unit::UNIT_DEBUFF_BURN:
            y = h / 3.0f;
            // Only one branch applies, so the scorpion's 60 and the ram's 70 stand in place of the
            // other chariots' 30 and are not added to it. A scorpion 90 high has its flame at 30 +
            // 60 = 90.
            if (slot == kTwoHandedSlot)
                y -= 15;
            else if (slot == kElephantSlot)
                y += 30;
            else if (slot == kDragonSlot)
                y -= 140;
            else if (slot == kScorpionSlot)
                y += 60;
            else if (slot == kSiegeRamSlot)
                y += 70;
            else if (unit.camp == Unit::UNIT_CAMP_CHARIOT)
                y += 30;
            scale = Unit::DEBUFF_BURN_SCALE[unit.camp];
            if (slot == kSiegeRamSlot) {
                scale = kSiegeRamEffectScale;
                x = kSiegeRamEffectShift * static_cast<float>(unit.direction);
            } else if (slot == kElephantSlot) {
                scale *= 1.7f;
            }
            break;
        case Unit::UNIT_DEBUFF_STUN:
            y = h;
            if (slot == kTwoHandedSlot)
                y -= 55;
            else if (slot == kDragonSlot)
                y -= 340;
            else if (slot == kCrossbowmanSlot)
                y -= 25;
            else if (slot == kCavalrySlot)
                y -= 15;
            scale = Unit::DEBUFF_STUN_SCALE[unit.camp];
            if (slot == kElephantSlot)
                scale *= 1.5f;
            break;
        default:  // poison
            y = h * 0.5f;
            if (slot == kTwoHandedSlot)
                y -= 20;
            else if (slot == kDragonSlot)
                y -= 150;
            scale = Unit::DEBUFF_POISON_SCALE[unit.camp];
            break;
    }
    // A zero in the scale table would make the picture vanish, so it counts as normal size.
    if (scale == 0)
        scale = 1;
    picture->setPosition(onFigure(unit, x, y));
    picture->setScale(scale);
}

}  // namespace

// ----- Debuffs -----

void Unit::gainDebuff(int type) {
    // A unit that has fallen takes nothing more: a shot that reaches it in the frame of its death would
    // otherwise tint and mark the body that lies fading, after its death cleared its last debuff.
    if (type < 0 || type >= kDebuffTypeCount || requestedState == UNIT_STATE_DEAD)
        return;
    // An immune unit returns before any debuff field is touched, so it only shows the badge. The
    // badge rises for 0.5 seconds and goes when the longer fade ends, at 1.5.
    if (immune) {
        eng::Sprite* badge = eng::Sprite::createWithSpriteFrameName(localised("immune_image.png"));
        if (!badge)
            return;
        badge->setScale(kBadgeScale);
        if (hpBarBackground)
            badge->setPosition(hpBarBackground->getPosition());
        addChild(badge);
        badge->runAction(
            eng::Sequence::create(eng::Spawn::create(eng::MoveBy::create(kImmuneRiseTime, {0, kImmuneRise}),
                                                     eng::FadeOut::create(kImmuneFadeTime)),
                                  eng::RemoveSelf::create()));
        return;
    }
    // A new debuff replaces the running one; they do not stack. The fields are set before the old
    // effect is cleared, and debuffTurns must be set after it, since clearCurrentDebuffEffect sets
    // it to 0.
    debuffed = true;
    debuffTimeLeft = DEBUFF_LAST_TIME[type];
    debuffType = type;
    clearCurrentDebuffEffect();
    if (!body)
        return;

    if (type == UNIT_DEBUFF_ICE) {
        // In the arena, ice freezes the figure for one turn, and clearCurrentDebuffEffect resumes
        // the animation. On a lane it only tints the body here; updateDebuffState does the
        // slowing.
        if (mode == 2) {
            debuffTurns = 1;
            eng::Sprite* block = eng::Sprite::createWithSpriteFrameName("shoujitexiao_bingdong_01.png");
            if (block) {
                placeIceBlock(*this, block);
                // The same constant serves as z order and as tag. The tag is how
                // clearCurrentDebuffEffect finds the picture again, so a picture added without it
                // would stay on the body.
                body->addChild(block, DEBUFF_EFFECT_TAG, DEBUFF_EFFECT_TAG);
                if (eng::Action* melt = frames(kIceFrames, "shoujitexiao_bingdong_0", kIceFrameDelay, false,
                                               DEBUFF_EFFECT_TAG))
                    block->runAction(melt);
            }
            body->getAnimation()->pause();
        } else {
            body->setColor(COLOR_ICE);
        }
        return;
    }

    if (eng::Sprite* picture = eng::Sprite::createWithSpriteFrameName("blood.png")) {
        placeDebuffPicture(*this, type, picture);
        body->addChild(picture, DEBUFF_EFFECT_TAG, DEBUFF_EFFECT_TAG);
        if (eng::Action* loop = frames(DEBUFF_PIC_NUMBERS[type], DEBUFF_PIC_NAMES[type], kDebuffFrameDelay,
                                       true, DEBUFF_EFFECT_TAG))
            picture->runAction(loop);
    }
    // Stun lasts one turn, poison and burn three. Ice has already returned above with its own
    // count.
    debuffTurns = type == UNIT_DEBUFF_STUN ? 1 : 3;
    if (type == UNIT_DEBUFF_POISON) {
        body->setColor(COLOR_POISON);
    } else if (type == UNIT_DEBUFF_STUN) {
        // Stun breaks off an attack under way. setAttackState lowered both flags when that attack
        // began; left lowered, they would keep the unit from looking for a target, rolling a new
        // attack or walking on once the stun ends.
        requestedState = UNIT_STATE_IDLE;
        shownState = UNIT_STATE_IDLE;
        ready = true;
        mayChooseAttack = true;
        body->getAnimation()->play(ARMATURE_MOVEMENT_NAMES[UNIT_STATE_IDLE]);
    }
}

void Unit::updateDebuffState(float dt) {
    if (!debuffed)
        return;
    // Only poison and burn gather time towards a tick: ice and stun must not store up a later poison's
    // damage.
    if (debuffType == UNIT_DEBUFF_POISON || debuffType == UNIT_DEBUFF_BURN) {
        debuffTickTime += dt;
        if (debuffTickTime >= DEBUFF_TICK_INTERVAL) {
            const float ratio = DEBUFF_DAMAGE_RATIO[debuffType];
            // Damage follows the time really gathered, so a late frame loses nothing. If maxHp is
            // 1000, the ratio 0.2, the duration 4 and the gathered time 0.5, the tick deals 1000 *
            // 0.2 / 4 * 0.5 = 25. Fractions are cut off.
            const auto damage = static_cast<int>(static_cast<float>(maxHp) * ratio /
                                                 DEBUFF_LAST_TIME[debuffType] * debuffTickTime);
            debuffTickTime = 0;
            beAttacked(damage, false, 0.2f);
            if (!debuffed)  // the tick killed the unit
                return;
        }
    } else if (debuffType == UNIT_DEBUFF_ICE) {
        if (body)
            body->getAnimation()->setSpeedScale(DEBUFF_ICE_SLOW_RACE);
        // Worked out from the base speed, not the current one, because this runs in each frame of
        // the ice: a base of 50 at a rate of 0.5 stays at 25 instead of halving again and again.
        speed = static_cast<int>(UINT_BASE_PROPS[getSlot()][UNIT_PROPERTY_SPEED] * DEBUFF_ICE_SLOW_RACE);
    } else if (debuffType == UNIT_DEBUFF_STUN) {
        requestedState = UNIT_STATE_IDLE;
    }
    debuffTimeLeft -= dt;
    // The time is checked after the debuff has acted, so its last frame still counts.
    // updateDebuffState runs before the unit's choice, so a stun that ends here lets the unit act
    // in the same frame.
    if (debuffTimeLeft <= 0) {
        clearCurrentDebuffEffect();
        debuffTimeLeft = 0;
        debuffed = false;
        debuffTickTime = 0;
        debuffType = -1;
    }
}

// Takes away the looks, the slowing and the turn count, but leaves debuffed and debuffType alone.
// gainDebuff relies on that, having just set them; on expiry and on death the callers reset them
// themselves.
void Unit::clearCurrentDebuffEffect() {
    if (body) {
        if (eng::Node* effect = body->getChildByTag(DEBUFF_EFFECT_TAG)) {
            effect->stopActionByTag(DEBUFF_EFFECT_TAG);
            effect->setVisible(false);
            effect->removeFromParent();
        }
        // A flash still fading must not wash out the tint of the debuff that follows.
        body->stopActionByTag(kFlashTag);
        body->setColor(kWhite);
        body->getAnimation()->setSpeedScale(1.0f);
        if (mode == 2)
            body->getAnimation()->resume();
    }
    // Any debuff costs the unit its speed bonuses for good.
    speed = static_cast<int>(UINT_BASE_PROPS[getSlot()][UNIT_PROPERTY_SPEED]);
    debuffTurns = 0;
}

// ----- Hits -----

std::string Unit::getDamageNumResource(bool heal, bool counter, bool critical) {
    // The order decides when several hold: healing wins over a critical hit, and a critical hit
    // over a counter.
    if (heal)
        return "Game/heal_num.png";
    if (critical)
        return "Game/dmg_num_crit.png";
    if (counter)
        return "Game/mortal_attack_num.png";
    return "Game/dmg_num.png";
}

std::string Unit::getDamageImgResource(bool immune, bool /*counter*/, bool critical) {
    if (immune)
        return localised("immune_image.png");
    if (critical)
        return localised("critical_image.png");
    // What remains is the counter picture; showDamageNumber asks for a picture only when the hit
    // was critical or a counter.
    return localised("fatal_image.png");
}

float Unit::getDamageNumScale(bool /*heal*/, bool counter, bool critical) {
    return critical || counter ? 0.7f : 0.6f;
}

void Unit::showDamageNumber(bool critical, int amount, bool counter) {
    // The label hangs on the unit's parent, so it stays where the blow fell while the unit moves
    // on. Without a parent there is nowhere to show it, and a blow of 0 shows no number.
    if (amount == 0 || !getParent())
        return;
    // The shared counter rises with each number, so a newer one is drawn over older ones. Once
    // past 10000 it starts again, and the next label gets 2.
    if (s_nDamageNumberZ > kNumberZWrap)
        s_nDamageNumberZ = 1;
    ++s_nDamageNumberZ;

    const bool heal = amount < 0;
    // The strip of digits begins at '0' and so has no minus sign: a heal of -40 is drawn as 40 and
    // told apart by its picture file.
    auto* label = eng::ui::TextAtlas::create(std::to_string(std::abs(amount)),
                                             getDamageNumResource(heal, counter, critical), kNumberCell,
                                             kNumberCell, '0');
    if (!label)
        return;
    label->setSpacing(kNumberSpacing);
    label->setAnchorPoint({0.5f, 0.5f});
    const int r1 = Util::random(0, 20);
    const int r2 = Util::random(0, 30);
    const float lift = mode == 2 ? 30.0f : 20.0f;
    // A third of the body's height, a fixed lift and a random part keep numbers of quick blows
    // from covering one another. On a lane, a body 150 high with r2 = 10 gives 50 + 20 + 10 = 80.
    const auto y = static_cast<int>(bodyHeight(*this) / 3.0f + lift + static_cast<float>(r2));
    label->setPosition(getPosition().x + static_cast<float>(r1), getPosition().y + static_cast<float>(y));
    getParent()->addChild(label, s_nDamageNumberZ);

    float scale = getDamageNumScale(heal, counter, critical);
    if (boss)
        scale *= kBossNumberGrowth;
    label->setScale(kNumberStartScale);
    if (critical || counter) {
        if (eng::Sprite* badge =
                eng::Sprite::createWithSpriteFrameName(getDamageImgResource(false, counter, critical))) {
            badge->setAnchorPoint({1, 0});
            badge->setPosition(60, -15);
            badge->setScale(0.9f);
            label->addChild(badge, -1);
        }
    }
    // The number swells, settles, holds and goes within 0.4 seconds, rising 30 in all. An ordinary
    // hit runs from 0.5 to 0.66 and back to 0.6; a critical hit on a boss settles at 0.7 * 1.1 =
    // 0.77.
    label->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveBy::create(0.1f, {0, 10}), eng::ScaleTo::create(0.1f, scale * 1.1f)),
        eng::Spawn::create(eng::MoveBy::create(0.2f, {0, 20}), eng::ScaleTo::create(0.2f, scale)),
        eng::DelayTime::create(0.1f), eng::RemoveSelf::create()));
}

void Unit::turnRedAfterNormalATK() {
    if (!body)
        return;
    const eng::Color3B& color = body->getColor();
    const bool burning = debuffed && debuffType == UNIT_DEBUFF_BURN;
    // The flash ends in white, which would wipe out the tint of ice or poison, so a tinted or
    // burning body does not flash.
    if (color == COLOR_ICE || color == COLOR_POISON || burning)
        return;
    body->setColor(kRed);
    // A second hit within the 0.1 seconds starts the fade afresh; otherwise two fades would work
    // on the colour at once.
    body->stopActionByTag(kFlashTag);
    eng::Action* fade = eng::TintTo::create(kFlashTime, kWhite);
    fade->setTag(kFlashTag);
    body->runAction(fade);
}

void Unit::playUnitBeAttackedEffect(Unit* victim, const Unit* attacker, float y) {
    // A unit without hit points gets no spark, so the spark has to be asked for before the blow is
    // dealt, or a killing blow would show none.
    if (!victim || victim->hp <= 0)
        return;
    const float s = victim->body ? victim->body->getScale() : 1.0f;
    const auto dir = static_cast<float>(victim->direction);
    const int b = Util::random(1, 4);
    const int c = Util::random(0, 1);
    // The spark lands 3 to 27 to the side the unit faces, before scaling: 15 + 3 * 4 = 27 at most
    // and 15 - 3 * 4 = 3 at least.
    const float x =
        (c == 1 ? 15.0f + 3.0f * static_cast<float>(b) : 15.0f - 3.0f * static_cast<float>(b)) * s * dir;
    float sparkY = 0;
    // A y of -1 asks for a random height around 0.7 of the body: for a body 100 high, between 62
    // and 78. Any other value is used as given, times the scale.
    if (y != -1) {
        sparkY = y * s;
    } else {
        const int d = Util::random(1, 4);
        const float base = bodyHeight(*victim) * 0.7f;
        sparkY = (Util::random(0, 1) == 1 ? base + 2.0f * static_cast<float>(d)
                                          : base - 2.0f * static_cast<float>(d)) *
                 s;
    }

    // Sparks alternate: a toggle of 0 gives the small one and sets 1, so the next hit gives the
    // big one. A monk's hit shows the big one whatever the toggle says, and still flips it.
    const int old = victim->hitSparkToggle;
    victim->hitSparkToggle = old == 0 ? 1 : 0;
    const bool bigSpark = old == 1 || (attacker && attacker->getSlot() == kMonkSlot);
    eng::Action* play = bigSpark ? frames(5, "shoujitexiao_huohua_0", 0.1f, false)
                                 : frames(4, "shoujitexiao_shoujihuohua_0", 0.05f, false);
    eng::Sprite* spark = eng::Sprite::createWithSpriteFrameName(
        bigSpark ? "shoujitexiao_huohua_01.png" : "shoujitexiao_shoujihuohua_01.png");
    if (!spark || !play)
        return;
    spark->setScale(s * 0.8f);
    spark->setPosition(x, sparkY);
    if (victim->isEnemy())
        spark->setRotation(180.0f);
    victim->addChild(spark, kSparkZ);
    spark->runAction(
        eng::Sequence::create(static_cast<eng::FiniteTimeAction*>(play), eng::RemoveSelf::create()));
}

void Unit::playHPRecoverAction() {
    if (!body)
        return;
    eng::Sprite* heal = eng::Sprite::createWithSpriteFrameName("shoujitexiao_huixue_01.png");
    eng::Action* play = frames(9, "shoujitexiao_huixue_0", 0.1f, false);
    if (!heal || !play)
        return;
    heal->setPosition(onFigure(*this, 0, bodyHeight(*this) * 0.5f));
    body->addChild(heal, kHealZ);
    heal->runAction(play);
    // The removal runs beside the animation on a timer of its own, so the picture goes after 0.61
    // seconds whether or not the nine frames have all been shown.
    heal->runAction(eng::Sequence::create(eng::DelayTime::create(0.61f), eng::RemoveSelf::create()));
}

void Unit::playAimTargetEffect() {
    // Targets are held weakly, so the first may already be gone; then nothing is aimed at.
    Unit* target = targets.empty() ? nullptr : unitOf(targets.front());
    if (!target)
        return;
    const float s = target->body ? target->body->getScale() : 1.0f;
    eng::Sprite* aim =
        eng::Sprite::createWithSpriteFrameName("huoqiangbing_texiao_skill_attack_miaozhunjing_01.png");
    eng::Action* play = frames(13, "huoqiangbing_texiao_skill_attack_miaozhunjing_0", 0.08f, false);
    if (!aim || !play)
        return;
    aim->setScale(s * 0.8f);
    aim->setPosition(0, bodyHeight(*target) * 0.6f * s);
    target->addChild(aim, kSparkZ);
    aim->runAction(
        eng::Sequence::create(static_cast<eng::FiniteTimeAction*>(play), eng::RemoveSelf::create()));
}

// ----- The hit-point bar and death -----

void Unit::refreshHpBar(float barTime) {
    if (hpBar) {
        // The bar is anchored at its left end, so scaling it across shortens it from the right: 30
        // of 120 hit points gives 0.25. A maxHp of 0 counts as empty, which avoids dividing by
        // zero.
        const float ratio = maxHp > 0 ? static_cast<float>(hp) / static_cast<float>(maxHp) : 0.0f;
        // The movement of an earlier hit is stopped first, or two would pull the bar towards
        // different lengths.
        hpBar->stopActionByTag(kBarMoveTag);
        eng::Action* move = eng::ScaleTo::create(barTime, ratio, hpBar->getScaleY());
        move->setTag(kBarMoveTag);
        hpBar->runAction(move);
    }
    if (!hpBarBackground)
        return;
    if (hp <= 0 || requestedState == UNIT_STATE_DEAD) {
        hpBarBackground->stopActionByTag(HP_BAR_SHOW_TAG);
        hpBarBackground->setVisible(false);
        return;
    }
    // Bosses and arena units leave here, before the timer that would hide the bar.
    if (boss || mode == 2) {
        hpBarBackground->setVisible(true);
        return;
    }
    // Each hit restarts the wait: after hits at 0 and 2 seconds the bar goes at 5, not at 3.
    hpBarBackground->stopActionByTag(HP_BAR_SHOW_TAG);
    hpBarBackground->setVisible(true);
    eng::Action* hide = eng::Sequence::create(eng::DelayTime::create(kHpBarShowTime), eng::Hide::create());
    hide->setTag(HP_BAR_SHOW_TAG);
    hpBarBackground->runAction(hide);
}

void Unit::playDeathEffect() {
    if (hpBarBackground) {
        hpBarBackground->stopActionByTag(HP_BAR_SHOW_TAG);
        hpBarBackground->setVisible(false);
    }
    // Chariots show none of the effects below; only their bar is hidden.
    if (camp == UNIT_CAMP_CHARIOT || !body)
        return;
    const float h = bodyHeight(*this);

    eng::Sprite* spark = eng::Sprite::createWithSpriteFrameName("death effect_1.png");
    eng::Action* play = frames(7, "death effect_", 0.1f, false);
    if (spark && play) {
        spark->setPosition(onFigure(*this, 2 * halfWidth + 15, h * body->getScale() * 0.5f));
        body->addChild(spark);
        // The spark is hidden at its end, not removed: it remains a child of the body and goes
        // with it.
        spark->runAction(
            eng::Sequence::create(static_cast<eng::FiniteTimeAction*>(play), eng::Hide::create()));
    }

    // The stain lies one z order below its unit, so it never covers a unit standing lower on the field.
    if (getParent()) {
        if (eng::Sprite* blood = eng::Sprite::createWithSpriteFrameName("blood.png")) {
            blood->setPosition(getPosition());
            blood->setVisible(false);
            getParent()->addChild(blood, getLocalZOrder() - 1);
            // The stain appears after 0.4 seconds, lies for 1.5 and fades for 1.5, so it is gone
            // at 3.4. It hangs on the unit's parent and therefore does not depend on the unit
            // still being there.
            blood->runAction(eng::Sequence::create(eng::DelayTime::create(0.4f), eng::Show::create(),
                                                   eng::DelayTime::create(1.5f), eng::FadeOut::create(1.5f),
                                                   eng::RemoveSelf::create()));
        }
    }

    if (eng::Sprite* ghost = eng::Sprite::createWithSpriteFrameName("ghost.png")) {
        ghost->setScale(0.2f);
        ghost->setPosition(onFigure(*this, 25, h * 0.5f));
        body->addChild(ghost, kGhostZ);
        // The ghost first grows from 0.2 to 1.2, then rises two thirds of the body's height while
        // it fades, 1.2 seconds in all. It is left invisible on the body.
        ghost->runAction(eng::Sequence::create(
            eng::ScaleTo::create(0.6f, 1.2f),
            eng::Spawn::create(eng::MoveBy::create(0.6f, {0, h * 2.0f / 3.0f}), eng::FadeOut::create(0.6f))));
    }
}

// ----- Sound -----

bool Unit::isUnitInScreen() const {
    if (!getParent())
        return false;
    // The unit's position is given in its parent's space, so the parent converts it. Only the
    // horizontal place counts, and a unit exactly on either edge is off screen and makes no sound.
    const float x = getParent()->convertToWorldSpace(getPosition()).x;
    return x > 0 && x < eng::Director::getInstance()->getVisibleSize().width;
}

void Unit::playSound(const std::string& name) const {
    if (isUnitInScreen())
        Util::playSound(name.c_str(), false);
}
