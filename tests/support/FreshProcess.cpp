/*
 * Resets the static fields of several game classes one by one, so a static field that the game
 * gains later keeps its value across a restart until it gets a line here.
 */
#include "support/FreshProcess.h"

#include "data/Player.h"
#include "menu/MainMenuScene.h"
#include "menu/TessaruneLoading.h"
#include "shop/ShopLayer.h"
#include "support/BattleStart.h"
#include "ui/common/Tutorial.h"

namespace support {

void forgetProcessState() {
    Player::resetInstance();
    ShopLayer::s_paymentsDone.clear();
    TessaruneLoading::s_LoadedArmatureFiles.clear();
    TessaruneLoading::s_ToBeLoadedArmatureFiles.clear();
    battlestart::forgetChoice();
    MainMenuScene::s_showLayerType = MainMenuScene::REOPEN_NONE;
    Tutorial::s_tutorialStep = Tutorial::kFirstStep;
}

}  // namespace support
