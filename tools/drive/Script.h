#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace drive {

/// One line of a driver script: a command word and its arguments, with the line it came from.
/// Arguments are split at spaces; a double-quoted argument may hold spaces ("death effect_1.png").
struct Command {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

/// Reads a whole script. Blank lines and lines starting with '#' are skipped. Every command is checked
/// against the command table (name and argument count) before anything runs, so a typo on the last line
/// fails at once rather than after minutes of play.
struct Script {
    std::vector<Command> commands;
    std::vector<ScriptError> errors;
};

[[nodiscard]] Script parseScript(std::istream& in);

/// Splits one line into words, honouring double quotes and backslash escapes inside them.
[[nodiscard]] std::optional<std::vector<std::string>> splitWords(const std::string& line);

/// The argument counts a command accepts, or nothing for an unknown command.
struct CommandShape {
    const char* name;
    int minArgs;
    int maxArgs;
    bool restIsText;  ///< the arguments after the first are one text, spaces included (`type`)
};
[[nodiscard]] const CommandShape* findCommand(const std::string& name);

}  // namespace drive
