#include "app/DriveHooks.h"

#include <string>

#include "Driver.h"
#include "data/PlayerDrive.h"
#include "platform/JniUtil.h"

namespace {

std::string runGameCommand(const drive::Command& command, bool beforeFirstFrame, std::string& output) {
    if (command.name == "host") {
        if (command.args.empty())
            return "host needs an entry name";
        return JniUtil::runEntry(command.args[0], command.args.size() > 1 ? command.args[1] : std::string());
    }
    if (isProfileDriveCommand(command.name))
        return runProfileDriveCommand(command.name, command.args, output);
    return "the game has no command \"" + command.name + "\"";
}

}  // namespace

void installDriveHooks() {
    drive::GameHooks hooks;
    hooks.command = runGameCommand;
    drive::setGameHooks(std::move(hooks));
}
