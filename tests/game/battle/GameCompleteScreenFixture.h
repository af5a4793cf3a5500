#pragma once

#include "battle/GameCompleteLayer.h"

namespace resulttest {

/// The fortress's hit points in the results the tests open: whole at the end.
inline constexpr int kUnhurtFort = 10000;

/// A result screen of the type for a battle that lasted `clock` seconds and left the fortress unhurt, not yet
/// on screen, so that it evaluates as it enters. Null when it cannot be made.
inline GameCompleteLayer* makeResult(GameCompleteLayer::GameCompleteType type, int clock) {
    GameCompleteLayer* layer = GameCompleteLayer::create(type);
    if (!layer)
        return nullptr;
    GameCompleteLayer::BattleFacts facts;
    facts.clock = clock;
    facts.fortHp = facts.fortMaxHp = kUnhurtFort;
    layer->setBattleFacts(facts);
    return layer;
}

}  // namespace resulttest
