#include "app/DriveHooks.h"

#include <string>

#include "Driver.h"
#include "data/PlayerDrive.h"
#include "platform/JniUtil.h"
#include "ui/common/Tutorial.h"

namespace {

std::string runGameCommand(const drive::Command& command, bool beforeFirstFrame, std::string& output) {
    if (command.name == "host") {
        if (command.args.empty())
            return "host needs an entry name";
        return JniUtil::runEntry(command.args[0], command.args.size() > 1 ? command.args[1] : std::string());
    }
    if (isProfileDriveCommand(command.name)) {
        std::string problem = runProfileDriveCommand(command.name, command.args, output);
        // The start scene reads the step from the profile before the first frame; a step set afterwards
        // counts as the stored one, as it would on the next launch.
        if (problem.empty() && command.name == "set" && !command.args.empty() &&
            command.args[0] == "TutorialStep")
            Tutorial::restoreFromProfile();
        return problem;
    }
    return "the game has no command \"" + command.name + "\"";
}

}  // namespace

void installDriveHooks() {
    drive::GameHooks hooks;
    hooks.command = runGameCommand;
    drive::setGameHooks(std::move(hooks));
}
