#pragma once

#include <string>
#include <vector>

#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/SpriteFrameCache.h"
#include "menu/TessaruneLoading.h"
#include "menu/TheTrialLayer.h"

/// Starting a campaign battle in the running game as the hub and team preparation would: for the tests and
/// the benchmarks, which reach a battle without tapping through the menus.
namespace battlestart {

/// Loads what the hub keeps loaded before a battle (its sheets) and the team's armatures, with every card
/// of the box in the team's slots from 1. A new game's engine has none of those an earlier game loaded.
/// Returns the armature files that did not load.
inline std::vector<std::string> prepareAsTheHub() {
    for (std::string sheet : TessaruneLoading::s_vMainMenuResource) {
        sheet.replace(sheet.rfind(".png"), std::string(".png").size(), ".plist");
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    }
    TessaruneLoading::s_LoadedArmatureFiles.clear();
    std::vector<std::string> failed;
    int slot = 1;
    for (const eng::Ref<Card>& card : Player::getInstance()->CardInBox) {
        card->setSlotIndexByType(0, slot++);
        const std::string file = std::string(Unit::ARMATURE_FILE[card->prototype->getSlot()]) + ".ExportJson";
        if (!eng::ArmatureDataManager::getInstance().addArmatureFileInfo(file))
            failed.push_back(file);
        TessaruneLoading::s_LoadedArmatureFiles.insert(file);
    }
    return failed;
}

/// Chooses campaign stage `stage` (1-90) on normal difficulty for the next battle.
inline void chooseCampaignStage(int stage) {
    const auto [chapter, mission] = Chapter::convertStage2ChapterAndMission(stage);
    Chapter::s_nCurChapter = chapter;
    Chapter::s_nCurMission = mission;
    Chapter::s_gameDifficulty = Chapter::NORMAL;
    MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
    MainGame::s_PvEType = MainGame::getPveType(stage);
}

/// Chooses the trial of that kind (`TheTrialLayer::TrialType`) and difficulty for the next battle.
inline void chooseTrial(int trialType, int difficulty) {
    MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
    MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
    TheTrialLayer::s_trailType = trialType;
    TheTrialLayer::s_trailDifficulty = difficulty;
}

/// Back to the choice of a new process: campaign stage 1-1 on normal difficulty, no trial.
inline void forgetChoice() {
    Chapter::s_nCurChapter = 1;
    Chapter::s_nCurMission = 1;
    Chapter::s_gameDifficulty = Chapter::NORMAL;
    MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
    MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
    TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
    TheTrialLayer::s_trailDifficulty = 0;
}

/// Has the loading screen, put over `parent`, bring the chosen battle on display.
inline void loadBattle(eng::Node* parent) {
    TessaruneLoading::loading(TessaruneLoading::LoadingLayer::HubToBattle, parent);
}

/// Chooses campaign stage `stage` and has the loading screen, put over `parent`, bring its battle on display.
inline void loadCampaignBattle(int stage, eng::Node* parent) {
    chooseCampaignStage(stage);
    loadBattle(parent);
}

}  // namespace battlestart
