/*
 * Grants a starter card in one pass: leader fields and card go into the profile, the profile is
 * saved, and then the tutorial and the hub move on.
 */
#include "menu/ChooseNewCardLayer.h"

#include "data/Card.h"
#include "data/Player.h"
#include "menu/MainMenuScene.h"
#include "ui/common/Tutorial.h"

void ChooseNewCardLayer::applyNewbieLeader(int index) {
    // An index outside the offers leaves the profile and the tutorial untouched.
    if (index < 0 || index >= static_cast<int>(NEW_CARDS.size()))
        return;
    Player& player = *Player::getInstance();
    const auto [camp, kind] = NEW_CARDS[static_cast<std::size_t>(index)];
    player.FirstCardIndex = index;
    player.leaderCamp = camp;
    player.leaderKind = kind;
    // The card joins the box with its registered widget, in no team.
    const eng::Ref<Card> card = Card::createCard(camp, kind, false, kStarterLevel, kStarterStars);
    Card::addCardToPlayer(card);
    player.save2Flash();
    // Without a live hub the grant still happens; the cached animation and the naming screen are
    // skipped.
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    if (hub && card)
        hub->createCacheArmature(card->prototype.get());
    Tutorial::nextStep();
    if (hub)
        hub->showPickUpNameLayer();
}
