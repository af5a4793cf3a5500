/*
 * Counts tutorial steps in memory and writes the count to the player's profile only at the listed
 * steps, so a restart resumes from the stored step, not the last one reached.
 */
#include "ui/common/Tutorial.h"

#include <algorithm>

#include "data/Player.h"
#include "ui/common/TutorialTables.h"

int Tutorial::resumeStep(int stored) {
    // A stored 17 resumes at 17; a stored 18 gives 22.
    return stored > kLastResumableStep ? kFinishedStep : stored;
}

void Tutorial::restoreFromProfile() {
    Player* player = Player::getInstance();
    s_tutorialStep = resumeStep(player->TutorialStep);
    if (player->TutorialStep > kLastResumableStep) {
        player->TutorialStep = kFinishedStep;
        player->save2Flash();
    }
}

bool Tutorial::isSavedStep(int step) {
    return std::ranges::find(kTutorialSavedSteps, step) != kTutorialSavedSteps.end();
}

void Tutorial::nextStep() {
    ++s_tutorialStep;
    if (!isSavedStep(s_tutorialStep))
        return;
    Player* player = Player::getInstance();
    player->TutorialStep = s_tutorialStep;
    player->save2Flash();
}
