#pragma once

#include <utility>

#include "engine/scene/Layer.h"
#include "game/look/LookFixture.h"
#include "menu/MainMenuScene.h"
#include "menu/TessaruneLoading.h"
#include "ui/common/Tutorial.h"

/// While it lives, a plain layer stands in for the store on the hub, so that a test reads the shortfall a
/// screen opened the store with before the store offers its pack.
struct StoreStandIn {
    StoreStandIn() {
        MainMenuScene::ScreenFactory store;
        store.create = [](const MainMenuScene::ScreenArgs&) -> eng::Layer* { return eng::Layer::create(); };
        MainMenuScene::setScreenFactory(MainMenuScene::Screen::Shop, std::move(store));
    }
    ~StoreStandIn() { MainMenuScene::setScreenFactory(MainMenuScene::Screen::Shop, kept_); }
    StoreStandIn(const StoreStandIn&) = delete;
    StoreStandIn& operator=(const StoreStandIn&) = delete;

  private:
    MainMenuScene::ScreenFactory kept_ = MainMenuScene::getScreenFactory(MainMenuScene::Screen::Shop);
};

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
