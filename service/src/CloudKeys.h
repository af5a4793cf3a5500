#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace cloud {

/// The two keys that every request must carry. Whoever holds them may read and change every record, so
/// the file that keeps them is readable by its owner alone.
struct Keys {
    std::string applicationId;
    std::string restKey;
};

/// Letters and digits drawn from the system's secure random source.
[[nodiscard]] std::string randomToken(std::size_t length);
/// Whether a key of a request matches, in time that does not depend on where they differ.
[[nodiscard]] bool sameSecret(std::string_view given, std::string_view expected);
/// Whether a text can be a key: 40 letters and digits.
[[nodiscard]] bool isKey(std::string_view text);
/// The keys kept in `file`; at the first run they are made and written with owner-only permissions.
/// Throws std::runtime_error when the file cannot be read, holds no valid keys or cannot be written.
[[nodiscard]] Keys loadOrMakeKeys(const std::filesystem::path& file);

}  // namespace cloud
