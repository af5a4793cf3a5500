#include "battle/BattleLayer.h"
#include "battle/MainGame.h"
#include "engine/actions/Actions.h"

namespace {

/// Six down-and-up pairs: the i-th moves by 12 - i points each way.
constexpr int kShakePairs = 6;
constexpr float kShakeDepth = 12;
/// The first pair takes this long a move; each later pair 0.07 - 0.007 i.
constexpr float kFirstMoveTime = 0.1f;
constexpr float kMoveTime = 0.07f;
constexpr float kMoveTimeStep = 0.007f;

}  // namespace

void MainGame::shakeWorld() {
    BattleLayer* layer = m_pBattleLayer;
    if (!layer)
        return;
    std::vector<eng::FiniteTimeAction*> moves;
    for (int i = 0; i < kShakePairs; ++i) {
        const auto step = static_cast<float>(i);
        const float time = i == 0 ? kFirstMoveTime : kMoveTime - kMoveTimeStep * step;
        moves.push_back(eng::MoveBy::create(time, {0, step - kShakeDepth}));
        moves.push_back(eng::MoveBy::create(time, {0, kShakeDepth - step}));
    }
    moves.push_back(eng::CallFunc::create([layer] { layer->setPositionY(0); }));
    layer->runAction(eng::Sequence::createWithVector(moves));
}
