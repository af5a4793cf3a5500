// The explosion of the fallen fortress at the end of a battle: it turns red and shakes, four blasts go off
// on it one after another, and it then shows its ruin.
#include <array>
#include <string>

#include "battle/BattleLayer.h"
#include "battle/Fort.h"
#include "battle/MainGame.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "util/Util.h"

namespace {

constexpr const char* kBlastSound = "Audio/BattleField/fireball_blast";
constexpr const char* kRuinSound = "Audio/BattleField/fort_blast";
constexpr const char* kBoomFramePrefix = "fort_boom_";

/// One shake of the fallen fortress: four moves, the first two mirrored for the enemy's.
constexpr std::array<eng::Vec2, 4> kShakeMoves{{{-6, 0}, {6, 0}, {0, 4}, {0, -4}}};

/// The blasts on the player's fortress, in its front picture's coordinates; the enemy's mirror them from
/// the picture's width + ENEMY_SPOT_SPAN_EXTRA, the last one standing a little higher.
constexpr std::array<eng::Vec2, BattleLayer::FORT_BOOM_SPOTS> kMySpots{
    {{64, 283}, {192, 536}, {81, 405}, {124, 155}}};
constexpr std::array<eng::Vec2, BattleLayer::FORT_BOOM_SPOTS> kEnemySpots{
    {{64, 283}, {192, 536}, {81, 405}, {124, 180}}};
constexpr float kEnemySpotSpanExtra = 20;

/// Each blast waits 1.5 s and a draw in this range of milliseconds; only the first differs by side.
struct DelayRange {
    int low, high;
};
constexpr DelayRange kMyFirstDelay{200, 500};
constexpr DelayRange kEnemyFirstDelay{300, 500};
constexpr std::array<DelayRange, BattleLayer::FORT_BOOM_SPOTS - 1> kLaterDelays{
    {{500, 800}, {0, 300}, {700, 1000}}};
constexpr float kMillisecond = 0.001f;

eng::FiniteTimeAction* shakeOnce(bool enemy) {
    std::vector<eng::FiniteTimeAction*> moves;
    for (std::size_t i = 0; i < kShakeMoves.size(); ++i) {
        eng::Vec2 move = kShakeMoves[i];
        if (enemy && move.y == 0)
            move.x = -move.x;
        moves.push_back(eng::MoveBy::create(BattleLayer::FORT_BOOM_SHAKE_STEP_TIME, move));
    }
    return eng::Sequence::createWithVector(moves);
}

/// The blast of one spot: its wait, the sound, the growing frames, and gone.
eng::Action* blast(float wait) {
    auto* frames = static_cast<eng::FiniteTimeAction*>(Util::CreateAnimationAction(
        BattleLayer::FORT_BOOM_FRAMES, kBoomFramePrefix, BattleLayer::FORT_BOOM_FRAME_DELAY, false));
    auto* grow = eng::ScaleTo::create(BattleLayer::FORT_BOOM_SPOT_TIME, BattleLayer::FORT_BOOM_SPOT_SCALE);
    eng::FiniteTimeAction* show = frames
                                      ? static_cast<eng::FiniteTimeAction*>(eng::Spawn::create(grow, frames))
                                      : static_cast<eng::FiniteTimeAction*>(grow);
    return eng::Sequence::create(eng::DelayTime::create(wait),
                                 eng::CallFunc::create([] { Util::playSound(kBlastSound); }), show,
                                 eng::Hide::create());
}

}  // namespace

void BattleLayer::showFortBoom() {
    const MainGame* game = MainGame::getInstance();
    const bool lost = game && game->isFailed();
    const Fort* fort = getFort(lost ? Fort::FORT_TYPE_MINE : Fort::FORT_TYPE_ENEMY);
    if (!fort || (!lost && MainGame::s_PvEType == MainGame::PVE_TYPE_DEFENSE))
        return;
    shakeFallenFort(*fort);
    addBoomSpots(*fort);
    const int type = fort->getType();
    runAction(eng::Sequence::create(eng::DelayTime::create(FORT_BOOM_RUIN_DELAY),
                                    eng::CallFunc::create([this, type] { showRuin(type); })));
}

void BattleLayer::showRuin(int type) {
    Fort* fallen = getFort(type);
    if (fallen) {
        fallen->showDestroyedSprite();
        // The ruin burns in its own colours.
        for (eng::Sprite* picture : {fallen->getBackSprite(), fallen->getFrontSprite()})
            if (picture)
                picture->runAction(eng::TintTo::create(FORT_RUIN_UNTINT_TIME, eng::Color3B::WHITE));
    }
    Util::playSound(kRuinSound);
}

void BattleLayer::shakeFallenFort(const Fort& fort) {
    const bool enemy = fort.getType() == Fort::FORT_TYPE_ENEMY;
    for (eng::Sprite* picture : {fort.getBackSprite(), fort.getFrontSprite()}) {
        if (!picture)
            continue;
        // Tinted again as the shake starts: the flash of the last hit may still be fading back to white.
        picture->setColor(FORT_BOOM_TINT);
        picture->runAction(
            eng::Sequence::create(eng::DelayTime::create(FORT_BOOM_SHAKE_DELAY),
                                  eng::CallFunc::create([picture] { picture->setColor(FORT_BOOM_TINT); }),
                                  eng::Repeat::create(shakeOnce(enemy), FORT_BOOM_SHAKES)));
    }
}

void BattleLayer::addBoomSpots(const Fort& fort) {
    eng::Sprite* front = fort.getFrontSprite();
    if (!front)
        return;
    const bool enemy = fort.getType() == Fort::FORT_TYPE_ENEMY;
    const float span = front->getContentSize().width + kEnemySpotSpanExtra;
    for (int i = 0; i < FORT_BOOM_SPOTS; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const eng::Vec2 spot = enemy ? eng::Vec2{span - kEnemySpots[at].x, kEnemySpots[at].y} : kMySpots[at];
        const DelayRange range = i == 0 ? (enemy ? kEnemyFirstDelay : kMyFirstDelay) : kLaterDelays[at - 1];
        const float wait =
            FORT_BOOM_SPOT_DELAY + static_cast<float>(Util::random(range.low, range.high)) * kMillisecond;
        eng::Sprite* boom = eng::Sprite::create();
        if (!boom)
            continue;
        boom->setPosition(spot);
        front->addChild(boom, FORT_BOOM_SPOT_Z);
        boom->runAction(blast(wait));
    }
}
