#pragma once

#include "data/Card.h"
#include "data/Player.h"

/// What the card screens' tests arrange in the profile.
namespace card_screens {

inline Player& player() {
    return *Player::getInstance();
}

/// Sets the coins and diamonds as the player sees them.
inline void setMoney(int coins, int diamonds) {
    player().updateCoin(coins - player().getCoin());
    player().updateDiamond(diamonds - player().getDiamond());
}

/// Grants a card of the kind; its registered widget joins the box's widgets.
inline Card* grant(int camp, int index, int level, int stars) {
    eng::Ref<Card> card = Card::createMyCard(camp, index, level, stars);
    Card::addCardToPlayer(card);
    return card.get();
}

}  // namespace card_screens
