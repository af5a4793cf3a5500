#pragma once

#include "engine/scene/Layer.h"
#include "game/look/LookFixture.h"
#include "menu/MainMenuScene.h"
#include "menu/TessaruneLoading.h"
#include "ui/common/Tutorial.h"

/// A look test that goes to the hub the way the game does, through the loading screen.
class HubLookTest : public LookTest {
  protected:
    /// Enters the hub at a tutorial step; the live hub, or null when none was built.
    MainMenuScene* enterHub(int tutorialStep = Tutorial::kFinishedStep) {
        Tutorial::s_tutorialStep = tutorialStep;
        TessaruneLoading::s_LoadedArmatureFiles.clear();
        auto* start = eng::Layer::create();
        show(start);
        TessaruneLoading::loading(TessaruneLoading::LoadingLayer::StartToHub, start);
        constexpr float kLoadAndSlide = 2;
        run(kLoadAndSlide);
        return MainMenuScene::s_ptrMainMenu;
    }
};
