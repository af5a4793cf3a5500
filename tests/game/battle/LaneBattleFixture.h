#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "battle/BattleLayer.h"
#include "battle/Fort.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "data/Chapter.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/ui/PopDialogTestSupport.h"
#include "menu/TheTrialLayer.h"

namespace battletest {

/// Loads the rig of a unit kind for a test and records its file in `loaded`, for `unloadRigs` at the end.
inline void loadRig(int camp, int index, std::vector<std::string>& loaded) {
    const std::string file = std::string(Unit::ARMATURE_FILE[Unit::slotOf(camp, index)]) + ".ExportJson";
    ASSERT_TRUE(eng::ArmatureDataManager::getInstance().addArmatureFileInfo(file)) << file;
    loaded.push_back(file);
}

/// Lets go of the rigs a test loaded: later tests expect none of them loaded.
inline void unloadRigs(std::vector<std::string>& loaded) {
    for (const std::string& file : loaded)
        eng::ArmatureDataManager::getInstance().removeArmatureFileInfo(file);
    loaded.clear();
}

/// A battle scene whose fortresses a test makes itself.
class TestGame : public MainGame {
  public:
    void setForts(Fort* mine, Fort* enemy) {
        m_pMyFort = mine;
        m_pEnemyFort = enemy;
    }
};

/// One lane of a running five-lane campaign battle (stage 1-2) on a running scene, with both fortresses on
/// a bare battlefield and the sheets that the test names loaded; all of it is given back afterwards.
class LaneBattleTest : public dialogtest::DialogTest {
  protected:
    explicit LaneBattleTest(std::span<const char* const> sheets) : sheets_(sheets.begin(), sheets.end()) {
        sheets_.emplace_back(kFieldSheet);
    }

    void SetUp() override {
        DialogTest::SetUp();
        for (const std::string& sheet : sheets_)
            eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
        Chapter::s_nCurChapter = 1;
        Chapter::s_nCurMission = 2;
        setMode(MainGame::PVE_TYPE_FIVE_LANES);
        field = BattleLayer::create();
        scene()->addChild(field);
        myFort.reset(Fort::create(Fort::FORT_TYPE_MINE, field));
        enemyFort.reset(Fort::create(Fort::FORT_TYPE_ENEMY, field));
        game.setForts(myFort.get(), enemyFort.get());
        game.setGameState(MainGame::GAME_STATE_RUNNING);
        MainGame::s_ptrMainGame = &game;
        lane = Lane::create(0);
        field->addChild(lane);
    }
    void TearDown() override {
        MainGame::s_ptrMainGame = nullptr;
        lane = nullptr;
        myFort.reset();
        enemyFort.reset();
        field = nullptr;
        setMode(MainGame::PVE_TYPE_NONE);
        Chapter::s_nCurChapter = 1;
        Chapter::s_nCurMission = 1;
        for (const std::string& sheet : sheets_)
            eng::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(sheet);
        DialogTest::TearDown();
    }
    /// A campaign battle of that mode, outside any trial.
    static void setMode(int pveType) {
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        MainGame::s_PvEType = pveType;
        TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
    }

    TestGame game;
    eng::Ref<BattleLayer> field;
    std::unique_ptr<Fort> myFort, enemyFort;
    Lane* lane = nullptr;

  private:
    /// The battlefield's own lane tip draws from this sheet.
    static constexpr const char* kFieldSheet = "Game/game_images.plist";
    std::vector<std::string> sheets_;
};

}  // namespace battletest
