#pragma once

#include <string>

#include "engine/core/Math.h"
#include "game/look/LookFixture.h"
#include "ui/common/Tutorial.h"

class MainGame;
namespace eng {
class EventDispatcher;
}

/// A campaign battle in the running game: the real battle scene, put on display by the loading screen as the
/// hub does and run through its opening, with touches sent through the dispatcher. The battle's statics, the
/// tutorial step and the time scale are given back when the test ends.
class BattleSceneTest : public LookTest {
  protected:
    static constexpr float kFrame = 1.0f / 60;

    void TearDown() override;

    /// The stage (1-90) on normal difficulty with the starter cards as the team, the tutorial at
    /// `tutorialStep`; the scene once it runs, null when it never does.
    MainGame* startBattle(int stage, int tutorialStep = Tutorial::kFinishedStep,
                          const std::string& lang = "en");
    /// The same battle once the loading screen has put it on display, before its opening has run.
    MainGame* loadBattle(int stage, int tutorialStep = Tutorial::kFinishedStep,
                         const std::string& lang = "en");
    /// The trial of that kind (`TheTrialLayer::TrialType`) and difficulty, with the starter cards in the
    /// trial's slots; the scene once it runs, null when it never does.
    MainGame* startTrial(int trialType, int difficulty, const std::string& lang = "en");
    /// The same trial once the loading screen has put it on display, before its opening has run.
    MainGame* loadTrial(int trialType, int difficulty, const std::string& lang = "en");
    /// Runs the opening of the battle on display; the scene once it runs, else null.
    MainGame* runOpening(MainGame* game);
    /// The battle scene once it is on display, else null.
    [[nodiscard]] static MainGame* liveGame();

    // Touches, each followed by a frame.
    void press(eng::Vec2 at);
    void moveTo(eng::Vec2 at);
    void lift(eng::Vec2 at);
    void cancel(eng::Vec2 at);
    /// Presses, moves there in a few steps and holds still, without lifting.
    void dragTo(eng::Vec2 from, eng::Vec2 to);

  private:
    /// Starts the game with the starter cards as the team, makes the choice and loads the battle.
    MainGame* load(void (*choose)(int, int), int first, int second, const std::string& lang);
    void dispatch(void (eng::EventDispatcher::*phase)(eng::Vec2), eng::Vec2 at);
};
