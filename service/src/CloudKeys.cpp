/*
 * Makes, stores and checks the two keys of the service. loadOrMakeKeys reads an existing file and
 * refuses it unless isKey accepts both keys; without a file it draws them with randomToken and
 * returns them only after writeOwnerOnly has put them on disk. sameSecret compares a given key
 * with the expected one.
 */
#include "CloudKeys.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace cloud {
namespace {

constexpr std::size_t kKeyLength = 40;
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool isAlphanumeric(char c) {
    return kAlphabet.find(c) != std::string_view::npos;
}

// Writes a temporary beside the file, syncs it and renames it over the target, so that a reader
// finds either the old content or the whole new one. The mode given to open counts only for a new
// file; fchmod sets it on a leftover temporary too. A short write counts as failure.
void writeOwnerOnly(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path temporary = file.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw std::runtime_error("cannot write " + temporary.string());
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                         ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || std::rename(temporary.c_str(), file.c_str()) != 0)
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

std::string randomToken(std::size_t length) {
    std::string token;
    while (token.size() < length) {
        // 248 is 4 x 62: with the eight byte values from there on kept, A to H would each have 5
        // chances in 256 and the others 4. Dropped bytes may leave the token short, hence the
        // outer loop.
        unsigned char bytes[64];
        if (RAND_bytes(bytes, sizeof bytes) != 1)
            throw std::runtime_error("no secure random source");
        // Bytes past the largest multiple of the alphabet's size are dropped, so that every letter is as
        // likely.
        for (unsigned char byte : bytes)
            if (byte < 248 && token.size() < length)
                token.push_back(kAlphabet[byte % kAlphabet.size()]);
    }
    return token;
}

bool sameSecret(std::string_view given, std::string_view expected) {
    // CRYPTO_memcmp reads the same length from both, so the sizes must match first.
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

bool isKey(std::string_view text) {
    if (text.size() != kKeyLength)
        return false;
    for (char c : text)
        if (!isAlphanumeric(c))
            return false;
    return true;
}

Keys loadOrMakeKeys(const std::filesystem::path& file) {
    if (std::filesystem::exists(file)) {
        std::ifstream in(file);
        // With exceptions off, broken JSON yields a discarded value, which is no object; the keys
        // then stay empty and isKey refuses them.
        const nlohmann::json stored = nlohmann::json::parse(in, nullptr, false);
        Keys keys;
        if (stored.is_object() && stored.value("applicationId", "").size() == kKeyLength) {
            keys.applicationId = stored.value("applicationId", "");
            keys.restKey = stored.value("restKey", "");
        }
        if (!isKey(keys.applicationId) || !isKey(keys.restKey))
            throw std::runtime_error(file.string() + " holds no valid keys");
        return keys;
    }
    Keys keys{randomToken(kKeyLength), randomToken(kKeyLength)};
    writeOwnerOnly(file,
                   nlohmann::json{{"applicationId", keys.applicationId}, {"restKey", keys.restKey}}.dump(2));
    return keys;
}

}  // namespace cloud
