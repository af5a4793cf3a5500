#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/io/Value.h"

namespace eng {

/// Finding and reading the game's files, and writing its own. Relative names are looked up in the search
/// paths in order, then in the asset root; the first existing file wins. A name that starts with
/// "file:///android_asset/" names a file of the asset root. Absolute paths are taken as they are. One
/// process-wide instance; the look-ups are thread-safe, so loaders may use them on their own threads.
class FileUtils {
  public:
    using Data = std::vector<std::uint8_t>;

    static FileUtils& getInstance();

    /// Search paths, relative ones taken from the asset root. The asset root itself is always searched last.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    [[nodiscard]] std::vector<std::string> getSearchPaths() const;

    /// The full path of an existing file, or the empty text when none is found.
    [[nodiscard]] std::string fullPathForFilename(std::string_view filename) const;
    [[nodiscard]] bool isFileExist(std::string_view filename) const;

    /// The whole file; empty when it is missing or unreadable.
    [[nodiscard]] Data getDataFromFile(std::string_view filename) const;
    [[nodiscard]] std::string getStringFromFile(std::string_view filename) const;

    /// The writable data folder, ending with a slash; created when missing.
    [[nodiscard]] std::string getWritablePath() const;

    /// Property lists. A missing file is reported as missing, a malformed one as bad with its line; both
    /// give an empty container.
    [[nodiscard]] ValueMap getValueMapFromFile(std::string_view filename) const;
    /// The same from bytes in memory; `name` is the file named in reports.
    [[nodiscard]] static ValueMap getValueMapFromData(std::string_view xml, std::string_view name);
    [[nodiscard]] static ValueVector getValueVectorFromData(std::string_view xml, std::string_view name);

    /// Replaces `path` (a full path) with `bytes` so that a crash at any moment leaves the old file or the
    /// new one whole: a temporary file beside it is written, synced and renamed over it. False, with
    /// `error` filled, when any step fails; the old file is then untouched.
    [[nodiscard]] static bool writeFileAtomically(const std::string& path, std::string_view bytes,
                                                  std::string* error = nullptr);

  private:
    FileUtils() = default;
    [[nodiscard]] std::string resolve(std::string_view filename) const;

    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    mutable std::unordered_map<std::string, std::string> cache_;
};

}  // namespace eng
