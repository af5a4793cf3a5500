/*
 * Supplies the file, text, hashing and process helpers that the baker's steps share. Failures tied
 * to a file are thrown as SourceError, whose text starts with the path and, when known, the line.
 * Table reading is layered: readFile gives the bytes, readRows splits them into numbered rows, and
 * readTable checks the field count. The functions here write no global state, but toolEnvironment
 * borrows the process environment, which must stay unchanged while runProgram uses it.
 */
#include "Common.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace bake {

namespace {
std::string locate(const fs::path& file, int line) {
    std::string where = file.string();
    if (line > 0)
        where += ":" + std::to_string(line);
    return where;
}
}  // namespace

// The base class is initialised first, so locate reads `file` before it is moved into the member.
SourceError::SourceError(fs::path file, int line, const std::string& message)
    : std::runtime_error(locate(file, line) + ": " + message),
      file_(std::move(file)),
      line_(line),
      detail_(message) {}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SourceError(path, 0, "cannot be read");
    // An empty file is no error: nothing is inserted and str() gives an empty string.
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Writes beside the target and renames over it, so a reader sees the old content or the new, not a
// half-written file. Two writers of one path would share the same `.part` file.
void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    fs::path temporary = path;
    temporary += ".part";
    {
        // The inner scope closes the stream, flushing its buffer, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out)
            throw SourceError(path, 0, "cannot be written");
    }
    fs::rename(temporary, path);
}

std::string sha256(const std::string& data) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // EVP_Digest sets `length` to 32 for SHA-256, so the result is 64 lowercase hex digits.
    EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

int lineAt(const std::string& text, std::ptrdiff_t offset) {
    int line = 1;
    for (std::ptrdiff_t i = 0; i < offset && i < static_cast<std::ptrdiff_t>(text.size()); ++i)
        line += text[i] == '\n';
    return line;
}

std::string trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

std::vector<std::string> recipeWords(const std::string& line) {
    // Without a '#', find gives npos and substr keeps the whole line. A '#' inside a word cuts it
    // too: `a#b c` yields only `a`.
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::string unescapeNewlines(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a backslash followed by 'n' is replaced; other backslashes stay, and a doubled one
        // is no escape.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> splitFields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator)) fields.push_back(trim(field));
    // getline reports no empty field after a final separator, so it is added here: `a|` gives two
    // fields. An empty line gives none.
    if (!line.empty() && line.back() == separator)
        fields.emplace_back();
    return fields;
}

// Apostrophes pass unchanged, so attribute values must be put in double quotes.
std::string xmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "marvolt-bake-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` then holds the real path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

namespace {

// The tools run with the baker's environment, less what preloads libraries into it: a sanitized baker's
// preload would otherwise load the sanitizer's runtime into them, whose leak report fails their exit.
std::vector<char*> toolEnvironment() {
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "LD_PRELOAD=", 11) != 0)
            environment.push_back(*entry);
    }
    environment.push_back(nullptr);
    return environment;
}

}  // namespace

// Runs argv[0], looked up on PATH, and waits for it; `argv` must not be empty. Standard output is
// appended to `output`, or discarded when that is null, while `errorsOut` is overwritten. Standard
// error goes to a file, so only one pipe needs draining and the child cannot block on a second.
void runProgram(const std::vector<std::string>& argv, const fs::path& source, std::string* output,
                std::string* errorsOut) {
    std::string errorTemplate = (fs::temp_directory_path() / "marvolt-bake-XXXXXX").string();
    int errorFd = mkstemp(errorTemplate.data());
    if (errorFd < 0)
        throw SourceError(source, 0, "cannot make a temporary file");
    // The open descriptor keeps the nameless file alive until it is closed.
    unlink(errorTemplate.c_str());
    int outPipe[2] = {-1, -1};
    if (output && pipe(outPipe) != 0)
        throw SourceError(source, 0, "cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
    if (output) {
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
        posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    std::vector<char*> environment = toolEnvironment();
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (output) {
        // The parent's write end must go first, or the read loop would never see end of file.
        // Draining comes before waitpid because a child facing a full pipe would not exit.
        close(outPipe[1]);
        char buffer[4096];
        ssize_t n;
        while ((n = read(outPipe[0], buffer, sizeof buffer)) > 0)
            output->append(buffer, static_cast<size_t>(n));
        close(outPipe[0]);
    }
    int status = 0;
    if (spawned == 0)
        waitpid(pid, &status, 0);
    std::string errors;
    // The child's descriptor shares this file offset, which its writes moved to the end.
    lseek(errorFd, 0, SEEK_SET);
    char buffer[4096];
    ssize_t n;
    while ((n = read(errorFd, buffer, sizeof buffer)) > 0) errors.append(buffer, static_cast<size_t>(n));
    close(errorFd);
    // Filled before the checks below, so the caller has the messages even when this throws.
    if (errorsOut)
        *errorsOut = errors;
    if (spawned != 0)
        throw SourceError(source, 0, "cannot run " + argv[0]);
    // A child killed by a signal counts as failed, as does a nonzero exit code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw SourceError(source, 0, argv[0] + " failed: " + trim(errors));
}

std::vector<TableRow> readRows(const fs::path& path) {
    std::vector<TableRow> rows;
    std::istringstream in(readFile(path));
    std::string line;
    // Skipped lines still advance `number`, so a row keeps its line in the file. Here '#' starts a
    // comment only at the start of a line; later it is data.
    for (int number = 1; std::getline(in, line); ++number) {
        std::string content = trim(line);
        if (content.empty() || content[0] == '#')
            continue;
        rows.push_back({number, splitFields(content, '|')});
    }
    return rows;
}

// One row with the wrong field count rejects the whole table, with an error naming that row's
// line.
std::vector<TableRow> readTable(const fs::path& path, size_t columns) {
    std::vector<TableRow> rows = readRows(path);
    for (const TableRow& row : rows) {
        if (row.fields.size() != columns)
            throw SourceError(path, row.line,
                              "expected " + std::to_string(columns) + " fields separated by '|', found " +
                                  std::to_string(row.fields.size()));
    }
    return rows;
}

}  // namespace bake
