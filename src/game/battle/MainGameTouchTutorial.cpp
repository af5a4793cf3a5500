// The tutorial steps and tips that the battle scene's touches move on: the first touches of the tutorial's
// battle fade its ore and fire-ball tips, its first two drops finish the drag lessons, and any touch takes
// the auto-fight and mode tips away.

#include "battle/MainGame.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/system/Analytics.h"
#include "ui/common/Tutorial.h"

namespace {

/// The steps of the tutorial's battle that touches advance.
constexpr int kOreTipStep = 6;
constexpr int kFireBallTipStep = 7;
constexpr int kFirstDropStep = 8;
constexpr int kSecondDropStep = 9;

/// A tip faded by a touch fades over this long and is removed after `kOreTipRemoval` or
/// `kFireBallTipRemoval` seconds.
constexpr float kTipFadeSeconds = 3.0f;
constexpr float kOreTipRemoval = 3.1f;
constexpr float kFireBallTipRemoval = 3.0f;
/// After a drop of the drag lessons the step advances this much later.
constexpr float kFirstDropAdvance = 3.1f;
constexpr float kSecondDropAdvance = 3.0f;
/// A touch removes the auto-fight tip and the mode tip this much later.
constexpr float kAutoFightTipRemoval = 5.0f;
constexpr float kModeTipRemoval = 4.0f;

/// The analytics level of the tutorial's battle.
constexpr const char* kTutorialLevel = "tutor3";

/// Fades the image tip on display and removes it `removal` seconds from now.
void fadeShownTip(eng::Node* scene, float removal) {
    eng::Node* tip = Tutorial::getShownImageTip(scene);
    if (!tip)
        return;
    tip->runAction(eng::Sequence::create(eng::FadeOut::create(kTipFadeSeconds),
                                         eng::DelayTime::create(removal - kTipFadeSeconds),
                                         eng::RemoveSelf::create()));
}

/// Runs `then` on the scene `seconds` from now.
void later(eng::Node* scene, float seconds, std::function<void()> then) {
    scene->runAction(
        eng::Sequence::create(eng::DelayTime::create(seconds), eng::CallFunc::create(std::move(then))));
}

/// The step advances `seconds` from now, unless another drop has advanced it meanwhile; the drag tip and the
/// image tips go with it.
void advanceDragLesson(MainGame* scene, int step, float seconds) {
    Tutorial::fadeOutImageTip(scene);
    later(scene, seconds, [scene, step] {
        if (Tutorial::s_tutorialStep != step)
            return;
        Tutorial::nextStep();
        Tutorial::hideDragTip(scene);
        Tutorial::hideImageTip(scene);
        if (step == kSecondDropStep)
            eng::Analytics::finishLevel(kTutorialLevel);
    });
}

}  // namespace

void MainGame::advanceTutorialOnTouch() {
    if (Tutorial::s_tutorialStep == kOreTipStep) {
        fadeShownTip(this, kOreTipRemoval);
        Tutorial::nextStep();
        showTutorialInMainGame();
    } else if (Tutorial::s_tutorialStep == kFireBallTipStep) {
        fadeShownTip(this, kFireBallTipRemoval);
        Tutorial::nextStep();
    }
    Player* player = Player::getInstance();
    if (m_bAutoFightTipShown && !player->AutoFightTip) {
        later(this, kAutoFightTipRemoval, [this] { Tutorial::hideImageTip(this); });
        player->AutoFightTip = true;
        player->save2Flash();
        m_bAutoFightTipShown = false;
    }
    if (m_bModeTipShown)
        later(this, kModeTipRemoval, [this] { Tutorial::hideImageTip(this); });
}

void MainGame::advanceTutorialOnDrop() {
    if (Tutorial::s_tutorialStep == kSecondDropStep)
        advanceDragLesson(this, kSecondDropStep, kSecondDropAdvance);
    else if (Tutorial::s_tutorialStep == kFirstDropStep)
        advanceDragLesson(this, kFirstDropStep, kFirstDropAdvance);
}
