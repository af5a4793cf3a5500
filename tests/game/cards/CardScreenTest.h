#pragma once

#include <string>

#include "cards/BagLayer.h"
#include "cards/CardDisplayLayer.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"

/// A look test of the card screens, which are reached from the hub's collection.
class CardScreenTest : public HubLookTest {
  protected:
    static constexpr float kScreenSettle = 0.6f;

    /// Opens the collection (unless it is open) and the card's detail through the grid's own press
    /// handling; the detail, or null.
    CardDisplayLayer* openDetail(MainMenuScene* hub, const Card* card) {
        using Screen = MainMenuScene::Screen;
        if (!hub->isOpen(Screen::Bag)) {
            hub->showBagLayer();
            run(kScreenSettle);
        }
        auto* bag = dynamic_cast<BagLayer*>(*hub->getScreenSlot(Screen::Bag));
        if (!bag)
            return nullptr;
        for (CardView* view : bag->getCardViews())
            if (view->getCard() == card) {
                bag->handleCardViewPressed(view, false);
                break;
            }
        run(kScreenSettle);
        return dynamic_cast<CardDisplayLayer*>(*hub->getScreenSlot(Screen::CardDisplay));
    }
    /// Taps the middle of the node; what the driver reports ("" when the tap landed).
    std::string tapNode(const eng::Node* node) {
        const eng::Rect r = look::worldRect(node);
        return tap(r.getMidX(), r.getMidY());
    }
};
