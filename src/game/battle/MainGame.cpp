#include "battle/MainGame.h"

// The scene's set-up, opening and per-frame update are built step by step on top of these: for now the
// scene is a plain layer and the battle does not run by itself.

bool MainGame::init() {
    return eng::Layer::init();
}

void MainGame::onEnter() {
    eng::Layer::onEnter();
}

void MainGame::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
}

void MainGame::onExit() {
    eng::Layer::onExit();
}

void MainGame::update(float /*dt*/) {}
