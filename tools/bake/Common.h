#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace bake {

namespace fs = std::filesystem;

/// A fault in a source: the file it lies in and the line (0 when the fault belongs to the whole file).
/// Every stage throws it, and the baker prints it as `file:line: message`.
class SourceError : public std::runtime_error {
  public:
    SourceError(fs::path file, int line, const std::string& message);
    const fs::path& file() const { return file_; }
    int line() const { return line_; }
    /// The message without the place.
    const std::string& detail() const { return detail_; }

  private:
    fs::path file_;
    int line_;
    std::string detail_;
};

[[nodiscard]] std::string readFile(const fs::path& path);
/// Writes through a temporary file and a rename, so that an interrupted bake leaves no half file.
void writeFile(const fs::path& path, const std::string& content);
/// The hex SHA-256 of a text.
[[nodiscard]] std::string sha256(const std::string& data);
/// The 1-based line of a byte offset in a text.
[[nodiscard]] int lineAt(const std::string& text, std::ptrdiff_t offset);
/// Splits on `separator`, trimming blanks around each field.
[[nodiscard]] std::vector<std::string> splitFields(const std::string& line, char separator);
[[nodiscard]] std::string trim(const std::string& text);
/// The words of a recipe line, split on blanks, up to any `#` comment.
[[nodiscard]] std::vector<std::string> recipeWords(const std::string& line);
/// A table's text with each `\n` (a backslash and an n) turned into a line break.
[[nodiscard]] std::string unescapeNewlines(const std::string& text);
/// Escapes a text for XML content or attributes.
[[nodiscard]] std::string xmlEscape(const std::string& text);

/// Runs a program with arguments (no shell) and waits. Throws SourceError naming `source` with the
/// program's error output when it fails.
void runProgram(const std::vector<std::string>& argv, const fs::path& source, std::string* output = nullptr,
                std::string* errors = nullptr);

/// A folder of its own under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

/// A text table: lines of fields split by `|`, blank lines and lines starting with `#` skipped.
struct TableRow {
    int line;
    std::vector<std::string> fields;
};
[[nodiscard]] std::vector<TableRow> readTable(const fs::path& path, size_t columns);
/// The rows of a text table whose rows differ in their number of fields.
[[nodiscard]] std::vector<TableRow> readRows(const fs::path& path);

}  // namespace bake
