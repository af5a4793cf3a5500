/*
 * Turns script text into commands with line numbers, checked against one table of command names
 * and argument counts. Each line passes through word splitting, table lookup, joining of free text
 * and the count check, in that order. A line that fails a step adds an error and parsing goes on,
 * so one pass gathers the errors of all bad lines while the good ones still become commands.
 * Argument values are not examined here.
 */
#include "Script.h"

#include <array>

namespace drive {
namespace {

// Name, least and most arguments, and whether the last argument is free text. The counts apply
// after joining, so `type` takes exactly one argument however many words follow it.
constexpr std::array kCommands{
    CommandShape{"wait", 1, 1, false},       CommandShape{"until", 1, 2, false},
    CommandShape{"tap", 1, 2, false},        CommandShape{"drag", 4, 5, false},
    CommandShape{"key", 1, 1, false},        CommandShape{"type", 1, 1, true},
    CommandShape{"background", 0, 0, false}, CommandShape{"foreground", 0, 0, false},
    CommandShape{"clock", 1, 1, false},      CommandShape{"host", 1, 2, false},
    CommandShape{"set", 2, 2, true},         CommandShape{"card", 4, 4, false},
    CommandShape{"profile", 0, 0, false},    CommandShape{"tree", 0, 0, false},
    CommandShape{"calls", 0, 0, false},      CommandShape{"shot", 1, 1, false},
};

}  // namespace

const CommandShape* findCommand(const std::string& name) {
    for (const auto& shape : kCommands) {
        if (name == shape.name)
            return &shape;
    }
    return nullptr;
}

// Quotes may open inside a word: `a"b c"d` gives `ab cd`, and `""` gives an empty word.
std::optional<std::vector<std::string>> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            // A backslash escapes only inside quotes; elsewhere it is an ordinary character.
            if (c == '\\' && i + 1 < line.size()) {
                word += line[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == '"') {
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

namespace {

// For commands whose last argument is free text, everything after the leading arguments is one word.
std::vector<std::string> joinRest(std::vector<std::string> words, const CommandShape& shape) {
    // A free-text command needs minArgs of at least 1, or this wraps to a huge index. For `set a b
    // c`, keep is 1 and the result is `a` and `b c`: unquoted runs of blanks shrink to one space.
    std::size_t keep = static_cast<std::size_t>(shape.minArgs - 1);  // words before the text
    if (words.size() <= keep + 1)
        return words;
    std::string text = words[keep];
    for (std::size_t i = keep + 1; i < words.size(); ++i) text += " " + words[i];
    words.resize(keep);
    words.push_back(text);
    return words;
}

}  // namespace

Script parseScript(std::istream& in) {
    Script script;
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        // Skipping blank lines here also guarantees at least one word below, so `front()` is
        // valid. A `#` later in a line is ordinary text.
        auto first = text.find_first_not_of(" \t\r");
        if (first == std::string::npos || text[first] == '#')
            continue;
        auto words = splitWords(text);
        if (!words) {
            script.errors.push_back({lineNumber, "unterminated quote"});
            continue;
        }
        Command command{lineNumber, words->front(), {words->begin() + 1, words->end()}};
        const CommandShape* shape = findCommand(command.name);
        if (!shape) {
            script.errors.push_back({lineNumber, "unknown command '" + command.name + "'"});
            continue;
        }
        if (shape->restIsText)
            command.args = joinRest(std::move(command.args), *shape);
        int count = static_cast<int>(command.args.size());
        if (count < shape->minArgs || count > shape->maxArgs) {
            script.errors.push_back(
                {lineNumber, "'" + command.name + "' takes " + std::to_string(shape->minArgs) +
                                 (shape->maxArgs > shape->minArgs ? " to " + std::to_string(shape->maxArgs)
                                                                  : std::string()) +
                                 " arguments"});
            continue;
        }
        script.commands.push_back(std::move(command));
    }
    return script;
}

}  // namespace drive
